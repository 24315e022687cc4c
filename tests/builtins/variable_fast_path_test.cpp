// labels: variables builtins instance
// The inline paths of the variable interface compiled code calls answer exactly what its general
// form answers: each case is read (or written) through the inline form, cold and with the
// instance's cache filled, and through the general form on a twin made the same way, and the
// results, errors and the instance's state afterwards must agree.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "runner/builtins/misc_builtins.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/core/conversions.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/instance/collision.h"
#include "runner/instance/object.h"
#include "variables_fixture.h"

namespace {

constexpr int kFastVar = VARIABLE_ID_BASE + 11;
constexpr int kOther = VARIABLE_ID_BASE + 12;
constexpr uint32_t kHighMark = 1u << 24;  // a mark other modules put above the kind

// What a read gave: its success, its kind word, its number or text, and the error it raised.
struct Outcome {
    bool ok = false;
    uint32_t kind = 0;
    uint32_t flags = 0;
    double real = 0;
    std::string text;
    std::string error;

    bool operator==(const Outcome& o) const
    {
        const bool sameReal = (std::isnan(real) && std::isnan(o.real)) || real == o.real;
        return ok == o.ok && kind == o.kind && flags == o.flags && sameReal && text == o.text && error == o.error;
    }
};

std::string Describe(const Outcome& o)
{
    return "ok=" + std::to_string(o.ok) + " kind=" + std::to_string(o.kind) + " flags=" + std::to_string(o.flags) +
           " real=" + std::to_string(o.real) + " text='" + o.text + "' error='" + o.error + "'";
}

// The state a write can change that a script or a later pass sees.
struct InstanceState {
    float x, y, hspeed, vspeed, speed, direction, xprevious, yprevious;
    bool boxDirty, inDirtyList;
    Outcome var, other;

    bool operator==(const InstanceState& s) const
    {
        return std::memcmp(&x, &s.x, sizeof(float) * 8) == 0 && boxDirty == s.boxDirty &&
               inDirtyList == s.inDirtyList && var == s.var && other == s.other;
    }
};

class VariableFastPath : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        // Instances of object 5 take part in collisions: their moves must reach the lists.
        Object_Lookup(5)->m_flags |= OBJFLAG_COLLISION_EVENTS;
    }

    // An instance whose variable kFastVar is an array, its element 1 set to 5.
    CInstance* SpawnHoldingArray()
    {
        CInstance* i = Spawn(0);
        RValue v = MakeReal(5);
        Variable_SetValue_Direct_Any(i, kFastVar, 1, &v);
        return i;
    }

    static Outcome Capture(bool ok, RValue* r, const std::string& error)
    {
        Outcome o;
        o.ok = ok;
        o.kind = r->kind;
        o.flags = r->flags;
        o.error = error;
        const uint32_t k = KIND_RValue(r);
        if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_BOOL || k == VALUE_INT64)
            o.real = k == VALUE_REAL || k == VALUE_BOOL ? r->val : k == VALUE_INT32 ? r->v32 : double(r->v64);
        if (k == VALUE_STRING) o.text = VXStringText(r) ? VXStringText(r) : "";
        if (k == VALUE_ARRAY) o.text = "array";
        FREE_RValue(r);
        return o;
    }

    static Outcome Read(VXObjectBase* obj, int id, int index, bool general)
    {
        RValue r = MakeUnset();
        bool ok = false;
        const std::string error = ErrorOf([&] {
            ok = general ? Variable_GetValue_Direct_Any(obj, id, index, &r, false, false)
                         : Variable_GetValue_Direct(obj, id, index, &r, false, false);
        });
        return Capture(ok, &r, error);
    }

    static std::string Write(VXObjectBase* obj, int id, int index, RValue* value, bool general, bool* ok)
    {
        return ErrorOf([&] {
            *ok = general ? Variable_SetValue_Direct_Any(obj, id, index, value)
                          : Variable_SetValue_Direct(obj, id, index, value);
        });
    }

    static InstanceState StateOf(CInstance* inst)
    {
        return {inst->i_x,
                inst->i_y,
                inst->i_hspeed,
                inst->i_vspeed,
                inst->i_speed,
                inst->i_direction,
                inst->PreviousX(),
                inst->PreviousY(),
                (inst->i_flags & INSTF_BBOX_DIRTY) != 0,
                CollisionInDirtyList(inst),
                Read(inst, kFastVar, NO_INDEX, true),
                Read(inst, kOther, NO_INDEX, true)};
    }

    static RValue Str(const char* text)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, text);
        return v;
    }

    static void Put(VXObjectBase* obj, int id, RValue v)
    {
        ASSERT_TRUE(Variable_SetValue_Direct_Any(obj, id, NO_INDEX, &v));
        FREE_RValue(&v);
    }

    static RValue Marked(double d)
    {
        RValue v = MakeReal(d);
        v.kind |= kHighMark;
        return v;
    }

    static RValue Int(int32_t i) { return MakeInt32(i); }
};

