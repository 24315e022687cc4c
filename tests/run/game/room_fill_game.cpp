// A room that places four thousand instances of two objects at two depths, more than one block of
// the instance pool holds: the pool, the id table, the object lists and the variable maps all grow
// while the room fills, with their memory made ahead on helper threads. The cell object's create
// event writes two instance variables, the wide one's six (a string among them, and more than its
// variable map starts with). In its first step the judge looks at the room: the create events ran
// in placement order; every instance holds exactly what its own create event wrote; every id finds
// its instance; the list is in depth order; each object lists its own; and instances made one
// after another sit one after another in memory, apart from where one block gives way to the next.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runner/builtins/variable_access.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Get;
using test_game::Set;
using test_game::Trace;

namespace {

constexpr int kFirstId = 200000, kLastId = 204000;

std::vector<int> g_created;

std::string TagOf(int id) { return "w" + std::to_string(id); }

void SetText(CInstance* self, int v, const std::string& text)
{
    RValue r = MakeUndefined();
    VXCreateString(&r, text.c_str());
    Variable_SetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r);
    FREE_RValue(&r);
}

std::string GetText(CInstance* self, int v)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    std::string text = KIND_RValue(&r) == VALUE_STRING && r.pRefString ? r.pRefString->get() : "";
    FREE_RValue(&r);
    return text;
}

// Whether the instance holds what its own create event wrote.
bool Intact(CInstance* i)
{
    const int id = i->i_id;
    if (Get(i, var::vx) != id * 2 + 1 || Get(i, var::vy) != -id) return false;
    if (i->i_objindex != obj::obj_wide) return true;
    return GetText(i, var::tag) == TagOf(id) && Get(i, var::a) == id + 1 && Get(i, var::b) == id + 2 &&
           Get(i, var::c) == id + 3;
}

bool Ascending(const std::vector<int>& ids)
{
    for (size_t n = 1; n < ids.size(); ++n)
        if (ids[n - 1] >= ids[n]) return false;
    return true;
}

// Instances in creation order, each against the one before: the commonest step between them is
// the pool's slot, and every other step is where a block gave way to the next one.
int MemoryInRuns()
{
    std::vector<const char*> at;
    for (int id = kFirstId; id <= kLastId; ++id) at.push_back(reinterpret_cast<const char*>(CInstance::Find(id)));
    std::map<long, int> steps;
    for (size_t n = 1; n < at.size(); ++n) ++steps[at[n] - at[n - 1]];
    long slot = 0;
    int most = 0;
    for (auto [step, count] : steps)
        if (count > most) slot = step, most = count;
    const int breaks = int(at.size() - 1) - most;
    const long blocks = (long(at.size()) * slot >> 21) + 1;  // the pool's blocks are 2 MB
    return slot >= long(sizeof(CInstance)) && breaks <= blocks ? 1 : 0;
}

}  // namespace

void kvl_Object_obj_cell_Create_0(CInstance* self, CInstance*)
{
    g_created.push_back(self->i_id);
    Set(self, var::vx, self->i_id * 2 + 1);
    Set(self, var::vy, -self->i_id);
}

void kvl_Object_obj_wide_Create_0(CInstance* self, CInstance*)
{
    g_created.push_back(self->i_id);
    Set(self, var::vx, self->i_id * 2 + 1);
    Set(self, var::vy, -self->i_id);
    SetText(self, var::tag, TagOf(self->i_id));
    Set(self, var::a, self->i_id + 1);
    Set(self, var::b, self->i_id + 2);
    Set(self, var::c, self->i_id + 3);
}

void kvl_Object_obj_judge_Step_1(CInstance* self, CInstance*)
{
    Trace(self, "created %zu, in placement order %d", g_created.size(), Ascending(g_created) ? 1 : 0);
    int listed = 0, ordered = 1, intact = 0;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext, ++listed) {
        const CInstance* next = i->i_activenext;
        if (next &&
            (next->i_sortdepth < i->i_sortdepth || (next->i_sortdepth == i->i_sortdepth && next->i_id < i->i_id)))
            ordered = 0;
        if (i->i_objindex != obj::obj_judge && Intact(i)) ++intact;
    }
    int found = 0;
    for (int id = kFirstId; id <= kLastId; ++id)
        if (CInstance* i = CInstance::Find(id); i && i->i_id == id) ++found;
    Trace(self, "listed %d, in depth order %d, found %d, intact %d", listed, ordered, found, intact);
    Trace(self, "objects %d %d %d", Object_Lookup(obj::obj_judge)->m_Instances.count,
          Object_Lookup(obj::obj_cell)->m_Instances.count, Object_Lookup(obj::obj_wide)->m_Instances.count);
    Trace(self, "memory in runs %d", found == kLastId - kFirstId + 1 ? MemoryInRuns() : 0);
    test_game::GameEnd(self);
}
