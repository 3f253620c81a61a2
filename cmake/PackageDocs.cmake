# The documentation Debian expects with the programs, built into <build>/package-docs and installed:
#
#   share/man/man1/<program>.1.gz       manual pages, from docs/man/<program>.1.scd (or .scd.in, which
#                                       CMake configures first, e.g. with TV_DIRECTORY_ADDRESS)
#   share/man/<language>/man1/<program>.1.gz
#                                       their translations, from docs/man/<language>/<program>.1.scd, for
#                                       each language of TV_MANUAL_LANGUAGES that has the program's page
#   share/doc/tvportal/copyright        machine-readable copyright file (packaging/debian/copyright)
#   share/doc/tvportal/changelog.gz     packaging/debian/changelog
#   share/lintian/overrides/tvportal    the lintian tags deliberately kept, each with its reason
#
# The manual pages are written for scdoc (Debian package scdoc), which turns them into roff; every
# compressed file comes from `gzip -9n` (packaging/build-doc-file.cmake), so rebuilding from the
# same sources gives the same bytes. The pages are dated by the newest changelog entry, not by the
# day of the build. Without scdoc the pages are left out with a warning, and the install tests
# report them missing.

set(TV_PACKAGE_DOCS_DIR ${CMAKE_BINARY_DIR}/package-docs)
set(TV_DEBIAN_DIR ${TV_SOURCE_DIR}/packaging/debian)
set(TV_BUILD_DOC_FILE ${TV_SOURCE_DIR}/packaging/build-doc-file.cmake)
find_program(TV_SCDOC scdoc)

# The time of the newest changelog entry, "Fri, 11 Dec 2026 12:00:00 +0000" in its trailer line,
# as seconds since 1970 for SOURCE_DATE_EPOCH.
file(STRINGS ${TV_DEBIAN_DIR}/changelog trailer_lines REGEX "^ -- .*  ")
list(GET trailer_lines 0 newest_trailer)
string(REGEX REPLACE "^ -- .*  " "" newest_entry_date "${newest_trailer}")
execute_process(COMMAND date -u -d "${newest_entry_date}" +%s OUTPUT_VARIABLE TV_DOCS_DATE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_status)
if(NOT date_status EQUAL 0)
    message(FATAL_ERROR "cannot read the date of the newest entry of ${TV_DEBIAN_DIR}/changelog")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TV_DEBIAN_DIR}/changelog)

set(package_docs)

# The directory address as scdoc text: backslash, star and underscore would otherwise be read as
# escapes or emphasis.
string(REPLACE "\\" "\\\\" TV_DIRECTORY_ADDRESS_SCDOC "${TV_DIRECTORY_ADDRESS}")
string(REPLACE "*" "\\*" TV_DIRECTORY_ADDRESS_SCDOC "${TV_DIRECTORY_ADDRESS_SCDOC}")
string(REPLACE "_" "\\_" TV_DIRECTORY_ADDRESS_SCDOC "${TV_DIRECTORY_ADDRESS_SCDOC}")

# The languages manual pages are translated into: docs/man/<language>/ holds the pages, which `man`
# shows where LANG or LC_MESSAGES names that language. Each translated page gets groff's macros for
# its language (zh.tmac for zh_CN: where a line of Chinese text, which has no spaces, may break).
set(TV_MANUAL_LANGUAGES zh_CN)

# One manual page: SOURCE (scdoc) into <package-docs>/SUBDIR/man1/<program>.1.gz, installed to
# share/man/SUBDIR/man1 (SUBDIR empty for the English page, else the language).
function(tv_manual_page program source subdir)
    set(section man1)
    set(macros)
    set(title "${program}(1)")
    if(subdir)
        set(section ${subdir}/man1)
        string(REGEX REPLACE "_.*" "" language_macros ${subdir})
        set(macros -DROFF_MACROS=${language_macros})
        set(title "${program}(1), ${subdir}")
    endif()
    set(folder ${TV_PACKAGE_DOCS_DIR}/${section})
    set(page ${folder}/${program}.1.gz)
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${page} -DSCDOC=${TV_SCDOC}
                -DDATE_EPOCH=${TV_DOCS_DATE_EPOCH} ${macros} -P ${TV_BUILD_DOC_FILE}
        DEPENDS ${source} ${TV_BUILD_DOC_FILE}
        COMMENT "Manual page ${title}"
        VERBATIM)
    set(package_docs ${package_docs} ${page} PARENT_SCOPE)
    install(FILES ${page} DESTINATION share/man/${section})
endfunction()

# Manual pages of the programs this build makes, and their translations.
if(TV_SCDOC)
    foreach(program IN ITEMS tvportal tvdir calendar-dump)
        if(NOT TARGET ${program})
            continue()
        endif()
        set(source ${TV_SOURCE_DIR}/docs/man/${program}.1.scd)
        if(EXISTS ${source}.in)
            configure_file(${source}.in ${TV_PACKAGE_DOCS_DIR}/${program}.1.scd @ONLY)
            set(source ${TV_PACKAGE_DOCS_DIR}/${program}.1.scd)
        endif()
        tv_manual_page(${program} ${source} "")
        foreach(language IN LISTS TV_MANUAL_LANGUAGES)
            set(translated ${TV_SOURCE_DIR}/docs/man/${language}/${program}.1.scd)
            if(EXISTS ${translated})
                tv_manual_page(${program} ${translated} ${language})
            endif()
        endforeach()
    endforeach()
else()
    message(WARNING "scdoc not found (Debian package scdoc): the manual pages are not built or installed")
endif()

set(changelog ${TV_PACKAGE_DOCS_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DIN=${TV_DEBIAN_DIR}/changelog -DOUT=${changelog} -P ${TV_BUILD_DOC_FILE}
    DEPENDS ${TV_DEBIAN_DIR}/changelog ${TV_BUILD_DOC_FILE}
    COMMENT "Compressed changelog"
    VERBATIM)
list(APPEND package_docs ${changelog})

add_custom_target(package_docs ALL DEPENDS ${package_docs})

install(FILES ${changelog} ${TV_DEBIAN_DIR}/copyright DESTINATION share/doc/tvportal)
install(FILES ${TV_DEBIAN_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME tvportal)