// Each case makes its object the same way twice; the read is by id and index.
struct ReadCase {
    const char* what;
    std::function<VXObjectBase*()> make;
    std::function<int()> id;
    int index;
};

TEST_F(VariableFastPath, ReadsAgreeWithTheGeneralForm)
{
    auto row = [](const char* name) { return [name] { return Variable_BuiltIn_Find(name); }; };
    auto var = [] { return kFastVar; };
    auto inst = [this](double x) {
        return [this, x]() -> VXObjectBase* {
            CInstance* i = Spawn(0);
            i->SetPosition(float(x), 2);
            i->SetHspeed(3);
            return i;
        };
    };
    auto holding = [this](std::function<RValue()> value) {
        return [this, value]() -> VXObjectBase* {
            CInstance* i = Spawn(0);
            Put(i, kFastVar, value());
            return i;
        };
    };
    const ReadCase cases[] = {
        {"built-in read in place", inst(7.5), row("x"), NO_INDEX},
        {"built-in read in place, index given", inst(7.5), row("y"), 0},
        {"built-in kept by the setter", inst(1), row("direction"), NO_INDEX},
        {"built-in with its own getter", inst(1), row("object_index"), NO_INDEX},
        {"read-only built-in", inst(1), row("id"), NO_INDEX},
        {"global row on an instance", inst(1), row("score"), NO_INDEX},
        {"own real", holding([] { return MakeReal(-2.25); }), var, NO_INDEX},
        {"own real with a mark above its kind", holding([] { return Marked(9); }), var, NO_INDEX},
        {"own int32", holding([] { return Int(12); }), var, NO_INDEX},
        {"own bool", holding([] { return MakeBool(true); }), var, NO_INDEX},
        {"own undefined", holding([] { return MakeUndefined(); }), var, NO_INDEX},
        {"own string", holding([] { return Str("text"); }), var, NO_INDEX},
        {"own real, index given", holding([] { return MakeReal(4); }), var, 0},
        {"own variable never set", inst(0), var, NO_INDEX},
        {"own variable sharing a cache entry",
         [this]() -> VXObjectBase* {
             CInstance* i = Spawn(0);
             Put(i, kFastVar, MakeReal(1));
             Put(i, kFastVar + INSTANCE_VAR_CACHE, MakeReal(2));
             return i;
         },
         [] { return kFastVar + INSTANCE_VAR_CACHE; }, NO_INDEX},
        {"array, index given", [this]() -> VXObjectBase* { return SpawnHoldingArray(); }, var, 1},
        {"array, no index", [this]() -> VXObjectBase* { return SpawnHoldingArray(); }, var, NO_INDEX},
        {"struct's real",
         [this]() -> VXObjectBase* {
             VXObjectBase* s = NewStruct();
             Put(s, kFastVar, MakeReal(6));
             return s;
         },
         var, NO_INDEX},
        {"struct and a built-in id", [this]() -> VXObjectBase* { return NewStruct(); }, row("x"), NO_INDEX},
        {"no object", []() -> VXObjectBase* { return nullptr; }, var, NO_INDEX},
    };
    for (const ReadCase& c : cases) {
        VXObjectBase* obj = c.make();
        const Outcome general = Read(obj, c.id(), c.index, true);
        const Outcome cold = Read(obj, c.id(), c.index, false);
        // The general read filled the cache (as the cold inline read did): now the inline hit.
        const Outcome warm = Read(obj, c.id(), c.index, false);
        EXPECT_TRUE(cold == general) << c.what << ": " << Describe(cold) << " vs " << Describe(general);
        EXPECT_TRUE(warm == general) << c.what << ": " << Describe(warm) << " vs " << Describe(general);
    }
}

