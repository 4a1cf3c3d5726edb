# Installation and the Debian package. Included last, once every program target exists.
include(GNUInstallDirs)

set(VIGNETRIX_APPLICATION_ID org.example.vignetrix)

install(TARGETS vignetrix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vignetrix)
  install(TARGETS vignetrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS vignetrix-volume-server RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vignetrix)
endif()

install(FILES resources/desktop/${VIGNETRIX_APPLICATION_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# "Nettoyer avec Vignetrix" on a folder in KDE's file managers. A service menu, not a folder
# handler: Vignetrix never becomes the program that opens folders.
install(FILES resources/desktop/${VIGNETRIX_APPLICATION_ID}.clean.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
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

install(FILES resources/Vignetrix.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/vignetrix)

# The documentation folder is named after the package, as Debian wants it.
set(VIGNETRIX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vignetrix)
install(FILES README.md resources/debian/copyright DESTINATION ${VIGNETRIX_DOC_DIR})
install(FILES doc/examples/vignetrix-clean@.timer DESTINATION ${VIGNETRIX_DOC_DIR}/examples)

# The manual pages, the changelog and the example service are made at install time, from the
# sources alone: they name paths under the prefix of `cmake --install --prefix` (/usr inside the
# package), and an install after a build of the programs alone finds all it needs.
configure_file(resources/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
install(CODE "
  set(VIGNETRIX_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(VIGNETRIX_WORK_DIR \"${CMAKE_CURRENT_BINARY_DIR}/installed_documents\")
  set(VIGNETRIX_CHANGELOG \"${CMAKE_CURRENT_BINARY_DIR}/changelog\")
  set(VIGNETRIX_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VIGNETRIX_DATA_DIR \"${CMAKE_INSTALL_DATADIR}\")
  set(VIGNETRIX_MAN_DIR \"${CMAKE_INSTALL_MANDIR}\")
  set(VIGNETRIX_DOC_DIR \"${VIGNETRIX_DOC_DIR}\")
")
install(SCRIPT cmake/InstallDocuments.cmake)

# Last, once the rest is in place: the marker tells both programs they are installed
# (core/SettingsLocation.h). It lies beside the sample, in ../share/vignetrix from the programs'
# own folder; an install stopped half-way leaves no marker.
install(FILES resources/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/vignetrix)
install(SCRIPT cmake/RefreshDesktopDatabase.cmake)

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
