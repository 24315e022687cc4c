// Two rooms and a persistent instance: the keeper changes its depth, visibility and mask, asks
// for the second room in its first step (as the room setter would), before any collection has
// taken the first room's instances off the collector's roots, and shows what it arrived with;
// every room's creation code and the room-end events trace themselves. Each step makes a little
// garbage, and a later step asks for a collection of the older generations too.
#include "runner/core/object_base.h"
#include "runner/core/gc.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

int g_steps = 0;

// Objects nothing reaches: the collector has work in every step.
void Garbage()
{
    for (int i = 0; i < 50; ++i) VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
}

}  // namespace

void kvl_Object_obj_keeper_Create_0(CInstance* self, CInstance*)
{
    self->i_depth = -7;
    g_InstanceChangeDepth.AppendOnce(self);
    self->i_flags &= ~INSTF_VISIBLE;
    self->Set_MaskIndex(3);
    Trace(self, "keeper create");
}

void kvl_Object_obj_keeper_Other_4(CInstance* self, CInstance*)
{
    const CObjectKV* obj = self->i_object;
    Trace(self, "keeper in room %d: depth %g visible %d mask %d listed %d first %d", Current_Room,
          static_cast<double>(self->i_depth), (self->i_flags & INSTF_VISIBLE) ? 1 : 0, self->i_maskindex,
          obj ? obj->m_Instances.count : -1, Run_Room->m_Active.head == self ? 1 : 0);
}

void kvl_Object_obj_keeper_Step_0(CInstance* self, CInstance*)
{
    Garbage();
    ++g_steps;
    if (g_steps == 1) New_Room = 1;
    // What gc_collect asks for: the step's collection takes the older generations too.
    if (g_steps == 5) {
        g_fForceSingleGC = true;
        g_GenToCollect = 3;
    }
    if (g_steps == 8) test_game::GameEnd(self);
}

void kvl_Object_obj_local_Create_0(CInstance* self, CInstance*) { Trace(self, "local %d create", self->i_id); }
void kvl_Object_obj_local_Other_5(CInstance* self, CInstance*) { Trace(self, "local %d room end", self->i_id); }

RValue& kvl_Room_rm_first_Create(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    Trace(self, "room 0 code");
    return result;
}
RValue& kvl_Room_rm_second_Create(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    Trace(self, "room 1 code");
    return result;
}