// A read as compiled code writes it: the value is read, converted and released, each through its
// inline form, whose slow halves take the value by value. The number and error must be those of
// the general read converted by the general conversion, and the release must reach what the
// value held: a string read this way is held by its variable alone afterwards.
TEST_F(VariableFastPath, ReadsConvertedAndReleasedAgreeWithTheGeneralForms)
{
    auto row = [](const char* name) { return [name] { return Variable_BuiltIn_Find(name); }; };
    auto var = [] { return kFastVar; };
    auto holding = [this](std::function<RValue()> value) {
        return [this, value]() -> VXObjectBase* {
            CInstance* i = Spawn(0);
            i->SetPosition(5, 6);
            Put(i, kFastVar, value());
            return i;
        };
    };
    auto real = [](double d) { return [d] { return MakeReal(d); }; };
    const ReadCase cases[] = {
        {"own real", holding(real(2.5)), var, NO_INDEX},
        {"built-in read in place", holding(real(0)), row("x"), NO_INDEX},
        {"built-in with its own getter", holding(real(0)), row("object_index"), NO_INDEX},
        {"own real with a mark above its kind", holding([] { return Marked(9); }), var, NO_INDEX},
        {"own int32", holding([] { return Int(-12); }), var, NO_INDEX},
        {"own int64", holding([] { return MakeInt64(int64_t(1) << 40); }), var, NO_INDEX},
        {"own bool", holding([] { return MakeBool(true); }), var, NO_INDEX},
        {"own string of a number", holding([] { return Str("7.25"); }), var, NO_INDEX},
        {"own string of no number", holding([] { return Str("seven"); }), var, NO_INDEX},
        {"own undefined", holding([] { return MakeUndefined(); }), var, NO_INDEX},
        {"own variable never set", [this]() -> VXObjectBase* { return Spawn(0); }, var, NO_INDEX},
        {"array, index given",
         [this]() -> VXObjectBase* { return SpawnHoldingArray(); },
         var, 1},
        {"no object", []() -> VXObjectBase* { return nullptr; }, var, NO_INDEX},
    };
    // Each step runs on its own, so that a conversion that raises an error still has its value
    // released after it, as the runner's handler of the error would.
    auto general = [](VXObjectBase* obj, const ReadCase& c, double* d) {
        RValue r = MakeUnset();
        std::string error = ErrorOf([&] { Variable_GetValue_Direct_Any(obj, c.id(), c.index, &r, false, false); });
        error += ErrorOf([&] { *d = KIND_RValue(&r) == VALUE_REAL ? r.val : REAL_RValue_Ex_Slow(&r); });
        if (RValue_NeedsRelease(&r)) FREE_RValue__Pre(&r);
        return error;
    };
    auto compiled = [](VXObjectBase* obj, const ReadCase& c, double* d) {
        RValue r = MakeUnset();
        std::string error = ErrorOf([&] { Variable_GetValue_Direct(obj, c.id(), c.index, &r, false, false); });
        error += ErrorOf([&] { *d = REAL_RValue_Ex(&r); });
        FREE_RValue(&r);
        return error;
    };
    for (const ReadCase& c : cases) {
        VXObjectBase* obj = c.make();
        double expected = 0, cold = 0, warm = 0;
        const std::string expectedError = general(obj, c, &expected);
        // The first inline read fills the instance's cache, the second reads through it.
        EXPECT_EQ(compiled(obj, c, &cold), expectedError) << c.what;
        EXPECT_EQ(compiled(obj, c, &warm), expectedError) << c.what;
        for (double d : {cold, warm})
            EXPECT_TRUE((std::isnan(d) && std::isnan(expected)) || d == expected)
                << c.what << ": " << d << " vs " << expected;
        if (obj && c.id() == kFastVar && c.index == NO_INDEX) {
            const RValue* cell = static_cast<CInstance*>(obj)->OwnVar(kFastVar);
            if (cell && KIND_RValue(cell) == VALUE_STRING) {
                EXPECT_EQ(cell->pRefString->count(), 1) << c.what << ": the reads' references were not all released";
            }
        }
    }
}

// A write of one value to one id and index, on twins made the same way.
struct WriteCase {
    const char* what;
    int object;  // of the instance, or -1 for a struct
    std::function<void(VXObjectBase*)> before;
    std::function<int()> id;
    int index;
    std::function<RValue()> value;
};

