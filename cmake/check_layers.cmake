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

# runner/run is one library in folders of one job each, on layers of their own: a file of one
# folder includes of run its own folder and the folders below it only. Today's includes give the
# order; the entry (run/main.cpp) stands above them all and is the one file outside a folder.
set(run_folders game_file rooms drawing functions loading debugger wiring process)
set(run_entry main.cpp)
# A header sits in its source's folder, but for these: each declares what a lower folder calls of
# a higher one's source (the frame's rates and steps, the room's drawing size, the effects' room
# events, the command line's switches), and sits in the lowest folder that calls it. The list
# holds them to four: a new call upward between run's folders shows here first.
set(run_faces rooms/main_loop.h rooms/room_draw.h rooms/effect_wiring.h game_file/command_line.h)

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
    # In a module of folders, the folder the file is in: its layer is its place in the list.
    set(own_folder "")
    if(DEFINED ${m}_folders)
      if(rel MATCHES "^runner/${m}/([^/]+)/")
        set(own_folder ${CMAKE_MATCH_1})
        list(FIND ${m}_folders ${own_folder} own_rank)
        if(own_rank LESS 0)
          list(APPEND faults "${rel}: runner/${m}/${own_folder} is no folder with a layer in cmake/check_layers.cmake")
          set(own_folder "")
        endif()
      elseif(NOT rel STREQUAL "runner/${m}/${${m}_entry}")
        list(APPEND faults "${rel}: runner/${m}/ holds only ${${m}_entry}, the file belongs in one of its folders")
      endif()
    endif()
    file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"runner/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"runner/([^/\"]+)/.*" "\\1" n "${line}")
      if(n STREQUAL m)
        if(DEFINED ${m}_folders)
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"runner/[^/\"]+/([^\"]*)\".*" "\\1" inner "${line}")
          if(NOT inner MATCHES "^([^/]+)/")
            list(APPEND faults "${rel}: includes runner/${m}/${inner}, which is in none of ${m}'s folders")
          elseif(own_folder)
            set(other ${CMAKE_MATCH_1})
            list(FIND ${m}_folders ${other} other_rank)
            if(other_rank LESS 0)
              list(APPEND faults "${rel}: includes runner/${m}/${inner}, whose folder has no layer")
            elseif(other_rank GREATER own_rank)
              list(APPEND faults "${rel}: includes ${m}/${other} (folder ${other_rank}), above ${m}/${own_folder} (folder ${own_rank})")
            endif()
          endif()
        endif()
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

# Faces: a header apart from its same-named source, listed or a fault; a listed one that is not.
file(GLOB run_folder_headers RELATIVE ${ROOT}/runner/run "${ROOT}/runner/run/*/*.h")
set(apart "")
foreach(header ${run_folder_headers})
  string(REGEX REPLACE "\\.h$" ".cpp" base "${header}")
  get_filename_component(base ${base} NAME)
  file(GLOB twins RELATIVE ${ROOT}/runner/run "${ROOT}/runner/run/*/${base}")
  foreach(twin ${twins})
    get_filename_component(twin_dir ${twin} DIRECTORY)
    get_filename_component(header_dir ${header} DIRECTORY)
    if(NOT twin_dir STREQUAL header_dir)
      list(APPEND apart ${header})
      if(NOT header IN_LIST run_faces)
        list(APPEND faults "runner/run/${header}: sits apart from runner/run/${twin}, and is not one of the faces cmake/check_layers.cmake lists")
      endif()
    endif()
  endforeach()
endforeach()
foreach(face ${run_faces})
  get_filename_component(face_name ${face} NAME)
  file(GLOB moved RELATIVE ${ROOT}/runner/run "${ROOT}/runner/run/*/${face_name}")
  if(EXISTS ${ROOT}/runner/run/${face} AND NOT face IN_LIST apart)
    list(APPEND faults "cmake/check_layers.cmake: runner/run/${face} is listed as a face, but sits with its source or has none")
  elseif(NOT EXISTS ${ROOT}/runner/run/${face} AND moved)
    list(APPEND faults "cmake/check_layers.cmake: the face runner/run/${face} is now runner/run/${moved}")
  endif()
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
