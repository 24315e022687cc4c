// A room that turns physics on, run by the runner: a stack of three boxes on a static ground, a
// pendulum whose bob hangs from an anchor by a revolute joint made in the controller's create
// event, a sensor at the bottom of its swing and a ramp bound to the ground by the fixture
// built-ins. The controller draws the world with debug drawing and saves the screen twice; the
// traces show the sensor's events and where things are.
#include <cmath>

#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kShapes = 1, kJoints = 2;
constexpr int kFirstShot = 2, kSecondShot = 90, kLastFrame = 180;
constexpr int kGround = 100001, kBottomBox = 100002, kTopBox = 100004, kAnchor = 100005, kBob = 100006;

int g_frame = 0;
int g_joint = -1;
int g_boxEvents = 0;
int g_sensorEntries = 0;

CInstance* Inst(int id) { return CInstance::Find(id); }
}  // namespace

void kvl_Object_obj_ctl_Create_0(CInstance* self, CInstance*)
{
    g_joint = int(Num(self, fn::physics_joint_revolute_create, {kAnchor, kBob, 96, 10, 0, 0, 0, 0, 0, 0, 0}));
    Trace(self, "joint %d between the anchor and the bob", g_joint);
    // A ramp on the ground's right end, bound at run time as the ground body's second fixture.
    const int ramp = int(Num(self, fn::physics_fixture_create, {}));
    Do(self, fn::physics_fixture_set_polygon_shape, {ramp});
    Do(self, fn::physics_fixture_add_point, {ramp, 40, -6});
    Do(self, fn::physics_fixture_add_point, {ramp, 56, -16});
    Do(self, fn::physics_fixture_add_point, {ramp, 56, -6});
    Trace(self, "ramp bound to the ground as fixture %g", Num(self, fn::physics_fixture_bind, {ramp, kGround}));
    Do(self, fn::physics_fixture_delete, {ramp});
}

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame == 3 || g_frame == 10 || g_frame == 60) {
        Trace(self, "frame %d: box events in the last step %d", g_frame, g_boxEvents);
    }
    g_boxEvents = 0;
    if (g_frame == kLastFrame) {
        CInstance* top = Inst(kTopBox);
        CInstance* bottom = Inst(kBottomBox);
        CInstance* bob = Inst(kBob);
        Trace(self, "the stack stands: bottom at (%.0f, %.0f), top at (%.0f, %.0f), top angle %.0f",
              double(bottom->i_x), double(bottom->i_y), double(top->i_x), double(top->i_y),
              std::round(double(top->i_imageangle)) + 0.0);
        const double dx = double(bob->i_x) - 96, dy = double(bob->i_y) - 10;
        Trace(self, "the bob is %.0f pixels from the anchor; the sensor was entered %s", std::sqrt(dx * dx + dy * dy),
              g_sensorEntries >= 2 ? "on each pass" : "too seldom");
        Trace(self, "joint anchor at (%.0f, %.0f)", Num(self, fn::physics_joint_get_value, {g_joint, 0}),
              Num(self, fn::physics_joint_get_value, {g_joint, 1}));
        GameEnd(self);
    }
}

void kvl_Object_obj_ctl_Draw_0(CInstance* self, CInstance*)
{
    Do(self, fn::draw_clear, {0});
    Do(self, fn::physics_world_draw_debug, {kShapes | kJoints});
}

void kvl_Object_obj_ctl_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame == kFirstShot) Do(self, fn::screen_save, {"physics_shot_start.png"});
    if (g_frame == kSecondShot) Do(self, fn::screen_save, {"physics_shot_later.png"});
}

void kvl_Object_obj_box_Collision_1(CInstance*, CInstance*) { ++g_boxEvents; }
void kvl_Object_obj_box_Collision_2(CInstance*, CInstance*) { ++g_boxEvents; }
void kvl_Object_obj_ground_Collision_2(CInstance*, CInstance*) { ++g_boxEvents; }

void kvl_Object_obj_sensor_Collision_4(CInstance* self, CInstance*)
{
    if (++g_sensorEntries <= 2) Trace(self, "frame %d: the bob enters the sensor", g_frame);
}
void kvl_Object_obj_bob_Collision_5(CInstance*, CInstance*) {}
