// The block mix at full load: 128 voices of 44.1 kHz mono 16-bit sound, each placed somewhere
// round the listener, resampled and panned into a 48 kHz stereo float device. Reports the cost
// per voice per output frame ("ns_per_voice_frame"); a budget of 2 ns keeps all 128 voices near
// 1% of one core in real time. Arguments: frames per block, samples per voice (4410 keeps all
// voices in cache like short effects; 88200, two seconds each, makes the mix read 22 MB).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/audio/mixer.h"

namespace {

constexpr int kVoices = 128;

void BM_Mix128Voices(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const size_t length = static_cast<size_t>(state.range(1));
    ALCdevice_struct device;
    device.m_format = MIX_FORMAT_STEREO_FLOAT32;
    device.m_frequency = 48000;
    device.initPanning();
    ALCcontext_struct* ctx = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(ctx);

    // A tone per voice, looping so that every voice plays all the time.
    std::vector<std::vector<int16_t>> samples(kVoices, std::vector<int16_t>(length));
    uint32_t sources[kVoices], buffers[kVoices];
    alGenSources(kVoices, sources);
    alGenBuffers(kVoices, buffers);
    for (int v = 0; v < kVoices; ++v) {
        for (size_t i = 0; i < samples[v].size(); ++i)
            samples[v][i] = static_cast<int16_t>(8000.0 * std::sin(i * (0.01 + v * 0.001)));
        alBufferData(buffers[v], MIX_FORMAT_MONO16, samples[v].data(), static_cast<int32_t>(samples[v].size() * 2),
                     44100);
        alSourcei(sources[v], MIX_BUFFER, static_cast<int32_t>(buffers[v]));
        alSourcei(sources[v], MIX_LOOPING, 1);
        float a = static_cast<float>(v) * 0.049f;
        alSource3f(sources[v], MIX_POSITION, 4.0f * std::sin(a), 0.0f, -4.0f * std::cos(a));
        alSourcef(sources[v], MIX_GAIN, 0.05f);
        alSourcePlay(sources[v]);
    }

    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (auto _ : state) {
        aluMixData(&device, out.data(), frames, true);
        aluAdvanceSource(&device, frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kVoices * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    alDeleteSources(kVoices, sources);
    alDeleteBuffers(kVoices, buffers);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
}

}  // namespace

BENCHMARK(BM_Mix128Voices)->Args({512, 4410})->Args({512, 88200})->Args({1600, 88200});
