// The compiled code of the main-loop test game: every event prints one trace line through
// show_debug_message, so the process's output shows the order the step ran its passes in.
#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

int g_aSteps = 0;

}  // namespace

void kvl_Object_obj_a_Create_0(CInstance* self, CInstance*)
{
    test_game::Print(self, "trace: A create");
    self->SetTimer(0, 2);
}
void kvl_Object_obj_a_Step_1(CInstance* self, CInstance*) { test_game::Print(self, "trace: A begin step"); }
void kvl_Object_obj_a_Step_0(CInstance* self, CInstance*)
{
    test_game::Print(self, "trace: A step");
    if (++g_aSteps == 3) {
        test_game::GameEnd(self);
    }
}
void kvl_Object_obj_a_Alarm_0(CInstance* self, CInstance*) { test_game::Print(self, "trace: A alarm 0"); }
void kvl_Object_obj_b_Create_0(CInstance* self, CInstance*) { test_game::Print(self, "trace: B create"); }
void kvl_Object_obj_b_Step_0(CInstance* self, CInstance*) { test_game::Print(self, "trace: B step"); }
void kvl_Object_obj_b_Step_2(CInstance* self, CInstance*) { test_game::Print(self, "trace: B end step"); }
