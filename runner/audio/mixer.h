#pragma once
// The mixer's entry points: contexts, the listener, buffers and sources, and the block mix that
// an output device runs. Errors are reported only through the pending code that alGetError
// reads and clears.
#include <atomic>
#include <cstdint>

#include "runner/audio/mixer_device.h"
#include "runner/audio/mixer_enums.h"
#include "runner/audio/mixer_objects.h"

// Shared with the device thread and the decoder threads, hence atomic; the order between them
// comes from the context lock, these only need to be read whole.
extern std::atomic<ALCcontext_struct*> g_pCurrentContext;
extern std::atomic<int32_t> g_ALError;
extern std::atomic<int64_t> g_audioTimestamp;  // µs, stamped by the audio tick
extern std::atomic<int64_t> g_mixerTimestamp;  // µs, the end of the last mix block

// Context, errors and listener.
ALCcontext_struct* alcCreateContext(ALCdevice_struct* device, const int32_t* attributes);
bool alcMakeContextCurrent(ALCcontext_struct* context);
ALCcontext_struct* alcGetCurrentContext();
void alcDestroyContext(ALCcontext_struct* context);
ALCdevice_struct* alcGetContextsDevice(ALCcontext_struct* context);
void alcSuspendContext(ALCcontext_struct* context);
void alcProcessContext(ALCcontext_struct* context);
void alcSetListenerMask(uint32_t mask);
void alcPauseCurrentDevice();
void alcResumeCurrentDevice();
int32_t alGetError();
void alDistanceModel(int32_t model);
void alListenerf(int32_t param, float value);
void alListener3f(int32_t param, float x, float y, float z);
void alListenerfv(int32_t param, const float* values);

// Buffers.
void alGenBuffers(int32_t count, uint32_t* ids);
void alDeleteBuffers(int32_t count, const uint32_t* ids);
bool alIsBuffer(uint32_t id);
void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t id, int32_t param, int32_t* out);
void alBufferMarkNeedsFreed(uint32_t id);
void alBufferDebugName(uint32_t id, const char* name);

// Sources.
void alGenSources(int32_t count, uint32_t* ids);
void alDeleteSources(int32_t count, const uint32_t* ids);
void alSourcePlay(uint32_t id);
void alSourcePlayv(int32_t count, const uint32_t* ids);
void alSourcePause(uint32_t id);
void alSourceStop(uint32_t id);
void alSourcei(uint32_t id, int32_t param, int32_t value);
void alSourcef(uint32_t id, int32_t param, float value);
void alSource3f(uint32_t id, int32_t param, float x, float y, float z);
void alGetSourcei(uint32_t id, int32_t param, int32_t* out);
void alGetSourcef(uint32_t id, int32_t param, float* out);
void alSourceQueueBuffers(uint32_t id, int32_t count, const uint32_t* ids);
void alSourceUnqueueBuffers(uint32_t id, int32_t count, uint32_t* ids);
void alSourceSetListenerMask(uint32_t id, uint32_t mask);

// The block mix, run by the device's thread: mix `frames` frames of the current context into
// `out` in the device's format, then move every playing source on by the same block.
void aluMixData(ALCdevice_struct* device, void* out, int frames, bool pan);
void aluAdvanceSource(ALCdevice_struct* device, int frames);
