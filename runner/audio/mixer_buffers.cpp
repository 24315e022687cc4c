/*
 * Keeps the sample buffers of a context in a doubly linked list and looks them up by number. A
 * buffer is first created empty, then pointed at samples with alBufferData, and optionally given
 * ownership of them and a name for the debug page. The mixer reads the samples where they lie, so
 * they have to stay in place as long as the buffer may play.
 */
#include "runner/audio/mixer.h"
#include "runner/audio/mixer_lock.h"
#include "runner/core/memory.h"

namespace {
const char kDefaultDebugName[] = "test";

// Takes ownership of name, which must be a VXStrDup copy, the shared default or null. The default
// is recognised by its address and is never freed.
void setDebugName(ALbuffer* b, const char* name)
{
    if (b->debugName && b->debugName != kDefaultDebugName) VXStrFree(b->debugName);
    b->debugName = name;
}
}  // namespace

ALbuffer* Mixer_FindBuffer(ALCcontext_struct* context, uint32_t id)
{
    if (id == 0) return nullptr;
    for (ALbuffer* b = context->bufferHead; b; b = b->next)
        if (static_cast<uint32_t>(b->id) == id) return b;
    return nullptr;
}

// Does not unlink the buffer: the caller has to take it off the list first, or be dropping the
// whole list.
void Mixer_FreeBuffer(ALbuffer* b)
{
    if (b->flags & kBufferFreeData) VXFree(b->data);
    setDebugName(b, nullptr);
    delete b;
}

void alGenBuffers(int32_t count, uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALCcontext_struct* c = call.ctx;
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = new ALbuffer();
        // Numbers count upwards and are not reused after a delete, so a stale id finds nothing
        // instead of a newer buffer.
        b->id = c->nextBufferId++;
        b->debugName = kDefaultDebugName;
        b->prev = c->bufferTail;
        if (c->bufferTail) c->bufferTail->next = b;
        else c->bufferHead = b;
        c->bufferTail = b;
        ids[i] = static_cast<uint32_t>(b->id);
    }
}

void alDeleteBuffers(int32_t count, const uint32_t* ids)
{
    MixerCall call;
    if (!call.ctx) return;
    ALCcontext_struct* c = call.ctx;
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = Mixer_FindBuffer(c, ids[i]);
        // Unknown ids, 0 among them, are passed over without an error. Otherwise each neighbour is
        // joined to the other, or the list's head or tail moves when there is no neighbour on that
        // side.
        if (!b) continue;
        (b->prev ? b->prev->next : c->bufferHead) = b->next;
        (b->next ? b->next->prev : c->bufferTail) = b->prev;
        Mixer_FreeBuffer(b);
    }
}

bool alIsBuffer(uint32_t id)
{
    MixerCall call;
    return call.ctx && Mixer_FindBuffer(call.ctx, id);
}

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency)
{
    MixerCall call;
    if (!call.ctx) return;
    if (size <= 0) {
        Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
        return;
    }
    // This has to come before the division below, since a value that is no format has 0 bytes per
    // frame.
    if (!MixIsBufferFormat(format)) {
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
        return;
    }
    int frameBytes = MixFormatBytes(format) * MixFormatChannels(format);
    if (size % frameBytes != 0) {
        Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
        return;
    }
    ALbuffer* b = Mixer_FindBuffer(call.ctx, id);
    if (!b) return;
    b->data = static_cast<const uint8_t*>(data);
    b->format = format;
    b->size = size;
    b->frequency = frequency;
    // For 16-bit stereo a frame is 4 bytes, so 8820 bytes make 2205 frames.
    b->frameCount = size / frameBytes;
    b->loopStart = 0;
}

void alGetBufferi(uint32_t id, int32_t param, int32_t* out)
{
    MixerCall call;
    if (!call.ctx) return;
    if (!out) {
        Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
        return;
    }
    ALbuffer* b = Mixer_FindBuffer(call.ctx, id);
    if (!b) {
        Mixer_SetError(call.ctx, MIX_INVALID_NAME);
        return;
    }
    switch (param) {
    case MIX_FREQUENCY:
        *out = b->frequency;
        break;
    case MIX_BITS:
        *out = MixFormatBytes(b->format) * 8;
        break;
    case MIX_CHANNELS:
        *out = MixFormatChannels(b->format);
        break;
    case MIX_SIZE:
        *out = b->size;
        break;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
    }
}

// Hands the samples over to the buffer, which releases them with VXFree when it goes, so they must
// come from the matching allocator.
void alBufferMarkNeedsFreed(uint32_t id)
{
    MixerCall call;
    if (!call.ctx) return;
    if (ALbuffer* b = Mixer_FindBuffer(call.ctx, id)) b->flags |= kBufferFreeData;
}

void alBufferDebugName(uint32_t id, const char* name)
{
    MixerCall call;
    if (!call.ctx) return;
    // The name is copied, so the caller keeps its own string. Null removes the name, and the debug
    // page then prints an empty one.
    if (ALbuffer* b = Mixer_FindBuffer(call.ctx, id)) setDebugName(b, name ? VXStrDup(name) : nullptr);
}
