// fullscreen_obj (object 12): the full-screen setting applied to the window once no verb is held,
// so the switch happens after the key or button that changed the setting has been let go. It
// applies the setting as it stands then, and goes.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {
constexpr int kVerbs = 14;
constexpr int kFullscreenSetting = 3;
}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(fullscreen_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(fullscreen_obj, Step, 2)
{
    KVL_FRAME();
    for (int verb = 0; verb < kVerbs; ++verb)
        if (kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb))) return;
    kvl::Call(self, other, fn::window_set_fullscreen,
              {kvl::Get(kvl::Object(obj::game_obj), var::user_settings, kFullscreenSetting)});
    kvl::Call(self, other, fn::instance_destroy);
}
