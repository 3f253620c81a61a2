# Tests that serve or use 127.0.0.1:8173 run through tests/support/sandbox.py, which gives each
# run its own network namespace where the system allows one. Then they cannot collide and CTest
# may run them side by side; where namespaces cannot be made (checked here, when configuring),
# they share the machine's network and CTest runs them one at a time (RESOURCE_LOCK port8173).

find_program(TV_SANDBOX_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
set(TV_SANDBOX ${TV_SANDBOX_PYTHON} ${TV_SOURCE_DIR}/tests/support/sandbox.py)

if(NOT DEFINED TV_PRIVATE_NETWORK)
    execute_process(COMMAND unshare --net --mount true RESULT_VARIABLE tv_unshare_status OUTPUT_QUIET ERROR_QUIET)
    find_program(TV_IP_PROGRAM ip HINTS /usr/sbin /sbin)
    if(tv_unshare_status EQUAL 0 AND TV_IP_PROGRAM)
        set(tv_private_network_default ON)
    else()
        set(tv_private_network_default OFF)
    endif()
    set(TV_PRIVATE_NETWORK ${tv_private_network_default}
        CACHE BOOL "Tests on port 8173 run in private network namespaces (side by side)")
endif()

# tv_port_tests(TEST...): the tests use port 8173; serialised only on the shared network.
function(tv_port_tests)
    if(NOT TV_PRIVATE_NETWORK)
        set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK port8173)
    endif()
endfunction()
