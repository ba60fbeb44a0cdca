# One list of resources, compiled into the Windows modules as Win32 resources and into the Linux
# programs as a table.

# stratify_resource(TYPE NAME FILE), where NAME is a number or a name.
macro(stratify_resource type name file)
  get_filename_component(path ${file} ABSOLUTE)
  list(LENGTH resource_files index)
  list(APPEND resource_files ${path})
  string(APPEND resource_data "EMBED(kData${index}, \"${path}\")\n")
  string(APPEND resource_rows "    {\"${type}\", \"${name}\", kData${index}, kData${index}End},\n")
  string(APPEND resource_statements "${name} ${type} \"${path}\"\n")
endmacro()

# stratify_windows_resources(SCRIPT included-files...)
#
# Adds a resource script for what only Windows has, such as a dialog.
macro(stratify_windows_resources script)
  foreach(file ${script} ${ARGN})
    get_filename_component(path ${file} ABSOLUTE)
    list(APPEND resource_files ${path})
  endforeach()
  get_filename_component(path ${script} ABSOLUTE)
  string(APPEND resource_scripts "#include \"${path}\"\n")
endmacro()

# Makes an object library of the resources named so far and of the string table.
function(stratify_resource_library name)
  if(WIN32)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/resources.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/resources.rc.in ${source} @ONLY)
  else()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/resource_table.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/resource_table.cpp.in ${source} @ONLY)
  endif()
  list(APPEND resource_files ${PROJECT_SOURCE_DIR}/resources/strings.inc)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${resource_files}")
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
