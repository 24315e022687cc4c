// Two instances moving into each other, and the game built-ins as game code calls them. The left
// one moves right and the solid right one moves left; each has a collision event for the other,
// which stops both. The controller creates, finds, tests, deactivates and destroys a box.
#include <initializer_list>

#include "runner/core/code_call.h"
#include "tests/run/game/test_box.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

namespace {

using test_game::GiveBox;

// Advanced in the controller's begin step, so its step event and the collision events later in the
// same frame read the same number.
int g_frame = 0;
// Kept from frame 1 on, since later frames query and destroy the box by this id.
int g_box = -4;

// Calls a built-in by its index with plain numbers. It takes at most 8 values, the size of both
// arrays, and does not check the count.
double Call(CInstance* self, int fn, std::initializer_list<double> values)
{
    RValue args[8];
    RValue* argv[8];
    int n = 0;
    for (double v : values) {
        args[n] = MakeReal(v);
        argv[n] = &args[n];
        ++n;
    }
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, n, g_Funcs[fn]->index, argv);
    // A boolean is read through val like a real, so true comes back as 1; a result of another
    // kind, such as undefined, gives -999.
    const double r = KIND_RValue(&result) == VALUE_BOOL || KIND_RValue(&result) == VALUE_REAL ? result.val : -999;
    FREE_RValue(&result);
    return r;
}

// Stops only the instance whose event is running, so both collision events must fire for both
// movers to halt.
void Hit(CInstance* self, CInstance* other, const char* who)
{
    Trace(self, "frame %d: %s collides at x %g, other at x %g", g_frame, who, static_cast<double>(self->i_x),
          static_cast<double>(other->i_x));
    self->SetHspeed(0);
}

}  // namespace

void kvl_Object_obj_left_Create_0(CInstance* self, CInstance*)
{
    GiveBox(self);
    self->SetHspeed(2);
}
// The number ending the event's name is the object index of the other party: 1 for the right one
// here, 0 for the left one below.
void kvl_Object_obj_left_Collision_1(CInstance* self, CInstance* other) { Hit(self, other, "left"); }

// With the left one at 2 and this one at -2, the gap closes by 4 pixels a frame.
void kvl_Object_obj_right_Create_0(CInstance* self, CInstance*)
{
    GiveBox(self);
    self->SetHspeed(-2);
}
void kvl_Object_obj_right_Collision_0(CInstance* self, CInstance* other) { Hit(self, other, "right"); }

void kvl_Object_obj_box_Create_0(CInstance* self, CInstance*)
{
    // Runs inside instance_create_depth, so the box can already collide when frame 1 makes its
    // queries.
    GiveBox(self);
    Trace(self, "box %d create", self->i_id);
}
void kvl_Object_obj_box_Destroy_0(CInstance* self, CInstance*) { Trace(self, "box %d destroy", self->i_id); }

void kvl_Object_obj_ctl_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    switch (g_frame) {
    case 1: {
        g_box = static_cast<int>(Call(self, fn::instance_create_depth, {100, 40, 0, obj::obj_box}));
        Trace(self, "created %d, boxes %g", g_box, Call(self, fn::instance_number, {obj::obj_box}));
        CInstance* box = CInstance::Find(g_box);
        // Called with the box as self, so its own box is tested at the given place and it does not
        // count itself. place_free looks only at solid instances, so it can differ from
        // place_meeting at the same spot.
        Trace(self, "box meets a box at its own place %g, the left one at (4, 0) %g, free there %g",
              Call(box, fn::place_meeting, {100, 40, obj::obj_box}),
              Call(box, fn::place_meeting, {4, 0, obj::obj_left}), Call(box, fn::place_free, {4, 0}));
        Trace(self, "rectangle finds %g, point on self finds %g, nearest by id %g",
              Call(self, fn::collision_rectangle, {90, 30, 110, 50, obj::obj_box, 0, 0}),
              Call(self, fn::collision_point, {105, 45, -1, 0, 0}),
              Call(self, fn::instance_nearest, {0, 0, double(g_box)}));
        break;
    }
    case 2:
        Call(self, fn::instance_deactivate_object, {obj::obj_box});
        Trace(self, "deactivated: boxes %g, exists %g, rectangle finds %g",
              Call(self, fn::instance_number, {obj::obj_box}), Call(self, fn::instance_exists, {double(g_box)}),
              Call(self, fn::collision_rectangle, {90, 30, 110, 50, obj::obj_box, 0, 0}));
        break;
    case 3:
        Call(self, fn::instance_activate_object, {obj::obj_box});
        Trace(self, "activated: boxes %g", Call(self, fn::instance_number, {obj::obj_box}));
        break;
    case 4:
        Call(self, fn::instance_destroy, {double(g_box)});
        // Repeats the id just destroyed; a second "destroy" line in the trace would show the event
        // running twice.
        Call(self, fn::instance_destroy, {double(g_box)});
        Trace(self, "destroyed: exists %g", Call(self, fn::instance_exists, {double(g_box)}));
        break;
    case 12:
        // Both room instances must still exist here, as the results of Find are used directly.
        Trace(self, "left at x %g, right at x %g", static_cast<double>(CInstance::Find(100001)->i_x),
              static_cast<double>(CInstance::Find(100002)->i_x));
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
