# Puts the sample filters file beside a built program, as the install puts it beside the installed
# ones, where the program has no filters file of its own. A file that this script put there and
# that nobody changed since follows the sample; any other is the user's and is left as it is.
# Usage: cmake -D SAMPLE=<sample> -D FOLDER=<program's folder> -D RECORD=<copy of what was put>
#              -P PlaceSampleFilters.cmake
set(placed "${FOLDER}/Vignetrix.ini")
if(IS_SYMLINK "${placed}" OR IS_DIRECTORY "${placed}")
  return()
endif()
if(EXISTS "${placed}")
  if(NOT EXISTS "${RECORD}")
    return()
  endif()
  file(SHA256 "${placed}" placed_hash)
  file(SHA256 "${RECORD}" record_hash)
  file(SHA256 "${SAMPLE}" sample_hash)
  if(NOT placed_hash STREQUAL record_hash OR sample_hash STREQUAL record_hash)
    return()
  endif()
endif()
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY_FILE "${SAMPLE}" "${placed}")
get_filename_component(record_folder "${RECORD}" DIRECTORY)
file(MAKE_DIRECTORY "${record_folder}")
file(COPY_FILE "${SAMPLE}" "${RECORD}")
