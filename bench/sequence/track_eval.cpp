// Evaluating 1,000 graphic tracks, each with a "position" sub-track of 100 linear keyframes in
// two channels, at a play head that moves every frame; the caches are warm (nothing changed since
// they were built), as in a playing sequence. The figure is ns per track (goal: under 100).
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/core/gc.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_eval.h"

namespace {

constexpr int kTracks = 1000, kKeyframes = 100;
constexpr float kSpacing = 10, kLength = kKeyframes * kSpacing;

CSequenceGraphicTrack* MakeTrack(int n)
{
    auto* graphic = new CSequenceGraphicTrack();
    auto* position = new CSequenceRealTrack();
    position->m_builtinName = eBuiltinTrack_position;
    position->m_interpolation = 1;
    graphic->AddSubTrack(position);
    for (int k = 0; k < kKeyframes; ++k) {
        auto* map = new KeyframeChannelMap<CRealTrackKey*>();
        for (int ch = 0; ch < 2; ++ch) {
            auto* key = new CRealTrackKey();
            key->m_channel = ch;
            key->m_value = float(n + k * (ch + 1));
            map->Insert(ch, key);
        }
        position->GetStore()->AddKeyframe(float(k) * kSpacing, kSpacing / 2, false, false, map);
    }
    return graphic;
}

void BM_EvaluateTracks(benchmark::State& state)
{
    // Owners delete what they own; no collection runs in the loop either way.
    g_fGarbageCollection = false;
    std::vector<CSequenceGraphicTrack*> tracks;
    std::vector<TrackEval> evals(kTracks);
    for (int i = 0; i < kTracks; ++i) tracks.push_back(MakeTrack(i));
    for (int i = 0; i < kTracks; ++i) tracks[i]->EvaluateTrack(0, kLength, evals[i], 0xFFFFFFFFu);

    float head = 0;
    double sum = 0;
    for (auto _ : state) {
        head += 0.73f;
        if (head >= kLength) head -= kLength;
        for (int i = 0; i < kTracks; ++i) tracks[i]->EvaluateTrack(head, kLength, evals[i], 0xFFFFFFFFu);
        sum += evals[kTracks - 1].posx;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["per_track"] = benchmark::Counter(double(state.iterations()) * kTracks,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (CSequenceGraphicTrack* t : tracks) delete t;
    g_fGarbageCollection = true;
}
BENCHMARK(BM_EvaluateTracks)->Unit(benchmark::kMicrosecond);

}  // namespace
