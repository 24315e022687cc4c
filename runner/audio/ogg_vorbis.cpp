/*
 * Opens a Vorbis stream from a file or from callbacks and passes reads, seeks and queries on to
 * the library's function table. The open record is kept in m_file only after a successful open,
 * and every later call tests it first, so the table is not touched without a stream. Channels and
 * rate are noted at the open. Each open starts with Clear, so one object can serve several streams
 * in turn.
 */
#include "runner/audio/ogg_vorbis.h"

#include "runner/audio/vorbis_library.h"

namespace {

// The header holds the record as void*, which spares its users the library's own headers.
OggVorbis_File* File(void* p) { return static_cast<OggVorbis_File*>(p); }

// Only a stream that opened calls the library past its open: the library is there then.
const VorbisLibrary& Ov() { return *Vorbis_Library(); }

}  // namespace

static_assert(OV_EINVAL == kOggInvalid, "the audio engine relies on the invalid-call code");

int OggStream::OpenFile(std::FILE* file)
{
    Clear();
    // Without the library the file cannot be read, as a file that is not Vorbis; it stays the
    // caller's, as after any failed open.
    if (!Vorbis_Library()) return OV_ENOTVORBIS;
    auto* vf = new OggVorbis_File();
    // The null pointer and 0 say that no bytes were read from the file beforehand.
    int result = Ov().open(file, vf, nullptr, 0);
    if (result != 0) {
        // The library leaves the file to the caller when the open fails.
        delete vf;
        return result;
    }
    m_file = vf;
    vorbis_info* info = Ov().info(vf, -1);
    m_channels = info ? info->channels : 0;
    m_rate = info ? int(info->rate) : 0;
    return 0;
}

int OggStream::OpenCallbacks(void* source, const OggCallbacks& callbacks)
{
    Clear();
    if (!Vorbis_Library()) return OV_ENOTVORBIS;
    ov_callbacks cb;
    cb.read_func = callbacks.read;
    cb.seek_func = reinterpret_cast<int (*)(void*, ogg_int64_t, int)>(callbacks.seek);
    cb.close_func = callbacks.close;
    cb.tell_func = callbacks.tell;
    auto* vf = new OggVorbis_File();
    int result = Ov().open_callbacks(source, vf, nullptr, 0, cb);
    if (result != 0) {
        delete vf;
        return result;
    }
    m_file = vf;
    vorbis_info* info = Ov().info(vf, -1);
    m_channels = info ? info->channels : 0;
    m_rate = info ? int(info->rate) : 0;
    return 0;
}

long OggStream::Read(char* dest, int bytes)
{
    if (!m_file) return OV_EINVAL;
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, 2-byte, signed samples. One call may return
    // fewer bytes than asked, so filling a buffer takes a loop. The section number is required by
    // the call and not used.
    return Ov().read(File(m_file), dest, bytes, 0, 2, 1, &section);
}

int OggStream::SeekMs(int64_t milliseconds)
{
    if (!m_file) return OV_EINVAL;
    // The library takes seconds: 1500 ms becomes 1.5.
    return Ov().time_seek(File(m_file), double(milliseconds) / 1000.0);
}

int OggStream::SeekFrame(int64_t frame)
{
    if (!m_file) return OV_EINVAL;
    return Ov().pcm_seek(File(m_file), frame);
}

int OggStream::RawSeek(int64_t byte)
{
    if (!m_file) return OV_EINVAL;
    return Ov().raw_seek(File(m_file), byte);
}

int64_t OggStream::TellFrame()
{
    if (!m_file) return OV_EINVAL;
    return Ov().pcm_tell(File(m_file));
}

int64_t OggStream::TotalFrames()
{
    if (!m_file) return OV_EINVAL;
    // Link -1 asks for the sum over all links.
    return Ov().pcm_total(File(m_file), -1);
}

bool OggStream::Uniform()
{
    if (!m_file) return false;
    long links = Ov().streams(File(m_file));
    for (long i = 0; i < links; ++i) {
        vorbis_info* info = Ov().info(File(m_file), int(i));
        // A link without info counts as different. A 44100 Hz stereo link followed by a 48000 Hz
        // one gives false.
        if (!info || info->channels != m_channels || int(info->rate) != m_rate) return false;
    }
    return true;
}

void OggStream::Clear()
{
    if (!m_file) return;
    // The library releases its own data and closes the source before the record is deleted. The
    // null pointer then makes a second Clear, such as the destructor's, return at once.
    Ov().clear(File(m_file));
    delete File(m_file);
    m_file = nullptr;
    m_channels = m_rate = 0;
}
