// A room that places three hundred instances of four objects at changing depths: the judge looks
// at the room in its first step. Create events ran in the order of placement; the room-start and
// game-start events ran for the instances whose object answers them (one through its parent) in
// the room's list order; the list is in depth order with the earlier placed first among equals;
// every id finds its instance; each object lists its own instances and the parent its child's.
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/room.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

enum { kJudge = 0, kLow = 1, kHigh = 2, kChild = 3, kQuiet = 4 };

std::vector<int> g_created, g_roomStart, g_gameStart;

// The ids of the room's list, in its order, of the instances the high object's events reach.
std::vector<int> HighInListOrder()
{
    std::vector<int> ids;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext)
        if (i->i_objindex == kHigh || i->i_objindex == kChild) ids.push_back(i->i_id);
    return ids;
}

bool Ascending(const std::vector<int>& ids)
{
    for (size_t n = 1; n < ids.size(); ++n)
        if (ids[n - 1] >= ids[n]) return false;
    return true;
}

}  // namespace

void kvl_Object_obj_low_Create_0(CInstance* self, CInstance*) { g_created.push_back(self->i_id); }
void kvl_Object_obj_high_Create_0(CInstance* self, CInstance*) { g_created.push_back(self->i_id); }
void kvl_Object_obj_high_Other_4(CInstance* self, CInstance*) { g_roomStart.push_back(self->i_id); }
void kvl_Object_obj_high_Other_2(CInstance* self, CInstance*) { g_gameStart.push_back(self->i_id); }

void kvl_Object_obj_judge_Step_0(CInstance* self, CInstance*)
{
    Trace(self, "created %zu, in placement order %d", g_created.size(), Ascending(g_created) ? 1 : 0);
    const std::vector<int> high = HighInListOrder();
    Trace(self, "room start %zu, in list order %d", g_roomStart.size(), g_roomStart == high ? 1 : 0);
    Trace(self, "game start %zu, in list order %d", g_gameStart.size(), g_gameStart == high ? 1 : 0);

    int listed = 0, ordered = 1, found = 0;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext, ++listed) {
        const CInstance* next = i->i_activenext;
        if (next &&
            (next->i_sortdepth < i->i_sortdepth || (next->i_sortdepth == i->i_sortdepth && next->i_id < i->i_id)))
            ordered = 0;
    }
    for (int id = 100000; id <= 100300; ++id)
        if (CInstance* i = CInstance::Find(id); i && i->i_id == id) ++found;
    Trace(self, "listed %d, in depth order %d, found %d", listed, ordered, found);
    Trace(self, "objects %d %d %d %d %d, the parent's with its child %d", Object_Lookup(kJudge)->m_Instances.count,
          Object_Lookup(kLow)->m_Instances.count, Object_Lookup(kHigh)->m_Instances.count,
          Object_Lookup(kChild)->m_Instances.count, Object_Lookup(kQuiet)->m_Instances.count,
          Object_Lookup(kHigh)->m_InstancesRecursive.count);
    test_game::GameEnd(self);
}
