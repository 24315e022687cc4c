// The compiled code of the Ogg test game, calling the voice layer and the Ogg front end as the
// audio built-ins will: a sound decoded on load, one decoded from memory and a streamed loop play
// one after another on flat voices at gain 1, then a sync group of two streamed loops. Each phase
// prints the frames mixed when it began (-1 off the pull device), so the test finds it in the
// device's file; off it, the test finds each phase by its first sound after a silence.
#include <cstdint>

#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

int s_steps = 0;
int s_stream = -1;
int s_group = -1;

long long FramesMixed()
{
    ALCdevice_pull* pull = Audio_PullDevice();
    return pull ? (long long)pull->m_framesMixed : -1;
}

int PlayFlat(const char* name, int loop)
{
    int id = Audio_PlaySound(Audio_Find(name), 0, loop);
    if (CNoise* v = Audio_GetNoiseFromID(id)) alSourcei(Audio_VoiceSource(v), MIX_FLAT, 1);
    return id;
}

void Mark(CInstance* self, const char* phase, int voice)
{
    Trace(self, "mark %s %lld voice %s", phase, FramesMixed(), voice > BASE_SOUND_INDEX ? "yes" : "no");
}

}  // namespace

void kvl_Object_obj_ogg_Create_0(CInstance* self, CInstance*)
{
    ALCcontext_struct* context = alcGetCurrentContext();
    Trace(self, "device rate %d", context ? alcGetContextsDevice(context)->m_frequency : 0);
    cAudio_Sound* whole = Audio_GetSound(Audio_Find("snd_whole"));
    Trace(self, "decoded on load %s", whole && whole->m_mixerBuffer > 0 ? "yes" : "no");
}

void kvl_Object_obj_ogg_Step_0(CInstance* self, CInstance*)
{
    switch (++s_steps) {
    case 1:
        Mark(self, "whole", PlayFlat("snd_whole", 0));
        break;
    case 31:
        Mark(self, "memory", PlayFlat("snd_memory", 0));
        break;
    case 61:
        s_stream = PlayFlat("snd_stream", 1);
        Mark(self, "stream", s_stream);
        break;
    case 101:
        Audio_StopSound(s_stream);
        Mark(self, "stopped", s_stream);
        break;
    case 131: {
        s_group = COggAudio::Create_SyncThread(true);
        int a = COggAudio::Play_Sound(-1, Audio_GetSound(Audio_Find("snd_sync_long")), true, 0, 1, s_group);
        int b = COggAudio::Play_Sound(-1, Audio_GetSound(Audio_Find("snd_sync_short")), true, 0, 1, s_group);
        COggAudio::StartSyncGroup(s_group);
        Trace(self, "sync group %d channels %d %d", s_group, a, b);
        Mark(self, "sync", s_group >= 0 ? BASE_SOUND_INDEX + 1 : -1);
        break;
    }
    case 281:
        COggAudio::StopSyncGroup(s_group);
        Mark(self, "end", 0);
        break;
    case 291:
        Trace(self, "stream playing %s, group playing %s", Audio_SoundIsPlaying(s_stream) ? "yes" : "no",
              COggAudio::IsSyncGroupPlaying(s_group) ? "yes" : "no");
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
