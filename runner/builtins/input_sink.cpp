#include "runner/builtins/input_sink.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/little_endian.h"
#include "runner/core/random.h"
#include "runner/data/ds_native.h"
#include "runner/data/whole_file.h"
#include "runner/net/async_events.h"
#include "runner/platform/input.h"

namespace {

cInputSink s_sink;

// The system event that tells the game its replay has run out.
constexpr int kSystemEvent = 75;
// Playback stops once fewer bytes than this are left: no frame is that short.
constexpr int kEndMargin = 16;

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    uint8_t w[4];
    LE_PutU32(w, v);
    b.insert(b.end(), w, w + 4);
}

struct Reader {
    const std::vector<uint8_t>& b;
    size_t& pos;
    // Past the end a read gives 0: a short file cannot make the reader run off its buffer.
    int32_t I32()
    {
        if (pos + 4 > b.size()) {
            pos = b.size();
            return 0;
        }
        int32_t v = LE_I32(&b[pos]);
        pos += 4;
        return v;
    }
    bool Bool() { return I32() != 0; }
    std::string Text()
    {
        std::string s;
        while (pos < b.size() && b[pos]) s.push_back(char(b[pos++]));
        if (pos < b.size()) ++pos;
        return s;
    }
};

}  // namespace

cInputSink* g_pInputSink = &s_sink;

void InputSink_Step() { g_pInputSink->Step(); }

void cInputSink::Reset() { *this = cInputSink(); }

int cInputSink::MouseDevices() const
{
    return (m_flags & kRecordAllMice) ? IO_MOUSE_DEVICES : (m_flags & kRecordMouse0) ? 1 : 0;
}

void cInputSink::StartRecording(int flags)
{
    if (m_playing) return dbg_csol->Output("Input already playing back, can't record\n");
    if (m_recording) return dbg_csol->Output("Input already recording, can't record\n");
    if (m_hasRecord) return dbg_csol->Output("Record buffer already set, can't record\n");
    m_record.clear();
    m_record.reserve(1024);
    m_hasRecord = true;
    m_recording = true;
    m_flags = flags;
    Put32(m_record, uint32_t(kInputSinkVersion));
    Put32(m_record, g_nRandSeed);
    Put32(m_record, uint32_t(g_RndIndex));
    const uint32_t* state = Random_State();
    for (int i = 0; i < 16; ++i) Put32(m_record, state[i]);
    Put32(m_record, 0);
    m_frameCountPos = m_record.size();
    m_frameCount = 0;
    Put32(m_record, 0);
    Put32(m_record, uint32_t(m_flags));
    if (m_hasName) {
        m_record.insert(m_record.end(), m_name.begin(), m_name.end());
    } else {
        m_record.push_back(0x04);  // the mark of a recording without a name
    }
    m_record.push_back(0);
    m_framesDone = 0;
}

void cInputSink::WriteFrame()
{
    for (int d = 0; d < MouseDevices(); ++d) {
        Put32(m_record, uint32_t(g_MousePosX[d]));
        Put32(m_record, uint32_t(g_MousePosY[d]));
        Put32(m_record, uint32_t(IO_LastButton[d]));
        Put32(m_record, uint32_t(IO_CurrentButton[d]));
        for (int b = 0; b < IO_MOUSE_BUTTONS; ++b) {
            Put32(m_record, IO_ButtonDown[d][b]);
            Put32(m_record, IO_ButtonReleased[d][b]);
            Put32(m_record, IO_ButtonPressed[d][b]);
        }
        Put32(m_record, IO_WheelUp[d]);
        Put32(m_record, IO_WheelDown[d]);
    }
    if (m_flags & kRecordKeyboard) {
        Put32(m_record, uint32_t(IO_LastKey));
        Put32(m_record, uint32_t(IO_CurrentKey));
        for (int k = 0; k < IO_KEY_COUNT; ++k) {
            Put32(m_record, IO_KeyDown[k]);
            Put32(m_record, IO_KeyReleased[k]);
            Put32(m_record, IO_KeyPressed[k]);
        }
        Put32(m_record, IO_AnySpecialKeysPressed);
        Put32(m_record, IO_AnySpecialKeysReleased);
        Put32(m_record, IO_AnySpecialKeysDown);
    }
}

