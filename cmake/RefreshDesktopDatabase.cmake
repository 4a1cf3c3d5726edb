# Run last by `cmake --install`. Desktops learn which program opens which kind of file from the
# cache that update-desktop-database writes beside the desktop entries; a cache left by an older
# installation may still name Vignetrix. A staged install (DESTDIR, a package) leaves the cache
# to the system that receives the files.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_DATA_DIR}" applications
           OUTPUT_VARIABLE applications)
find_program(VIGNETRIX_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(VIGNETRIX_UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${VIGNETRIX_UPDATE_DESKTOP_DATABASE}" -q "${applications}"
                  RESULT_VARIABLE failure)
  if(NOT failure)
    message(STATUS "Desktop database updated: ${applications}")
    return()
  endif()
endif()
message(STATUS "Run `update-desktop-database ${applications}` (Debian package "
               "desktop-file-utils) so that desktops see the new desktop entry.")
