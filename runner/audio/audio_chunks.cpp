/*
 * Defines the two audio switches, both off at first, and chunk readers that answer true.
 */
#include "runner/audio/audio_chunks.h"

bool g_UseNewAudio = false;
bool g_fNoAudio = false;

bool Audio_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool AudioGroup_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool Audio_WAVs(uint8_t*, uint32_t, uint8_t*, int) { return true; }
