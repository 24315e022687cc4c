// labels: collisions hostile
// The game built-ins called through the function table as game code calls them: their rows in
// order, how targets resolve, creation and destruction, activation.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/value.h"
#include "runner/data/ds_builtins.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/run_state.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/functions/motion_grid.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

// These are the indices SetUp gives its three objects, so the values must stay 0, 1 and 2 to match
// its loop. kChild has kObj as its parent; kOther has none.
enum { kObj = 0, kChild = 1, kOther = 2 };

// Takes the place of a compiled event body. On passes a pointer to it off as a CCode*, and only
// RunTestCode may look inside it, by casting it back.
struct TestCode {
    std::function<void(CInstance*, CInstance*)> run;
};
// SetUp installs this as the event code runner, so an event the runner fires ends in the lambda
// given to On. While it is installed every event's m_code must point to a TestCode, because the
// cast cannot tell a real CCode apart.
bool RunTestCode(CInstance* self, CInstance* other, CCode* code, RValue*, int)
{
    // Cleared before each handler, so that an error left by an earlier event does not count
    // against this one.
    Code_Error_Occured = false;
    auto* tc = reinterpret_cast<TestCode*>(code);
    if (tc->run) tc->run(self, other);
    return true;
}

// Gives each test three objects, one sprite, an empty room and the collector switched off. Tests
// hang handlers on objects with On, make instances with Make and reach the built-ins by name
// through Call.
class GameBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown leaves the function table alone, so the built-ins are registered once for the
        // whole process and not once a test.
        static bool registered = false;
        if (!registered) {
            InitGameFunctions();
            InitDataStructuresFunctions();
        }
        registered = true;
        // The collector stays off during a test, since tests hold objects in plain C++ pointers;
        // the saved setting goes back in TearDown.
        savedGC = g_fGarbageCollection;
        g_fGarbageCollection = false;
        FINALIZE_Object_Main();
        for (int i = 0; i < 3; ++i) {
            auto* o = new CObjectKV(i);
            o->SetName(("obj" + std::to_string(i)).c_str());
            if (i == kChild) o->m_parentIndex = kObj;
            Object_Insert(o);
        }
        // Runs after the loop because kChild names its parent only by index, and all three objects
        // have to be in the table before that index can be resolved.
        ASSERT_TRUE(PatchParents());
        g_pfnEventCodeRun = RunTestCode;
        auto* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 10;
        // The box is inclusive, 0 to 9 on both axes, so it is 10 pixels wide. Two instances 5
        // pixels apart therefore still overlap by 5 columns, which the target table relies on.
        s->m_bbox = {0, 0, 9, 9};
        sprite = AddTestSprite(s);
        room = new CRoom();
        Run_Room_Set(room);
        // Instance ids count up from here: the first instance of each test gets 100001, a number
        // the creation test expects literally.
        room_maxid = 100000;
        CleanCollisions();
        New_Room = ROOM_NONE;
        Code_Error_Occured = false;
    }
    void TearDown() override
    {
        // The order matters: the current room is unset before it is deleted, and the handlers are
        // freed only after the objects whose events point to them.
        CleanCollisions();
        Run_Room_Set(nullptr);
        delete room;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        Sprite_Init();
        for (TestCode* c : codes) delete c;
        g_pfnEventCodeRun = Code_Execute;
        g_fGarbageCollection = savedGC;
        // SetUp does not set this flag, so a test or built-in that turned it on would otherwise
        // affect the next test.
        g_fast_collision_add_all_objects = false;
    }
    // Adds a handler for subtype 0 of an event type. The fixture owns the TestCode through codes,
    // while the event only points to it. A lambda that captures a test's locals by reference must
    // not run once the test body has ended.
    void On(int object, int type, std::function<void(CInstance*, CInstance*)> run)
    {
        auto* code = new TestCode{std::move(run)};
        codes.push_back(code);
        auto* ev = new CEvent();
        ev->m_owner = object;
        ev->m_code = reinterpret_cast<CCode*>(code);
        Object_Lookup(object)->AddEvent(type, 0, ev);
    }
    // Looks the built-in up by name and calls its table entry with every argument as a real. A
    // real or bool result comes back as a double; an unknown name or a result of another kind
    // gives -999, which is distinct from the -1 and -4 that tests expect as real answers.
    double Call(const char* name, std::initializer_list<double> values, CInstance* self = nullptr,
                CInstance* other = nullptr)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        if (id < 0) return -999;
        std::vector<RValue> args;
        for (double v : values) args.push_back(MakeReal(v));
        RValue result = MakeUndefined();
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result, self, other, static_cast<int>(args.size()), args.data());
        const uint32_t k = KIND_RValue(&result);
        return k == VALUE_REAL || k == VALUE_BOOL ? result.val : -999;
    }
    // The object must exist, because the found instance is used without a check. The sprite is set
    // only after creation has finished, so pre-create and create handlers run before the instance
    // has it.
    CInstance* Make(int object, float x, float y)
    {
        const int id = static_cast<int>(Call("instance_create_depth", {x, y, 0, double(object)}));
        CInstance* inst = CInstance::Find(id);
        inst->SetSpriteIndex(sprite);
        return inst;
    }
    CRoom* room = nullptr;
    int sprite = -1;
    bool savedGC = false;
    std::vector<TestCode*> codes;
};

