#include "runner/audio/mixer.h"
#include "runner/audio/mixer_lock.h"

ALsource* Mixer_FindSource(ALCcontext_struct* context, uint32_t id)
{
    if (id >= context->sourcesById.size()) return nullptr;
    ALsource* s = context->sourcesById[id];
    return s && s->inUse ? s : nullptr;
}

// Records come back from the free list as they were left: same id, state, buffer and
// properties. The flat flag is the exception: it belongs to the code that set it (a sync group
// mixing onto one source), and a voice that inherited it would never be panned or attenuated.
void alGenSources(int32_t count, uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALCcontext_struct* c = call.ctx;
    for (int32_t i = 0; i < count; ++i) {
        ALsource* s = c->freeSources;
        if (s) {
            c->freeSources = s->next;
            s->flat = false;
        } else {
            s = new ALsource();
            s->id = c->nextSourceId++;
            if (c->sourcesById.size() <= size_t(s->id)) c->sourcesById.resize(size_t(s->id) + 1, nullptr);
            c->sourcesById[size_t(s->id)] = s;
        }
        s->inUse = true;
        s->next = nullptr;
        s->prev = c->sourceTail;
        if (c->sourceTail) c->sourceTail->next = s;
        else c->sourceHead = s;
        c->sourceTail = s;
        ids[i] = static_cast<uint32_t>(s->id);
    }
}

void alDeleteSources(int32_t count, const uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALCcontext_struct* c = call.ctx;
    for (int32_t i = 0; i < count; ++i) {
        ALsource* s = Mixer_FindSource(c, ids[i]);
        if (!s) continue;
        s->inUse = false;
        (s->prev ? s->prev->next : c->sourceHead) = s->next;
        (s->next ? s->next->prev : c->sourceTail) = s->prev;
        s->prev = nullptr;
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

namespace {
void play(ALCcontext_struct* c, ALsource* s)
{
    if (s->state != MIX_PAUSED) {
        s->sampleOffset = 0;
        s->fraction = 0;
    }
    s->state = MIX_PLAYING;
    s->listenerMask = c->listenerMask;
    s->startTime = g_audioTimestamp.load(std::memory_order_relaxed);
    s->firstMix = true;
    s->delayedFrames = 0;
}
}  // namespace

void alSourcePlay(uint32_t id)
{
    MixerCall call;
    if (!call.ctx) return;
    if (ALsource* s = Mixer_FindSource(call.ctx, id)) play(call.ctx, s);
}

void alSourcePlayv(int32_t count, const uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    for (int32_t i = 0; i < count; ++i)
        if (ALsource* s = Mixer_FindSource(call.ctx, ids[i])) play(call.ctx, s);
}

void alSourcePause(uint32_t id)
{
    MixerCall call;
    if (!call.ctx) return;
    if (ALsource* s = Mixer_FindSource(call.ctx, id)) s->state = MIX_PAUSED;
}

void alSourceStop(uint32_t id)
{
    MixerCall call;
    if (!call.ctx) return;
    if (ALsource* s = Mixer_FindSource(call.ctx, id)) {
        s->state = MIX_STOPPED;
        s->buffersProcessed = s->buffersQueued;
    }
}

void alSourceQueueBuffers(uint32_t id, int32_t count, const uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) return;
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = Mixer_FindBuffer(call.ctx, ids[i]);
        if (!b) continue;
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        if (s->queueTail) s->queueTail->queueNext = b;
        else s->queueHead = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    // Processed buffers sit at the head until they are unqueued, so a source that ran dry
    // carries on with the first one it has not played. Starting from the head would play a
    // processed buffer again and count it twice, leaving more processed than queued.
    if (!s->currentBuffer) {
        ALbuffer* b = s->queueHead;
        for (int32_t i = 0; i < s->buffersProcessed && b && b->queueNext; ++i) b = b->queueNext;
        s->currentBuffer = b;
    }
}

void alSourceUnqueueBuffers(uint32_t id, int32_t count, uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) return;
    if (count < 0 || count > s->buffersProcessed) {
        Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
        return;
    }
    for (int32_t i = 0; i < count && s->queueHead; ++i) {
        ALbuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        if (s->queueHead) s->queueHead->queuePrev = nullptr;
        else s->queueTail = nullptr;
        b->queueNext = b->queuePrev = nullptr;
        if (s->currentBuffer == b) s->currentBuffer = nullptr;
        ids[i] = static_cast<uint32_t>(b->id);
    }
    s->buffersQueued -= count;
    s->buffersProcessed -= count;
}

void alSourceSetListenerMask(uint32_t id, uint32_t mask)
{
    MixerCall call;
    if (!call.ctx) return;
    if (ALsource* s = Mixer_FindSource(call.ctx, id)) s->listenerMask = mask;
}
