// labels: script array_object array_json
// The Array object and its element store, and Array.prototype as scripts reach it: each function
// is looked up through an array's prototype chain and called as a method.
#include "script_fixture.h"

#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"

namespace {

// Arrays are built from native values, worked on through the functions scripts would call, and
// compared as one line of text that shows every slot of the element store. The store is an object
// apart from the array, so a test can look at holes, capacity and flags that a script's read of an
// element would not show. Callbacks are plain native functions with nowhere to keep state, so they
// share g_target, g_calls and g_seen. A test has to set the ones its callback uses before it makes
// the call.
class ArrayObject : public ScriptWorld {
public:
    // Hands back a bare pointer and roots nothing: a test that runs the collector has to make the
    // array reachable itself.
    VXObjectBase* Arr(std::vector<RValue> values)
    {
        RValue r = MakeUndefined();
        JS_NewArrayOfValues(&r, int(values.size()), values.data());
        return r.pObj;
    }
    static VXObjectBase* Store(VXObjectBase* arr) { return ArrayStore_Of(arr); }

    // Calls the method name found on obj (through its prototypes) with obj as this.
    RValue Call(VXObjectBase* obj, const char* name, std::vector<RValue> args = {})
    {
        RValue fn = Get(obj, name);
        EXPECT_TRUE(JS_IsCallable(&fn)) << name;
        RValue r = MakeUndefined();
        Call_RValue(obj, &r, &fn, int(args.size()), args.data());
        m_owned.push_back(r);
        return r;
    }
    std::string CallText(VXObjectBase* obj, const char* name, std::vector<RValue> args = {})
    {
        return Text(Call(obj, name, std::move(args)));
    }

