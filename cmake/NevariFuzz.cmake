include_guard(GLOBAL)

# nevari_fuzz(name SOURCES ... [LINKS ...] SEEDS file-or-folder ... SECONDS n)
# A fuzz target built by the ordinary compiler: the harness and the sources it exercises are
# compiled with the address and undefined-behaviour sanitizers, and the driver of
# tests/support/FuzzMain.cpp mutates the seeds. Its test is a short run; scripts/fuzz.sh runs
# every target longer. Failing inputs land in the build folder's fuzz/ as name-crash-<hash>.
function(nevari_fuzz name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LINKS;SEEDS" ${ARGN})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/support/FuzzMain.cpp ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} Qt6::Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME ${name} COMMAND ${name} -seconds=${ARG_SECONDS} -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}- ${ARG_SEEDS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1;QT_QPA_PLATFORM=offscreen")
endfunction()
