# vx_fuzz_target(NAME SOURCES src... [LIBS lib...] [DEPENDS target...] [REGRESSIONS folder]): a
# fuzz target, its entry LLVMFuzzerTestOneInput in SOURCES. With clang it is a libFuzzer program
# (./x fuzz runs it); with any other compiler its main (tests/support/fuzz_replay_main.cpp) gives
# each input file named once to the same entry. Either way the test fuzz_replay/NAME (label
# fuzz_replay) runs it on the seeds ./x fuzz starts from and on the crash inputs kept in
# REGRESSIONS, under the tree's sanitizers: a target that no longer builds, or an input that
# crashes it again, fails the test run between fuzzing runs.
#
# A tree without the sanitizers (the release tree) builds the targets only when named, and runs
# no replay: what they would find is the sanitizers' to report, and fuzz_bytecode reads the leak
# checker's own interface.
#
# The seeds are the writer-made games the fuzz build makes (tests/run): each target starts its
# corpus from them.
set(VX_FUZZ_SEEDS fuzz_seed_game mainloop_game test_game savegame_game)

function(vx_fuzz_target name)
  cmake_parse_arguments(F "" "REGRESSIONS" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(${name} fuzz_seeds ${F_DEPENDS})
  if(NOT VX_SANITIZE)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(inputs)
  foreach(seed ${VX_FUZZ_SEEDS})
    list(APPEND inputs ${CMAKE_BINARY_DIR}/tests/run/${seed}.ios)
  endforeach()
  if(F_REGRESSIONS)
    file(GLOB kept CONFIGURE_DEPENDS ${F_REGRESSIONS}/*)
    list(SORT kept)
    list(APPEND inputs ${kept})
  endif()
  add_test(NAME fuzz_replay/${name} COMMAND ${name} ${inputs})
  vx_test_properties(fuzz_replay/${name} fuzz_replay)
endfunction()
