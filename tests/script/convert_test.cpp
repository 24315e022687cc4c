// labels: script
#include "script_fixture.h"

#include <limits>

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_convert.h"

namespace {

using Conversions = ScriptWorld;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// An object whose valueOf answers a number and whose toString answers a text.
void ValueOf42(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(42); }
// The text is created as a runtime string, so whoever receives the result releases it with
// FREE_RValue.
void ToStringHi(RValue& result, CInstance*, CInstance*, int, RValue*) { VXCreateString(&result, "hi"); }
// Handing back the object means the conversion still has no primitive, which is how Stubborn makes
// both of its methods fail.
void ReturnsSelf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    result = ScriptWorld::Obj(reinterpret_cast<VXObjectBase*>(self));
}

// The two methods answer differently on purpose: a result of 42 shows that valueOf was asked
// first, and "hi" that toString was.
VXObjectBase* Convertible()
{
    VXObjectBase* o = JS_NewPlainObject();
    o->Add("valueOf", static_cast<VXObjectBase*>(JS_SetupFunction(ValueOf42, 0, false)), 6);
    o->Add("toString", static_cast<VXObjectBase*>(JS_SetupFunction(ToStringHi, 0, false)), 6);
    return o;
}

// An object with neither method giving a primitive: both answer the object itself.
VXObjectBase* Stubborn()
{
    // Both methods are added to the object itself, so a conversion meets these and not the ones a
    // plain object gets from its prototype.
    VXObjectBase* o = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(o, nullptr, "Object");
    o->Add("valueOf", static_cast<VXObjectBase*>(JS_SetupFunction(ReturnsSelf, 0, false)), 6);
    o->Add("toString", static_cast<VXObjectBase*>(JS_SetupFunction(ReturnsSelf, 0, false)), 6);
    return o;
}

// Runs the conversion on a copy of v and returns the number as a double, checking on the way that
// the call reported success.
double Num(RValue v)
{
    RValue r = MakeUndefined();
    EXPECT_EQ(F_JS_ToNumber(&r, &v), 0);
    // A 64-bit result keeps its number in v64 and not in val, so the kind decides which field is
    // read.
    double d = KIND_RValue(&r) == VALUE_INT64 ? double(r.v64) : r.val;
    FREE_RValue(&r);
    return d;
}

TEST_F(Conversions, ToNumberOfValues)
{
    EXPECT_EQ(Num(MakeBool(true)), 1);
    EXPECT_EQ(Num(MakeInt32(-7)), -7);
    // 2^40 fits exactly in a double, so the comparison loses nothing.
    EXPECT_EQ(Num(MakeInt64(1LL << 40)), double(1LL << 40));
    RValue null;
    null.v64 = 0;
    null.flags = 0;
    null.kind = VALUE_NULL;
    EXPECT_EQ(Num(null), 0);
    EXPECT_TRUE(std::isnan(Num(MakeUndefined())));
    // Surrounding blanks are skipped and the hex prefix is understood: 1 * 16 + 10 = 26.
    EXPECT_EQ(Num(Str(" 0x1A ")), 26);
    EXPECT_EQ(Num(Obj(Convertible())), 42);
    // This result is read directly because Num would hide its kind: 0x100000000 is 2^32, too big
    // for 32 bits, and must come back as a 64-bit integer.
    RValue hex = MakeUndefined(), text = Str("0x100000000");
    F_JS_ToNumber(&hex, &text);
    EXPECT_EQ(KIND_RValue(&hex), VALUE_INT64);
    EXPECT_EQ(hex.v64, 4294967296LL);
    RValue out = MakeUndefined(), stubborn = Obj(Stubborn());
    // An object that yields no primitive is reported by the return code 1 and not by an exception.
    EXPECT_EQ(F_JS_ToNumber(&out, &stubborn), 1);
}

// The rows cover the formatting edges: negative zero loses its sign, 2^53 prints with all its
// digits, and 1e21 switches to exponent form. The object row gives "hi" and not "42", so toString
// is asked before valueOf here.
TEST_F(Conversions, ToStringOfValues)
{
    struct C {
        RValue in;
        const char* text;
    } cases[] = {
        {MakeReal(0.1), "0.1"},
        {MakeReal(-0.0), "0"},
        {MakeReal(kNaN), "NaN"},
        {MakeInt32(12), "12"},
        {MakeInt64(1LL << 53), "9007199254740992"},
        {MakeBool(true), "true"},
        {MakeBool(false), "false"},
        {MakeUndefined(), "undefined"},
        {MakeReal(1e21), "1e+21"},
        {Obj(Convertible()), "hi"},
    };
    for (C& c : cases) {
        RValue r = MakeUndefined();
        EXPECT_EQ(F_JS_ToString(&r, &c.in), 0);
        EXPECT_EQ(Text(r), c.text);
        FREE_RValue(&r);
    }
    // A plain object converts through the Object prototype's toString.
    RValue r = MakeUndefined(), plain = Obj(JS_NewPlainObject());
    F_JS_ToString(&r, &plain);
    EXPECT_EQ(Text(r), "[object Object]");
    FREE_RValue(&r);
    RValue stubborn = Obj(Stubborn());
    EXPECT_EQ(F_JS_ToString(&r, &stubborn), 1);
    // A vector has no text form of its own, so it gets a fixed placeholder text and no error.
    RValue vec;
    vec.v64 = 0;
    vec.flags = 0;
    vec.kind = VALUE_VEC3;
    F_JS_ToString(&r, &vec);
    EXPECT_EQ(Text(r), "[[unknown]]");
    FREE_RValue(&r);
}

