// labels: core
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "runner/core/array.h"
#include "runner/core/ref_string.h"
#include "runner/core/value_ops.h"
#include "tests/core/value_ops_cases.h"
#include "tests/core/core_test_util.h"
#include "tests/core/gc_fixture.h"

namespace {

using namespace value_ops_cases;

// A null text becomes an empty string, because building a std::string from a null pointer is
// undefined. A value without text and one with empty text therefore look the same to these tests.
std::string Text(const VXRValue& v)
{
    const char* t = VXRValue_Text(&v);
    return t ? t : "";
}

TEST(ValueOps, NumericResultsByKindPair)
{
    const std::vector<NumCase> cases = NumericKindPairCases();
    for (const NumCase& c : cases) {
        // The rows share the same check lines, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        VXRValue r = Apply(c.a, c.op, c.b);
        // The kind decides which field is read below, so a wrong kind stops the test before a
        // field that was not set is compared.
        ASSERT_EQ(r.Kind(), c.kind);
        if (c.kind == VALUE_REAL || c.kind == VALUE_BOOL) EXPECT_DOUBLE_EQ(r.val, c.value);
        else if (c.kind == VALUE_INT32) EXPECT_EQ(r.v32, static_cast<int32_t>(c.value));
        else EXPECT_EQ(r.v64, static_cast<int64_t>(c.value));
    }
}

struct ErrCase {
    const char* name;
    VXRValue a;
    char op;
    VXRValue b;
    const char* message;
};

TEST(ValueOps, ErrorsByKindPair)
{
    // A null pointer value is put together by hand; the messages print it as null with type 3.
    VXRValue ptr;
    ptr.kind = VALUE_PTR;
    ptr.v64 = 0;
    // The messages name the assigning operator, such as *=, although Apply uses the binary one,
    // and give the text and kind number of both sides. The order of the operands matters: 1 +
    // undefined and undefined + 1 fail with different messages.
    const ErrCase cases[] = {
        {"number added to string", S("a"), '+', R(1), "unable to add a number to string"},
        {"non-numeric text added to real", R(1), '+', S("x"), "unable to convert string \"x\" to number"},
        {"string times number", S("ab"), '*', R(3), "invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"},
        {"real mod 0", R(5), '%', R(0), "unable to mod by 0"},
        {"string mod 0", S("5"), '%', I32(0), "unable to mod by 0"},
        {"int32 mod real 0", I32(5), '%', R(0), "unable to mod by 0"},
        {"int32 mod int32 0", I32(5), '%', I32(0), "unable to mod by 0"},
        {"int64 mod int64 0", I64(5), '%', I64(0), "unable to mod by 0"},
        {"int32 div int32 0", I32(5), '/', I32(0), "unable to divide by 0"},
        {"int32 div int64 0", I32(5), '/', I64(0), "unable to divide by 0"},
        {"int64 div int32 0", I64(5), '/', I32(0), "unable to divide by 0"},
        {"int32 minimum div -1", I32(INT32_MIN), '/', I32(-1), "unable to divide -2147483648 by -1"},
        {"int64 minimum div -1", I64(LLONG_MIN), '/', I64(-1), "unable to divide -9223372036854775808 by -1"},
        {"real div pointer", R(1), '/', ptr, "invalid type for /= lhs=1 (type=0), rhs=null (type=3)"},
        {"real mod pointer", R(1), '%', ptr, "invalid type for %= lhs=1 (type=0), rhs=null (type=3)"},
        {"pointer plus real", ptr, '+', R(2), "invalid type for += lhs=null (type=3), rhs=2 (type=0)"},
        {"1 plus undefined", R(1), '+', VXRValue::Undefined(), "REAL argument is undefined"},
        {"1 minus undefined", R(1), '-', VXRValue::Undefined(), "REAL argument is undefined"},
        {"non-numeric text taken from real", R(1), '-', S("x"), "unable to convert string \"x\" to number"},
        {"undefined plus 1", VXRValue::Undefined(), '+', R(1), "unable to add undefined to a string"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { Apply(c.a, c.op, c.b); }), c.message);
    }
}

