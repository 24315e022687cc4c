// Evaluating 1,000 graphic tracks, each with a "position" sub-track of 100 linear keyframes in
// two channels, at a play head that moves every frame; the caches are warm (nothing changed since
// they were built), as in a playing sequence. The figure is ns per track (goal: under 100).
//
// Closing note: release build, ten runs of the build before and the build after, one after the
// other, at a load average of 16.7-17 on 15 cores: median 97.1 ns a track before (80-107), 59.3
// after (58-64). Before, the time went on four loads in a row that missed the caches: the track,
// its sub-track, the sub-track's channel entries (a block of their own) and the samples (the
// first, the last and the pair around the head). The entries now live in the track and keep the
// pair the last lookup found, which answers the head until it passes the pair, so a lookup reads
// the sub-track's own memory and nothing else. About a third of what remains is the wait for the
// two loads that cannot go: the track's sub-track list and the sub-track's type.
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
