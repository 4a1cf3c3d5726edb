# Run by `cmake --install` and by CPack: writes the manual pages, the changelog and the example
# service for this installation's prefix, and installs them. Cmake/Install.cmake sets the
# VIGNETRIX_ variables before.

# A path as the manual pages write it: each '-' a minus sign, so that it can be copied.
function(vignetrix_manual_path variable path)
  string(REPLACE "-" "\\-" escaped "${path}")
  set(${variable} "${escaped}" PARENT_SCOPE)
endfunction()

# Compresses a file as Debian wants it: at most, without a name or a timestamp.
function(vignetrix_compress source destination)
  execute_process(COMMAND gzip -9 -n -c "${source}" OUTPUT_FILE "${destination}"
                  RESULT_VARIABLE failure)
  if(failure)
    message(FATAL_ERROR "gzip could not compress ${source}: ${failure}")
  endif()
endfunction()

cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_DATA_DIR}" vignetrix Vignetrix.ini
           OUTPUT_VARIABLE sample_filters)
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_DATA_DIR}" vignetrix installed
           OUTPUT_VARIABLE installation_marker)
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_DOC_DIR}" examples
           OUTPUT_VARIABLE examples_dir)
vignetrix_manual_path(VIGNETRIX_SAMPLE_FILTERS "${sample_filters}")
vignetrix_manual_path(VIGNETRIX_INSTALLATION_MARKER "${installation_marker}")
vignetrix_manual_path(VIGNETRIX_EXAMPLES_DIR "${examples_dir}")

file(MAKE_DIRECTORY "${VIGNETRIX_WORK_DIR}")
set(manual_pages)
foreach(page vignetrix.1 vignetrix-cli.1)
  configure_file("${VIGNETRIX_SOURCE_DIR}/doc/${page}.in" "${VIGNETRIX_WORK_DIR}/${page}" @ONLY)
  vignetrix_compress("${VIGNETRIX_WORK_DIR}/${page}" "${VIGNETRIX_WORK_DIR}/${page}.gz")
  list(APPEND manual_pages "${VIGNETRIX_WORK_DIR}/${page}.gz")
endforeach()
vignetrix_compress("${VIGNETRIX_CHANGELOG}" "${VIGNETRIX_WORK_DIR}/changelog.gz")

cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_BIN_DIR}" vignetrix-cli
           OUTPUT_VARIABLE VIGNETRIX_CLI)
configure_file("${VIGNETRIX_SOURCE_DIR}/doc/examples/vignetrix-clean@.service.in"
               "${VIGNETRIX_WORK_DIR}/vignetrix-clean@.service" @ONLY)

cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_MAN_DIR}" man1 OUTPUT_VARIABLE manual_dir)
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VIGNETRIX_DOC_DIR}" OUTPUT_VARIABLE doc_dir)
file(INSTALL ${manual_pages} DESTINATION "${manual_dir}")
file(INSTALL "${VIGNETRIX_WORK_DIR}/changelog.gz" DESTINATION "${doc_dir}")
file(INSTALL "${VIGNETRIX_WORK_DIR}/vignetrix-clean@.service" DESTINATION "${examples_dir}")