    // The store's slots: "_" a hole, "u" undefined, numbers as %g, strings quoted.
    static std::string Describe(VXObjectBase* arr)
    {
        VXObjectBase* store = ArrayStore_Of(arr);
        // An object without a store gives a text that fails the comparison readably, where reading
        // its slots would dereference null.
        if (store == nullptr) return "<no store>";
        std::string out;
        for (uint32_t i = 0; i < store->m_slotCount; ++i) {
            if (i) out += ",";
            const RValue& v = store->m_slotValues[i];
            char buf[64];
            switch (K(v)) {
            case VALUE_UNSET:
                out += "_";
                break;
            case VALUE_UNDEFINED:
                out += "u";
                break;
            case VALUE_REAL:
                std::snprintf(buf, sizeof buf, "%g", v.val);
                out += buf;
                break;
            case VALUE_STRING:
                out += "'" + Text(v) + "'";
                break;
            case VALUE_BOOL:
                out += v.val != 0 ? "true" : "false";
                break;
            default:
                // Objects land here, a nested array among them, so a test that cares what is
                // inside describes the inner array by itself.
                out += "?";
            }
        }
        return out;
    }
    static CScriptRef* Fn(JSNativeFn fn) { return JS_SetupFunction(fn, 2, false); }
    static RValue FnValue(JSNativeFn fn) { return Obj(Fn(fn)); }
    static void MakeHole(VXObjectBase* arr, uint32_t i)
    {
        // The old value is released before the slot is overwritten, and the slot count stays, so
        // the array keeps its length. Nothing checks i: it has to be below the slot count.
        FREE_RValue(&Store(arr)->m_slotValues[i]), Store(arr)->m_slotValues[i] = MakeUnset();
    }
};

RValue R(double d) { return MakeReal(d); }

// ---- callbacks ----
VXObjectBase* g_target = nullptr;
// The callbacks only count up, so a test that reads this, or needs ClearsArray to see its first
// call, sets it to 0 beforehand.
int g_calls = 0;
std::vector<std::string> g_seen;

// Like the next three, it reads val without looking at the kind or the argument count, so it is
// for arrays of numbers only.
void Double(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeReal(args[0].val * 2); }
void IsEven(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeBool(int(args[0].val) % 2 == 0); }
// The running total comes first and the element second, the order reduce and reduceRight pass them
// in.
void Sum(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeReal(args[0].val + args[1].val); }
void Ascending(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(args[0].val - args[1].val);
}
void Half(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(0.5); }
void Throws(RValue&, CInstance*, CInstance*, int, RValue*) { VXError("comparator failed"); }
// Writes each call down as count, index, third argument and this, such as "3:0:store:noself". The
// third argument is compared with g_target's store and not with the array object, so g_target has
// to be the array being walked.
void RecordArgs(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    ++g_calls;
    std::string s = std::to_string(argc) + ":";
    if (argc > 1) s += std::to_string(int(args[1].val));
    if (argc > 2 && KIND_RValue(&args[2]) == VALUE_OBJECT)
        s += args[2].pObj == ArrayStore_Of(g_target) ? ":store" : ":other";
    s += reinterpret_cast<VXObjectBase*>(self) == nullptr ? ":noself" : ":self";
    g_seen.push_back(s);
}
// Empties the array it walks on its first call, then compares as numbers.
void ClearsArray(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // Only the first comparison rewrites the array; doing it each time would hide whether later
    // comparisons still work from the values the sort began with.
    if (g_calls++ == 0) {
        RValue zero = MakeReal(0);
        JS_Object_Put(g_target, &zero, "length", true);
        // and grows it again far past its old size, moving its slots
        for (int i = 0; i < 100; ++i) {
            // The values 1000 to 1099 do not occur in the array being sorted, so one that turns up
            // in the result must have come from here.
            RValue v = MakeReal(1000 + i);
            SetArrayEntry(ArrayStore_Of(g_target), i, &v);
        }
    }
    // A pair that is not two numbers counts as equal, since val means nothing as a number when the
    // value is a string.
    result = MakeReal(
        KIND_RValue(&args[0]) == VALUE_REAL && KIND_RValue(&args[1]) == VALUE_REAL ? args[0].val - args[1].val : 0);
}
// Cuts the array it walks down to one element.
void Shrinks(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    ++g_calls;
    RValue one = MakeReal(1);
    JS_Object_Put(g_target, &one, "length", true);
    // True keeps every going, so only the lost elements can end its walk; some stops at the first
    // true anyway.
    result = MakeBool(true);
}

TEST_F(ArrayObject, StoreGrowsByHalfAndFillsGapsWithUndefined)
{
    RValue r = MakeUndefined();
    F_JSNewArray_NoArguments(&r, nullptr, nullptr, 0);
    VXObjectBase* store = Store(r.pObj);
    ASSERT_NE(store, nullptr);
    RValue v = Str("five");
    // Slot 5 of an empty store needs six slots, and the capacity becomes exactly 6. The five
    // skipped slots hold undefined and are not holes, a difference that join and the callback
    // functions can see.
    SetArrayEntry(store, 5, &v);
    EXPECT_EQ(store->m_slotCount, 6u);
    EXPECT_EQ(store->m_slotCapacity, 6u);
    EXPECT_EQ(Describe(r.pObj), "u,u,u,u,u,'five'");
    // The flags are compared whole, so an extra bit fails as well as a missing one.
    EXPECT_EQ(store->m_slotValues[5].flags, uint32_t(ERV_Writable | ERV_Configurable));
    // One slot more than the capacity of 6 holds: half as much again is 6 + 3 = 9, of which 7 are
    // in use.
    SetArrayEntry(store, 6, &v);
    EXPECT_EQ(store->m_slotCapacity, 9u);
    EXPECT_EQ(Get(r.pObj, "length").val, 7);
    EXPECT_EQ(Text(Get(r.pObj, "6")), "five");
    EXPECT_EQ(K(Get(r.pObj, "40")), VALUE_UNDEFINED);  // past the end reads undefined
}

TEST_F(ArrayObject, LengthSetterShrinksAndGrows)
{
    VXObjectBase* a = Arr({R(1), Str("two"), R(3), R(4), R(5)});
    RValue two = R(2), ten = R(10);
    JS_Object_Put(a, &two, "length", true);
    EXPECT_EQ(Describe(a), "1,'two'");
    // Shrinking gives the spare capacity back too; it does not just lower the count.
    EXPECT_EQ(Store(a)->m_slotCapacity, 2u);
    // The eight new slots read undefined: the 3, 4 and 5 cut off before do not come back.
    JS_Object_Put(a, &ten, "length", true);
    EXPECT_EQ(Describe(a), "1,'two',u,u,u,u,u,u,u,u");
    EXPECT_EQ(Get(a, "length").val, 10);
}

TEST_F(ArrayObject, ElementNamesAndKeys)
{
    VXObjectBase* a = Arr({R(7), R(8)});
    RValue v = Str("x");
    JS_Object_Put(a, &v, "3", true);  // an index name goes to the store
    EXPECT_EQ(Describe(a), "7,8,u,'x'");
    EXPECT_EQ(Own(a, "").val, 7);  // the empty name is element 0
    EXPECT_TRUE(JS_HasProperty(a, "1"));
    RValue named = R(9);
    JS_Object_Put(a, &named, "name", true);  // any other name stays a property of the array
    EXPECT_EQ(Get(a, "name").val, 9);
    EXPECT_EQ(Describe(a), "7,8,u,'x'");
    // An index past what the store can hold is kept by name, and the store is left alone.
    RValue far = R(4);
    JS_Object_Put(a, &far, "99999999999", true);
    EXPECT_EQ(Get(a, "99999999999").val, 4);
    EXPECT_EQ(Describe(a), "7,8,u,'x'");

    RValue arr = Obj(a), out = MakeUndefined();
    const struct {
        RValue key;
        const char* want;
    } reads[] = {{R(1.9), "8"}, {R(-1), "u"}, {MakeUndefined(), "u"}, {R(3), "x"}};
    // A key of 1.9 is cut to 1 and reads 8. The keys -1 and undefined name no element, yet the
    // read still answers true and gives undefined; false is for a holder that is no array, as the
    // number at the end of the test shows.
    for (const auto& c : reads) {
        RValue key = c.key;
        ASSERT_TRUE(JSArrayGet(&arr, &key, &out));
        std::string got = K(out) == VALUE_UNDEFINED ? "u"
                          : K(out) == VALUE_STRING  ? Text(out)
                                                    : std::to_string(int(out.val));
        EXPECT_EQ(got, c.want);
        FREE_RValue(&out);
    }
    RValue key = R(5), val = R(55);
    // Index 5 is two past the last element, so slot 4 is filled with undefined on the way.
    JSArrayPut(&arr, &key, &val);
    EXPECT_EQ(Describe(a), "7,8,u,'x',u,55");
    RValue notObject = R(1);
    EXPECT_FALSE(JSArrayGet(&notObject, &key, &out));
}

TEST_F(ArrayObject, IsArrayAndScriptArrays)
{
    RValue isArray = Get(Get(g_pGlobal, "Array").pObj, "isArray");
    RValue r = MakeUndefined();
    RValue arr = Obj(Arr({}));
    Call_RValue(nullptr, &r, &isArray, 1, &arr);
    EXPECT_TRUE(K(r) == VALUE_BOOL && r.val == 1);
    RValue kvl = MakeUndefined(), items[3] = {R(1), Str("b"), R(3)};
    F_NewKVLArray(kvl, nullptr, nullptr, 3, items);
    ASSERT_EQ(K(kvl), VALUE_ARRAY);
    EXPECT_EQ(Array_GetLength(kvl.pRefArray), 3);
    // Two references are held right after creation, which is why the end of the test drops one by
    // hand before it frees the value.
    EXPECT_EQ(Array_GetRef(kvl.pRefArray), 2);
    EXPECT_EQ(Text(*Array_GetEntry(kvl.pRefArray, 1)), "b");
    // A script array is a value kind of its own and not an Array object, so isArray answers false
    // for it, as it does with no argument at all.
    Call_RValue(nullptr, &r, &isArray, 1, &kvl);
    EXPECT_TRUE(K(r) == VALUE_BOOL && r.val == 0);
    Call_RValue(nullptr, &r, &isArray, 0, nullptr);
    EXPECT_EQ(r.val, 0);
    Array_DecRef(kvl.pRefArray);
    FREE_RValue(&kvl);
}

TEST_F(ArrayObject, PrototypeFunctionsAndTheirLengths)
{
    VXObjectBase* a = Arr({});
    const struct {
        const char* name;
        double length;
    } cases[] = {{"join", 0}, {"push", 1},        {"slice", 2},   {"splice", 2},
                 {"sort", 1}, {"reduceRight", 1}, {"toString", 0}};
    // The length read here belongs to the function object found through the prototype, not to the
    // array.
    for (const auto& c : cases) EXPECT_EQ(Get(Get(a, c.name).pObj, "length").val, c.length) << c.name;
    EXPECT_EQ(Get(Get(g_pGlobal, "Array").pObj, "length").val, 0);
    EXPECT_EQ(Get(a, "constructor").pObj, Get(g_pGlobal, "Array").pObj);
}

TEST_F(ArrayObject, JoinAndToString)
{
    VXObjectBase* holes = Arr({R(1), R(2), R(3)});
    MakeHole(holes, 1);
    VXObjectBase* undef = Arr({R(1), MakeUndefined(), R(3)});
    const struct {
        VXObjectBase* arr;
        std::vector<RValue> args;
        const char* want;
    } cases[] = {
        {holes, {}, "1,3"},  // no separator for the absent element
        {undef, {}, "1,,3"},
        {undef, {MakeUndefined()}, "1undefinedundefined3"},  // the text undefined separates
        {Arr({R(1.5), Str("a"), MakeBool(true)}), {Str(" - ")}, "1.5 - a - true"},
        {Arr({}), {}, ""},
    };
    // An undefined element joins as empty text but keeps its separators, while a hole loses both.
    // With undefined passed as the separator, 1, undefined, 3 becomes "1" + "undefined" + "" +
    // "undefined" + "3".
    for (const auto& c : cases) EXPECT_EQ(CallText(c.arr, "join", c.args), c.want);
    // The inner array is turned to text in its turn, "2,3", so the nesting does not show in the
    // result.
    EXPECT_EQ(CallText(Arr({R(1), Obj(Arr({R(2), R(3)}))}), "toString"), "1,2,3");
}

TEST_F(ArrayObject, ConcatClosesHolesAndTurnsOthersToText)
{
    VXObjectBase* a = Arr({R(1)});
    VXObjectBase* holed = Arr({R(4), R(5), R(6)});
    MakeHole(holed, 1);
    // An array argument is spread and its numbers stay numbers: 4, hole, 6 adds 4 and 6. The plain
    // number 2 is added as the string '2'. The array called on is left as it was.
    RValue r = Call(a, "concat", {R(2), Obj(holed)});
    EXPECT_EQ(Describe(r.pObj), "1,'2',4,6");
    EXPECT_EQ(Describe(a), "1");
}

TEST_F(ArrayObject, PushPopShiftUnshiftReverse)
{
    VXObjectBase* a = Arr({});
    // Popping an empty array must not take the length below 0.
    EXPECT_EQ(K(Call(a, "pop")), VALUE_UNDEFINED);
    EXPECT_EQ(Get(a, "length").val, 0);
    EXPECT_EQ(Call(a, "push", {R(1)}).val, 1);
    EXPECT_EQ(Call(a, "push", {R(2), R(3)}).val, 3);
    EXPECT_EQ(Call(a, "pop").val, 3);
    EXPECT_EQ(Describe(a), "1,2");
    // Several arguments go in as a block, in the order given, and the answer is the new length.
    EXPECT_EQ(Call(a, "unshift", {Str("a"), Str("b")}).val, 4);
    EXPECT_EQ(Describe(a), "'a','b',1,2");
    // With no arguments nothing moves and the current length, 4, comes back.
    EXPECT_EQ(Call(a, "unshift").val, 4);
    EXPECT_EQ(Text(Call(a, "shift")), "a");
    EXPECT_EQ(Describe(a), "'b',1,2");
    // Reversing works in place: the answer is the same object, not a copy.
    EXPECT_EQ(Call(a, "reverse").pObj, a);
    EXPECT_EQ(Describe(a), "2,1,'b'");
    // Elements that unshift and push wrote can be written again by name.
    RValue nine = R(9);
    JS_Object_Put(a, &nine, "0", true);
    EXPECT_EQ(Describe(a), "9,1,'b'");
}

TEST_F(ArrayObject, SliceAndSplice)
{
    VXObjectBase* a = Arr({R(0), R(1), R(2), R(3), R(4)});
    const struct {
        std::vector<RValue> args;
        const char* want;
    } slices[] = {
        {{R(1), R(3)}, "1,2"}, {{R(-2)}, "3,4"},  {{R(-9), R(2)}, "0,1"},
        {{R(3), R(1)}, ""},    {{}, "0,1,2,3,4"}, {{R(2), MakeUndefined()}, "2,3,4"},
    };
    // All rows share one array, so they also rely on slice leaving it alone. With length 5, -2
    // means 5 - 2 = 3, -9 is held at 0, a start past the end gives an empty array, and an
    // undefined end means the length.
    for (const auto& c : slices) EXPECT_EQ(Describe(Call(a, "slice", c.args).pObj), c.want);

    const struct {
        std::vector<RValue> args;
        const char* removed;
        const char* left;
    } splices[] = {
        {{R(1), R(2)}, "1,2", "0,3,4"},
        {{R(1), R(0), Str("a"), Str("b")}, "", "0,'a','b',1,2,3,4"},
        {{R(1), R(3), Str("a")}, "1,2,3", "0,'a',4"},
        {{R(-2), R(9)}, "3,4", "0,1,2"},
        {{R(2)}, "2,3,4", "0,1"},
    };
    // splice changes the array it is called on, so each row gets a new one. For (-2, 9) the start
    // is 5 - 2 = 3 and the count is cut to the 2 elements left; with only a start, everything from
    // there on is removed.
    for (const auto& c : splices) {
        VXObjectBase* b = Arr({R(0), R(1), R(2), R(3), R(4)});
        EXPECT_EQ(Describe(Call(b, "splice", c.args).pObj), c.removed);
        EXPECT_EQ(Describe(b), c.left);
    }
}

TEST_F(ArrayObject, IndexOfAndLastIndexOf)
{
    VXObjectBase* a = Arr({R(1), Str("1"), R(1), R(2)});
    const struct {
        const char* fn;
        std::vector<RValue> args;
        double want;
    } cases[] = {
        {"indexOf", {R(1)}, 0},
        {"indexOf", {Str("1")}, 1},
        {"indexOf", {R(1), R(1)}, 2},
        {"indexOf", {R(1), R(-1)}, -1},
        {"indexOf", {R(2), R(4)}, -1},
        {"indexOf", {R(7)}, -1},
        {"lastIndexOf", {R(1)}, 2},
        {"lastIndexOf", {R(1), R(1)}, 0},
        {"lastIndexOf", {R(2), R(99)}, 3},
        {"lastIndexOf", {R(1), R(-1)}, -1},
    };
    // Kinds have to match: the number 1 is at slots 0 and 2, the string '1' at slot 1. lastIndexOf
    // walks down, so from slot 1 it passes the string and finds slot 0, and a start of 99 begins
    // at the last slot. A start of -1 answers -1 in both functions, though two slots hold a 1.
    for (const auto& c : cases) EXPECT_EQ(Call(a, c.fn, c.args).val, c.want) << c.fn;
    // Searching an empty array for undefined must not take a missing element for a match.
    EXPECT_EQ(Call(Arr({}), "indexOf", {MakeUndefined()}).val, -1);
}

TEST_F(ArrayObject, DefaultSortComparesTextAndPutsUndefinedLast)
{
    VXObjectBase* a = Arr({R(10), MakeUndefined(), R(9), Str("b"), R(1), Str("a")});
    EXPECT_EQ(Call(a, "sort").pObj, a);
    // Numbers are ordered by their text, so 10 comes before 9 because '1' sorts before '9'.
    EXPECT_EQ(Describe(a), "1,10,9,'a','b',u");
    VXObjectBase* n = Arr({R(3), R(-1), R(20), R(2)});
    Call(n, "sort", {FnValue(Ascending)});
    EXPECT_EQ(Describe(n), "-1,2,3,20");
    // A comparator answering one half counts as equal: nothing is reordered before the pivot.
    VXObjectBase* h = Arr({R(3), R(1), R(2)});
    Call(h, "sort", {FnValue(Half)});
    // All comparisons come out equal and still 3,1,2 becomes 1,3,2: the sort is not stable, and
    // this expected order depends on how it picks and moves its pivot.
    EXPECT_EQ(Describe(h), "1,3,2");
}

TEST_F(ArrayObject, SortRefusesWhatItCannotCall)
{
    VXObjectBase* a = Arr({R(2), R(1)});
    // An undefined that is passed explicitly is refused just like the number 3; the default text
    // order is only for a call with no argument.
    for (RValue bad : {MakeUndefined(), R(3)}) {
        RValue fn = Get(a, "sort"), r = MakeUndefined();
        try {
            Call_RValue(a, &r, &fn, 1, &bad);
            // Reached only if the call returns, so a sort that wrongly accepts the value cannot
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), "Could not call comparison function from Array.prototype.sort");
        }
    }
    EXPECT_EQ(Describe(a), "2,1");
}