TEST_F(Conversions, IntegerAndBooleanConversions)
{
    // 2147483648 is 2^31, one past the largest signed value, and wraps round to -2^31.
    RValue r = MakeUndefined(), big = MakeReal(2147483648.0);
    F_JS_ToInt32(&r, &big);
    EXPECT_EQ(r.val, -2147483648.0);
    // The fraction is dropped first, giving -1, and then 2^32 is added: 4294967295.
    RValue neg = MakeReal(-1.5);
    F_JS_ToUint32(&r, &neg);
    EXPECT_EQ(r.val, 4294967295.0);
    RValue s = Str("70000");
    JS_ToUint16(&r, &s);
    // Only the low 16 bits remain: 70000 - 65536 = 4464.
    EXPECT_EQ(r.val, 70000 - 65536);
    RValue frac = MakeReal(-3.7);
    // Rounding goes toward zero; rounding down would have given -4.
    EXPECT_EQ(F_JS_ToInteger(&frac), -3);

    RValue nan = MakeReal(kNaN), nanBool = MakeBool(true), empty = Str(""), obj = Obj(JS_NewPlainObject());
    // This value has the boolean kind but NaN as its number. It counts as true while a real NaN
    // counts as false, so the NaN rule must depend on the kind.
    nanBool.val = kNaN;
    EXPECT_FALSE(JS_ToBoolean(&nan));
    EXPECT_TRUE(JS_ToBoolean(&nanBool));
    EXPECT_FALSE(JS_ToBoolean(&empty));
    EXPECT_TRUE(JS_ToBoolean(&obj));
    RValue vec;
    vec.v64 = 0;
    vec.flags = 0;
    vec.kind = VALUE_VEC4;
    // Unlike the text conversion, the boolean conversion throws for a vector kind.
    EXPECT_THROW(JS_ToBoolean(&vec), VXKVLException);
}

