# The .cpp files of the current folder and of its subfolder for this platform.
function(stratify_folder_sources result)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp ${STRATIFY_PLATFORM}/*.cpp)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# stratify_library(NAME [PUBLIC targets...] [PRIVATE targets...] [EXCEPT files...])
#
# Makes the library of the current folder. It is linked to what it may include, and no more.
function(stratify_library name)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE;EXCEPT" ${ARGN})
  stratify_folder_sources(sources)
  list(TRANSFORM arg_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(REMOVE_ITEM sources ${arg_EXCEPT} "")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# stratify_test_program(NAME targets...)
#
# Makes the GoogleTest program of the current folder, without running it as a test.
function(stratify_test_program name)
  stratify_folder_sources(sources)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} test_support resources GTest::gmock_main)
endfunction()

# stratify_tests(NAME targets...)
#
# Makes one test program of the current folder, and runs it as a test.
function(stratify_tests name)
  stratify_test_program(${name} ${ARGN})
  if(WIN32)
    # One test for the whole program: each start under Wine takes longer than most cases do.
    add_test(NAME wine.${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(wine.${name} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT 300 ENVIRONMENT LOCPATH=${STRATIFY_DEPS}/locales
      ENVIRONMENT_MODIFICATION TSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/thread_sanitizer.supp)
  endif()
endfunction()

# stratify_script_test(NAME SCRIPT arguments...)
#
# Runs a script of the current folder with the Python that sees Debian's packages.
function(stratify_script_test name script)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