TEST_F(VariableFastPath, WritesAgreeWithTheGeneralForm)
{
    auto row = [](const char* name) { return [name] { return Variable_BuiltIn_Find(name); }; };
    auto var = [] { return kFastVar; };
    auto real = [](double d) { return [d] { return MakeReal(d); }; };
    auto nothing = [](VXObjectBase*) {};
    // The instance has read and written the variable: its cache holds the cell.
    auto cached = [](std::function<RValue()> value) {
        return [value](VXObjectBase* obj) {
            Put(obj, kFastVar, value());
            Put(obj, kOther, MakeReal(1));
            RValue r = MakeUnset();
            Variable_GetValue_Direct(obj, kFastVar, NO_INDEX, &r, false, false);
            FREE_RValue(&r);
        };
    };
    // At (x, y), its box up to date and the tree told, then as `then` leaves it.
    auto at = [](float x, float y, std::function<void(CInstance*)> then) {
        return [x, y, then](VXObjectBase* obj) {
            CInstance* i = static_cast<CInstance*>(obj);
            i->SetPosition(x, y);
            i->i_flags &= ~INSTF_BBOX_DIRTY;
            UpdateTree();
            then(i);
        };
    };
    auto moved = at(10, 20, [](CInstance*) {});
    const float nan = std::nanf("");
    // A frame walk has begun since it moved: the next move keeps the position it moves from.
    auto walked = at(10, 20, [](CInstance*) { Instance_AdvancePreviousWalk(); });
    // Off the active list: its previous position stays as it is.
    auto kept = at(10, 20, [](CInstance* i) {
        Instance_AdvancePreviousWalk();
        i->KeepPrevious();
    });
    // Posed by a skeleton: even a move to where it is reaches the box and the lists. A skeleton
    // state without data is enough: a move only asks whether there is one. The world's instances
    // outlive the test unfreed, so one state kept for the whole run serves them all.
    static CSkeletonInstance s_pose(nullptr);
    auto posed = at(10, 20, [](CInstance* i) { i->i_skeleton = &s_pose; });
    // At (x, y), then moved again, down one on y, through the inline path in the same walk, so
    // that a further move of the walk is the store alone, and then as `then` leaves it: what ends
    // the state that note stands for must make the next move a whole one again. (No walk begins
    // here: the twins are made one after the other, and both must be in the walk they moved in.)
    auto notedAt = [at](float x, float y, std::function<void(CInstance*)> then) {
        return at(x, y, [y, then](CInstance* i) {
            RValue v = MakeReal(y + 1);
            ASSERT_TRUE(Variable_SetValue_Direct(i, Variable_BuiltIn_Find("y"), NO_INDEX, &v));
            then(i);
        });
    };
    auto notedThen = [notedAt](std::function<void(CInstance*)> then) { return notedAt(10, 20, then); };
    auto noted = notedThen([](CInstance*) {});
    auto boxComputed = notedThen([](CInstance* i) { i->Compute_BoundingBox(false); });
    auto madeSolid = notedThen([](CInstance* i) {
        i->i_flags |= INSTF_SOLID;
        Instance_RefreshCollides(i);
    });
    // The walks' number comes round to the one the move was noted under: a wrap before the move
    // makes it the first number, and one after comes back to it.
    auto wrapToFirst = [] {
        g_PreviousWalk = ~uint32_t(0);
        Instance_AdvancePreviousWalk();
    };
    auto wrapped = at(10, 20, [wrapToFirst](CInstance* i) {
        wrapToFirst();
        RValue v = MakeReal(21);
        ASSERT_TRUE(Variable_SetValue_Direct(i, Variable_BuiltIn_Find("y"), NO_INDEX, &v));
        wrapToFirst();
    });
    const WriteCase cases[] = {
        {"x, moving", 0, moved, row("x"), NO_INDEX, real(3.5)},
        {"y, moving an instance in collisions", 5, moved, row("y"), NO_INDEX, real(-4)},
        {"x, to where it is", 5, moved, row("x"), NO_INDEX, real(10)},
        {"x, not a number", 5, moved, row("x"), NO_INDEX, real(std::nan(""))},
        {"y, to where it is", 5, moved, row("y"), NO_INDEX, real(20)},
        {"x, to where it is, y not a number", 5, at(10, nan, [](CInstance*) {}), row("x"), NO_INDEX, real(10)},
        {"y, to where it is, x not a number", 5, at(nan, 20, [](CInstance*) {}), row("y"), NO_INDEX, real(20)},
        {"x, minus zero where it is at zero", 5, at(0, 20, [](CInstance*) {}), row("x"), NO_INDEX, real(-0.0)},
        {"x, to where it is, posed by a skeleton", 5, posed, row("x"), NO_INDEX, real(10)},
        {"y, to where it is, posed by a skeleton", 5, posed, row("y"), NO_INDEX, real(20)},
        {"x, first move of a walk", 5, walked, row("x"), NO_INDEX, real(3)},
        {"y, first move of a walk", 0, walked, row("y"), NO_INDEX, real(3)},
        {"y, moving with its previous position kept", 0, kept, row("y"), NO_INDEX, real(3)},
        {"x, a second move of the walk", 0, noted, row("x"), NO_INDEX, real(3)},
        {"y, a second move of the walk, to where it is", 0, noted, row("y"), NO_INDEX, real(21)},
        {"x, minus zero where it is at zero, a second move of the walk", 0, notedAt(0, 20, [](CInstance*) {}), row("x"),
         NO_INDEX, real(-0.0)},
        {"y, a second move of the walk, to where it is, posed by a skeleton", 0,
         notedThen([](CInstance* i) { i->i_skeleton = &s_pose; }), row("y"), NO_INDEX, real(21)},
        {"x, a move of the walk after the box was computed", 0, boxComputed, row("x"), NO_INDEX, real(3)},
        {"x, a move of the walk after it came to take part in collisions", 0, madeSolid, row("x"), NO_INDEX, real(3)},
        {"x, a first move of a walk numbered as the last noted one", 0, wrapped, row("x"), NO_INDEX, real(3)},
        {"x, an int32", 0, moved, row("x"), NO_INDEX, [] { return Int(8); }},
        {"x, a marked real", 0, moved, row("x"), NO_INDEX, [] { return Marked(2); }},
        {"x, a string", 0, moved, row("x"), NO_INDEX, [] { return Str("5"); }},
        {"xprevious, stored as it comes", 0, nothing, row("xprevious"), NO_INDEX, real(1.25)},
        {"hspeed, speed and direction follow", 0, nothing, row("hspeed"), NO_INDEX, real(-3)},
        {"vspeed, speed and direction follow", 0, nothing, row("vspeed"), NO_INDEX, real(4)},
        {"read-only built-in", 0, nothing, row("object_index"), NO_INDEX, real(1)},
        {"own real over a real", 0, cached(real(1)), var, NO_INDEX, real(2)},
        {"own real over a string", 0, cached([] { return Str("old"); }), var, NO_INDEX, real(2)},
        {"own real over an int32", 0, cached([] { return Int(3); }), var, NO_INDEX, real(2)},
        {"own bool over a real", 0, cached(real(1)), var, NO_INDEX, [] { return MakeBool(false); }},
        {"own string over a real", 0, cached(real(1)), var, NO_INDEX, [] { return Str("new"); }},
        {"own real, never set", 0, nothing, var, NO_INDEX, real(9)},
        {"own real, index given", 0, cached(real(1)), var, 2, real(9)},
        {"struct's real", -1, cached(real(1)), var, NO_INDEX, real(5)},
        {"struct and a built-in id", -1, nothing, row("x"), NO_INDEX, real(5)},
    };
    for (const WriteCase& c : cases) {
        VXObjectBase* twin[2];
        std::string error[2];
        bool ok[2] = {false, false};
        // Both twins are made before either is written: making one may touch the other's state
        // (the tree update of the move case brings every box up to date).
        for (VXObjectBase*& t : twin) {
            t = c.object < 0 ? static_cast<VXObjectBase*>(NewStruct()) : Spawn(c.object);
            c.before(t);
        }
        for (int general = 0; general < 2; ++general) {
            RValue v = c.value();
            error[general] = Write(twin[general], c.id(), c.index, &v, general == 1, &ok[general]);
            FREE_RValue(&v);
        }
        EXPECT_EQ(ok[0], ok[1]) << c.what;
        EXPECT_EQ(error[0], error[1]) << c.what;
        if (c.object < 0) {
            EXPECT_TRUE(Read(twin[0], c.id(), NO_INDEX, true) == Read(twin[1], c.id(), NO_INDEX, true)) << c.what;
            EXPECT_TRUE(Read(twin[0], c.id(), c.index, true) == Read(twin[1], c.id(), c.index, true)) << c.what;
            continue;
        }
        CInstance* fast = static_cast<CInstance*>(twin[0]);
        CInstance* general = static_cast<CInstance*>(twin[1]);
        const InstanceState a = StateOf(fast), b = StateOf(general);
        EXPECT_TRUE(a == b) << c.what << ": var " << Describe(a.var) << " vs " << Describe(b.var) << ", x " << a.x
                            << " vs " << b.x << ", dirty " << a.boxDirty << a.inDirtyList << " vs " << b.boxDirty
                            << b.inDirtyList;
        EXPECT_TRUE(Read(fast, c.id(), c.index, true) == Read(general, c.id(), c.index, true)) << c.what;
        fast->i_skeleton = general->i_skeleton = nullptr;
    }
}

