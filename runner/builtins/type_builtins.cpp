// Type tests and conversions of plain values.
#include <cmath>
#include <cstdio>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/string_limit.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

// Backs the script functions that test a value's kind or convert it to another kind. Each one
// takes its arguments as args and argc and writes its answer to result. The kind tests go through
// KindOf, which reports VALUE_UNSET when no argument was passed, and SetTest, which answers with a
// real 1 or 0 and not a bool. The conversions pass the first argument to the core conversion
// routines and wrap what comes back in the new kind.
uint32_t KindOf(RValue* args, int argc) { return argc > 0 ? KIND_RValue(&args[0]) : VALUE_UNSET; }

void SetTest(RValue& result, bool b) { result = MakeReal(b ? 1.0 : 0.0); }

// Accepts the matrix kind itself or an array of exactly 16 entries that are all real, int32 or
// int64. One bool, string or undefined entry makes it false, although F_IsNumeric counts a bool as
// a number.
bool IsMatrix(RValue* v)
{
    uint32_t k = KIND_RValue(v);
    if (k == VALUE_MATRIX) return true;
    if (k != VALUE_ARRAY || !v->pRefArray || Array_GetLength(v->pRefArray) != 16) return false;
    for (int i = 0; i < 16; ++i) {
        uint32_t e = KIND_RValue(Array_GetEntry(v->pRefArray, i));
        if (e != VALUE_REAL && e != VALUE_INT32 && e != VALUE_INT64) return false;
    }
    return true;
}

}  // namespace

// Reads an argument as a real without leaving a trace of failure. Both error flags are put back
// afterwards, so an error recorded before the call survives and one raised by this conversion is
// dropped.
double VXGetRealNoErr(RValue* args, int n)
{
    bool suppress = g_fSuppressErrors;
    bool occurred = Code_Error_Occured;
    g_fSuppressErrors = true;
    double d = 0;
    try {
        d = VXGetReal(args, n);
    } catch (...) {
        // A conversion that throws counts as 0, so F_IsNan and F_IsInfinity answer false for it.
        d = 0;
    }
    g_fSuppressErrors = suppress;
    Code_Error_Occured = occurred;
    return d;
}

// COND is pasted in after k is set, so it may use k and args. It must test k before it reads
// args[0], as F_IsStruct does, because args may hold nothing.
#define VX_KIND_TEST(NAME, COND)                                              \
    void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                         \
        uint32_t k = KindOf(args, argc);                                      \
        SetTest(result, COND);                                                \
    }

VX_KIND_TEST(F_IsReal, k == VALUE_REAL)
VX_KIND_TEST(F_IsNumeric, k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL)
VX_KIND_TEST(F_IsBool, k == VALUE_BOOL)
VX_KIND_TEST(F_IsString, k == VALUE_STRING)
VX_KIND_TEST(F_IsArray, k == VALUE_ARRAY)
VX_KIND_TEST(F_IsUndefined, k == VALUE_UNDEFINED)
VX_KIND_TEST(F_IsInt32, k == VALUE_INT32)
VX_KIND_TEST(F_IsInt64, k == VALUE_INT64)
VX_KIND_TEST(F_IsPtr, k == VALUE_PTR)
VX_KIND_TEST(F_IsVec3, k == VALUE_VEC3)
VX_KIND_TEST(F_IsVec4, k == VALUE_VEC4)
VX_KIND_TEST(F_IsStruct, k == VALUE_OBJECT && args[0].pObj && args[0].pObj->m_objectKind != OBJKIND_INSTANCE)

void F_IsMatrix(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetTest(result, argc > 0 && IsMatrix(&args[0]));
}

void F_IsNan(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetTest(result, argc > 0 && std::isnan(VXGetRealNoErr(args, 0)));
}

void F_IsInfinity(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetTest(result, argc > 0 && std::isinf(VXGetRealNoErr(args, 0)));
}

void F_Typeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // True for a missing argument as well as for one that is unset.
    if (KindOf(args, argc) == VALUE_UNSET) {
        VXError("typeof : argument is unset");
        return;
    }
    VXCreateString(&result, KindName(&args[0]));
}

void F_Real(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    if (KIND_RValue(&args[0]) == VALUE_REAL) result = MakeReal(args[0].val);
    else result = MakeReal(REAL_RValue_Ex(&args[0]));
}

void F_Bool(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    result = MakeBool(BOOL_RValue(&args[0]));
}

void F_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXTextBuffer text;
    if (argc > 0) text.append(&args[0]);
    VXCreateString(&result, text.c_str());
}

void F_Int64(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    result = MakeInt64(INT64_RValue(&args[0]));
}

void F_Ptr(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    int64_t p = PTR_RValue(&args[0]);
    // Fills the whole value first; the payload and kind are then replaced.
    result = MakeUndefined();
    result.v64 = p;
    result.kind = VALUE_PTR;
}

// The width comes from the script, so the text is printed into a buffer of the size it needs.
void F_StringFormat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // A string passes through unchanged, and the width and decimals are ignored.
    if (argc > 0 && KIND_RValue(&args[0]) == VALUE_STRING) {
        COPY_RValue(&result, &args[0]);
        return;
    }
    double value = argc > 0 ? VXGetReal(args, 0) : 0;
    int total = argc > 1 ? VXGetInt32(args, 1) : 0;
    int decimals = argc > 2 ? VXGetInt32(args, 2) : 0;
    if (total < 0) total = 0;
    if (decimals < 0) decimals = 0;
    // The total counts places before the point, so the decimals and the point are added: 5 and 2
    // give 8, and 3.14159 prints as four spaces and 3.14. Adding in long long keeps two large ints
    // from overflowing.
    long long width = (long long)total + decimals + (decimals > 0 ? 1 : 0);
    if (!StringBytesAllowed("string_format", width)) return;
    // Only measures. The width is a minimum, so 123456 with a width of 1 still needs 6 characters.
    int n = std::snprintf(nullptr, 0, "%*.*f", (int)width, decimals, value);
    if (n < 0) {
        VXCreateString(&result, "");
        return;
    }
    // One more for the terminating null, which the measured length leaves out.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), "%*.*f", (int)width, decimals, value);
    VXCreateString(&result, buf.data());
}
