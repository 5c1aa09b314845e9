# Common settings of every library, program and test of the project.

set(NEVARI_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# The precompiled header is built once and reused by every target.
add_library(nevari_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(nevari_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_compile_options(nevari_pch PRIVATE ${NEVARI_WARNINGS})
target_precompile_headers(nevari_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)

function(nevari_target_defaults target)
  target_compile_options(${target} PRIVATE ${NEVARI_WARNINGS})
  target_precompile_headers(${target} REUSE_FROM nevari_pch)
endfunction()

# nevari_library(name SOURCES ... LINKS ...)
function(nevari_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  nevari_target_defaults(${name})
endfunction()

# nevari_test(name SOURCES ... LINKS ... [DATABASE])
# A test that needs the database server joins the fixture that starts it.
function(nevari_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} nevari_testmain nevari_testsupport GTest::gtest Qt6::Test)
  nevari_target_defaults(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "NEVARI_TEST_STATE=${CMAKE_BINARY_DIR}/testserver")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(ARG_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pgserver)
  endif()
endfunction()
