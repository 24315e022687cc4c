# The game's manifest copied from FROM to TO without its release key: data made for debugging.
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
file(READ ${TO}/game.json manifest)
string(REGEX REPLACE "\"release_header\": *1, *" "" manifest "${manifest}")
file(WRITE ${TO}/game.json "${manifest}")
