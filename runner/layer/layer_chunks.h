#pragma once
// The camera manager, effect definitions and embedded particle images, in the least form the
// loader needs. The layer module replaces them.
#include <cstdint>

class CCameraManager {
public:
    void Clean() {}
    void CreateDefaultCamera() {}
};
extern CCameraManager g_CM;

bool EffectDefs_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Part_SetupEmbeddedImages();
