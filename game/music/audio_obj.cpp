// audio_obj (object 8): the audio controller. One instance holds what the music scripts share;
// its step runs the script of the current audio state.
#include "game/music/music_shared.h"

namespace {

using music::Value;

Value ScriptRef(int script) { return Value(int(script) + kFunctionIdScriptBase); }

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(audio_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

// The controller's variables in the order the other scripts expect them: the track lists before
// the timer, the gains before the menu sounds, the fail sound and the error log last.
KVL_EVENT(audio_obj, Create, 0)
{
    KVL_FRAME();
    const Value working = kvl::Get(kvl::Global(), var::working_directory);
    Value audioFolder = working;
    audioFolder += "data/audio/";

    Value states = kvl::Call(self, other, fn::NewKVLArray);
    kvl::SetSlot(states, 0, ScriptRef(scr::audio_state_idle), self);
    kvl::SetSlot(states, 2, ScriptRef(scr::audio_state_gameplay), self);
    kvl::SetSlot(states, 3, ScriptRef(scr::audio_state_gameplay_lose), self);
    kvl::SetSlot(states, 4, ScriptRef(scr::audio_state_gameplay_end), self);
    kvl::SetSlot(states, 5, ScriptRef(scr::audio_state_gameplay_exit), self);
    music::SetVar(self, var::states, states);
    music::SetVar(self, var::state, Value(0));
    music::SetVar(self, var::prev_state, Value(0));
    music::SetVar(self, var::pause_position, Value(0));

    Value musicFolder = working;
    musicFolder += "data/music/";
    music::SetVar(self, var::music_directory, musicFolder);
    music::SetVar(self, var::audio_directory, audioFolder);
    for (int v : {var::track_dir, var::music_data, var::audio_stream, var::trackmap})
        music::SetVar(self, v, kvl::Undefined());
    kvl::Script(self, other, scr::load_music_packs);

    music::SetVar(self, var::track, Value(0));
    music::SetVar(self, var::audio_delta_t, Value(0));
    music::SetVar(self, var::audio_t_ref, kvl::Call(self, other, fn::get_timer));
    music::SetVar(self, var::loop_t, Value(0));
    music::SetVar(self, var::loop_len, Value(0));
    for (int v : {var::master_gain, var::drop_gain, var::move_gain, var::clear_gain, var::combo_gain, var::loop_gain})
        music::SetVar(self, v, Value(1.0));
    for (int v : {var::current_loop_playing, var::current_loop_name, var::next_loop_name, var::current_loop})
        music::SetVar(self, v, kvl::Undefined());

    music::SetVar(self, var::menu_gain, Value(0.5));
    // No menu loop plays yet: the ids name no voice, so a fade or a stop of them does nothing.
    music::SetVar(self, var::menu_loop, Value(-1));
    music::SetVar(self, var::menu_loop_stopping, Value(-1));
    kvl::Script(self, other, scr::load_menu_audio);
    Value fail = audioFolder;
    fail += "fail_sfx.ogg";
    music::SetVar(self, var::fail_stream, kvl::Call(self, other, fn::audio_create_stream, {fail}));
    music::SetVar(self, var::error_log, kvl::Call(self, other, fn::ds_list_create));
}

// The end of the menu loop's fade-out: the voice that faded stops.
KVL_EVENT(audio_obj, Alarm, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::audio_stop_sound, {music::Var(self, var::menu_loop_stopping)});
}

KVL_EVENT(audio_obj, Step, 0)
{
    KVL_FRAME();
    const Value states = music::Var(self, var::states);
    const Value script = kvl::Slot(states, kvl::Int(music::Var(self, var::state)));
    kvl::Call(self, other, fn::script_execute, {script});
}
