# vx_module(NAME [DEPS lib...]): a static library vx_NAME from every .cpp under the module
# folder except main.cpp files, which belong to executables.
function(vx_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(vx_${name} STATIC ${srcs})
  target_link_libraries(vx_${name} PUBLIC ${M_DEPS})
endfunction()

# Every tests/<module>/*_test.cpp is one test executable, linked with gtest_main and vx_<module>.
# Two comment lines at the top of a test file steer it:
#   // labels: core tsan      CTest labels (the folder name when absent)
#   // links: vx_run          further libraries
function(vx_test_folder module)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    set(exe test_${module}_${base})
    file(STRINGS ${src} label_line LIMIT_COUNT 1 REGEX "^// labels: ")
    file(STRINGS ${src} link_line LIMIT_COUNT 1 REGEX "^// links: ")
    string(REGEX REPLACE "^// labels: " "" labels "${label_line}")
    string(REGEX REPLACE "^// links: " "" links "${link_line}")
    separate_arguments(labels)
    separate_arguments(links)
    if(NOT labels)
      set(labels ${module})
    endif()
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE vx_${module} ${links} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    add_test(NAME ${module}/${base} COMMAND ${exe})
    set_tests_properties(${module}/${base} PROPERTIES LABELS "${labels}"
      ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endforeach()
endfunction()

# Every bench/<module>/*.cpp is one benchmark executable bench_<module>_<name>.
function(vx_bench_folder module)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    set(exe bench_${module}_${base})
    file(STRINGS ${src} link_line LIMIT_COUNT 1 REGEX "^// links: ")
    string(REGEX REPLACE "^// links: " "" links "${link_line}")
    separate_arguments(links)
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE vx_${module} ${links} benchmark::benchmark_main Threads::Threads)
  endforeach()
endfunction()
