# The module layering, checked: run as `cmake -DROOT=<source dir> -P check_layers.cmake`.
#
# Every runner/<module> sits on a layer. A source file of a module may include headers of its own
# module and of modules on a lower layer only, and the module's vx_module(... DEPS ...) must name
# exactly the vx_ libraries its sources include: a missing one links by luck through another
# library, a stale one hides a real edge. Any break is listed and the check fails.
#
# A new module gets its line here; a module that needs one on its own layer or above has found a
# call that should go through a hook instead.
set(layer_core 0)
# The rendering back end serves drawing, layers and the buffers' surface exchange.
set(layer_gfx 1)
foreach(m data draw platform script sequence vm)
  set(layer_${m} 2)
endforeach()
# The sound devices call SDL through the platform's one table of SDL's functions.
set(layer_audio 3)
# Network events carry their payloads in buffers and their results in maps.
set(layer_net 3)
set(layer_instance 4)
# Layers hold instances, so they sit above them; so does the physics world, whose bodies are
# instances'.
set(layer_layer 5)
set(layer_physics 5)
set(layer_builtins 6)
# The interpreter reads variables and instances and calls the built-ins by table index.
set(layer_interp 7)
set(layer_run 8)

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: give -DROOT=<source dir>")
endif()

set(faults "")
file(GLOB module_dirs LIST_DIRECTORIES true "${ROOT}/runner/*")
list(SORT module_dirs)
foreach(dir ${module_dirs})
  if(NOT IS_DIRECTORY ${dir} OR NOT EXISTS ${dir}/CMakeLists.txt)
    continue()
  endif()
  get_filename_component(m ${dir} NAME)
  if(NOT DEFINED layer_${m})
    list(APPEND faults "runner/${m}: the module has no layer in cmake/check_layers.cmake")
    continue()
  endif()

  # The vx_ libraries the module's CMake names after DEPS.
  file(READ ${dir}/CMakeLists.txt cmake_text)
  string(REGEX MATCH "vx_module\\([a-z_]+[^)]*\\)" call "${cmake_text}")
  if(NOT call)
    list(APPEND faults "runner/${m}/CMakeLists.txt: no vx_module call")
    continue()
  endif()
  set(declared "")
  if(call MATCHES "DEPS(.*)\\)")
    string(REGEX MATCHALL "vx_[a-z_]+" libs "${CMAKE_MATCH_1}")
    foreach(lib ${libs})
      string(REGEX REPLACE "^vx_" "" dep ${lib})
      list(APPEND declared ${dep})
    endforeach()
  endif()

  # The modules its sources include, each checked against the layers and the DEPS.
  set(included "")
  file(GLOB_RECURSE sources "${dir}/*.h" "${dir}/*.cpp")
  list(SORT sources)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${ROOT} ${src})
    file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"runner/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"runner/([^/\"]+)/.*" "\\1" n "${line}")
      if(n STREQUAL m)
        continue()
      endif()
      if(NOT DEFINED layer_${n})
        list(APPEND faults "${rel}: includes runner/${n}, which is no module with a layer")
      elseif(NOT layer_${n} LESS layer_${m})
        list(APPEND faults "${rel}: includes ${n} (layer ${layer_${n}}), not below ${m} (layer ${layer_${m}})")
      elseif(NOT n IN_LIST declared)
        list(APPEND faults "${rel}: includes ${n}, which runner/${m}/CMakeLists.txt does not list in DEPS")
      endif()
      list(APPEND included ${n})
    endforeach()
  endforeach()
  foreach(dep ${declared})
    if(NOT dep IN_LIST included)
      list(APPEND faults "runner/${m}/CMakeLists.txt: DEPS names vx_${dep}, which no source of ${m} includes")
    endif()
  endforeach()
endforeach()

# The game's row: game code reaches the runner only through its fixed interface. A game source
# includes of runner/ nothing but the interface header, and of game/ only the helper layer, the
# generated names and its own folder: the subsystem folders never include each other (a script of
# another subsystem is called by id).
set(game_interface "runner/run/functions/compiled_interface.h")
file(GLOB_RECURSE game_sources "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
list(SORT game_sources)
foreach(src ${game_sources})
  file(RELATIVE_PATH rel ${ROOT} ${src})
  string(REGEX REPLACE "^game/([^/]+)/.*" "\\1" folder "${rel}")
  file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    if(inc MATCHES "^runner/")
      if(NOT inc STREQUAL game_interface)
        list(APPEND faults "${rel}: includes ${inc}; game code includes of the runner only ${game_interface}")
      endif()
    elseif(inc MATCHES "^game/([^/]+)/")
      set(other ${CMAKE_MATCH_1})
      if(NOT other STREQUAL "kvl" AND NOT other STREQUAL folder AND NOT inc MATCHES "_ids\\.h$")
        list(APPEND faults "${rel}: includes ${inc} of game/${other}; a script of another folder is called by id")
      endif()
    elseif(inc MATCHES "^game/" AND NOT inc MATCHES "^game/[a-z_]*ids\\.h$")
      list(APPEND faults "${rel}: includes ${inc}, which is neither the helper layer nor the generated names")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "check_layers: ${count} break(s) of the module layering:\n  ${text}")
endif()
message(STATUS "check_layers: every module includes only what it declares, from below")
