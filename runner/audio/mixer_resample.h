#pragma once
// The resamplers: each writes up to `frames` float frames (interleaved for stereo) from the
// source's position without moving it, and answers how many it wrote.
#include <cstdint>

#include "runner/audio/mixer_objects.h"

typedef int (*MixResampler)(float* out, int frames, const ALbuffer* buffer, const ALsource* source,
                            const ALCdevice_struct* device);

// Indexed by source channels (0-2) and bytes per sample (0-4); null where there is none.
extern const MixResampler g_convertResampleFunct[3][5];

// Position step per device frame, in 1/16384 of a source frame.
uint32_t Mixer_Step(const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device);
