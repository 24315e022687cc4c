#pragma once
// What shapes a playing voice: the gain law (sound × voice × emitter) with timed fades, the
// master gain on the listener, pitch, the track position and the length of a sound.
#include <cstdint>

class cAudio_Sound;
class CNoise;

void Audio_SoundGain(int id, double gain, double timeMs);
void Audio_SetGainForNoise(CNoise* voice, double gain, double timeMs);
double Audio_GetSoundGain(int id);
double Audio_GetGainFromSoundID(int id);
void Audio_SetGainGroup(int group, double gain, double timeMs);
void Audio_SetMasterGain(int listener, double gain);
double Audio_GetMasterGain(int listener);
void Audio_SoundPitch(int id, double pitch);
double Audio_GetSoundPitch(int id);
void Audio_SetTrackPos(int id, double seconds);
double Audio_GetTrackPos(int id);
double Audio_SoundLength(int id);

// The audio step's parts: every sound table's fades, one voice's fade, and the gain the voice's
// source gets from the law.
void Audio_AdvanceSoundFades(int64_t now);
void Audio_AdvanceNoiseFade(CNoise* voice, int64_t now);
float Audio_NoiseSourceGain(const CNoise* voice);
