# Delay-loaded imports of Windows's own DLLs that are not "known DLLs" (wininet, oleacc, comctl32,
# windowscodecs). A DLL in a program's import table is looked for in the program's folder first,
# so one planted beside the portable zip's tvportal.exe would be loaded; a delay-loaded one is
# loaded at the first call of one of its functions, when main_windows.cpp has already limited the
# search to System32 (SetDefaultDllDirectories).
#   tv_delay_import(NAME): the target delay::NAME, an import library of NAME.dll whose functions
#   are bound at their first call (binutils' dlltool --output-delaylib, from the names MinGW-w64's
#   own import library lib<NAME>.a exports; the helper that binds them is in MinGW-w64's run-time).
find_program(TV_DLLTOOL NAMES ${TV_MINGW_TRIPLET}-dlltool REQUIRED)
find_program(TV_NM NAMES ${TV_MINGW_TRIPLET}-nm REQUIRED)

function(tv_delay_import name)
    if(TARGET delay::${name})
        return()
    endif()
    find_library(import_lib_${name} NAMES lib${name}.a REQUIRED)
    set(folder ${CMAKE_BINARY_DIR}/delay-imports)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${TV_NM} ${import_lib_${name}} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(JOIN imports "\n" exports)
    file(WRITE ${folder}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND ${TV_DLLTOOL} --input-def ${folder}/${name}.def --dllname ${name}.dll
                            --output-delaylib ${folder}/lib${name}_delay.a COMMAND_ERROR_IS_FATAL ANY)
    add_library(delay::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(delay::${name} PROPERTIES IMPORTED_LOCATION ${folder}/lib${name}_delay.a)
endfunction()
