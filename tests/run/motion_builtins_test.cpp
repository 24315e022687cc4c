// labels: motion game_builtins
// The motion, placement, geometry, planning, grid, path and room-control built-ins called through
// the function table as game code calls them, over a room of 10 x 10 boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/data/ds_builtins.h"
#include "tests/draw/sprite_slot.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/run_state.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/functions/game_geometry.h"
#include "runner/run/functions/game_planning.h"
#include "runner/run/functions/game_room_control.h"
#include "runner/run/functions/motion_grid.h"
#include "runner/run/functions/path_builtins.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

// The values double as object indexes: SetUp inserts objects 0 to 2 in this order and marks only
// index 2 as solid, so a new entry here needs the loop bound there raised as well.
enum { kMover = 0, kWall = 1, kSolid = 2 };

// Rebuilds the runner's global state around each test: three objects, a 10 x 10 sprite, a 640 x
// 480 room, no pending room request and default planner settings. Tests place instances with Make,
// run built-ins through Call and check expected errors with Raises. The state is global, so
// whatever a test changes beyond this has to be put back by that test.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function table outlives a single test, so the built-ins are registered once per
        // process, while everything below the flag is rebuilt for each test.
        static bool registered = false;
        if (!registered) {
            InitGameFunctions();
            InitDataStructuresFunctions();
            InitPathFunctions();
        }
        registered = true;
        savedGC = g_fGarbageCollection;
        // The tests hold raw pointers to instances and structs that the collector knows nothing
        // about, so it stays off until TearDown restores the saved setting.
        g_fGarbageCollection = false;
        FINALIZE_Object_Main();
        for (int i = 0; i < 3; ++i) {
            auto* o = new CObjectKV(i);
            o->SetName(("obj" + std::to_string(i)).c_str());
            if (i == kSolid) o->m_flags |= OBJFLAG_SOLID;
            Object_Insert(o);
        }
        // A failure here ends SetUp and skips the test body, but TearDown still runs; room is then
        // still null, which delete accepts.
        ASSERT_TRUE(PatchParents());
        CSprite* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 10;
        // The box edges are inclusive: an instance at x 100 covers 100..109 and the next clear
        // spot to its right is 110. Most expected positions in the tests below follow from this.
        s->m_bbox = {0, 0, 9, 9};
        sprite = AddTestSprite(s);
        room = new CRoom();
        room->m_width = 640;
        room->m_height = 480;
        Run_Room_Set(room);
        room_maxid = 100000;
        CleanCollisions();
        INITIALIZE_Path();
        // A room request or error flag left by an earlier test would otherwise be read as the
        // result of this one.
        New_Room = ROOM_NONE;
        Code_Error_Occured = false;
        g_PotentialSettings = SPotentialSettings();
    }
    void TearDown() override
    {
        FINALIZE_Motion_Grid();
        INITIALIZE_Path();
        CleanCollisions();
        // The room is detached before it is deleted, so the runner is not left with a pointer to
        // freed memory.
        Run_Room_Set(nullptr);
        delete room;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        Sprite_Init();
        g_fGarbageCollection = savedGC;
        g_fSuppressErrors = false;
        New_Room = ROOM_NONE;
    }
    // Looks the built-in up by name, turns each number into a real RValue and passes self as both
    // self and other. Two odd answers carry meaning: -999 for an unknown name or a result that is
    // neither real nor bool, and -777 when the routine left its result untouched.
    double Call(const char* name, std::initializer_list<double> values, CInstance* self = nullptr)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        if (id < 0) return -999;
        std::vector<RValue> args;
        for (double v : values) args.push_back(MakeReal(v));
        RValue result = MakeReal(-777);
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result, self, self, static_cast<int>(args.size()), args.data());
        const uint32_t k = KIND_RValue(&result);
        // The number is read out before FREE_RValue, since the result may not be used after that.
        const double r = k == VALUE_REAL || k == VALUE_BOOL ? result.val : -999;
        FREE_RValue(&result);
        return r;
    }
    // Goes through the creation built-in like game code, then finds the instance by the returned
    // id. The sprite is set by hand because the test objects are inserted without one, and the
    // instance needs it for its 10 x 10 box.
    CInstance* Make(int object, float x, float y)
    {
        const int id = static_cast<int>(Call("instance_create_depth", {x, y, 0, double(object)}));
        CInstance* inst = CInstance::Find(id);
        inst->SetSpriteIndex(sprite);
        return inst;
    }
    // Runs a built-in that is expected to raise an error; answers whether it did.
    bool Raises(const char* name, std::initializer_list<double> values, CInstance* self = nullptr)
    {
        g_fSuppressErrors = true;
        // Cleared before the call so that an older error does not count, and again afterwards so
        // that this one does not leak into later checks. The built-in's own result is dropped, so
        // tests check side effects separately.
        Code_Error_Occured = false;
        Call(name, values, self);
        g_fSuppressErrors = false;
        const bool raised = Code_Error_Occured;
        Code_Error_Occured = false;
        return raised;
    }
    CRoom* room = nullptr;
    int sprite = -1;
    bool savedGC = false;
};