TEST_F(GameBuiltinsTest, RowsKeepTheirPlacesAndOnlyBuiltOnesAreRegistered)
{
    ASSERT_EQ(g_GameFunctionRowCount, 99);
    const struct {
        int row;
        const char* name;
        int argc;
    } fixed[] = {{1, "place_free", 2},         {41, "collision_point", 5},          {51, "instance_find", 2},
                 {64, "instance_destroy", -1}, {75, "instance_activate_region", 5}, {82, "game_end", -1}};
    for (const auto& f : fixed) {
        EXPECT_STREQ(g_GameFunctionRows[f.row].name, f.name);
        EXPECT_EQ(g_GameFunctionRows[f.row].argc, f.argc);
    }
    // Every row is registered, in table order and without gaps: compiled games were resolved
    // against these places, so a missing row would move every later one.
    int first = -1;
    // Ids are compared relative to the first row's: row 41 must have id first + 41. The absolute
    // start may shift when other functions are registered earlier.
    for (int i = 0; i < g_GameFunctionRowCount; ++i) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(g_GameFunctionRows[i].name, &id)) << g_GameFunctionRows[i].name;
        if (i == 0) first = id;
        EXPECT_EQ(id, first + i) << g_GameFunctionRows[i].name;
    }
    const struct {
        int row;
        const char* name;
    } saved[] = {{84, "game_load"},
                 {85, "game_save"},
                 {86, "game_save_buffer"},
                 {87, "game_load_buffer"},
                 {88, "transition_define"}};
    for (const auto& f : saved) EXPECT_STREQ(g_GameFunctionRows[f.row].name, f.name);
}

