#pragma once
// The script properties of sequences, sequence instances and what the track and node properties
// share with them. A few answers come from modules above this one, through the two hooks.
#include <vector>

#include "runner/sequence/sequence_props.h"

class CSequenceBaseTrack;
class TrackEvalNode;

// The id of the room element that shows sequence instance `id` (cached: the id it found last
// time, or -1); -1 when there is none.
using SequenceElementFinder = int (*)(int instanceId, int cachedElementId);
extern SequenceElementFinder g_pfnSequenceElementOf;
// Reads a built-in variable ("async_load", "event_data") into result.
using SequenceGlobalReader = void (*)(const char* name, RValue& result);
extern SequenceGlobalReader g_pfnSequenceGlobalRead;

// A track list read from its last track back to the first.
void SeqProp_TrackList(RValue& result, RValue* indexArg, CSequenceBaseTrack* last);
// The tracks of a whole-array write (args[0] the value, args[1] the index), checked; false when
// the write is refused.
bool SeqProp_TracksFromArray(RValue* args, std::vector<CSequenceBaseTrack*>& out);
// Empties a list; with the collector off, the tracks not kept are destroyed.
void SeqProp_DropTracks(CSequenceBaseTrack* last, const std::vector<CSequenceBaseTrack*>& keep);
// A node list read from first through the next-sibling links.
void SeqProp_NodeList(RValue& result, RValue* indexArg, TrackEvalNode* first);
