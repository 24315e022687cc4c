#pragma once
// Holds the current context's lock for one entry point; ctx is null when no context is current,
// and then the entry point does nothing.
#include "runner/audio/mixer.h"

class MixerCall {
public:
    MixerCall() : ctx(g_pCurrentContext.load(std::memory_order_acquire))
    {
        if (ctx) ctx->lock.Lock();
    }
    ~MixerCall()
    {
        if (ctx) ctx->lock.Unlock();
    }
    MixerCall(const MixerCall&) = delete;
    MixerCall& operator=(const MixerCall&) = delete;

    ALCcontext_struct* const ctx;
};
