# Install rules of the package files and the Debian package itself. In the build folder,
# `cpack -G DEB` makes tarnwick95_4.23.0_amd64.deb for a program installed under /usr; its
# library dependencies are computed by dpkg-shlibdeps from the programs.

set(TW_PACKAGE_VERSION 4.23.0)
set(TW_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# Manual pages and the changelog are installed compressed, as Debian wants them; gzip -n
# keeps the package reproducible.
set(tw_compressed)
foreach(source IN ITEMS tarnwick95.1 zoderarodev.1 changelog)
  set(output ${CMAKE_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${TW_PACKAGING_DIR}/${source} > ${output}
    DEPENDS ${TW_PACKAGING_DIR}/${source}
    VERBATIM)
  list(APPEND tw_compressed ${output})
endforeach()
add_custom_target(tw_package_files ALL DEPENDS ${tw_compressed})

install(FILES ${CMAKE_BINARY_DIR}/packaging/tarnwick95.1.gz
              ${CMAKE_BINARY_DIR}/packaging/zoderarodev.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${TW_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick95)
install(FILES ${TW_PACKAGING_DIR}/org.example.tarnwick95.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The program's icon for the desktop: every PNG size and the SVG.
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}/tarnwick95.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tarnwick95.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick95)
set(CPACK_PACKAGE_VERSION ${TW_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarnwick95 developers <tarnwick95@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk-care utility: drives, free space, tools and junk files")
# The extended description: lines of at most 72 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tarnwick95 lists the drives with their free space, starts disk-check,"
  "defragment and file-manager tools on the chosen drives, watches free"
  "space against minimums and raises an alert. Its junk-file finder looks"
  "for files by mask groups, in temporary folders, for big files and for"
  "files of the same name, and deletes or moves the files you select; the"
  "command zoderarodev runs the same search from a terminal. The user"
  "interface is in Czech.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnwick95 developers <tarnwick95@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto (the content comparison of twins); the shared-library scan finds it too.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
# The icons draw without the SVG plugins, Czech buttons need Qt's translations, and the help
# and "explore" open through xdg-open: all welcome, none required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
