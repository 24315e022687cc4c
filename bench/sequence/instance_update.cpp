// One frame of 1,000 playing sequence instances of a sequence of 10 graphic tracks, each with a
// "position" sub-track of 20 linear keyframes: head advance, loop wrap, evaluation of every
// track into the node trees and the graphic tracks' sprites. The figure is the update alone (the
// time of one iteration is µs per frame); bench_run_sequence_frame adds the drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/core/gc.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"

namespace {

constexpr int kInstances = 1000, kTracks = 10, kKeyframes = 20;
constexpr float kSpacing = 10, kLength = kKeyframes * kSpacing;

CSequenceGraphicTrack* MakeTrack(int n)
{
    auto* graphic = new CSequenceGraphicTrack();
    auto* sprite = new KeyframeChannelMap<CGraphicTrackKey*>();
    auto* key = new CGraphicTrackKey();
    key->m_channel = 0;
    key->m_spriteIndex = n;
    sprite->Insert(0, key);
    graphic->GetStore()->AddKeyframeCommon(0, kLength, false, false, sprite);
    auto* position = new CSequenceRealTrack();
    position->m_builtinName = eBuiltinTrack_position;
    position->m_interpolation = 1;
    graphic->AddSubTrack(position);
    for (int k = 0; k < kKeyframes; ++k) {
        auto* map = new KeyframeChannelMap<CRealTrackKey*>();
        for (int ch = 0; ch < 2; ++ch) {
            auto* real = new CRealTrackKey();
            real->m_channel = ch;
            real->m_value = float(n + k * (ch + 1));
            map->Insert(ch, real);
        }
        position->GetStore()->AddKeyframe(float(k) * kSpacing, kSpacing / 2, false, false, map);
    }
    return graphic;
}

void BM_UpdateInstances(benchmark::State& state)
{
    // Owners delete what they own; no collection runs in the loop either way.
    g_fGarbageCollection = false;
    g_SequenceInstanceHooks.spriteOrigin = [](int, float* x, float* y) {
        *x = 8;
        *y = 8;
        return true;
    };
    CSequence* sequence = g_SequenceManager.GetNewSequence();
    sequence->m_loopmode = SEQ_LOOP_LOOP;
    sequence->m_length = kLength;
    sequence->m_playbackSpeed = 1;
    sequence->m_playbackSpeedType = 1;
    for (int t = 0; t < kTracks; ++t) sequence->AddTrack(MakeTrack(t));
    std::vector<CSequenceInstance*> instances;
    for (int i = 0; i < kInstances; ++i) {
        CSequenceInstance* si = g_SequenceManager.GetNewInstance();
        si->m_sequence = sequence->m_id;
        si->m_headPosition = float(i % int(kLength));
        instances.push_back(si);
    }
    for (auto _ : state)
        for (CSequenceInstance* si : instances) SequenceInstance_Update(si, 60, false);
    benchmark::DoNotOptimize(instances[0]->m_headPosition);
    FINALIZE_Sequence_Main();
    g_SequenceInstanceHooks = SSequenceInstanceHooks{};
    g_fGarbageCollection = true;
}

}  // namespace

BENCHMARK(BM_UpdateInstances)->Unit(benchmark::kMicrosecond);
