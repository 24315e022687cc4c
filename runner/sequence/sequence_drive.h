#pragma once
// What audio and instance tracks drive while a sequence instance plays: the voices on the
// emitters of audio keys, and the object instances of instance keys, placed by the transform
// accumulated down the node tree. The set-up walks that make the emitters and instances are
// members of CSequenceInstance; they live here beside their use.
#include <cstdint>

#include "runner/gfx/gl/matrix.h"

class CSequence;
class CSequenceInstance;
class CSequenceAudioTrack;
class CSequenceInstanceTrack;
class CSequenceBaseTrack;
class TrackEvalNode;
struct SSeqElementPlace;

// The element the update is running for (null outside an update): instance tracks read its
// colour, its changed-parameter mask and its layer's offsets.
void SeqUpdate_SetElement(const SSeqElementPlace* place);

void HandleAudioTrack(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode* node, CSequenceAudioTrack* track,
                      const vxMatrix& matrix, float head, float lastHead, float direction);
void HandleInstanceTrack(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode* node,
                         CSequenceInstanceTrack* track, const vxMatrix& matrix, float head);

// The key a map files the key data on top of g_SeqStack under, in storage of its own.
class CSeqKeyNow {
public:
    CSeqKeyNow();
    ~CSeqKeyNow();
    CSeqKeyNow(const CSeqKeyNow&) = delete;
    CSeqKeyNow& operator=(const CSeqKeyNow&) = delete;
    struct CSeqStackSnapshot Key() const;

private:
    int32_t m_count;
    uint64_t* m_entries;
};
