// A streaming channel: its buffers and block, the memory callbacks its decoder reads through,
// opening its stream and decoding it into its halves.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"

SOggChannel::~SOggChannel()
{
    if (m_buffersMade) alDeleteBuffers(2, m_buffers);
    std::free(m_block);
    m_stream.Clear();
}

// A source of 0 is allowed: the channels of a sync group only decode, and Ogg_CloseChannel then
// leaves the mixer alone.
void SOggChannel::Init(uint32_t source)
{
    m_source = source;
    checkAL("SOggChannel before alGenBuffers");
    alGenBuffers(2, m_buffers);
    checkAL("SOggChannel alGenBuffers");
    m_buffersMade = true;
    if (m_block == nullptr) m_block = static_cast<uint8_t*>(std::calloc(1, kOggBlockBytes));
}

// Stands in for fread over the sound's data in memory. A request past the end is cut to what is
// left, and 0 marks the end. The result counts bytes, which equals the item count when size is 1.
size_t ogg_read(void* dest, size_t size, size_t count, void* source)
{
    auto* c = static_cast<SOggChannel*>(source);
    if (c->m_readPosition >= c->m_dataLength || size == 0) return 0;
    uint64_t want = uint64_t(size) * uint64_t(count);
    uint64_t n = std::min<uint64_t>(want, c->m_dataLength - c->m_readPosition);
    std::memcpy(dest, c->m_data + c->m_readPosition, size_t(n));
    c->m_readPosition += n;
    return size_t(n);
}

// Stands in for fseek. Landing exactly on the end is allowed, and the next read then gives 0: with
// 1000 bytes and the position at 900, an offset of 100 passes and 101 is refused. A refused offset
// leaves the position at the end, while an unknown whence leaves it alone.
int ogg_seek(void* source, int64_t offset, int whence)
{
    auto* c = static_cast<SOggChannel*>(source);
    int64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(c->m_readPosition);
        break;
    case SEEK_END:
        base = int64_t(c->m_dataLength);
        break;
    default:
        return -1;
    }
    const int64_t length = int64_t(c->m_dataLength);
    // Compared before adding, so that no offset can wrap the sum.
    if ((offset > 0 && offset > length - base) || (offset < 0 && offset < -base)) {
        c->m_readPosition = c->m_dataLength;
        return -1;
    }
    c->m_readPosition = uint64_t(base + offset);
    return 0;
}

// Nothing to close: the bytes belong to the sound, not to the channel.
int ogg_close(void*) { return 0; }

long ogg_tell(void* source) { return long(static_cast<SOggChannel*>(source)->m_readPosition); }

const OggCallbacks Ogg_ov_callbacks = {ogg_read, ogg_seek, ogg_close, ogg_tell};

// Clears whatever the channel had open, then opens the sound from its file or from memory. A
// decoder failure puts its own result in code; the other failures, refusals included, leave
// kOggInvalid there. Both log and code may be null.
bool Ogg_OpenChannel(SOggChannel& c, cAudio_Sound* sound, COggWorker* log, int* code)
{
    int ignored = 0;
    if (code == nullptr) code = &ignored;
    *code = kOggInvalid;
    c.m_stream.Clear();
    if (sound == nullptr) return false;
    if (sound->m_streamed) {
        const char* path = sound->m_pResolvedPath ? sound->m_pResolvedPath : "";
        std::FILE* file = sound->m_pResolvedPath ? std::fopen(path, "rb") : nullptr;
        if (file == nullptr) {
            if (log) log->LogError("Could not open Ogg file %s\n", path);
            return false;
        }
        // The file is closed here only when the open fails. After a success m_stream goes on
        // reading from it.
        int result = c.m_stream.OpenFile(file);
        if (result != 0) {
            *code = result;
            if (log) log->LogError("ov_open error %d\n", result);
            std::fclose(file);
            return false;
        }
    } else {
        if (sound->m_pOggData == nullptr || sound->m_oggDataLength == 0) {
            if (log) log->LogError("ov_open_callbacks error %d\n", kOggInvalid);
            return false;
        }
        c.m_data = sound->m_pOggData;
        c.m_dataLength = sound->m_oggDataLength;
        c.m_readPosition = 0;
        // The decoder keeps the address of the channel as its source, so the channel must not move
        // while its stream is open.
        int result = c.m_stream.OpenCallbacks(&c, Ogg_ov_callbacks);
        if (result != 0) {
            *code = result;
            if (log) log->LogError("ov_open_callbacks error %d\n", result);
            return false;
        }
    }
    const char* name = sound->m_pFileName ? sound->m_pFileName : "";
    const int channels = c.m_stream.Channels(), rate = c.m_stream.Rate();
    const char* refusal = nullptr;
    if (channels < 1 || channels > 2) refusal = "channels";
    else if (rate < kOggMinRate || rate > kOggMaxRate) refusal = "rate";
    else if (!c.m_stream.Uniform()) refusal = "links";
    if (refusal != nullptr) {
        if (log) {
            if (refusal[0] == 'c') log->LogError("Ogg stream %s has %d channels: only 1 or 2 play\n", name, channels);
            else if (refusal[0] == 'r')
                log->LogError("Ogg stream %s has a rate of %d Hz the mixer refuses\n", name, rate);
            else log->LogError("Ogg stream %s changes its channels or rate between links\n", name);
        }
        c.m_stream.Clear();
        return false;
    }
    return true;
}

