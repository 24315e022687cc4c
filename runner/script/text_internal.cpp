/*
 * Carries script values over to C++ strings, doubles and positions, and back. ToText and
 * ToNumberOf convert into a Val, copy the plain result out and let the Val release the script
 * value. ThisText tries a String object's stored text first, then falls back on ThisValue and
 * ToText.
 */
#include "runner/script/text_internal.h"

#include <cmath>
#include <limits>

#include "runner/script/js_convert.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

namespace jstext {

RValue ThisValue(CInstance* self)
{
    if (self == nullptr) return MakeUndefined();
    return js::ObjectValue(AsObject(self));
}

bool ToText(RValue* value, std::string& out, const char* message)
{
    if (KIND_RValue(value) == VALUE_STRING) {
        out = js::TextOf(*value);
        return true;
    }
    Val text;
    int status = F_JS_ToString(&text.v, value);
    if (status == JS_PENDING_EXCEPTION) return false;
    if (status != JS_OK || KIND_RValue(&text.v) != VALUE_STRING) JSThrowTypeError(message);
    out = js::TextOf(text.v);
    return true;
}

bool ThisText(CInstance* self, std::string& out)
{
    VXObjectBase* obj = AsObject(self);
    if (obj != nullptr && js::HasClass(obj, "String")) {
        RValue prim;
        JS_GetOwnProperty(obj, &prim, "[[PrimitiveValue]]");
        if (KIND_RValue(&prim) == VALUE_STRING) {
            out = js::TextOf(prim);
            return true;
        }
    }
    RValue self_value = ThisValue(self);
    return ToText(&self_value, out);
}

double ToNumberOf(RValue* value)
{
    Val n;
    int status = F_JS_ToNumber(&n.v, value);
    // Every status but JS_OK becomes NaN, so the caller cannot tell a failed conversion from a
    // text that is no number.
    if (status != JS_OK) return std::numeric_limits<double>::quiet_NaN();
    switch (KIND_RValue(&n.v)) {
    case VALUE_INT64:
        return double(n.v.v64);
    case VALUE_INT32:
        return double(n.v.v32);
    case VALUE_REAL:
    case VALUE_BOOL:
        return n.v.val;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

int ToPosition(double d)
{
    if (std::isnan(d)) return 0;
    if (std::isinf(d)) return std::numeric_limits<int>::min();
    // Drops the fraction toward zero, -2.7 to -2. The range test must precede the cast, which is
    // undefined for a double that int cannot hold.
    d = d < 0 ? -std::floor(-d) : std::floor(d);
    if (d < -2147483648.0 || d > 2147483647.0) return std::numeric_limits<int>::min();
    return int(d);
}

void SetText(RValue& result, const char* text, size_t len)
{
    // Copied before the free because text may point into result's own string; the copy also ends a
    // slice with the terminator that c_str needs.
    std::string copy(text, len);
    FREE_RValue(&result);
    result = MakeUndefined();
    VXCreateString(&result, copy.c_str());
}

void GetProp(VXObjectBase* obj, const char* name, Val& out)
{
    FREE_RValue(&out.v);
    // Clears the old value so that out holds nothing stale if the read stores nothing.
    out.v = MakeUnset();
    F_JS_Object_Get(obj, &out.v, name);
}

void PutProp(VXObjectBase* obj, const char* name, RValue value) { JS_Object_Put(obj, &value, name, true); }

}  // namespace jstext
