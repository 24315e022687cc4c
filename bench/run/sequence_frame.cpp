// links: EGL
// One frame of 1,000 playing sequence instances of a sequence of 10 graphic tracks, each with a
// "position" sub-track of 20 linear keyframes and an 8x8 sprite: the update (head advance, loop
// wrap, evaluation into the node trees, node matrices) and the drawing of every element through
// the world matrix on the software rasteriser, finished on the GPU side before the clock stops.
// The time of one iteration is µs per frame; the update alone is bench_sequence_instance_update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/core/gc.h"
#include "runner/draw/sprite_list.h"
#include "runner/layer/layer.h"
#include "runner/run/drawing/sequence_draw.h"
#include "runner/run/functions/sequence_rooms.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kInstances = 1000, kTracks = 10, kKeyframes = 20, kWidth = 640, kHeight = 480;
constexpr float kSpacing = 10, kLength = kKeyframes * kSpacing;

CSequenceGraphicTrack* MakeTrack(int sprite, int n)
{
    auto* graphic = new CSequenceGraphicTrack();
    auto* keys = new KeyframeChannelMap<CGraphicTrackKey*>();
    auto* key = new CGraphicTrackKey();
    key->m_channel = 0;
    key->m_spriteIndex = sprite;
    keys->Insert(0, key);
    graphic->GetStore()->AddKeyframeCommon(0, kLength, false, false, keys);
    auto* position = new CSequenceRealTrack();
    position->m_builtinName = eBuiltinTrack_position;
    position->m_interpolation = 1;
    graphic->AddSubTrack(position);
    for (int k = 0; k < kKeyframes; ++k) {
        auto* map = new KeyframeChannelMap<CRealTrackKey*>();
        for (int ch = 0; ch < 2; ++ch) {
            auto* real = new CRealTrackKey();
            real->m_channel = ch;
            real->m_value = float(n * 7 + k * (ch + 1));
            map->Insert(ch, real);
        }
        position->GetStore()->AddKeyframe(float(k) * kSpacing, kSpacing / 2, false, false, map);
    }
    return graphic;
}

void BM_UpdateAndDraw(benchmark::State& state)
{
    OffscreenGL gl;
    if (!gl.Create(kWidth, kHeight)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    float* wvp = m_CurrentMatrix[eMatrix_WorldViewProjection].m;
    for (int i = 0; i < 16; ++i) wvp[i] = 0;
    wvp[0] = 2.0f / kWidth, wvp[5] = -2.0f / kHeight, wvp[10] = 1, wvp[12] = -1, wvp[13] = 1, wvp[15] = 1;
    ++g_MatrixSetID;
    g_fGarbageCollection = false;
    Sequences_Install();
    Sprite_Init();
    std::vector<uint8_t> white(8 * 8 * 4, 0xFF);
    const int sprite = Sprite_Add_BIN(white.data(), 8, 8, 1, false, false, 4, 4);

    CSequence* sequence = g_SequenceManager.GetNewSequence();
    sequence->m_loopmode = SEQ_LOOP_LOOP;
    sequence->m_length = kLength;
    sequence->m_playbackSpeed = 1;
    sequence->m_playbackSpeedType = 1;
    for (int t = 0; t < kTracks; ++t) sequence->AddTrack(MakeTrack(sprite, t));
    std::vector<CSequenceInstance*> instances;
    std::vector<CLayerSequenceElement> elements(kInstances);
    std::vector<SSeqElementPlace> places(kInstances);
    for (int i = 0; i < kInstances; ++i) {
        CSequenceInstance* si = g_SequenceManager.GetNewInstance();
        si->m_sequence = sequence->m_id;
        si->m_headPosition = float(i % int(kLength));
        instances.push_back(si);
        elements[size_t(i)].m_instanceIndex = si->m_id;
        elements[size_t(i)].m_x = places[size_t(i)].x = float(i % 40) * 16;
        elements[size_t(i)].m_y = places[size_t(i)].y = float(i / 40) * 16;
    }
    auto frame = [&] {
        gl.Clear(0, 0, 0, 1);
        for (int i = 0; i < kInstances; ++i)
            SequenceInstance_Update(instances[size_t(i)], 60, false, &places[size_t(i)]);
        for (CLayerSequenceElement& e : elements) DrawLayerSequenceElement(nullptr, nullptr, &e);
        Graphics::Flush();
        g_GL.Finish();
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    frame();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(instances[0]->m_headPosition);
    FINALIZE_Sequence_Main();
    Sprite_Free();
    g_SequenceInstanceHooks = SSequenceInstanceHooks{};
    g_fGarbageCollection = true;
    gl.Destroy();
}

}  // namespace

BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
