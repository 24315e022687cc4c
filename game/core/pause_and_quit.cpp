// Taking a running game out of play and back: the pause freezes the board, the particles and the
// music where they are; the resume goes on from there; the restart and the quit abandon the game
// (recording its score once: a game that has already ended recorded it then); the quit to the
// desktop ends the application.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kMainMenu = 1, kGameplayStart = 2, kPause = 11;
constexpr int kAudioIdle = 0, kAudioExit = 5;
constexpr int kPausePage = 2, kModePage = 10, kMusicSelectPage = 11;
constexpr int kFadeMs = 100;
constexpr int kMapType = 1;

bool PauseResumeExists(CInstance* self, CInstance* other, int object)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(object)}));
}

void DestroyMenus(CInstance* self, CInstance* other)
{
    if (!PauseResumeExists(self, other, obj::menu_obj)) return;
    for (kvl::With w(self, other, obj::menu_obj); w.Next();) kvl::Call(self, other, fn::instance_destroy);
}

// The particle systems run and are drawn, or neither: updates first, then drawing.
void Particles(CInstance* self, CInstance* other, bool on)
{
    const kvl::Target game = kvl::Object(obj::game_obj);
    const Value systems[] = {kvl::Get(game, var::foreground_partsys), kvl::Get(game, var::background_partsys)};
    for (const Value& s : systems) kvl::Call(self, other, fn::part_system_automatic_update, {s, kvl::Bool(on)});
    for (const Value& s : systems) kvl::Call(self, other, fn::part_system_automatic_draw, {s, kvl::Bool(on)});
}

bool IsNumber(const RValue& v)
{
    const int k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64;
}

bool IsMap(CInstance* self, CInstance* other, const Value& v)
{
    return IsNumber(v) && kvl::Truthy(kvl::Call(self, other, fn::ds_exists, {v, Value(kMapType)}));
}

// The stream of the loop that was playing, run as the audio controller; undefined when the song
// (a player's pack is outside input) gives the loop no record, no file or no open stream, so the
// game resumes without music instead of failing.
Value CurrentLoopStream(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value loops = kvl::Get(me, var::loop);
    const Value name = kvl::Get(me, var::current_loop_name);
    if (!kvl::Text(name) || !IsMap(self, other, loops)) return kvl::Undefined();
    if (!kvl::Truthy(kvl::Call(self, other, fn::ds_map_is_map, {loops, name}))) return kvl::Undefined();
    const Value record = kvl::Call(self, other, fn::ds_map_find_value, {loops, name});
    const Value file = kvl::Call(self, other, fn::ds_map_find_value, {record, Value("audio")});
    const Value streams = kvl::Get(me, var::audio_stream);
    if (!kvl::Text(file) || !IsMap(self, other, streams)) return kvl::Undefined();
    const Value stream = kvl::Call(self, other, fn::ds_map_find_value, {streams, file});
    if (!IsNumber(stream) || !kvl::Truthy(kvl::Call(self, other, fn::audio_exists, {stream}))) return kvl::Undefined();
    return stream;
}

// The loop back from where it stopped, fading in; run as the audio controller.
void ResumeLoop(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::state, kvl::Get(me, var::prev_state));
    const Value stream = CurrentLoopStream(self, other);
    if (KIND_RValue(&stream) == VALUE_UNDEFINED) {
        kvl::Set(me, var::current_loop_playing, Value(-1));
        return;
    }
    const Value voice = kvl::Call(self, other, fn::audio_play_sound, {stream, Value(1), kvl::Bool(false)});
    kvl::Set(me, var::current_loop_playing, voice);
    const double position = kvl::Real(kvl::Get(me, var::pause_position));
    const double frame = kvl::Real(kvl::Get(me, var::delta_time)) / 1000000.0;
    kvl::Set(me, var::loop_t, Value(kvl::Real(kvl::Get(me, var::loop_len)) - position + frame));
    kvl::Call(self, other, fn::audio_sound_set_track_position, {voice, Value(position)});
    kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(0)});
    kvl::Call(self, other, fn::audio_sound_gain, {voice, kvl::Get(me, var::loop_gain), Value(kFadeMs)});
}

