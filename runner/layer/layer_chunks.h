#pragma once
// Effect definitions and embedded particle images, in the least form the loader needs; the
// cameras the loader makes are the registry's.
#include <cstdint>

#include "runner/layer/camera_manager.h"

bool EffectDefs_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Part_SetupEmbeddedImages();
