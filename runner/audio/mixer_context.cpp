/*
 * Holds the current context, the pending error code and the listener settings. Entry points act on
 * whichever context is current and do nothing when there is none. Failures are not returned but
 * stored, to be collected later with alGetError. The current context is an atomic pointer because
 * the device thread loads it for each block, while the context's lock keeps its lists steady
 * during a mix.
 */
#include <cmath>

#include "runner/audio/mixer.h"
#include "runner/audio/mixer_lock.h"
#include "runner/core/memory.h"

std::atomic<ALCcontext_struct*> g_pCurrentContext{nullptr};
std::atomic<int32_t> g_ALError{0};
std::atomic<int64_t> g_audioTimestamp{0};
std::atomic<int64_t> g_mixerTimestamp{0};

// A newer code replaces one that was not yet read. The context's own copy stays after alGetError
// has cleared the shared one.
void Mixer_SetError(ALCcontext_struct* context, int32_t code)
{
    g_ALError.store(code, std::memory_order_relaxed);
    if (context) context->lastError = code;
}

// The attributes are ignored, and the new context is not made current. It refers to the device
// without owning it.
ALCcontext_struct* alcCreateContext(ALCdevice_struct* device, const int32_t*)
{
    ALCcontext_struct* c = new ALCcontext_struct();
    c->device = device;
    return c;
}

bool alcMakeContextCurrent(ALCcontext_struct* context)
{
    // The release store pairs with the acquire load in aluMixData, so the device thread sees a
    // fully built context. Null is accepted and leaves the mixer without one.
    g_pCurrentContext.store(context, std::memory_order_release);
    return true;
}

ALCcontext_struct* alcGetCurrentContext() { return g_pCurrentContext.load(std::memory_order_acquire); }

void Mixer_FreeBuffer(ALbuffer* b);

// Sources and buffers still linked in go with the context: nothing can reach them afterwards,
// and a buffer that owns its samples would otherwise leak them.
void alcDestroyContext(ALCcontext_struct* context)
{
    if (!context) return;
    ALCcontext_struct* expected = context;
    // Clears the current pointer only if it is this context; another one that is current stays so.
    // Taking the lock next waits for a block that is being mixed to finish.
    g_pCurrentContext.compare_exchange_strong(expected, nullptr);
    context->lock.Lock();
    for (ALsource* s = context->sourceHead; s;) {
        ALsource* n = s->next;
        delete s;
        s = n;
    }
    // Sources on the free list are not reachable from sourceHead, so they need a walk of their
    // own.
    for (ALsource* s = context->freeSources; s;) {
        ALsource* n = s->next;
        delete s;
        s = n;
    }
    for (ALbuffer* b = context->bufferHead; b;) {
        ALbuffer* n = b->next;
        Mixer_FreeBuffer(b);
        b = n;
    }
    // The lock is a member of the context, so it is released before the delete.
    context->lock.Unlock();
    delete context;
}

ALCdevice_struct* alcGetContextsDevice(ALCcontext_struct* context) { return context ? context->device : nullptr; }

// Keeps the lock held on return, so aluMixData waits until alcProcessContext releases it. The two
// calls must be paired.
void alcSuspendContext(ALCcontext_struct* context)
{
    if (context) context->lock.Lock();
}

void alcProcessContext(ALCcontext_struct* context)
{
    if (context) context->lock.Unlock();
}

void alcSetListenerMask(uint32_t mask)
{
    MixerCall call;
    if (call.ctx) call.ctx->listenerMask = mask;
}

void alcPauseCurrentDevice()
{
    ALCcontext_struct* c = alcGetCurrentContext();
    if (c && c->device) c->device->pausePlayback();
}

void alcResumeCurrentDevice()
{
    ALCcontext_struct* c = alcGetCurrentContext();
    if (c && c->device) c->device->resumePlayback();
}

// Reading and clearing are one atomic step, so a code stored by another thread in between is not
// lost.
int32_t alGetError() { return g_ALError.exchange(0, std::memory_order_relaxed); }

void alDistanceModel(int32_t model)
{
    MixerCall call;
    if (!call.ctx) return;
    // The six models have consecutive values, so a range test covers them; 0 is accepted as well.
    // A refused value leaves the model as it was.
    if (model == 0 || (model >= MIX_INVERSE_DISTANCE && model <= MIX_EXPONENT_DISTANCE_CLAMPED))
        call.ctx->distanceModel = model;
    else Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
}

namespace {

void setListenerGain(ALCcontext_struct* c, float value)
{
    if (value >= 0.0f)  // NaN fails this too
        c->listenerGain = value;
    else Mixer_SetError(c, MIX_INVALID_VALUE);
}

void set3(float* to, float x, float y, float z)
{
    to[0] = x;
    to[1] = y;
    to[2] = z;
}

}  // namespace

void alListenerf(int32_t param, float value)
{
    MixerCall call;
    if (!call.ctx) return;
    if (param == MIX_GAIN) setListenerGain(call.ctx, value);
    else Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
}

void alListener3f(int32_t param, float x, float y, float z)
{
    MixerCall call;
    if (!call.ctx) return;
    if (param == MIX_POSITION) set3(call.ctx->listenerPosition, x, y, z);
    else if (param == MIX_VELOCITY) set3(call.ctx->listenerVelocity, x, y, z);
    else Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
}

// The caller must supply as many floats as the parameter reads: one for gain, three for position
// or velocity, six for orientation, with the "at" vector before "up".
void alListenerfv(int32_t param, const float* v)
{
    MixerCall call;
    if (!call.ctx) return;
    switch (param) {
    case MIX_POSITION:
        set3(call.ctx->listenerPosition, v[0], v[1], v[2]);
        break;
    case MIX_VELOCITY:
        set3(call.ctx->listenerVelocity, v[0], v[1], v[2]);
        break;
    case MIX_GAIN:
        setListenerGain(call.ctx, v[0]);
        break;
    case MIX_ORIENTATION:
        set3(call.ctx->listenerAt, v[0], v[1], v[2]);
        set3(call.ctx->listenerUp, v[3], v[4], v[5]);
        break;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
    }
}
