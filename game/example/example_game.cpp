// The example game's compiled code: one object that greets, counts ten seconds of steps with its
// alarm and ends the game, and balls that move across the room, bounce at its edges and are
// drawn by the room (their object has no draw event of its own).
#include <cstdio>

#include "game/example/example_ids.h"
#include "game/kvl/kvl.h"

namespace {

constexpr int kRunSteps = 300;
constexpr double kBallRadius = 8;

void Say(CInstance* self, const char* text) { kvl::Call(self, self, fn::show_debug_message, {text}); }

}  // namespace

KVL_EVENT(obj_greeter, Create, 0)
{
    KVL_FRAME();
    Say(self, "Hello from the example game");
    kvl::Set(kvl::Global(), var::steps, kvl::Value(0));
    kvl::Set(kvl::Self(self), var::alarm, kvl::Value(kRunSteps), 0);
}

KVL_EVENT(obj_greeter, Step, 0)
{
    KVL_FRAME();
    kvl::Value steps = kvl::Get(kvl::Global(), var::steps);
    steps += 1;
    kvl::Set(kvl::Global(), var::steps, steps);
}

KVL_EVENT(obj_greeter, Alarm, 0)
{
    KVL_FRAME();
    char text[64];
    std::snprintf(text, sizeof text, "The alarm rang after %d steps. Goodbye",
                  kvl::Int(kvl::Get(kvl::Global(), var::steps)));
    Say(self, text);
    kvl::Call(self, other, fn::game_end);
}

KVL_EVENT(obj_ball, Create, 0)
{
    KVL_FRAME();
    // Each ball its own way and pace, from its id.
    const int n = kvl::Int(kvl::Get(kvl::Self(self), var::id)) % 7;
    kvl::Set(kvl::Self(self), var::hspeed, kvl::Value(double(1 + n) * (n % 2 ? 1 : -1)));
    kvl::Set(kvl::Self(self), var::vspeed, kvl::Value(double(5 - n % 4) * (n % 3 ? -1 : 1)));
    kvl::Set(kvl::Self(self), var::image_blend, kvl::Value(0xFFFFFF - n * 0x202000));
}

KVL_EVENT(obj_ball, Step, 0)
{
    KVL_FRAME();
    kvl::Target me = kvl::Self(self);
    const double w = kvl::Real(kvl::Get(kvl::Global(), var::room_width));
    const double h = kvl::Real(kvl::Get(kvl::Global(), var::room_height));
    const double hs = kvl::Real(kvl::Get(me, var::hspeed)), vs = kvl::Real(kvl::Get(me, var::vspeed));
    const double x = kvl::Real(kvl::Get(me, var::x)) + hs, y = kvl::Real(kvl::Get(me, var::y)) + vs;
    if (x < kBallRadius || x > w - kBallRadius) kvl::Set(me, var::hspeed, kvl::Value(-hs));
    if (y < kBallRadius || y > h - kBallRadius) kvl::Set(me, var::vspeed, kvl::Value(-vs));
}
