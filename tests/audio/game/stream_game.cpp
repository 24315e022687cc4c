// The compiled code of the stream test game, all through the audio built-ins: a stream made from
// a file of the game's (or, when one of that name is there, of the save folder) played looping,
// its track position traced each step as it rises and wraps, set, faded out and stopped; then the
// stream destroyed, and the answers of a destroyed stream, a name that tries to climb out of the
// game's files and an id of no stream at all. Then a buffer sound made from buffer writes, and a
// play queue fed three buffers whose events say which buffer came back. Each step's trace of the
// position carries the runner's clock, so a test can tell how far the device could have moved.
#include <string>

#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

int s_steps = 0;
int s_stream = -1;
int s_voice = -1;
int s_replayStep = -1;
int s_destroyStep = -1;

// The steps a replay waits at most for the device to have played some of it.
constexpr int kHeardLimit = 1800;

// A fixed script buffer of `bytes` u8 samples, a ramp starting at `from`, written one by one.
int Written(CInstance* self, int bytes, int from)
{
    int b = int(Num(self, fn::buffer_create, {bytes, 0, 1}));
    for (int i = 0; i < bytes; ++i) Do(self, fn::buffer_write, {b, 1, (from + i) % 256});
    return b;
}

double Found(CInstance* self, const char* key)
{
    return Num(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

}  // namespace

void kvl_Object_obj_stream_Other_74(CInstance* self, CInstance*)
{
    Trace(self, "queue event queue %g buffer %g shutdown %g", Found(self, "queue_id"), Found(self, "buffer_id"),
          Found(self, "queue_shutdown"));
}

void kvl_Object_obj_stream_Other_75(CInstance* self, CInstance*)
{
    RValue r = test_game::Call(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), "status"});
    const char* t = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r) : "?";
    Trace(self, "status event at step %d: %s", s_steps, t);
    FREE_RValue(&r);
}

void kvl_Object_obj_stream_Create_0(CInstance* self, CInstance*)
{
    s_stream = int(Num(self, fn::audio_create_stream, {"stream_game_loop.ogg"}));
    int outside = int(Num(self, fn::audio_create_stream, {"../stream_outside.ogg"}));
    s_voice = int(Num(self, fn::audio_play_sound, {s_stream, 0, 1}));
    Trace(self, "stream %d type %g, outside %d, voice %s, length %.4f", s_stream,
          Num(self, fn::audio_get_type, {s_stream}), outside, s_voice > 400000 ? "yes" : "no",
          Num(self, fn::audio_sound_length, {s_voice}));
}

void kvl_Object_obj_stream_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    if (s_steps <= 40) {
        const double at = Num(self, fn::get_timer, {}) / 1e6;
        Trace(self, "pos %d %.4f %.6f", s_steps, Num(self, fn::audio_sound_get_track_position, {s_voice}), at);
    }
    switch (s_steps) {
    case 25:
        Do(self, fn::audio_sound_set_track_position, {s_voice, 0.05});
        break;
    case 41:
        Do(self, fn::audio_sound_gain, {s_voice, 0, 100});
        break;
    case 44:
        Trace(self, "fading gain %.3f", Num(self, fn::audio_sound_get_gain, {s_voice}));
        break;
    case 50:
        Trace(self, "faded gain %.3f", Num(self, fn::audio_sound_get_gain, {s_voice}));
        Do(self, fn::audio_stop_sound, {s_voice});
        break;
    case 55:
        Trace(self, "stopped playing %g", Num(self, fn::audio_is_playing, {s_voice}));
        s_voice = int(Num(self, fn::audio_play_sound, {s_stream, 0, 1}));
        Trace(self, "again %s", s_voice > 400000 ? "a voice" : "none");
        s_replayStep = s_steps;
        break;
    default:
        break;
    }
    // The stream is destroyed once the device has played some of the replay: a decoder thread
    // takes a play when it next runs, which on a loaded machine can be many steps later, and a
    // destroy before that would stop a replay nobody heard.
    if (s_replayStep > 0 && s_destroyStep < 0 && s_steps >= s_replayStep + 2 &&
        (Num(self, fn::audio_sound_get_track_position, {s_voice}) > 0 || s_steps >= s_replayStep + kHeardLimit)) {
        s_destroyStep = s_steps;
        Trace(self, "destroy %g exists %g", Num(self, fn::audio_destroy_stream, {s_stream}),
              Num(self, fn::audio_exists, {s_stream}));
        Trace(self, "after destroy: voice playing %g, play %g, destroy again %g, destroy 250000 %g",
              Num(self, fn::audio_is_playing, {s_voice}), Num(self, fn::audio_play_sound, {s_stream, 0, 0}),
              Num(self, fn::audio_destroy_stream, {s_stream}), Num(self, fn::audio_destroy_stream, {250000}));
        return;
    }
    if (s_destroyStep < 0) return;
    switch (s_steps - s_destroyStep) {
    case 3: {
        int buffer = Written(self, 1600, 0);
        int sound = int(Num(self, fn::audio_create_buffer_sound, {buffer, 1, 16000, 0, 0, 0}));
        Trace(self, "buffer sound %d length %.3f", sound, Num(self, fn::audio_sound_length, {sound}));
        Trace(self, "buffer sound plays %s", Num(self, fn::audio_play_sound, {sound, 0, 0}) > 400000 ? "yes" : "no");
        break;
    }
    case 13: {
        int queue = int(Num(self, fn::audio_create_play_queue, {1, 16000, 0}));
        for (int k = 0; k < 3; ++k) {
            int buffer = Written(self, 800, 64 * k);
            Trace(self, "queued buffer %d on %s", buffer,
                  Num(self, fn::audio_queue_sound, {queue, buffer, 0, 0}) > 400000 ? "a voice" : "none");
        }
        Trace(self, "queue %d plays %s", queue, Num(self, fn::audio_play_sound, {queue, 0, 0}) > 400000 ? "yes" : "no");
        break;
    }
    case 43:
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
