/*
 * Keeps the path stack that walks over a sequence share, the keys copied from it, and the life of
 * a playing instance. The audio and instance maps are keyed by owned snapshots of the stack, found
 * again by hash and full comparison. Play, Pause and the clean-up methods go over those maps and
 * act through g_SequenceInstanceHooks, where a missing hook skips its action. An id of -1 in an
 * entry means nothing is held.
 */
#include "runner/sequence/sequence_instance.h"

#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/track_eval.h"

CSeqStack g_SeqStack;
SSequenceInstanceHooks g_SequenceInstanceHooks;

CSeqStack::~CSeqStack() { VXFree(m_entries); }

// Capacity doubles from 1. The stack does not own the objects, and m_entries may move, so hold no
// pointer into it across a push.
void CSeqStack::Push(CSequenceBaseClass* obj)
{
    if (m_count == m_capacity) {
        const int capacity = m_capacity == 0 ? 1 : m_capacity * 2;
        m_entries = static_cast<CSequenceBaseClass**>(VXRealloc(m_entries, sizeof(*m_entries) * size_t(capacity)));
        m_capacity = capacity;
    }
    m_entries[m_count++] = obj;
}

// A stack deeper than capacity is cut at the top: with 5 entries and room for 3, entries 0 to 2
// are kept. The storage stays the caller's, so Release must not be called on the result.
CSeqStackSnapshot CSeqStackSnapshot::Take(uint64_t* storage, int capacity)
{
    CSeqStackSnapshot s;
    s.m_count = g_SeqStack.m_count < capacity ? g_SeqStack.m_count : capacity;
    s.m_entries = storage;
    for (int i = 0; i < s.m_count; ++i) storage[i] = uint64_t(reinterpret_cast<uintptr_t>(g_SeqStack.m_entries[i]));
    return s;
}

CSeqStackSnapshot CSeqStackSnapshot::Own() const
{
    CSeqStackSnapshot s;
    s.m_count = m_count;
    if (m_count > 0) {
        s.m_entries = static_cast<uint64_t*>(VXAlloc(sizeof(uint64_t) * size_t(m_count)));
        std::memcpy(s.m_entries, m_entries, sizeof(uint64_t) * size_t(m_count));
    }
    return s;
}

void CSeqStackSnapshot::Release()
{
    VXFree(m_entries);
    m_entries = nullptr;
    m_count = 0;
}

// Each entry's low word rotated by (j + 7) mod 32, by a rotation that drops a bit: 31 - s, not
// 32 - s, so bits 31 and 0 of a word land together. Keys hashed this way elsewhere must agree.
uint32_t SeqStackSnapshot_Hash(const CSeqStackSnapshot& s)
{
    if (s.m_count <= 0) return 0;
    uint32_t h = 0;
    for (int j = 0; j < s.m_count; ++j) {
        // Only the low 32 bits are hashed. The shift depends on j, so the order of the entries
        // counts, and it stays within 0 to 31, as does 31 - shift. A single entry of 0x80 is
        // shifted by 7 and by 24, which gives 0x80000001.
        const uint32_t v = uint32_t(s.m_entries[j]);
        const uint32_t shift = uint32_t(j + 7) % 32;
        h ^= (v >> shift) | (v << (31 - shift));
    }
    return h;
}

// Compares whole 64-bit entries, which separates paths whose low words hash alike.
bool SeqStackSnapshot_Equal(const CSeqStackSnapshot& a, const CSeqStackSnapshot& b)
{
    if (a.m_count != b.m_count) return false;
    for (int i = 0; i < a.m_count; ++i)
        if (a.m_entries[i] != b.m_entries[i]) return false;
    return true;
}

namespace {

template <class Map>
Map* NewMap()
{
    auto* map = new Map();
    map->m_releaseHook = [](CSeqStackSnapshot* key, typename Map::Element*) { key->Release(); };
    return map;
}

template <class Map>
void DeleteMap(Map* map)
{
    if (!map) return;
    map->Clear();
    delete map;
}

VXObjectBase* InstanceObject(int id)
{
    return (id >= 0 && g_SequenceInstanceHooks.instanceObject) ? g_SequenceInstanceHooks.instanceObject(id) : nullptr;
}

// m_voice is reset even without a stop hook, so a second call does nothing.
void StopVoice(CSeqTrackAudioInfo& a)
{
    if (a.m_voice >= 0 && g_SequenceInstanceHooks.stopSound) g_SequenceInstanceHooks.stopSound(a.m_voice);
    a.m_voice = -1;
}

void ReleaseEmitter(CSeqTrackAudioInfo& a)
{
    if (a.m_emitter >= 0 && g_SequenceInstanceHooks.releaseEmitter) g_SequenceInstanceHooks.releaseEmitter(a.m_emitter);
    a.m_emitter = -1;
}

}  // namespace

