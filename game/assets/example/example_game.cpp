// The example game's compiled code: one object that greets, counts a second of steps with its
// alarm and ends the game.
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/compiled_tables.h"

extern SKVLFuncRef* g_Funcs[];

namespace {

enum { kShowDebugMessage = 0, kGameEnd = 1 };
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
    self->SetTimer(0, 30);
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
