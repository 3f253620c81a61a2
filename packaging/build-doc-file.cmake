# Writes one compressed documentation file of the package, reproducibly.
#
#   cmake -DIN=SOURCE -DOUT=TARGET.gz [-DSCDOC=/usr/bin/scdoc -DDATE_EPOCH=SECONDS [-DROFF_MACROS=zh]]
#         -P build-doc-file.cmake
#
# With SCDOC, SOURCE is a manual page in scdoc form: it is turned into roff first (kept next to
# TARGET.gz without the .gz, for `man -l` in the build folder), dated DATE_EPOCH rather than today.
# ROFF_MACROS names groff's macros for the page's language (zh: zh.tmac), sourced at the top of the
# roff so that groff breaks and spaces the language's lines as it should; scdoc cannot say that.
# The result is compressed with `gzip -9n`: best compression, and no file name or time stamp in
# the header, so the same source always gives the same bytes.
foreach(required IN ITEMS IN OUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "build-doc-file.cmake: ${required} not given")
    endif()
endforeach()

set(plain "${IN}")
if(SCDOC)
    string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
    set(ENV{SOURCE_DATE_EPOCH} "${DATE_EPOCH}")
    execute_process(COMMAND "${SCDOC}" INPUT_FILE "${IN}" OUTPUT_FILE "${plain}" ERROR_VARIABLE scdoc_error
                    RESULT_VARIABLE scdoc_status)
    if(NOT scdoc_status EQUAL 0)
        file(REMOVE "${plain}")
        message(FATAL_ERROR "scdoc failed on ${IN}: ${scdoc_error}")
    endif()
    if(ROFF_MACROS)
        file(READ "${plain}" roff)
        file(WRITE "${plain}" ".mso ${ROFF_MACROS}.tmac\n${roff}")
    endif()
endif()

execute_process(COMMAND gzip -9n -c INPUT_FILE "${plain}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "gzip failed on ${plain}")
endif()
