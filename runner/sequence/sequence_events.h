#pragma once
// Message events: the message keyframes the head of a playing instance passed this frame are
// queued during the update and fired after it, each message delivered by the hook the runner
// installs (the broadcast message event with its event data map).
#include <cstdint>

#include "runner/sequence/keyframe_store.h"

class CSequence;
class CSequenceInstance;

struct SSeqMessageEvent {
    Keyframe<CMessageEventKey*>* keyframe;
    int32_t elementId;
};

extern SSeqMessageEvent* g_pMessageEvents;
extern int32_t g_numMessageEvents;
extern int32_t g_maxMessageEvents;

// Delivers one message of the layer element elementId to the room.
extern void (*g_pfnSequenceMessage)(int elementId, const char* message);

void ResetMessageEvents();
void AddMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId);
// Queues the message keyframes the instance's head passed this frame, in the order it met them.
void HandleMessageEvents(CSequenceInstance* instance, CSequence* sequence, int elementId, double fps);
// Fires the queue in order (records added while firing are fired in the same pass).
void ProcessMessageEvents();
// The end of the runner: the queue's memory.
void FreeMessageEvents();
