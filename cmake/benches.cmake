# The benches' entry and their smoke tests.
#
# vx_bench(TARGET [smoke args...]): a bench on the benchmark library: its entry
# (bench/support/bench_main.cpp), which ends with status 1 when a benchmark's work failed, and its
# smoke test.
# vx_bench_smoke(TARGET [ARGS args...]): the test bench_smoke/TARGET (label bench_smoke), the bench
# run once with the least work (VX_BENCH_SMOKE, see bench/support/least_work.h; ARGS, by default
# the benchmark library's shortest run), so that a bench that stops working fails the test run.
# Its figures mean nothing: in the sanitized trees the benches are compiled like the test files.
function(vx_bench_main_target)
  if(TARGET vx_bench_main)
    return()
  endif()
  add_library(vx_bench_main OBJECT ${CMAKE_SOURCE_DIR}/bench/support/bench_main.cpp)
  target_link_libraries(vx_bench_main PUBLIC benchmark::benchmark)
endfunction()

function(vx_bench_smoke target)
  cmake_parse_arguments(B "" "" "ARGS" ${ARGN})
  if(NOT B_ARGS)
    set(B_ARGS --benchmark_min_time=0)
  endif()
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE ${VX_TEST_FILE_OPTIONS})
  endif()
  add_test(NAME bench_smoke/${target} COMMAND ${target} ${B_ARGS})
  # A bench keeps what it set up until the process ends, never torn down: the leak checker would
  # report that, and the tests check the runner's leaks. Every other check stays.
  vx_test_properties(bench_smoke/${target} bench_smoke VX_BENCH_SMOKE=1 ASAN_OPTIONS=detect_leaks=0)
endfunction()

function(vx_bench target)
  vx_bench_main_target()
  target_link_libraries(${target} PRIVATE vx_bench_main)
  vx_bench_smoke(${target} ARGS ${ARGN})
endfunction()

# vx_bench_usage_test(TARGET): a bench with an argument parser of its own prints its usage and ends
# with status 2, doing none of its work, on --help and on an option it does not know (test
# bench_usage/TARGET).
function(vx_bench_usage_test target)
  set(check [=[for a in --help --no-such-option; do out=$("$0" "$a" 2>&1); [ $? -eq 2 ] && case "$out" in usage:*) ;; *) exit 1 ;; esac || exit 1; done]=])
  add_test(NAME bench_usage/${target} COMMAND sh -c "${check}" $<TARGET_FILE:${target}>)
  vx_test_properties(bench_usage/${target} bench_usage)
endfunction()
