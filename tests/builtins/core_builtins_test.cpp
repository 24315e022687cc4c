// labels: core_builtins
// links: vx_data
// The core built-ins as compiled code reaches them: by name through the function table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/random.h"
#include "tests/data/ds_call.h"

namespace {

void RegisterOnce()
{
    static bool done = false;
    if (!done) {
        InitMathFunctions();
        InitMetroFunctions();
    }
    done = true;
}

class CoreBuiltins : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        RegisterOnce();
    }
};

Val Arr(std::initializer_list<double> xs)
{
    Val a = DsCall("array_create", {Real(0)});
    int i = 0;
    for (double x : xs) DsCall("array_set", {a, Real(i++), Real(x)});
    return a;
}

std::vector<double> Reals(const Val& a)
{
    std::vector<double> out;
    for (int i = 0; i < a.v.pRefArray->m_length; ++i) out.push_back(a.v.pRefArray->m_pArray[i].val);
    return out;
}

}  // namespace

TEST_F(CoreBuiltins, RegistrationKeepsItsOrderAndSharedRoutines)
{
    int first = -1, last = -1, a = -1, b = -1;
    ASSERT_TRUE(Code_Function_Find("is_bool", &first));
    ASSERT_TRUE(Code_Function_Find("weak_ref_any_alive", &last));
    EXPECT_EQ(last - first + 1, 138);
    // The 26 string built-ins sit between string_format and point_distance.
    ASSERT_TRUE(Code_Function_Find("string_format", &a));
    EXPECT_STREQ(the_functions[a + 1].f_name, "chr");
    EXPECT_STREQ(the_functions[a + 26].f_name, "string_hash_to_newline");
    EXPECT_STREQ(the_functions[a + 27].f_name, "point_distance");
    const char* order[] = {"is_bool", "is_real", "is_numeric", "is_string"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(the_functions[first + i].f_name, order[i]);
    const char* methods[] = {"vxAsm", "method", "method_get_index", "method_get_self", "is_method", "is_nan"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(the_functions[first + 13 + i].f_name, methods[i]);
    ASSERT_TRUE(Code_Function_Find("randomize", &a));
    ASSERT_TRUE(Code_Function_Find("randomise", &b));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(the_functions[a].f_routine, the_functions[b].f_routine);
    ASSERT_TRUE(Code_Function_Find("angle_difference", &a));
    EXPECT_EQ(Function_GetArguments(a), 1);
    ASSERT_TRUE(Code_Function_Find("win8_livetile_tile_notification", &a));
    ASSERT_TRUE(Code_Function_Find("uwp_device_touchscreen_available", &b));
    EXPECT_EQ(b - a + 1, 54);
}

TEST_F(CoreBuiltins, MathsTable)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        double want;
    } cases[] = {
        {"round", {0.5}, 0},
        {"round", {1.5}, 2},
        {"round", {2.5}, 2},
        {"round", {-0.5}, 0},
        {"sign", {0}, 0},
        {"frac", {-1.25}, -0.25},
        {"sin", {M_PI}, 0},
        {"logn", {2, 8}, 3},
        {"median", {4, 1, 3, 2}, 3},
        {"mean", {}, 0},
        {"clamp", {5, 10, 0}, 0},
        {"lerp", {2, 4, 0.5}, 3},
        {"irandom", {0}, 0},
        {"random", {0}, 0},
        {"random_range", {3, 3}, 3},
        {"point_direction", {0, 0, 10, 0}, 0},
        {"point_direction", {0, 0, 0, -10}, 90},
        {"point_direction", {0, 0, 0, 10}, 270},
        {"point_direction", {0, 0, -10, 0}, 180},
        {"point_direction", {0, 0, 0, 0}, 0},
        {"lengthdir_y", {10, 90}, -10},
        {"lengthdir_x", {10, 90}, 0},
        {"lengthdir_x", {-2.00001, 0}, -2},
        {"angle_difference", {10, 350}, 20},
        {"angle_difference", {0, 180}, -180},
        {"angle_difference", {180, 0}, -180},
        {"point_distance", {0, 0, 3, 4}, 5},
        {"arcsin", {1.000001}, M_PI / 2},
        // bool() is true only above one half.
        {"bool", {std::nextafter(0.5, 0.0)}, 0},
        {"bool", {0.5}, 0},
        {"bool", {std::nextafter(0.5, 1.0)}, 1},
        {"bool", {-1}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Val> args;
        for (double d : c.args) args.push_back(Real(d));
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id));
        std::vector<RValue> raw;
        for (Val& v : args) raw.push_back(v.v);
        Val r;
        the_functions[id].f_routine(r.v, nullptr, nullptr, (int)raw.size(), raw.data());
        EXPECT_NEAR(r.v.val, c.want, 1e-6) << c.name;
    }
    EXPECT_EQ(DsErrorOf("arcsin", {Real(1.1)}).find("Error in function arcsin()."), 0u);
    EXPECT_NE(DsErrorOf("sqrt", {Real(-1)}).find("Cannot apply sqrt to negative number."), std::string::npos);
    EXPECT_TRUE(std::isnan(DsNum("dot_product_normalised", {Real(0), Real(0), Real(1), Real(0)})));
}

