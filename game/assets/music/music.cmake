# The game's music and sounds: tools/songrender composes them from the song sources here and
# renders them through a General MIDI SoundFont into the data folder beside the executable
# (tracklist.json, music/<pack>/, audio/). Nothing it makes is kept in the source tree. Rendered
# groups are cached by the digest of what they are made from, so a build whose sources did not
# change copies them instead of rendering again.
set(VX_SOUNDFONT /usr/share/sounds/sf3/MuseScore_General_Lite.sf3 CACHE FILEPATH
  "General MIDI SoundFont the game's music is rendered with")
if(NOT EXISTS ${VX_SOUNDFONT})
  message(FATAL_ERROR "No SoundFont at ${VX_SOUNDFONT} to render the game's music with: install "
    "musescore-general-soundfont-small (./x deps) or set VX_SOUNDFONT")
endif()
set(VX_MUSIC_CACHE ${CMAKE_BINARY_DIR}/music_cache CACHE PATH "render cache of the game's music")
file(GLOB_RECURSE music_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.json)
set(music_stamp ${CMAKE_CURRENT_BINARY_DIR}/music.stamp)
add_custom_command(
  OUTPUT ${music_stamp}
  COMMAND songrender ${CMAKE_CURRENT_LIST_DIR} -o ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data --soundfont ${VX_SOUNDFONT}
          --cache ${VX_MUSIC_CACHE} --stamp ${music_stamp}
  DEPENDS songrender ${music_sources} ${VX_SOUNDFONT}
  COMMENT "Composing and rendering the game's music")
add_custom_target(game_music DEPENDS ${music_stamp})
add_dependencies(game_folder game_music)
