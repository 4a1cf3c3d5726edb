# Installation and the Debian package. Included last, once every program target exists.
include(GNUInstallDirs)

set(VIGNETRIX_APPLICATION_ID org.example.vignetrix)

install(TARGETS vignetrix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vignetrix)
  install(TARGETS vignetrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES resources/desktop/${VIGNETRIX_APPLICATION_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(resources/desktop/${VIGNETRIX_APPLICATION_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${VIGNETRIX_APPLICATION_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VIGNETRIX_APPLICATION_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)


install(FILES resources/svg/MAINICON.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VIGNETRIX_APPLICATION_ID}.svg)
foreach(size 16 32 48 64 128)
  install(FILES resources/MAINICON_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VIGNETRIX_APPLICATION_ID}.png)
endforeach()
install(FILES resources/MAINICON.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${VIGNETRIX_APPLICATION_ID}.png)

# The marker tells both programs they are installed (core/SettingsLocation.h): it lies beside
# the sample, in ../share/vignetrix from the programs' own folder.
install(FILES resources/Vignetrix.ini resources/installed
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vignetrix)

# Manual pages and the changelog compressed as Debian wants them: at most, without a timestamp.
configure_file(resources/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(compressed_documents)
foreach(document doc/vignetrix.1 doc/vignetrix-cli.1 ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  get_filename_component(name ${document} NAME)
  get_filename_component(source ${document} ABSOLUTE)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
                     COMMAND gzip -9 -n -c ${source} > ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed_documents ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/vignetrix.1.gz
              ${CMAKE_CURRENT_BINARY_DIR}/compressed/vignetrix-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The documentation folder is named after the package, as Debian wants it.
set(VIGNETRIX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vignetrix)
install(FILES README.md resources/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${VIGNETRIX_DOC_DIR})

# The example service names vignetrix-cli by the path this installation gives it, known only at
# install time: the prefix of `cmake --install --prefix`, or /usr inside the package.
set(VIGNETRIX_EXAMPLES_DIR ${VIGNETRIX_DOC_DIR}/examples)
install(CODE "
  cmake_path(APPEND CMAKE_INSTALL_PREFIX \"${CMAKE_INSTALL_BINDIR}\" vignetrix-cli
             OUTPUT_VARIABLE VIGNETRIX_CLI)
  configure_file(\"${PROJECT_SOURCE_DIR}/doc/examples/vignetrix-clean@.service.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/examples/vignetrix-clean@.service\" @ONLY)
  cmake_path(APPEND CMAKE_INSTALL_PREFIX \"${VIGNETRIX_EXAMPLES_DIR}\" OUTPUT_VARIABLE destination)
  file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/examples/vignetrix-clean@.service\"
       DESTINATION \"\${destination}\")
")
install(FILES doc/examples/vignetrix-clean@.timer DESTINATION ${VIGNETRIX_EXAMPLES_DIR})

set(CPACK_PACKAGE_NAME vignetrix)
set(CPACK_PACKAGE_VENDOR Brenvald)
set(CPACK_PACKAGE_CONTACT "Brenvald <vignetrix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Clears folders of thumbnail caches and other files left behind")
# The extended description: lines of at most 80 characters, paragraphs apart.
set(CPACK_PACKAGE_DESCRIPTION
    "Vignetrix clears folders of the thumbnail-cache files (Thumbs.db and the
like) that desktops and cameras leave on shared disks and USB sticks, and of
any other kind of file added as a wildcard filter. Each match is listed with
the count and the total size; the checked files are deleted for good or moved
to the desktop's trash. The interface is in French.

The package holds the window, vignetrix, and the command-line program,
vignetrix-cli, for scripts and scheduled cleaning.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# Debian ships programs without their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies come from the binaries themselves (dpkg-shlibdeps), never from a written list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
