// The driver of the real game's music runs, in the game's room: it starts a song as a game start
// does (the log emptied, load_song in the audio controller, then the intro's end), and says on the
// console each loop that starts and when the game ends. VX_MUSIC_RUN chooses the run: "standard"
// moves the song to its middle and outro at set frames and ends the game (audio state 4);
// "loss" loses the game two seconds in (audio state 3).
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kSongStart = 30;
constexpr int kSecond = 60;
constexpr int kFirstAdvance = kSongStart + 15 * kSecond;
constexpr int kSecondAdvance = kSongStart + 25 * kSecond;
constexpr int kGameEnd = kSongStart + 33 * kSecond;
// Time enough for a paced device that has fallen behind the frames to play the end loop out.
constexpr int kStandardQuit = kGameEnd + 12 * kSecond;
constexpr int kLoss = kSongStart + 2 * kSecond;
constexpr int kLossQuit = kLoss + 5 * kSecond + 30;

void Say(CInstance* self, CInstance* other, const std::string& line)
{
    kvl::Call(self, other, fn::show_debug_message, {Value(("music: " + line).c_str())});
}

std::string Text(CInstance* self, CInstance* other, const Value& v)
{
    const Value s = kvl::Call(self, other, fn::string, {v});
    return kvl::Text(s) ? kvl::Text(s) : "";
}

void StartSong(CInstance* self, CInstance* other)
{
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    CInstance* me = self;
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        kvl::Call(self, other, fn::ds_list_clear, {kvl::Get(kvl::Self(self), var::error_log)});
        kvl::Set(kvl::Self(self), var::track, Value(0));
        kvl::Script(self, other, scr::load_song);
        Say(self, other, "song " + Text(self, other, kvl::Get(kvl::Self(self), var::track_dir)));
    }
    kvl::Script(me, other, scr::audio_gameplay_start);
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
    const bool loss = Text(self, other, kvl::Get(me, var::driver_run)) == "loss";

    if (step == kSongStart) StartSong(self, other);
    if (step > kSongStart) {
        const Value voice = kvl::Get(audio, var::current_loop_playing);
        if (KIND_RValue(&voice) != VALUE_UNDEFINED && kvl::Int(voice) != kvl::Int(kvl::Get(me, var::driver_voice))) {
            kvl::Set(me, var::driver_voice, voice);
            const Value name = kvl::Get(audio, var::current_loop_name);
            const Value record = kvl::Call(self, other, fn::ds_map_find_value, {kvl::Get(audio, var::loop), name});
            const Value file = kvl::Call(self, other, fn::ds_map_find_value, {record, Value("audio")});
            Say(self, other,
                "loop " + Text(self, other, name) + " " + Text(self, other, file) + " " +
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
    if (step == kFirstAdvance || step == kSecondAdvance) kvl::Script(self, other, scr::advance_song_section);
    if (step == kGameEnd) {
        // Where in its loop the game ends, so the test knows where the end loop begins.
        const Value at =
            kvl::Call(self, other, fn::audio_sound_get_track_position, {kvl::Get(audio, var::current_loop_playing)});
        Say(self, other, "end after " + Text(self, other, at));
        kvl::Set(audio, var::state, Value(4));
    }
    if (step == kStandardQuit) kvl::Call(self, other, fn::game_end);
}
