#pragma once
// The sequence manager: the pool of sequences (id = slot, ids reused) and the track map from
// track id to track. Sequence instances and room sequences join it with the per-frame update.
#include <cstdint>

#include "runner/core/hash_map.h"

class CRoom;
class CSequence;
class CSequenceInstance;
class CSequenceBaseTrack;

class CSequenceManager {
public:
    CSequence** m_sequences = nullptr;
    CSequenceInstance** m_instances = nullptr;
    int32_t m_numSequences = 0;
    int32_t m_maxSequences = 0;
    int32_t m_numInstances = 0;
    int32_t m_maxInstances = 0;
    CHashMap<int, CSequenceBaseTrack*, 7> m_trackMap;

    CSequenceManager() = default;
    ~CSequenceManager();
    CSequenceManager(const CSequenceManager&) = delete;
    CSequenceManager& operator=(const CSequenceManager&) = delete;

    // A new empty sequence in the first free slot; a global object while the collector is on.
    CSequence* GetNewSequence();
    CSequence* GetSequenceFromID(int id) const { return (id >= 0 && id < m_maxSequences) ? m_sequences[id] : nullptr; }
    bool IsLiveSequence(const CSequence* sequence) const;
    // Clears the sequence's slot, then lets it go (deleted with the collector off).
    void FreeSequence(CSequence* sequence);
    // Lets go of every sequence, then every sequence instance, and of both pools; the track map
    // is left as it is.
    void Clean();

    // A new sequence instance in the first free slot (its id); a global object while the
    // collector is on.
    CSequenceInstance* GetNewInstance();
    CSequenceInstance* GetInstanceFromID(int id) const
    {
        return (id >= 0 && id < m_maxInstances) ? m_instances[id] : nullptr;
    }
    // Releases the instance's object instances and emitters, clears its slot and lets it go.
    void FreeInstance(CSequenceInstance* instance);

    CSequenceBaseTrack* FindTrack(int id)
    {
        CSequenceBaseTrack** t = m_trackMap.Find(id);
        return t ? *t : nullptr;
    }

    // What the room loader hands over: a room's list of sequences, which becomes a layer of
    // sequence elements (built where rooms and layers are known, run/functions/sequence_rooms.cpp).
    static void BuildRoomSequences(CRoom* room, const unsigned char* sequenceList);
};

extern CSequenceManager g_SequenceManager;

// The next track id; ids are never handed out twice.
extern int32_t g_CurrTrackID;
inline int32_t GetTrackID() { return g_CurrTrackID++; }

// The end of the runner: every sequence and registered curve let go, the prototypes forgotten.
void FINALIZE_Sequence_Main();
