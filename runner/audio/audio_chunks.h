#pragma once
// Sound chunk readers, in the least form the loader needs. The audio module replaces them.
#include <cstdint>

extern bool g_UseNewAudio;  // set by the options chunk
extern bool g_fNoAudio;  // set by -noaudio

bool Audio_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool AudioGroup_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool Audio_WAVs(uint8_t* body, uint32_t size, uint8_t* file, int group);