TEST_F(CoreBuiltins, AngleDifferenceCalledWithOneArgumentReadsNoFurther)
{
    // Registered with one argument: a caller passing exactly one must not read a second.
    std::vector<RValue> one(1, MakeReal(90));
    int id = -1;
    ASSERT_TRUE(Code_Function_Find("angle_difference", &id));
    Val r;
    the_functions[id].f_routine(r.v, nullptr, nullptr, 1, one.data());
    EXPECT_NEAR(r.v.val, 90, 1e-6);
}

TEST_F(CoreBuiltins, NoBuiltinReadsPastTheArgumentsPassed)
{
    // Every core built-in, called with each count up to its registered one (three more for
    // "any number") from a heap array of exactly that size, so ASan sees any read past it. The
    // first argument is a number or an array, so both the early checks and the array paths run.
    int first = -1, last = -1;
    ASSERT_TRUE(Code_Function_Find("is_bool", &first));
    ASSERT_TRUE(Code_Function_Find("weak_ref_any_alive", &last));
    double epsilon = g_KVLMathEpsilon;
    for (int id = first; id <= last; ++id) {
        int most = the_functions[id].f_argnumb < 0 ? 3 : the_functions[id].f_argnumb;
        for (int argc = 0; argc < most; ++argc) {
            for (bool arrayFirst : {false, true}) {
                Val arr = Arr({2, 1, 3});
                RValue* args = new RValue[argc];
                for (int i = 0; i < argc; ++i) args[i] = MakeReal(1);
                if (arrayFirst && argc > 0) args[0] = arr.v;
                Val r;
                g_pFunction = &the_functions[id];
                try {
                    the_functions[id].f_routine(r.v, nullptr, nullptr, argc, args);
                } catch (const VXKVLException&) {
                }
                delete[] args;
            }
        }
    }
    g_KVLMathEpsilon = epsilon;
}

TEST_F(CoreBuiltins, StringFormatGrowsToTheWidthAsked)
{
    Val r = DsCall("string_format", {Real(1.5), Real(1000), Real(2)});
    std::string t = TextOf(&r.v);
    EXPECT_EQ(t.size(), 1003u);
    EXPECT_EQ(t.substr(t.size() - 4), "1.50");
    Val narrow = DsCall("string_format", {Real(3.14159), Real(3), Real(2)});
    EXPECT_EQ(TextOf(&narrow.v), "  3.14");
}

TEST_F(CoreBuiltins, SeedFixesTheSequence)
{
    InitRandom(0);
    const uint32_t* s = Random_State();
    EXPECT_EQ(s[0], 0x26u);
    EXPECT_EQ(s[1], 0xA2u);
    EXPECT_EQ(s[2], 0x237u);
    EXPECT_EQ(s[3], 0x762u);
    DsCall("random_set_seed", {Real(1234)});
    EXPECT_EQ(DsNum("random_get_seed", {}), 1234);
    std::vector<double> first;
    for (int i = 0; i < 8; ++i) first.push_back(DsNum("irandom", {Real(1000)}));
    DsCall("random_set_seed", {Real(1234)});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DsNum("irandom", {Real(1000)}), first[i]);
    for (int i = 0; i < 200; ++i) {
        double v = DsNum("irandom_range", {Real(5), Real(2)});
        EXPECT_TRUE(v >= 2 && v <= 5);
        EXPECT_LT(fVXRandom(1), 1.0);
    }
}

