#pragma once
// The gain law of one source's frames into the mix buffer.

// Adds `frames` frames of `in` (K interleaved channels) into `out` (M channels) from frame
// `offset` on, ramping each output channel linearly from current to target over `rampLength`
// frames and writing the gain reached back into current.
void Mix(int sourceChannels, const float* in, int outputChannels, float* out, float* current, const float* target,
         int rampLength, int offset, int frames);
// Whether Mix with these gains adds nothing to `out` and leaves `current` as it is (no ramp, every
// gain below hearing), so that the caller need not read the source's frames at all.
bool MixIsSilent(int sourceChannels, int outputChannels, const float* current, const float* target, int rampLength);