CSequenceInstance::CSequenceInstance() : m_audioMap(NewMap<SeqAudioMap>()), m_instanceMap(NewMap<SeqInstanceMap>())
{
    m_objectKind = OBJKIND_SEQUENCE_INSTANCE;
    Sequence_ApplyPrototype(this, &g_pSequenceInstancePrototype, "SequenceInstance", "SequenceInstancePrototype");
}

// Calls no hook while freeing the maps: sounds are stopped by PreFree, and object instances are
// released by CleanUpInstances.
CSequenceInstance::~CSequenceInstance()
{
    DeleteMap(m_audioMap);
    DeleteMap(m_instanceMap);
    m_audioMap = nullptr;
    m_instanceMap = nullptr;
}

bool CSequenceInstance::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    // The sequence and the object instances are held by id, so they are looked up here to be
    // reported to the collector.
    if (CSequence* s = g_SequenceManager.GetSequenceFromID(m_sequence)) AddGCRefObj(s, false);
    if (m_activeTracks) AddGCRefObj(m_activeTracks, false);
    if (m_instanceMap)
        m_instanceMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackInstanceInfo& info) {
            if (VXObjectBase* inst = InstanceObject(info.m_instanceId)) AddGCRefObj(inst, false);
        });
    return true;
}

void CSequenceInstance::PreFree()
{
    CSequenceManager& m = g_SequenceManager;
    // Clears this object's slot, so the manager is not left with a pointer to a freed instance.
    for (int i = 0; i < m.m_maxInstances; ++i) {
        if (m.m_instances[i] != this) continue;
        m.m_instances[i] = nullptr;
        --m.m_numInstances;
        break;
    }
    StopAllSounds();
    VXObjectBase::PreFree();
}

void CSequenceInstance::Play()
{
    if (!m_paused) return;
    m_paused = false;
    if (!m_audioMap || !g_SequenceInstanceHooks.resumeSound) return;
    m_audioMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackAudioInfo& a) {
        // Without a soundIsPaused hook each held voice is resumed.
        if (a.m_voice >= 0 &&
            (!g_SequenceInstanceHooks.soundIsPaused || g_SequenceInstanceHooks.soundIsPaused(a.m_voice)))
            g_SequenceInstanceHooks.resumeSound(a.m_voice);
    });
}

void CSequenceInstance::Pause()
{
    if (m_paused) return;
    m_paused = true;
    if (m_audioMap && g_SequenceInstanceHooks.pauseSound)
        m_audioMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackAudioInfo& a) {
            if (a.m_voice >= 0 &&
                !(g_SequenceInstanceHooks.soundIsPaused && g_SequenceInstanceHooks.soundIsPaused(a.m_voice)))
                g_SequenceInstanceHooks.pauseSound(a.m_voice);
        });
    // Play does not undo this; HandleInstanceTrack marks the instances again when it next runs.
    SetInstanceInSequenceStatus(false);
}

void CSequenceInstance::SetInstanceInSequenceStatus(bool inSequence)
{
    if (!m_instanceMap || !g_SequenceInstanceHooks.setInSequence) return;
    CSequenceInstance* owner = inSequence ? this : nullptr;
    m_instanceMap->ForEach([owner](const CSeqStackSnapshot&, CSeqTrackInstanceInfo& info) {
        if (InstanceObject(info.m_instanceId)) g_SequenceInstanceHooks.setInSequence(info.m_instanceId, owner);
    });
}

void CSequenceInstance::CleanUpInstances()
{
    if (!m_instanceMap) return;
    m_instanceMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackInstanceInfo& info) {
        if (info.m_instanceId < 0) return;
        // An instance that no longer exists only has its id cleared. A borrowed one is taken out
        // of the sequence but not destroyed.
        if (InstanceObject(info.m_instanceId)) {
            if (g_SequenceInstanceHooks.setInSequence)
                g_SequenceInstanceHooks.setInSequence(info.m_instanceId, nullptr);
            if (info.m_ownsInstance && g_SequenceInstanceHooks.destroyInstance)
                g_SequenceInstanceHooks.destroyInstance(info.m_instanceId);
        }
        info.m_instanceId = -1;
    });
}

void CSequenceInstance::CleanupAudioEmitters()
{
    if (!m_audioMap) return;
    m_audioMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackAudioInfo& a) {
        if (a.m_emitter < 0) return;
        // The voice goes first, while its emitter still exists.
        StopVoice(a);
        ReleaseEmitter(a);
    });
}

void CSequenceInstance::StopAllSounds()
{
    if (!m_audioMap) return;
    m_audioMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackAudioInfo& a) {
        StopVoice(a);
        ReleaseEmitter(a);
    });
    // With the map null, SetupAudioEmitters and HandleAudioTrack return early and start nothing.
    DeleteMap(m_audioMap);
    m_audioMap = nullptr;
}

// The emitters stay filed, so HandleAudioTrack can start new voices on them.
void CSequenceInstance::StopAllSoundsAndKeepEmitters()
{
    if (!m_audioMap) return;
    m_audioMap->ForEach([](const CSeqStackSnapshot&, CSeqTrackAudioInfo& a) { StopVoice(a); });
}