TEST_F(CoreBuiltins, ArraysGrowShrinkAndSort)
{
    Val a = Arr({3, 1, 2});
    DsCall("array_sort", {a, Bool(true)});
    EXPECT_EQ(Reals(a), (std::vector<double>{1, 2, 3}));
    DsCall("array_sort", {a, Bool(false)});
    EXPECT_EQ(Reals(a), (std::vector<double>{3, 2, 1}));
    DsCall("array_insert", {a, Real(10), Real(7)});
    EXPECT_EQ(a.v.pRefArray->m_length, 11);
    DsCall("array_delete", {a, Real(3), Real(100)});
    EXPECT_EQ(Reals(a), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(
        DsErrorOf("array_delete", {a, Real(4), Real(1)}).find("array_delete :: index is not within the array bounds"),
        0u);
    Val popped = DsCall("array_pop", {a});
    EXPECT_EQ(popped.v.val, 1);
    Val empty = DsCall("array_create", {Real(0), Real(1)});
    Val none = DsCall("array_pop", {empty});
    EXPECT_EQ(KIND_RValue(&none.v), (uint32_t)VALUE_UNDEFINED);
    Val b = Arr({3, 2.000001});
    EXPECT_TRUE(DsCall("array_equals", {a, b}).v.val != 0);
}

// Each built-in that takes an array position, on a three-element array: at its last element, at
// its length and one past, and before 0. A refusal raises its message and leaves the array as it
// was; the writers that grow take the length itself (and beyond) as the place to append.
TEST_F(CoreBuiltins, ArrayPositionsAnswerAtTheLastElementAndStopAtTheLength)
{
    using V = std::vector<double>;
    struct Case {
        const char* builtin;
        double position, count;  // count: the delete's count, the value written otherwise
        V after;
        double result;        // the read's answer where it gives one
        const char* refusal;  // the message's start, or "" when it answers
    } cases[] = {
        {"array_get", 2, 0, {10, 20, 30}, 30, ""},
        {"array_get", 3, 0, {10, 20, 30}, 0, "array_get :: Index [3] out of range [3]"},
        {"array_get", -1, 0, {10, 20, 30}, 0, "array_get :: Index [-1] out of range [3]"},
        {"array_set_post", 2, 99, {10, 20, 99}, 30, ""},
        {"array_set_post", 3, 99, {10, 20, 30}, 0, "array_set_post :: variable Index [3] out of range [3]"},
        {"array_set", 2, 99, {10, 20, 99}, 0, ""},
        {"array_set", 3, 99, {10, 20, 30, 99}, 0, ""},
        {"array_set", -1, 99, {10, 20, 30}, 0, "array_set :: variable Index [-1] out of range [3]"},
        {"array_delete", 2, 1, {10, 20}, 0, ""},
        {"array_delete", 3, 1, {10, 20, 30}, 0, ""},  // at the length: nothing to delete
        {"array_delete", 4, 1, {10, 20, 30}, 0, "array_delete :: index is not within the array bounds"},
        {"array_delete", 1, 2, {10}, 0, ""},  // the count is the whole tail
        {"array_delete", 1, 3, {10}, 0, ""},  // one more than the tail is cut to it
        {"array_delete", 0, 3, {}, 0, ""},
        {"array_insert", 2, 99, {10, 20, 99, 30}, 0, ""},
        {"array_insert", 3, 99, {10, 20, 30, 99}, 0, ""},
        {"array_insert", 4, 99, {10, 20, 30, 0, 99}, 0, ""},
        {"array_insert", -1, 99, {10, 20, 30}, 0, "array_insert :: base index cannot be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " at " + std::to_string(int(c.position)));
        Val a = Arr({10, 20, 30});
        const std::string name = c.builtin;
        Val got;
        std::string error;
        try {
            if (name == "array_get") got = DsCall(c.builtin, {a, Real(c.position)});
            else got = DsCall(c.builtin, {a, Real(c.position), Real(c.count)});
        } catch (const VXKVLException& e) {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, std::strlen(c.refusal)), c.refusal);
        if (!*c.refusal) EXPECT_EQ(error, "");
        if (!*c.refusal && (name == "array_get" || name == "array_set_post")) EXPECT_EQ(got.v.val, c.result);
        EXPECT_EQ(Reals(a), c.after);
    }
}

// The length of element n of an array of arrays, n at the last element and at the length; and a
// copy whose source range runs past either end of the source copies only what lies inside it.
TEST_F(CoreBuiltins, ArrayReadersOfARangeStopAtTheSourcesEnds)
{
    Val rows = DsCall("array_create", {Real(0)});
    DsCall("array_set", {rows, Real(0), Arr({1})});
    DsCall("array_set", {rows, Real(1), Arr({1, 2})});
    const struct {
        double n, length;
    } lengths[] = {{1, 2}, {2, 0}, {0, 1}, {-1, 0}};
    for (const auto& c : lengths) EXPECT_EQ(DsNum("array_length_2d", {rows, Real(c.n)}), c.length) << c.n;

    using V = std::vector<double>;
    const struct {
        double from, length;
        V dest;
    } copies[] = {
        {1, 2, {20, 30}},  // ends at the source's last element
        {1, 3, {20, 30}},  // one past it: the position beyond is skipped
        {2, 1, {30}},
        {3, 1, {}},         // starts at the length: nothing
        {-1, 2, {0, 10}},   // one before 0: skipped, the destination still placed from 0
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " for " + std::to_string(int(c.length)));
        Val src = Arr({10, 20, 30});
        Val dest = DsCall("array_create", {Real(0)});
        DsCall("array_copy", {dest, Real(0), src, Real(c.from), Real(c.length)});
        EXPECT_EQ(Reals(dest), c.dest);
        EXPECT_EQ(Reals(src), (V{10, 20, 30}));
    }
}