TEST_F(MotionTest, SnapWrapContactAndOutsideTable)
{
    CInstance* m = Make(kMover, 0, 0);
    Make(kSolid, 100, 0);  // solid, x 100..109
    Make(kWall, 0, 200);  // not solid, y 200..209
    // Snap rows: 24 / 16 is 1.5 and 40 / 16 is 2.5, and both round to 2, giving 32. Wrap rows: -1
    // + 640 is 639 and 641 - 640 is 1, while with a margin of 10 the spot -5 is not yet far enough
    // out to wrap.
    struct Case {
        const char* what;
        float x, y;
        const char* fn;
        std::vector<double> args;
        // Contact rows: the solid begins at 100 and the mover is 10 wide, so 90 (box 90..99) is
        // the last clear x; downwards the wall at 200 gives 190 in the same way. Outside rows: 205
        // moved up by 5 still overlaps the wall at 200..209, so there the limit ends the move,
        // while 105 leaves the solid at 110.
        float wantX, wantY;
    } cases[] = {
        {"snap 0 leaves x, snaps y", 13, 13, "move_snap", {0, 16}, 13, 16},
        {"snap 1.5 rounds to 2", 24, 0, "move_snap", {16, 16}, 32, 0},
        {"snap 2.5 rounds to 2 (even)", 40, 0, "move_snap", {16, 16}, 32, 0},
        {"wrap left edge", -1, 0, "move_wrap", {1, 0, 0}, 639, 0},
        {"wrap right edge", 641, 0, "move_wrap", {1, 0, 0}, 1, 0},
        {"wrap vertical off", 0, -5, "move_wrap", {1, 0, 0}, 0, -5},
        {"wrap margin", -5, 0, "move_wrap", {1, 0, 10}, -5, 0},
        {"contact stops before a solid", 50, 0, "move_contact_solid", {0, 100}, 90, 0},
        {"contact limit is the maximum", 50, 0, "move_contact_solid", {0, 7}, 57, 0},
        {"contact 0 goes up to 1000", 200, 100, "move_contact_solid", {0, 0}, 1200, 100},
        {"contact from inside a solid stays", 95, 0, "move_contact_solid", {0, 50}, 95, 0},
        {"contact solid passes non-solid", 0, 150, "move_contact_solid", {270, 60}, 0, 210},
        {"contact all stops at any instance", 0, 150, "move_contact_all", {270, 60}, 0, 190},
        {"outside all up at most 5", 0, 205, "move_outside_all", {90, 5}, 0, 200},
        {"outside solid to the first free spot", 105, 0, "move_outside_solid", {0, 50}, 110, 0},
    };
    for (const Case& c : cases) {
        // One mover serves all rows, so each row starts by putting it in place; the solid and the
        // wall never move.
        m->SetPosition(c.x, c.y);
        // Call takes an initializer_list, which cannot be built from a vector at run time, so each
        // argument count is spelled out. A row with a new count needs its own case.
        switch (c.args.size()) {
        case 2:
            Call(c.fn, {c.args[0], c.args[1]}, m);
            break;
        default:
            Call(c.fn, {c.args[0], c.args[1], c.args[2]}, m);
            break;
        }
        // Unit steps along an axis carry the single-precision error of cos and sin.
        EXPECT_NEAR(m->i_x, c.wantX, 1e-3) << c.what;
        EXPECT_NEAR(m->i_y, c.wantY, 1e-3) << c.what;
    }
    // Being snapped allows a small tolerance: 0.0005 off the grid still counts and 0.002 off does
    // not.
    m->SetPosition(32.0005f, 0);
    EXPECT_EQ(Call("place_snapped", {16, 16}, m), 1);
    m->SetPosition(32.002f, 0);
    EXPECT_EQ(Call("place_snapped", {16, 16}, m), 0);
}

TEST_F(MotionTest, BounceTable)
{
    struct Case {
        const char* what;
        // With the mover's box at 0..9, a wall at 12 is clear now but hit by a step of 4, which
        // reaches 13. In the corner row each axis alone is free, since the other axis still ends
        // at 9; only the combined step to 4..13 both ways meets the wall, so both speeds reverse.
        std::vector<std::pair<float, float>> walls;
        float hs, vs;
        float wantH, wantV;
    } cases[] = {
        {"nothing around", {}, 2, 2, 2, 2},
        {"wall to the right reverses hspeed", {{12, 0}}, 4, 1, -4, 1},
        {"floor below reverses vspeed", {{0, 12}}, 1, 4, 1, -4},
        {"both sides reverse both", {{12, 0}, {0, 12}}, 4, 4, -4, -4},
        {"only the corner reverses both", {{12, 12}}, 4, 4, -4, -4},
    };
    for (const Case& c : cases) {
        CInstance* m = Make(kMover, 0, 0);
        std::vector<CInstance*> walls;
        for (auto [x, y] : c.walls) walls.push_back(Make(kSolid, x, y));
        m->SetHspeed(c.hs);
        m->SetVspeed(c.vs);
        Call("move_bounce_solid", {0}, m);
        EXPECT_FLOAT_EQ(m->i_hspeed, c.wantH) << c.what;
        EXPECT_FLOAT_EQ(m->i_vspeed, c.wantV) << c.what;
        Call("instance_destroy", {double(m->i_id), 0}, m);
        // The walls go before the next row is set up; left in place they would block movers that
        // expect open space.
        for (CInstance* w : walls) Call("instance_destroy", {double(w->i_id), 0}, w);
    }
}

