#include "runner/instance/room_instances.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/core/object_container.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/instance.h"

SRoomInstances* g_pRunInstances = nullptr;

namespace {

// The activation built-ins keep arrays of the running room's instances: every instance that
// joins or leaves a list makes them stale, or they would be walked over freed instances.
void MarkCachesStale()
{
    g_ActiveListDirty = true;
    g_DeactiveListDirty = true;
}

// An instance in a room's list is a member of the collector's object container for as long as it
// is in one: the collector then learns of it once, when it joins or leaves, instead of being
// handed every instance at every marking pass.
void Unlink(CInstanceRoomList& list, CInstance* inst)
{
    bool linked = inst->i_activeprev || inst->i_activenext || list.head == inst;
    if (!linked) return;
    MarkCachesStale();
    (inst->i_activeprev ? inst->i_activeprev->i_activenext : list.head) = inst->i_activenext;
    (inst->i_activenext ? inst->i_activenext->i_activeprev : list.tail) = inst->i_activeprev;
    inst->i_activenext = inst->i_activeprev = nullptr;
    --list.count;
    RemoveGlobalObject(inst);
}

// Links an instance that is in no list; `joins` is false only where a list is rebuilt from the
// instances it held, which stay members throughout.
void InsertAfter(CInstanceRoomList& list, CInstance* at, CInstance* inst, bool joins = true)
{
    inst->i_activeprev = at;
    inst->i_activenext = at ? at->i_activenext : list.head;
    (inst->i_activenext ? inst->i_activenext->i_activeprev : list.tail) = inst;
    (at ? at->i_activenext : list.head) = inst;
    ++list.count;
    MarkCachesStale();
    if (joins) AddGlobalObject(inst);
}

}  // namespace

// Only the running room's active list is walked at the start of a frame: an instance anywhere
// else keeps its previous position as it stands (CInstance::KeepPrevious).
void SRoomInstances::AddActive(CInstance* inst)
{
    if (this == g_pRunInstances) inst->ReleasePrevious();
    else inst->KeepPrevious();
    if (m_placing) {
        CInstance* tail = m_Active.tail;
        if (tail && !(tail->i_sortdepth <= inst->i_depth)) m_placedOutOfOrder = true;
        InsertAfter(m_Active, tail, inst);
        inst->i_sortdepth = inst->i_depth;
        ++g_ActiveListVersion;
        return;
    }
    CInstance* at = m_Active.tail;
    while (at && at->i_sortdepth > inst->i_depth) at = at->i_activeprev;
    InsertAfter(m_Active, at, inst);
    inst->i_sortdepth = inst->i_depth;
    ++g_ActiveListVersion;
}

void SRoomInstances::BeginPlacing()
{
    m_placing = true;
    m_placedOutOfOrder = false;
    m_placedAfter = m_Active.tail;
}

void SRoomInstances::EndPlacing()
{
    if (!m_placing) return;
    m_placing = false;
    if (!m_placedOutOfOrder) return;
    m_placedOutOfOrder = false;
    std::vector<CInstance*> all;
    all.reserve(size_t(m_Active.count));
    bool comparable = true;
    size_t placedFrom = 0;
    for (CInstance* i = m_Active.head; i; i = i->i_activenext) {
        all.push_back(i);
        comparable = comparable && !std::isnan(i->i_sortdepth);
        if (i == m_placedAfter) placedFrom = all.size();
    }
    m_Active = CInstanceRoomList{};
    for (CInstance* i : all) i->i_activenext = i->i_activeprev = nullptr;
    if (comparable) {
        // The list before was in depth order, so a stable sort keeps it and puts each placed one
        // after every instance of its depth that came before it, as the search from the tail does.
        std::stable_sort(all.begin(), all.end(),
                         [](const CInstance* a, const CInstance* b) { return a->i_sortdepth < b->i_sortdepth; });
        for (CInstance* i : all) InsertAfter(m_Active, m_Active.tail, i, false);
    } else {
        // A depth that compares with nothing has no sorted place: the list before stays as it was
        // and the placed ones go in one by one, as they would have.
        for (size_t n = 0; n < placedFrom; ++n) InsertAfter(m_Active, m_Active.tail, all[n], false);
        for (size_t n = placedFrom; n < all.size(); ++n) {
            CInstance* at = m_Active.tail;
            while (at && at->i_sortdepth > all[n]->i_sortdepth) at = at->i_activeprev;
            InsertAfter(m_Active, at, all[n], false);
        }
    }
    ++g_ActiveListVersion;
}

void SRoomInstances::RemoveActive(CInstance* inst)
{
    // The placed ones take their places first, so the mark of where they begin stays in the list.
    EndPlacing();
    Unlink(m_Active, inst);
    inst->KeepPrevious();
    ++g_ActiveListVersion;
}
void SRoomInstances::AddDeactive(CInstance* inst)
{
    inst->KeepPrevious();
    InsertAfter(m_Deactive, m_Deactive.tail, inst);
}

void Instance_SetRunInstances(SRoomInstances* room)
{
    SRoomInstances* const was = g_pRunInstances;
    if (was == room) return;
    if (was)
        for (CInstance* inst = was->m_Active.head; inst; inst = inst->i_activenext) inst->KeepPrevious();
    g_pRunInstances = room;
    Instance_NoteLife();
    MarkCachesStale();
    if (room)
        for (CInstance* inst = room->m_Active.head; inst; inst = inst->i_activenext) inst->ReleasePrevious();
}
void SRoomInstances::RemoveDeactive(CInstance* inst) { Unlink(m_Deactive, inst); }