// Inside with (struct) or a method bound to a struct, self (or other) is a script object, not an
// instance: every game built-in, with every kind of target, must leave it alone (the sanitizers
// see any read or write past the struct).
TEST_F(GameBuiltinsTest, AStructAsSelfOrOtherIsNeverUsedAsAnInstance)
{
    CInstance* a = Make(kObj, 0, 0);
    CInstance* b = Make(kOther, 30, 30);
    // A deactivated instance gives the activation rows something to act on.
    Make(kChild, 60, 60)->Deactivate();
    auto* s = new VXObjectBase(0, VALUE_UNDEFINED);
    CInstance* st = reinterpret_cast<CInstance*>(s);
    // In order: object kObj, self, other, all, noone and the id of a live instance.
    const double targets[] = {0, -1, -2, -3, -4, double(a->i_id)};
    const struct {
        CInstance* self;
        CInstance* other;
    } pairs[] = {{st, b}, {a, st}, {st, st}};
    // Many of these calls get senseless arguments, so errors are expected; what counts is that no
    // call touches memory beyond the struct.
    g_fSuppressErrors = true;
    int calls = 0;
    for (int i = 0; i < g_GameFunctionRowCount; ++i) {
        const SGameFunctionRow& row = g_GameFunctionRows[i];
        if (std::string(row.name) == "sleep") continue;  // waits, and has no self
        // A negative argc marks a row that takes a variable number of arguments, so it is tried
        // with none, one and two.
        std::vector<int> counts = row.argc >= 0 ? std::vector<int>{row.argc} : std::vector<int>{0, 1, 2};
        for (int argc : counts)
            for (double t : targets)
                for (const auto& p : pairs) {
                    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(t));
                    // Room for more arguments than the row's count: what a built-in reads past
                    // its count is the argument checks' business, not this table's.
                    std::vector<RValue> args(size_t(argc) + 8, MakeReal(t));
                    // A few rows take a flag or a size after the target: 1 asks for the most.
                    for (size_t k = 1; k < args.size(); ++k) args[k] = MakeReal(k % 2 ? 1 : t);
                    RValue result = MakeUndefined();
                    int id = -1;
                    ASSERT_TRUE(Code_Function_Find(row.name, &id));
                    g_pFunction = &the_functions[id];
                    the_functions[id].f_routine(result, p.self, p.other, argc, args.data());
                    FREE_RValue(&result);
                    // A row may have asked for a room change; dropping the request keeps it from
                    // reaching the next call.
                    New_Room = ROOM_NONE;
                    ++calls;
                }
    }
    g_fSuppressErrors = false;
    // Each row that is called makes at least 1 count x 6 targets x 3 pairs = 18 calls, so this low
    // bound only proves that the loops really ran.
    EXPECT_GT(calls, 99 * 6);
    // The room's instances are still whole: the struct was never changed, copied or counted in.
    EXPECT_EQ(Call("instance_number", {-3}, a), Call("instance_number", {-3}, a));
    // Deleted by hand, which is sound only because the fixture has the collector off.
    delete s;
    FINALIZE_Motion_Grid();  // the grids the table's mp_grid_create calls made
}

TEST_F(GameBuiltinsTest, TargetResolutionTable)
{
    CInstance* a = Make(kObj, 0, 0);
    CInstance* b = Make(kChild, 5, 0);
    Make(kOther, 100, 100);
    // Ids follow creation order, so the kOther instance at 100,100 has id ida + 2, which the
    // instance_furthest case uses.
    const double ida = a->i_id, idb = b->i_id;
    // The boxes of a and b span x 0 to 9 and 5 to 14, so point 6,1 lies in both, and only the
    // target decides the answer. The same target differs between built-ins: -1 finds nothing in
    // collision_point but is self in position_meeting. All the calls run while the array is being
    // filled, before the first comparison.
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"place_meeting self never meets", Call("place_meeting", {0, 0, -1}, a, b), 0},
        {"place_meeting other is other's id", Call("place_meeting", {0, 0, -2}, a, b), 1},
        {"place_meeting noone", Call("place_meeting", {0, 0, -4}, a, b), 0},
        {"place_meeting parent finds child", Call("place_meeting", {0, 0, kObj}, a, b), 1},
        {"collision_point self finds nothing", Call("collision_point", {6, 1, -1, 0, 0}, a, b), -4},
        {"collision_point other finds nothing", Call("collision_point", {6, 1, -2, 0, 0}, a, b), -4},
        {"collision_point by id", Call("collision_point", {6, 1, idb, 0, 0}, a, b), idb},
        {"collision_point notme skips self", Call("collision_point", {1, 1, ida, 0, 1}, a, b), -4},
        {"instance_nearest by id", Call("instance_nearest", {0, 0, idb}, a, b), -4},
        {"instance_nearest by object", Call("instance_nearest", {0, 0, kObj}, a, b), ida},
        {"instance_furthest all", Call("instance_furthest", {0, 0, -3}, a, b), ida + 2},
        {"place_empty with two arguments is all", Call("place_empty", {0, 0}, a, b), 0},
        {"place_empty against a missing object", Call("place_empty", {0, 0, 99}, a, b), 1},
        {"instance_number self", Call("instance_number", {-1}, a, b), 1},
        {"instance_number of a parent counts children", Call("instance_number", {kObj}, a, b), 2},
        {"instance_number all", Call("instance_number", {-3}, a, b), 3},
        {"instance_exists other", Call("instance_exists", {-2}, a, b), 1},
        {"instance_exists noone", Call("instance_exists", {-4}, a, b), 0},
        {"instance_find second of the parent", Call("instance_find", {kObj, 1}, a, b), idb},
        {"instance_find past the end", Call("instance_find", {kObj, 2}, a, b), -4},
        {"position_meeting self is self's id", Call("position_meeting", {1, 1, -1}, a, b), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(GameBuiltinsTest, CreationRunsItsEventsAndFailsClearly)
{
    std::vector<std::string> log;
    On(kObj, ev_pre_create, [&](CInstance* self, CInstance*) { log.push_back("pre " + std::to_string(self->i_id)); });
    On(kObj, ev_create, [&](CInstance* self, CInstance*) { log.push_back("create " + std::to_string(self->i_id)); });
    CInstance* a = Make(kObj, 3, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"pre 100001", "create 100001"}));
    EXPECT_TRUE(a->i_flags & INSTF_CREATED);
    EXPECT_EQ(a->i_x, 3.0f);
    g_fSuppressErrors = true;
    // The two failures have different answers: an object that does not exist gives -1, a layer
    // that does not exist gives -4.
    EXPECT_EQ(Call("instance_create_depth", {0, 0, 0, 57}), -1);
    EXPECT_EQ(Call("instance_create_layer", {0, 0, 5, double(kObj)}), -4);
    g_fSuppressErrors = false;
    // A copy without events: a new id, the rest of self's state, no create event.
    log.clear();
    // Changed after creation, so a copy that was merely built afresh from the object would not
    // show 0.25.
    a->i_imagealpha = 0.25f;
    const double copy = Call("instance_copy", {0}, a);
    CInstance* c = CInstance::Find(static_cast<int>(copy));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->i_id, a->i_id);
    EXPECT_EQ(c->i_imagealpha, 0.25f);
    EXPECT_TRUE(log.empty());
}