TEST_F(ArrayObject, SortSurvivesAComparatorThatRewritesTheArray)
{
    g_target = Arr({R(5), R(4), R(3), R(2), R(1), Str("x")});
    // Needed for ClearsArray to take the next comparison as its first and do the rewriting.
    g_calls = 0;
    Call(g_target, "sort", {FnValue(ClearsArray)});
    // The snapshot's order is written back over whatever the comparator left.
    EXPECT_EQ(Get(g_target, "length").val, 6);
    // The comparator calls 'x' equal to everything, so its final place is not fixed and the test
    // only asks that it is still there. Had the rewritten slots been kept, slot 0 would show 1000.
    std::string d = Describe(g_target);
    EXPECT_NE(d.find("'x'"), std::string::npos) << d;
    EXPECT_EQ(d.find("1000"), std::string::npos) << d;
}

TEST_F(ArrayObject, SortThatThrowsLeavesTheArrayAsItWas)
{
    VXObjectBase* a = Arr({R(3), R(1), R(2)});
    RValue fn = Get(a, "sort"), cmp = FnValue(Throws), r = MakeUndefined();
    // The error comes from the first comparison and has to pass out through the sort with no slot
    // moved.
    EXPECT_THROW(Call_RValue(a, &r, &fn, 1, &cmp), VXKVLException);
    EXPECT_EQ(Describe(a), "3,1,2");
}

