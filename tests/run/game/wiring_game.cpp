// The compiled code of the wiring test game, a script-object project. obj_a and obj_b each get
// an instance variable hp; obj_a's step reads and writes it and a global through every kind of
// target, walks `with` over all, an object and an id, prints a struct through its own toString
// and drops a struct whose dispose method ends the game. Each finding is one trace line.
#include <cstdio>
#include <string>

#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/with_iterator.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

extern SKVLVar* const g_Vars[];

namespace {

int g_steps = 0;

int Var(int v) { return g_Vars[v]->id; }

// show_debug_message of any value: the value's own text, as the runner makes it.
void Show(CInstance* self, RValue* value) { test_game::Do(self, fn::show_debug_message, {*value}); }

void Trace(CInstance* self, const std::string& text) { test_game::Print(self, "trace: " + text); }

using test_game::GameEnd;

void Set(VXObjectBase* obj, int id, double value)
{
    RValue v = MakeReal(value);
    Variable_SetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, &v);
}

double Get(VXObjectBase* obj, int id)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    double d = REAL_RValue_Ex(&r);
    FREE_RValue(&r);
    return d;
}

std::string Num(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// A global read goes through the numbered global target.
double GetGlobal(int id)
{
    RValue r = MakeUnset();
    VXKVL_Variable_GetValue(TARGET_GLOBAL, id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    double d = REAL_RValue_Ex(&r);
    FREE_RValue(&r);
    return d;
}

// with (target) { total += hp; ++passes }; answers the passes.
int AddUpWith(CInstance* self, const RValue& target)
{
    VXObjectBase* s = AsObject(self);
    VXObjectBase* other = s;
    SWithIterator it;
    int passes = 0;
    if (VXKVL_NewWithIterator(&it, &s, &other, target) > 0) {
        do {
            Set(g_pGlobal, Var(var::total), GetGlobal(Var(var::total)) + Get(s, Var(var::hp)));
            ++passes;
        } while (VXKVL_WithIteratorNext(&it, &s));
    }
    VXKVL_DeleteWithIterator(&it, &s, &other);
    return passes;
}

RValue& PointToString(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    FREE_RValue(&result);
    VXCreateString(&result, ("point " + Num(Get(AsObject(self), Var(var::n)))).c_str());
    return result;
}

RValue& PointDispose(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    Trace(self, "dispose of point " + Num(Get(AsObject(self), Var(var::n))));
    GameEnd(self);
    return result;
}

// A struct {n, toString, dispose} as a struct literal with two methods makes it.
RValue NewPoint(double n)
{
    RValue point = MakeUndefined();
    VXSetInstance(&point);
    Set(point.pObj, Var(var::n), n);
    RValue method = MakeUndefined();
    VXSetScriptRef(&method, PointToString, nullptr);
    Variable_SetValue_Direct(point.pObj, Var(var::toString), ARRAY_INDEX_NO_INDEX, &method);
    FREE_RValue(&method);
    method = MakeUndefined();
    VXSetScriptRef(&method, PointDispose, nullptr);
    Variable_SetValue_Direct(point.pObj, Var(var::dispose), ARRAY_INDEX_NO_INDEX, &method);
    FREE_RValue(&method);
    return point;
}

}  // namespace

void kvl_Object_obj_a_Create_0(CInstance* self, CInstance*)
{
    Set(AsObject(self), Var(var::hp), 10);
    Set(g_pGlobal, Var(var::total), 0);
    Set(AsObject(self), Variable_BuiltIn_Find("x"), 5);
}

void kvl_Object_obj_b_Create_0(CInstance* self, CInstance*) { Set(AsObject(self), Var(var::hp), 20); }

void kvl_Object_obj_a_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps > 1) {
        // The dispose method ends the game; this only keeps a broken collector from hanging.
        if (g_steps == 300) {
            Trace(self, "no dispose after 300 steps");
            GameEnd(self);
        }
        return;
    }
    Trace(self, "x " + Num(Get(AsObject(self), Variable_BuiltIn_Find("x"))));
    Trace(self, "global total " + Num(GetGlobal(Var(var::total))));

    int passes = AddUpWith(self, MakeReal(TARGET_ALL));
    Trace(self, "with all: " + std::to_string(passes) + " passes, total " + Num(GetGlobal(Var(var::total))));

    Set(g_pGlobal, Var(var::total), 0);
    passes = AddUpWith(self, MakeReal(obj::obj_b));
    Trace(self, "with obj_b: " + std::to_string(passes) + " pass, total " + Num(GetGlobal(Var(var::total))));

    // obj_b's instance id, found by a with over its object, names it for the next with.
    VXObjectBase* s = AsObject(self);
    VXObjectBase* other = s;
    int bId = -1;
    {
        SWithIterator it;
        if (VXKVL_NewWithIterator(&it, &s, &other, MakeReal(obj::obj_b)) > 0)
            bId = static_cast<CInstance*>(AsInstance(s))->i_id;
        VXKVL_DeleteWithIterator(&it, &s, &other);
    }
    RValue hp = MakeReal(25);
    VXKVL_Variable_SetValue(bId, Var(var::hp), ARRAY_INDEX_NO_INDEX, &hp);
    Set(g_pGlobal, Var(var::total), 0);
    passes = AddUpWith(self, MakeReal(bId));
    Trace(self, "with id: " + std::to_string(passes) + " pass, total " + Num(GetGlobal(Var(var::total))));

    // The first point stays reachable from the instance's variable keep.
    RValue kept = NewPoint(1);
    Variable_SetValue_Direct(AsObject(self), Var(var::keep), ARRAY_INDEX_NO_INDEX, &kept);
    Show(self, &kept);
    FREE_RValue(&kept);
    // Nothing holds the second point: a later collection finds it unreachable and disposes it.
    RValue dropped = NewPoint(2);
    FREE_RValue(&dropped);
}
