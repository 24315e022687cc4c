/*
 * Queues the message and moment keyframes that a playhead crosses and fires them later. During the
 * update the Handle functions ask the keyframe store which keyframes were passed and append them
 * to one of three queues; the Process functions then deliver each queue in order through its hook.
 * Firing does not empty a queue, so the matching Reset has to run before the next frame is
 * gathered, or the old events fire again. Queued keyframes and instances are borrowed and must
 * live until then.
 */
#include "runner/sequence/sequence_events.h"

#include <cmath>

#include "runner/core/memory.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"

SSeqMessageEvent* g_pMessageEvents = nullptr;
int32_t g_numMessageEvents = 0;
int32_t g_maxMessageEvents = 0;
SSeqMessageEvent* g_pSpriteMessageEvents = nullptr;
int32_t g_numSpriteMessageEvents = 0;
int32_t g_maxSpriteMessageEvents = 0;
void (*g_pfnSpriteMessage)(int elementId, const char* message) = nullptr;
SSeqMomentEvent* g_pMomentEvents = nullptr;
int32_t g_numMomentEvents = 0;
int32_t g_maxMomentEvents = 0;
void (*g_pfnSequenceMessage)(int elementId, const char* message) = nullptr;
void (*g_pfnSequenceMoment)(CSequenceInstance* instance, CMomentEventKey* key) = nullptr;

namespace {

// Capacity goes 0, 1, 2, 4 and so on. VXRealloc may move the array, so r must not refer to a
// record inside it, and R must be a type that can be moved as plain bytes.
template <class R>
void Append(R*& records, int32_t& count, int32_t& capacity, const R& r)
{
    if (count == capacity) {
        const int grown = capacity == 0 ? 1 : capacity * 2;
        records = static_cast<R*>(VXRealloc(records, sizeof(R) * size_t(grown)));
        capacity = grown;
    }
    records[count++] = r;
}

// Calls add(keyframe) for each keyframe of the store the instance's head passed this frame, in
// the order the head met them.
// Calls add(keyframe) for each keyframe of the store passed between two places of a sequence
// played at speedScale in direction, in the order the head met them.
template <class K, class Add>
void PassedBetween(CSequence* sequence, CKeyFrameStore<K>* store, double fps, float speedScale, float direction,
                   float from, float to, bool forceSplit, Add add)
{
    if (!store || store->getKeyframeCount() == 0) return;
    double rate = sequence->m_playbackSpeed;
    // Type 0 holds frames per second, turned into frames per step here: a speed of 30 at 60 fps is
    // 0.5. With a speedScale of -2, e is then -1, so the direction is reversed and inverse is 1.
    if (sequence->m_playbackSpeedType == 0) rate = fps > 0 ? rate / fps : 0;
    const double e = speedScale == 0 ? rate : rate * speedScale;
    const float d = e < 0 ? -direction : direction;
    int first[2] = {-1, -1}, second[2] = {-1, -1};
    const float inverse = e != 0 ? float(1.0 / std::fabs(e)) : 0.0f;
    if (!store->GetKeyframeIndexRanges(sequence->m_loopmode, inverse, sequence->m_length, from, to, d, first, second,
                                       true, forceSplit))
        return;
    // The store reports up to two ranges, and -1 marks an unused one. Both ends are included, and
    // a range may run backwards: first 3 and second 1 adds 3, 2, 1.
    for (int r = 0; r < 2; ++r) {
        if (first[r] < 0) continue;
        const int step = second[r] < first[r] ? -1 : 1;
        for (int j = first[r];; j += step) {
            add(store->Get(j));
            if (j == second[r]) break;
        }
    }
}

template <class K, class Add>
void PassedKeyframes(CSequenceInstance* instance, CSequence* sequence, CKeyFrameStore<K>* store, double fps, Add add)
{
    if (!instance || !sequence) return;
    PassedBetween(sequence, store, fps, instance->m_speedScale, instance->m_headDirection, instance->m_lastHeadPosition,
                  instance->m_headPosition, instance->m_wrappedThisFrame, add);
}

// Each message of each queued keyframe, in queue order; records added while firing are fired in
// the same pass.
void FireMessages(SSeqMessageEvent*& records, int32_t& count, void (*deliver)(int, const char*))
{
    // records and count are references to the globals, so a hook that appends, and perhaps moves
    // the array, is seen by the next round. The keyframe and id are copied out before delivery for
    // the same reason.
    for (int i = 0; i < count; ++i) {
        Keyframe<CMessageEventKey*>* keyframe = records[i].keyframe;
        const int elementId = records[i].elementId;
        CMessageEventKey* key = keyframe ? keyframe->FirstKey() : nullptr;
        if (!key || !deliver) continue;
        for (int m = 0; m < key->m_messageCount; ++m) deliver(elementId, key->m_messages[m] ? key->m_messages[m] : "");
    }
}

}  // namespace

