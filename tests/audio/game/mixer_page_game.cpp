// The compiled code of the mixer page game: the overlay's audio page switched on over voices in
// each state a row shows (two playing, one paused, one stopped) and a play queue of three
// buffers; a few steps later the window, as the last frame left it with the page drawn over it,
// is saved for the test to compare, and the game ends.
#include "tests/run/game/game_trace.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kShotStep = 12;
int s_steps = 0;

// A buffer of unsigned 8-bit samples: a ramp from `from`.
int Samples(CInstance* self, int bytes, int from)
{
    const int b = int(Num(self, fn::buffer_create, {bytes, 0, 1}));
    for (int i = 0; i < bytes; ++i) Do(self, fn::buffer_write, {b, 1, (from + i) % 256});
    return b;
}

}  // namespace

void kvl_Object_obj_mixer_page_Create_0(CInstance* self, CInstance*)
{
    Do(self, fn::audio_debug, {1});
    const double sine = Num(self, fn::asset_get_index, {"snd_sine"});
    const double steady = Num(self, fn::asset_get_index, {"snd_steady"});
    Num(self, fn::audio_play_sound, {sine, 0, 1});
    const double quieter = Num(self, fn::audio_play_sound, {steady, 0, 1});
    Do(self, fn::audio_sound_gain, {quieter, 0.5, 0});
    const double paused = Num(self, fn::audio_play_sound, {sine, 0, 1});
    Do(self, fn::audio_pause_sound, {paused});
    const double stopped = Num(self, fn::audio_play_sound, {steady, 0, 0});
    Do(self, fn::audio_stop_sound, {stopped});
    const int queue = int(Num(self, fn::audio_create_play_queue, {1, 16000, 0}));
    for (int k = 0; k < 3; ++k) Do(self, fn::audio_queue_sound, {queue, Samples(self, 3200, 64 * k), 0, 0});
    Trace(self, "queue plays %s", Num(self, fn::audio_play_sound, {queue, 0, 0}) > 400000 ? "yes" : "no");
}

void kvl_Object_obj_mixer_page_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    if (s_steps == kShotStep) {
        Do(self, fn::screen_save, {"mixer_page_shot.png"});
        Trace(self, "shot saved");
    } else if (s_steps > kShotStep) {
        test_game::GameEnd(self);
    }
}
