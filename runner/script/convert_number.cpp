// ToNumber and the integer conversions over values.
#include "runner/script/integer_conv.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/text_grammar.h"

#include <limits>

// Turns values of any kind into numbers and then into the narrower integer forms. F_JS_ToNumber is
// the base of it all: simple kinds convert directly, strings are parsed, and objects first become
// a primitive and go through it again. The integer functions run it on a temporary and apply one
// conversion to the double that comes out. The hook declared here supplies the number for an
// instance and may stay null.
int (*g_pfnJSInstanceId)(VXObjectBase* instance) = nullptr;

namespace {

// The number arrives by value, so result may be the very cell it was read from.
void SetReal(RValue* result, double d)
{
    FREE_RValue(result);
    *result = MakeReal(d);
}

}  // namespace

int F_JS_ToNumber(RValue* result, RValue* value, bool int64ForHex)
{
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        SetReal(result, value->val);
        return JS_OK;
    case VALUE_INT32:
        SetReal(result, value->v32);
        return JS_OK;
    case VALUE_INT64:
        SetReal(result, double(value->v64));
        return JS_OK;
    case VALUE_NULL:
        SetReal(result, 0.0);
        return JS_OK;
    case VALUE_UNDEFINED:
        SetReal(result, std::numeric_limits<double>::quiet_NaN());
        return JS_OK;
    case VALUE_STRING: {
        double r = 0;
        int64_t i = 0;
        // Parsing is finished before result is released, because the text may belong to that same
        // cell.
        bool isInt64 = JS_TextToNumber(js::TextOf(*value), int64ForHex, &r, &i);
        FREE_RValue(result);
        *result = isInt64 ? MakeInt64(i) : MakeReal(r);
        return JS_OK;
    }
    case VALUE_OBJECT: {
        VXObjectBase* obj = value->pObj;
        if (obj == nullptr) return JS_FAILED;
        if (obj->m_objectKind == OBJKIND_INSTANCE) {
            // Instances do not go through valueOf; they convert to the id given by the hook, or to
            // NaN when no hook is set.
            SetReal(result, g_pfnJSInstanceId ? g_pfnJSInstanceId(obj) : std::numeric_limits<double>::quiet_NaN());
            return JS_OK;
        }
        RValue prim = MakeUndefined();
        int status = F_JS_Object_DefaultValue(obj, &prim, JS_HINT_NUMBER);
        // DefaultValue returns JS_OK just for a primitive, so this recursion goes one level deep.
        if (status == JS_OK) status = F_JS_ToNumber(result, &prim, int64ForHex);
        FREE_RValue(&prim);
        return status;
    }
    default:
        // Other kinds, unset among them, report JS_OK but write nothing, so a caller should give
        // result a known value first.
        return JS_OK;
    }
}

namespace {

// ToNumber, then one of the integer conversions; the result is untouched on failure.
int ConvertInteger(RValue* result, RValue* value, double (*conv)(double))
{
    RValue num = MakeUndefined();
    int status = F_JS_ToNumber(&num, value);
    if (status != JS_OK) {
        FREE_RValue(&num);
        return status;
    }
    double d = KIND_RValue(&num) == VALUE_INT64 ? double(num.v64) : num.val;
    // The result is a real whichever conversion ran, so callers read val even after F_JS_ToInt32.
    SetReal(result, conv(d));
    return JS_OK;
}

}  // namespace

int F_JS_ToInt32(RValue* result, RValue* value) { return ConvertInteger(result, value, JS_DoubleToInt32); }
int F_JS_ToUint32(RValue* result, RValue* value) { return ConvertInteger(result, value, JS_DoubleToUint32); }
// Drops the status: after a failure result is unchanged and the caller is not told.
void JS_ToUint16(RValue* result, RValue* value) { ConvertInteger(result, value, JS_DoubleToUint16); }

double F_JS_ToInteger(RValue* value)
{
    RValue num = MakeUndefined();
    F_JS_ToNumber(&num, value);
    // A failed conversion leaves num undefined, which is passed on as NaN, so JS_DoubleToInteger
    // receives a double in every case.
    double d = KIND_RValue(&num) == VALUE_INT64  ? double(num.v64)
               : KIND_RValue(&num) == VALUE_REAL ? num.val
                                                 : std::numeric_limits<double>::quiet_NaN();
    FREE_RValue(&num);
    return JS_DoubleToInteger(d);
}
