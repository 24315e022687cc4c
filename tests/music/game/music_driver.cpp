// The music tests' driver, standing in for the game controller: the settings (the sound test on),
// the game mode and the frame time the music reads of it, a frame time the test may pin, the
// audio controller created as the game's start-up creates it, the sound test run each step while
// the test asks for it, as the falling-piece state runs it, and `trace` as the game writes it.
// The particle bursts are recorders: each call leaves a line in the global `burst_log`.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

constexpr int kSettingSlots = 17;
constexpr int kSoundTestSlot = 12;

}  // namespace

KVL_EVENT(game_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Value settings = kvl::Call(self, other, fn::NewKVLArray);
    for (int i = 0; i < kSettingSlots; ++i) kvl::SetSlot(settings, i, kvl::Value(i == kSoundTestSlot ? 1 : 0), self);
    kvl::Set(me, var::user_settings, settings);
    kvl::Set(me, var::game_mode, kvl::Value(0));
    kvl::Set(me, var::delta_t, kvl::Value(1.0 / 60));
    kvl::Set(me, var::fixed_delta_t, kvl::Value(-1));
    kvl::Set(me, var::driver_soundtest, kvl::Bool(false));
    kvl::Set(kvl::Global(), var::burst_log, kvl::Call(self, other, fn::ds_list_create));
    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::audio_obj))});
}

// The frame time in seconds, or the one the test pinned for the next frames.
KVL_EVENT(game_obj, Step, 1)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Value dt = kvl::Get(me, var::delta_time);
    dt /= kvl::Value(1000000.0);
    if (kvl::Real(kvl::Get(me, var::fixed_delta_t)) >= 0) dt = kvl::Get(me, var::fixed_delta_t);
    kvl::Set(me, var::delta_t, dt);
}

KVL_EVENT(game_obj, Step, 0)
{
    KVL_FRAME();
    if (kvl::Truthy(kvl::Get(kvl::Self(self), var::driver_soundtest))) kvl::Script(self, other, scr::perform_soundtest);
}

namespace {

void RecordBurst(CInstance* self, CInstance* other, const char* kind, int argc, RValue** args)
{
    kvl::Value line(kind);
    for (int i = 0; i < argc; ++i) {
        line += " ";
        line += kvl::Call(self, other, fn::string, {*args[i]});
    }
    kvl::Call(self, other, fn::ds_list_add, {kvl::Get(kvl::Global(), var::burst_log), line});
}

}  // namespace

KVL_SCRIPT(clear_particle_burst)
{
    KVL_FRAME();
    RecordBurst(self, other, "clear", argc, args);
    return result;
}

KVL_SCRIPT(combo_particle_burst)
{
    KVL_FRAME();
    RecordBurst(self, other, "combo", argc, args);
    return result;
}

KVL_SCRIPT(trace)
{
    KVL_FRAME();
    kvl::Value line("");
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ", ";
        line += kvl::Call(self, other, fn::string, {*args[i]});
    }
    kvl::Call(self, other, fn::show_debug_message, {line});
    return result;
}

KVL_GLOBAL_SCRIPT(music_driver)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::trace, kvl::Method(&kvl_Script_trace, self));
    kvl::Set(kvl::Global(), var::clear_particle_burst, kvl::Method(&kvl_Script_clear_particle_burst, self));
    kvl::Set(kvl::Global(), var::combo_particle_burst, kvl::Method(&kvl_Script_combo_particle_burst, self));
    return result;
}
