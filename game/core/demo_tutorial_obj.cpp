// demo_tutorial_obj (object 0): the how-to-play picture near the top left corner, placed by the
// room. It fades in over three seconds, stays until the running game reaches level 2, fades out
// over eight and then removes itself; it is drawn in the palette's fourth colour, and the pause
// freezes and hides it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kPause = 11;
constexpr int kFadingIn = 0, kShown = 1, kFadingOut = 2, kGone = 3;
constexpr double kTimeIn = 180, kTimeOut = 480;  // sixtieths of a second
constexpr int kEaseOut = 2, kEaseIn = 1;  // quadratic ease-out in, ease-in out
constexpr int kLevelToLeave = 2;
constexpr double kX = 23, kY = 22;
constexpr int kHighlight = 3;

bool Paused() { return kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::state)) == kPause; }

double Ease(CInstance* self, CInstance* other, double x, const Value& type)
{
    return kvl::Real(kvl::Script(self, other, scr::ease, {Value(x), type}));
}

// One step of a fade: the alpha at the phase's time, the next phase once the time is past its
// length, then the time moved on by the frame.
void Fade(CInstance* self, CInstance* other, int length, int easing, bool out, int next)
{
    const kvl::Target me = kvl::Self(self);
    const double t = kvl::Real(kvl::Get(me, var::t)), len = kvl::Real(kvl::Get(me, length));
    const double e = Ease(self, other, t / len, kvl::Get(me, easing));
    kvl::Set(me, var::alpha, Value(out ? 1 - e : e));
    if (t > len) {
        kvl::Set(me, var::state, Value(next));
        kvl::Set(me, var::t, Value(0));
    }
    const double dt = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::delta_t));
    kvl::Set(me, var::t, Value(kvl::Real(kvl::Get(me, var::t)) + dt * 60));
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(demo_tutorial_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(demo_tutorial_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::state, Value(kFadingIn));
    kvl::Set(me, var::time_in, Value(kTimeIn));
    kvl::Set(me, var::ease_in, Value(kEaseOut));
    kvl::Set(me, var::time_out, Value(kTimeOut));
    kvl::Set(me, var::ease_out, Value(kEaseIn));
    kvl::Set(me, var::alpha, Value(0));
    kvl::Set(me, var::t, Value(0));
}

KVL_EVENT(demo_tutorial_obj, Step, 0)
{
    KVL_FRAME();
    if (Paused()) return;
    const kvl::Target me = kvl::Self(self);
    const double state = kvl::Real(kvl::Get(me, var::state));
    if (state == kFadingIn) {
        Fade(self, other, var::time_in, var::ease_in, false, kShown);
    } else if (state == kShown) {
        kvl::Set(me, var::alpha, Value(1));
        if (kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::level)) >= kLevelToLeave) {
            kvl::Set(me, var::state, Value(kFadingOut));
            kvl::Set(me, var::t, Value(0));
        }
    } else if (state == kFadingOut) {
        Fade(self, other, var::time_out, var::ease_out, true, kGone);
    } else {
        kvl::Set(me, var::alpha, Value(0));
        kvl::Call(self, other, fn::instance_destroy);
    }
}

// The palette is read every frame, so a newly applied one shows at once.
KVL_EVENT(demo_tutorial_obj, Draw, 0)
{
    KVL_FRAME();
    if (Paused()) return;
    const Value colour = kvl::Get(kvl::Object(obj::game_obj), var::color, kHighlight);
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::tutorial_spr)), Value(0), Value(kX), Value(kY), Value(1), Value(1), Value(0), colour,
               kvl::Get(kvl::Self(self), var::alpha)});
}