TEST_F(ArrayObject, CallbackFunctions)
{
    VXObjectBase* a = Arr({R(1), R(2), R(3), R(4)});
    // From here on the array is 1, 2, hole, 4, and the callbacks are not run for the hole: reduce
    // gives 1 + 2 + 4 = 7, and reduceRight from 100 gives 100 + 4 + 2 + 1 = 107.
    MakeHole(a, 2);
    EXPECT_EQ(Describe(Call(a, "map", {FnValue(Double)}).pObj), "2,4,_,8");  // the hole stays
    EXPECT_EQ(Describe(Call(a, "filter", {FnValue(IsEven)}).pObj), "2,4");
    EXPECT_EQ(Call(a, "reduce", {FnValue(Sum)}).val, 7);
    EXPECT_EQ(Call(a, "reduceRight", {FnValue(Sum), R(100)}).val, 107);
    EXPECT_EQ(Call(a, "every", {FnValue(IsEven)}).val, 0);
    EXPECT_EQ(Call(a, "some", {FnValue(IsEven)}).val, 1);
    VXObjectBase* empty = Arr({});
    // The kind is checked apart from the value, since a real 1 would pass the next check as well.
    EXPECT_EQ(K(Call(empty, "every", {FnValue(IsEven)})), VALUE_BOOL);
    EXPECT_EQ(Call(empty, "every", {FnValue(IsEven)}).val, 1);
    EXPECT_EQ(Call(empty, "some", {FnValue(IsEven)}).val, 0);
    // With no elements and no start value, reduce answers undefined and raises no error.
    EXPECT_EQ(K(Call(empty, "reduce", {FnValue(Sum)})), VALUE_UNDEFINED);
}