void cInputSink::ReadFrame()
{
    Reader r{m_playback, m_readPos};
    for (int d = 0; d < MouseDevices(); ++d) {
        g_MousePosX[d] = r.I32();
        g_MousePosY[d] = r.I32();
        IO_LastButton[d] = r.I32();
        IO_CurrentButton[d] = r.I32();
        for (int b = 0; b < IO_MOUSE_BUTTONS; ++b) {
            IO_ButtonDown[d][b] = r.Bool();
            IO_ButtonReleased[d][b] = r.Bool();
            IO_ButtonPressed[d][b] = r.Bool();
        }
        IO_WheelUp[d] = r.Bool();
        IO_WheelDown[d] = r.Bool();
    }
    if (m_flags & kRecordKeyboard) {
        IO_LastKey = r.I32();
        IO_CurrentKey = r.I32();
        for (int k = 0; k < IO_KEY_COUNT; ++k) {
            IO_KeyDown[k] = r.Bool();
            IO_KeyReleased[k] = r.Bool();
            IO_KeyPressed[k] = r.Bool();
        }
        IO_AnySpecialKeysPressed = r.Bool();
        IO_AnySpecialKeysReleased = r.Bool();
        IO_AnySpecialKeysDown = r.Bool();
    }
}

void cInputSink::RecordFrame()
{
    if (!m_recording) return dbg_csol->Output("Not recording, can't record frame\n");
    if (!m_hasRecord) return dbg_csol->Output("Unable to find RecordBuffer, can't record frame\n");
    ++m_frameCount;
    ++m_framesDone;
    WriteFrame();
}

void cInputSink::SaveRecording(const char* file)
{
    m_recording = false;
    if (!m_hasRecord) return dbg_csol->Output("Unable to find RecordBuffer, can't save recording\n");
    std::vector<uint8_t> packed;
    if (!PackRecording(&packed)) return dbg_csol->Output("Unable to Compress buffer\n");
    if (!LoadSave::WriteFile(file ? file : "", packed.data(), int(packed.size())))
        dbg_csol->Output("Unable to save input recording %s\n", file ? file : "");
    m_record.clear();
    m_hasRecord = false;
}

bool cInputSink::PackRecording(std::vector<uint8_t>* out)
{
    if (!m_hasRecord) return false;
    LE_PutU32(&m_record[m_frameCountPos], uint32_t(m_frameCount));
    uLongf size = compressBound(uLong(m_record.size()));
    out->resize(size);
    if (compress2(out->data(), &size, m_record.data(), uLong(m_record.size()), Z_DEFAULT_COMPRESSION) != Z_OK ||
        size == 0)
        return false;
    out->resize(size);
    return true;
}

namespace {

// The fixed words before a recording's name: version, seed, random index, 16 state words, a
// spare word, the frame count and the flags.
constexpr size_t kHeaderWords = 22;
constexpr size_t kFrameCountWord = 20, kFlagsWord = 21;
// A name longer than this is not a name a recording was written with.
constexpr size_t kMaxNameBytes = 4096;
// More than any recording of a session: hours of every device at sixty steps a second.
constexpr size_t kMaxRecordingBytes = size_t(1) << 30;

// What one frame of a recording with those flags holds (see WriteFrame).
size_t FrameBytes(int flags)
{
    const size_t devices = (flags & kRecordAllMice) ? IO_MOUSE_DEVICES : (flags & kRecordMouse0) ? 1 : 0;
    const size_t mouse = 4 * (4 + 3 * IO_MOUSE_BUTTONS + 2);
    const size_t keyboard = (flags & kRecordKeyboard) ? 4 * (2 + 3 * IO_KEY_COUNT + 3) : 0;
    return devices * mouse + keyboard;
}

// Inflates a recording no larger than its own header says it is: the header and name are read
// first, then the frames it counts; a stream that would give more is refused, so a small crafted
// file cannot make the reader allocate far beyond what it holds.
bool InflateRecording(const uint8_t* data, size_t length, std::vector<uint8_t>* out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(std::min<size_t>(length, UINT32_MAX));
    size_t have = 0;
    int rc = Z_OK;
    // Inflates until `want` bytes are out or the stream ends; answers false on a damaged stream.
    auto fill = [&](size_t want) {
        out->resize(want);
        while (have < want && rc != Z_STREAM_END) {
            z.next_out = out->data() + have;
            z.avail_out = uInt(want - have);
            rc = inflate(&z, Z_NO_FLUSH);
            have = want - z.avail_out;
            if (rc != Z_OK && rc != Z_STREAM_END) return false;
            if (rc == Z_OK && z.avail_in == 0 && have < want) return false;  // cut short
        }
        return true;
    };
    bool ok = fill(kHeaderWords * 4 + kMaxNameBytes + 1);
    size_t nameEnd = kHeaderWords * 4;
    while (ok && nameEnd < have && (*out)[nameEnd]) ++nameEnd;
    ok = ok && nameEnd < have;
    if (ok) {
        const int32_t frames = LE_I32(out->data() + 4 * kFrameCountWord);
        const int32_t flags = LE_I32(out->data() + 4 * kFlagsWord);
        const size_t bound = nameEnd + 1 + size_t(frames < 0 ? 0 : frames) * FrameBytes(flags);
        ok = frames >= 0 && bound <= kMaxRecordingBytes && (have <= bound || rc != Z_STREAM_END);
        // Up to the frames the header counts, and one byte more to tell whether the stream goes
        // on; the buffer grows with what the stream really gives, not with what the header claims.
        while (ok && rc != Z_STREAM_END && have <= bound) ok = fill(std::min(bound + 1, 2 * out->size()));
        ok = ok && have <= bound;
    }
    inflateEnd(&z);
    if (ok) out->resize(have);
    return ok && rc == Z_STREAM_END;
}

}  // namespace

