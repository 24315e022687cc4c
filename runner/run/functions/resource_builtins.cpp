// The asset built-ins' frame: argument checks and results they share, the lookups of an asset by
// name, and their registration in the order compiled games were resolved against.
#include "runner/run/functions/resource_builtins.h"

#include "runner/builtins/graphics_builtins.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/constants.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/instance/run_state.h"
#include "runner/layer/effect_builtins.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/path_builtins.h"
#include "runner/run/functions/resource_lookup.h"

// Extra arguments pass: only too few raise the error. Callers return at once on false, before
// reading args, so whatever they put in result beforehand is what the script gets.
bool Resource_Args(int argc, int want, const char* name)
{
    if (argc >= want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// Frees the old value first, since built-ins often write a default and then write again over it;
// without that a string or array held there would leak.
void Resource_Real(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The old value is freed before text is read, so text must not point into result's own string. A
// null text gives an empty string.
void Resource_String(RValue& result, const char* text)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    VXCreateString(&result, text ? text : "");
}

// Builds a new array of count reals. A count of 0 gives an empty array and never reads values, so
// values may then be null.
void Resource_Reals(RValue& result, const double* values, int count)
{
    FREE_RValue(&result);
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(count);
    for (int k = 0; k < count; ++k) a->m_pArray[k] = MakeReal(values[k]);
    result = MakeUndefined();
    // The payload and the kind are set by hand, and both are needed: the kind is what makes the
    // pointer count as an array.
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}

namespace {

RESOURCE_BUILTIN(F_AssetGetIndex)
{
    // The -1 stands unless Code_Constant_Find writes another value over it.
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, "asset_get_index")) return;
    Code_Constant_Find(VXGetString(args, 0), &result);
}

RESOURCE_BUILTIN(F_AssetGetType)
{
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, "asset_get_type")) return;
    // The lookup leaves type untouched when no asset has the name, so an unknown name answers -1.
    // A sprite's name answers 1, and the index found is dropped.
    int type = ASSET_UNKNOWN;
    ResourceGetTypeIndex(VXGetString(args, 0), &type);
    Resource_Real(result, type);
}

}  // namespace

void InitResourceFunctions()
{
    // g_isPelk and g_FileVersion are read while registering, so both must be set before this call;
    // changing them afterwards does not alter the table.
    Resource_AddSpriteBuiltins(g_isPelk, g_FileVersion);
    if (g_isPelk) Resource_AddTextureBuiltins();
    InitFontResourceFunctions();
    Resource_AddScriptBuiltins();
    InitPathFunctions();
    Resource_AddTimelineBuiltins();
    Resource_AddObjectBuiltins();
    Resource_AddRoomBuiltins(g_isPelk);
    Function_Add("asset_get_index", F_AssetGetIndex, 1, true);
    Function_Add("asset_get_type", F_AssetGetType, 1, true);
    // sequences and animation curves (new generation)
    if (g_isPelk) Resource_AddSequenceBuiltins();
    if (g_isPelk) InitEffectFunctions();
    Resource_AddTagBuiltins();
}
