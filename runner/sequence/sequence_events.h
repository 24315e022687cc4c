#pragma once
// Message and moment events: the message and moment keyframes the head of a playing instance
// passed this frame are queued during the update and fired after it, each message delivered by
// the hook the runner installs (the broadcast message event with its event data map), each moment
// by the hook that calls its function with the instance as self.
#include <cstdint>

#include "runner/sequence/keyframe_store.h"

class CSequence;
class CSequenceInstance;

struct SSeqMessageEvent {
    Keyframe<CMessageEventKey*>* keyframe;
    int32_t elementId;
};

struct SSeqMomentEvent {
    Keyframe<CMomentEventKey*>* keyframe;
    CSequenceInstance* instance;
};

extern SSeqMessageEvent* g_pMessageEvents;
extern int32_t g_numMessageEvents;
extern int32_t g_maxMessageEvents;

// Message keyframes of the sequences behind sprites' frames, queued as sprites play them and
// fired after the step events.
extern SSeqMessageEvent* g_pSpriteMessageEvents;
extern int32_t g_numSpriteMessageEvents;
extern int32_t g_maxSpriteMessageEvents;

extern SSeqMomentEvent* g_pMomentEvents;
extern int32_t g_numMomentEvents;
extern int32_t g_maxMomentEvents;

// Delivers one message of the layer element elementId to the room.
extern void (*g_pfnSequenceMessage)(int elementId, const char* message);

// Delivers one sprite message of layer element elementId (the "sprite event" broadcast).
extern void (*g_pfnSpriteMessage)(int elementId, const char* message);

// Runs one moment's function (its key's "event") with the sequence instance as self.
extern void (*g_pfnSequenceMoment)(CSequenceInstance* instance, CMomentEventKey* key);

void ResetMessageEvents();
void ResetMomentEvents();
void AddMomentEvent(Keyframe<CMomentEventKey*>* keyframe, CSequenceInstance* instance);
// The same for the moment keyframes.
void HandleMomentEvents(CSequenceInstance* instance, CSequence* sequence, double fps);
void ProcessMomentEvents();
void ResetSpriteMessageEvents();
void AddSpriteMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId);
// Queues the message keyframes of a sprite's sequence between two places in it.
void HandleSpriteMessageEvents(CSequence* sequence, int elementId, double fps, float speedScale, float direction,
                               float lastHead, float head);
void ProcessSpriteMessageEvents();
void AddMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId);
// Queues the message keyframes the instance's head passed this frame, in the order it met them.
void HandleMessageEvents(CSequenceInstance* instance, CSequence* sequence, int elementId, double fps);
// Fires the queue in order (records added while firing are fired in the same pass).
void ProcessMessageEvents();
// The end of the runner: the queue's memory.
void FreeMessageEvents();
