# equity_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# Every test runs in its own temporary HOME, XDG_CONFIG_HOME and working
# directory, with the offscreen platform for widgets.
set(EQUITY_CLEAN_BASE ${CMAKE_BINARY_DIR}/bin/clean_base/equity.fdb)

function(equity_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE equity_core equity_testsupport Qt5::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-isolated.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;EQUITY_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  add_dependencies(${name} clean_base)
endfunction()

# equity_add_window_test(<name> SOURCES <files...> [LIBS <targets...>])
# A test with real windows: it runs inside its own Xvfb server with the xcb
# platform; its screenshots stay in <build>/screenshots/<name>/.
function(equity_add_window_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE equity_core equity_testsupport Qt5::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-window-test.sh
    ${CMAKE_BINARY_DIR}/screenshots/${name} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "EQUITY_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  add_dependencies(${name} clean_base)
endfunction()