TEST_F(Conversions, ToObjectWrapsPrimitives)
{
    // The string holds 7 bytes of UTF-8 for 3 characters, so its byte, character and UTF-16
    // lengths all differ and the length check below can tell them apart.
    RValue r = MakeUndefined(), n = MakeReal(5), b = MakeBool(true), s = Str("h\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_EQ(F_JS_ToObject(&r, &n), 0);
    EXPECT_STREQ(r.pObj->m_classTag, "Number");
    // The wrapper keeps the original value under this internal name.
    EXPECT_EQ(Get(r.pObj, "[[PrimitiveValue]]").val, 5);
    ASSERT_EQ(F_JS_ToObject(&r, &b), 0);
    EXPECT_STREQ(r.pObj->m_classTag, "Boolean");
    ASSERT_EQ(F_JS_ToObject(&r, &s), 0);
    EXPECT_STREQ(r.pObj->m_classTag, "String");
    EXPECT_EQ(Get(r.pObj, "length").val, 4);  // h, e-acute, and a surrogate pair
    // Index 3 is the second half of the surrogate pair, so the indexes count UTF-16 units just as
    // the length does.
    EXPECT_TRUE(JS_HasProperty(r.pObj, "3"));
    RValue u = MakeUndefined();
    // Undefined cannot be wrapped, and the caller learns this from the return code.
    EXPECT_EQ(F_JS_ToObject(&r, &u), 1);
}

RValue Null()
{
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_NULL;
    return v;
}

// The return code only says that the comparison was carried out; the answer itself comes back in
// r. The operands are taken by value, so the comparison works on copies.
bool Eq(RValue x, RValue y)
{
    RValue r = MakeReal(-1);
    EXPECT_EQ(JS_Global_abstractEqualityComparison(&r, &x, &y), 0);
    return r.val == 1.0;
}

TEST_F(Conversions, AbstractEqualityTable)
{
    // One object is shared by several rows because objects compare by identity: it equals itself,
    // but not a second Convertible whose valueOf gives the same 42.
    VXObjectBase* o = Convertible();
    struct C {
        const char* what;
        RValue x, y;
        bool equal;
    } cases[] = {
        {"null == undefined", Null(), MakeUndefined(), true},
        {"undefined == null", MakeUndefined(), Null(), true},
        {"'1' == 1", Str("1"), MakeReal(1), true},
        {"1 == '1'", MakeReal(1), Str("1"), true},
        {"true == 1", MakeBool(true), MakeReal(1), true},
        {"1 == true", MakeReal(1), MakeBool(true), true},
        {"int32 1 == int32 1", MakeInt32(1), MakeInt32(1), false},
        {"int32 1 == real 1", MakeInt32(1), MakeReal(1), false},
        {"NaN == NaN", MakeReal(kNaN), MakeReal(kNaN), false},
        {"0 == -0", MakeReal(0.0), MakeReal(-0.0), true},
        {"'ab' == 'ab'", Str("ab"), Str("ab"), true},
        {"object == 42 through valueOf", Obj(o), MakeReal(42), true},
        {"42 == object", MakeReal(42), Obj(o), true},
        {"object == itself", Obj(o), Obj(o), true},
        {"object == other object", Obj(o), Obj(Convertible()), false},
        {"null == 0", Null(), MakeReal(0), false},
    };
    for (C& c : cases) EXPECT_EQ(Eq(c.x, c.y), c.equal) << c.what;

    // The stubborn object is tried on each side in turn, since the message names the side that
    // could not be converted.
    RValue r = MakeReal(0), stubborn = Obj(Stubborn()), one = MakeReal(1);
    try {
        JS_Global_abstractEqualityComparison(&r, &one, &stubborn);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Failed to convert right-hand-side of == to a primitive.");
    }
    try {
        JS_Global_abstractEqualityComparison(&r, &stubborn, &one);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Failed to convert left-hand-side of == to a primitive.");
    }
}

// This comparison returns its answer directly and does not turn strings into numbers, so '1' and 1
// differ. Operand order matters for the number kinds: real 1 against int32 1 is true, the swapped
// pair false.
TEST_F(Conversions, StrictEqualityTable)
{
    VXObjectBase* a = JS_NewPlainObject();
    struct C {
        const char* what;
        RValue x, y;
        bool equal;
    } cases[] = {
        {"1 === true", MakeReal(1), MakeBool(true), true},
        {"real 1 === int32 1", MakeReal(1), MakeInt32(1), true},
        {"int32 1 === real 1", MakeInt32(1), MakeReal(1), false},
        {"'x' === 'x'", Str("x"), Str("x"), true},
        {"'1' === 1", Str("1"), MakeReal(1), false},
        {"two structs", Obj(a), Obj(JS_NewPlainObject()), false},
        {"same struct", Obj(a), Obj(a), true},
        {"null === undefined", Null(), MakeUndefined(), false},
        {"NaN === NaN", MakeReal(kNaN), MakeReal(kNaN), false},
    };
    for (C& c : cases) EXPECT_EQ(JS_Global_abstractStrictEqualityComparison(&c.x, &c.y), c.equal) << c.what;
}

// Checks "less than" with its three possible outcomes. Two strings compare as text, where a prefix
// comes before the longer string; a string against a number compares as a number, so '2' is below
// 10.
TEST_F(Conversions, RelationalTable)
{
    struct C {
        const char* what;
        RValue x, y;
        int answer;  // 1 true, 0 false, -1 undefined
    } cases[] = {
        {"ab < abc", Str("ab"), Str("abc"), 1},
        {"abc < ab", Str("abc"), Str("ab"), 0},
        {"b < a", Str("b"), Str("a"), 0},
        {"1 < NaN", MakeReal(1), MakeReal(kNaN), -1},
        {"-0 < 0", MakeReal(-0.0), MakeReal(0.0), 0},
        {"'2' < 10", Str("2"), MakeReal(10), 1},
        {"-Infinity < 5", MakeReal(-HUGE_VAL), MakeReal(5), 1},
        {"5 < Infinity", MakeReal(5), MakeReal(HUGE_VAL), 1},
        {"Infinity < Infinity", MakeReal(HUGE_VAL), MakeReal(HUGE_VAL), 0},
        {"object(42) < 43", Obj(Convertible()), MakeReal(43), 1},
    };
    for (C& c : cases) {
        RValue r = MakeUndefined();
        EXPECT_EQ(JS_Global_abstractRelationalComparison(&r, &c.x, &c.y, true), 0) << c.what;
        // An undefined result means that no order exists, as with NaN. It is mapped to -1 first
        // because val holds an answer only for the other kinds.
        int got = KIND_RValue(&r) == VALUE_UNDEFINED ? -1 : int(r.val);
        EXPECT_EQ(got, c.answer) << c.what;
    }
    RValue r = MakeUndefined(), stubborn = Obj(Stubborn()), one = MakeReal(1);
    // A side that yields no primitive ends in an exception, not in the undefined answer.
    EXPECT_THROW(JS_Global_abstractRelationalComparison(&r, &one, &stubborn, false), VXKVLException);
}

double Call(void (*fn)(RValue&, CInstance*, CInstance*, int, RValue*), std::initializer_list<RValue> args)
{
    // The elements of an initializer list are const, while the built-ins take a writable array, so
    // the values are copied into a vector.
    std::vector<RValue> a(args);
    RValue r = MakeUndefined();
    fn(r, nullptr, nullptr, int(a.size()), a.data());
    // Any result kind other than boolean or real becomes -999, a number none of the tests expects,
    // so a wrong kind shows up as a failed comparison.
    double d = KIND_RValue(&r) == VALUE_BOOL || KIND_RValue(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return d;
}

TEST_F(Conversions, GlobalParseFunctions)
{
    // Blanks, the sign and the hex prefix are all handled without a radix: -(16 + 15) = -31.
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("  -0x1F")}), -31);
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("ff"), MakeReal(16)}), 255);
    // With radix 8 the prefix has no meaning, so reading stops at the "x" and only the leading 0
    // counts. Radix 16 accepts the prefix, as the next line shows.
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("0x10"), MakeReal(8)}), 0);
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("0x10"), MakeReal(16)}), 16);
    // In radix 36 the letter z is the highest digit, 35. A radix of 37 is out of range and gives
    // NaN.
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("z"), MakeReal(36)}), 35);
    EXPECT_TRUE(std::isnan(Call(JS_Global_parseInt, {Str("12"), MakeReal(37)})));
    // A NaN radix counts as none given, so the text is read as decimal.
    EXPECT_EQ(Call(JS_Global_parseInt, {Str("12"), MakeReal(kNaN)}), 12);
    // The number is turned into text first, and parsing "123.9" stops at the point.
    EXPECT_EQ(Call(JS_Global_parseInt, {MakeReal(123.9)}), 123);
    EXPECT_TRUE(std::isnan(Call(JS_Global_parseInt, {})));
    // Parsing keeps the longest valid start, 3.5e2 = 350, and ignores the letters after it.
    EXPECT_EQ(Call(JS_Global_parseFloat, {Str(" 3.5e2xyz")}), 350);
    // A value too large for a double is expected to give NaN here and not infinity.
    EXPECT_TRUE(std::isnan(Call(JS_Global_parseFloat, {Str("1e999")})));
    // The argument is converted to a number before the test, so text that is no number counts as
    // NaN while "12" does not.
    EXPECT_EQ(Call(F_JS_IsNaN, {Str("abc")}), 1.0);
    EXPECT_EQ(Call(F_JS_IsNaN, {Str("12")}), 0.0);
    EXPECT_EQ(Call(F_JS_IsFinite, {MakeReal(HUGE_VAL)}), 0.0);
    EXPECT_EQ(Call(F_JS_IsFinite, {Str("3")}), 1.0);
    RValue stubborn = Obj(Stubborn());
    RValue r = MakeUndefined();
    try {
        JS_Global_parseInt(r, nullptr, nullptr, 1, &stubborn);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "parseInt expects a string as the first argument");
    }
}

