// The global functions parseInt, parseFloat, isNaN and isFinite.
#include "runner/script/integer_conv.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_throw.h"
#include "runner/script/text_grammar.h"

#include <cmath>
#include <limits>

namespace {

// Implements the number parsing and testing functions that scripts call without a receiver.
// Arguments go through F_JS_ToString or F_JS_ToNumber first; the parse functions then hand the
// text to JS_ParseIntText or JS_ParseFloatText, while the tests look at the number itself.
// NumberOf reads a converted value and treats any kind other than a 64-bit integer or a real as
// NaN, so an undefined value needs no separate case.
double NumberOf(const RValue& v)
{
    switch (KIND_RValue(&v)) {
    case VALUE_INT64:
        return double(v.v64);
    case VALUE_REAL:
        return v.val;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// The text of a parse function's first argument; false when the caller must return at once.
bool ArgumentText(RValue* text, RValue* arg, const char* failure)
{
    // Only JS_FAILED raises the TypeError. Any other status but JS_OK returns false, and the parse
    // functions then leave result untouched.
    int status = F_JS_ToString(text, arg);
    if (status == JS_FAILED) JSThrowTypeError(failure);
    return status == JS_OK;
}

void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

}  // namespace

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (argc < 1) {
        SetReal(result, nan);
        return;
    }
    RValue text = MakeUndefined();
    if (!ArgumentText(&text, &args[0], "parseInt expects a string as the first argument")) {
        FREE_RValue(&text);
        return;
    }
    // 0 stands for no radix chosen. It remains when the argument is missing, fails to convert, or
    // is NaN, zero or infinite.
    int radix = 0;
    RValue radixArg = argc > 1 ? args[1] : MakeUndefined();
    RValue num = MakeUndefined();
    if (F_JS_ToNumber(&num, &radixArg) == JS_OK) {
        double d = NumberOf(num);
        if (!(std::isnan(d) || d == 0 || std::isinf(d))) {
            radix = int(JS_DoubleToInt32(d));
            // Zero is tested again because a fraction such as 0.5 passes the check above yet
            // becomes 0 as an integer. A radix of 1 or 37 gives NaN without the text being parsed.
            if (radix != 0 && (radix < 2 || radix > 36)) {
                FREE_RValue(&text);
                SetReal(result, nan);
                return;
            }
        }
    }
    double v = JS_ParseIntText(js::TextOf(text), radix);
    FREE_RValue(&text);
    SetReal(result, v);
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) {
        SetReal(result, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    RValue text = MakeUndefined();
    if (!ArgumentText(&text, &args[0], "parseFloat expects a string as the first argument")) {
        FREE_RValue(&text);
        return;
    }
    double v = JS_ParseFloatText(js::TextOf(text));
    FREE_RValue(&text);
    SetReal(result, v);
}

namespace {

// A missing argument counts as undefined and yields NaN, so isNaN() is true and isFinite() is
// false. The conversion status is not looked at: num starts as undefined, which NumberOf also
// reads as NaN.
double FirstArgumentNumber(int argc, RValue* args)
{
    RValue arg = argc > 0 ? args[0] : MakeUndefined();
    RValue num = MakeUndefined();
    F_JS_ToNumber(&num, &arg);
    double d = NumberOf(num);
    FREE_RValue(&num);
    return d;
}

}  // namespace

void F_JS_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double d = FirstArgumentNumber(argc, args);
    FREE_RValue(&result);
    result = MakeBool(std::isnan(d));
}

void F_JS_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double d = FirstArgumentNumber(argc, args);
    FREE_RValue(&result);
    result = MakeBool(std::isfinite(d));
}