// The source is stopped first because stopping counts all its queued buffers as processed, and
// alSourceUnqueueBuffers refuses to take more than that. They come off at most two at a time to
// fit ids: three queued go as 2 and 1.
void Ogg_CloseChannel(SOggChannel& c)
{
    if (c.m_source != 0) {
        alSourceStop(c.m_source);
        int32_t queued = 0;
        alGetSourcei(c.m_source, MIX_BUFFERS_QUEUED, &queued);
        uint32_t ids[2];
        while (queued > 0) {
            int32_t n = queued > 2 ? 2 : queued;
            alSourceUnqueueBuffers(c.m_source, n, ids);
            queued -= n;
        }
    }
    c.m_stream.Clear();
    c.m_streamState = OGG_STREAM_CLOSED;
    c.m_refills.store(0, std::memory_order_relaxed);
}

// Written as a negated comparison so that NaN also gives 0, along with zero and negative times.
// 1.5 becomes 1500, and times too long for 32 bits stop at INT32_MAX.
int32_t Ogg_SeekMilliseconds(float seconds)
{
    const double ms = double(seconds) * 1000.0;
    if (!(ms > 0.0)) return 0;
    return ms >= double(INT32_MAX) ? INT32_MAX : int32_t(ms);
}

// Fills dest across as many rounds of a looping stream as it takes: 2500 bytes from a stream of
// 1000 are read as 1000, 1000 and 500, with a rewind between. A read error returns 0 even if part
// of dest is filled, whereas a failed rewind keeps what was read. Callers take 0 as the end of the
// stream.
int Ogg_Decode(SOggChannel& c, COggWorker& log, uint8_t* dest, int bytes, bool loop)
{
    int have = 0;
    // A loop that reaches its end twice with nothing read between has nothing to give: without
    // this an empty stream would rewind for ever.
    bool rewoundEmpty = false;
    while (have < bytes) {
        long got = c.m_stream.Read(reinterpret_cast<char*>(dest + have), bytes - have);
        if (got < 0) {
            log.LogError("ov_read error: %d\n", int(got));
            return 0;
        }
        if (got > 0) {
            // Never more than asked, whatever the library answers.
            have += int(std::min<long>(got, bytes - have));
            rewoundEmpty = false;
            continue;
        }
        if (!loop || rewoundEmpty) break;
        int result = c.m_stream.RawSeek(0);
        if (result != 0) {
            log.LogError("ov_raw_seek error %d\n", result);
            break;
        }
        rewoundEmpty = true;
    }
    // Whole frames only: a cut stream must not hand the mixer half a frame.
    const int frameBytes = 2 * (c.m_stream.Channels() > 1 ? 2 : 1);
    return have - have % frameBytes;
}

// Decodes into the channel's current half and switches halves whatever the outcome, so the next
// call does not write over this one's data. With buffer 0 it decodes without uploading.
int FillOggBuffer(SOggChannel& c, COggWorker& log, uint32_t buffer, bool loop)
{
    uint8_t* half = c.m_block + size_t(c.m_currentHalf) * kOggHalfBytes;
    int bytes = Ogg_Decode(c, log, half, kOggHalfBytes, loop);
    if (bytes > 0 && buffer != 0)
        alBufferData(buffer, c.m_stream.Channels() == 1 ? MIX_FORMAT_MONO16 : MIX_FORMAT_STEREO16, half, bytes,
                     c.m_stream.Rate());
    c.m_currentHalf ^= 1;
    return bytes;
}
