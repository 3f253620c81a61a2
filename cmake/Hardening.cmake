# Hardening of every program and library, the flags Debian's own packages are built with
# (dpkg-buildflags with hardening=+all): stack protector, format-string checks, fortified libc
# calls and a read-only global offset table bound at start-up (on Windows: address-space layout
# randomisation and no executable data instead). _FORTIFY_SOURCE needs optimisation, so Debug
# builds go without it, and it is left out of sanitizer builds, whose run-time replaces the same
# libc calls.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT TV_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
if(WIN32)
    # PE programs: address-space layout randomisation (64-bit addresses too) and no executable
    # data, as current MinGW-w64 linkers also choose by default.
    # MinGW-w64 keeps the stack protector's and fortified calls' run-time in libssp, which the
    # driver links only when told about the protector at link time too.
    add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat -fstack-protector-strong)
else()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
