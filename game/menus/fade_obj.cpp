// fade_obj (object 16): a flat colour over the camera view whose opacity eases in, holds until
// someone asks for the fade-out, eases out, and then the fade is gone.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// The phases of a fade.
enum : int { kFinished = 0, kFadingIn = 1, kCovering = 2, kFadingOut = 3 };

// Covers view 0's camera area with a filled rectangle whose alpha follows a phase kept in the
// instance's state. Create sets the timings and starts the fade-in; Step re-reads the camera,
// turns t into an alpha through scr::ease and leaves a fading phase once t reaches its length.
// Phase 2 has no exit in Step: it lasts until state is written from elsewhere. Draw only uses what
// Create and Step stored.
void FollowCamera(CInstance* self, CInstance* other)
{
    const Value camera = kvl::Call(self, other, fn::view_get_camera, {Value(0)});
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::cover_w, kvl::Call(self, other, fn::camera_get_view_width, {camera}));
    kvl::Set(me, var::cover_h, kvl::Call(self, other, fn::camera_get_view_height, {camera}));
    kvl::Set(me, var::cover_x, kvl::Call(self, other, fn::camera_get_view_x, {camera}));
    kvl::Set(me, var::cover_y, kvl::Call(self, other, fn::camera_get_view_y, {camera}));
}

// t divided by the instance variable that length names: 30 of a time_in of 120 gives 0.25. The
// result is not clamped, and Step tests t only after easing, so a phase's last step can hand
// scr::ease a value above 1.
Value Progress(CInstance* self, int length)
{
    Value p = kvl::Get(kvl::Self(self), var::t);
    p /= kvl::Get(kvl::Self(self), length);
    return p;
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(fade_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(fade_obj, Create, 0)
{
    KVL_FRAME();
    FollowCamera(self, other);
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::alpha, Value(0));
    kvl::Set(me, var::color, kvl::Get(kvl::Object(obj::game_obj), var::color, 0));
    kvl::Set(me, var::t, Value(0));
    kvl::Set(me, var::time_in, Value(120));
    kvl::Set(me, var::ease_in, Value(2));
    kvl::Set(me, var::time_out, Value(120));
    kvl::Set(me, var::ease_out, Value(1));
    kvl::Set(me, var::state, Value(kFadingIn));
}

KVL_EVENT(fade_obj, Step, 0)
{
    KVL_FRAME();
    FollowCamera(self, other);
    const kvl::Target me = kvl::Self(self);
    // Read once, so a phase set below takes effect on the next step: the step that ends the
    // fade-in still stores the eased alpha, and phase 2 then writes exactly 1.
    const Value state = kvl::Get(me, var::state);
    if (kvl::Equal(state, Value(kFadingIn))) {
        kvl::Set(me, var::alpha,
                 kvl::Script(self, other, scr::ease, {Progress(self, var::time_in), kvl::Get(me, var::ease_in)}));
        if (!kvl::Less(kvl::Get(me, var::t), kvl::Get(me, var::time_in))) {
            kvl::Set(me, var::state, Value(kCovering));
            kvl::Set(me, var::t, Value(0));
        }
    } else if (kvl::Equal(state, Value(kCovering))) {
        // t keeps counting here, so whoever sets state to 3 must zero t as well: left at 300
        // against a time_out of 120, the fade-out would end on its first step.
        kvl::Set(me, var::alpha, Value(1));
    } else if (kvl::Equal(state, Value(kFadingOut))) {
        Value alpha(1);
        alpha -= kvl::Script(self, other, scr::ease, {Progress(self, var::time_out), kvl::Get(me, var::ease_out)});
        kvl::Set(me, var::alpha, alpha);
        if (!kvl::Less(kvl::Get(me, var::t), kvl::Get(me, var::time_out))) {
            kvl::Set(me, var::state, Value(kFinished));
            kvl::Set(me, var::t, Value(0));
        }
    } else if (kvl::Equal(state, Value(kFinished))) {
        kvl::Set(me, var::alpha, Value(0));
        kvl::Call(self, other, fn::instance_destroy);
    }
    // Counted after the phase change, so a new phase starts one step in; in sixtieths of a
    // second whatever the frame rate.
    Value dt = kvl::Get(kvl::Object(obj::game_obj), var::delta_t);
    dt *= Value(60);
    Value t = kvl::Get(me, var::t);
    t += dt;
    kvl::Set(me, var::t, t);
}

KVL_EVENT(fade_obj, Draw, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Call(self, other, fn::draw_set_colour, {Value(kvl::Int(kvl::Get(me, var::color)))});
    kvl::Call(self, other, fn::draw_set_alpha, {kvl::Get(me, var::alpha)});
    Value x2 = kvl::Get(me, var::cover_x), y2 = kvl::Get(me, var::cover_y);
    x2 += kvl::Get(me, var::cover_w);
    y2 += kvl::Get(me, var::cover_h);
    kvl::Call(self, other, fn::draw_rectangle,
              {kvl::Get(me, var::cover_x), kvl::Get(me, var::cover_y), x2, y2, Value(false)});
    // Draw colour and alpha outlast the event, so they go back to white and opaque for whatever
    // draws next.
    kvl::Call(self, other, fn::draw_set_colour, {Value(0xFFFFFF)});
    kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
}
