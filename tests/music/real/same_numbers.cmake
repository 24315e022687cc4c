# Fails unless every name of the game's generated names (BASE) has the same number in the music
# run's variant (VARIANT): the variant is linked with the game's objects as compiled, so it may
# only add names after the game's own, never renumber one.
#   cmake -DBASE=game_ids.h -DVARIANT=variant_ids.h -DSTAMP=file -P same_numbers.cmake
set(entry "^    [A-Za-z_@][A-Za-z0-9_@]* = [0-9]+,$")
file(STRINGS ${BASE} base REGEX "${entry}")
file(STRINGS ${VARIANT} variant REGEX "${entry}")
foreach(line IN LISTS base)
  list(FIND variant "${line}" at)
  if(at EQUAL -1)
    string(STRIP "${line}" line)
    message(FATAL_ERROR "the music run renumbers or leaves out the game's name '${line}'")
  endif()
endforeach()
file(TOUCH ${STAMP})
