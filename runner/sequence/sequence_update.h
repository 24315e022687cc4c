#pragma once
// The per-frame update of a sequence instance: the head advances by the sequence's playback
// speed, the loop mode wraps, turns or stops it, and every track is evaluated into the
// instance's tree of evaluation nodes, which graphic and sequence tracks fill with the sprite and
// the nested sequence they show. The room's walk over its elements is run/functions/sequence_rooms.cpp.
#include <cstdint>

struct vxMatrix;
class CSequence;
class CSequenceInstance;
class CSequenceBaseTrack;
class TrackEvalNode;

// a wrapped into [0, b) by the floating-point remainder; a itself when b <= 0.
float SequenceFWrap(float a, float b);

// Applies the sequence's loop mode to a head; finished is cleared on entry, wrapped only set.
void HandleSequenceWrapping(CSequence* sequence, float& head, float& direction, bool& finished, bool& wrapped);

// Where the layer element that shows an instance puts it, as the update reads it.
struct SSeqElementPlace {
    float x = 0, y = 0;
    float scalex = 1, scaley = 1;
    float angle = 0;
    uint32_t blend = 0xFFFFFF;  // low 24 bits 0xBBGGRR
    float alpha = 1;
    float layerx = 0, layery = 0;  // the layer's offsets
    int32_t layerId = -1;
    uint32_t changeMask = 0;  // bit 14 moved, 15 scaled, 19 rotated by script
};

// One frame of one instance: `fps` is the game's frame rate (for speeds in frames per second),
// `force` that the element was changed by script since the last update. Without a place the
// element stands at the origin, unscaled and unturned.
void SequenceInstance_Update(CSequenceInstance* instance, float fps, bool force,
                             const SSeqElementPlace* place = nullptr);

// Updates one track list from `first` backwards into the node list at `nodes`.
void SequenceInstance_UpdateTracks(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode** nodes,
                                   TrackEvalNode* parent, vxMatrix& matrix, CSequenceBaseTrack* parentTrack,
                                   CSequenceBaseTrack* first, float head, float lastHead, float direction, bool force,
                                   int depth);
