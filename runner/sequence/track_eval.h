#pragma once
// Track evaluation: the values one track's parameter sub-tracks yield for one play-head position
// (TrackEval), kept per playing track in an evaluation node (TrackEvalNode), with the masks that
// say which parameters the last evaluation set and which creation-only tracks were applied.
#include <cstdint>

#include "runner/sequence/sequence_base.h"
#include "runner/sequence/sequence_track.h"

class CSequence;

// Value flags of a TrackEval.
enum : uint8_t {
    TRACKEVAL_XORIGIN_SET = 0x01,  // written by scripts only
    TRACKEVAL_YORIGIN_SET = 0x02,
    TRACKEVAL_IMAGESPEED_SET = 0x04,
    TRACKEVAL_IMAGEINDEX_SET = 0x08,
    TRACKEVAL_WIDTH_SET = 0x10,
    TRACKEVAL_HEIGHT_SET = 0x20,
};

struct TrackEval {
    float matrix[16] = {};
    float lastHeadPosition = -1;
    uint8_t valueFlags = 0;
    uint32_t creationMask = 0;  // bit n: the creation track of built-in name n was applied
    uint32_t paramSetMask = 0;  // bit n: a sub-track of built-in name n was applied last time
    float posx = 0, posy = 0;
    float rotation = 0;
    float scalex = 1, scaley = 1;
    float colourMultiply[4] = {1, 1, 1, 1};  // r, g, b, a in [0, 1]
    float colourAdd[4] = {0, 0, 0, 0};
    float xorigin = 0, yorigin = 0;
    float gain = 1, pitch = 1, falloff = 0;
    float width = 0, height = 0;
    float imageIndex = 0, imageSpeed = 1;
    // Frames of animation since the current graphic or instance keyframe began under a varying
    // image speed; -1 when not available.
    float imageSpeedDistance = 0;
    // What the track shows, set by the per-frame update: values[0] the sprite, emitter or
    // instance, values[1] an audio track's sound; or a sequence track's nested sequence.
    union {
        int32_t values[2];
        CSequence* sequence;
    } bound = {{0, 0}};
    int32_t sequenceId = 0;
};

// The evaluated values of one track in the node tree of a playing sequence.
class TrackEvalNode final : public CSequenceBaseClass {
public:
    CSequenceBaseTrack* m_track = nullptr;
    TrackEval m_eval;
    TrackEvalNode* m_next = nullptr;  // next node under the same parent (or next top-level node)
    TrackEvalNode* m_parent = nullptr;
    TrackEvalNode* m_firstChild = nullptr;

    TrackEvalNode();
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;

    // Each store runs the write barrier.
    void SetTrack(CSequenceBaseTrack* track);
    void SetNext(TrackEvalNode* node);
    void SetParent(TrackEvalNode* node);
    void SetFirstChild(TrackEvalNode* node);
    void SetBoundSequence(CSequence* sequence);
};

// image_blend (channels 0 to 3) drives blend_multiply and image_angle (channel 0) rotation.
void GetTrackRemap(eBuiltinTrack& name, int& channel);