TEST(ValueOps, SuppressedErrorLeavesOperandAsItWas)
{
    // With errors suppressed the operators return to the caller, so a failed operation must leave
    // the left operand with its old kind and value.
    SuppressErrors quiet;
    VXRValue a = I32(5);
    a /= I32(0);
    EXPECT_EQ(a.Kind(), VALUE_INT32);
    EXPECT_EQ(a.v32, 5);
    VXRValue m = I64(LLONG_MIN);
    // The quotient would be 9223372036854775808, one more than an int64 can hold, so the minimum
    // stays as it was.
    m /= I64(-1);
    EXPECT_EQ(m.v64, LLONG_MIN);
    VXRValue s = S("a");
    s += R(1);
    EXPECT_EQ(Text(s), "a");
}

TEST(ValueOps, RealModNaNGivesNaN)
{
    // NaN does not compare equal to zero, so this is not reported as a mod by 0 and the NaN
    // reaches the result.
    VXRValue r = R(5) % R(NAN);
    EXPECT_TRUE(std::isnan(r.val));
}

TEST(ValueOps, StringRepeatAndConcatenation)
{
    struct Case {
        // The count stands on the left; a string on the left of * is an error. Its fraction is
        // dropped, so 2.9 repeats twice, and zero or a negative count gives an empty string.
        VXRValue count;
        const char* text;
        const char* expected;
    } cases[] = {
        {R(3), "ab", "ababab"}, {R(0), "ab", ""},    {R(-1), "ab", ""},   {I32(2), "xy", "xyxy"},
        {I64(2), "z", "zz"},    {B(true), "q", "q"}, {R(2.9), "k", "kk"},
    };
    for (const Case& c : cases) {
        VXRValue r = c.count * S(c.text);
        EXPECT_EQ(r.Kind(), VALUE_STRING);
        EXPECT_EQ(Text(r), c.expected);
    }
    VXRValue joined = S("ab") + S("cd");
    EXPECT_EQ(Text(joined), "abcd");
    VXRValue appended = S("ab");
    appended += "!";
    EXPECT_EQ(Text(appended), "ab!");
    VXRValue self = S("ha");
    // The value is both source and target here, so its old text has to stay readable until the
    // joined text is built.
    self += self;
    EXPECT_EQ(Text(self), "haha");
}

TEST(ValueOps, TypedPlusForms)
{
    VXRValue a = I32(1);
    a += 2;
    EXPECT_EQ(a.Kind(), VALUE_INT32);
    EXPECT_EQ(a.v32, 3);
    // The int32 3 turns into a real to take the fraction, unlike the integer sum before it.
    a += 0.5;
    EXPECT_EQ(a.Kind(), VALUE_REAL);
    EXPECT_DOUBLE_EQ(a.val, 3.5);
    VXRValue b = I32(1);
    // The sum is 0x100000002, and the int32 on the left keeps its low 32 bits, which are 2.
    b += 0x100000001LL;
    EXPECT_EQ(b.v32, 2);
    VXRValue c = R(1);
    // A real on the left parses the string, where a string on the left would have been joined to
    // it.
    c += "2";
    EXPECT_DOUBLE_EQ(c.val, 3);
    VXRValue d = 5LL + I32(2);
    EXPECT_EQ(d.Kind(), VALUE_INT64);
    EXPECT_EQ(d.v64, 7);
    VXRValue e = 2 - R(0.5);
    EXPECT_DOUBLE_EQ(e.val, 1.5);
    EXPECT_EQ(ErrorOf([] {
                  VXRValue s = S("a");
                  s += 1;
              }),
              "unable to add a number to string");
    EXPECT_EQ(ErrorOf([] {
                  VXRValue u = VXRValue::Undefined();
                  u += 1;
              }),
              "unable to add undefined to a string");
}

