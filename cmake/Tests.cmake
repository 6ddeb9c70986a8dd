# The tests: one GoogleTest program per subsystem folder, the engine checks (files named
# *engine*) in a program of their own, and the shell-driven tests of real programs.
# Every test carries a label; pick them with `ctest -L LABEL`:
#   unit     pure parts and single flows, headless
#   flow     the whole program, headless (key storm, fault injection, spine)
#   engine   decks and wire files through nec2c
#   window   the program in a real window under a private Xvfb
#   printer  the report through a private CUPS scheduler
#   fuzz     the short libFuzzer run (trees built with ARVEN_FUZZ)
#   install  the installed tree and the Debian package (cmake/Install.cmake)
# A checking tree (ARVEN_SANITIZE) runs unit, flow and fuzz; its target `checked` builds the
# programs those labels run and nothing else.
find_package(GTest REQUIRED)
include(GoogleTest)

# Test code is compiled for quick builds: the program under test keeps the build's own flags in
# its libraries; the tests only drive it. Line tables and function names are all the debug
# information a failing test's backtrace needs (the checking tree has only those anyway).
set(ARVEN_TEST_COMPILE_OPTIONS -Og -g1)
if(ARVEN_SANITIZE)
  # Unoptimised under the sanitizers: GoogleTest's templates compile three times as fast at -O0
  # as at -O1, and the time a test takes is in the program's libraries, optimised as before.
  set(ARVEN_TEST_COMPILE_OPTIONS -O0)
endif()
# The programs a checking tree runs (target `checked`, made at the end of the top CMakeLists).
function(arven_checked_program target)
  set_property(GLOBAL APPEND PROPERTY ARVEN_CHECKED_PROGRAMS ${target})
endfunction()

file(GLOB ARVEN_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(arven_test_support STATIC ${ARVEN_TEST_SUPPORT})
target_link_libraries(arven_test_support PUBLIC arven_core arven_storm_session GTest::gtest)
target_include_directories(arven_test_support PUBLIC tests)
target_compile_options(arven_test_support PRIVATE ${ARVEN_TEST_COMPILE_OPTIONS})
# Only the harness knows where the tree is: every other test object is the same in any clone,
# so a compiler cache serves a fresh clone too.
set_source_files_properties(tests/support/harness.cpp PROPERTIES COMPILE_DEFINITIONS
  "ARVEN_BINARY_DIR=\"${CMAKE_BINARY_DIR}\";ARVEN_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")
# Both trees parse GoogleTest once (precompiled): most of a test object's compile time at the
# checking tree's -O0. (clang's precompiled header holds the clone's own paths, so a compiler
# cache serves the checking tree's test objects only in the clone that made them.)
set(ARVEN_TEST_PCH ON)
if(ARVEN_TEST_PCH)
  target_precompile_headers(arven_test_support PRIVATE <gtest/gtest.h> <string> <vector>)
endif()

# arven_test_program(NAME LABEL SOURCES...)
function(arven_test_program name label)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE arven_test_support GTest::gtest_main)
  if(TARGET arven_platform)
    target_link_libraries(${name} PRIVATE arven_platform)
    target_compile_definitions(${name} PRIVATE ARVEN_WITH_PLATFORM=1)
  endif()
  target_compile_options(${name} PRIVATE ${ARVEN_TEST_COMPILE_OPTIONS})
  if(ARVEN_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM arven_test_support)
  endif()
  add_dependencies(${name} arven-script arven-format)
  if(NOT label STREQUAL "engine")
    arven_checked_program(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 300 LABELS ${label})
endfunction()

# arven_folder_tests(NAME FOLDER LIBRARIES...): the tests of one folder of the engine library or
# of a companion tool, by the rule the subsystem folders follow: *engine*_test.cpp files run nec2c
# (program NAME_engine, label engine, plain tree only), the other *_test.cpp files are NAME
# (label unit), every other file is the folder's support, compiled once for both.
function(arven_folder_tests name folder)
  file(GLOB all_src CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(support_src ${all_src})
  list(FILTER support_src EXCLUDE REGEX "_test\\.cpp$")
  set(unit_src ${all_src})
  list(FILTER unit_src INCLUDE REGEX "_test\\.cpp$")
  set(engine_src ${unit_src})
  list(FILTER unit_src EXCLUDE REGEX "engine[^/]*_test\\.cpp$")
  list(FILTER engine_src INCLUDE REGEX "engine[^/]*_test\\.cpp$")
  set(links ${ARGN} arven_test_support)
  if(support_src)
    add_library(${name}_support STATIC ${support_src})
    target_link_libraries(${name}_support PUBLIC ${links})
    target_include_directories(${name}_support PUBLIC ${PROJECT_SOURCE_DIR}/tests/3-nec
      ${PROJECT_SOURCE_DIR}/tests/4-tools)
    target_compile_options(${name}_support PRIVATE ${ARVEN_TEST_COMPILE_OPTIONS})
    if(ARVEN_TEST_PCH)
      target_precompile_headers(${name}_support REUSE_FROM arven_test_support)
    endif()
    set(links ${name}_support)
  endif()
  foreach(kind unit engine)
    set(sources ${${kind}_src})
    if(NOT sources OR (kind STREQUAL "engine" AND ARVEN_SANITIZE))
      continue()
    endif()
    set(program ${name})
    set(timeout 120)
    if(kind STREQUAL "engine")
      set(program ${name}_engine)
      set(timeout 300)
    endif()
    add_executable(${program} ${sources})
    target_link_libraries(${program} PRIVATE ${links} GTest::gtest_main)
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests/3-nec
      ${PROJECT_SOURCE_DIR}/tests/4-tools)
    target_compile_options(${program} PRIVATE ${ARVEN_TEST_COMPILE_OPTIONS})
    if(ARVEN_TEST_PCH)
      target_precompile_headers(${program} REUSE_FROM arven_test_support)
    endif()
    if(kind STREQUAL "unit")
      arven_checked_program(${program})
    endif()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES TIMEOUT ${timeout} LABELS ${kind} ${ARVEN_FOLDER_TEST_PROPERTIES})
  endforeach()
