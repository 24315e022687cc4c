#pragma once
// The records behind the mixer interface: the context with its listener, the sources and the
// sample buffers. Everything here is guarded by the owning context's lock.
#include <cstdint>
#include <vector>

#include "runner/audio/mixer_device.h"
#include "runner/core/mutex.h"

struct ALbuffer;

// The per-output-channel gains and the Doppler pitch factor of one mix of a source.
struct SMixingParams {
    float gains[kMixMaxChannels] = {};
    float pitch = 1.0f;
};

struct ALsource {
    ALsource* next = nullptr;
    ALsource* prev = nullptr;
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    int32_t buffersQueued = 0;
    int32_t buffersProcessed = 0;
    uint32_t listenerMask = 1;
    int32_t id = 0;
    int32_t state = 0x1011;
    bool firstMix = false;
    bool flat = false;
    SMixingParams params;
    int64_t startTime = 0;
    int32_t delayedFrames = 0;
    float pitch = 1.0f;
    float gainAtLastMix = 1.0f;
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.40282347e+38f;
    float rolloffFactor = 1.0f;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};
    bool relative = false;
    bool looping = false;
    int32_t distanceModel = 0xD002;
    uint32_t sampleOffset = 0;
    uint32_t fraction = 0;  // 1/16384 of a frame
    float dopplerFactor = 1.0f;
    ALbuffer* currentBuffer = nullptr;
    bool inUse = false;  // generated and not deleted: only then does its id name it
    int32_t sourceType = 0x1030;
    float pitchFactorLastMix = 1.0f;

    // Fills params for this source at the given gain (listener, distance, cone, Doppler, pan).
    void calcSourceParams(struct ALCcontext_struct* context, ALCdevice_struct* device, float withGain,
                          SMixingParams* out, bool pan) const;
};

struct ALbuffer {
    ALbuffer* next = nullptr;
    ALbuffer* prev = nullptr;
    ALbuffer* queueNext = nullptr;
    ALbuffer* queuePrev = nullptr;
    const uint8_t* data = nullptr;  // the caller's memory, mixed in place
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    int32_t loopStart = 0;
    int32_t frameCount = 0;
    uint32_t flags = 0;  // bit 0: the buffer frees data when deleted
    int32_t id = 0;
    const char* debugName = nullptr;
};

constexpr uint32_t kBufferFreeData = 1;

struct ALCcontext_struct {
    int32_t lastError = 0;
    int32_t distanceModel = 0xD002;
    float listenerPosition[3] = {0, 0, 0};
    float listenerVelocity[3] = {0, 0, 0};
    float listenerUp[3] = {0, 1, 0};
    float listenerAt[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t listenerMask = 1;
    Mutex lock{"MixerContext"};
    ALsource* sourceHead = nullptr;
    ALsource* sourceTail = nullptr;
    int32_t nextSourceId = 1;
    ALsource* freeSources = nullptr;
    // Every record ever made, at its id: the voice layer names a source on almost every call.
    std::vector<ALsource*> sourcesById;
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    int32_t nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
};

// Lookups within a context; the caller holds its lock. Null when the id names nothing.
ALsource* Mixer_FindSource(ALCcontext_struct* context, uint32_t id);
ALbuffer* Mixer_FindBuffer(ALCcontext_struct* context, uint32_t id);
// Records an error as pending and as the context's last error.
void Mixer_SetError(ALCcontext_struct* context, int32_t code);
