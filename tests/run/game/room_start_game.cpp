// A room that places three hundred instances of four objects at changing depths: the judge looks
// at the room in its first step. Create events ran in the order of placement; the room-start and
// game-start events ran for the instances whose object answers them (one through its parent) in
// the room's list order; the list is in depth order with the earlier placed first among equals;
// every id finds its instance; each object lists its own instances and the parent its child's, in
// placement order; every instance's layer element is found by its instance id and by its element
// id. In its second step the judge has destroyed some and made others, and looks again: the gone
// ones are found nowhere, the new ones everywhere, after the placed ones. The room's one layer of
// its own lists three of the low instances (and an id placed by no record): those go onto it, the
// other low ones onto the layer made for their depth, which is the same. Three instances change their object in their
// pre-create event: the create event that follows is the new object's.
#include <algorithm>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

namespace {

constexpr int kFrontDepth = 10;
const int kOnFront[] = {100001, 100005, 100006};

const CLayer* FrontLayer() { return CLayerManager::GetLayerFromName(Run_Room, "front"); }

std::vector<int> g_created, g_roomStart, g_gameStart, g_shiftedCreate, g_shifterCreate;

// The ids of the room's list, in its order, of the instances the high object's events reach.
std::vector<int> HighInListOrder()
{
    std::vector<int> ids;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext)
        if (i->i_objindex == obj::obj_high || i->i_objindex == obj::obj_child) ids.push_back(i->i_id);
    return ids;
}

bool Ascending(const std::vector<int>& ids)
{
    for (size_t n = 1; n < ids.size(); ++n)
        if (ids[n - 1] >= ids[n]) return false;
    return true;
}

// Whether the list holds exactly these instances in this order, walked both ways.
bool ListIs(const SInstanceLinkedList& list, const std::vector<CInstance*>& want)
{
    std::vector<CInstance*> fwd, back;
    for (SInstanceNode* n = list.head; n; n = n->next) fwd.push_back(n->inst);
    for (SInstanceNode* n = list.tail; n; n = n->prev) back.insert(back.begin(), n->inst);
    return fwd == want && back == want && list.count == int(want.size());
}

// Each object's own list and the parent's list with its child's, against the room's instances in
// creation order (ids ascend with it here).
int ObjectListsInOrder()
{
    std::vector<CInstance*> all;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) all.push_back(i);
    std::sort(all.begin(), all.end(), [](CInstance* a, CInstance* b) { return a->i_id < b->i_id; });
    for (int o = obj::obj_judge; o <= obj::obj_quiet; ++o) {
        std::vector<CInstance*> own, family;
        for (CInstance* i : all) {
            if (i->i_objindex == o) own.push_back(i);
            if (i->i_objindex == o || (o == obj::obj_high && i->i_objindex == obj::obj_child)) family.push_back(i);
        }
        if (!ListIs(Object_Lookup(o)->m_Instances, own) || !ListIs(Object_Lookup(o)->m_InstancesRecursive, family))
            return 0;
    }
    return 1;
}

// Instances whose layer element both lookups find, on the instance's own layer.
int ElementsFound()
{
    int found = 0;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) {
        CLayerInstanceElement** byInstance = Run_Room->m_InstanceElementLookup.Find(i->i_id);
        if (!byInstance || (*byInstance)->m_pInstance != i || !(*byInstance)->m_layer ||
            (*byInstance)->m_layer->m_id != i->i_layerid)
            continue;
        CLayerElementBase** byElement = Run_Room->m_ElementLookup.Find((*byInstance)->m_id);
        if (byElement && *byElement == *byInstance) ++found;
    }
    return found;
}

// The instances the room's own layer lists, on that layer at its depth, their elements on it.
int OnFrontLayer()
{
    int on = 0;
    for (int id : kOnFront) {
        CInstance* i = CInstance::Find(id);
        CLayerInstanceElement** e = Run_Room->m_InstanceElementLookup.Find(id);
        if (i && FrontLayer() && i->i_layerid == FrontLayer()->m_id && i->i_depth == float(kFrontDepth) && e &&
            (*e)->m_pInstance == i && (*e)->m_layer == FrontLayer())
            ++on;
    }
    return on;
}