// Drops the records but keeps the memory for the next frame.
void ResetMessageEvents() { g_numMessageEvents = 0; }
void ResetMomentEvents() { g_numMomentEvents = 0; }

// Zeroing the capacities along with the pointers lets a later Append start again from an empty
// queue.
void FreeMessageEvents()
{
    VXFree(g_pMessageEvents);
    g_pMessageEvents = nullptr;
    g_numMessageEvents = g_maxMessageEvents = 0;
    VXFree(g_pMomentEvents);
    g_pMomentEvents = nullptr;
    VXFree(g_pSpriteMessageEvents);
    g_pSpriteMessageEvents = nullptr;
    g_numSpriteMessageEvents = g_maxSpriteMessageEvents = 0;
    g_numMomentEvents = g_maxMomentEvents = 0;
}

void AddMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId)
{
    Append(g_pMessageEvents, g_numMessageEvents, g_maxMessageEvents, SSeqMessageEvent{keyframe, elementId});
}

void AddMomentEvent(Keyframe<CMomentEventKey*>* keyframe, CSequenceInstance* instance)
{
    Append(g_pMomentEvents, g_numMomentEvents, g_maxMomentEvents, SSeqMomentEvent{keyframe, instance});
}

void HandleMessageEvents(CSequenceInstance* instance, CSequence* sequence, int elementId, double fps)
{
    // This test cannot be left to PassedKeyframes: the argument below reads sequence before the
    // call.
    if (!sequence) return;
    PassedKeyframes(instance, sequence, sequence->m_messageEventKeyframes, fps,
                    [elementId](Keyframe<CMessageEventKey*>* k) { AddMessageEvent(k, elementId); });
}

void HandleMomentEvents(CSequenceInstance* instance, CSequence* sequence, double fps)
{
    if (!sequence) return;
    PassedKeyframes(instance, sequence, sequence->m_momentKeyframes, fps,
                    [instance](Keyframe<CMomentEventKey*>* k) { AddMomentEvent(k, instance); });
}

void ProcessMomentEvents()
{
    // Records added while firing are fired in the same pass; the count is read each time round.
    for (int i = 0; i < g_numMomentEvents; ++i) {
        // Copied by value, since the hook may queue another moment and move the array.
        const SSeqMomentEvent event = g_pMomentEvents[i];
        CMomentEventKey* key = event.keyframe ? event.keyframe->FirstKey() : nullptr;
        if (!key || !event.instance || !g_pfnSequenceMoment) continue;
        g_pfnSequenceMoment(event.instance, key);
    }
}

void ProcessMessageEvents() { FireMessages(g_pMessageEvents, g_numMessageEvents, g_pfnSequenceMessage); }

void ResetSpriteMessageEvents() { g_numSpriteMessageEvents = 0; }

void AddSpriteMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId)
{
    Append(g_pSpriteMessageEvents, g_numSpriteMessageEvents, g_maxSpriteMessageEvents,
           SSeqMessageEvent{keyframe, elementId});
}

// Takes the head's places from the caller, as there is no instance to read them from, and passes
// false for forceSplit.
void HandleSpriteMessageEvents(CSequence* sequence, int elementId, double fps, float speedScale, float direction,
                               float lastHead, float head)
{
    if (!sequence) return;
    PassedBetween(sequence, sequence->m_messageEventKeyframes, fps, speedScale, direction, lastHead, head, false,
                  [elementId](Keyframe<CMessageEventKey*>* k) { AddSpriteMessageEvent(k, elementId); });
}

void ProcessSpriteMessageEvents()
{
    FireMessages(g_pSpriteMessageEvents, g_numSpriteMessageEvents, g_pfnSpriteMessage);
}