endfunction()

# In each folder: *_test.cpp files are tests, *engine*_test.cpp files go to the engine program,
# other files are the folder's test fixtures (a small library both programs may use).
set(ARVEN_ENGINE_SOURCES "")
set(ARVEN_FIXTURE_LIBRARIES "")
# The console floor and the window's platform layer have a folder each under their floor's name;
# a subsystem's folder holds the tests of both its halves (model and dialogues).
foreach(path 1-console/console design calc files export report flow 4-app/platform)
  get_filename_component(dir ${path} NAME)
  if(dir STREQUAL "platform" AND NOT TARGET arven_platform)
    continue()
  endif()
  file(GLOB all_src CONFIGURE_DEPENDS tests/${path}/*.cpp)
  set(fixture_src ${all_src})
  list(FILTER fixture_src EXCLUDE REGEX "_test\\.cpp$")
  set(tsrc ${all_src})
  list(FILTER tsrc INCLUDE REGEX "_test\\.cpp$")
  set(engine_src ${tsrc})
  list(FILTER tsrc EXCLUDE REGEX "engine[^/]*_test\\.cpp$")
  list(FILTER engine_src INCLUDE REGEX "engine[^/]*_test\\.cpp$")
  list(APPEND ARVEN_ENGINE_SOURCES ${engine_src})
  set(fixtures "")
  if(fixture_src)
    set(fixtures test_${dir}_fixtures)
    add_library(${fixtures} STATIC ${fixture_src})
    target_link_libraries(${fixtures} PUBLIC arven_test_support)
    target_compile_options(${fixtures} PRIVATE ${ARVEN_TEST_COMPILE_OPTIONS})
    if(ARVEN_TEST_PCH)
      target_precompile_headers(${fixtures} REUSE_FROM arven_test_support)
    endif()
    list(APPEND ARVEN_FIXTURE_LIBRARIES ${fixtures})
  endif()
  if(tsrc)
    set(label unit)
    if(dir STREQUAL "flow")
      set(label flow)
    endif()
    arven_test_program(test_${dir} ${label} ${tsrc})
    if(fixtures)
      target_link_libraries(test_${dir} PRIVATE ${fixtures})
    endif()
  endif()
endforeach()

# The checking trees run what needs no outside program; the plain tree runs everything.
if(ARVEN_SANITIZE)
  return()
endif()
if(ARVEN_ENGINE_SOURCES)
  arven_test_program(test_engine engine ${ARVEN_ENGINE_SOURCES})
  target_link_libraries(test_engine PRIVATE ${ARVEN_FIXTURE_LIBRARIES})
endif()

# Scripted tests that drive real programs; the label comes from the script's name. Their COST
# starts them first on a fresh tree, so their waits overlap the many short tests.
set(ARVEN_SCRIPT_LABELS real_window=window cups_report=printer arven_format=unit)
file(GLOB ARVEN_SHELL_TESTS CONFIGURE_DEPENDS tests/scripts/*.sh)
foreach(script ${ARVEN_SHELL_TESTS})
  get_filename_component(name ${script} NAME_WE)
  set(label unit)
  foreach(pair ${ARVEN_SCRIPT_LABELS})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 key)
    if(key STREQUAL name)
      list(GET pair 1 label)
    endif()
  endforeach()
  if(name STREQUAL "documented_commands")
    continue()
  endif()
  add_test(NAME script_${name} COMMAND bash ${script} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(script_${name} PROPERTIES TIMEOUT 300 LABELS ${label} SKIP_RETURN_CODE 77 COST 10)
endforeach()
# The documentation's commands, in three parts side by side (the searches and tolerance runs of
# two manual pages are most of their time): the longest tests, started before all others.
foreach(part "guide;README;arven;arven-sheet" "arven-analyze" "arven-optimize")
  list(GET part 0 first)
  add_test(NAME script_documented_commands_${first} COMMAND bash
    ${PROJECT_SOURCE_DIR}/tests/scripts/documented_commands.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR} ${part})
  set_tests_properties(script_documented_commands_${first} PROPERTIES TIMEOUT 900 LABELS engine
    COST 100)
endforeach()

