#pragma once
// The per-frame update of a sequence instance: the head advances by the sequence's playback
// speed, the loop mode wraps, turns or stops it, and every track is evaluated into the
// instance's tree of evaluation nodes, which graphic and sequence tracks fill with the sprite and
// the nested sequence they show. The room's walk over its elements is run/sequence_rooms.cpp.
class CSequence;
class CSequenceInstance;
class CSequenceBaseTrack;
class TrackEvalNode;

// a wrapped into [0, b) by the floating-point remainder; a itself when b <= 0.
float SequenceFWrap(float a, float b);

// Applies the sequence's loop mode to a head; finished is cleared on entry, wrapped only set.
void HandleSequenceWrapping(CSequence* sequence, float& head, float& direction, bool& finished, bool& wrapped);

// One frame of one instance: `fps` is the game's frame rate (for speeds in frames per second),
// `force` that the element was changed by script since the last update.
void SequenceInstance_Update(CSequenceInstance* instance, float fps, bool force);

// Updates one track list from `first` backwards into the node list at `nodes`.
void SequenceInstance_UpdateTracks(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode** nodes,
                                   TrackEvalNode* parent, CSequenceBaseTrack* parentTrack, CSequenceBaseTrack* first,
                                   float head, float lastHead, float direction, bool force, int depth);
