# VX_TEST_PRELOAD: libraries the tests of an address-sanitized build load at start-up.
#
# Mesa's software GL driver loads its code generator with dlopen. The leak checker that runs at
# a test's exit now and then misreads that library's dynamically allocated thread-local block,
# faults inside its own stop-the-world and ends the test with "LeakSanitizer has encountered a
# fatal error". Loaded at start-up, the library's block is part of the static thread-local area,
# which the checker reads right. The sanitizer's runtime must stay first in the list.
set(VX_TEST_PRELOAD "")
if(VX_SANITIZE MATCHES "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_file(VX_SOFTWARE_GL_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(IS_ABSOLUTE "${asan_runtime}" AND EXISTS "${asan_runtime}" AND VX_SOFTWARE_GL_DRIVER)
    execute_process(COMMAND ldd ${VX_SOFTWARE_GL_DRIVER} OUTPUT_VARIABLE driver_libs ERROR_QUIET)
    if(driver_libs MATCHES "libLLVM[^ \t]* => ([^ \t]+)")
      get_filename_component(asan_runtime "${asan_runtime}" REALPATH)
      set(VX_TEST_PRELOAD "${asan_runtime} ${CMAKE_MATCH_1}")
    endif()
  endif()
endif()
