// labels: script array_object array_json
// Math and Number as scripts reach them: the functions hang on the global object's "Math" and
// on Number.prototype, and are called through the object model.
#include "script_fixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_math_number.h"
#include "runner/script/number_text.h"

namespace {

const double kMathNaN = std::numeric_limits<double>::quiet_NaN();
const double kMathInf = std::numeric_limits<double>::infinity();

class MathNumber : public ScriptWorld {
public:
    double Math(const char* name, std::vector<RValue> args)
    {
        RValue fn = Get(Get(g_pGlobal, "Math").pObj, name);
        RValue r = MakeUndefined();
        Call_RValue(Get(g_pGlobal, "Math").pObj, &r, &fn, int(args.size()), args.data());
        EXPECT_EQ(K(r), VALUE_REAL) << name;
        return r.val;
    }
    VXObjectBase* NewNumber(double d)
    {
        RValue r = MakeUndefined(), v = MakeReal(d);
        JS_Number_Constructor(r, nullptr, nullptr, 1, &v);
        return r.pObj;
    }
    RValue Method(VXObjectBase* self, const char* name, std::vector<RValue> args)
    {
        RValue fn = Get(self, name);
        RValue r = MakeUndefined();
        Call_RValue(self, &r, &fn, int(args.size()), args.data());
        m_owned.push_back(r);
        return r;
    }
    std::string NumText(double d, const char* name, std::vector<RValue> args)
    {
        return Text(Method(NewNumber(d), name, std::move(args)));
    }
    // The message of the error a call throws, or "" when it throws none.
    std::string ErrorOf(VXObjectBase* self, const char* name, std::vector<RValue> args)
    {
        try {
            Method(self, name, std::move(args));
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
};

RValue RealOf(double d) { return MakeReal(d); }

// Same double, with NaN equal to NaN and the zeros told apart.
void ExpectSame(double got, double want, const std::string& what)
{
    if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
    else {
        EXPECT_EQ(got, want) << what;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << what << " sign";
    }
}

TEST_F(MathNumber, Pow)
{
    const struct {
        double x, y, want;
    } cases[] = {
        {kMathNaN, 0, 1},
        {kMathNaN, -0.0, 1},
        {2, kMathNaN, kMathNaN},
        {1, kMathInf, kMathNaN},
        {-1, -kMathInf, kMathNaN},
        {2, kMathInf, kMathInf},
        {0.5, kMathInf, 0},
        {0.5, -kMathInf, kMathInf},
        {-8, 1.0 / 3, kMathNaN},
        {-0.0, -3, -kMathInf},
        {-0.0, -2, kMathInf},
        {-0.0, 3, -0.0},
        {0, -1, kMathInf},
        {-kMathInf, 3, -kMathInf},
        {-kMathInf, 2, kMathInf},
        {-kMathInf, -3, -0.0},
        {kMathInf, -1, 0},
        {-2, 2147483648.0, kMathNaN},
        {-2, 3, -8},
        {2, 0.5, std::sqrt(2.0)},
    };
    for (const auto& c : cases)
        ExpectSame(Math("pow", {RealOf(c.x), RealOf(c.y)}), c.want,
                   "pow(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    ExpectSame(Math("pow", {RealOf(2)}), kMathNaN, "pow with one argument");
}

TEST_F(MathNumber, RoundMaxMinAndOthers)
{
    const struct {
        double x, want;
    } rounds[] = {
        {2.5, 3},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, -0.0},
        {-0.2, -0.0},
        {0.49999999999999994, 0},
        {kMathNaN, kMathNaN},
        {kMathInf, kMathInf},
        {-kMathInf, -kMathInf},
        {-0.0, -0.0},
        {4503599627370497.0, 4503599627370497.0},
        {-3.7, -4},
        {1.5, 2},
    };
    for (const auto& c : rounds) ExpectSame(Math("round", {RealOf(c.x)}), c.want, "round(" + std::to_string(c.x) + ")");

    ExpectSame(Math("max", {}), -kMathInf, "max()");
    ExpectSame(Math("min", {}), kMathInf, "min()");
    ExpectSame(Math("max", {RealOf(1), RealOf(kMathNaN), RealOf(3)}), kMathNaN, "max with NaN");
    ExpectSame(Math("min", {RealOf(4), RealOf(-2), RealOf(3)}), -2, "min");
    ExpectSame(Math("max", {RealOf(-0.0), RealOf(0)}), -0.0, "the earlier zero stays");
    ExpectSame(Math("max", {Str("7"), RealOf(3)}), 7, "max converts text");
    ExpectSame(Math("abs", {RealOf(-0.0)}), 0, "abs(-0)");
    ExpectSame(Math("sqrt", {RealOf(-1)}), kMathNaN, "sqrt(-1)");
    ExpectSame(Math("sin", {}), kMathNaN, "sin()");
    ExpectSame(Math("atan2", {RealOf(1), RealOf(1)}), std::atan2(1.0, 1.0), "atan2");
    for (int i = 0; i < 200; ++i) {
        double r = Math("random", {});
        EXPECT_TRUE(r >= 0 && r < 1) << r;
    }
    EXPECT_EQ(Get(Get(g_pGlobal, "Math").pObj, "PI").val, 3.141592653589793);
    EXPECT_EQ(Own(Get(g_pGlobal, "Math").pObj, "E").flags, 0u);
}

TEST_F(MathNumber, ToStringInARadix)
{
    const struct {
        double value;
        double radix;
        const char* want;
    } cases[] = {
        {255, 16, "ff"},        {0.5, 2, "0.1"},
        {-2.5, 2, "-10.1"},     {0, 2, "0"},
        {35, 36, "z"},          {10.75, 8, "12.6"},
        {-255, 16.9, "-ff"},    {1e21, 10, "1e+21"},
        {kMathNaN, 2, "NaN"},   {-kMathInf, 2, "-Infinity"},
        {5, kMathNaN, nullptr},  // NaN is radix 0: out of range
    };
    for (const auto& c : cases) {
        VXObjectBase* n = NewNumber(c.value);
        if (c.want == nullptr) {
            EXPECT_EQ(ErrorOf(n, "toString", {RealOf(c.radix)}),
                      "Number.prototype.toString radix must be between 2 and 36 inclusive.");
            continue;
        }
        EXPECT_EQ(Text(Method(n, "toString", {RealOf(c.radix)})), c.want) << c.value << " in " << c.radix;
    }
    for (double bad : {1.0, 37.0, -16.0})
        EXPECT_EQ(ErrorOf(NewNumber(3), "toString", {RealOf(bad)}),
                  "Number.prototype.toString radix must be between 2 and 36 inclusive.");
    EXPECT_EQ(NumText(255, "toString", {RealOf(16), RealOf(1)}), "255");  // a second argument drops the radix
    EXPECT_EQ(NumText(255, "toString", {MakeUndefined()}), "255");
    EXPECT_EQ(ErrorOf(JS_NewPlainObject(), "toString", {}), "");  // Object.prototype's, not Number's
}

TEST_F(MathNumber, FractionsThatNeverEndStayBounded)
{
    // One half in an odd radix repeats for ever; the text stops at the precision a double has.
    const struct {
        double value;
        int radix;
        const char* prefix;
    } cases[] = {{0.5, 3, "0.1111111111"},
                 {0.1, 3, "0.0022002200"},
                 {1.0 / 3, 7, "0.2222222222"},
                 {-1e-300, 5, "-0.0000000000"},
                 {123456.789, 35, "2urb."}};
    for (const auto& c : cases) {
        std::string t = NumText(c.value, "toString", {RealOf(c.radix)});
        EXPECT_EQ(t.rfind(c.prefix, 0), 0u) << t;
        EXPECT_LT(t.size(), 700u) << t;
        // What the text says reads back to a value within a double's precision.
        double back = 0, scale = 1, sign = t[0] == '-' ? -1 : 1;
        size_t dot = t.find('.');
        for (size_t i = sign < 0 ? 1 : 0; i < dot; ++i) back = back * c.radix + std::stoi(t.substr(i, 1), nullptr, 36);
        for (size_t i = dot + 1; i < t.size(); ++i) back += std::stoi(t.substr(i, 1), nullptr, 36) * (scale /= c.radix);
        EXPECT_NEAR(sign * back, c.value, std::fabs(c.value) * 1e-14) << t;
    }
    // Radix 2 still gives every digit of an exact binary fraction.
    EXPECT_EQ(NumText(0.1, "toString", {RealOf(2)}), "0.0001100110011001100110011001100110011001100110011001101");
    char small[1400];
    size_t n = JS_NumberToRadixText(std::numeric_limits<double>::denorm_min(), 2, small, sizeof small);
    EXPECT_EQ(n, 1076u);
    EXPECT_EQ(small[n - 1], '1');
    n = JS_NumberToRadixText(-std::numeric_limits<double>::max(), 2, small, sizeof small);
    EXPECT_EQ(n, 1025u);
}

TEST_F(MathNumber, FixedExponentialAndPrecision)
{
    const struct {
        double value;
        const char* fn;
        std::vector<RValue> args;
        const char* want;
    } cases[] = {
        {3.14159, "toFixed", {RealOf(2)}, "3.14"},
        {3.5, "toFixed", {}, "4"},
        {1e21, "toFixed", {RealOf(2)}, "1e+21"},
        {-1e21, "toFixed", {RealOf(2)}, "-1e+21"},
        {kMathNaN, "toFixed", {RealOf(2)}, "NaN"},
        {1.005, "toFixed", {RealOf(20)}, "1.00499999999999989342"},
        {123.456, "toExponential", {}, "1.23456e+02"},
        {123.456, "toExponential", {RealOf(0)}, "1e+02"},
        {123.456, "toExponential", {MakeUndefined()}, "1.23456e+02"},
        {123, "toPrecision", {RealOf(5)}, "123.00"},
        {1.5, "toPrecision", {RealOf(5)}, "1.5"},
        {123456, "toPrecision", {RealOf(2)}, "1.2e+05"},
        {0.000123, "toPrecision", {RealOf(2)}, "0.00012"},
        {42, "toPrecision", {}, "42"},
        {7, "toLocaleString", {}, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumText(c.value, c.fn, c.args), c.want) << c.value << " " << c.fn;

    VXObjectBase* n = NewNumber(1);
    EXPECT_EQ(ErrorOf(n, "toFixed", {RealOf(21)}), "Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    EXPECT_EQ(ErrorOf(n, "toFixed", {RealOf(-1)}), "Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    EXPECT_EQ(ErrorOf(n, "toExponential", {RealOf(21)}),
              "Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    for (double bad : {0.0, 21.0, kMathNaN})
        EXPECT_EQ(ErrorOf(n, "toPrecision", {RealOf(bad)}),
                  "Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
}

TEST_F(MathNumber, ConstructorAndValueOf)
{
    VXObjectBase* ctor = Get(g_pGlobal, "Number").pObj;
    RValue r = MakeUndefined(), twelve = Str("12"), bad = Str("x"), number = Get(g_pGlobal, "Number");
    Call_RValue(nullptr, &r, &number, 0, nullptr);
    ExpectSame(r.val, 0, "Number()");
    Call_RValue(nullptr, &r, &number, 1, &twelve);
    ExpectSame(r.val, 12, "Number('12')");
    Call_RValue(nullptr, &r, &number, 1, &bad);
    ExpectSame(r.val, kMathNaN, "Number('x')");

    VXObjectBase* five = NewNumber(5);
    EXPECT_STREQ(five->m_classTag, "Number");
    EXPECT_EQ(Own(five, "[[PrimitiveValue]]").val, 5);
    EXPECT_EQ(Method(five, "valueOf", {}).val, 5);
    EXPECT_EQ(five->m_protoObject, ctor->InternalReadVXVar(0)->pObj);

    // A plain struct borrowing the methods is refused.
    VXObjectBase* plain = JS_NewPlainObject();
    RValue valueOf = Get(five, "valueOf"), out = MakeUndefined();
    try {
        Call_RValue(plain, &out, &valueOf, 0, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "NoMessage");
    }
    EXPECT_EQ(Get(ctor, "MAX_VALUE").val, std::numeric_limits<double>::max());
    EXPECT_EQ(Get(ctor, "MIN_VALUE").val, std::numeric_limits<double>::denorm_min());
    EXPECT_TRUE(std::isnan(Get(ctor, "NaN").val));
    EXPECT_EQ(Get(ctor, "NEGATIVE_INFINITY").val, -kMathInf);
    // ToObject of a number now hangs from Number.prototype.
    RValue num = MakeReal(2), wrapped = MakeUndefined();
    F_JS_ToObject(&wrapped, &num);
    EXPECT_EQ(wrapped.pObj->m_protoObject, ctor->InternalReadVXVar(0)->pObj);
    EXPECT_EQ(Text(Method(wrapped.pObj, "toString", {RealOf(2)})), "10");
}

}  // namespace
