// The finishing touches on rendered PCM: how loops join, how effects end, and their levels.
#pragma once

#include <cstddef>

#include "tools/songrender/synth.h"

namespace songrender {

// The second of two passes of a loop, `frames` long. A seamless loop (played on repeat) ends by
// fading into the first pass's end, which is what leads into the second pass's start, so its
// last frame runs on into its first; a chained loop (followed by another loop's file) fades in
// and out over a few milliseconds, so that both of its ends lie at zero.
Stereo LoopFromTwoPasses(const Stereo& two_passes, size_t frames, bool seamless);
// An ending loop: fades to silence over its last `fade` frames.
void FadeOut(Stereo* pcm, size_t fade);
// Cuts the silent tail of an effect (below -72 dBFS), keeping at least `keep` frames, and fades
// its last few milliseconds to zero.
void TrimEffect(Stereo* pcm, size_t keep);
float Peak(const Stereo& pcm);
void Scale(Stereo* pcm, float factor);

}  // namespace songrender
