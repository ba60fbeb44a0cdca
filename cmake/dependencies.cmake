# The libraries that scripts/setup provides, as the targets ZLIB::ZLIB, PNG::PNG, JPEG::JPEG,
# minizip and lcms2.

set(STRATIFY_DEPS ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "What scripts/setup put in place")

if(WIN32)
  file(REAL_PATH ${STRATIFY_DEPS}/win32 CMAKE_FIND_ROOT_PATH)
  list(APPEND CMAKE_PREFIX_PATH ${CMAKE_FIND_ROOT_PATH})
  # An older Little CMS of scripts/setup keeps a mutex that an unload of the DLL never gives back.
  if(NOT EXISTS ${CMAKE_FIND_ROOT_PATH}/share/lcms2/lcms2-definitions.txt)
    message(FATAL_ERROR "The Windows libraries in ${STRATIFY_DEPS} are out of date: run scripts/setup")
  endif()
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# stratify_find_library(NAME HEADER targets...), for a library that CMake has no module for.
function(stratify_find_library name header)
  find_path(${name}_INCLUDE_DIR ${header} REQUIRED)
  find_library(${name}_LIBRARY ${name} REQUIRED)
  add_library(${name} UNKNOWN IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${${name}_LIBRARY})
  target_include_directories(${name} INTERFACE ${${name}_INCLUDE_DIR})
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

stratify_find_library(minizip minizip/unzip.h ZLIB::ZLIB)
stratify_find_library(lcms2 lcms2.h)
