/*
 * Sets and reads the parameters of one source by id. Each entry point builds a MixerCall first,
 * which holds the context's lock until the function returns, so a source cannot change under it
 * through another locked call. It then finds the source and switches on the parameter. A setter
 * given an id that names nothing returns without an error, while a getter records one through
 * sourceToRead. A getter that meets a parameter it does not serve leaves the answer slot as it
 * was.
 */
#include <cmath>
#include <limits>

#include "runner/audio/mixer.h"
#include "runner/audio/mixer_lock.h"

namespace {

bool inRange(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN
// NaN fails this test as well, but positive infinity passes, which is why the frame conversion
// below saturates.
bool atLeastZero(float v) { return v >= 0.0f; }

// Float getters answer integers by truncation; the largest distances would not fit.
int32_t truncToInt(double v)
{
    // Only NaN differs from itself. Casting it, or a value out of range, to an integer is
    // undefined, so those cases are settled before the cast.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Callers check for negative values first; this guards only the upper end.
uint32_t truncToFrames(double v) { return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

// Measured from the start of the current buffer, not of the whole queue: sampleOffset 22050 at
// 44100 Hz gives 0.5.
double offsetSeconds(const ALsource* s)
{
    if ((s->state != MIX_PLAYING && s->state != MIX_PAUSED) || !s->currentBuffer || s->currentBuffer->frequency <= 0)
        return 0.0;
    return static_cast<double>(s->sampleOffset) / s->currentBuffer->frequency;
}

// sampleOffset may hold a start position while the source is initial or stopped; readers see 0
// until it plays or pauses.
uint32_t offsetFrames(const ALsource* s)
{
    return (s->state == MIX_PLAYING || s->state == MIX_PAUSED) ? s->sampleOffset : 0;
}

// The source a getter reads, or null with the error set: no answer slot, or no such source.
ALsource* sourceToRead(MixerCall& call, uint32_t id, const void* out)
{
    // Without a context there is nowhere to record an error, so this null is silent.
    if (!call.ctx) return nullptr;
    if (!out) {
        Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
        return nullptr;
    }
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) Mixer_SetError(call.ctx, MIX_INVALID_NAME);
    return s;
}

}  // namespace

void alSourcei(uint32_t id, int32_t param, int32_t value)
{
    MixerCall call;
    if (!call.ctx) return;
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) return;
    uint32_t u = static_cast<uint32_t>(value);
    switch (param) {
    case MIX_SOURCE_RELATIVE:
    case MIX_LOOPING:
        // Seen as unsigned, -1 becomes 4294967295, so this one test refuses negative values along
        // with those above 1.
        if (u > 1) {
            Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
            return;
        }
        (param == MIX_LOOPING ? s->looping : s->relative) = u == 1;
        return;
    case MIX_BUFFER: {
        // A playing or paused source keeps its buffer; swapping it would leave the mix position
        // pointing into other data.
        if (s->state != MIX_INITIAL && s->state != MIX_STOPPED) {
            Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
            return;
        }
        ALbuffer* b = Mixer_FindBuffer(call.ctx, u);
        // Playback starts at the buffer's loopStart, which need not be 0. An id that finds no
        // buffer detaches the current one and is not an error.
        if (b) {
            s->currentBuffer = b;
            s->sampleOffset = static_cast<uint32_t>(b->loopStart);
        } else {
            s->currentBuffer = nullptr;
            s->buffersProcessed = 0;
            s->sampleOffset = 0;
        }
        return;
    }
    case MIX_DISTANCE_MODEL:
        // Stored unchecked: a model that attenuation does not know means no fall-off with
        // distance.
        s->distanceModel = value;
        return;
    case MIX_FLAT:
        s->flat = value != 0;
        return;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
    }
}

void alSourcef(uint32_t id, int32_t param, float v)
{
    MixerCall call;
    if (!call.ctx) return;
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) return;
    // Cases that only need a range check set field and leave the write to the end of the function;
    // cases that convert the value store it themselves and keep field null.
    float* field = nullptr;
    bool ok = false;
    switch (param) {
    case MIX_CONE_INNER_ANGLE:
        field = &s->coneInnerAngle;
        ok = inRange(v, 0, 360);
        break;
    case MIX_CONE_OUTER_ANGLE:
        field = &s->coneOuterAngle;
        ok = inRange(v, 0, 360);
        break;
    case MIX_PITCH:
        ok = atLeastZero(v);
        // At 0, Mixer_Step would return 0 and the source would never move on. With equal rates and
        // no Doppler shift, 0.001 still gives 16 units of 1/16384 frame per device frame.
        if (ok) s->pitch = v > 0.001f ? v : 0.001f;
        break;
    case MIX_GAIN:
        field = &s->gain;
        // Unlike the minimum and maximum gains, this one has no upper bound here; calcSourceParams
        // limits the product to maxGain later.
        ok = atLeastZero(v);
        break;
    case MIX_MIN_GAIN:
        field = &s->minGain;
        ok = inRange(v, 0, 1);
        break;
    case MIX_MAX_GAIN:
        field = &s->maxGain;
        ok = inRange(v, 0, 1);
        break;
    case MIX_CONE_OUTER_GAIN:
        field = &s->coneOuterGain;
        ok = inRange(v, 0, 1);
        break;
    case MIX_REFERENCE_DISTANCE:
        field = &s->referenceDistance;
        ok = atLeastZero(v);
        break;
    case MIX_ROLLOFF_FACTOR:
        field = &s->rolloffFactor;
        ok = atLeastZero(v);
        break;
    case MIX_MAX_DISTANCE:
        field = &s->maxDistance;
        ok = atLeastZero(v);
        break;
    case MIX_SEC_OFFSET:
        ok = atLeastZero(v);
        // The rate comes from the current buffer, so 1.5 seconds at 44100 Hz is frame 66150.
        // Without a buffer the value is dropped and no error is set. An offset past the end is
        // allowed; the resampler's carry resolves it.
        if (ok && s->currentBuffer)
            s->sampleOffset = truncToFrames(static_cast<double>(s->currentBuffer->frequency) * v);
        break;
    case MIX_SAMPLE_OFFSET:
        ok = atLeastZero(v);
        if (ok) s->sampleOffset = truncToFrames(v);
        break;
    case MIX_BYTE_OFFSET:
        ok = atLeastZero(v);
        break;
    case MIX_DOPPLER_FACTOR:
        field = &s->dopplerFactor;
        ok = inRange(v, 0, 1);
        break;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
        // Returns here because ok is still false, and the check below would record a second error
        // over this one.
        return;
    }
    if (!ok) Mixer_SetError(call.ctx, MIX_INVALID_VALUE);
    else if (field) *field = v;
}

