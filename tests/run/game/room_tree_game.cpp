// Two rooms whose placed boxes overlap here and there: the collision tree of a starting room must
// hold every placed instance at its box before the first create event runs, however it was built.
// The first room places its boxes at one depth, so the tree is built while it places; the second
// mixes in a child object at another depth (the list is sorted after placing, and the child takes
// part only through its parent's collision event), so the room's tree is rebuilt after placing.
// In each room every create event asks place_meeting where it stands and compares the answer with
// the boxes; in its first step the judge finds every placed instance in the tree at its own box;
// in its second it compares the collision events of the first step with the pairs of boxes that
// overlap, then goes on to the next room or ends the game.
#include <set>
#include <utility>
#include <vector>

#include "runner/core/error.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

namespace {

bool Overlap(const SInstanceBBox& a, const SInstanceBBox& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The boxes and kids of the running room.
std::vector<CInstance*> Placed()
{
    std::vector<CInstance*> all;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext)
        if (i->i_objindex == obj::obj_box || i->i_objindex == obj::obj_kid) all.push_back(i);
    return all;
}

struct Found {
    CInstance* want;
    bool seen = false;
};

bool InTreeAtItsBox(CInstance* inst)
{
    if (!g_tree) return false;
    Found f{inst};
    int count = 0;
    g_tree->Search(
        g_tree->Root(), CollisionKey(inst), count,
        [](CInstance* found, void* context) {
            auto* f = static_cast<Found*>(context);
            if (found == f->want) f->seen = true;
            return true;
        },
        &f);
    return f.seen;
}

int g_creates = 0, g_agree = 0, g_judgeFrame = 0;
std::set<std::pair<int, int>> g_met;

}  // namespace

void kvl_Object_obj_box_Create_0(CInstance* self, CInstance*)
{
    bool want = false;
    for (CInstance* other : Placed())
        if (other != self && Overlap(other->i_bbox, self->i_bbox)) want = true;
    const bool got = test_game::Num(self, fn::place_meeting, {double(self->i_x), double(self->i_y), obj::obj_box}) != 0;
    ++g_creates;
    if (want == got) ++g_agree;
}

void kvl_Object_obj_box_Collision_1(CInstance* self, CInstance* other) { g_met.insert({self->i_id, other->i_id}); }

void kvl_Object_obj_judge_Step_1(CInstance* self, CInstance*)
{
    const std::vector<CInstance*> placed = Placed();
    if (g_judgeFrame++ == 0) {
        int inTree = 0;
        for (CInstance* inst : placed) inTree += InTreeAtItsBox(inst) ? 1 : 0;
        Trace(self,
              "room %d placed %zu, in the tree at their boxes %d, create queries agree %d of %d, built placing %d",
              Current_Room, placed.size(), inTree, g_agree, g_creates, g_CollisionTreesBuiltPlacing);
        g_creates = g_agree = 0;
        g_met.clear();
        return;
    }
    std::set<std::pair<int, int>> boxes;
    for (CInstance* a : placed)
        for (CInstance* b : placed)
            if (a != b && a->i_objindex == obj::obj_box && b->i_objindex == obj::obj_box &&
                Overlap(a->i_bbox, b->i_bbox))
                boxes.insert({a->i_id, b->i_id});
    std::set<std::pair<int, int>> met;
    for (const auto& p : g_met)
        if (CInstance::Find(p.first)->i_objindex == obj::obj_box &&
            CInstance::Find(p.second)->i_objindex == obj::obj_box)
            met.insert(p);
    Trace(self, "room %d collision events %zu, of boxes with boxes %zu, as their boxes overlap %d", Current_Room,
          g_met.size(), met.size(), met == boxes ? 1 : 0);
    g_judgeFrame = 0;
    if (Current_Room == 0) test_game::Do(self, fn::room_goto_next, {});
    else test_game::GameEnd(self);
}
