// The compiled code of the voice test game, calling the voice layer through the audio built-ins:
// a 1 kHz sine at pitch 2 stopped in two steps, a steady tone fading out over 1000 ms, and the
// tone on an emitter to the listener's right. Each phase prints the frames mixed when it began
// (-1 off the pull device), so the test finds it in the device's file.
#include <cstdint>
#include <string>

#include "runner/audio/audio_device_pull.h"
#include "runner/audio/mixer.h"
#include "tests/run/game/game_trace.h"

using test_game::Do;
using test_game::Num;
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
    Trace(self, "mark %s %lld voice %s", phase, FramesMixed(), voice > 400000 ? "yes" : "no");
}

// A play's answer as traced: with audio off the built-in leaves the result as it was (undefined).
std::string Said(int voice) { return voice == -12345 ? "untouched" : std::to_string(voice); }

}  // namespace

void kvl_Object_obj_voices_Create_0(CInstance* self, CInstance*)
{
    s_sine = int(Num(self, fn::asset_get_index, {"snd_sine"}));
    s_steady = int(Num(self, fn::asset_get_index, {"snd_steady"}));
    int stream = int(Num(self, fn::audio_play_sound, {Num(self, fn::asset_get_index, {"snd_stream"}), 0, 0}));
    ALCcontext_struct* context = alcGetCurrentContext();
    Trace(self, "device rate %d", context ? alcGetContextsDevice(context)->m_frequency : 0);
    Trace(self, "sounds sine %d steady %d; stream play %s, playing %s", s_sine, s_steady,
          stream == -1 ? "-1" : (stream > 400000 ? "a voice" : Said(stream).c_str()),
          Num(self, fn::audio_is_playing, {stream}) == 1 ? "yes" : "no");
}

void kvl_Object_obj_voices_Step_0(CInstance* self, CInstance*)
{
    switch (++s_steps) {
    case 1:
        s_pitched = int(Num(self, fn::audio_play_sound, {s_sine, 0, 0}));
        Do(self, fn::audio_sound_pitch, {s_pitched, 2});
        Mark(self, "pitch", s_pitched);
        break;
    case 31:
        Do(self, fn::audio_stop_sound, {s_pitched});
        Mark(self, "stop", s_pitched);
        Trace(self, "stopped voice playing %s", Num(self, fn::audio_is_playing, {s_pitched}) == 1 ? "yes" : "no");
        break;
    case 41:
        s_faded = int(Num(self, fn::audio_play_sound, {s_steady, 0, 0}));
        Do(self, fn::audio_sound_gain, {s_faded, 0, 1000});
        Mark(self, "fade", s_faded);
        break;
    case 111:
        Do(self, fn::audio_stop_sound, {s_faded});
        break;
    case 121:
        Do(self, fn::audio_falloff_set_model, {1});
        s_emitter = int(Num(self, fn::audio_emitter_create, {}));
        // Start-up has the listener look along +z with +y up, so its right lies towards -x.
        Do(self, fn::audio_emitter_position, {s_emitter, -50, 0, 0});
        s_placed = int(Num(self, fn::audio_play_sound_on, {s_emitter, s_steady, 1, 0}));
        Mark(self, "right", s_placed);
        break;
    case 151:
        Do(self, fn::audio_emitter_free, {s_emitter});
        Mark(self, "released", s_placed);
        break;
    case 161:
        Trace(self, "plays: %s %s %s", Said(s_pitched).c_str(), Said(s_faded).c_str(), Said(s_placed).c_str());
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