TEST(ValueOps, OrAssign)
{
    VXRValue r = R(4.7);
    // The real passes through an integer for the OR and the result is stored back as a real; 4 | 1
    // and 5 | 1 both give 5.
    r |= 1LL;
    EXPECT_EQ(r.Kind(), VALUE_REAL);
    EXPECT_DOUBLE_EQ(r.val, 5);
    VXRValue i = I32(4);
    // 4 | 0x100000003 is 0x100000007, of which the int32 keeps the low 32 bits, 7.
    i |= 0x100000003LL;
    EXPECT_EQ(i.v32, 7);
    VXRValue s = S("1");
    // The | operator does not parse strings, so even numeric text is refused. Type 10 in the
    // message is the int64 on the right.
    EXPECT_EQ(ErrorOf([&] { s |= 1LL; }), "invalid type for |= lhs=1 (type=1), rhs=1 (type=10)");
}

TEST(ValueOps, IncrementAndDecrement)
{
    VXRValue b = B(true);
    // Incrementing a bool turns it into a real, 1 + 1 = 2, while decrementing one below keeps it a
    // bool.
    ++b;
    EXPECT_EQ(b.Kind(), VALUE_REAL);
    EXPECT_DOUBLE_EQ(b.val, 2);
    VXRValue c = B(true);
    --c;
    EXPECT_EQ(c.Kind(), VALUE_BOOL);
    EXPECT_DOUBLE_EQ(c.val, 0);
    VXRValue s = S("5");
    // Numeric text is parsed and the variable itself becomes a real.
    ++s;
    EXPECT_EQ(s.Kind(), VALUE_REAL);
    EXPECT_DOUBLE_EQ(s.val, 6);
    VXRValue i = I32(INT32_MAX);
    // The postfix form returns the value from before the step, and the step past INT32_MAX wraps
    // to INT32_MIN.
    VXRValue old = i++;
    EXPECT_EQ(old.v32, INT32_MAX);
    EXPECT_EQ(i.v32, INT32_MIN);
    VXRValue j = I64(0);
    j--;
    EXPECT_EQ(j.v64, -1);
    // The operator has one operand, so the message shows it on both sides, with empty text for
    // this kind.
    EXPECT_EQ(ErrorOf([] {
                  VXRValue p;
                  p.kind = VALUE_NULL;
                  ++p;
              }),
              "invalid type for ++ lhs= (type=12), rhs= (type=12)");
}

// An array value holding copies of items.
VXRValue ArrayOf(std::initializer_list<RValue> items)
{
    VXRValue v = VXRValue::Undefined();
    // The array is attached before the kind is set, so the value never claims to be an array
    // without having one.
    v.pRefArray = ARRAY_RefAlloc();
    v.kind = VALUE_ARRAY;
    int i = 0;
    // Asking for the slot at the next index makes it, so the array grows by one with each item.
    for (const RValue& it : items) COPY_RValue(ARRAY_LVAL_RValue(&v, i++), &it);
    return v;
}

// Arrays belong to the collector: the world frees them at the end of each test.
class ValueOpsArrays : public GCWorld {};

TEST_F(ValueOpsArrays, Indexing)
{
    EXPECT_EQ(ErrorOf([] {
                  VXRValue r = R(1);
                  r[0];
              }),
              "trying to index variable that is not an array");
    VXRValue a = ArrayOf({MakeReal(4), MakeInt32(5)});
    ASSERT_NE(a[1], nullptr);
    EXPECT_EQ(a[1]->v32, 5);
    EXPECT_EQ(ErrorOf([&] { a[-1]; }), "index out of bounds request -1 maximum size is 2");
    EXPECT_EQ(ErrorOf([&] { a[2]; }), "index out of bounds request 2 maximum size is 2");
    // With errors suppressed, an index out of range gives null, but index 0 of a value that is not
    // an array gives the value itself. Callers therefore still need a null check.
    SuppressErrors quiet;
    EXPECT_EQ(a[2], nullptr);
    VXRValue r = R(1);
    EXPECT_EQ(r[0], &r);
}

