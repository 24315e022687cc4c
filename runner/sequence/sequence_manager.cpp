/*
 * Keeps the sequences and their playing instances in two growing pointer pools where an object's
 * id is its slot number. Creation takes the first empty slot, and freeing empties it, so ids come
 * back into use. With the garbage collector on, the pools register objects as global and later
 * only unregister them; with it off, they delete them directly. At shutdown the sequence pools are
 * cleaned first, then curves, message events and prototypes.
 */
#include "runner/sequence/sequence_manager.h"

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_prototypes.h"

CSequenceManager g_SequenceManager;
int32_t g_CurrTrackID = 0;

CSequenceManager::~CSequenceManager()
{
    // Frees the pointer arrays only; the objects in them are let go by Clean.
    VXFree(m_sequences);
    VXFree(m_instances);
}

CSequenceInstance* CSequenceManager::GetNewInstance()
{
    CSequenceInstance* instance = new CSequenceInstance();
    if (m_numInstances == m_maxInstances) {
        // Capacity runs 1, 2, 4, 8 and so on. The new slots are set to null because the search
        // below takes null to mean free.
        const int capacity = m_maxInstances == 0 ? 1 : m_maxInstances * 2;
        m_instances =
            static_cast<CSequenceInstance**>(VXRealloc(m_instances, sizeof(CSequenceInstance*) * size_t(capacity)));
        for (int i = m_maxInstances; i < capacity; ++i) m_instances[i] = nullptr;
        m_maxInstances = capacity;
    }
    for (int i = 0; i < m_maxInstances; ++i) {
        if (m_instances[i]) continue;
        m_instances[i] = instance;
        instance->m_id = i;
        ++m_numInstances;
        if (g_fGarbageCollection) AddGlobalObject(instance);
        return instance;
    }
    // Reached only if the count and the empty slots disagree, as a full pool has just been grown.
    delete instance;
    return nullptr;
}

void CSequenceManager::FreeInstance(CSequenceInstance* instance)
{
    if (!instance) return;
    // Both cleanups use the instance, so they come before it is unregistered or deleted.
    instance->CleanUpInstances();
    instance->CleanupAudioEmitters();
    for (int i = 0; i < m_maxInstances; ++i) {
        if (m_instances[i] != instance) continue;
        m_instances[i] = nullptr;
        --m_numInstances;
        break;
    }
    if (g_fGarbageCollection) RemoveGlobalObject(instance);
    else delete instance;
}

CSequence* CSequenceManager::GetNewSequence()
{
    CSequence* sequence = new CSequence();
    if (m_numSequences == m_maxSequences) {
        const int capacity = m_maxSequences == 0 ? 1 : m_maxSequences * 2;
        m_sequences = static_cast<CSequence**>(VXRealloc(m_sequences, sizeof(CSequence*) * size_t(capacity)));
        for (int i = m_maxSequences; i < capacity; ++i) m_sequences[i] = nullptr;
        m_maxSequences = capacity;
    }
    for (int i = 0; i < m_maxSequences; ++i) {
        if (m_sequences[i]) continue;
        m_sequences[i] = sequence;
        sequence->m_id = i;
        ++m_numSequences;
        if (g_fGarbageCollection) AddGlobalObject(sequence);
        return sequence;
    }
    delete sequence;
    return nullptr;
}

// Compares addresses without reading through the pointer, so it can be asked about a sequence that
// may already be gone.
bool CSequenceManager::IsLiveSequence(const CSequence* sequence) const
{
    if (!sequence) return false;
    for (int i = 0; i < m_maxSequences; ++i)
        if (m_sequences[i] == sequence) return true;
    return false;
}

void CSequenceManager::FreeSequence(CSequence* sequence)
{
    if (!sequence) return;
    for (int i = 0; i < m_maxSequences; ++i) {
        if (m_sequences[i] != sequence) continue;
        // Emptied first, so that a lookup by id during the deletion finds null.
        m_sequences[i] = nullptr;
        --m_numSequences;
        break;
    }
    if (g_fGarbageCollection) RemoveGlobalObject(sequence);
    else delete sequence;
}

void CSequenceManager::Clean()
{
    for (int i = 0; i < m_maxSequences; ++i) {
        CSequence* sequence = m_sequences[i];
        if (!sequence) continue;
        m_sequences[i] = nullptr;
        if (g_fGarbageCollection) RemoveGlobalObject(sequence);
        else delete sequence;
    }
    VXFree(m_sequences);
    m_sequences = nullptr;
    // Counts and pointers are reset together, which lets the pool grow again from zero.
    m_numSequences = m_maxSequences = 0;
    for (int i = 0; i < m_maxInstances; ++i) {
        CSequenceInstance* instance = m_instances[i];
        if (!instance) continue;
        m_instances[i] = nullptr;
        if (g_fGarbageCollection) RemoveGlobalObject(instance);
        else delete instance;
    }
    VXFree(m_instances);
    m_instances = nullptr;
    m_numInstances = m_maxInstances = 0;
}

void FINALIZE_Sequence_Main()
{
    g_SequenceManager.Clean();
    g_AnimCurveManager.Clean();
    FreeMessageEvents();
    Sequence_ForgetPrototypes();
}