void alSource3f(uint32_t id, int32_t param, float x, float y, float z)
{
    MixerCall call;
    if (!call.ctx) return;
    ALsource* s = Mixer_FindSource(call.ctx, id);
    if (!s) return;
    // The three vectors share one write path; another parameter leaves the pointer null and
    // nothing is written.
    float* to = param == MIX_POSITION    ? s->position
                : param == MIX_DIRECTION ? s->direction
                : param == MIX_VELOCITY  ? s->velocity
                                         : nullptr;
    if (!to) {
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
        return;
    }
    // No range check, so values that are not finite get through to calcSourceParams. A direction
    // need not have unit length, as it is normalised there.
    to[0] = x;
    to[1] = y;
    to[2] = z;
}

// Fractions are cut off, so a rolloff of 0.75 reads as 0. Pitch and the gains are served only by
// alGetSourcef; asking for them here is an invalid enum.
void alGetSourcei(uint32_t id, int32_t param, int32_t* out)
{
    MixerCall call;
    ALsource* s = sourceToRead(call, id, out);
    if (!s) return;
    switch (param) {
    case MIX_SOURCE_RELATIVE:
        *out = s->relative ? 1 : 0;
        break;
    case MIX_LOOPING:
        *out = s->looping ? 1 : 0;
        break;
    case MIX_CONE_INNER_ANGLE:
        *out = truncToInt(s->coneInnerAngle);
        break;
    case MIX_CONE_OUTER_ANGLE:
        *out = truncToInt(s->coneOuterAngle);
        break;
    // Tells whether a buffer is attached, not which one.
    case MIX_BUFFER:
        *out = s->currentBuffer ? 1 : 0;
        break;
    case MIX_SOURCE_STATE:
        *out = s->state;
        break;
    case MIX_BUFFERS_QUEUED:
        *out = s->buffersQueued;
        break;
    case MIX_BUFFERS_PROCESSED:
        *out = s->buffersProcessed;
        break;
    case MIX_REFERENCE_DISTANCE:
        *out = truncToInt(s->referenceDistance);
        break;
    case MIX_ROLLOFF_FACTOR:
        *out = truncToInt(s->rolloffFactor);
        break;
    // The default maximum distance, about 3.4e38, reads as 2147483647.
    case MIX_MAX_DISTANCE:
        *out = truncToInt(s->maxDistance);
        break;
    // Whole seconds only: 1.5 reads as 1.
    case MIX_SEC_OFFSET:
        *out = truncToInt(offsetSeconds(s));
        break;
    case MIX_SAMPLE_OFFSET:
        *out = truncToInt(offsetFrames(s));
        break;
    case MIX_BYTE_OFFSET:
        *out = 0;
        break;
    case MIX_SOURCE_TYPE:
        *out = s->sourceType;
        break;
    case MIX_DOPPLER_FACTOR:
        *out = truncToInt(s->dopplerFactor);
        break;
    case MIX_DISTANCE_MODEL:
        *out = s->distanceModel;
        break;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
    }
}

void alGetSourcef(uint32_t id, int32_t param, float* out)
{
    MixerCall call;
    ALsource* s = sourceToRead(call, id, out);
    if (!s) return;
    switch (param) {
    case MIX_CONE_INNER_ANGLE:
        *out = s->coneInnerAngle;
        break;
    case MIX_CONE_OUTER_ANGLE:
        *out = s->coneOuterAngle;
        break;
    case MIX_PITCH:
        *out = s->pitch;
        break;
    // Reads gainAtLastMix, not the gain field that alSourcef writes, so a read straight after a
    // set need not return the new value.
    case MIX_GAIN:
        *out = s->gainAtLastMix;
        break;
    case MIX_MIN_GAIN:
        *out = s->minGain;
        break;
    case MIX_MAX_GAIN:
        *out = s->maxGain;
        break;
    case MIX_CONE_OUTER_GAIN:
        *out = s->coneOuterGain;
        break;
    case MIX_REFERENCE_DISTANCE:
        *out = s->referenceDistance;
        break;
    case MIX_ROLLOFF_FACTOR:
        *out = s->rolloffFactor;
        break;
    case MIX_MAX_DISTANCE:
        *out = s->maxDistance;
        break;
    case MIX_SEC_OFFSET:
        *out = static_cast<float>(offsetSeconds(s));
        break;
    // A float holds whole numbers exactly only up to 16777216; later frame offsets come back
    // rounded.
    case MIX_SAMPLE_OFFSET:
        *out = static_cast<float>(offsetFrames(s));
        break;
    case MIX_BYTE_OFFSET:
        *out = 0.0f;
        break;
    case MIX_DOPPLER_FACTOR:
        *out = s->dopplerFactor;
        break;
    default:
        Mixer_SetError(call.ctx, MIX_INVALID_ENUM);
    }
}
