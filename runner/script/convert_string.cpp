// ToString.
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/number_text.h"

namespace {

// Converts values of any kind to text. Numbers go through one formatter as doubles, fixed words
// serve undefined, null and bools, and an object is first reduced to a primitive that is then
// converted in turn.
int SetText(RValue* result, const char* text)
{
    VXCreateString(result, text);
    return JS_OK;
}

int NumberText(RValue* result, double d)
{
    char buf[256];
    JS_NumberToText(d, buf, sizeof buf);
    return SetText(result, buf);
}

}  // namespace

int F_JS_ToString(RValue* result, RValue* value)
{
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
        return NumberText(result, value->val);
    case VALUE_INT32:
        return NumberText(result, value->v32);
    case VALUE_INT64:
        // The detour through double is exact up to 2^53; beyond that low digits may round, so
        // 9007199254740993 is formatted as 9007199254740992.
        return NumberText(result, double(value->v64));
    case VALUE_STRING: {
        RValue copy;
        // The new reference is taken before the old result is released, which matters when both
        // are the same cell.
        COPY_RValue(&copy, value);
        FREE_RValue(result);
        *result = copy;
        return JS_OK;
    }
    case VALUE_UNDEFINED:
        return SetText(result, "undefined");
    case VALUE_NULL:
        return SetText(result, "null");
    case VALUE_BOOL:
        return SetText(result, value->val != 0 ? "true" : "false");
    case VALUE_OBJECT: {
        if (value->pObj == nullptr) return JS_FAILED;
        RValue prim = MakeUndefined();
        // The string hint makes toString run before valueOf, the reverse of what number conversion
        // does.
        int status = F_JS_Object_DefaultValue(value->pObj, &prim, JS_HINT_STRING);
        // The primitive cannot be an object, so the recursion ends after one step. On failure
        // result is not written.
        if (status == JS_OK) status = F_JS_ToString(result, &prim);
        FREE_RValue(&prim);
        return status;
    }
    default:
        // Unset and other kinds still return JS_OK, so a caller cannot tell this case by the
        // status.
        return SetText(result, "[[unknown]]");
    }
}
