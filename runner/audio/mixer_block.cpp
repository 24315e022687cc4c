#include <cstdint>
#include <cstring>

#include "runner/audio/mixer.h"
#include "runner/audio/mixer_mix.h"
#include "runner/audio/mixer_resample.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"

// Reused for every block and only grown, so that the device thread does not wait on the heap
// once the largest block has been seen.
float* g_pMixingBuffer = nullptr;
float* g_pTempMixingBuffer = nullptr;

namespace {

size_t s_mixingFloats = 0;
size_t s_tempFloats = 0;

void reserve(float*& buffer, size_t& have, size_t floats)
{
    if (floats <= have) return;
    buffer = static_cast<float*>(VXRealloc(buffer, floats * sizeof(float)));
    have = floats;
}

bool mixable(const ALsource* s, const ALCdevice_struct* device)
{
    return s->state == MIX_PLAYING && s->currentBuffer && s->currentBuffer->frameCount > 0 && s->currentBuffer->data &&
           (s->listenerMask & device->m_listenerMask) != 0;
}

void writeOut(const ALCdevice_struct* device, void* out, const float* mix, size_t values)
{
    switch (MixFormatBytes(device->m_format)) {
    case 4:
        std::memcpy(out, mix, values * sizeof(float));
        break;
    case 2: {
        int16_t* o = static_cast<int16_t*>(out);
        for (size_t i = 0; i < values; ++i) {
            float v = mix[i] * 32768.0f;
            if (v >= 32767.0f) o[i] = 32767;
            else if (v > -32768.0f) o[i] = static_cast<int16_t>(v);
            else o[i] = v <= -32768.0f ? -32768 : 0;  // the last case is NaN
        }
        break;
    }
    default:
        break;
    }
}

void mixSource(ALCcontext_struct* ctx, ALCdevice_struct* device, ALsource* s, int frames, int m, bool pan)
{
    ALbuffer* buffer = s->currentBuffer;

    // A start that fell inside the block begins part of the way into it.
    int start = 0;
    s->delayedFrames = 0;
    int64_t mixerTime = g_mixerTimestamp.load(std::memory_order_relaxed);
    int64_t ahead = s->startTime - mixerTime;
    // Only a start after the last block matters, and one far enough ahead to overflow the
    // product lies past any block anyway.
    if (s->sampleOffset == 0 && mixerTime > 0 && ahead > 0 && buffer->frequency > 0 &&
        ahead <= INT64_MAX / buffer->frequency) {
        int64_t d = static_cast<int64_t>(buffer->frequency) * ahead;
        if (d >= 1000000) {
            d /= 1000000;
            if (d < frames) {
                start = static_cast<int>(d);
                s->delayedFrames = frames - start;
            }
        }
    }
    const int toMix = frames - start;

    const bool first = s->firstMix;
    if (first) {
        s->gainAtLastMix = s->gain;
        s->calcSourceParams(ctx, device, s->gain, &s->params, pan);
        s->firstMix = false;
    }
    SMixingParams next;
    s->calcSourceParams(ctx, device, s->gain, &next, pan);

    const int k = MixFormatChannels(buffer->format);
    const int bytes = MixFormatBytes(buffer->format);
    MixResampler resampler = (k <= 2 && bytes <= 4) ? g_convertResampleFunct[k][bytes] : nullptr;
    if (!resampler) {
        dbg_csol->Output("no mixing function for %d source channels %d source bytes\n", k, bytes);
        return;
    }

    s->pitchFactorLastMix = next.pitch;
    float* current = pan ? s->params.gains : next.gains;
    const int rampLength = first ? 0 : toMix;
    // A voice held below hearing (a song's layers wait at gain 0 until they are faded in) adds
    // nothing: its frames are not read. Its position still moves on in aluAdvanceSource.
    if (!MixIsSilent(k, m, current, next.gains, rampLength)) {
        int written = resampler(g_pTempMixingBuffer, toMix, buffer, s, device);
        Mix(k, g_pTempMixingBuffer, m, g_pMixingBuffer + static_cast<size_t>(start) * m, current, next.gains,
            rampLength, 0, written < toMix ? written : toMix);
    }
    s->params = next;
    s->gainAtLastMix = s->gain;
}

}  // namespace

void aluMixData(ALCdevice_struct* device, void* out, int frames, bool pan)
{
    ALCcontext_struct* ctx = g_pCurrentContext.load(std::memory_order_acquire);
    if (!ctx || !device || frames <= 0) return;
    MutexGuard guard(ctx->lock);

    // The sources are walked twice rather than collected: the list cannot change under the
    // lock, and the walk needs no storage of its own.
    int widest = 1;
    for (ALsource* s = ctx->sourceHead; s; s = s->next)
        if (mixable(s, device)) {
            int k = MixFormatChannels(s->currentBuffer->format);
            if (k > widest) widest = k;
        }

    const int m = MixFormatChannels(device->m_format) > 0 ? MixFormatChannels(device->m_format) : 1;
    const size_t values = static_cast<size_t>(frames) * m;
    reserve(g_pMixingBuffer, s_mixingFloats, values);
    reserve(g_pTempMixingBuffer, s_tempFloats, static_cast<size_t>(frames) * widest);
    std::memset(g_pMixingBuffer, 0, values * sizeof(float));

    for (ALsource* s = ctx->sourceHead; s; s = s->next)
        if (mixable(s, device)) mixSource(ctx, device, s, frames, m, pan);

    writeOut(device, out, g_pMixingBuffer, values);
    g_mixerTimestamp.store(Timing_Time(), std::memory_order_relaxed);
}

void aluAdvanceSource(ALCdevice_struct* device, int frames)
{
    ALCcontext_struct* ctx = g_pCurrentContext.load(std::memory_order_acquire);
    if (!ctx || !device) return;
    MutexGuard guard(ctx->lock);
    for (ALsource* s = ctx->sourceHead; s; s = s->next) {
        if (s->state != MIX_PLAYING || !s->currentBuffer) continue;
        uint32_t n = static_cast<uint32_t>(s->delayedFrames > 0 ? s->delayedFrames : frames);
        uint32_t x = n * Mixer_Step(s->currentBuffer, s, device) + s->fraction;
        s->sampleOffset += x >> 14;
        s->fraction = x & 0x3FFF;

        ALbuffer* b = s->currentBuffer;
        while (b && s->sampleOffset >= static_cast<uint32_t>(b->frameCount)) {
            s->sampleOffset -= static_cast<uint32_t>(b->frameCount);
            // A buffer without frames cannot be looped on; it counts as run out.
            if (s->looping && b->frameCount > 0) {
                s->sampleOffset += static_cast<uint32_t>(b->loopStart);
            } else if (s->queueHead) {
                ++s->buffersProcessed;
                b = b->queueNext;
                s->currentBuffer = b;
                if (!b) {
                    s->state = MIX_STOPPED;
                    s->sampleOffset = 0;
                }
            } else {
                s->state = MIX_STOPPED;
                s->sampleOffset = 0;
                break;
            }
        }
    }
}
