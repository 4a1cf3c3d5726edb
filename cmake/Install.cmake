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

install(FILES resources/Vignetrix.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/vignetrix)
install(FILES doc/vignetrix-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The example service names vignetrix-cli by the path this installation gives it, known only at
# install time: the prefix of `cmake --install --prefix`, or /usr inside the package.
set(VIGNETRIX_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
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
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies come from the binaries themselves (dpkg-shlibdeps), never from a written list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