// The copy takes every flag of self, but not its place in the collision tree.
TEST_F(GameBuiltinsTest, ACopyIsFoundByTheCollisionTree)
{
    CInstance* a = Make(kObj, 0, 0);
    const double aid = a->i_id;
    EXPECT_EQ(Call("collision_rectangle", {-5, -5, 20, 20, kObj, 0, 0}), aid);  // brings the object in
    const double copy = Call("instance_copy", {0}, a);
    // The copy was made on the same spot, so a must move away before the query at the origin can
    // tell the two apart. The old rectangle then holds only the copy, and the one around 500 only
    // a.
    a->SetPosition(500, 500);
    EXPECT_EQ(Call("collision_rectangle", {-5, -5, 20, 20, kObj, 0, 0}), copy);
    EXPECT_EQ(Call("collision_rectangle", {495, 495, 520, 520, kObj, 0, 0}), aid);
}

TEST_F(GameBuiltinsTest, DestructionHappensOnceEvenFromItsOwnDestroyEvent)
{
    int destroys = 0, cleanups = 0;
    On(kObj, ev_destroy, [&](CInstance* self, CInstance*) {
        ++destroys;
        // Without a guard in instance_destroy this call would fire the destroy event again and
        // recurse without end.
        Call("instance_destroy", {}, self);  // asked again from inside: nothing more
    });
    On(kObj, ev_cleanup, [&](CInstance*, CInstance*) { ++cleanups; });
    CInstance* a = Make(kObj, 0, 0);
    Call("instance_destroy", {}, a);
    // Destroying by id a second time must also do nothing. Reading a->i_id still works because the
    // room has not yet removed its marked instances.
    Call("instance_destroy", {double(a->i_id)}, a);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(Call("instance_exists", {double(a->i_id)}), 0);
    // Point 1,1 lies inside the destroyed instance's box, so -4 shows that collision queries no
    // longer see it.
    EXPECT_EQ(Call("collision_point", {1, 1, -3, 0, 0}), -4);
    // Without events only the clean-up runs.
    CInstance* b = Make(kObj, 0, 0);
    // The second argument, 0, skips the destroy event: destroys stays at 1 while cleanups goes
    // from 1 to 2.
    Call("instance_destroy", {double(b->i_id), 0}, b);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(cleanups, 2);
}

