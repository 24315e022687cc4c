#include "runner/sequence/sequence_events.h"

#include <cmath>

#include "runner/core/memory.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"

SSeqMessageEvent* g_pMessageEvents = nullptr;
int32_t g_numMessageEvents = 0;
int32_t g_maxMessageEvents = 0;
void (*g_pfnSequenceMessage)(int elementId, const char* message) = nullptr;

void ResetMessageEvents() { g_numMessageEvents = 0; }

void FreeMessageEvents()
{
    VXFree(g_pMessageEvents);
    g_pMessageEvents = nullptr;
    g_numMessageEvents = g_maxMessageEvents = 0;
}

void AddMessageEvent(Keyframe<CMessageEventKey*>* keyframe, int elementId)
{
    if (g_numMessageEvents == g_maxMessageEvents) {
        const int capacity = g_maxMessageEvents == 0 ? 1 : g_maxMessageEvents * 2;
        g_pMessageEvents =
            static_cast<SSeqMessageEvent*>(VXRealloc(g_pMessageEvents, sizeof(SSeqMessageEvent) * size_t(capacity)));
        g_maxMessageEvents = capacity;
    }
    g_pMessageEvents[g_numMessageEvents++] = SSeqMessageEvent{keyframe, elementId};
}

void HandleMessageEvents(CSequenceInstance* instance, CSequence* sequence, int elementId, double fps)
{
    if (!instance || !sequence) return;
    CKeyFrameStore<CMessageEventKey*>* store = sequence->m_messageEventKeyframes;
    if (!store || store->getKeyframeCount() == 0) return;
    double rate = sequence->m_playbackSpeed;
    if (sequence->m_playbackSpeedType == 0) rate = fps > 0 ? rate / fps : 0;
    const double e = instance->m_speedScale == 0 ? rate : rate * instance->m_speedScale;
    const float d = e < 0 ? -instance->m_headDirection : instance->m_headDirection;
    int first[2] = {-1, -1}, second[2] = {-1, -1};
    const float inverse = e != 0 ? float(1.0 / std::fabs(e)) : 0.0f;
    if (!store->GetKeyframeIndexRanges(sequence->m_loopmode, inverse, sequence->m_length, instance->m_lastHeadPosition,
                                       instance->m_headPosition, d, first, second, true, instance->m_wrappedThisFrame))
        return;
    for (int r = 0; r < 2; ++r) {
        if (first[r] < 0) continue;
        const int step = second[r] < first[r] ? -1 : 1;
        for (int j = first[r];; j += step) {
            AddMessageEvent(store->Get(j), elementId);
            if (j == second[r]) break;
        }
    }
}

void ProcessMessageEvents()
{
    for (int i = 0; i < g_numMessageEvents; ++i) {
        Keyframe<CMessageEventKey*>* keyframe = g_pMessageEvents[i].keyframe;
        const int elementId = g_pMessageEvents[i].elementId;
        CMessageEventKey* key = keyframe ? keyframe->FirstKey() : nullptr;
        if (!key || !g_pfnSequenceMessage) continue;
        for (int m = 0; m < key->m_messageCount; ++m)
            g_pfnSequenceMessage(elementId, key->m_messages[m] ? key->m_messages[m] : "");
    }
}