TEST_F(MotionTest, AdvancedBounceTurnsOnlyWhenBlocked)
{
    CInstance* m = Make(kMover, 100, 100);
    Call("motion_set", {0, 4}, m);
    Call("move_bounce_all", {1}, m);
    EXPECT_FLOAT_EQ(m->i_direction, 0);  // nothing around
    // Boxed in on every side: no probe is free and the direction turns round.
    for (float dx : {-12.0f, 0.0f, 12.0f})
        for (float dy : {-12.0f, 0.0f, 12.0f})
            if (dx != 0 || dy != 0) Make(kWall, 100 + dx, 100 + dy);
    // The ring leaves gaps of only 2 pixels (mover 100..109, right wall from 112), so a step of 4
    // is blocked whichever way it points. The walls are not solid, which also shows that the "all"
    // form counts them.
    Call("move_bounce_all", {1}, m);
    EXPECT_FLOAT_EQ(m->i_direction, 180);
    // Not an instance: the error, and nothing moves.
    EXPECT_TRUE(Raises("move_bounce_all", {1}, nullptr));
}

TEST_F(MotionTest, MotionSetAddTowardsAndRandom)
{
    CInstance* m = Make(kMover, 10, 10);
    Call("motion_set", {90, 3}, m);
    // y grows downwards, so direction 90 is up and gives a negative vspeed.
    EXPECT_FLOAT_EQ(m->i_vspeed, -3);
    Call("motion_add", {0, 4}, m);
    EXPECT_FLOAT_EQ(m->i_hspeed, 4);
    // The added motion combines with the old one: hspeed 4 and vspeed -3 make a speed of 5. The
    // next call replaces both instead, with the target 40 straight below, hence direction 270.
    EXPECT_FLOAT_EQ(m->i_speed, 5);
    Call("move_towards_point", {10, 50, 2}, m);
    EXPECT_FLOAT_EQ(m->i_direction, 270);
    EXPECT_FLOAT_EQ(m->i_speed, 2);
    // A random spot is on the snap grid and keeps the box inside the room.
    for (int n = 0; n < 20; ++n) {
        Call("move_random", {32, 16}, m);
        EXPECT_EQ(static_cast<int>(m->i_x) % 32, 0);
        EXPECT_EQ(static_cast<int>(m->i_y) % 16, 0);
        // i_x + 9 is the last column of the inclusive box, so this bounds the whole box and not
        // just its origin.
        EXPECT_LE(m->i_x + 9, 640);
        EXPECT_LE(m->i_y + 9, 480);
    }
}

// A struct as self has no motion fields: nothing is read or written through it.
TEST_F(MotionTest, AStructSelfIsLeftAlone)
{
    VXObjectBase* s = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    // The built-ins take a CInstance pointer, so the cast imitates game code running inside a
    // struct; they have to look at the object's kind before using any motion field.
    auto* self = reinterpret_cast<CInstance*>(s);
    // The path is real and has two points, so path_start cannot leave early for want of a path and
    // has to notice the struct itself.
    const double p = Call("path_add", {});
    Call("path_add_point", {p, 0, 0, 100});
    Call("path_add_point", {p, 10, 0, 100});
    const struct {
        const char* fn;
        std::vector<double> a;
    } calls[] = {{"motion_set", {0, 4}},
                 {"motion_add", {0, 4}},
                 {"move_towards_point", {1, 1, 2}},
                 {"move_wrap", {1, 1, 0}},
                 {"move_random", {0, 0}},
                 {"place_snapped", {16, 16}},
                 {"path_start", {p, 4, 0, 1}},
                 {"path_end", {}},
                 {"mp_linear_step", {5, 5, 1, 0}},
                 {"mp_potential_step", {5, 5, 1, 0}},
                 {"distance_to_point", {1, 1}},
                 {"distance_to_object", {0}}};
    // No result is checked in this loop; what matters is that each call returns without using
    // fields the struct does not have.
    for (const auto& c : calls) {
        switch (c.a.size()) {
        case 0:
            Call(c.fn, {}, self);
            break;
        case 1:
            Call(c.fn, {c.a[0]}, self);
            break;
        case 2:
            Call(c.fn, {c.a[0], c.a[1]}, self);
            break;
        case 3:
            Call(c.fn, {c.a[0], c.a[1], c.a[2]}, self);
            break;
        default:
            Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3]}, self);
            break;
        }
    }
    // Unlike the calls above, which are only required to return, move_snap must report an error
    // for a struct.
    EXPECT_TRUE(Raises("move_snap", {16, 16}, self));
    // The collector is off, so the struct is freed by hand.
    VXObjectBase::Free(s, false);
}

