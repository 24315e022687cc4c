// The driver of the real game's music runs, in the game's room: it starts a song as a game start
// does (the log emptied, load_song in the audio controller, then the intro's end), and says on the
// console each loop that starts and when the game ends. VX_MUSIC_RUN chooses the run: "standard"
// moves the song to its middle once its second loop plays and to its outro once the middle plays,
// and ends the game (audio state 4) a few seconds into the outro, each read from the song's own
// voices, so that a slow frame rate cannot let the device's clock run a loop further;
// "loss" loses the game two seconds in (audio state 3); "effects" plays the menu loop from its
// seeded point, fades it out, then starts track VX_MUSIC_TRACK with its loops silenced and plays
// the four chord-fitted effects every two seconds, saying each one's chord.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kSongStart = 30;
constexpr int kSecond = 60;
// The song moves on when these loops have begun: the middle follows the start's second loop, the
// outro the middle's first.
constexpr const char* kFirstAdvanceAfter = "start_b";
constexpr const char* kSecondAdvanceAfter = "middle";
// The game ends this far into the outro's first loop, by its voice's position.
constexpr double kEndIntoOutro = 3.0;
// Time enough for a paced device that has fallen behind the frames to play the end loop out.
constexpr int kStandardQuit = 12 * kSecond;
// The step the standard run ended the game in, -1 before (one game a process).
int s_endedAt = -1;
constexpr int kLoss = kSongStart + 2 * kSecond;
constexpr int kLossQuit = kLoss + 5 * kSecond + 30;
constexpr int kMenuStart = 10;
constexpr int kMenuStop = kMenuStart + 4 * kSecond;
constexpr int kEffectsSong = kMenuStop + 4 * kSecond;
constexpr int kEffectEvery = 2 * kSecond;
constexpr int kEffects = 8;
constexpr int kEffectsQuit = kEffectsSong + (kEffects + 2) * kEffectEvery;

void Say(CInstance* self, CInstance* other, const std::string& line)
{
    kvl::Call(self, other, fn::show_debug_message, {Value(("music: " + line).c_str())});
}

std::string Text(CInstance* self, CInstance* other, const Value& v)
{
    const Value s = kvl::Call(self, other, fn::string, {v});
    return kvl::Text(s) ? kvl::Text(s) : "";
}

void StartSong(CInstance* self, CInstance* other, int track = 0)
{
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    CInstance* me = self;
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        kvl::Call(self, other, fn::ds_list_clear, {kvl::Get(kvl::Self(self), var::error_log)});
        kvl::Set(kvl::Self(self), var::track, Value(track));
        kvl::Script(self, other, scr::load_song);
        Say(self, other, "song " + Text(self, other, kvl::Get(kvl::Self(self), var::track_dir)));
    }
    kvl::Script(me, other, scr::audio_gameplay_start);
}

// The loops' sounds silenced, so that only the effects reach the device.
void SilenceLoops(CInstance* self, CInstance* other)
{
    const kvl::Target audio = kvl::Object(obj::audio_obj);
    kvl::Set(audio, var::loop_gain, Value(0));
    const Value loops = kvl::Get(audio, var::loop), streams = kvl::Get(audio, var::audio_stream);
    Value key = kvl::Call(self, other, fn::ds_map_find_first, {loops});
    for (int i = 0, n = kvl::Int(kvl::Call(self, other, fn::ds_map_size, {loops})); i < n; ++i) {
        const Value record = kvl::Call(self, other, fn::ds_map_find_value, {loops, key});
        const Value file = kvl::Call(self, other, fn::ds_map_find_value, {record, Value("audio")});
        const Value stream = kvl::Call(self, other, fn::ds_map_find_value, {streams, file});
        if (KIND_RValue(&stream) != VALUE_UNDEFINED)
            kvl::Call(self, other, fn::audio_sound_gain, {stream, Value(0), Value(0)});
        key = kvl::Call(self, other, fn::ds_map_find_next, {loops, key});
    }
}

// Effect k of the run, and the chord the playing loop has reached for it, as the effect finds it.
void PlayEffect(CInstance* self, CInstance* other, int k, int step)
{
    static const struct {
        const char* name;
        int script;
        int arg;
        int position;
    } effects[] = {{"drop", scr::play_drop_audio, 0, 0},   {"move", scr::play_move_audio, 0, 1},
                   {"clear", scr::play_clear_audio, 1, 2}, {"combo", scr::play_combo_audio, 1, 3},
                   {"move", scr::play_move_audio, 0, 1},   {"drop", scr::play_drop_audio, 0, 0},
                   {"clear", scr::play_clear_audio, 0, 2}, {"combo", scr::play_combo_audio, 2, 3}};
    const auto& e = effects[k % kEffects];
    const kvl::Target audio = kvl::Object(obj::audio_obj);
    const double len = kvl::Real(kvl::Get(audio, var::loop_len)), t = kvl::Real(kvl::Get(audio, var::loop_t));
    const Value loop = kvl::Get(audio, var::current_loop);
    const Value chords = kvl::Call(self, other, fn::ds_map_find_value,
                                   {kvl::Get(audio, var::progression),
                                    kvl::Call(self, other, fn::ds_map_find_value, {loop, Value("progression")})});
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {chords}));
    const double f = (len - t) / len;
    const int index = std::min(int(std::floor(n * f)), n - 1);
    const Value chord = kvl::Call(self, other, fn::ds_list_find_value, {chords, Value(index)});
    const Value group = kvl::Call(self, other, fn::ds_list_find_value, {chord, Value(e.position)});
    kvl::Script(self, other, e.script, {Value(e.arg)});
    Say(self, other,
        std::string("effect ") + e.name + " " + std::to_string(e.arg) + " group " + Text(self, other, group) + " at " +
            Text(self, other, Value(len - t)) + " of " + Text(self, other, Value(len)) + " at step " +
            std::to_string(step));
}