// A row given other routines is served by them from then on, whatever the row was marked as: the
// in-place marks were the old routines' and go with them, even when the old routines come back.
TEST_F(VariableFastPath, RowsGivenOtherRoutinesAreServedByThem)
{
    static int s_gets = 0, s_sets = 0;
    static uint32_t s_setKind = 0;
    const PFN_VariableAccess standInGet = [](CInstance*, int, RValue* v) {
        ++s_gets;
        *v = MakeReal(42);
        return true;
    };
    const PFN_VariableAccess standInSet = [](CInstance*, int, RValue* v) {
        ++s_sets;
        s_setKind = KIND_RValue(v);
        return true;
    };
    const char* const rows[] = {"x", "y", "xprevious", "image_speed", "hspeed", "direction", "object_index"};
    const std::function<RValue()> values[] = {[] { return MakeReal(3.5); }, [] { return Int(8); },
                                              [] { return Str("5"); }};
    for (const char* name : rows) {
        const int row = Row(name);
        ASSERT_GE(row, 0) << name;
        const PFN_VariableAccess oldGet = builtin_variables[row].f_get_routine;
        const PFN_VariableAccess oldSet = builtin_variables[row].f_set_routine;
        Variable_BuiltIn_SetRoutines(row, standInGet, standInSet);
        EXPECT_TRUE(builtin_variables[row].f_canset) << name;
        CInstance* inst = Spawn(5);
        inst->SetPosition(10, 20);
        for (int general = 0; general < 2; ++general) {
            s_gets = 0;
            const Outcome read = Read(inst, row, NO_INDEX, general == 1);
            EXPECT_EQ(s_gets, 1) << name << (general ? " general" : " inline");
            EXPECT_EQ(read.real, 42) << name;
        }
        for (const auto& value : values) {
            for (int general = 0; general < 2; ++general) {
                s_sets = 0;
                RValue v = value();
                const uint32_t kind = KIND_RValue(&v);
                bool ok = false;
                EXPECT_EQ(Write(inst, row, NO_INDEX, &v, general == 1, &ok), "") << name;
                FREE_RValue(&v);
                EXPECT_TRUE(ok) << name;
                EXPECT_EQ(s_sets, 1) << name << (general ? " general" : " inline");
                EXPECT_EQ(s_setKind, kind) << name;
            }
        }
        EXPECT_EQ(inst->i_x, 10.0f) << name;
        EXPECT_EQ(inst->i_y, 20.0f) << name;

        // The old routines back: what the row now gives through the inline form is what they give.
        Variable_BuiltIn_SetRoutines(row, oldGet, oldSet);
        EXPECT_EQ(builtin_variables[row].f_canset, oldSet != nullptr) << name;
        CInstance* twin[2] = {Spawn(5), Spawn(5)};
        for (int general = 0; general < 2; ++general) {
            twin[general]->SetPosition(10, 20);
            twin[general]->i_flags &= ~INSTF_BBOX_DIRTY;
            RValue v = MakeReal(7);
            bool ok = false;
            Write(twin[general], row, NO_INDEX, &v, general == 1, &ok);
        }
        EXPECT_TRUE(StateOf(twin[0]) == StateOf(twin[1])) << name;
        EXPECT_TRUE(Read(twin[0], row, NO_INDEX, false) == Read(twin[1], row, NO_INDEX, true)) << name;
    }
}

// The inline forms must still see a cell the instance gave back: after a removal the id reads as
// missing and a write makes a new cell, whatever the cache held.
TEST_F(VariableFastPath, CellsGivenBackAreNotReachedThroughTheCache)
{
    CInstance* inst = Spawn(0);
    const int id = Code_Variable_FindAlloc_Slot_From_Name(inst, "fast_path_var");
    SetReal(inst, id, 1);
    ASSERT_EQ(GetReal(inst, id), 1);
    RValue target = MakeUndefined();
    target.pObj = inst;
    target.kind = VALUE_OBJECT;
    VXKVL_variable_struct_remove(inst, inst, &target, "fast_path_var");
    // Another instance takes the freed cell.
    CInstance* other = Spawn(0);
    SetReal(other, id, 50);
    EXPECT_TRUE(std::isnan(GetReal(inst, id)));
    SetReal(inst, id, 2);
    EXPECT_EQ(GetReal(other, id), 50);
    EXPECT_EQ(GetReal(inst, id), 2);
}

}  // namespace