TEST_F(MotionTest, GeometryTable)
{
    // The rectangle tests answer 0 for apart, 1 when the first shape lies wholly inside the
    // second, and 2 for any other overlap, including a rectangle that encloses the triangle. For
    // the circle of radius 2 the farthest corner (1, 1) is about 1.41 away, so the answer is 1;
    // with radius 1 that corner sticks out and it is 2.
    struct Case {
        const char* what;
        const char* fn;
        std::vector<double> a;
        // Triangle edges are not equal: points on the two edges through the first vertex are
        // inside, points on the opposite edge are not. So (5, 5) on the line x + y = 10 gives 0
        // while (5, 0) gives 1.
        double want;
    } cases[] = {
        {"corners not reordered", "point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},
        {"inside the rectangle", "point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"first vertex is inside", "point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},
        {"far edge is outside", "point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},
        {"edge through the first vertex", "point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},
        {"circle edge counts", "point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"outside the circle", "point_in_circle", {4, 4, 0, 0, 5}, 0},
        {"shared edge overlaps", "rectangle_in_rectangle", {0, 0, 10, 10, 10, 0, 20, 10}, 2},
        {"inside", "rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"inside, corners swapped", "rectangle_in_rectangle", {4, 4, 2, 2, 10, 10, 0, 0}, 1},
        {"apart", "rectangle_in_rectangle", {0, 0, 1, 1, 5, 5, 6, 6}, 0},
        {"rectangle in circle", "rectangle_in_circle", {0, 0, 1, 1, 0, 0, 2}, 1},
        {"rectangle over circle", "rectangle_in_circle", {0, 0, 1, 1, 0, 0, 1}, 2},
        {"rectangle away from circle", "rectangle_in_circle", {5, 5, 6, 6, 0, 0, 1}, 0},
        {"rectangle inside triangle", "rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 20, 0, 0, 20}, 1},
        {"rectangle over triangle corner", "rectangle_in_triangle", {-1, -1, 1, 1, 0, 0, 20, 0, 0, 20}, 2},
        {"triangle inside rectangle", "rectangle_in_triangle", {-10, -10, 30, 30, 0, 0, 20, 0, 0, 20}, 2},
        {"touching the far edge is apart", "rectangle_in_triangle", {10, 10, 15, 15, 0, 0, 20, 0, 0, 20}, 0},
        {"a corner on a first-vertex edge is inside", "rectangle_in_triangle", {-5, 2, 0, 4, 0, 0, 20, 0, 0, 20}, 2},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that never happened cannot pass for a right answer.
        double got = -1;
        switch (c.a.size()) {
        case 5:
            got = Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]});
            break;
        case 6:
            got = Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]});
            break;
        case 7:
            got = Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6]});
            break;
        case 8:
            got = Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7]});
            break;
        default:
            got = Call(c.fn, {c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8], c.a[9]});
            break;
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
    CInstance* m = Make(kMover, 0, 0);
    EXPECT_EQ(Call("distance_to_point", {5, 5}, m), 0);
    // Distance runs from the nearest box edge, not the origin: 12 - 9 is 3 and 13 - 9 is 4, which
    // gives 5.
    EXPECT_DOUBLE_EQ(Call("distance_to_point", {12, 13}, m), 5);
    // 1000000 is the answer when there is no other instance to measure to.
    EXPECT_EQ(Call("distance_to_object", {kWall}, m), 1000000);
    EXPECT_EQ(Call("distance_to_object", {kMover}, m), 1000000);  // self is not counted
    Make(kWall, 5, 5);
    // This wall's box starts 10 past the mover's last column; the 0 below shows that the nearest
    // instance decides.
    Make(kWall, 19, 0);
    EXPECT_EQ(Call("distance_to_object", {kWall}, m), 0);  // overlapping boxes
}

// The path's control points as (x, y) pairs.
std::vector<std::pair<float, float>> Points(int path)
{
    // The points are copied, so a list taken earlier is not changed by a later search into the
    // same path. The path has to exist.
    std::vector<std::pair<float, float>> out;
    CPath* p = Path_Data(path);
    for (int n = 0; n < p->GetCount(); ++n) out.push_back({p->GetPoint(n).x, p->GetPoint(n).y});
    return out;
}