TEST_F(Conversions, KindTests)
{
    RValue fn = Obj(JS_SetupFunction(ValueOf42, 0, false)), plain = Obj(JS_NewPlainObject()), n = MakeReal(1);
    EXPECT_TRUE(JS_IsCallable(&fn));
    EXPECT_FALSE(JS_IsCallable(&plain));
    EXPECT_FALSE(JS_IsCallable(&n));
    RValue vec;
    vec.v64 = 0;
    vec.flags = 0;
    vec.kind = VALUE_VEC3;
    // A vector kind raises an error here, whereas a number or a plain object is simply not
    // callable.
    EXPECT_THROW(JS_IsCallable(&vec), VXKVLException);
    // Real and boolean count as compatible with each other, but a string is compatible with
    // neither a number nor anything that merely converts to one.
    EXPECT_FALSE(IsNotCompatibleKind(VALUE_REAL, VALUE_BOOL));
    EXPECT_FALSE(IsNotCompatibleKind(VALUE_STRING, VALUE_STRING));
    EXPECT_TRUE(IsNotCompatibleKind(VALUE_STRING, VALUE_REAL));
    RValue inf = MakeReal(HUGE_VAL), nan = MakeReal(kNaN), one = MakeReal(1);
    EXPECT_TRUE(vxisinf(&inf));
    // NaN is expected to answer true as well, so this test alone does not tell infinity from NaN.
    EXPECT_TRUE(vxisinf(&nan));
    EXPECT_FALSE(vxisinf(&one));
}

}  // namespace
