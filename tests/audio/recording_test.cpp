// labels: runner audio sounds
// links: vx_data vx_net
// Recorders under SDL's disk driver, whose input file holds a known ramp: what waits is held
// until more than a tenth of a second has gathered, then arrives in the audio step as one event 73
// whose fast buffer carries every waiting sample folded to 16 kHz, however long no step ran; the
// buffer and the map go once the event is dispatched, so a long recording holds no memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_devices.h"
#include "runner/core/memory.h"
#include "runner/core/ring_buffer.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer.h"
#include "runner/core/function_table.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/net/http_requests.h"
#include "runner/net/net_events.h"
#include "tests/audio/voices_fixture.h"
#include "tests/net/completed_events.h"

namespace {

constexpr int kRate = 16000;
constexpr int kRampSamples = 3 * kRate;

int16_t Ramp(size_t i) { return int16_t(int(i % 20000) * 3 - 30000); }

// One event 73 as a script reads it from async_load, with a copy of its buffer's bytes.
struct SRecorded {
    double bufferId = -99, channel = -99, dataLen = -99;
    int eventNumber = -1;
    int used = -1;
    std::vector<int16_t> samples;
};

double Real(CDS_Map* m, const char* key)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* n = m->Find(&k);
    FREE_RValue(&k);
    return n && KIND_RValue(&n->value) == VALUE_REAL ? n->value.val : -99;
}

std::string Text(CDS_Map* m, const char* key)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* n = m->Find(&k);
    FREE_RValue(&k);
    const char* t = n && KIND_RValue(&n->value) == VALUE_STRING ? VXStringText(&n->value) : nullptr;
    return t ? t : "";
}

class Recording : public VoicesFixture {
protected:
    void SetUp() override
    {
        m_input = std::string(::testing::TempDir()) + "vx_recording_ramp.raw";
        std::vector<int16_t> ramp(kRampSamples);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = Ramp(i);
        std::ofstream(m_input, std::ios::binary)
            .write(reinterpret_cast<const char*>(ramp.data()), std::streamsize(ramp.size() * 2));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", m_input.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        VoicesFixture::SetUp();
        // The data and event modules' side of the hooks, as the audio row installs them.
        g_AudioHooks.createBuffer = CreateBuffer;
        g_AudioHooks.scriptBuffer = [](int id, uint8_t** data, int* used, int* format) {
            IBuffer* b = GetIBuffer(id);
            if (b == nullptr) return false;
            *data = b->data;
            *used = b->usedSize;
            *format = b->format;
            return true;
        };
        g_AudioHooks.setBufferUsedSize = [](int id, int used) {
            if (IBuffer* b = GetIBuffer(id)) b->usedSize = used < b->size ? used : b->size;
        };
        int id = -1;
        if (!Code_Function_Find("ds_map_create", &id)) InitDataStructuresFunctions();
        g_AudioHooks.mapCreate = dsMapCreate;
        g_AudioHooks.mapAddReal = dsMapAddDouble;
        g_AudioHooks.mapAddString = dsMapAddString;
        g_AudioHooks.asyncEventWithMapAndBuffer = CreateAsynEventWithDSMapAndBuffer;
    }
    void TearDown() override
    {
        VoicesFixture::TearDown();
        HTTP_FreeAll();
        FreeAllBuffers();
        std::remove(m_input.c_str());
    }

    static ALCdevice_capture_sdl* Capture() { return ALCdevice_capture_sdl::GetCaptureDevice(nullptr); }

    // Dispatches every finished event as the asynchronous pass does, reading each while it lasts.
    static std::vector<SRecorded> Dispatch()
    {
        std::vector<SRecorded> out;
        DispatchCompletedEvents([&](int number, int map) {
            SRecorded e;
            e.eventNumber = number;
            if (CDS_Map* m = GetDsMap(map)) {
                e.bufferId = Real(m, "buffer_id");
                e.channel = Real(m, "channel_index");
                e.dataLen = Real(m, "data_len");
                if (IBuffer* b = GetIBuffer(int(e.bufferId))) {
                    e.used = b->usedSize;
                    e.samples.assign(reinterpret_cast<int16_t*>(b->data),
                                     reinterpret_cast<int16_t*>(b->data) + b->usedSize / 2);
                }
            }
            out.push_back(std::move(e));
        });
        return out;
    }

    // Adds samples straight to what the capture holds, as the input thread does.
    static void Feed(size_t from, size_t count)
    {
        std::vector<int16_t> s(count);
        for (size_t i = 0; i < count; ++i) s[i] = Ramp(from + i);
        Capture()->m_ring->Write(reinterpret_cast<const uint8_t*>(s.data()), int(count * 2));
    }

    // What the capture hands out for hardware samples: each output closes the window before it.
    static std::vector<int16_t> Folded(const std::vector<int16_t>& hw, size_t count, float ratio)
    {
        std::vector<int16_t> out(count);
        const int64_t step = int64_t(ratio * 16384.0f);
        int64_t a = 0, r = 0;
        for (size_t i = 0; i < count; ++i) {
            const int64_t e = a / 16384;
            if (r == e) {
                out[i] = hw[size_t(r)];
            } else {
                int32_t v = hw[size_t(r++)];
                for (; r < e; ++r) v = (v + hw[size_t(r)]) >> 1;
                out[i] = int16_t(v);
                r = e;
            }
            a += step;
        }
        return out;
    }

