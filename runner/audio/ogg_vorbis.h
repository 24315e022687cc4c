#pragma once
// The one wrapper over the Vorbis decoder's file interface. It keeps what the rest of the audio
// engine relies on: reads give 16-bit signed little-endian interleaved samples, time seeks take
// milliseconds, and an invalid call answers kOggInvalid (-131).
#include <cstdint>
#include <cstdio>

constexpr int kOggInvalid = -131;

// Data-source callbacks, as the decoder calls them; `source` is the caller's.
struct OggCallbacks {
    size_t (*read)(void* dest, size_t size, size_t count, void* source);
    int (*seek)(void* source, int64_t offset, int whence);
    int (*close)(void* source);
    long (*tell)(void* source);
};

class OggStream {
public:
    OggStream() = default;
    ~OggStream() { Clear(); }
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // 0, or the library's (negative) code. On success the stream owns `file` and closes it in
    // Clear; on failure the caller still owns it.
    int OpenFile(std::FILE* file);
    int OpenCallbacks(void* source, const OggCallbacks& callbacks);
    bool IsOpen() const { return m_file != nullptr; }
    // Bytes read into `dest` (at most `bytes`), 0 at the end, or a negative code.
    long Read(char* dest, int bytes);
    int SeekMs(int64_t milliseconds);
    int SeekFrame(int64_t frame);
    int RawSeek(int64_t byte);
    int64_t TellFrame();
    // Sample frames of the whole stream, or kOggInvalid when the library cannot tell.
    int64_t TotalFrames();
    int Channels() const { return m_channels; }
    int Rate() const { return m_rate; }
    // Whether every link of the stream has the first one's channels and rate: a chained file
    // that changes either would be misread by a reader that takes the first for all.
    bool Uniform();
    void Clear();

private:
    void* m_file = nullptr;  // the library's open-file record
    int m_channels = 0;
    int m_rate = 0;
};