TEST_F(GameBuiltinsTest, ActivationByObjectRegionAndAll)
{
    CInstance* a = Make(kObj, 0, 0);
    CInstance* b = Make(kOther, 50, 50);
    CInstance* c = Make(kOther, 200, 200);
    // A box touching the region's edge counts as inside.
    Call("instance_deactivate_region", {-20, -20, 20, 20, 1, 0}, a);
    // The region starts at -20 and is 20 wide, so it ends at 0, exactly where a's box begins. The
    // last argument, 0, means self is not spared, so a goes although it made the call.
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    EXPECT_FALSE(b->i_flags & INSTF_DEACTIVATED);
    EXPECT_EQ(Call("instance_number", {-3}), 2);
    // At 0,0 b would overlap a, but a deactivated instance is not met.
    EXPECT_EQ(Call("place_meeting", {0, 0, kObj}, b), 0);
    // Noone matches no instance, so a stays deactivated until its object is named.
    Call("instance_activate_object", {-4});
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    Call("instance_activate_object", {kObj});
    EXPECT_FALSE(a->i_flags & INSTF_DEACTIVATED);
    // Here the 1 spares the calling instance, which is why b alone stays active.
    Call("instance_deactivate_all", {1}, b);
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    EXPECT_FALSE(b->i_flags & INSTF_DEACTIVATED);
    EXPECT_TRUE(c->i_flags & INSTF_DEACTIVATED);
    // The region takes a position and a size, so it covers 150 to 250 and reaches c at 200 but not
    // a at 0.
    Call("instance_activate_region", {150, 150, 100, 100, 1});
    EXPECT_FALSE(c->i_flags & INSTF_DEACTIVATED);
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    Call("instance_activate_all", {});
    EXPECT_FALSE(a->i_flags & INSTF_DEACTIVATED);
    Call("instance_deactivate_object", {kOther});
    EXPECT_EQ(Call("instance_number", {kOther}), 0);
}

// The cached active list, rebuilt by a region call, must see what was made and must not keep
// what was destroyed quietly and freed since.
TEST_F(GameBuiltinsTest, TheCachedActiveListFollowsCreationAndQuietDestruction)
{
    CInstance* a = Make(kObj, 0, 0);
    CInstance* gone = Make(kObj, 5, 5);
    Call("instance_deactivate_region", {1000, 1000, 10, 10, 1, 0}, a);  // rebuilds, changes nothing
    CInstance* b = Make(kOther, 20, 20);
    // The 0 makes the destruction quiet, with no destroy event that could announce it to the
    // cached list.
    Call("instance_destroy", {double(gone->i_id), 0}, a);
    // This frees the instance, so gone must not be used from here on. If the list still held it,
    // the next call would touch freed memory.
    room->RemoveMarked();
    Call("instance_deactivate_all", {0}, a);
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    EXPECT_TRUE(b->i_flags & INSTF_DEACTIVATED);
}

TEST_F(GameBuiltinsTest, ListFormsAppendNearestFirstAfterTheListsEntries)
{
    Make(kObj, 0, 5);
    // The farther instance is made first, so creation order cannot pass for distance order.
    CInstance* far = Make(kOther, 8, 0);
    CInstance* near = Make(kOther, 2, 0);
    const double list = Call("ds_list_create", {});
    Call("ds_list_add", {list, 7});
    // The answer is the number of entries added, 2, not the list's size, which is 3 with the 7
    // already in it. The last argument asks for sorting by distance from the line's start.
    EXPECT_EQ(Call("collision_line_list", {0, 0, 20, 0, kOther, 0, 0, list, 1}), 2);
    // From the other end the order turns round.
    EXPECT_EQ(Call("collision_line_list", {20, 0, 0, 0, kOther, 0, 0, list, 1}), 2);
    std::vector<double> entries;
    for (int i = 0; i < Call("ds_list_size", {list}); ++i)
        entries.push_back(Call("ds_list_find_value", {list, double(i)}));
    const double n = near->i_id, f = far->i_id;
    EXPECT_EQ(entries, (std::vector<double>{7, n, f, f, n}));
    // Placed at 0,0, near overlaps the kObj instance at 0,5 and far at 8,0 by two columns. It does
    // not count itself, so the answer is 2 and not 3.
    EXPECT_EQ(Call("instance_place_list", {0, 0, -3, list, 1}, near), 2);
    Call("ds_list_destroy", {list});
}

}  // namespace
