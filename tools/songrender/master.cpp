/*
 * Shapes rendered samples in plain passes over both channels. A loop is cut from the second of two
 * passes, which already carries the notes still ringing from the first, and its ends are then
 * joined or faded. TrimEffect ends with FadeOut, and Peak supplies the measure from which a caller
 * works out the factor for Scale.
 */
#include "tools/songrender/master.h"

#include <algorithm>
#include <cmath>

namespace songrender {

namespace {

constexpr size_t kEdgeFade = kSampleRate * 4 / 1000;  // 4 ms
constexpr size_t kSeamFade = 4096;

void Ramp(Stereo* pcm, size_t from, size_t count, bool up)
{
    for (size_t i = 0; i < count && from + i < pcm->size(); ++i) {
        // For a count of 3 the weights are 0.25, 0.5 and 0.75, reversed on the way down, so
        // neither 0 nor 1 is reached.
        float w = float(i + 1) / float(count + 1);
        if (!up) w = 1.0f - w;
        pcm->left[from + i] *= w;
        pcm->right[from + i] *= w;
    }
}

}  // namespace

// The input must hold at least 2 * frames frames.
Stereo LoopFromTwoPasses(const Stereo& two, size_t frames, bool seamless)
{
    Stereo out;
    out.left.assign(two.left.begin() + long(frames), two.left.begin() + long(2 * frames));
    out.right.assign(two.right.begin() + long(frames), two.right.begin() + long(2 * frames));
    if (seamless) {
        size_t fade = std::min(kSeamFade, frames / 4);
        for (size_t i = 0; i < fade; ++i) {
            size_t at = frames - fade + i;
            // Linear: the two passes play the same notes, so they add in phase.
            float b = float(i + 1) / float(fade), a = 1.0f - b;
            out.left[at] = out.left[at] * a + two.left[at] * b;
            out.right[at] = out.right[at] * a + two.right[at] * b;
        }
    } else {
        Ramp(&out, 0, kEdgeFade, true);
        Ramp(&out, frames - std::min(frames, kEdgeFade), std::min(frames, kEdgeFade), false);
        // The ramp stops just short of zero, so the last frame is set.
        out.left.back() = out.right.back() = 0.0f;
    }
    return out;
}

void FadeOut(Stereo* pcm, size_t fade)
{
    fade = std::min(fade, pcm->size());
    size_t from = pcm->size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        double t = double(i + 1) / double(fade);
        // Squared, so halfway through the weight is 0.25; the last frame gets exactly 0.
        float w = float((1 - t) * (1 - t));
        pcm->left[from + i] *= w;
        pcm->right[from + i] *= w;
    }
}

void TrimEffect(Stereo* pcm, size_t keep)
{
    const float floor = 2.5e-4f;
    size_t end = pcm->size();
    while (end > keep && std::fabs(pcm->left[end - 1]) < floor && std::fabs(pcm->right[end - 1]) < floor) --end;
    end = std::min(pcm->size(), end + kEdgeFade);
    pcm->resize(end);
    // This fade is longer than the 4 ms put back above, so it can reach into the kept frames.
    FadeOut(pcm, std::min(end, size_t(kSampleRate * 30 / 1000)));
}

float Peak(const Stereo& pcm)
{
    float p = 0;
    for (size_t i = 0; i < pcm.size(); ++i) p = std::max({p, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
    return p;
}

void Scale(Stereo* pcm, float factor)
{
    for (float& v : pcm->left) v *= factor;
    for (float& v : pcm->right) v *= factor;
}

}  // namespace songrender
