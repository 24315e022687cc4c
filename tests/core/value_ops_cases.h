/*
 * Supplies arithmetic cases as data, each row pairing two operands and an operator character with
 * the result they must give. Short makers fix the kind of each operand, because the result's kind
 * depends on both kinds and on which one stands on the left. A runner evaluates a row, here
 * through Apply, and then checks the kind before the number. The functions are inline so that
 * several source files can include the header.
 */
#pragma once
// The operator kind-pair table: two values, an operator, and the kind and value the compiled
// code's operators give. The interpreter's agreement test runs the same table.
#include <climits>
#include <cmath>
#include <vector>

#include "runner/core/value_ops.h"

namespace value_ops_cases {

inline VXRValue I32(int32_t i) { return VXRValue::Int32(i); }
// The parameter type picks the constructor and with it the kind, here and for reals and strings,
// while Int32 and Bool go through named makers.
inline VXRValue I64(long long i) { return VXRValue(i); }
inline VXRValue R(double d) { return VXRValue(d); }
inline VXRValue B(bool b) { return VXRValue::Bool(b); }
inline VXRValue S(const char* t) { return VXRValue(t); }

inline VXRValue Apply(const VXRValue& a, char op, const VXRValue& b)
{
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return a / b;
    // Any other character means %, so a row must use one of these five operators.
    default:
        return a % b;
    }
}

struct NumCase {
    const char* name;
    VXRValue a;
    char op;
    VXRValue b;
    uint32_t kind;
    // A bool result is not clamped: true + 1.0 stays a bool holding 2. Integer results pass
    // through this double, so they must be exactly representable, as (1 << 40) + 1 is.
    double value;  // compared as a double for reals and bools, as an integer otherwise
};

// For + an int32 on the left keeps its kind against an int64: 1 + 0x100000002 is 0x100000003,
// whose low 32 bits are 3. For *, / and % the same pair widens to int64. Integer division
// truncates toward zero, so -7 / 2 is -3 and -7 % 3 is -1.
inline std::vector<NumCase> NumericKindPairCases()
{
    return {
        {"int32+real widens", I32(5), '+', R(0.5), VALUE_REAL, 5.5},
        {"int32+int32 stays", I32(5), '+', I32(2), VALUE_INT32, 7},
        {"int32+int32 wraps", I32(INT32_MAX), '+', I32(1), VALUE_INT32, INT32_MIN},
        {"int32+int64 keeps low bits", I32(1), '+', I64(0x100000002LL), VALUE_INT32, 3},
        {"int64+int32", I64(1LL << 40), '+', I32(1), VALUE_INT64, double((1LL << 40) + 1)},
        {"int64+real widens", I64(2), '+', R(0.25), VALUE_REAL, 2.25},
        {"real+string parses", R(1), '+', S("2"), VALUE_REAL, 3},
        {"real+int32 stays real", R(1.5), '+', I32(2), VALUE_REAL, 3.5},
        {"real+int64 stays real", R(0.5), '+', I64(2), VALUE_REAL, 2.5},
        {"real+bool stays real", R(1), '+', B(true), VALUE_REAL, 2},
        {"real-string parses", R(5), '-', S("2"), VALUE_REAL, 3},
        {"real-bool stays real", R(1), '-', B(true), VALUE_REAL, 0},
        {"bool+real stays bool", B(true), '+', R(1), VALUE_BOOL, 2},
        {"real-int32", R(1.5), '-', I32(1), VALUE_REAL, 0.5},
        {"string-real becomes real", S("5"), '-', R(2), VALUE_REAL, 3},
        {"int32-real widens", I32(1), '-', R(0.5), VALUE_REAL, 0.5},
        {"int32*int64 widens", I32(3), '*', I64(1LL << 33), VALUE_INT64, double(3LL << 33)},
        {"int32*int32 wraps", I32(0x10000), '*', I32(0x10000), VALUE_INT32, 0},
        {"int64*int32", I64(-4), '*', I32(3), VALUE_INT64, -12},
        {"int32*real widens", I32(3), '*', R(0.5), VALUE_REAL, 1.5},
        {"bool*real stays bool", B(true), '*', R(3), VALUE_BOOL, 3},
        {"real/real by zero is IEEE", R(1), '/', R(0), VALUE_REAL, INFINITY},
        {"int32/int32 truncates", I32(-7), '/', I32(2), VALUE_INT32, -3},
        {"int32/int64 widens", I32(7), '/', I64(2), VALUE_INT64, 3},
        {"int64/int32", I64(-9), '/', I32(2), VALUE_INT64, -4},
        {"int32/real widens", I32(1), '/', R(4), VALUE_REAL, 0.25},
        {"string/real", S("9"), '/', R(2), VALUE_REAL, 4.5},
        {"int32%int32 sign of dividend", I32(-7), '%', I32(3), VALUE_INT32, -1},
        {"int32%int64 widens", I32(7), '%', I64(4), VALUE_INT64, 3},
        {"int64%int32", I64(-7), '%', I32(4), VALUE_INT64, -3},
        {"real%real", R(7.5), '%', R(2), VALUE_REAL, 1.5},
        {"int32%real", I32(7), '%', R(2.5), VALUE_REAL, 2},
        {"string%real", S("7"), '%', R(4), VALUE_REAL, 3},
        {"int32 minimum % -1 is 0", I32(INT32_MIN), '%', I32(-1), VALUE_INT32, 0},
        {"int64 minimum % -1 is 0", I64(LLONG_MIN), '%', I64(-1), VALUE_INT64, 0},
    };
}

}  // namespace value_ops_cases
