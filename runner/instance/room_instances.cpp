#include "runner/instance/room_instances.h"

#include "runner/instance/active_walk.h"
#include "runner/instance/instance.h"

SRoomInstances* g_pRunInstances = nullptr;

namespace {

void Unlink(CInstanceRoomList& list, CInstance* inst)
{
    bool linked = inst->i_activeprev || inst->i_activenext || list.head == inst;
    if (!linked) return;
    (inst->i_activeprev ? inst->i_activeprev->i_activenext : list.head) = inst->i_activenext;
    (inst->i_activenext ? inst->i_activenext->i_activeprev : list.tail) = inst->i_activeprev;
    inst->i_activenext = inst->i_activeprev = nullptr;
    --list.count;
}

void InsertAfter(CInstanceRoomList& list, CInstance* at, CInstance* inst)
{
    inst->i_activeprev = at;
    inst->i_activenext = at ? at->i_activenext : list.head;
    (inst->i_activenext ? inst->i_activenext->i_activeprev : list.tail) = inst;
    (at ? at->i_activenext : list.head) = inst;
    ++list.count;
}

}  // namespace

void SRoomInstances::AddActive(CInstance* inst)
{
    CInstance* at = m_Active.tail;
    while (at && at->i_sortdepth > inst->i_depth) at = at->i_activeprev;
    InsertAfter(m_Active, at, inst);
    inst->i_sortdepth = inst->i_depth;
    ++g_ActiveListVersion;
}

void SRoomInstances::RemoveActive(CInstance* inst)
{
    Unlink(m_Active, inst);
    ++g_ActiveListVersion;
}
void SRoomInstances::AddDeactive(CInstance* inst) { InsertAfter(m_Deactive, m_Deactive.tail, inst); }
void SRoomInstances::RemoveDeactive(CInstance* inst) { Unlink(m_Deactive, inst); }
