// The music tests' driver, standing in for the game controller: the settings (the sound test on),
// the game mode and the frame time the music reads of it, a frame time the test may pin, the
// audio controller created as the game's start-up creates it, and `trace` as the game writes it.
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
    return result;
}
