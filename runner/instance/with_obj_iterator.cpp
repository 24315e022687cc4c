/*
 * Walks the instances a target stands for as a small state machine. The constructor turns the
 * target into a starting phase and cursor, operator* finds the current instance and moves on
 * through the phases when a source runs dry, and Next steps the cursor of the current phase.
 * Callers alternate the two until operator* gives null.
 */
#include "runner/instance/with_obj_iterator.h"

#include "runner/core/array.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

namespace {

// The object phases must stay consecutive and in this order, since operator* goes from one to the
// next with ++m_phase.
enum : int {
    PHASE_ROOM = -2,
    PHASE_SINGLE = -1,
    PHASE_OBJECT = 0,
    PHASE_CHANGED = 1,
    PHASE_ACTIVATION = 2,
    PHASE_DEACTIVATED = 3,
    PHASE_DONE = 4,
};

// Targets from here up are instance ids, smaller ones object indices: 100005 is looked up as an
// instance, 42 as an object.
constexpr int FIRST_INSTANCE_ID = 100000;

bool IsOrDescends(const CInstance* inst, int target)
{
    if (inst->i_objindex == target) return true;
    CObjectKV* obj = Object_Lookup(inst->i_objindex);
    return obj && obj->IsDecendentOf(target);
}

}  // namespace

WithObjIterator::WithObjIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated)
    : m_target(target), m_phase(PHASE_OBJECT), m_includeDeactivated(includeDeactivated)
{
    switch (target) {
    case -1:
        m_single = self;
        m_phase = PHASE_SINGLE;
        return;
    case -2:
        m_single = other;
        m_phase = PHASE_SINGLE;
        return;
    case -5:
        m_single = g_pGlobal;
        m_phase = PHASE_SINGLE;
        return;
    case -3:
        m_phase = g_pRunInstances ? PHASE_ROOM : PHASE_DONE;
        m_roomCursor = g_pRunInstances ? g_pRunInstances->m_Active.head : nullptr;
        return;
    default:
        break;
    }
    if (target >= FIRST_INSTANCE_ID) {
        m_single = CInstance::Find(target);
        m_phase = PHASE_SINGLE;
        return;
    }
    m_object = Object_Lookup(target);
    if (m_object) m_node = m_object->m_InstancesRecursive.head;
    // An unknown object or one without instances still goes through the pending lists.
    if (!m_node) m_phase = PHASE_CHANGED;
}

VXObjectBase* WithObjIterator::operator*()
{
    for (;;) {
        switch (m_phase) {
        case PHASE_SINGLE:
            return m_single;
        case PHASE_ROOM:
            return m_roomCursor;
        case PHASE_OBJECT:
            if (m_node && m_node->inst) return m_node->inst;
            m_phase = PHASE_CHANGED;
            m_index = 0;
            break;
        case PHASE_CHANGED:
        case PHASE_ACTIVATION: {
            const SInstanceList& list = m_phase == PHASE_CHANGED ? g_InstanceChangeArray : g_InstanceActivateDeactive;
            // Compares the object index itself, without descendants, and leaves m_index on the
            // match so that a repeated call gives the same instance.
            for (; m_index < list.count; ++m_index)
                if (list.items[m_index]->i_objindex == m_target) return list.items[m_index];
            ++m_phase;
            m_index = 0;
            break;
        }
        case PHASE_DEACTIVATED:
            if (!m_includeDeactivated || !g_pRunInstances) {
                m_phase = PHASE_DONE;
                break;
            }
            // The flag tells a cursor not yet set from one that has run off the end, which would
            // otherwise start the list again.
            if (!m_deactivatedStarted) {
                m_deactivatedStarted = true;
                m_deactivatedCursor = g_pRunInstances->m_Deactive.head;
            }
            while (m_deactivatedCursor && !IsOrDescends(m_deactivatedCursor, m_target))
                m_deactivatedCursor = m_deactivatedCursor->i_activenext;
            if (m_deactivatedCursor) return m_deactivatedCursor;
            m_phase = PHASE_DONE;
            break;
        default:
            return nullptr;
        }
    }
}

void WithObjIterator::Next()
{
    switch (m_phase) {
    case PHASE_SINGLE:
        m_single = nullptr;
        break;
    case PHASE_ROOM:
        // The link is read from the current instance, which must therefore still exist when Next
        // is called.
        if (m_roomCursor) m_roomCursor = m_roomCursor->i_activenext;
        break;
    case PHASE_OBJECT:
        if (m_node) m_node = m_node->next;
        // A node without an instance ends the object's list just as a null node does.
        if (!m_node || !m_node->inst) {
            m_phase = PHASE_CHANGED;
            m_index = 0;
        }
        break;
    case PHASE_CHANGED:
    case PHASE_ACTIVATION:
        ++m_index;
        break;
    case PHASE_DEACTIVATED:
        if (m_deactivatedCursor) m_deactivatedCursor = m_deactivatedCursor->i_activenext;
        break;
    default:
        break;
    }
}
