// The script's effect built-ins: making effects and reading and writing their parameters.
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/layer/effect_builtins.h"
#include "runner/layer/effect_instance.h"
#include "runner/layer/effect_layers.h"

// Gives each built-in the signature that Function_Add takes. The bodies all begin by setting
// result to -1, so an early return after an error, or a lookup that finds nothing, leaves -1 for
// the script.
#define FX_BUILTIN(NAME) static void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace {

// Raises the error and then returns false, since control can come back from VXError; callers must
// return at once on false, before they touch args.
bool EffectCount(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// Reads args[0] without looking at the count, so EffectCount or an argc test has to come first. A
// null return means the error has already been raised.
EffectInstance* Effect(RValue* args, const char* message)
{
    EffectInstance* e = EffectFromRValue(&args[0]);
    if (!e) VXError("%s", message);
    return e;
}

}  // namespace

FX_BUILTIN(F_FXCreate)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "fx_create")) return;
    EffectInstance* e = g_EffectsManager.CreateNewEffectInstance(VXGetString(args, 0), false);
    if (!e) return;
    // The object is placed in result by hand, so pointer, flags and kind must all be set together.
    // When no instance could be made, the return above leaves -1 instead.
    result.pObj = e;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

FX_BUILTIN(F_FXGetName)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "fx_get_name")) return;
    EffectInstance* e = Effect(args, "fx_get_name() - parameter should be an FX object");
    if (!e) return;
    // An effect without a definition gives an empty string, not -1; -1 is left for a bad call.
    VXCreateString(&result, e->m_info ? e->m_info->name.c_str() : "");
}

FX_BUILTIN(F_FXGetParameterNames)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "fx_get_parameter_names")) return;
    EffectInstance* e = Effect(args, "fx_get_parameter_names() - parameter should be an FX object");
    if (e) e->GetParamNames(&result);
}

FX_BUILTIN(F_FXGetParameter)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 2, "fx_get_parameter")) return;
    EffectInstance* e = Effect(args, "fx_get_parameter() - first parameter should be an FX object");
    if (!e) return;
    // A name that matches no parameter variable gives null here, and the result stays -1 without
    // an error.
    if (RValue* v = e->GetParamVar(VXGetString(args, 1))) COPY_RValue(&result, v);
}

FX_BUILTIN(F_FXGetParameters)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "fx_get_parameters")) return;
    EffectInstance* e = Effect(args, "fx_get_parameters() - parameter should be an FX object");
    if (e) e->GetParamVars(&result);
}

FX_BUILTIN(F_FXSetParameter)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    // This built-in is registered with a count of -1, so the least number is checked here: the
    // effect, the name and one value.
    if (argc < 3) {
        VXError("fx_set_parameter() - wrong number of arguments");
        return;
    }
    EffectInstance* e = Effect(args, "fx_set_parameter() - first parameter should be an FX object");
    if (!e) return;
    const char* name = VXGetString(args, 1);
    // A single value is handed on as it is, so a script may pass a ready-made array; only several
    // loose values are gathered into one.
    if (argc == 3) {
        e->SetParamVar(name, &args[2]);
        return;
    }
    RValue list = MakeUndefined();
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    // The effect and the name take the first two places. For six arguments, argc - 2 gives four
    // elements, and args[2] to args[5] land in slots 0 to 3.
    a->Resize(argc - 2);
    {
        // The guard covers just the element copies, with the new array as their context; it ends
        // before the array is put into list.
        GCContextGuard guard(a);
        for (int i = 2; i < argc; ++i) COPY_RValue(&a->m_pArray[i - 2], &args[i]);
    }
    list.pRefArray = a;
    list.kind = VALUE_ARRAY;
    e->SetParamVar(name, &list);
    // Gives up this function's hold on the temporary array once the parameter has been set.
    FREE_RValue(&list);
}

FX_BUILTIN(F_FXSetParameters)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 2, "fx_set_parameters")) return;
    EffectInstance* e = Effect(args, "fx_set_parameters() - first parameter should be an FX object");
    if (!e) return;
    // The kind is tested before pObj is read, because the other kinds keep something else in that
    // place.
    VXObjectBase* values = KIND_RValue(&args[1]) == VALUE_OBJECT ? args[1].pObj : nullptr;
    // An object with a null variable map is refused with the same error as a value that is no
    // struct.
    if (!values || !values->m_valueMap) {
        VXError("fx_set_parameters() - second parameter should be a parameter struct");
        return;
    }
    e->SetParamVars(values);
}

FX_BUILTIN(F_LayerSetFX)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 2, "layer_set_fx")) return;
    if (!IsRValueAnEffect(&args[1])) {
        VXError("layer_set_fx() - second parameter should be an FX object");
        return;
    }
    // The layer argument goes to the hook unresolved, as the script gave it. With no hook
    // installed the call does nothing, and the result is -1 even when the effect was set.
    if (g_EffectLayerAccess.setEffect) g_EffectLayerAccess.setEffect(&args[0], &args[1]);
}

FX_BUILTIN(F_LayerGetFX)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "layer_get_fx")) return;
    RValue* effect = nullptr;
    // The tests run in this order so that effect is looked at only after the hook has reported
    // success; a value that is not an effect is not passed to the script.
    if (g_EffectLayerAccess.getEffect && g_EffectLayerAccess.getEffect(&args[0], &effect) && IsRValueAnEffect(effect))
        COPY_RValue(&result, effect);
}

FX_BUILTIN(F_LayerClearFX)
{
    (void)self, (void)other;
    result = MakeReal(-1);
    if (!EffectCount(argc, 1, "layer_clear_fx")) return;
    if (g_EffectLayerAccess.clearEffect) g_EffectLayerAccess.clearEffect(&args[0]);
}

void InitEffectFunctions()
{
    // The number is the argument count, matching the EffectCount test in each function; -1 stands
    // for a varying count.
    Function_Add("fx_create", F_FXCreate, 1, true);
    Function_Add("fx_get_name", F_FXGetName, 1, true);
    Function_Add("fx_get_parameter_names", F_FXGetParameterNames, 1, true);
    Function_Add("fx_get_parameter", F_FXGetParameter, 2, true);
    Function_Add("fx_get_parameters", F_FXGetParameters, 1, true);
    Function_Add("fx_set_parameter", F_FXSetParameter, -1, true);
    Function_Add("fx_set_parameters", F_FXSetParameters, 2, true);
    Function_Add("layer_set_fx", F_LayerSetFX, 2, true);
    Function_Add("layer_get_fx", F_LayerGetFX, 1, true);
    Function_Add("layer_clear_fx", F_LayerClearFX, 1, true);
}
