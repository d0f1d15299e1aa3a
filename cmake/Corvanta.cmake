# Shared settings for every target of the project, and the functions that add a module.

include(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake)

# Warnings on for our own code; new warnings fail the build.
function(corvanta_target_defaults target)
  # -pthread everywhere (libsecret and GoogleTest bring it to some targets): the precompiled
  # headers are only valid for units compiled with the same _REENTRANT.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers -pthread)
  if(CORVANTA_WERROR AND NOT CORVANTA_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# ---------------------------------------------------------------------------------------------
# Precompiled headers. Every translation unit of the project parses the same few thousand lines
# of Qt, QCoro, the standard library and (in tests) GoogleTest; they are parsed once into two
# shared headers, one for the libraries and one for the tests, and every target reuses one of
# them. Only headers from outside the project go in, so editing our own headers never rebuilds
# them. GUI targets add Qt GUI/Quick defines that these headers never look at, so they reuse the
# same ones.
set(CORVANTA_PCH_HEADERS
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
  <QList> <QLoggingCategory> <QObject> <QPointer> <QString> <QStringList> <QTimeZone> <QTimer>
  <QUrl> <QUrlQuery> <QCoreApplication> <QNetworkAccessManager> <QNetworkReply>
  <QNetworkRequest> <QWebSocket>
  <QCoroTask> <QCoroNetworkReply> <QCoroTimer>
  <algorithm> <chrono> <cmath> <exception> <functional> <map> <memory> <mutex> <optional>
  <stdexcept> <string> <utility> <variant> <vector>)

function(_corvanta_pch_host name)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only here so that the shared precompiled header has a target to belong to.\n")
  endif()
  add_library(${name} STATIC ${source})
  corvanta_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# The fuzz build (clang, instrumented) compiles its few sources without them.
set(CORVANTA_USE_PCH OFF)
if(CORVANTA_PCH AND NOT CORVANTA_BUILD_FUZZERS)
  set(CORVANTA_USE_PCH ON)
endif()

if(CORVANTA_USE_PCH)
  _corvanta_pch_host(corvanta_pch_library)
  target_link_libraries(corvanta_pch_library PRIVATE
    Qt6::Core Qt6::Network Qt6::WebSockets QCoro6::Core QCoro6::Network)
  target_precompile_headers(corvanta_pch_library PRIVATE ${CORVANTA_PCH_HEADERS})
endif()

# The test header needs GoogleTest, found by the top-level file once tests are on.
function(_corvanta_test_pch)
  if(TARGET corvanta_pch_tests OR NOT CORVANTA_USE_PCH)
    return()
  endif()
  _corvanta_pch_host(corvanta_pch_tests)
  target_link_libraries(corvanta_pch_tests PRIVATE
    Qt6::Core Qt6::Network Qt6::WebSockets QCoro6::Core QCoro6::Network GTest::gtest GTest::gmock)
  target_precompile_headers(corvanta_pch_tests PRIVATE
    ${CORVANTA_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    ${CMAKE_SOURCE_DIR}/platform/testsupport/Printers.h)
endfunction()

function(_corvanta_use_pch target kind)
  if(NOT CORVANTA_USE_PCH)
    return()
  endif()
  if(kind STREQUAL "tests")
    _corvanta_test_pch()
    target_precompile_headers(${target} REUSE_FROM corvanta_pch_tests)
  else()
    target_precompile_headers(${target} REUSE_FROM corvanta_pch_library)
  endif()
endfunction()

# A library or program of the project: warnings and the shared precompiled header.
function(corvanta_library_defaults target)
  corvanta_target_defaults(${target})
  _corvanta_use_pch(${target} library)
endfunction()

# ---------------------------------------------------------------------------------------------
# corvanta_add_tests(<name> SOURCES ... LIBS ... [LABELS ...] [WRAPPER cmd...])
# One test binary; every GoogleTest case becomes its own CTest test. The sources are compiled in
# a few combined units (CORVANTA_UNITY_TESTS): test files share most of their template
# instantiations, which a combined unit compiles once.
function(corvanta_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;WRAPPER" ${ARGN})
  if(NOT CORVANTA_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  corvanta_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} corvanta_testsupport GTest::gtest GTest::gmock)
  if(CORVANTA_USE_PCH)
    # The test header holds the printers.
    _corvanta_use_pch(${name} tests)
  else()
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/platform/testsupport/Printers.h)
  endif()
  if(CORVANTA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    # A fixture in an anonymous namespace of a file that the combined unit includes is no fault.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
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

# ---------------------------------------------------------------------------------------------
# corvanta_add_module(<folder-name>
#     [TARGET <target>]           default corvanta_<lowercased name>, alias corvanta::<lowercased>
#     [SOURCES ...]               default: every .cpp/.h below the folder except tests/, fuzz/,
#                                 bench/, qml/, fixtures/, testsupport/ and the EXCLUDE folders
#     [EXCLUDE <path>...]         subfolders that are modules of their own, or a program's main
#     [INCLUDE_ROOT <dir>]        default: the folder above the module ("Module/Header.h")
#     [LIBS ...] [PRIVATE_LIBS ...]
#     [TEST_LIBS ...]             more libraries for the module's test binaries
#     [TEST_LABELS ...]           labels of <name>_tests (default unit)
#     [GUI]                       test binaries run a QGuiApplication (QML, images)
#     [QML_URI <uri>] [QML_IMPORTS ...]  a QML module from qml/*.qml, registered without a plugin
# )
# Tests come from the folder's tests/: *Test.cpp form <name>_tests (label unit), *PeerTest.cpp
# talk to the platform's local stand-in and form <name>_peer_tests (label peer), *KeyringTest.cpp
# run in a private D-Bus session with a real keyring daemon and form <name>_keyring_tests.
# Sources are gathered by pattern: several people add files at the same time.
function(corvanta_add_module name)
  cmake_parse_arguments(ARG "GUI" "TARGET;QML_URI;INCLUDE_ROOT"
                        "SOURCES;EXCLUDE;LIBS;PRIVATE_LIBS;TEST_LIBS;TEST_LABELS;QML_IMPORTS" ${ARGN})
  string(TOLOWER "${name}" lower)
  if(NOT ARG_TARGET)
    set(ARG_TARGET corvanta_${lower})
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER ARG_SOURCES EXCLUDE REGEX "^${dir}/(tests|fuzz|bench|qml|fixtures|testsupport)/")
    foreach(excluded ${ARG_EXCLUDE})
      list(FILTER ARG_SOURCES EXCLUDE REGEX "^${dir}/${excluded}(/|$)")
    endforeach()
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT ${dir}/..)
  endif()
  add_library(${ARG_TARGET} STATIC ${ARG_SOURCES})
  add_library(corvanta::${lower} ALIAS ${ARG_TARGET})
  corvanta_library_defaults(${ARG_TARGET})
  target_include_directories(${ARG_TARGET} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${ARG_TARGET} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})

  if(ARG_QML_URI)
    # The generated QML type registration includes the headers by their bare names.
    target_include_directories(${ARG_TARGET} PRIVATE ${dir})
    file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/qml/*.qml)
    foreach(file ${qml_files})
      get_filename_component(file_name ${file} NAME)
      set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${file_name})
    endforeach()
    string(REPLACE "." "/" uri_path "${ARG_QML_URI}")
    # Registered from the module's initialize(): a static library's plugin would need importing by
    # hand in every executable.
    qt_add_qml_module(${ARG_TARGET}
      URI ${ARG_QML_URI}
      VERSION 1.0
      DEPENDENCIES QtQuick
      NO_PLUGIN
      RESOURCE_PREFIX /qt/qml
      OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
      IMPORTS ${ARG_QML_IMPORTS}
      QML_FILES ${qml_files})
    if(CORVANTA_BUILD_TESTS)
      add_test(NAME ${lower}_qmllint
               COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${ARG_TARGET}_qmllint)
      set_tests_properties(${lower}_qmllint PROPERTIES LABELS unit TIMEOUT 120)
    endif()
  endif()

  if(NOT CORVANTA_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*Test.cpp)
  set(peer_tests ${tests})
  set(keyring_tests ${tests})
  list(FILTER tests EXCLUDE REGEX "(Peer|Keyring)Test\\.cpp$")
  list(FILTER peer_tests INCLUDE REGEX "PeerTest\\.cpp$")
  list(FILTER keyring_tests INCLUDE REGEX "KeyringTest\\.cpp$")
  set(test_libs ${ARG_TARGET} ${ARG_TEST_LIBS})
  if(ARG_GUI)
    list(APPEND test_libs corvanta::ui_testsupport)
  endif()
  if(tests)
    corvanta_add_tests(${lower}_tests SOURCES ${tests} LIBS ${test_libs} LABELS ${ARG_TEST_LABELS})
  endif()
  # The stand-in joins the build after the client modules, so it is named before it exists.
  if(peer_tests AND "tools/standin" IN_LIST CORVANTA_MODULES
     AND EXISTS ${CMAKE_SOURCE_DIR}/tools/standin/CMakeLists.txt)
    corvanta_add_tests(${lower}_peer_tests SOURCES ${peer_tests} LIBS ${test_libs} corvanta::standin
                       LABELS peer)
  endif()
  if(keyring_tests)
    corvanta_add_tests(${lower}_keyring_tests SOURCES ${keyring_tests} LIBS ${test_libs}
                       LABELS peer WRAPPER ${CMAKE_SOURCE_DIR}/scripts/with-keyring.sh)
  endif()
endfunction()

# ---------------------------------------------------------------------------------------------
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
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CORVANTA_CONFIG_INCLUDE_DIR})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer
                                         -gline-tables-only)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_property(TARGET ${name} PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(corvanta_fuzzers ${name})
endfunction()
