# VX_UNITY_BATCH: in the GCC trees (the sanitized debug trees of the tests and the release tree of
# ./x run and the benches) a runner module's sources and the game's compile in batches of this
# many, each batch one translation unit (a unity build). A source alone spent a third to a half of
# its compile on the same headers and on emitting the same inline functions; a batch does that
# once. A changed source recompiles its batch. In the release tree the batches change no bench:
# the link-time optimiser sees the same whole program either way (see docs/building.md, build and test times).
# 0 compiles every source alone: the clang fuzz build's default, whose compiler the batches were
# not tried with, and an unsanitized debug tree's.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND ((VX_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug") OR CMAKE_BUILD_TYPE STREQUAL "Release"))
  set(vx_unity_default 8)
else()
  set(vx_unity_default 0)
endif()
set(VX_UNITY_BATCH ${vx_unity_default} CACHE STRING "sources per unity batch of the runner's modules and the game (0: none)")

# vx_unity_groups(TARGET): the target's own sources compiled in batches of VX_UNITY_BATCH, each
# batch from one folder only (a game subsystem's files never meet another's), in the folder's
# sorted order; generated sources compile alone. A batch is a file of the build tree that includes
# its sources by their paths in the checkout (CMake's own unity files name them by absolute path,
# which would key ccache on the checkout's folder). The files of a batch share one set of
# file-local names: two files of one folder never give a static function or a name of their
# anonymous namespaces the same name, nor one a name another file calls.
function(vx_unity_groups target)
  if(NOT VX_UNITY_BATCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(folders)
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    if(NOT abs MATCHES "\\.cpp$" OR NOT abs MATCHES "^${CMAKE_SOURCE_DIR}/"
       OR abs MATCHES "^${CMAKE_BINARY_DIR}/")
      continue()
    endif()
    get_filename_component(folder ${abs} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    # A file's using-directives hold for every file after it in its batch: only files with the
    # same ones share a batch.
    file(STRINGS ${abs} usings REGEX "^using namespace ")
    if(usings)
      string(MD5 hash "${usings}")
      string(SUBSTRING ${hash} 0 6 hash)
      string(APPEND key "_${hash}")
    endif()
    list(APPEND folders ${key})
    list(APPEND "files_${key}" ${abs})
  endforeach()
  if(NOT folders)
    return()
  endif()
  list(REMOVE_DUPLICATES folders)
  set(batches)
  foreach(key ${folders})
    set(files ${files_${key}})
    list(SORT files)
    list(LENGTH files count)
    set(first 0)
    set(batch 0)
    while(first LESS count)
      list(SUBLIST files ${first} ${VX_UNITY_BATCH} part)
      set(content "// A unity batch of ${target} (see vx_unity_groups in cmake/modules.cmake).\n")
      foreach(src ${part})
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        string(APPEND content "#include \"${rel}\"\n")
      endforeach()
      set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${key}_${batch}.cpp)
      # Written only when its list changes, so that a configure run rebuilds nothing.
      file(CONFIGURE OUTPUT ${out} CONTENT "${content}")
      set_source_files_properties(${part} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND batches ${out})
      math(EXPR first "${first} + ${VX_UNITY_BATCH}")
      math(EXPR batch "${batch} + 1")
    endwhile()
  endforeach()
  # Batches an earlier configure run wrote and this one did not (a folder with fewer files now).
  file(GLOB written ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/*.cpp)
  foreach(old ${written})
    if(NOT old IN_LIST batches)
      file(REMOVE ${old})
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${batches})
endfunction()

# vx_module(NAME [DEPS lib...]): a library vx_NAME from every .cpp under the module folder
# except main.cpp files, which belong to executables. Static in the release tree, where link-time
# inlining folds the modules together; shared where VX_SHARED_MODULES is on (the test trees), so
# that each of the hundreds of test executables and test games links its own few objects against
# the runner instead of copying the whole runner into itself.
#
# EXECUTABLE_SOURCES names files every executable must define itself (the global operator new):
# they are left out of the library and linked into each executable that uses it, in either form.
# In shared form a definition inside the library would lose to the sanitizer runtime's; in static
# form the linker would take the object from the archive only when something named another of its
# symbols, so one executable freed the manager's blocks with another allocator's delete.
function(vx_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXECUTABLE_SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    if(M_EXECUTABLE_SOURCES)
      list(TRANSFORM M_EXECUTABLE_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
      list(REMOVE_ITEM srcs ${M_EXECUTABLE_SOURCES})
      add_library(vx_${name}_executable OBJECT ${M_EXECUTABLE_SOURCES})
    endif()
    if(VX_SHARED_MODULES)
      add_library(vx_${name} SHARED ${srcs})
      # A shared module still resolves every symbol it uses from the modules it names, as a
      # static link of the runner would; only the compiled game's entry comes from above.
      target_link_options(vx_${name} PRIVATE -Wl,--no-undefined ${VX_GAME_ENTRY_SYMBOLS})
    else()
      add_library(vx_${name} STATIC ${srcs})
    endif()
    if(M_EXECUTABLE_SOURCES)
      target_link_libraries(vx_${name} INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:vx_${name}_executable>>")
    endif()
    vx_unity_groups(vx_${name})
    target_link_libraries(vx_${name} PUBLIC ${M_DEPS})
  else()
    add_library(vx_${name} INTERFACE)
    target_link_libraries(vx_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Every tests/<module>/*_test.cpp is compiled on its own as the OBJECT library
# test_<module>_<base>, which takes the file's compile definitions, sources, dependencies and
# libraries like any target, and is linked with the module's other test files into one
# executable, tests_<module>: one link per module instead of one per file. Its entry
# (tests/support/test_main.cpp) runs the tests of one file when given --vx_test_file=<base>, so
# every file is still the CTest test <module>/<base>, run alone in its own process.
# Three comment lines at the top of a test file steer it:
#   // labels: core tsan      CTest labels (the folder name when absent)
#   // links: vx_run          further libraries (the module's executable links them all)
#   // one process per test  each TEST its own CTest test <module>/<base>/<Suite>.<Case>, run
#                            alone in its own process (for state that lives as long as the
#                            process, or for slow cases that may run side by side)
#   // shards: N             the file's tests spread over N CTest tests <module>/<base>/shard<i>
#                            that run side by side
# A file keeps an executable of its own (test_<module>_<base>_run) when it cannot share one: it
# was given further sources (a game's compiled tables define names another file's would too), or
# it registers a global GoogleTest environment itself, which would set up for every file's tests
# (vx_test::FileEnvironment in tests/support/test_main.h sets one up for its own files only).
# GoogleTest's headers cost each test file about two seconds of its six before a line of its own
# is read: they are parsed once, into one precompiled header every test target reuses.
option(VX_TEST_PCH "precompile GoogleTest's headers for the tests" ${CMAKE_COMPILER_IS_GNUCXX})
function(vx_test_pch_target)
  if(TARGET vx_test_pch)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/tests/vx_test_pch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The object that carries the tests' precompiled header.\n")
  add_library(vx_test_pch OBJECT ${src})
  target_link_libraries(vx_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(vx_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  # SDL's flags define _REENTRANT (nothing to glibc now), and a header precompiled without it is
  # refused where it is defined: every test defines it, so that one header serves them all.
  target_compile_definitions(vx_test_pch PRIVATE _REENTRANT)
  # A precompiled header serves only compiles with its own optimisation level (__OPTIMIZE__ changes
  # what the system headers declare).
  target_compile_options(vx_test_pch PRIVATE ${VX_TEST_FILE_OPTIONS})
endfunction()

# The entry every test executable shares.
function(vx_test_main_target)
  if(TARGET vx_test_main)
    return()
  endif()
  add_library(vx_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(vx_test_main PUBLIC GTest::gtest GTest::gmock Threads::Threads)
endfunction()

# Links a test file's objects into its module's executable, or into one of its own: called at the
# end of the folder's CMakeLists.txt, once every line there has added what it adds.
function(vx_test_folder_link module)
  get_property(objs DIRECTORY PROPERTY VX_TEST_OBJECTS)
  set(shared)
  foreach(obj ${objs})
    get_target_property(srcs ${obj} SOURCES)
    get_target_property(own ${obj} VX_TEST_OWN_EXECUTABLE)
    list(LENGTH srcs count)
    if(own OR count GREATER 1)
      set(exe ${obj}_run)
      add_executable(${exe})
      target_link_libraries(${exe} PRIVATE vx_test_main)
    else()
      set(exe tests_${module})
    endif()
    target_link_libraries(${exe} PRIVATE ${obj})
    # An OBJECT library's objects are linked only where it is named directly, not through the
    # test file's objects.
    get_target_property(libs ${obj} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(TARGET ${lib})
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
          target_link_libraries(${exe} PRIVATE ${lib})
        endif()
      endif()
    endforeach()
    set_target_properties(${obj} PROPERTIES VX_TEST_EXECUTABLE ${exe})
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL vx_test_runtime_dependencies ${obj})")
    if(exe STREQUAL "tests_${module}")
      list(APPEND shared ${obj})
    endif()
  endforeach()
  # Batched once the whole tree is configured: later folders still add definitions and
  # dependencies to this folder's test files. Only in the trees that run the tests: the release
  # tree's test files, which only a whole build of that tree makes, compile alone as before.
  if(VX_UNITY_BATCH AND shared AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL vx_test_unity_batches ${module} ${shared})")
  endif()
endfunction()

# The test files of one module's executable compile in unity batches of VX_UNITY_BATCH, as the
# runner's modules do (see vx_unity_groups): each test file spent most of its compile on the
# runner's headers and on emitting the same instrumented inline functions, which a batch does
# once. Only files compiled alike share a batch: one folder, the same using-directives, and the
# same compile options, include folders, libraries and definitions, but for the paths a test
# takes as definitions (VX_<NAME>="path": a test game's executable and data, a fixture), which
# only name files and are given together to a batch, never two different paths under one name;
# the batch then waits for what each file waits for. A batch is compiled by the first file's
# target; the other files' targets compile nothing of their own but still link their libraries
# and name the executable their CTest tests run. Each file's tests still carry its own name
# (GoogleTest takes the file of a TEST from __FILE__, which in a batch is still the test file), so
# --vx_test_file chooses them as before. The files of a batch share their file-local names, like
# a runner module's: two test files of one folder never give a helper, a constant or a name of
# their anonymous namespaces the same name, and a header that registers an environment for the
# file including it cannot use __BASE_FILE__.
function(vx_test_unity_batches module)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root "${CMAKE_SOURCE_DIR}")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build "${CMAKE_BINARY_DIR}")
  set(keys)
  foreach(obj ${ARGN})
    get_target_property(srcs ${obj} SOURCES)
    list(LENGTH srcs count)
    if(NOT count EQUAL 1)
      continue()
    endif()
    get_target_property(dir ${obj} SOURCE_DIR)
    get_filename_component(src ${srcs} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
    file(STRINGS ${src} usings REGEX "^using namespace ")
    set(how "${rel}|${usings}")
    get_target_property(defs ${obj} COMPILE_DEFINITIONS)
    set(paths)
    if(defs)
      foreach(def ${defs})
        if(def MATCHES "^(VX_[A-Z0-9_]+)=\"((${root}/|${build}/|\\$<TARGET_FILE:)[^\",;]*)\"$")
          list(APPEND paths "${def}")
        else()
          string(APPEND how "|${def}")
        endif()
      endforeach()
    endif()
    set("paths_${src}" ${paths})
    foreach(prop COMPILE_OPTIONS COMPILE_FEATURES INCLUDE_DIRECTORIES LINK_LIBRARIES
        PRECOMPILE_HEADERS_REUSE_FROM CXX_STANDARD)
      get_target_property(value ${obj} ${prop})
      string(APPEND how "|${value}")
    endforeach()
    foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES OBJECT_DEPENDS)
      get_source_file_property(value ${src} TARGET_DIRECTORY ${obj} ${prop})
      string(APPEND how "|${value}")
    endforeach()
    string(MD5 hash "${how}")
    string(SUBSTRING ${hash} 0 6 hash)
    string(MAKE_C_IDENTIFIER "${rel}_${hash}" key)
    list(APPEND keys ${key})
    list(APPEND "files_${key}" ${src})
    set("obj_${src}" ${obj})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  # Each key's files in their sorted order, a batch closed when it is full or when the next file
  # gives one of its paths' names another path.
  set(batches)
  foreach(key ${keys})
    set(files ${files_${key}})
    list(SORT files)
    set(parts)
    set(part)
    set(names)
    set(n 0)
    foreach(src ${files} "")
      set(fits ON)
      list(LENGTH part size)
      if(src STREQUAL "" OR size EQUAL VX_UNITY_BATCH)
        set(fits OFF)
      else()
        foreach(def ${paths_${src}})
          string(REGEX MATCH "^[A-Z0-9_]+" name "${def}")
          if(name IN_LIST names AND NOT "${def}" STREQUAL "${path_${name}}")
            set(fits OFF)
          endif()
        endforeach()
      endif()
      if(NOT fits)
        if(size GREATER 1)
          set(content "// A unity batch of tests_${module} (see vx_test_unity_batches in cmake/modules.cmake).\n")
          set(all_paths)
          set(all_deps)
          foreach(member ${part})
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${member})
            string(APPEND content "#include \"${rel}\"\n")
            set_source_files_properties(${member} TARGET_DIRECTORY ${obj_${member}} PROPERTIES HEADER_FILE_ONLY ON)
            list(APPEND all_paths ${paths_${member}})
            get_target_property(deps ${obj_${member}} MANUALLY_ADDED_DEPENDENCIES)
            if(deps)
              list(APPEND all_deps ${deps})
            endif()
          endforeach()
          set(out ${CMAKE_BINARY_DIR}/tests/unity/tests_${module}/${key}_${n}.cpp)
          math(EXPR n "${n} + 1")
          # Written only when its list changes, so that a configure run rebuilds nothing.
          file(CONFIGURE OUTPUT ${out} CONTENT "${content}")
          list(GET part 0 first)
          set(carrier ${obj_${first}})
          target_sources(${carrier} PRIVATE ${out})
          list(REMOVE_DUPLICATES all_paths)
          target_compile_definitions(${carrier} PRIVATE ${all_paths})
          if(all_deps)
            list(REMOVE_DUPLICATES all_deps)
            add_dependencies(${carrier} ${all_deps})
          endif()
          # A fixture of a file's anonymous namespace as the base of its TEST classes is only a
          # header's fault, and GCC takes every file a batch includes for a header.
          if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${carrier} PRIVATE -Wno-subobject-linkage)
          endif()
          list(APPEND batches ${out})
        endif()
        set(part)
        set(names)
      endif()
      if(NOT src STREQUAL "")
        list(APPEND part ${src})
        foreach(def ${paths_${src}})
          string(REGEX MATCH "^[A-Z0-9_]+" name "${def}")
          list(APPEND names ${name})
          set("path_${name}" "${def}")
        endforeach()
      endif()
    endforeach()
  endforeach()
  # Batches an earlier configure run wrote and this one did not.
  file(GLOB written ${CMAKE_BINARY_DIR}/tests/unity/tests_${module}/*.cpp)
  foreach(old ${written})
    if(NOT old IN_LIST batches)
      file(REMOVE ${old})
    endif()
  endforeach()
endfunction()

# What a test file's objects were made to wait for (its test games, fixture libraries) is what
# its tests run, and the executable that runs them waits for it too: CMake lets the objects wait
# only for a library's own build steps, not for its link, so building tests_<module> alone would
# leave a fixture library unbuilt. Called once the whole tree is configured, since folders that
# come later add dependencies to earlier folders' test files.
function(vx_test_runtime_dependencies obj)
  get_target_property(deps ${obj} MANUALLY_ADDED_DEPENDENCIES)
  get_target_property(exe ${obj} VX_TEST_EXECUTABLE)
  if(deps)
    add_dependencies(${exe} ${deps})
  endif()
endfunction()

# The slow tests' times in a measured run (tests/test_costs.txt, "seconds name" lines): CTest
# starts the costliest first when it has no times of its own yet (a fresh clone, CI), so that a
# long test does not start late and hold the whole run up alone.
function(vx_test_cost test)
  get_property(loaded GLOBAL PROPERTY VX_TEST_COSTS_LOADED)
  if(NOT loaded)
    set(table ${CMAKE_SOURCE_DIR}/tests/test_costs.txt)
    file(STRINGS ${table} lines REGEX "^[0-9.]+ ")
    foreach(line ${lines})
      string(REGEX MATCH "^([0-9.]+) (.+)$" whole "${line}")
      set_property(GLOBAL PROPERTY "VX_TEST_COST ${CMAKE_MATCH_2}" ${CMAKE_MATCH_1})
    endforeach()
    set_property(GLOBAL PROPERTY VX_TEST_COSTS_LOADED ON)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  endif()
  get_property(cost GLOBAL PROPERTY "VX_TEST_COST ${test}")
  if(cost)
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endif()
endfunction()

# What every test's process is given whatever the caller's environment holds: the locale and the
# zone the stored texts were made in, the sanitizers' options, the rasteriser's threads, and no
# display of the caller's. A test draws on the off-screen driver unless it starts a virtual X
# server of its own and names it itself; a desktop's DISPLAY (or a video driver chosen for SDL)
# would send a headless test's window there instead.
set(VX_TEST_NO_DISPLAY "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;SDL_VIDEODRIVER=unset:")
function(vx_test_properties test labels)
  set(env "LC_ALL=C.UTF-8;TZ=UTC;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan_suppressions.txt;${VX_TEST_RASTER_THREADS}")
  if(VX_TEST_PRELOAD)
    list(APPEND env "LD_PRELOAD=${VX_TEST_PRELOAD}")
  endif()
  list(APPEND env ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}"
    ENVIRONMENT_MODIFICATION "${VX_TEST_NO_DISPLAY}")
  vx_test_cost(${test})
endfunction()

# SUBFOLDERS names folders below this one whose test files join the module's (a game subsystem's
# tests beside the game's own); their files' names must not repeat the module's.
function(vx_test_folder module)
  cmake_parse_arguments(T "" "" "SUBFOLDERS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(sub ${T_SUBFOLDERS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*_test.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(VX_TEST_PCH)
    vx_test_pch_target()
  endif()
  vx_test_main_target()
  add_executable(tests_${module})
  target_link_libraries(tests_${module} PRIVATE vx_test_main)
  # A deferred call reads its arguments when it runs: the module's name is written into it now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vx_test_folder_link ${module})")
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    set(obj test_${module}_${base})
    file(STRINGS ${src} label_line LIMIT_COUNT 1 REGEX "^// labels: ")
    file(STRINGS ${src} link_line LIMIT_COUNT 1 REGEX "^// links: ")
    string(REGEX REPLACE "^// labels: " "" labels "${label_line}")
    string(REGEX REPLACE "^// links: " "" links "${link_line}")
    separate_arguments(labels)
    separate_arguments(links)
    if(NOT labels)
      set(labels ${module})
    endif()
    add_library(${obj} OBJECT ${src})
    target_compile_options(${obj} PRIVATE ${VX_TEST_FILE_OPTIONS})
    target_link_libraries(${obj} PRIVATE vx_${module} ${links} GTest::gtest GTest::gmock Threads::Threads)
    set_property(DIRECTORY APPEND PROPERTY VX_TEST_OBJECTS ${obj})
    file(STRINGS ${src} global_env LIMIT_COUNT 1 REGEX "AddGlobalTestEnvironment")
    if(global_env)
      set_target_properties(${obj} PROPERTIES VX_TEST_OWN_EXECUTABLE ON)
    endif()
    if(VX_TEST_PCH)
      target_precompile_headers(${obj} REUSE_FROM vx_test_pch)
      target_compile_definitions(${obj} PRIVATE _REENTRANT)
    endif()
    set(command "$<TARGET_FILE:$<TARGET_PROPERTY:${obj},VX_TEST_EXECUTABLE>>" --vx_test_file=${base})
    # "// one process per test": every TEST line of the file is a test of its own, run alone in
    # its own process (for state that lives as long as the process).
    file(STRINGS ${src} per_process LIMIT_COUNT 1 REGEX "^// one process per test")
    file(STRINGS ${src} shards LIMIT_COUNT 1 REGEX "^// shards: [1-9][0-9]*$")
    if(per_process)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
      file(STRINGS ${src} case_lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+, [A-Za-z0-9_]+\\)")
      foreach(line ${case_lines})
        string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\).*" "\\2.\\3" case "${line}")
        add_test(NAME ${module}/${base}/${case} COMMAND ${command} --gtest_filter=${case})
        vx_test_properties(${module}/${base}/${case} "${labels}")
      endforeach()
    elseif(shards)
      # "// shards: N": the file's tests dealt round in their order to N processes that run side
      # by side, the CTest tests <module>/<base>/shard<i>; for a table of slow cases no TEST line
      # names one by one.
      string(REGEX REPLACE "^// shards: " "" shards "${shards}")
      math(EXPR last "${shards} - 1")
      foreach(i RANGE ${last})
        add_test(NAME ${module}/${base}/shard${i} COMMAND ${command})
        vx_test_properties(${module}/${base}/shard${i} "${labels}" GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${i})
      endforeach()
    else()
      add_test(NAME ${module}/${base} COMMAND ${command})
      vx_test_properties(${module}/${base} "${labels}")
    endif()
  endforeach()
endfunction()

# Every bench/<module>/*.cpp is one benchmark executable bench_<module>_<name>, with its smoke test
# (see vx_bench). A comment line "// smoke: args" in the file gives the smoke run's arguments.
function(vx_bench_folder module)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    set(exe bench_${module}_${base})
    file(STRINGS ${src} link_line LIMIT_COUNT 1 REGEX "^// links: ")
    string(REGEX REPLACE "^// links: " "" links "${link_line}")
    separate_arguments(links)
    file(STRINGS ${src} smoke_line LIMIT_COUNT 1 REGEX "^// smoke: ")
    string(REGEX REPLACE "^// smoke: " "" smoke "${smoke_line}")
    separate_arguments(smoke)
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE vx_${module} ${links} Threads::Threads)
    vx_bench(${exe} ${smoke})
  endforeach()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so that a new module or test folder
# needs no edit of its parent (targets may name libraries defined in later folders).
function(vx_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vx_test_game(NAME TEST test_targets... [DATA_DEPENDS files...] [ASSETS folders...]): a writer-made
# test game; ASSETS are folders (made by build steps) where the files its manifest names are also
# looked for.
# game/NAME.json (beside the calling CMakeLists.txt) becomes NAME.ios, its compiled tables and its
# generated names (game_ids.h, which its code includes beside the helper layer game/kvl/kvl.h);
# with game/NAME.cpp they and the runner's own entry make the executable NAME, which the test
# runs as a process through VX_<NAME>_EXE and VX_<NAME>_FILE (NAME in upper case); several tests
# may run one game. TEST names test files by their target test_<module>_<base>: the definitions
# are the file's own, and the game is built before it.
function(vx_test_game name)
  cmake_parse_arguments(G "" "" "TEST;DATA_DEPENDS;ASSETS" ${ARGN})
  set(manifest ${CMAKE_CURRENT_SOURCE_DIR}/game/${name}.json)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/${name}.ios)
  set(tables ${CMAKE_CURRENT_BINARY_DIR}/${name}_tables.cpp)
  set(ids ${CMAKE_CURRENT_BINARY_DIR}/${name}_ids/game_ids.h)
  # ASSETS: folders where build steps put files the manifest names.
  set(assets)
  foreach(folder ${G_ASSETS})
    list(APPEND assets -I ${folder})
  endforeach()
  add_custom_command(
    OUTPUT ${data} ${tables} ${ids}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${name}_ids
    COMMAND gamedata ${manifest} -o ${data} --cpp ${tables} --ids ${ids} ${assets}
    DEPENDS gamedata ${manifest} ${G_DATA_DEPENDS}
    COMMENT "Building the test game ${name}")
  # The runner's entry is compiled once for every test game.
  if(NOT TARGET vx_test_game_entry)
    add_library(vx_test_game_entry OBJECT ${CMAKE_SOURCE_DIR}/runner/run/main.cpp)
    target_link_libraries(vx_test_game_entry PRIVATE vx_run)
  endif()
  add_executable(${name} ${tables} ${ids} ${CMAKE_CURRENT_SOURCE_DIR}/game/${name}.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_ids)
  target_link_libraries(${name} PRIVATE vx_test_game_entry vx_kvl vx_run)
  add_custom_target(${name}_data DEPENDS ${data})
  string(TOUPPER ${name} upper)
  foreach(test ${G_TEST})
    add_dependencies(${test} ${name} ${name}_data)
    target_compile_definitions(${test} PRIVATE VX_${upper}_EXE="$<TARGET_FILE:${name}>" VX_${upper}_FILE="${data}")
  endforeach()
endfunction()
