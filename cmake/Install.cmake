# What `cmake --install <build> --prefix P` puts where.
#
#   P/bin/tvportal, P/bin/tvdir, P/bin/calendar-dump (when that tool is built)
#   P/share/tvportal/assets/...               pictures, icons, pointers, fonts/ (the portal looks for
#                                             them at <exe>/../share/tvportal/assets)
#   P/share/applications/<id>.desktop         desktop entry
#   P/share/metainfo/<id>.metainfo.xml        AppStream metadata
#   P/share/icons/hicolor/NxN/apps/tvportal.png, one per square size found under assets/icons
#   P/share/doc/tvportal/DIRECTORY.md         the guide for whoever maintains the directory page,
#   P/share/doc/tvportal/DIRECTORY.zh-CN.md   and the same guide in Simplified Chinese
#   P/share/doc/tvportal/examples/directory.htm  the sample directory page (GBK, all keys), the
#                                             template the guide offers for `tvdir import --onto`
#   P/share/tvportal/apparmor/tvportal        the AppArmor profile (user namespaces for the browser's
#                                             sandbox); the .deb's postinst puts it in /etc/apparmor.d
#                                             where the system's AppArmor restricts user namespaces
#   P/share/doc/tvportal/copyright, changelog.gz
#   P/share/man/man1/<program>.1.gz           manual pages (cmake/PackageDocs.cmake), and their
#   P/share/man/zh_CN/man1/<program>.1.gz     translations
#
# The directory address is compiled into the portal (cache variable TV_DIRECTORY_ADDRESS), so an
# installed copy always reads the page of the build it came from; see cmake/Packaging.cmake.

set(TV_APP_ID "net.tvportal.Portal")
set(TV_ASSETS_INSTALL_DIR "share/tvportal/assets")

# A stripped install (cpack, `cmake --install --strip`) also drops the compiler's .comment and the
# .note section, as Debian's own packaging does; plain strip keeps them.
foreach(program IN ITEMS tvportal tvdir calendar-dump)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    endif()
endforeach()

install(DIRECTORY ${TV_SOURCE_DIR}/assets/ DESTINATION ${TV_ASSETS_INSTALL_DIR})

install(FILES ${TV_SOURCE_DIR}/packaging/${TV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${TV_SOURCE_DIR}/packaging/${TV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${TV_SOURCE_DIR}/docs/DIRECTORY.md ${TV_SOURCE_DIR}/docs/DIRECTORY.zh-CN.md DESTINATION share/doc/tvportal)
install(FILES ${TV_SOURCE_DIR}/demo/directory.htm DESTINATION share/doc/tvportal/examples)
install(FILES ${TV_SOURCE_DIR}/packaging/apparmor/tvportal DESTINATION share/tvportal/apparmor)

# The theme icons are picked at install time from whatever assets/icons holds then, each placed
# by the pixel size read from its PNG header, so new sizes need no change here.
install(CODE "set(TV_ICON_SOURCE_DIR \"${TV_SOURCE_DIR}/assets/icons\")")
install(SCRIPT ${TV_SOURCE_DIR}/packaging/install-icons.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake)