namespace {

RValue s_sorted = MakeUndefined();  // the array the comparators below work against
int s_calls = 0;

// Compares as reals, but first empties the array being sorted and refills it far larger, so
// its storage moves under the sort.
void F_CmpResizing(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue size = MakeReal(0);
    RValue pair[2] = {s_sorted, size};
    RValue ignored = MakeUndefined();
    F_ArrayResize(ignored, nullptr, nullptr, 2, pair);
    RValue grow[2] = {s_sorted, MakeReal(9)};
    for (int i = 0; i < 50; ++i) F_ArrayPush(ignored, nullptr, nullptr, 2, grow);
    r = MakeReal(args[0].val - args[1].val);
}

void F_CmpThrowing(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    if (++s_calls == 3) VXError("comparator gave up");
    r = MakeReal(args[0].val - args[1].val);
}

void F_CmpInconsistent(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal((s_calls++ % 3) - 1); }

int Index(const char* name)
{
    int id = -1;
    Code_Function_Find(name, &id);
    return id;
}

}  // namespace

TEST_F(CoreBuiltins, ComparatorsThatResizeOrThrowStayInsideLiveStorage)
{
    static bool added = false;
    if (!added) {
        Function_Add("test_cmp_resizing", F_CmpResizing, 2, false);
        Function_Add("test_cmp_throwing", F_CmpThrowing, 2, false);
        Function_Add("test_cmp_inconsistent", F_CmpInconsistent, 2, false);
    }
    added = true;

    // Resizing: the sort finishes on its snapshot and writes the sorted elements back.
    Val a = Arr({5, 3, 8, 1, 9, 2, 7});
    s_sorted = a.v;
    DsCall("array_sort", {a, Real(Index("test_cmp_resizing"))});
    EXPECT_EQ(Reals(a), (std::vector<double>{1, 2, 3, 5, 7, 8, 9}));

    // Throwing: the error reaches the caller and the array keeps its elements, unsorted.
    Val b = Arr({4, 3, 2, 1});
    s_calls = 0;
    EXPECT_EQ(DsErrorOf("array_sort", {b, Real(Index("test_cmp_throwing"))}), "comparator gave up");
    EXPECT_EQ(Reals(b), (std::vector<double>{4, 3, 2, 1}));

    // An order that contradicts itself still sorts a permutation of the elements.
    Val c = Arr({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    DsCall("array_sort", {c, Real(Index("test_cmp_inconsistent"))});
    std::vector<double> got = Reals(c);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, Reals(Arr({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})));
    s_sorted = MakeUndefined();
}

TEST_F(CoreBuiltins, ShufflesDrawFromTheSeededGenerator)
{
    // A list shuffle after a seed consumes draws of the one generator: the draws that follow
    // are the same on every seeded run, and differ from a run without the shuffle.
    DsRegisterOnce();
    auto run = [](bool shuffle) {
        DsCall("random_set_seed", {Real(99)});
        if (shuffle) {
            Val list = DsCall("ds_list_create", {});
            for (int i = 0; i < 6; ++i) DsCall("ds_list_add", {list, Real(i)});
            DsCall("ds_list_shuffle", {list});
            DsCall("ds_list_destroy", {list});
        }
        return DsNum("irandom", {Real(1000000)});
    };
    double a = run(true), b = run(true), c = run(false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(CoreBuiltins, WeakReferencesAnswerForTheirTargets)
{
    VXObjectBase* held = NewStruct();
    SetObj(g_pGlobal, 7, held);
    RValue target = MakeUndefined();
    target.pObj = held;
    target.kind = VALUE_OBJECT;
    Val w = DsCall("weak_ref_create", {Val(target)});
    ASSERT_EQ(KIND_RValue(&w.v), (uint32_t)VALUE_OBJECT);
    Val alive = DsCall("weak_ref_alive", {w});
    EXPECT_EQ(KIND_RValue(&alive.v), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(alive.v.val, 1);
    Val notRef = DsCall("weak_ref_alive", {Real(1)});
    EXPECT_EQ(KIND_RValue(&notRef.v), (uint32_t)VALUE_UNDEFINED);

    Val refs = DsCall("array_create", {Real(2), w});
    Val any = DsCall("weak_ref_any_alive", {refs});
    EXPECT_EQ(KIND_RValue(&any.v), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(any.v.val, 1);
    // One element that is no weak reference makes the answer undefined, wherever it is.
    DsCall("array_push", {refs, Real(3)});
    Val mixed = DsCall("weak_ref_any_alive", {refs});
    EXPECT_EQ(KIND_RValue(&mixed.v), (uint32_t)VALUE_UNDEFINED);
    Val past = DsCall("weak_ref_any_alive", {refs, Real(5)});
    EXPECT_EQ(KIND_RValue(&past.v), (uint32_t)VALUE_UNDEFINED);

    struct {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } errors[] = {
        {"weak_ref_create", {}, "incorrect number of arguments to weak_ref_create"},
        {"weak_ref_create", {Real(1)}, "invalid argument passed to weak_ref_create"},
        {"weak_ref_alive", {}, "incorrect number of arguments to weak_ref_alive"},
        {"weak_ref_any_alive", {Real(1)}, "first argument to weak_ref_any_alive is not an array"},
    };
    for (auto& e : errors) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id));
        std::vector<RValue> raw;
        for (Val& v : e.args) raw.push_back(v.v);
        std::string got;
        try {
            Val r;
            g_pFunction = &the_functions[id];
            the_functions[id].f_routine(r.v, nullptr, nullptr, (int)raw.size(), raw.data());
        } catch (const VXKVLException& ex) {
            got = ex.what();
        }
        EXPECT_EQ(got.find(e.message), 0u) << e.name << ": " << got;
    }
}

TEST_F(CoreBuiltins, InstanceofNamesWhatAnObjectIs)
{
    struct {
        const char* tag;
        const char* want;
    } cases[] = {
        {"kvl_Script_Piece", "Piece"},
        {"kvl_Script____struct___12", "struct"},
        {"Board", "Board"},
        {nullptr, "<unknown>"},
    };
    for (auto& c : cases) {
        VXObjectBase* obj = NewStruct();
        SetObj(g_pGlobal, 8, obj);
        obj->m_classTag = c.tag;
        RValue v = MakeUndefined();
        v.pObj = obj;
        v.kind = VALUE_OBJECT;
        Val r = DsCall("instanceof", {Val(v)});
        EXPECT_EQ(TextOf(&r.v), c.want) << (c.tag ? c.tag : "no class");
    }
    RValue g = MakeUndefined();
    g.pObj = g_pGlobal;
    g.kind = VALUE_OBJECT;
    const char* saved = g_pGlobal->m_classTag;
    g_pGlobal->m_classTag = nullptr;
    Val global = DsCall("instanceof", {Val(g)});
    g_pGlobal->m_classTag = saved;
    EXPECT_EQ(TextOf(&global.v), "global");
    Val number = DsCall("instanceof", {Real(1)});
    EXPECT_EQ(KIND_RValue(&number.v), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(DsErrorOf("instanceof", {Real(1), Real(2)}), "too many arguments to instanceof");
}

TEST_F(CoreBuiltins, TwoDimensionalAccessChecksItsOwnCounts)
{
    Val a = DsCall("array_create", {Real(1)});
    DsCall("array_set_2D", {a, Real(2), Real(1), Real(7)});
    EXPECT_EQ(a.v.pRefArray->m_length, 3);
    EXPECT_EQ(DsNum("array_get_2D", {a, Real(2), Real(1)}), 7);
    EXPECT_EQ(DsNum("array_set_2D_pre", {a, Real(2), Real(0), Real(4)}), 4);
    EXPECT_EQ(DsNum("array_set_2D_post", {a, Real(2), Real(0), Real(5)}), 4);
    EXPECT_EQ(DsNum("array_get_2D", {a, Real(2), Real(0)}), 5);
    // Registered with fewer arguments than they need: short calls are refused, not read past.
    struct {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"array_get_2D", {a, Real(2)}, "array_get_2D :: takes 3 arguments"},
        {"array_set_2D", {a, Real(2), Real(0)}, "array_set_2d :: takes 4 arguments"},
        {"array_set_2D_pre", {Real(1), Real(2), Real(0), Real(1)}, "array_set_2d_pre :: argument 0 is not an array"},
        {"array_set_2D_post",
         {a, Real(2), Real(9), Real(1)},
         "array_set_2d_post :: variable Index [9] out of range [2]"},
        {"array_get_2D", {a, Real(0), Real(0)}, "array_get_2D :: first referenced entry is not an array"},
    };
    for (auto& c : cases) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id));
        std::vector<RValue> raw;
        for (Val& v : c.args) raw.push_back(v.v);
        std::string got;
        try {
            Val r;
            g_pFunction = &the_functions[id];
            the_functions[id].f_routine(r.v, nullptr, nullptr, (int)raw.size(), raw.data());
        } catch (const VXKVLException& ex) {
            got = ex.what();
        }
        EXPECT_EQ(got.find(c.message), 0u) << c.name << ": " << got;
    }
}

