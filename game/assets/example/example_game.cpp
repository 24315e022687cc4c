// The example game's compiled code: one object that greets, counts ten seconds of steps with its
// alarm and ends the game, and balls that move across the room, bounce at its edges and are
// drawn by the room (their object has no draw event of its own).
#include <cstdio>

#include "runner/run/room.h"

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/compiled_tables.h"

extern SKVLFuncRef* g_Funcs[];

namespace {

enum { kShowDebugMessage = 0, kGameEnd = 1 };
constexpr int kRunSteps = 300;
constexpr float kBallRadius = 8.0f;
int g_steps = 0;

void Say(CInstance* self, const char* text)
{
    RValue arg = MakeUndefined();
    VXCreateString(&arg, text);
    RValue* argv[1] = {&arg};
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 1, g_Funcs[kShowDebugMessage]->index, argv);
    FREE_RValue(&arg);
    FREE_RValue(&result);
}

}  // namespace

void kvl_Object_obj_greeter_Create_0(CInstance* self, CInstance*)
{
    Say(self, "Hello from the example game");
    self->SetTimer(0, kRunSteps);
}

void kvl_Object_obj_greeter_Step_0(CInstance*, CInstance*) { ++g_steps; }

void kvl_Object_obj_greeter_Alarm_0(CInstance* self, CInstance*)
{
    char text[64];
    std::snprintf(text, sizeof text, "The alarm rang after %d steps. Goodbye", g_steps);
    Say(self, text);
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 0, g_Funcs[kGameEnd]->index, nullptr);
}

void kvl_Object_obj_ball_Create_0(CInstance* self, CInstance*)
{
    // Each ball its own way and pace, from its id.
    int n = self->i_id % 7;
    self->SetHspeed(float(1 + n) * (n % 2 ? 1.0f : -1.0f));
    self->SetVspeed(float(5 - n % 4) * (n % 3 ? -1.0f : 1.0f));
    self->i_imageblend = 0xFFFFFF - uint32_t(n) * 0x202000;
}

void kvl_Object_obj_ball_Step_0(CInstance* self, CInstance*)
{
    if (!Run_Room) return;
    float w = float(Run_Room->m_width), h = float(Run_Room->m_height);
    float x = self->i_x + self->i_hspeed, y = self->i_y + self->i_vspeed;
    if (x < kBallRadius || x > w - kBallRadius) self->SetHspeed(-self->i_hspeed);
    if (y < kBallRadius || y > h - kBallRadius) self->SetVspeed(-self->i_vspeed);
}