bool cInputSink::LoadPlaybackData(const uint8_t* data, size_t length)
{
    std::vector<uint8_t> out;
    if (!InflateRecording(data, length, &out)) {
        dbg_csol->Output("Unable to load file unable to playback input %s\n", "(damaged or larger than its header)");
        return false;
    }
    m_playback = std::move(out);
    m_hasPlayback = true;
    m_readPos = 0;
    Reader r{m_playback, m_readPos};
    int version = r.I32();
    if (version != kInputSinkVersion) {
        dbg_csol->Output("Version mismatch in input playback %d to %d \n", version, kInputSinkVersion);
        return false;
    }
    g_nRandSeed = uint32_t(r.I32());
    g_RndIndex = r.I32() & 15;
    uint32_t state[16];
    for (uint32_t& w : state) w = uint32_t(r.I32());
    Random_SetState(state);
    r.I32();
    m_frameCount = r.I32();
    m_flags = r.I32();
    m_name = r.Text();
    m_hasName = true;
    m_playbackSize = int(m_playback.size());
    m_framesDone = 0;
    dbg_csol->Output("Found input playback of %d frames \n", m_frameCount);
    return true;
}

void cInputSink::LoadPlaybackBuffer(const char* file)
{
    int length = 0;
    uint8_t* data = LoadSave::ReadBundleFile(file, &length);
    if (!data) data = LoadSave::ReadSaveFile(file, &length);
    if (!data) return dbg_csol->Output("Unable to load file unable to playback input %s\n", file ? file : "");
    LoadPlaybackData(data, size_t(length));
    std::free(data);
}

void cInputSink::StartPlayback()
{
    if (m_playing) return dbg_csol->Output("Input already playing back\n");
    if (m_recording) return dbg_csol->Output("Input already recording, can't playback\n");
    m_playing = true;
}

void cInputSink::StopPlayback()
{
    m_playing = false;
    int map = CreateDsMap(1, "type", 0.0, "ReplayPlaybackStopped");
    CreateAsynEventWithDSMap(map, kSystemEvent);
}

void cInputSink::PlaybackFrame()
{
    if (m_recording) return dbg_csol->Output("Recording, can't playback frame\n");
    if (!m_hasPlayback) return dbg_csol->Output("Unable to find PlayBuffer, can't playback frame\n");
    if (int64_t(m_readPos) >= int64_t(m_playbackSize) - kEndMargin) {
        dbg_csol->Output("Ending playback as we have reached the end of the buffer %d\n", m_playbackSize);
        StopPlayback();
        return;
    }
    ++m_framesDone;
    ReadFrame();
}

void cInputSink::Step()
{
    if (m_recording) RecordFrame();
    else if (m_playing) PlaybackFrame();
}

namespace {

void F_RecordInputPlayback(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    g_pInputSink->StartRecording(VXGetInt32(args, 0));
}
void F_SaveInputPlayback(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    g_pInputSink->SaveRecording(VXGetString(args, 0));
}
void F_InputPlayback(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    g_pInputSink->LoadPlaybackBuffer(VXGetString(args, 0));
    g_pInputSink->StartPlayback();
}

}  // namespace

void InitInputPlaybackFunctions()
{
    Function_Add("wbq_record_input_playback", F_RecordInputPlayback, 1, false);
    Function_Add("wbq_save_input_playback", F_SaveInputPlayback, 1, false);
    Function_Add("wbq_input_playback", F_InputPlayback, 1, false);
}
