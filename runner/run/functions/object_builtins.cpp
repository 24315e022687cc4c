// The object, script and timeline asset built-ins: object definitions read and changed at run
// time, scripts and built-ins called by id, and the timeline table as far as it keeps timelines.
#include "runner/builtins/math_builtins.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/conversions_object.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/object_base.h"
#include "runner/core/script_ref.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/timeline.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/game_file/scripts.h"
#include "runner/script/js_call.h"

namespace {

// Null when the index names no object, which callers must test before they use the result.
CObjectKV* ObjectArg(RValue* args, int n = 0) { return Object_Lookup(VXGetInt32(args, n)); }

RESOURCE_BUILTIN(F_ObjectExists)
{
    if (Resource_Args(argc, 1, "object_exists")) Resource_Real(result, Object_Exists(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_ObjectGetName)
{
    if (Resource_Args(argc, 1, "object_get_name")) Resource_String(result, Object_Name(VXGetInt32(args, 0)));
}

// Builds one getter per row. EXPR refers to the local o by name and is evaluated only when the
// object was found; otherwise the result is MISSING. When the argument check fails, the result is
// left untouched.
#define OBJECT_GET(FN, NAME, MISSING, EXPR)                        \
    RESOURCE_BUILTIN(FN)                                           \
    {                                                              \
        if (!Resource_Args(argc, 1, NAME)) return;                 \
        const CObjectKV* o = ObjectArg(args);                      \
        Resource_Real(result, o ? double(EXPR) : double(MISSING)); \
    }
// Getters of an index answer -1 for an unknown object, the yes-or-no getters below answer 0.
OBJECT_GET(F_ObjectGetSprite, "object_get_sprite", -1, o->m_spriteIndex)
OBJECT_GET(F_ObjectGetMask, "object_get_mask", -1, o->m_maskIndex)
OBJECT_GET(F_ObjectGetParent, "object_get_parent", -1, o->m_parentIndex)
OBJECT_GET(F_ObjectGetSolid, "object_get_solid", 0, (o->m_flags & OBJFLAG_SOLID) ? 1 : 0)
OBJECT_GET(F_ObjectGetVisible, "object_get_visible", 0, (o->m_flags & OBJFLAG_VISIBLE) ? 1 : 0)
OBJECT_GET(F_ObjectGetPersistent, "object_get_persistent", 0, (o->m_flags & OBJFLAG_PERSISTENT) ? 1 : 0)
OBJECT_GET(F_ObjectGetPhysics, "object_get_physics", 0, o->m_usesPhysics ? 1 : 0)

RESOURCE_BUILTIN(F_ObjectIsAncestor)
{
    // Set before the argument check, so the script receives a number even when that check fails.
    Resource_Real(result, 0);
    if (!Resource_Args(argc, 2, "object_is_ancestor")) return;
    const CObjectKV* o = ObjectArg(args);
    const int ancestor = VXGetInt32(args, 1);
    // Bounded by the object count, so a cycle made at run time cannot loop.
    for (int steps = g_ObjectNumber + 1; o && steps-- > 0;) {
        // The test is on the parent, not on the object itself, so an object is not its own
        // ancestor. If 5 has parent 3 and 3 has parent 1, asking for 1 on object 5 compares 3,
        // moves up to object 3, then compares 1 and succeeds.
        if (o->m_parentIndex == ancestor) {
            Resource_Real(result, 1);
            return;
        }
        o = Object_Lookup(o->m_parentIndex);
    }
}

RESOURCE_BUILTIN(F_ObjectSetSprite)
{
    if (!Resource_Args(argc, 2, "object_set_sprite")) return;
    // An unknown object is ignored without an error, and the sprite index is stored as given, with
    // no check that such a sprite exists.
    if (CObjectKV* o = ObjectArg(args)) o->m_spriteIndex = VXGetInt32(args, 1);
}

RESOURCE_BUILTIN(F_ObjectSetMask)
{
    if (!Resource_Args(argc, 2, "object_set_mask")) return;
    if (CObjectKV* o = ObjectArg(args)) o->m_maskIndex = VXGetInt32(args, 1);
}

// Shared by the three flag setters. Only the bit passed in changes, so the object's other flags
// survive; an unknown object is ignored.
void SetFlag(int argc, RValue* args, const char* name, uint32_t flag)
{
    if (!Resource_Args(argc, 2, name)) return;
    CObjectKV* o = ObjectArg(args);
    if (!o) return;
    if (VXGetBool(args, 1)) o->m_flags |= flag;
    else o->m_flags &= ~flag;
}

RESOURCE_BUILTIN(F_ObjectSetSolid) { SetFlag(argc, args, "object_set_solid", OBJFLAG_SOLID); }
RESOURCE_BUILTIN(F_ObjectSetVisible) { SetFlag(argc, args, "object_set_visible", OBJFLAG_VISIBLE); }
RESOURCE_BUILTIN(F_ObjectSetPersistent) { SetFlag(argc, args, "object_set_persistent", OBJFLAG_PERSISTENT); }

RESOURCE_BUILTIN(F_ObjectSetParent)
{
    if (!Resource_Args(argc, 2, "object_set_parent")) return;
    const int index = VXGetInt32(args, 0), parent = VXGetInt32(args, 1);
    CObjectKV* o = Object_Lookup(index);
    if (index == parent || !o) return;
    // Events taken over from the old parent are removed before the link changes. CopyParentEvents
    // at the end fills them in again from whichever parent is then set, so a refused change that
    // reaches it gets back the events of the old one.
    o->ClearParentEvents();
    if (parent < 0) {
        o->m_parentIndex = -1;
        o->m_pParent = nullptr;
    } else if (CObjectKV* p = Object_Lookup(parent); !p) {
        VXError("Setting a non-existing parent.");
    } else if (p->IsDecendentOf(index)) {
        // If object 4 already descends from object 2, making 4 the parent of 2 would close a loop,
        // and the change is refused.
        VXError("Creating a cycle in the parent relation.");
    } else {
        // The index and the pointer both describe the parent. The object lists are rebuilt after
        // they are set, so that the rebuild sees the new relation.
        o->m_parentIndex = parent;
        if (parent <= 999999) o->m_pParent = p;
        Create_Object_Lists();
    }
    o->CopyParentEvents();
}

RESOURCE_BUILTIN(F_ObjectAdd) { Resource_Real(result, Object_Add()); }

RESOURCE_BUILTIN(F_ObjectDelete)
{
    Resource_Real(result, 0);
    if (!Resource_Args(argc, 1, "object_delete")) return;
    const int index = VXGetInt32(args, 0);
    // Checked here so that the script gets an error that names the problem; the result has already
    // been set to 0.
    if (!Object_Exists(index)) {
        VXError("Trying to delete non-existing object.");
        return;
    }
    Resource_Real(result, Object_Delete(index) ? 1 : 0);
}

RESOURCE_BUILTIN(F_ObjectEventClear)
{
    if (!Resource_Args(argc, 3, "object_event_clear")) return;
    CObjectKV* o = ObjectArg(args);
    // Clearing an event keeps its code; only the lists are rebuilt.
    if (o && o->GetEventDirect(VXGetInt32(args, 1), VXGetInt32(args, 2))) Create_Object_Lists();
}

RESOURCE_BUILTIN(F_ObjectEventAdd)
{
    // Writes a notice and leaves the result alone. The built-in still has its row in the table
    // below, so the rows after it keep their places.
    if (dbg_csol) dbg_csol->Output("object_event_add :: deprecated function\n");
}

// ---- scripts ----

RESOURCE_BUILTIN(F_ScriptExists)
{
    if (Resource_Args(argc, 1, "script_exists")) Resource_Real(result, Script_Exists(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_ScriptGetName)
{
    if (!Resource_Args(argc, 1, "script_get_name")) return;
    // A script reference is answered from the object itself, without an id lookup. A name held by
    // the reference comes before the name of the script it points to.
    if (KIND_RValue(&args[0]) == VALUE_OBJECT && args[0].pObj && args[0].pObj->m_objectKind == OBJKIND_SCRIPTREF) {
        auto* ref = static_cast<CScriptRef*>(args[0].pObj);
        if (ref->m_scriptName) Resource_String(result, ref->m_scriptName);
        else if (ref->m_script && ref->m_script->m_pName) Resource_String(result, ref->m_script->m_pName);
        return;
    }
    const int id = VXGetInt32(args, 0);
    // Ids from kFunctionIdScriptBase upwards are scripts, lower ones are positions in the table of
    // built-ins. A missing script gives "<undefined>", and a number outside the built-in table
    // gives "<unknown>".
    if (id >= kFunctionIdScriptBase) {
        const char* name = Script_Exists(id) ? Script_Id_Name(id) : nullptr;
        Resource_String(result, name ? name : "<undefined>");
    } else {
        Resource_String(result, id >= 0 && id < the_numb ? the_functions[id].f_name : "<unknown>");
    }
}

// Runs built-in or script `id` with argc arguments at args; false when the id names neither.
bool Execute(RValue& result, CInstance* self, CInstance* other, int id, int argc, RValue* args)
{
    // A built-in's id is its table position and the routine writes straight into result. Ids
    // between the end of the table and the script base name nothing and fall through to the false
    // below.
    if (id >= 0 && id < kFunctionIdScriptBase && id < the_numb) {
        the_functions[id].f_routine(result, self, other, argc, args);
        return true;
    }
    if (id < kFunctionIdScriptBase || !Script_Exists(id)) return false;
    // The script writes into a fresh value, and the old content of result is released only after
    // the script has returned. The new value is then handed to result and is not freed here.
    RValue value = MakeUndefined();
    Script_Perform(id, self, other, argc, &value, args);
    FREE_RValue(&result);
    result = value;
    return true;
}

RESOURCE_BUILTIN(F_ScriptExecute)
{
    if (!Resource_Args(argc, 1, "script_execute")) return;
    // The id itself is not passed on: a call with an id and two values has argc 3, and the callee
    // sees 2 arguments beginning at args + 1.
    if (!Execute(result, self, other, VXGetInt32(args, 0), argc - 1, args + 1))
        VXError("Trying to execute non-existing script.");
}

RESOURCE_BUILTIN(F_ScriptExecuteExt)
{
    if (!Resource_Args(argc, 1, "script_execute_ext")) return;
    // The arguments are the id, an array, an optional offset and an optional limit. Without an
    // array both stay at null and 0, and the callee runs with no arguments.
    RValue* elements = nullptr;
    int count = 0;
    if (argc >= 2 && KIND_RValue(&args[1]) == VALUE_ARRAY && args[1].pRefArray) {
        RefDynamicArrayOfRValue* a = args[1].pRefArray;
        const int offset = argc >= 3 ? VXGetInt32(args, 2) : 0;
        // An offset equal to the length is allowed and passes no elements; beyond that the pointer
        // computed below would leave the array.
        if (offset < 0 || offset > a->m_length) {
            VXError("array base offset %d is out of range 0..%d", offset, a->m_length);
            return;
        }
        count = a->m_length - offset;
        if (argc >= 4) {
            const int limit = VXGetInt32(args, 3);
            // The limit can shorten the call but not lengthen it. With 5 elements and offset 2
            // there are 3 left: limit 2 gives 2, limit 9 gives 3 and limit -1 gives 0.
            count = limit < 0 ? 0 : limit < count ? limit : count;
        }
        elements = a->m_pArray + offset;
    }
    // In a JS project the first argument may be a callable object instead of an id. It is called
    // directly, since Execute understands only numeric ids.
    if (g_fIsJSProject && KIND_RValue(&args[0]) == VALUE_OBJECT && VXObjectIsCallable(args[0].pObj)) {
        Call_RValue(static_cast<VXObjectBase*>(self), &result, &args[0], count, elements);
        return;
    }
    // Copies, so that the callee may change its arguments without touching the array.
    std::vector<RValue> copies(size_t(count), MakeUndefined());
    for (int k = 0; k < count; ++k) COPY_RValue(&copies[size_t(k)], &elements[k]);
    const bool ran = Execute(result, self, other, VXGetInt32(args, 0), count, copies.data());
    // Every copy made above is released here, whether or not the id could be run, and before the
    // error is raised.
    for (RValue& v : copies) FREE_RValue(&v);
    if (!ran) VXError("Trying to execute non-existing script.");
}

// ---- timelines ----

RESOURCE_BUILTIN(F_TimelineExists)
{
    if (Resource_Args(argc, 1, "timeline_exists")) Resource_Real(result, TimeLine_Exists(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_TimelineGetName)
{
    if (!Resource_Args(argc, 1, "timeline_get_name")) return;
    const int id = VXGetInt32(args, 0);
    const char* name = TimeLine_Name(id);
    // Tells a timeline without a name, which gives an empty string, from one that does not exist,
    // which gives "<undefined>".
    Resource_String(result, name ? name : (TimeLine_Exists(id) ? "" : "<undefined>"));
}

RESOURCE_BUILTIN(F_TimelineAdd) { Resource_Real(result, TimeLine_Add()); }

RESOURCE_BUILTIN(F_TimelineDelete)
{
    Resource_Real(result, 0);
    if (!Resource_Args(argc, 1, "timeline_delete")) return;
    const int id = VXGetInt32(args, 0);
    if (!TimeLine_Exists(id)) {
        VXError("Trying to delete non-existing timeline.");
        return;
    }
    TimeLine_Delete(id);
}

// Null stands for a failed argument check as well as for an unknown timeline. Callers treat the
// two alike: the clearing functions do nothing, and the size and last moment are reported as -1.
CTimeLine* TimelineArg(int argc, RValue* args, int want, const char* name)
{
    return Resource_Args(argc, want, name) ? TimeLine_Data(VXGetInt32(args, 0)) : nullptr;
}

RESOURCE_BUILTIN(F_TimelineMomentClear)
{
    if (CTimeLine* t = TimelineArg(argc, args, 2, "timeline_moment_clear")) t->DeleteMoment(VXGetInt32(args, 1));
}

RESOURCE_BUILTIN(F_TimelineClear)
{
    if (CTimeLine* t = TimelineArg(argc, args, 1, "timeline_clear")) t->Clear();
}

RESOURCE_BUILTIN(F_TimelineSize)
{
    CTimeLine* t = TimelineArg(argc, args, 1, "timeline_size");
    Resource_Real(result, t ? t->GetCount() : -1);
}

RESOURCE_BUILTIN(F_TimelineMaxMoment)
{
    CTimeLine* t = TimelineArg(argc, args, 1, "timeline_max_moment");
    // Takes the step of the last entry, which is the greatest one only while the timeline keeps
    // its moments in ascending order. A missing timeline gives -1 and an empty one 0.
    Resource_Real(result, !t ? -1 : t->GetCount() > 0 ? t->GetStep(t->GetCount() - 1) : 0);
}

// The script as an index or a method; the moment keeps the script's own index.
RESOURCE_BUILTIN(F_TimelineMomentAddScript)
{
    CTimeLine* t = TimelineArg(argc, args, 3, "timeline_moment_add_script");
    if (!t) return;
    int script = KIND_RValue(&args[2]) == VALUE_OBJECT ? MethodGetIndex(&args[2]) : VXGetInt32(args, 2);
    // Done before the existence test, so an id with the script base added and a plain index lead
    // to the same script: base + 7 and 7 both become 7.
    if (script >= kFunctionIdScriptBase) script -= kFunctionIdScriptBase;
    if (!Script_Exists(script)) {
        VXError("timeline_moment_add_script :: script does not exist");
        return;
    }
    const int step = VXGetInt32(args, 1);
    // A step that already has a moment is changed in place, so that adding a script does not
    // create a second moment for the same step.
    if (t->Find(step) >= 0) t->MakeMomentScript(step, script);
    else t->AddMomentScript(step, script);
}

RESOURCE_BUILTIN(F_TimelineMomentAdd)
{
    if (dbg_csol) dbg_csol->Output("timeline_moment_add :: deprecated function\n");
}

}  // namespace

void Resource_AddScriptBuiltins()
{
    // The number is how many arguments the built-in takes. The two execute functions have -1
    // because their count varies; their handlers ask Resource_Args for at least the id.
    Function_Add("script_exists", F_ScriptExists, 1, false);
    Function_Add("script_get_name", F_ScriptGetName, 1, false);
    Function_Add("script_execute", F_ScriptExecute, -1, false);
    Function_Add("script_execute_ext", F_ScriptExecuteExt, -1, false);
}

void Resource_AddTimelineBuiltins()
{
    // Rows are added in table order, so a new row in the middle would move the index of every
    // built-in registered after it.
    Function_Add("timeline_exists", F_TimelineExists, 1, false);
    Function_Add("timeline_get_name", F_TimelineGetName, 1, false);
    Function_Add("timeline_add", F_TimelineAdd, 0, true);
    Function_Add("timeline_delete", F_TimelineDelete, 1, true);
    Function_Add("timeline_moment_clear", F_TimelineMomentClear, 2, true);
    Function_Add("timeline_clear", F_TimelineClear, 1, true);
    Function_Add("timeline_moment_add", F_TimelineMomentAdd, 3, true);
    Function_Add("timeline_moment_add_script", F_TimelineMomentAddScript, 3, true);
    Function_Add("timeline_size", F_TimelineSize, 1, true);
    Function_Add("timeline_max_moment", F_TimelineMaxMoment, 1, true);
}

void Resource_AddObjectBuiltins()
{
    // The count in each row has to agree with the one its handler passes to Resource_Args. For
    // object_is_ancestor it is 2 in both places, and changing just one of them would make the
    // table and the handler disagree.
    Function_Add("object_exists", F_ObjectExists, 1, false);
    Function_Add("object_get_name", F_ObjectGetName, 1, false);
    Function_Add("object_get_sprite", F_ObjectGetSprite, 1, false);
    Function_Add("object_get_solid", F_ObjectGetSolid, 1, false);
    Function_Add("object_get_visible", F_ObjectGetVisible, 1, false);
    Function_Add("object_get_persistent", F_ObjectGetPersistent, 1, false);
    Function_Add("object_get_mask", F_ObjectGetMask, 1, false);
    Function_Add("object_get_parent", F_ObjectGetParent, 1, false);
    Function_Add("object_get_physics", F_ObjectGetPhysics, 1, false);
    Function_Add("object_is_ancestor", F_ObjectIsAncestor, 2, false);
    Function_Add("object_set_sprite", F_ObjectSetSprite, 2, true);
    Function_Add("object_set_solid", F_ObjectSetSolid, 2, true);
    Function_Add("object_set_visible", F_ObjectSetVisible, 2, true);
    Function_Add("object_set_persistent", F_ObjectSetPersistent, 2, true);
    Function_Add("object_set_mask", F_ObjectSetMask, 2, true);
    Function_Add("object_set_parent", F_ObjectSetParent, 2, true);
    Function_Add("object_add", F_ObjectAdd, 0, true);
    Function_Add("object_delete", F_ObjectDelete, 1, true);
    Function_Add("object_event_clear", F_ObjectEventClear, 3, true);
    Function_Add("object_event_add", F_ObjectEventAdd, 4, true);
}