// Elements of the room's own layer that hold an instance.
int InstancesOnFront()
{
    int n = 0;
    for (const CLayerElementBase* e = FrontLayer() ? FrontLayer()->m_pFirstElement : nullptr; e; e = e->m_flink)
        if (e->m_type == LAYER_ELEMENT_INSTANCE && static_cast<const CLayerInstanceElement*>(e)->m_pInstance) ++n;
    return n;
}

std::vector<int> g_destroyed, g_made;
int g_judged = 0;

}  // namespace

void kvl_Object_obj_low_Create_0(CInstance* self, CInstance*) { g_created.push_back(self->i_id); }
void kvl_Object_obj_high_Create_0(CInstance* self, CInstance*) { g_created.push_back(self->i_id); }
void kvl_Object_obj_shifter_PreCreate_0(CInstance* self, CInstance*)
{
    test_game::Do(self, fn::instance_change, {obj::obj_shifted, 0});
}
void kvl_Object_obj_shifter_Create_0(CInstance* self, CInstance*) { g_shifterCreate.push_back(self->i_id); }
void kvl_Object_obj_shifted_Create_0(CInstance* self, CInstance*) { g_shiftedCreate.push_back(self->i_id); }
void kvl_Object_obj_high_Other_4(CInstance* self, CInstance*) { g_roomStart.push_back(self->i_id); }
void kvl_Object_obj_high_Other_2(CInstance* self, CInstance*) { g_gameStart.push_back(self->i_id); }

void kvl_Object_obj_judge_Step_0(CInstance* self, CInstance*)
{
    static bool s_judged = false;
    if (s_judged) return;
    s_judged = true;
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
    Trace(self, "objects %d %d %d %d %d, the parent's with its child %d",
          Object_Lookup(obj::obj_judge)->m_Instances.count, Object_Lookup(obj::obj_low)->m_Instances.count,
          Object_Lookup(obj::obj_high)->m_Instances.count, Object_Lookup(obj::obj_child)->m_Instances.count,
          Object_Lookup(obj::obj_quiet)->m_Instances.count, Object_Lookup(obj::obj_high)->m_InstancesRecursive.count);
    Trace(self, "object lists in placement order %d, elements found %d", ObjectListsInOrder(), ElementsFound());
    Trace(self, "on the room's own layer %d, instances on it %d", OnFrontLayer(), InstancesOnFront());
    Trace(self, "shifted %zu, their new object's create %zu, the old one's %zu", g_shiftedCreate.size(),
          size_t(std::count_if(g_shiftedCreate.begin(), g_shiftedCreate.end(),
                               [](int id) { return CInstance::Find(id)->i_objindex == obj::obj_shifted; })),
          g_shifterCreate.size());

    // Every third low instance goes; quiet and child ones are made in their place.
    int n = 0;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext)
        if (i->i_objindex == obj::obj_low && n++ % 3 == 0) g_destroyed.push_back(i->i_id);
    for (int id : g_destroyed) test_game::Do(self, fn::instance_destroy, {id});
    for (int k = 0; k < 40; ++k)
        g_made.push_back(int(test_game::Num(self, fn::instance_create_depth,
                                            {k * 5, 60, k % 3, k % 2 ? obj::obj_quiet : obj::obj_child})));
}

void kvl_Object_obj_judge_Step_1(CInstance* self, CInstance*)
{
    if (g_judged++ != 1) return;
    int gone = 0, made = 0, listed = 0;
    for (int id : g_destroyed)
        if (!CInstance::Find(id) && !Run_Room->m_InstanceElementLookup.Find(id)) ++gone;
    for (int id : g_made)
        if (CInstance* i = CInstance::Find(id); i && i->i_id == id && id > 100300) ++made;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) ++listed;
    Trace(self, "destroyed %zu gone %d, made %zu found %d, listed %d", g_destroyed.size(), gone, g_made.size(), made,
          listed);
    Trace(self, "objects %d %d %d %d %d, the parent's with its child %d",
          Object_Lookup(obj::obj_judge)->m_Instances.count, Object_Lookup(obj::obj_low)->m_Instances.count,
          Object_Lookup(obj::obj_high)->m_Instances.count, Object_Lookup(obj::obj_child)->m_Instances.count,
          Object_Lookup(obj::obj_quiet)->m_Instances.count, Object_Lookup(obj::obj_high)->m_InstancesRecursive.count);
    Trace(self, "object lists in placement order %d, elements found %d", ObjectListsInOrder(), ElementsFound());
    test_game::GameEnd(self);
}
