#pragma once
// The sound chunk readers. They trust the offsets they are given: the loader checks every entry
// of a chunk against the file before it hands the chunk over.
#include <cstdint>

extern bool g_UseNewAudio;  // the audio system is in use; set by the options chunk
extern bool g_fNoAudio;  // set by -noaudio

bool Audio_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool AudioGroup_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool Audio_WAVs(uint8_t* body, uint32_t size, uint8_t* file, int group);
// After every chunk is read: the sound lists of the groups, and the default group's buffers.
void Audio_Prepare();
