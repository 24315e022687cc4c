// The compiled code of the stack errors game. Its catcher's create event is bytecode that
// discards a value never set and stores one, each inside a try, and keeps the errors it catches;
// its first step traces them and makes the stray, whose bytecode reads a variable of instance 7,
// which names nothing: a fatal error ends the run.
#include <string>

#include "runner/builtins/variable_access.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"

extern SKVLVar* const g_Vars[];

using test_game::Do;
using test_game::Trace;

namespace {

int g_steps = 0;

std::string Field(VXObjectBase* obj, const char* name)
{
    RValue v;
    F_JS_Object_Get(obj, &v, name);
    const char* text = KIND_RValue(&v) == VALUE_STRING ? VXStringText(&v) : nullptr;
    std::string out = text ? text : "<absent>";
    FREE_RValue(&v);
    return out;
}

// The error object the bytecode kept in the variable: its name and message.
std::string Caught(CInstance* self, int v)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    std::string out = "nothing caught";
    if (KIND_RValue(&r) == VALUE_OBJECT && r.pObj) out = Field(r.pObj, "name") + ": " + Field(r.pObj, "message");
    FREE_RValue(&r);
    return out;
}

}  // namespace

void kvl_Object_obj_catcher_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps != 1) return;
    Trace(self, "discarded: %s", Caught(self, var::popped_error).c_str());
    Trace(self, "stored: %s", Caught(self, var::stored_error).c_str());
    Do(self, fn::instance_create_depth, {0, 0, 0, obj::obj_stray});
}
