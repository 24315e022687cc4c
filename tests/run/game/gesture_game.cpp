// Touches from the runner's test touch script (SDL finger events): the game traces every gesture
// event it hears, with the values of its map that tell what was seen. The hand's sprite covers
// (36, 36) to (44, 44), so a tap there reaches its own tap event as well as the global one.
#include <string>

#include "runner/builtins/variable_access.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

// Each gesture handler builds one trace line from the map of the event being handled: EventData
// finds the map, Key reads one entry of it, At formats a pair of entries as a position, and Line
// adds the step number. The step event advances that number, which the handlers share through
// g_steps, and ends the run.
extern SKVLVar* const g_Vars[];

namespace {

int g_steps = 0;
const int kStepsToRun = 130;

// Gives the map's id, or -1 when the variable holds something other than a real. The number is
// copied out before the value is freed.
double EventData(CInstance* self)
{
    RValue r = MakeUnset();
    Variable_GetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[0]->id, ARRAY_INDEX_NO_INDEX, &r);
    double d = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -1;
    FREE_RValue(&r);
    return d;
}

double Key(CInstance* self, const char* key)
{
    return test_game::Num(self, fn::ds_map_find_value, {EventData(self), key});
}

void Line(CInstance* self, const char* what, const std::string& detail = "")
{
    Trace(self, "step %d: %s%s", g_steps, what, detail.c_str());
}

// The casts drop the fraction, so 40.7 prints as 40. Gestures with two fingers pass other key
// names to print their midpoint or pivot.
std::string At(CInstance* self, const char* x = "rawposX", const char* y = "rawposY")
{
    return " at " + std::to_string(int(Key(self, x))) + "," + std::to_string(int(Key(self, y)));
}

}  // namespace

void kvl_Object_obj_hand_Step_0(CInstance* self, CInstance*)
{
    // Counting comes first, so the first step is 1, and a gesture line carries the number of the
    // latest step event to have begun.
    if (++g_steps == 1) {
        test_game::Do(self, fn::gesture_drag_time, {0.5});
        // Reads back the 0.5 just set, so this must run before 0.16 replaces it for the rest of
        // the game.
        Trace(self, "drag time %g, tap count %g, event data outside an event %g",
              test_game::Num(self, fn::gesture_get_drag_time, {}), test_game::Num(self, fn::gesture_get_tap_count, {}),
              EventData(self));
        test_game::Do(self, fn::gesture_drag_time, {0.16});
    }
    if (g_steps == kStepsToRun) test_game::GameEnd(self);
}

void kvl_Object_obj_hand_Gesture_0(CInstance* self, CInstance*) { Line(self, "the hand was tapped", At(self)); }
void kvl_Object_obj_hand_Gesture_64(CInstance* self, CInstance*)
{
    Line(self, "tap", At(self) + ", count " + std::to_string(int(Key(self, "tapcount"))));
}
void kvl_Object_obj_hand_Gesture_65(CInstance* self, CInstance*) { Line(self, "double tap", At(self)); }
void kvl_Object_obj_hand_Gesture_66(CInstance* self, CInstance*) { Line(self, "drag start", At(self)); }
void kvl_Object_obj_hand_Gesture_67(CInstance* self, CInstance*)
{
    Line(self, "dragging", At(self) + " by " + std::to_string(int(Key(self, "rawdiffX"))));
}
void kvl_Object_obj_hand_Gesture_68(CInstance* self, CInstance*)
{
    Line(self, "drag end", At(self) + ", flick " + std::to_string(int(Key(self, "isflick"))));
}
void kvl_Object_obj_hand_Gesture_69(CInstance* self, CInstance*) { Line(self, "flick", At(self)); }
void kvl_Object_obj_hand_Gesture_70(CInstance* self, CInstance*)
{
    Line(self, "pinch start", At(self, "rawmidpointX", "rawmidpointY"));
}
void kvl_Object_obj_hand_Gesture_72(CInstance* self, CInstance*)
{
    // The comparison is strict: a relative scale of exactly 1 counts as not growing.
    Line(self, "pinch out", Key(self, "relativescale") > 1 ? ", growing" : ", not growing");
}
void kvl_Object_obj_hand_Gesture_73(CInstance* self, CInstance*) { Line(self, "pinch end"); }
void kvl_Object_obj_hand_Gesture_74(CInstance* self, CInstance*)
{
    Line(self, "rotate start", At(self, "rawpivotX", "rawpivotY"));
}
void kvl_Object_obj_hand_Gesture_75(CInstance* self, CInstance*)
{
    Line(self, "rotating", Key(self, "relativeangle") > 0 ? ", angle growing" : ", angle shrinking");
}
void kvl_Object_obj_hand_Gesture_76(CInstance* self, CInstance*)
{
    Line(self, "rotate end", ", total " + std::to_string(int(Key(self, "absoluteangle"))));
}
