# Common settings of every library, program and test of the project.

set(NEVARI_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# The precompiled header is built once and reused by every target; tests reuse one built
# without debug info (debug info is a third of a large test file's compile). A build for the test
# run alone (scripts/test.sh) leaves debug info out of every target and builds only that header.
option(NEVARI_DEBUG_INFO "Programs and libraries with debug info (the tests never have it)" ON)
if(NEVARI_DEBUG_INFO)
  add_library(nevari_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(nevari_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
  target_compile_options(nevari_pch PRIVATE ${NEVARI_WARNINGS})
  target_precompile_headers(nevari_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  set_target_properties(nevari_pch PROPERTIES AUTOMOC OFF)
else()
  add_compile_options(-g0)
endif()

add_library(nevari_pch_nodebug STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(nevari_pch_nodebug PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_compile_options(nevari_pch_nodebug PRIVATE ${NEVARI_WARNINGS} -g0)
target_precompile_headers(nevari_pch_nodebug PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
set_target_properties(nevari_pch_nodebug PROPERTIES AUTOMOC OFF)

# nevari_target_defaults(target [NODEBUG])
function(nevari_target_defaults target)
  cmake_parse_arguments(ARG "NODEBUG" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${NEVARI_WARNINGS})
  # The precompiled header includes these modules: every target that reuses it needs their folders.
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
  if(ARG_NODEBUG OR NOT NEVARI_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
    target_precompile_headers(${target} REUSE_FROM nevari_pch_nodebug)
  else()
    target_precompile_headers(${target} REUSE_FROM nevari_pch)
  endif()
  # A target without any class for moc (none in its sources nor in the headers beside them)
  # gets no moc step: its moc compilation file would be empty and still load the header.
  get_target_property(sources ${target} SOURCES)
  set(needs_moc OFF)
  foreach(src IN LISTS sources)
    if(IS_ABSOLUTE "${src}")
      set(path "${src}")
    else()
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    string(REGEX REPLACE "[.]cpp$" ".h" header "${path}")
    foreach(file IN ITEMS "${path}" "${header}")
      if(NOT needs_moc AND EXISTS "${file}")
        file(STRINGS "${file}" found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          set(needs_moc ON)
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT needs_moc)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# nevari_library(name SOURCES ... LINKS [PUBLIC ...] [PRIVATE ...])
# PUBLIC: what the library's headers include; PRIVATE (also a list without a keyword): what only
# its sources need. Every header is named from the source root, so the root is the include folder
# of all; scripts/check_includes.py holds each file to what its target links.
function(nevari_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LINKS)
    list(GET ARG_LINKS 0 first)
    if(NOT first MATCHES "^(PUBLIC|PRIVATE)$")
      list(PREPEND ARG_LINKS PRIVATE)
    endif()
  endif()
  target_link_libraries(${name} ${ARG_LINKS})
  nevari_target_defaults(${name})
endfunction()

# nevari_test(name SOURCES ... LINKS ... [DATABASE])
# A test that needs the database server joins the fixture that starts it.
function(nevari_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} nevari_testmain nevari_testsupport GTest::gtest nevari_qttest)
  nevari_target_defaults(${name} NODEBUG)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "NEVARI_TEST_STATE=${CMAKE_BINARY_DIR}/testserver")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(ARG_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pgserver)
  endif()
endfunction()

# A library's tests folder, left out when the tests are not built.
macro(nevari_tests)
  if(NEVARI_TESTS)
    add_subdirectory(tests)
  endif()
endmacro()

# Qt's test library without the two folder macros its target defines for QFINDTESTDATA (not used
# here): their absolute paths made every test compile a miss in another checkout's compiler cache.
if(TARGET Qt6::Test)
  add_library(nevari_qttest INTERFACE)
  target_link_libraries(nevari_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Core)
  target_include_directories(nevari_qttest SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(nevari_qttest INTERFACE QT_TESTLIB_LIB)
endif()