TEST_F(MotionTest, GridPathWithoutDiagonalsPrefersLeftThenUp)
{
    const double g = Call("mp_grid_create", {0, 0, 10, 10, 16, 16});
    const double p = Call("path_add", {});
    EXPECT_EQ(Call("mp_grid_path", {g, p, 3, 4, 3 * 16 + 5, 3 * 16 + 9, 0}), 1);
    // Cells are 16 wide, so their centres are 8, 24, 40 and 56, but the two ends are the exact
    // start and goal. The route is walked back from the goal, left along row 3 and then up column
    // 0, so read forwards it goes down first and then right.
    const std::vector<std::pair<float, float>> want = {{3, 4}, {8, 24}, {8, 40}, {8, 56}, {24, 56}, {40, 56}, {53, 57}};
    EXPECT_EQ(Points(int(p)), want);
    EXPECT_FALSE(Path_Data(int(p))->GetClosed());
    // The same cell: just the two points.
    EXPECT_EQ(Call("mp_grid_path", {g, p, 1, 1, 9, 9, 1}), 1);
    EXPECT_EQ(Points(int(p)), (std::vector<std::pair<float, float>>{{1, 1}, {9, 9}}));
    // A blocked goal, or one outside the grid: 0 and the path as it was.
    Call("mp_grid_add_cell", {g, 5, 5});
    EXPECT_EQ(Call("mp_grid_path", {g, p, 1, 1, 5 * 16 + 1, 5 * 16 + 1, 1}), 0);
    // 160 is 10 * 16, the first x past the last column.
    EXPECT_EQ(Call("mp_grid_path", {g, p, 1, 1, 160, 1, 1}), 0);
    // Still the two points of the same-cell search, so neither failed search emptied or changed
    // the path.
    EXPECT_EQ(Points(int(p)).size(), 2u);
    // No marks are left behind by a search.
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) {
            // A cell reads 0 when free and -1 when blocked; anything else would be a leftover
            // search mark that a later search could trip over.
            const double v = Call("mp_grid_get_cell", {g, double(c), double(r)});
            EXPECT_TRUE(v == 0 || v == -1) << c << "," << r;
        }
}

TEST_F(MotionTest, GridPathNeverCutsABlockedCorner)
{
    // A grid where the walk back from the goal finds a diagonal neighbour one move nearer the
    // start whose corner cell is blocked; it must take the other diagonal.
    const double g = Call("mp_grid_create", {0, 0, 5, 5, 16, 16});
    // Start cell (0, 0) and goal cell (3, 3). A step from (2, 1) to (3, 2), for example, would
    // squeeze between the blocked cells (3, 1) and (2, 2).
    for (auto [c, r] : {std::pair{1, 2}, {1, 3}, {2, 2}, {3, 1}, {3, 4}})
        Call("mp_grid_add_cell", {g, double(c), double(r)});
    const double p = Call("path_add", {});
    ASSERT_EQ(Call("mp_grid_path", {g, p, 8, 8, 56, 56, 1}), 1);
    const auto pts = Points(int(p));
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front(), (std::pair<float, float>{8, 8}));
    EXPECT_EQ(pts.back(), (std::pair<float, float>{56, 56}));
    for (size_t n = 1; n < pts.size(); ++n) {
        const int c0 = int(pts[n - 1].first) / 16, r0 = int(pts[n - 1].second) / 16;
        const int c1 = int(pts[n].first) / 16, r1 = int(pts[n].second) / 16;
        // Neighbouring points are at most one cell apart, so the path names each cell it crosses
        // and the corner check below misses no step.
        EXPECT_LE(std::abs(c1 - c0), 1);
        EXPECT_LE(std::abs(r1 - r0), 1);
        // A diagonal step is allowed only when both cells beside it are free, not just one of
        // them.
        if (c0 != c1 && r0 != r1) {
            EXPECT_EQ(Call("mp_grid_get_cell", {g, double(c1), double(r0)}), 0) << "step " << n;
            EXPECT_EQ(Call("mp_grid_get_cell", {g, double(c0), double(r1)}), 0) << "step " << n;
        }
    }
    // The search itself never goes past a blocked corner either: (0,0) to (1,1) round (1,0).
    const double h = Call("mp_grid_create", {0, 0, 3, 3, 16, 16});
    Call("mp_grid_add_cell", {h, 1, 0});
    ASSERT_EQ(Call("mp_grid_path", {h, p, 8, 8, 24, 24, 1}), 1);
    // Diagonals are allowed here, yet the blocked (1, 0) touches the direct step, so the path goes
    // through (0, 1) instead.
    EXPECT_EQ(Points(int(p)), (std::vector<std::pair<float, float>>{{8, 8}, {8, 24}, {24, 24}}));
}