TEST_F(ValueOpsArrays, AssigningAnElementOfTheHeldArrayKeepsItAlive)
{
    VXRValue inner = ArrayOf({MakeReal(7)});
    VXRValue outer = ArrayOf({inner});
    // The raw pointer is kept only to check identity later; it holds no reference.
    RefDynamicArrayOfRValue* innerArray = inner.pRefArray;
    // After this, inner no longer refers to the array and the element inside outer does. The
    // assignment below reads from storage that outer owns, so it must take hold of the element
    // before it lets the old array go.
    FREE_RValue(&inner);
    // outer's only element is the inner array; the variable takes it over.
    outer = outer[0];
    ASSERT_EQ(outer.Kind(), VALUE_ARRAY);
    EXPECT_EQ(outer.pRefArray, innerArray);
    EXPECT_DOUBLE_EQ(outer[0]->val, 7);
}

TEST_F(ValueOpsArrays, ArrayText)
{
    VXRValue empty = ArrayOf({});
    VXRValue a = ArrayOf({MakeReal(1), VXRValue("a"), empty});
    VXTextBuffer text(16);
    text.append(&a);
    // Strings are quoted inside an array. An empty array shows two spaces because the opening and
    // the closing bracket each bring their own.
    EXPECT_STREQ(text.c_str(), "[ 1,\"a\",[  ] ]");
    // An array holding itself prints the inner reference as the quoted warning.
    VXRValue self = ArrayOf({MakeReal(2)});
    COPY_RValue(ARRAY_LVAL_RValue(&self, 1), &self);
    VXTextBuffer t2(16);
    t2.append(&self);
    EXPECT_STREQ(t2.c_str(), "[ 2,\"Warning: recursive array found\" ]");
    // Both globals must be back at zero, or the next conversion to text would start with state
    // left over from this walk.
    EXPECT_EQ(g_stringVisitedCurrent, 0);
    EXPECT_EQ(g_incQuotesSTRING_RValue, 0);
    // Freeing the element that refers back to the array breaks the cycle before the test ends.
    FREE_RValue(Array_GetEntry(self.pRefArray, 1));
}

TEST(ValueOps, AssignmentSharesStringsAndIgnoresSelf)
{
    VXRValue a = S("text");
    RefString* holder = a.pRefString;
    // The count is 1 here, so an assignment that released the old string first would destroy the
    // text it is about to share.
    a = a;
    EXPECT_EQ(a.pRefString, holder);
    EXPECT_EQ(holder->count(), 1);
    {
        VXRValue b = R(1);
        b = a;
        EXPECT_EQ(b.pRefString, holder);
        EXPECT_EQ(holder->count(), 2);
        // Assigning a pointer copies the value it points to. b already shares this string, so the
        // count stays at 2.
        b = &a;
        EXPECT_EQ(holder->count(), 2);
    }
    EXPECT_EQ(holder->count(), 1);
    // This drops the last counted reference, so holder must not be used after it.
    a = "other";
    EXPECT_EQ(Text(a), "other");
}

TEST(ValueOps, LocalArgsCopiesAndPadsWithUndefined)
{
    VXRValue arg = S("x");
    VXRValue* argv[] = {&arg};
    {
        // One argument is given and three are wanted, so one is copied and two are filled in. The
        // copy has its own address but shares the string, which raises the count to 2 until args
        // goes out of scope.
        VXLocalArgs args(1, 3, argv);
        ASSERT_EQ(args.m_count, 3);
        EXPECT_NE(args[0], &arg);
        EXPECT_EQ(args[0]->pRefString, arg.pRefString);
        EXPECT_EQ(arg.pRefString->count(), 2);
        EXPECT_EQ(args[1]->Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(args[2]->Kind(), VALUE_UNDEFINED);
        // Each pointer addresses its own value, right after the pointer array.
        EXPECT_EQ(reinterpret_cast<char*>(args[0]), reinterpret_cast<char*>(args.m_args) + 3 * sizeof(void*));
    }
    EXPECT_EQ(arg.pRefString->count(), 1);
}

}  // namespace