// An abandoned game's score goes in, and its end is raised, unless the game has already ended
// and done both.
void EndAbandoned(CInstance* self, CInstance* other)
{
    if (!kvl::Truthy(kvl::Get(kvl::Object(obj::game_obj), var::score_recorded))) {
        kvl::Script(self, other, scr::record_game_score);
        kvl::Script(self, other, scr::notify, {Value("game_end")});
    }
    kvl::Script(self, other, scr::destroy_board);
}

}  // namespace

KVL_SCRIPT(pause_gameplay)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    kvl::Set(game, var::prev_state, kvl::Get(game, var::state));
    kvl::Set(game, var::state, Value(kPause));
    kvl::Set(kvl::Object(obj::board_obj), var::paused, kvl::Bool(true));
    Particles(self, other, false);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        kvl::Set(me, var::prev_state, kvl::Get(me, var::state));
        kvl::Set(me, var::state, Value(kAudioIdle));
        const Value voice = kvl::Get(me, var::current_loop_playing);
        if (kvl::Truthy(kvl::Script(self, other, scr::audio_check, {voice}))) {
            kvl::Set(me, var::pause_position, kvl::Call(self, other, fn::audio_sound_get_track_position, {voice}));
            // Faded, not stopped: the voice keeps its place while the resume starts a new one.
            kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(kFadeMs)});
        } else {
            kvl::Set(me, var::pause_position, Value(0));
        }
    }
    if (!PauseResumeExists(self, other, obj::menu_obj)) {
        const Value menu = kvl::Call(self, other, fn::instance_create_layer,
                                     {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
        kvl::Set(kvl::Of(menu), var::page, Value(kPausePage));
    }
    return result;
}

KVL_SCRIPT(unpause_gameplay)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    // The paused time never reaches the play clock.
    kvl::Set(game, var::last_time, kvl::Get(kvl::Global(), var::current_time));
    kvl::Set(game, var::state, kvl::Get(game, var::prev_state));
    kvl::Set(kvl::Object(obj::board_obj), var::paused, kvl::Bool(false));
    Particles(self, other, true);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) ResumeLoop(self, other);
    // The press that resumed does nothing in the game.
    kvl::Script(self, other, scr::zero_input);
    DestroyMenus(self, other);
    return result;
}

KVL_SCRIPT(restart_gameplay)
{
    KVL_FRAME();
    EndAbandoned(self, other);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) kvl::Script(self, other, scr::cleanup_audio);
    kvl::Set(kvl::Object(obj::game_obj), var::state, Value(kGameplayStart));
    kvl::Script(self, other, scr::zero_input);
    DestroyMenus(self, other);
    return result;
}

KVL_SCRIPT(quit_to_menu)
{
    KVL_FRAME();
    const Value& arg = kvl::Arg(argc, args, 0);
    const bool toMusicSelect = KIND_RValue(&arg) != VALUE_UNDEFINED && kvl::Truthy(arg);
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    kvl::Set(menu, var::page, Value(kModePage));
    EndAbandoned(self, other);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) kvl::Script(self, other, scr::start_menu_music);
    kvl::Set(kvl::Object(obj::game_obj), var::state, Value(kMainMenu));
    if (toMusicSelect) {
        kvl::Set(menu, var::selected, kvl::Get(kvl::Object(obj::audio_obj), var::track), 0);
        kvl::Set(menu, var::page, Value(kMusicSelectPage));
    } else {
        kvl::Set(menu, var::selected, Value(0), 0);
    }
    kvl::Set(menu, var::selected, Value(0), 1);
    kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(kAudioExit));
    return result;
}

KVL_SCRIPT(quit_game)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::game_end);
    return result;
}

KVL_GLOBAL_SCRIPT(pause_resume_restart_and)
{
    KVL_FRAME();
    KVL_BIND(pause_gameplay);
    KVL_BIND(unpause_gameplay);
    KVL_BIND(restart_gameplay);
    KVL_BIND(quit_to_menu);
    KVL_BIND(quit_game);
    return result;
}