TEST_F(MotionTest, GridCellsRectanglesInstancesAndHandles)
{
    // Zero or negative cell sizes would divide by zero: refused.
    EXPECT_TRUE(Raises("mp_grid_create", {0, 0, 4, 4, 0, 16}));
    EXPECT_TRUE(Raises("mp_grid_create", {0, 0, 4, 4, 16, -1}));
    // A refused creation leaves no grid entry behind.
    EXPECT_EQ(CountMpGridEntries(nullptr), 0);
    const double g = Call("mp_grid_create", {0, 0, 4, 4, 16, 16});
    // The part outside is cut off, and 3 / 16 is column 0, so just cell (0, 0) is blocked.
    Call("mp_grid_add_rectangle", {g, -5, -5, 3, 3});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 0, 0}), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 1, 0}), 0);
    // Outside the grid reads as blocked, and so does a handle that names no grid.
    EXPECT_EQ(Call("mp_grid_get_cell", {g, -1, 0}), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", {99, 0, 0}), -1);
    // 40 / 16 is 2 and 17 / 16 is 1, so columns and rows 1 to 2 are filled.
    Call("mp_grid_add_rectangle", {g, 40, 40, 17, 17});  // corners either way round
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 2, 2}), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 1, 1}), -1);
    // Far corners neither wrap nor reach past the grid.
    const double off = Call("mp_grid_create", {10, -10, 4, 4, 16, 16});
    Call("mp_grid_add_rectangle", {off, -2147483648.0, 0, 2147483647.0, 0});
    EXPECT_EQ(Call("mp_grid_get_cell", {off, 3, 0}), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", {off, 3, 1}), 0);
    Call("mp_grid_destroy", {off});
    // 63 is the last pixel of 4 cells of 16, so this frees the whole grid.
    Call("mp_grid_clear_rectangle", {g, 0, 0, 63, 63});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 2, 2}), 0);
    // An instance's box (20..29) blocks the cells it covers.
    Make(kWall, 20, 20);
    // 20 / 16 and 29 / 16 are both 1, so the instance blocks cell (1, 1) alone.
    Call("mp_grid_add_instances", {g, kWall, 0});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 1, 1}), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 2, 1}), 0);
    // Copying into a data grid of another size copies nothing.
    const double small = Call("ds_grid_create", {3, 4});
    EXPECT_TRUE(Raises("mp_grid_to_ds_grid", {g, small}));
    EXPECT_EQ(Call("ds_grid_get", {small, 1, 1}), 0);
    const double same = Call("ds_grid_create", {4, 4});
    Call("mp_grid_to_ds_grid", {g, same});
    EXPECT_EQ(Call("ds_grid_get", {same, 1, 1}), -1);
    // A destroyed grid's handle goes to the next one.
    Call("mp_grid_destroy", {g});
    EXPECT_EQ(Call("mp_grid_create", {0, 0, 2, 2, 8, 8}), g);
    // The grid handle is valid again here, so the error comes from the missing path 55.
    EXPECT_TRUE(Raises("mp_grid_path", {g, 55, 0, 0, 1, 1, 0}));
}

TEST_F(MotionTest, LinearPlanner)
{
    CInstance* m = Make(kMover, 0, 0);
    Make(kSolid, 14, 0);  // its box is 14..23
    // The spot 4 ahead (x 8, box 8..17) meets the wall: no move, not reached.
    m->SetPosition(2, 0);
    // The step is 6, so from x 2 the next spot is 8.
    EXPECT_EQ(Call("mp_linear_step", {40, 0, 6, 0}, m), 0);
    EXPECT_FLOAT_EQ(m->i_x, 2);
    // A goal within one step that is occupied reports reached without moving.
    EXPECT_EQ(Call("mp_linear_step", {6, 0, 6, 0}, m), 1);
    EXPECT_FLOAT_EQ(m->i_x, 2);
    // The path form stops at the wall and puts self back.
    m->SetPosition(-40, 0);
    // An angle the planner would not produce itself on this level route, so the check below can
    // tell that direction was restored and not just left alone.
    m->SetDirection(45);
    const double p = Call("path_add", {});
    EXPECT_EQ(Call("mp_linear_path", {p, 40, 0, 2, 0}, m), 0);
    EXPECT_FLOAT_EQ(m->i_x, -40);
    EXPECT_FLOAT_EQ(m->i_direction, 45);
    const auto pts = Points(int(p));
    EXPECT_EQ(pts.front().first, -40);
    // Steps of 2 from -40 land on 4; the next, 6, would reach 15 and touch the wall.
    EXPECT_EQ(pts.back().first, 4);  // the last spot whose box (4..13) is clear of the wall
    // Towards a free goal the path ends exactly at it.
    EXPECT_EQ(Call("mp_linear_path", {p, -40, 100, 7, 0}, m), 1);
    EXPECT_EQ(Points(int(p)).back(), (std::pair<float, float>{-40, 100}));
    EXPECT_TRUE(Raises("mp_linear_path_object", {77, 0, 0, 4, kWall}, m));
}

