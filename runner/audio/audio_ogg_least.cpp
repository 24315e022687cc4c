/*
 * Gives each COggAudio call a fixed answer and keeps no state: DecompressOgg logs and returns 0,
 * Play_Sound returns -1 and GetOggChannel returns null, so callers must read these as refusals,
 * while the control calls and the tick return at once.
 */
#include "runner/audio/audio_ogg_least.h"

#include "runner/audio/audio_sound.h"
#include "runner/core/console.h"

int32_t COggAudio::DecompressOgg(const uint8_t*, uint32_t)
{
    dbg_csol->Output("Ogg Vorbis data cannot be decoded yet\n");
    return 0;
}

void COggAudio::Init(int, int) {}
void COggAudio::Quit() {}
void COggAudio::Suspend() {}
void COggAudio::Resume() {}
int COggAudio::Play_Sound(int, cAudio_Sound*, bool, float, uint32_t, int) { return -1; }
void COggAudio::Stop_Sound(int) {}
void COggAudio::Pause_Sound(int) {}
void COggAudio::Resume_Sound(int, CNoise*) {}
void COggAudio::Seek_Sound(int, float) {}
void COggAudio::Tick(std::vector<CNoise*>&) {}
// The length stays unknown (0), which the position reading must survive.
void COggAudio::CalcSoundInfo(cAudio_Sound* sound) { sound->m_length = 0.0f; }
COggChannel* COggAudio::GetOggChannel(int, int) { return nullptr; }
