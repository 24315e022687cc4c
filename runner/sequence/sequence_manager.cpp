#include "runner/sequence/sequence_manager.h"

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_prototypes.h"

CSequenceManager g_SequenceManager;
int32_t g_CurrTrackID = 0;

CSequenceManager::~CSequenceManager() { VXFree(m_sequences); }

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
    m_numSequences = m_maxSequences = 0;
}

void FINALIZE_Sequence_Main()
{
    g_SequenceManager.Clean();
    g_AnimCurveManager.Clean();
    Sequence_ForgetPrototypes();
}