TEST_F(MotionTest, PotentialPlannerSettingsStepsAndGivingUp)
{
    // Zero rotations and look-ahead are raised to 1, while the last argument stays a plain off
    // switch.
    Call("mp_potential_settings", {0, 0, 0, 0});
    EXPECT_EQ(g_PotentialSettings.maxRotation, 1);
    EXPECT_EQ(g_PotentialSettings.rotationStep, 1);
    EXPECT_EQ(g_PotentialSettings.ahead, 1);
    EXPECT_FALSE(g_PotentialSettings.onSpot);
    // The checks below count on the default turn of 30 degrees and on turning on the spot.
    g_PotentialSettings = SPotentialSettings();

    CInstance* m = Make(kMover, 0, 100);
    const double p = Call("path_add", {});
    EXPECT_EQ(Call("mp_potential_path", {p, 200, 100, 4, 0.5, 0}, m), 0);  // factor below 1
    EXPECT_EQ(Path_Data(int(p))->GetCount(), 0);
    // A wall across the way: each step turns by at most 30 degrees.
    for (float y = 40; y <= 160; y += 10) Make(kSolid, 40, y);
    for (int n = 0; n < 6; ++n) {
        const float before = m->i_direction;
        Call("mp_potential_step", {200, 100, 4, 0}, m);
        float turn = std::fabs(m->i_direction - before);
        // Directions wrap at 360: going from 350 to 10 differs by 340 but is a turn of 20.
        if (turn > 180) turn = 360 - turn;
        EXPECT_LE(turn, 30.001f) << n;
    }
    // Boxed in: turns on the spot by the maximum rotation.
    CInstance* boxed = Make(kMover, 300, 300);
    for (float dx : {-10.0f, 0.0f, 10.0f})
        for (float dy : {-10.0f, 0.0f, 10.0f})
            if (dx != 0 || dy != 0) Make(kSolid, 300 + dx, 300 + dy);
    boxed->SetDirection(0);
    EXPECT_EQ(Call("mp_potential_step", {400, 300, 2, 0}, boxed), 0);
    EXPECT_FLOAT_EQ(boxed->i_direction, 30);
    EXPECT_FLOAT_EQ(boxed->i_x, 300);
    // The path form gives up when boxed in (the path stops growing) and puts self back.
    EXPECT_EQ(Call("mp_potential_path", {p, 400, 300, 2, 100, 0}, boxed), 0);
    EXPECT_FLOAT_EQ(boxed->i_x, 300);
    EXPECT_FLOAT_EQ(boxed->i_direction, 30);
    // And when the way round is longer than the factor allows.
    m->SetPosition(0, 100);
    m->SetDirection(0);
    EXPECT_EQ(Call("mp_potential_path", {p, 200, 100, 4, 1, 0}, m), 0);
    // The goal is 200 away and the factor is 1, so the path may grow to 200 plus one step of 4
    // before the planner gives up; the rest is float slack.
    EXPECT_LE(Path_Data(int(p))->GetPathLength(), 200 * 1 + 4 + 0.01f);
    // A free way is found.
    EXPECT_EQ(Call("mp_potential_path", {p, 0, 300, 4, 2, 0}, m), 1);
    EXPECT_EQ(Points(int(p)).back(), (std::pair<float, float>{0, 300}));
    EXPECT_FLOAT_EQ(m->i_x, 0);
    EXPECT_FLOAT_EQ(m->i_y, 100);
}