    std::string m_input;
};

// The whole input of three seconds gathers while no step runs, then comes in one delivery; from
// then on a tenth of a second waits without a word, and one sample more brings exactly it.
TEST_F(Recording, DeliversEverythingWaitingOnceMoreThanATenthOfASecondHasGathered)
{
    const int recorder = Audio_StartRecording(0);
    ASSERT_EQ(recorder, 0) << s_console;
    ALCdevice_capture_sdl* capture = Capture();
    ASSERT_NE(capture->m_ring, nullptr);
    int32_t waiting = 0;
    for (int i = 0; i < 2000 && waiting < kRampSamples + 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alcGetIntegerv(capture, ALC_CAPTURE_SAMPLES, 1, &waiting);
    }
    ASSERT_GT(waiting, kRampSamples) << "the disk driver never delivered the ramp";
    // Pausing waits for an input callback in progress, so nothing more arrives after this.
    capture->stopRecording();
    alcGetIntegerv(capture, ALC_CAPTURE_SAMPLES, 1, &waiting);
    const float ratio = capture->m_ratio;

    Step();
    std::vector<SRecorded> events = Dispatch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventNumber, 73);
    EXPECT_EQ(events[0].channel, recorder);
    EXPECT_EQ(events[0].dataLen, 2.0 * waiting);
    EXPECT_EQ(events[0].used, 2 * waiting);
    // The driver's input: the ramp, then silence once the file has ended.
    std::vector<int16_t> hw(size_t(double(waiting) * ratio) + 2, 0);
    for (size_t i = 0; i < size_t(kRampSamples) && i < hw.size(); ++i) hw[i] = Ramp(i);
    const std::vector<int16_t> expected = Folded(hw, size_t(waiting), ratio);
    ASSERT_EQ(events[0].samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(events[0].samples[i], expected[i]) << "sample " << i;
    EXPECT_EQ(GetIBuffer(int(events[0].bufferId)), nullptr) << "the buffer outlived its event";

    // Exactly a tenth of a second is not more than one.
    Feed(0, kRate / 10);
    Step(3);
    EXPECT_TRUE(Dispatch().empty());
    Feed(kRate / 10, 1);
    Step();
    events = Dispatch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dataLen, 2.0 * (kRate / 10 + 1));
    std::vector<int16_t> fed(kRate / 10 + 3);
    for (size_t i = 0; i < fed.size(); ++i) fed[i] = Ramp(i);
    EXPECT_EQ(events[0].samples, Folded(fed, kRate / 10 + 1, ratio));
    Step();
    EXPECT_TRUE(Dispatch().empty()) << "a delivery must take all that waited";

    EXPECT_EQ(Audio_StopRecording(recorder), 0);
    s_console.clear();
    EXPECT_EQ(Audio_StopRecording(recorder), -1);
    EXPECT_TRUE(Said("audio_stop_recording : recorder 0 is not currently recording\n")) << s_console;
}

// A thousand deliveries, each buffer and map freed after its event: the buffer table, the live
// memory and the pending list end where they stood after the first few.
TEST_F(Recording, MemoryStaysFlatOverAThousandDeliveries)
{
    const int recorder = Audio_StartRecording(0);
    ASSERT_EQ(recorder, 0) << s_console;
    Capture()->stopRecording();
    {
        std::vector<uint8_t> drain(size_t(Capture()->m_ring->LengthUsed()) + 1);
        Capture()->m_ring->Read(drain.data(), Capture()->m_ring->LengthUsed());
    }
    auto deliver = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Feed(size_t(i) * 1601, 1601);
            Step();
            ASSERT_EQ(Dispatch().size(), 1u) << "delivery " << i;
        }
    };
    deliver(10);
    int slots = 0;
    const int buffers = CountBuffers(&slots);
    const int64_t inUse = MemoryManager::m_InUse;
    deliver(990);
    int slotsAfter = 0;
    EXPECT_EQ(CountBuffers(&slotsAfter), buffers);
    EXPECT_EQ(slotsAfter, slots);
    EXPECT_EQ(MemoryManager::m_InUse, inUse);
    EXPECT_EQ(g_pHttpHead, nullptr);
    EXPECT_EQ(Audio_StopRecording(recorder), 0);
}

// The info map of the one device, and a recorder left open is closed when audio quits, so the
// device opens again afterwards.
TEST_F(Recording, InfoOfTheDeviceAndARecorderClosedByQuit)
{
    const int map = Audio_GetRecorderInfo(0);
    ASSERT_GE(map, 0);
    CDS_Map* m = GetDsMap(map);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Text(m, "name"), "default");
    EXPECT_EQ(Real(m, "index"), 0);
    EXPECT_EQ(Real(m, "data_format"), 4);
    EXPECT_EQ(Real(m, "sample_rate"), 16000);
    EXPECT_EQ(Real(m, "channels"), 0);
    DestroyDsMap(map);

    ASSERT_EQ(Audio_StartRecording(0), 0);
    Audio_Quit();
    Audio_Init();
    s_console.clear();
    const int again = Audio_StartRecording(0);
    EXPECT_EQ(again, 0) << s_console;
    EXPECT_FALSE(Said("already recording")) << s_console;
}

}  // namespace
