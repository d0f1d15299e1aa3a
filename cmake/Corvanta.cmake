# Shared settings for every target of the project.

# Warnings on for our own code; new warnings fail the build.
function(corvanta_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(CORVANTA_WERROR AND NOT CORVANTA_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# corvanta_add_tests(<name> SOURCES ... LIBS ... [LABELS ...] [WRAPPER cmd...])
# One test binary per module; every GoogleTest case becomes its own CTest test.
function(corvanta_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;WRAPPER" ${ARGN})
  if(NOT CORVANTA_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  corvanta_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} corvanta_testsupport GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/platform/testsupport/Printers.h)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  set(props LABELS "${ARG_LABELS}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1")
  if(ARG_WRAPPER)
    # The wrapper (a private D-Bus session, say) has to run the whole binary: one CTest test.
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
    set_property(TEST ${name} PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "QT_FORCE_STDERR_LOGGING=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${name}."
      PROPERTIES ${props} TIMEOUT 120)
  endif()
endfunction()

# corvanta_add_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built only in the fuzz
# build (CORVANTA_BUILD_FUZZERS with clang). SOURCES lists the fuzz driver and the module sources
# it exercises (compiled instrumented); LIBS are Qt libraries only, not the project's own
# libraries. scripts/run-fuzzers.sh runs each for a bounded time.
function(corvanta_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CORVANTA_BUILD_FUZZERS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_property(TARGET ${name} PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(corvanta_fuzzers ${name})
endfunction()