TEST_F(MotionTest, PathBuiltinsOnMissingPathsAndEdits)
{
    // On a missing path the getters answer -1, path_exists and path_get_closed answer 0, and the
    // setters give no result at all, which shows as Call's preset -777.
    struct Case {
        const char* fn;
        std::vector<double> a;
        double want;
    } missing[] = {
        {"path_exists", {9}, 0},          {"path_get_length", {9}, -1},         {"path_get_kind", {9}, -1},
        {"path_get_closed", {9}, 0},      {"path_get_precision", {9}, -1},      {"path_get_number", {9}, -1},
        {"path_get_point_x", {9, 0}, -1}, {"path_get_point_speed", {9, 0}, -1}, {"path_get_x", {9, 0.5}, -1},
        {"path_get_speed", {9, 0.5}, -1}, {"path_set_kind", {9, 1}, -777},      {"path_shift", {9, 1, 1}, -777},
    };
    for (const Case& c : missing) {
        const double got = c.a.size() == 1   ? Call(c.fn, {c.a[0]})
                           : c.a.size() == 2 ? Call(c.fn, {c.a[0], c.a[1]})
                                             : Call(c.fn, {c.a[0], c.a[1], c.a[2]});
        EXPECT_EQ(got, c.want) << c.fn;
    }
    const double p = Call("path_add", {});
    for (double x : {0.0, 10.0, 20.0}) Call("path_add_point", {p, x, 0, 50});
    // With an existing path, a point index out of range gives defaults, speed 1 and x 0, not the
    // -1 of a missing path.
    EXPECT_EQ(Call("path_get_point_speed", {p, 99}), 1);
    EXPECT_EQ(Call("path_get_point_x", {p, 99}), 0);
    // Positions along the path run from 0 to 1, and larger ones are held at 1.
    EXPECT_EQ(Call("path_get_x", {p, 2}), Call("path_get_x", {p, 1}));
    Call("path_set_precision", {p, 20});
    // Precision is capped at 8.
    EXPECT_EQ(Call("path_get_precision", {p}), 8);
    // Appending a path to itself doubles its points once.
    Call("path_append", {p, p});
    // 3 points become 6. The count has to be taken before copying starts, or the path would keep
    // growing as it is read.
    EXPECT_EQ(Call("path_get_number", {p}), 6);
    EXPECT_TRUE(Raises("path_append", {p, 42}));
    EXPECT_TRUE(Raises("path_append", {42, p}));
    EXPECT_TRUE(Raises("path_duplicate", {42}));
    const double copy = Call("path_duplicate", {p});
    EXPECT_EQ(Call("path_get_number", {copy}), 6);
    EXPECT_EQ(Call("path_delete", {copy}), 1);
    EXPECT_EQ(Call("path_exists", {copy}), 0);
    EXPECT_TRUE(Raises("path_delete", {copy}));
    EXPECT_TRUE(Raises("path_assign", {p, p}));
    // path_start follows the path; path_end stops it.
    CInstance* m = Make(kMover, 100, 100);
    Call("path_start", {p, 4, 0, 1}, m);
    // The last argument asks for the path's own coordinates, so the instance jumps from 100 to the
    // first point at x 0.
    EXPECT_FLOAT_EQ(m->i_x, 0);
    EXPECT_EQ(m->PathState()->pathIndex, p);
    Call("path_end", {}, m);
    EXPECT_EQ(m->PathState()->pathIndex, -1);
}

// Adds three rooms in a known order to the motion set-up, with the first one current, so that next
// and previous have definite answers. The base set-up runs first and its tear-down last; the
// base's own room is not in the room table and is deleted there.
class RoomControlTest : public MotionTest {
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        // The room order is global, so it is kept and put back for later tests.
        savedOrder = g_RoomOrder;
        g_RoomOrder.clear();
        for (int n = 0; n < 3; ++n) {
            const int index = Room_Add();
            g_RoomOrder.push_back(index);
        }
        Current_Room = g_RoomOrder[0];
    }
    void TearDown() override
    {
        Room_Free();
        g_RoomOrder = savedOrder;
        MotionTest::TearDown();
    }
    std::vector<int> savedOrder;
};

TEST_F(RoomControlTest, RequestsAndTheEndStatesThatNothingOverwrites)
{
    const double r1 = g_RoomOrder[1], r2 = g_RoomOrder[2];
    Call("room_goto", {r1});
    Call("room_goto", {r2});
    EXPECT_EQ(New_Room, r2);  // the later request wins
    // -1 stands for no such room: past either end of the order, or for an index that is not in it.
    EXPECT_EQ(Call("room_next", {r2}), -1);
    EXPECT_EQ(Call("room_next", {r1}), r2);
    EXPECT_EQ(Call("room_previous", {double(g_RoomOrder[0])}), -1);
    EXPECT_EQ(Call("room_previous", {77}), -1);
    EXPECT_EQ(Call("transition_exists", {0}), -1);
    New_Room = ROOM_NONE;
    // The first room is current, so there is no previous one; besides the error, the game is asked
    // to abort.
    EXPECT_TRUE(Raises("room_goto_previous", {}));
    EXPECT_EQ(New_Room, ROOM_ABORT_GAME);
    // Each request is cleared before the next check, or the earlier abort would make it pass by
    // itself.
    New_Room = ROOM_NONE;
    Current_Room = int(r2);
    EXPECT_TRUE(Raises("room_goto_next", {}));
    EXPECT_EQ(New_Room, ROOM_ABORT_GAME);
    New_Room = ROOM_NONE;
    EXPECT_TRUE(Raises("room_goto", {55}));
    EXPECT_EQ(New_Room, ROOM_ABORT_GAME);

    // game_end then a room change or a restart in the same step: the game still ends.
    New_Room = ROOM_NONE;
    Call("game_end", {3});
    EXPECT_EQ(g_ReturnCode, 3);
    EXPECT_EQ(New_Room, ROOM_END_GAME);
    Call("room_goto", {r1});
    Call("game_restart", {});
    Call("room_restart", {});
    // None of the three later requests replaced the end state.
    EXPECT_EQ(New_Room, ROOM_END_GAME);
    g_ReturnCode = 0;
    New_Room = ROOM_NONE;
    // The same restart does take effect when no end is pending, so its refusal above came from the
    // end state.
    Call("game_restart", {});
    EXPECT_EQ(New_Room, ROOM_RESTART_GAME);
    // Nothing is checked but that a negative and a zero wait both return.
    Call("sleep", {-5});
    Call("sleep", {0});
}

}  // namespace
