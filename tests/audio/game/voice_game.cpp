// The compiled code of the voice test game, calling the voice layer as the audio built-ins will:
// a 1 kHz sine at pitch 2 stopped in two steps, a steady tone fading out over 1000 ms, and the
// tone on an emitter to the listener's right. Each phase prints the frames mixed when it began
// (-1 off the pull device), so the test finds it in the device's file.
#include <cstdint>

#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

int s_steps = 0;
int s_sine = -1, s_steady = -1;
int s_pitched = -1, s_faded = -1, s_placed = -1, s_emitter = -1;

long long FramesMixed()
{
    ALCdevice_pull* pull = Audio_PullDevice();
    return pull ? (long long)pull->m_framesMixed : -1;
}

void Mark(CInstance* self, const char* phase, int voice)
{
    Trace(self, "mark %s %lld voice %s", phase, FramesMixed(), voice > BASE_SOUND_INDEX ? "yes" : "no");
}

}  // namespace

void kvl_Object_obj_voices_Create_0(CInstance* self, CInstance*)
{
    s_sine = Audio_Find("snd_sine");
    s_steady = Audio_Find("snd_steady");
    int stream = Audio_PlaySound(Audio_Find("snd_stream"), 0, 0);
    ALCcontext_struct* context = alcGetCurrentContext();
    Trace(self, "device rate %d", context ? alcGetContextsDevice(context)->m_frequency : 0);
    Trace(self, "sounds sine %d steady %d; stream play %s, playing %s", s_sine, s_steady,
          stream == -1 ? "-1" : (stream > BASE_SOUND_INDEX ? "a voice" : "other"),
          Audio_SoundIsPlaying(stream) ? "yes" : "no");
}

void kvl_Object_obj_voices_Step_0(CInstance* self, CInstance*)
{
    switch (++s_steps) {
    case 1:
        s_pitched = Audio_PlaySound(s_sine, 0, 0);
        Audio_SoundPitch(s_pitched, 2);
        Mark(self, "pitch", s_pitched);
        break;
    case 31:
        Audio_StopSound(s_pitched);
        Mark(self, "stop", s_pitched);
        Trace(self, "stopped voice playing %s", Audio_SoundIsPlaying(s_pitched) ? "yes" : "no");
        break;
    case 41:
        s_faded = Audio_PlaySound(s_steady, 0, 0);
        Audio_SoundGain(s_faded, 0, 1000);
        Mark(self, "fade", s_faded);
        break;
    case 111:
        Audio_StopSound(s_faded);
        break;
    case 121:
        Audio_FalloffSet(1);
        s_emitter = Audio_CreateEmitter();
        // Start-up has the listener look along +z with +y up, so its right lies towards -x.
        Audio_SetEmitterPosition(s_emitter, -50, 0, 0);
        s_placed = Audio_PlaySoundOn(s_emitter, s_steady, 1, 0);
        Mark(self, "right", s_placed);
        break;
    case 151:
        Audio_ReleaseEmitter(s_emitter);
        Mark(self, "released", s_placed);
        break;
    case 161:
        Trace(self, "plays: %d %d %d", s_pitched, s_faded, s_placed);
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