TEST_F(ArrayObject, ForEachPassesIndexStoreAndThisArg)
{
    g_target = Arr({R(1), R(2)});
    g_seen.clear();
    Call(g_target, "forEach", {FnValue(RecordArgs)});
    // The second walk passes a this object, the first does not, which is the whole difference
    // between noself and self in the record.
    Call(g_target, "forEach", {FnValue(RecordArgs), Obj(JS_NewPlainObject())});
    EXPECT_EQ(g_seen,
              (std::vector<std::string>{"3:0:store:noself", "3:1:store:noself", "3:0:store:self", "3:1:store:self"}));
}

TEST_F(ArrayObject, CallbackThatShrinksTheArrayEndsTheWalk)
{
    for (const char* fn : {"forEach", "map", "filter", "every", "some", "reduce"}) {
        g_target = Arr({R(1), R(2), R(3), R(4), R(5)});
        g_calls = 0;
        Call(g_target, fn, {FnValue(Shrinks)});
        // The first call leaves one element, so a walk that checks the length as it goes ends
        // there. One that kept the old length would call five times in forEach, map, filter and
        // every.
        EXPECT_LE(g_calls, 2) << fn;
        EXPECT_EQ(Describe(g_target), "1") << fn;
    }
}

TEST_F(ArrayObject, CallbackErrors)
{
    VXObjectBase* a = Arr({R(1)});
    const struct {
        const char* fn;
        const char* message;
    } cases[] = {
        {"map", "Could not call comparison function from Array.prototype.map"},
        {"reduceRight", "Could not call comparison function from Array.prototype.reduceRight"},
        {"every", "Could not call comparison function from Array.prototype.every"},
    };
    for (const auto& c : cases) {
        // Each function puts its own name in the message, so the rows also catch one that reports
        // under another's name.
        RValue fn = Get(a, c.fn), r = MakeUndefined(), notFn = Str("no");
        try {
            Call_RValue(a, &r, &fn, 1, &notFn);
            ADD_FAILURE() << c.fn;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The store functions need an Array this.
    RValue indexOf = Get(a, "indexOf"), r = MakeUndefined();
    // indexOf insists on a real Array, unlike push and join, which also work on a plain object
    // with a length.
    EXPECT_THROW(Call_RValue(JS_NewPlainObject(), &r, &indexOf, 0, nullptr), VXKVLException);
}

TEST_F(ArrayObject, GenericFunctionsOnAPlainObject)
{
    VXObjectBase* o = JS_NewPlainObject();
    RValue zero = Str("zero"), len = R(1);
    o->Add("0", zero, ERV_Default);
    // push starts writing at this length, so "one" and "two" become the properties 1 and 2 and the
    // length ends at 3.
    o->Add("length", len, ERV_Default);
    RValue push = Get(Arr({}), "push"), join = Get(Arr({}), "join"), r = MakeUndefined();
    RValue items[2] = {Str("one"), Str("two")};
    Call_RValue(o, &r, &push, 2, items);
    EXPECT_EQ(r.val, 3);
    Call_RValue(o, &r, &join, 0, nullptr);
    EXPECT_EQ(Text(r), "zero,one,two");
    FREE_RValue(&r);
}

TEST_F(ArrayObject, CollectorKeepsWhatTheStoreHolds)
{
    VXObjectBase* inner = Arr({Str("deep")});
    VXObjectBase* a = Arr({Str("text"), Obj(inner)});
    // This global property is what keeps the array through the collections, so it has to be set
    // before they run. The inner array hangs only from a slot of the outer one's store, so it
    // survives only if the collector follows the store.
    g_pGlobal->Add("kept", a, 0);
    Arr({Str("garbage")});  // reachable from nothing
    DoFullGC();
    // The second collection goes over what the first one kept, so a survivor left in a bad state
    // by the first has a chance to show.
    DoFullGC();
    EXPECT_EQ(Describe(a), "'text',?");
    EXPECT_EQ(Describe(Get(a, "1").pObj), "'deep'");
    EXPECT_EQ(CallText(a, "join", {Str("+")}), "text+deep");
}

}  // namespace