void EffectsStep(CInstance* self, CInstance* other, int step)
{
    if (step == kMenuStart)
        for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
            kvl::Script(self, other, scr::start_menu_music);
            const Value voice = kvl::Get(kvl::Self(self), var::menu_loop);
            Say(self, other,
                "menu at " + Text(self, other, kvl::Call(self, other, fn::audio_sound_get_track_position, {voice})) +
                    " at step " + std::to_string(step));
        }
    if (step == kMenuStop)
        for (kvl::With w(self, other, obj::audio_obj); w.Next();) kvl::Script(self, other, scr::stop_menu_music);
    if (step == kEffectsSong) {
        const Value track = kvl::Call(self, other, fn::environment_get_variable, {Value("VX_MUSIC_TRACK")});
        StartSong(self, other, kvl::Text(track) && *kvl::Text(track) ? std::atoi(kvl::Text(track)) : 0);
        SilenceLoops(self, other);
    }
    if (step > kEffectsSong && (step - kEffectsSong) % kEffectEvery == 0 &&
        (step - kEffectsSong) / kEffectEvery <= kEffects)
        PlayEffect(self, other, (step - kEffectsSong) / kEffectEvery - 1, step);
    if (step == kEffectsQuit) kvl::Call(self, other, fn::game_end);
}

}  // namespace

KVL_EVENT(music_real_driver, Create, 0)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::driver_run,
             kvl::Call(self, other, fn::environment_get_variable, {Value("VX_MUSIC_RUN")}));
    kvl::Set(kvl::Self(self), var::driver_steps, Value(0));
    kvl::Set(kvl::Self(self), var::driver_voice, Value(-1));
}

KVL_EVENT(music_real_driver, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const kvl::Target audio = kvl::Object(obj::audio_obj);
    const int step = kvl::Int(kvl::Get(me, var::driver_steps)) + 1;
    kvl::Set(me, var::driver_steps, Value(step));
    const std::string run = Text(self, other, kvl::Get(me, var::driver_run));
    const bool loss = run == "loss";
    if (run == "effects") {
        EffectsStep(self, other, step);
        return;
    }

    if (step == kSongStart) StartSong(self, other);
    std::string started;  // the loop that began since the last step, if one did
    if (step > kSongStart) {
        const Value voice = kvl::Get(audio, var::current_loop_playing);
        if (KIND_RValue(&voice) != VALUE_UNDEFINED && kvl::Int(voice) != kvl::Int(kvl::Get(me, var::driver_voice))) {
            kvl::Set(me, var::driver_voice, voice);
            const Value name = kvl::Get(audio, var::current_loop_name);
            const Value record = kvl::Call(self, other, fn::ds_map_find_value, {kvl::Get(audio, var::loop), name});
            const Value file = kvl::Call(self, other, fn::ds_map_find_value, {record, Value("audio")});
            started = Text(self, other, name);
            Say(self, other,
                "loop " + started + " " + Text(self, other, file) + " " +
                    Text(self, other, kvl::Get(audio, var::loop_len)) + " at step " + std::to_string(step));
        }
    }
    if (loss) {
        if (step == kLoss) {
            kvl::Set(audio, var::state, Value(3));
            Say(self, other, "lost at step " + std::to_string(step));
        }
        if (step == kLossQuit) kvl::Call(self, other, fn::game_end);
        return;
    }
    if (started == kFirstAdvanceAfter || started == kSecondAdvanceAfter)
        kvl::Script(self, other, scr::advance_song_section);
    if (s_endedAt < 0 && Text(self, other, kvl::Get(audio, var::current_loop_name)) == "outro") {
        // Where in its loop the game ends, so the test knows where the end loop begins.
        const Value at =
            kvl::Call(self, other, fn::audio_sound_get_track_position, {kvl::Get(audio, var::current_loop_playing)});
        if (kvl::Real(at) >= kEndIntoOutro) {
            Say(self, other, "end after " + Text(self, other, at) + " at step " + std::to_string(step));
            kvl::Set(audio, var::state, Value(4));
            s_endedAt = step;
        }
    }
    if (s_endedAt >= 0 && step == s_endedAt + kStandardQuit) kvl::Call(self, other, fn::game_end);
}
