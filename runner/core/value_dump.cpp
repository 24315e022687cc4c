/*
 * Turns one value into console text by switching on its masked kind, and prints nested arrays by
 * recursion through the same function. The entry point drops the call when the console or the
 * value is null, so the recursive part makes no such test of its own.
 */
#include "runner/core/value_dump.h"

#include <cinttypes>
#include <cmath>

#include "runner/core/array.h"
#include "runner/core/console.h"
#include "runner/core/strings.h"

namespace {

void OutputAt(tagIConsole* console, const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL: {
        double d = v->val;
        if (std::isfinite(d) && d == std::trunc(d)) console->Output("%d", int32_t(int64_t(d)));
        else console->Output("%f", d);
        break;
    }
    case VALUE_STRING: {
        const char* text = VXStringText(v);
        console->Output("\"%s\"", text ? text : "");
        break;
    }
    case VALUE_ARRAY: {
        console->Output("{ ");
        // A null array pointer counts as length 0 and prints just the braces, so Array_GetLength
        // is not called with null.
        int length = v->pRefArray ? Array_GetLength(v->pRefArray) : 0;
        // With 35 elements, entries 0 to 29 are printed and the dots follow; with exactly 30 there
        // are no dots. Each nested array gets its own limit.
        const int shown = length < 30 ? length : 30;
        for (int i = 0; i < shown; ++i) {
            if (i > 0) console->Output(" ,");
            OutputAt(console, Array_GetEntry(v->pRefArray, i));
        }
        if (length > 30) console->Output(" ... ");
        console->Output(" }");
        break;
    }
    case VALUE_PTR:
        console->Output("%p", v->ptr);
        break;
    case VALUE_UNDEFINED:
        console->Output("undefined");
        break;
    case VALUE_OBJECT:
        console->Output("[[Object %p]]", static_cast<void*>(v->pObj));
        break;
    case VALUE_INT32:
        console->Output("%d", v->v32);
        break;
    case VALUE_INT64:
        console->Output("%" PRId64, v->v64);
        break;
    case VALUE_BOOL:
        console->Output(v->val != 0.0 ? "true" : "false");
        break;
    case VALUE_ITERATOR:
        console->Output("iterator");
        break;
    case VALUE_UNSET:
        console->Output("unset");
        break;
    default:
        console->Output("UNKNOWN TYPE!!!");
        break;
    }
}

}  // namespace

void OutputValue(tagIConsole* console, const RValue* value)
{
    if (console && value) OutputAt(console, value);
}
