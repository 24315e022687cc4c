#pragma once
// What the loader calls in this module: the effect definitions' chunk and the game data's own
// particle images; the cameras the loader makes are the registry's.
#include <cstdint>

#include "runner/layer/camera_manager.h"

bool EffectDefs_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Part_SetupEmbeddedImages();