// array_delete shifts the tail down over the deleted elements: a marking pass that has marked the
// array's first slice and not yet its tail must still find the tail's objects where they land.
TEST_F(CoreBuiltins, ArrayDeleteWhileTheArrayIsPartlyMarkedKeepsTheShiftedObjects)
{
    constexpr int kLength = 1000;
    // Every collector step does one chunk of work and stops.
    struct Budgets {
        int64_t mark = g_GC_opt_targetframeexectime, sweep = g_GCsweepbudget;
        Budgets() { g_GC_opt_targetframeexectime = g_GCsweepbudget = 0; }
        ~Budgets()
        {
            g_GC_opt_targetframeexectime = mark;
            g_GCsweepbudget = sweep;
        }
    } budgets;
    RefDynamicArrayOfRValue* a = HeldStructs(1, kLength);
    std::vector<CWeakRef*> watches;
    for (int i = kLength / 2; i < kLength; ++i) watches.push_back(Watch(a->m_pArray[i].pObj));
    ASSERT_TRUE(StepUntilPartlyMarked(a)) << "the array was marked in one go";
    {
        Val held;
        held.v.pRefArray = a;
        held.v.flags = 0;
        held.v.kind = VALUE_ARRAY;
        Array_IncRef(a);
        DsCall("array_delete", {held, Real(0), Real(kLength / 2)});
    }
    ASSERT_EQ(a->m_length, kLength / 2);
    while (g_GCstate == 1) DoGenerationalGC(-1);
    DoGenerationalGC(0);
    for (size_t i = 0; i < watches.size(); ++i) {
        EXPECT_NE(watches[i]->Target(), nullptr) << "shifted object " << i << " freed";
        EXPECT_EQ(a->m_pArray[i].pObj, watches[i]->Target());
    }
    for (CWeakRef* w : watches) Unwatch(w);
}
