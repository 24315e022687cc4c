#include "runner/audio/audio_voices_least.h"

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"

// No voice exists yet, so none plays a sound of any group.
void Audio_StopAllGroup(int) {}
bool Audio_AllGroupSoundsStopped(int) { return true; }

void Audio_Tick()
{
    if (g_fNoAudio || !g_UseNewAudio) return;
    g_AudioGroups.Update();
}

void Audio_Quit()
{
    g_AudioGroups.Finalise();
    Audio_FreeSounds();
}
