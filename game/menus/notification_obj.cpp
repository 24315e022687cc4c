// notification_obj (object 2): one toast. It waits in the queue, slides in from the right edge,
// stays, slides out, tells the bus it is done and goes.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// Step advances a toast from 1 through 4 but never out of kQueued: the queue handlers in
// notifications.cpp write 1 from outside, so these numbers must agree with kStart there.
enum : int { kQueued = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3, kNotificationFinished = 4 };

constexpr int kNotificationFont = 2;

// t += delta_t; true when t has reached `length`.
bool Advance(CInstance* self, int length)
{
    // `length` is the id of the variable holding the duration, not the duration itself. The new t
    // is stored even when the phase ends, so the caller has to reset it.
    const kvl::Target me = kvl::Self(self);
    Value t = kvl::Get(me, var::t);
    t += kvl::Get(kvl::Object(obj::game_obj), var::delta_t);
    kvl::Set(me, var::t, t);
    return !kvl::Less(t, kvl::Get(me, length));
}

// Passes the elapsed fraction of the phase to the ease script: t = 0.15 with a length of 0.3 gives
// 0.5. The length must not be zero.
Value Eased(CInstance* self, CInstance* other, int length, int curve)
{
    const kvl::Target me = kvl::Self(self);
    Value p = kvl::Get(me, var::t);
    p /= kvl::Get(me, length);
    return kvl::Script(self, other, scr::ease, {p, Value(curve)});
}

Value Negated(const Value& v)
{
    Value n(0);
    n -= v;
    return n;
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(notification_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(notification_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::state, Value(static_cast<long long>(kQueued)));
    kvl::Set(me, var::txt, Value(""));
    // The anchor is the right edge of the game area, so with x_offset 0 the box starts just
    // outside it.
    kvl::Set(me, var::x, kvl::Get(kvl::Object(obj::game_obj), var::width));
    kvl::Set(me, var::y, Value(5));
    kvl::Set(me, var::x_offset, Value(0));
    // Only a starting value: create_notification replaces it with the text width plus twice
    // x_padding, so text 100 wide gives 116.
    kvl::Set(me, var::width, Value(64));
    kvl::Set(me, var::height, Value(21));
    kvl::Set(me, var::x_padding, Value(8));
    kvl::Set(me, var::t, Value(0));
    kvl::Set(me, var::to_on_time, Value(0.3));
    kvl::Set(me, var::on_time, Value(6));
    kvl::Set(me, var::to_off_time, Value(0.2));
}

KVL_EVENT(notification_obj, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value state = kvl::Get(me, var::state);
    const Value width = kvl::Get(me, var::width);
    // The box slides left of the anchor: a negative offset shows it, the whole width shows it all.
    if (kvl::Equal(state, Value(kQueued))) {
        return;
    } else if (kvl::Equal(state, Value(kSlidingIn))) {
        // Eased reads t before Advance adds this step's time, so the slide begins at progress 0.
        Value offset = Eased(self, other, var::to_on_time, 3);
        offset *= width;
        kvl::Set(me, var::x_offset, Negated(offset));
        if (Advance(self, var::to_on_time)) {
            kvl::Set(me, var::state, Value(kShown));
            // The eased offset above comes from the t before this step, so the resting position is
            // set exactly here.
            kvl::Set(me, var::x_offset, Negated(width));
            // All phases share t; without the reset the next one would start partly elapsed.
            kvl::Set(me, var::t, Value(0));
        }
    } else if (kvl::Equal(state, Value(kShown))) {
        if (Advance(self, var::on_time)) {
            kvl::Set(me, var::state, Value(kSlidingOut));
            kvl::Set(me, var::t, Value(0));
        }
    } else if (kvl::Equal(state, Value(kSlidingOut))) {
        // One minus the eased progress runs the slide backwards: width 64 at an eased 0.25 gives
        // an offset of -48.
        Value offset(1);
        offset -= Eased(self, other, var::to_off_time, 1);
        offset *= width;
        kvl::Set(me, var::x_offset, Negated(offset));
        if (Advance(self, var::to_off_time)) {
            kvl::Set(me, var::state, Value(kNotificationFinished));
            kvl::Set(me, var::t, Value(0));
        }
    } else if (kvl::Equal(state, Value(kNotificationFinished))) {
        // The completion handler deletes entry 0 of the queue without checking whose it is, so
        // this must be published once, by the toast at the head.
        kvl::Script(self, other, scr::notify, {Value("notification_complete")});
        kvl::Call(self, other, fn::instance_destroy);
    } else {
        VXError("Notification is in an impossible state");
    }
}

KVL_EVENT(notification_obj, Draw, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (kvl::Equal(kvl::Get(me, var::state), Value(kQueued))) return;
    const kvl::Target game = kvl::Object(obj::game_obj);
    Value x = kvl::Get(me, var::x);
    x += kvl::Get(me, var::x_offset);
    const Value y = kvl::Get(me, var::y);
    const Value w = kvl::Get(me, var::width), h = kvl::Get(me, var::height);
    Value sx = x, sy = y;
    // The half-transparent copy, shifted by 2, is drawn first so that the box covers all but its
    // edge.
    sx += Value(2);
    sy += Value(2);
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::bar_spr)), Value(0), sx, sy, w, h, Value(0), kvl::Get(game, var::color, 1), Value(0.5)});
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::bar_spr)), Value(0), x, y, w, h, Value(0), kvl::Get(game, var::color, 2), Value(1)});
    kvl::Call(self, other, fn::draw_set_colour, {kvl::Get(game, var::color, 0)});
    // create_notification measures the text with this same font entry; a different one here would
    // no longer fit the box.
    kvl::Call(self, other, fn::draw_set_font, {kvl::Get(game, var::font, kNotificationFont)});
    kvl::Call(self, other, fn::draw_set_halign, {Value(0)});
    Value tx = x, ty = y;
    tx += kvl::Get(me, var::x_padding);
    ty += Value(2);
    kvl::Call(self, other, fn::draw_text, {tx, ty, kvl::Get(me, var::txt)});
    // The draw colour outlives this event, so it is set to white for whatever draws next.
    kvl::Call(self, other, fn::draw_set_colour, {Value(0xFFFFFF)});
}
