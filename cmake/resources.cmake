# One list of resources, compiled into the Windows modules as Win32 resources and into the Linux
# programs as a table.

# stratify_resource(TYPE NAME FILE), where NAME is a number or a name.
macro(stratify_resource type name file)
  get_filename_component(path ${file} ABSOLUTE)
  list(LENGTH resource_files index)
  list(APPEND resource_files ${path})
  string(APPEND resource_data "EMBED(kData${index}, \"${path}\")\n")
  string(APPEND resource_rows "    {\"${type}\", \"${name}\", kData${index}, kData${index}End},\n")
endmacro()

# Makes an object library of the resources named so far and of the string table.
function(stratify_resource_library name)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/resource_table.cpp.in resource_table.cpp @ONLY)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/resource_table.cpp)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${resource_files}")
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
