# Test files take paths into the build and source trees as compile definitions (a test game's
# data and executable, stored pictures, fixtures). Written as absolute paths they would make each
# checkout's compile commands differ, so a second clone of one commit, or CI's clone, would
# compile every such file again instead of taking it from the compiler cache. Once the tree is
# configured, each such definition of a test target is rewritten as vx_test::TreePath("<path
# relative to the build tree>"), which tests/support/tree_path.h makes whole at run time: a
# file that reads such a definition includes that header.
function(vx_relative_test_paths_in dir)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root "${CMAKE_SOURCE_DIR}")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build "${CMAKE_BINARY_DIR}")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(defs ${target} COMPILE_DEFINITIONS)
    if(NOT defs)
      continue()
    endif()
    set(rewritten "")
    set(changed OFF)
    foreach(def ${defs})
      if(def MATCHES "^(VX_[A-Z0-9_]+)=\"((${root}/|${build}/|\\$<TARGET_FILE:)[^\",;]*)\"$")
        set(def "${CMAKE_MATCH_1}=vx_test::TreePath(\"$<PATH:RELATIVE_PATH,${CMAKE_MATCH_2},${CMAKE_BINARY_DIR}>\")")
        set(changed ON)
      endif()
      list(APPEND rewritten "${def}")
    endforeach()
    if(changed)
      set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${rewritten}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vx_relative_test_paths_in(${sub})
  endforeach()
endfunction()

function(vx_relative_test_paths)
  vx_relative_test_paths_in(${CMAKE_SOURCE_DIR}/tests)
endfunction()
