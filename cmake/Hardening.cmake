# Hardening of every program and library, the flags Debian's own packages are built with
# (dpkg-buildflags with hardening=+all): stack protector, format-string checks, fortified libc
# calls and a read-only global offset table bound at start-up. _FORTIFY_SOURCE needs optimisation,
# so Debug builds go without it, and it is left out of sanitizer builds, whose run-time replaces
# the same libc calls.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT TV_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
