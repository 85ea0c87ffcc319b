# equity_add_fuzz_test(<name> PROJECT <dir> SEEDS <dir> SECONDS <n>
#                      [SETUPS <n>] [MAXLEN <bytes>] [ARGS <-Dvar=value...>])
# Builds the clang/libFuzzer project in <dir> (which makes <name> and
# <name>_sanitized) as an external project and registers the test <name>: a
# run of the import library's run-fuzz.sh over the seed files for <n>
# seconds, then a replay of the corpus under the sanitizers. Nothing is
# added when no clang++ with libFuzzer is found.
include_guard(GLOBAL)
include(ExternalProject)

find_program(EQUITY_FUZZ_CXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(EQUITY_FUZZ_CXX AND NOT DEFINED EQUITY_FUZZ_USABLE)
  set(probe ${CMAKE_BINARY_DIR}/libfuzzer-probe)
  file(WRITE ${probe}.cpp
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${EQUITY_FUZZ_CXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(EQUITY_FUZZ_USABLE ON CACHE INTERNAL "clang++ builds libFuzzer targets")
  else()
    set(EQUITY_FUZZ_USABLE OFF CACHE INTERNAL "clang++ builds libFuzzer targets")
  endif()
endif()

function(equity_add_fuzz_test name)
  cmake_parse_arguments(F "" "PROJECT;SEEDS;SECONDS;SETUPS;MAXLEN" "ARGS" ${ARGN})
  if(NOT EQUITY_FUZZ_USABLE)
    message(STATUS "No clang++ with libFuzzer: ${name} is not built")
    return()
  endif()
  if(NOT DEFINED F_SETUPS)
    set(F_SETUPS 0)
  endif()
  if(NOT DEFINED F_MAXLEN)
    set(F_MAXLEN 512)
  endif()
  set(binary_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  ExternalProject_Add(${name}_project
    SOURCE_DIR ${F_PROJECT}
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS
      -DCMAKE_CXX_COMPILER=${EQUITY_FUZZ_CXX}
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DQt5_DIR=${Qt5_DIR}
      ${F_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${binary_dir}/${name} ${binary_dir}/${name}_sanitized)
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-isolated.sh
      ${PROJECT_SOURCE_DIR}/tests/dravik_gui/fuzz/run-fuzz.sh ${binary_dir}/${name} ${binary_dir}/${name}_sanitized
      ${F_SEEDS} ${CMAKE_BINARY_DIR}/${name} ${F_SECONDS} ${F_SETUPS} ${F_MAXLEN})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
