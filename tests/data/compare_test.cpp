// labels: ds
#include <cmath>
#include <functional>
#include <limits>

#include "tests/data/ds_test_util.h"

namespace {

struct CompareCase {
    const char* name;
    std::function<Val()> left;
    std::function<Val()> right;
    double epsilon;
    int expected;
};

Val NullText()
{
    Val v;
    VXCreateString(&v.v, static_cast<const char*>(nullptr));
    return v;
}

Val Ptr(uintptr_t p)
{
    Val v;
    v.v.ptr = reinterpret_cast<void*>(p);
    v.v.kind = VALUE_PTR;
    return v;
}

Val OfKind(uint32_t kind)
{
    Val v;
    v.v.kind = kind;
    return v;
}

Val Flagged(double d, uint32_t flag)
{
    Val v = Real(d);
    v.v.kind |= flag;
    return v;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class CompareTable : public DsTest, public ::testing::WithParamInterface<CompareCase> {};

// Both the form compiled code calls, whose reals are compared where it calls, and the general
// form behind it.
TEST_P(CompareTable, GivesTheStatedResult)
{
    const CompareCase& c = GetParam();
    Val a = c.left();
    Val b = c.right();
    EXPECT_EQ(VXCompareVal(a.get(), b.get(), c.epsilon, false), c.expected) << c.name;
    EXPECT_EQ(VXCompareVal_Any(a.get(), b.get(), c.epsilon, false), c.expected) << c.name;
}

const CompareCase kCases[] = {
    // Reals and bools: difference against the epsilon, inclusive.
    {"sum_within_eps", [] { return Real(0.1 + 0.2); }, [] { return Real(0.3); }, 1e-08, 0},
    {"sum_eps_zero", [] { return Real(0.1 + 0.2); }, [] { return Real(0.3); }, 0.0, 1},
    {"eps_inclusive", [] { return Real(1.0); }, [] { return Real(1.5); }, 0.5, 0},
    {"real_less", [] { return Real(1.0); }, [] { return Real(2.0); }, 1e-08, -1},
    {"real_greater", [] { return Real(2.0); }, [] { return Real(1.0); }, 1e-08, 1},
    {"same_infinities", [] { return Real(kInf); }, [] { return Real(kInf); }, 1e-08, 0},
    {"opposite_infinities", [] { return Real(kInf); }, [] { return Real(-kInf); }, 1e-08, 1},
    {"nan_unequal", [] { return Real(kNaN); }, [] { return Real(1.0); }, 1e-08, 1},
    {"nan_both_eps_zero", [] { return Real(kNaN); }, [] { return Real(kNaN); }, 0.0, 0},
    {"below_within_eps", [] { return Real(-1e-9); }, [] { return Real(0.0); }, 1e-08, 0},
    {"below_past_eps", [] { return Real(-1e-7); }, [] { return Real(0.0); }, 1e-08, -1},
    {"signed_zeros", [] { return Real(-0.0); }, [] { return Real(0.0); }, 0.0, 0},
    {"negative_eps_equal_reals", [] { return Real(1.0); }, [] { return Real(1.0); }, -1.0, 1},
    {"bool_real", [] { return Bool(true); }, [] { return Real(1.0); }, 1e-08, 0},
    {"flags_ignored", [] { return Flagged(4.0, DS_FLAG_MAP); }, [] { return Real(4.0); }, 1e-08, 0},
    // Real against int32 in single precision; against int64 in double.
    {"i32_single_precision", [] { return I32((1 << 24) + 1); }, [] { return Real(16777216.0); }, 1e-08, 0},
    {"i64_double_precision", [] { return I64((1 << 24) + 1); }, [] { return Real(16777216.0); }, 1e-08, 1},
    {"real_i32_unequal", [] { return Real(3.0); }, [] { return I32(5); }, 1e-08, 1},
    {"real_i32_equal", [] { return Real(5.0); }, [] { return I32(5); }, 1e-08, 0},
    {"real_i64_less", [] { return Real(3.0); }, [] { return I64(5); }, 1e-08, -1},
    // Integers by their (wrapping) difference.
    {"i32_less", [] { return I32(3); }, [] { return I32(5); }, 1e-08, -1},
    {"i32_wraps", [] { return I32(INT32_MIN); }, [] { return I32(1); }, 1e-08, 1},
    {"i32_i64", [] { return I32(3); }, [] { return I64(5); }, 1e-08, -1},
    {"i64_i64_equal", [] { return I64(1ll << 40); }, [] { return I64(1ll << 40); }, 1e-08, 0},
    {"bool_i32", [] { return Bool(true); }, [] { return I32(1); }, 1e-08, 0},
    {"i64_bool", [] { return I64(2); }, [] { return Bool(true); }, 1e-08, 1},
    // Strings.
    {"str_less", [] { return Str("abc"); }, [] { return Str("abd"); }, 1e-08, -1},
    {"str_greater", [] { return Str("b"); }, [] { return Str("a"); }, 1e-08, 1},
    {"str_equal", [] { return Str("same"); }, [] { return Str("same"); }, 1e-08, 0},
    {"str_unsigned_bytes", [] { return Str("\xC3"); }, [] { return Str("a"); }, 1e-08, 1},
    {"no_text_vs_empty", [] { return NullText(); }, [] { return Str(""); }, 1e-08, 0},
    {"no_text_vs_text", [] { return Str("x"); }, [] { return NullText(); }, 1e-08, 1},
    {"no_text_both", [] { return NullText(); }, [] { return NullText(); }, 1e-08, 0},
    // Strings against numbers: converted, compared exactly.
    {"real_vs_text_number", [] { return Real(5.0); }, [] { return Str("5"); }, 1e-08, 0},
    {"real_vs_text_near", [] { return Real(5.0); }, [] { return Str("5.000000001"); }, 1.0, -1},
    {"text_letters_vs_real", [] { return Str("abc"); }, [] { return Real(5.0); }, 1e-08, 1},
    {"text_inf_vs_inf", [] { return Str("inf"); }, [] { return Real(kInf); }, 1e-08, 0},
    {"text_vs_i32", [] { return Str("8"); }, [] { return I32(7); }, 1e-08, 1},
    {"i32_vs_text", [] { return I32(7); }, [] { return Str("8"); }, 1e-08, -1},
    {"text_vs_i64", [] { return Str("9000000000"); }, [] { return I64(9000000000ll); }, 1e-08, 0},
    {"text_true_vs_bool", [] { return Str("true"); }, [] { return Bool(true); }, 1e-08, 0},
    {"bool_false_vs_text_true", [] { return Bool(false); }, [] { return Str("TRUE"); }, 1e-08, -1},
    {"text_maybe_vs_bool", [] { return Str("maybe"); }, [] { return Bool(true); }, 1e-08, 1},
    // References.
    {"null_array_vs_undefined", [] { return OfKind(VALUE_ARRAY); }, [] { return Undef(); }, 1e-08, 0},
    {"ptr_lower_left", [] { return Ptr(0x1000); }, [] { return Ptr(0x2000); }, 1e-08, 1},
    {"ptr_higher_left", [] { return Ptr(0x2000); }, [] { return Ptr(0x1000); }, 1e-08, -1},
    {"ptr_same", [] { return Ptr(0x1000); }, [] { return Ptr(0x1000); }, 1e-08, 0},
    // Undefined and the rest.
    {"undefined_both", [] { return Undef(); }, [] { return Undef(); }, 1e-08, 0},
    {"undefined_vs_real", [] { return Undef(); }, [] { return Real(0.0); }, 1e-08, -2},
    {"real_vs_undefined", [] { return Real(0.0); }, [] { return Undef(); }, 1e-08, -2},
    {"undefined_vs_i64", [] { return Undef(); }, [] { return I64(0); }, 1e-08, -2},
    {"null_vs_null", [] { return OfKind(VALUE_NULL); }, [] { return OfKind(VALUE_NULL); }, 1e-08, 1},
    {"real_vs_ptr", [] { return Real(1.0); }, [] { return Ptr(0x10); }, 1e-08, -1},
    {"ptr_vs_real", [] { return Ptr(0x10); }, [] { return Real(1.0); }, 1e-08, 1},
    {"str_vs_undefined", [] { return Str("a"); }, [] { return Undef(); }, 1e-08, 1},
    {"real_vs_vec3", [] { return Real(1.0); }, [] { return OfKind(VALUE_VEC3); }, 1e-08, -1},
    {"unset_vs_string", [] { return Val(MakeUnset()); }, [] { return Str("a"); }, 1e-08, 1},
};

INSTANTIATE_TEST_SUITE_P(Rules, CompareTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             return std::string(info.param.name);
                         });

class CompareArrays : public DsTest {};

TEST_F(CompareArrays, ByIdentityNeverByContents)
{
    Val a;
    a.v = DS_MakeArray(2);
    Val b;
    b.v = DS_MakeArray(2);
    Val sameAsA(a.v);
    EXPECT_EQ(VXCompareVal(a.get(), sameAsA.get(), 1e-08, false), 0);
    EXPECT_EQ(VXCompareVal(a.get(), b.get(), 1e-08, false), 1);
    EXPECT_EQ(VXCompareVal(a.get(), Undef().get(), 1e-08, false), 1);
    EXPECT_EQ(VXCompareVal(Real(1).get(), a.get(), 1e-08, false), 1);
}

TEST_F(CompareArrays, IllegalUseRaisesOnlyWhenAsked)
{
    Val a;
    a.v = DS_MakeArray(1);
    Val r = Real(1.0);
    EXPECT_EQ(VXCompareVal(a.get(), r.get(), 1e-08, false), 1);
    EXPECT_THROW(VXCompareVal(a.get(), r.get(), 1e-08, true), VXKVLException);
    g_fSuppressErrors = true;
    EXPECT_EQ(VXCompareVal(a.get(), r.get(), 1e-08, true), 1);
}

class CompareRaising : public DsTest {};

TEST_F(CompareRaising, UnsetReportsWhateverRaiseSays)
{
    Val unset(MakeUnset());
    Val r = Real(1.0);
    try {
        VXCompareVal(unset.get(), r.get(), 1e-08, false);
        FAIL() << "no report";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Cannot compare unset variables");
    }
    EXPECT_THROW(VXCompareVal(r.get(), unset.get(), 1e-08, false), VXKVLException);
    EXPECT_THROW(VXCompareVal(unset.get(), unset.get(), 1e-08, false), VXKVLException);
    g_fSuppressErrors = true;
    EXPECT_EQ(VXCompareVal(unset.get(), r.get(), 1e-08, false), 0);
}

TEST_F(CompareRaising, FailedConversionReportsOnlyWithRaise)
{
    Val letters = Str("abc");
    Val five = Real(5.0);
    EXPECT_EQ(VXCompareVal(letters.get(), five.get(), 1e-08, false), 1);
    try {
        VXCompareVal(five.get(), letters.get(), 1e-08, true);
        FAIL() << "no report";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "unable to convert string \"abc\" to float");
    }
}

TEST_F(CompareRaising, PrecisionIsStoredAsItsMagnitude)
{
    EXPECT_EQ(DS_SetPrecision(-0.25), 0.25);
    EXPECT_EQ(theprec, 0.25);
}

}  // namespace
