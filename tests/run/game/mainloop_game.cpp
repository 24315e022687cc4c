// The compiled code of the main-loop test game: every event prints one trace line through
// show_debug_message, so the process's output shows the order the step ran its passes in.
#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/compiled_tables.h"

extern SKVLFuncRef* g_Funcs[];

namespace {

enum { kShowDebugMessage = 0, kGameEnd = 1 };
int g_aSteps = 0;

void Trace(CInstance* self, const char* text)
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

void kvl_Object_obj_a_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "trace: A create");
    self->SetTimer(0, 2);
}
void kvl_Object_obj_a_Step_1(CInstance* self, CInstance*) { Trace(self, "trace: A begin step"); }
void kvl_Object_obj_a_Step_0(CInstance* self, CInstance*)
{
    Trace(self, "trace: A step");
    if (++g_aSteps == 3) {
        RValue result = MakeUndefined();
        VXKVL_CallLegacyFunction(self, self, &result, 0, g_Funcs[kGameEnd]->index, nullptr);
    }
}
void kvl_Object_obj_a_Alarm_0(CInstance* self, CInstance*) { Trace(self, "trace: A alarm 0"); }
void kvl_Object_obj_b_Create_0(CInstance* self, CInstance*) { Trace(self, "trace: B create"); }
void kvl_Object_obj_b_Step_0(CInstance* self, CInstance*) { Trace(self, "trace: B step"); }
void kvl_Object_obj_b_Step_2(CInstance* self, CInstance*) { Trace(self, "trace: B end step"); }
