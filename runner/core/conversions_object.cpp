// The object half of the conversions goes up to the object model through its installed hooks.
#include "runner/core/conversions_object.h"

SObjectConversionHooks g_ObjectConversionHooks;

void VXObjectToNumber(const RValue* obj, RValue* out, bool preserveInt64)
{
    if (g_ObjectConversionHooks.toNumber) {
        g_ObjectConversionHooks.toNumber(obj, out, preserveInt64);
        return;
    }
    *out = MakeReal(__builtin_nan(""));
}

bool VXObjectIsCallable(VXObjectBase* obj)
{
    return g_ObjectConversionHooks.isCallable && g_ObjectConversionHooks.isCallable(obj);
}

void VXObjectToStringResult(VXObjectBase* obj, RValue* out)
{
    if (g_ObjectConversionHooks.toStringResult) g_ObjectConversionHooks.toStringResult(obj, out);
}
