// Recorders: capture devices at 16000 Hz, 16-bit mono, whose audio reaches scripts in the audio
// step as a buffer attached to event 73 once more than a tenth of a second waits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_devices.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_voices.h"
#include "runner/core/console.h"

namespace {

constexpr int kRecordRate = 16000;
constexpr int32_t kRecordFormat = 0x1101;  // 16-bit mono
// At 16000 Hz this is room for two seconds of audio between two deliveries.
constexpr int kCaptureFrames = 32000;
constexpr int kRecordEvent = 73;
constexpr int kBufferFast = 3;
constexpr int kBufferS16 = 4;

struct SRecordingInfo {
    int32_t sampleRate = kRecordRate;
    int32_t sampleFormat = kRecordFormat;
    std::string name;
    bool active = false;
    ALCdevice_struct* device = nullptr;
};

// Rebuilt by every enumeration, so a device index is only a position in the latest list.
std::vector<std::string> g_recordingDevices;
// The slot is the recorder id handed to scripts. A closed recorder leaves null, which the next
// start fills again.
std::vector<SRecordingInfo*> s_recorders;

int enumerateCaptureDevices()
{
    g_recordingDevices.clear();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    if (list == nullptr) return 0;
    // The list is a run of zero-terminated names closed by an empty one: "A", "B", "" gives two
    // entries. Each step skips a name and its terminator.
    for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) g_recordingDevices.emplace_back(p);
    return int(g_recordingDevices.size());
}

void CloseRecorder(size_t slot)
{
    // The slot must hold a recorder, as it is used without a null test. It is emptied and not
    // erased, so the other recorder ids stay valid.
    SRecordingInfo* r = s_recorders[slot];
    if (r->device) {
        alcCaptureStop(r->device);
        alcCaptureCloseDevice(r->device);
    }
    delete r;
    s_recorders[slot] = nullptr;
}

void Deliver(int index, SRecordingInfo* r)
{
    int32_t waiting = 0;
    alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    // The test is strict: 1600 waiting samples are exactly 0.1 seconds and stay in the device,
    // while 1601 are delivered. What stays is counted again in the next step.
    if (waiting <= 0 || double(waiting) / r->sampleRate <= 0.1) return;
    if (!g_AudioHooks.createBuffer || !g_AudioHooks.scriptBuffer || !g_AudioHooks.mapCreate ||
        !g_AudioHooks.mapAddReal || !g_AudioHooks.asyncEventWithMapAndBuffer)
        return;
    // Two bytes for each 16-bit mono sample, so 1601 samples need 3202 bytes.
    const int bytes = 2 * waiting;
    int buffer = g_AudioHooks.createBuffer(bytes, kBufferFast, 0);
    uint8_t* data = nullptr;
    int used = 0, format = 0;
    // Nothing has been read from the device yet, so when no buffer can be had the samples go on
    // waiting there.
    if (buffer < 0 || !g_AudioHooks.scriptBuffer(buffer, &data, &used, &format) || data == nullptr) return;
    alcCaptureSamples(r->device, data, waiting);
    // The samples were written through the raw pointer, so the buffer has to be told its used
    // size; this hook may be absent.
    if (g_AudioHooks.setBufferUsedSize) g_AudioHooks.setBufferUsedSize(buffer, bytes);
    int map = g_AudioHooks.mapCreate();
    g_AudioHooks.mapAddReal(map, "buffer_id", buffer);
    g_AudioHooks.mapAddReal(map, "channel_index", index);
    g_AudioHooks.mapAddReal(map, "data_len", bytes);
    g_AudioHooks.asyncEventWithMapAndBuffer(map, buffer, kRecordEvent);
}

}  // namespace

int Audio_GetRecorderCount() { return enumerateCaptureDevices(); }

int Audio_GetRecorderInfo(int device)
{
    const int count = enumerateCaptureDevices();
    // An index equal to the count passes here to get its own message below. With two devices, 3 is
    // refused here and 2 by the next test, which must come before the list is indexed.
    if (device < 0 || device > count) {
        dbg_csol->Output("audio_get_recorder_info: device %d not available\n", device);
        return -1;
    }
    if (device == count) {
        dbg_csol->Output("audio_get_recorder_info: device %d no longer attached\n", device);
        return -1;
    }
    if (!g_AudioHooks.mapCreate || !g_AudioHooks.mapAddReal || !g_AudioHooks.mapAddString) return -1;
    int map = g_AudioHooks.mapCreate();
    g_AudioHooks.mapAddString(map, "name", g_recordingDevices[size_t(device)].c_str());
    g_AudioHooks.mapAddReal(map, "index", device);
    g_AudioHooks.mapAddReal(map, "data_format", kBufferS16);
    g_AudioHooks.mapAddReal(map, "sample_rate", kRecordRate);
    g_AudioHooks.mapAddReal(map, "channels", 0);
    return map;
}

int Audio_StartRecording(int device)
{
    const int count = enumerateCaptureDevices();
    if (device < 0 || device > count) {
        dbg_csol->Output("audio_start_recording: device %d out of range\n", device);
        return -1;
    }
    if (device == count) {
        dbg_csol->Output("audio_start_recording: device %d not available\n", device);
        return -1;
    }
    // This reference points into the device list, so nothing may enumerate again before the name
    // is copied into the recorder.
    const std::string& name = g_recordingDevices[size_t(device)];
    // Compared by name because indexes can shift between two enumerations.
    for (SRecordingInfo* r : s_recorders)
        if (r != nullptr && r->name == name) {
            dbg_csol->Output("audio_start_recording: device %d already recording\n", device);
            return -1;
        }
    size_t slot = 0;
    while (slot < s_recorders.size() && s_recorders[slot] != nullptr) ++slot;
    // The table grows with a null, so an open that fails leaves an ordinary empty slot.
    if (slot == s_recorders.size()) s_recorders.push_back(nullptr);
    auto* r = new SRecordingInfo();
    s_recorders[slot] = r;
    r->device = alcCaptureOpenDevice(name.c_str(), kRecordRate, kRecordFormat, kCaptureFrames);
    checkAL("alcCaptureOpenDevice");
    if (r->device == nullptr) {
        delete r;
        s_recorders[slot] = nullptr;
        dbg_csol->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
        return -1;
    }
    r->name = name;
    alcCaptureStart(r->device);
    checkAL("alcCaptureStart");
    // Set last: until then Audio_StopRecording refuses the recorder and the tick passes over it.
    r->active = true;
    return int(slot);
}

int Audio_StopRecording(int recorder)
{
    // The range tests come first, as the later ones index the table.
    if (recorder < 0 || size_t(recorder) >= s_recorders.size() || s_recorders[size_t(recorder)] == nullptr ||
        !s_recorders[size_t(recorder)]->active) {
        dbg_csol->Output("audio_stop_recording : recorder %d is not currently recording\n", recorder);
        return -1;
    }
    // Samples still waiting in the device are dropped, not delivered.
    CloseRecorder(size_t(recorder));
    return 0;
}

void Audio_TickRecorders()
{
    for (size_t i = 0; i < s_recorders.size(); ++i)
        if (s_recorders[i] != nullptr && s_recorders[i]->active && s_recorders[i]->device != nullptr)
            Deliver(int(i), s_recorders[i]);
}

void Audio_CloseRecorders()
{
    // Empty slots are skipped because CloseRecorder reads the record without testing it.
    for (size_t i = 0; i < s_recorders.size(); ++i)
        if (s_recorders[i] != nullptr) CloseRecorder(i);
    s_recorders.clear();
    g_recordingDevices.clear();
}
