#pragma once
// A sequence asset: top-level tracks, the message and moment event stores, its playback settings
// and the map from event number to script function.
#include <cstdint>

#include "runner/core/hash_map.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence_base.h"

class CSequenceBaseTrack;

class CSequence final : public CSequenceBaseClass {
public:
    int32_t m_id = 0;
    char* m_name = nullptr;
    int32_t m_loopmode = SEQ_LOOP_STOP;
    float m_playbackSpeed = 30;
    int32_t m_playbackSpeedType = 0;  // 0 frames per second, 1 frames per game frame
    float m_length = 0;
    float m_xorigin = 0;
    float m_yorigin = 0;
    float m_volume = 1.0f;
    bool m_fromGameData = false;  // such a sequence cannot be destroyed by script
    CKeyFrameStore<CMessageEventKey*>* m_messageEventKeyframes;
    CKeyFrameStore<CMomentEventKey*>* m_momentKeyframes;
    CSequenceBaseTrack* m_lastTrack = nullptr;
    CSequenceBaseTrack* m_firstTrack = nullptr;
    CHashMap<int, int, 7> m_eventMap;

    CSequence();
    ~CSequence() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    // A sequence freed while a slot of the manager still names it leaves that slot first.
    void PreFree() override;

    void SetName(const char* name);
    // Appends a top-level track.
    void AddTrack(CSequenceBaseTrack* track);
    // The distinct objects of the instance tracks, nested sequences included, in the order the
    // walk meets them; the array (null when empty) comes from VXAlloc and is the caller's.
    int32_t* GetObjectIDs(int& count);
};
