#pragma once
// Options, language and tag readers, in the least form the loader needs until their own
// modules arrive: table resets and readers that accept their chunks.
#include <cstdint>

#include "runner/run/game_file/options.h"
#include "runner/run/game_file/language.h"
bool Tags_Load(uint8_t* body, uint32_t size, uint8_t* file);
