#pragma once
// Ogg sounds on the voice layer's pull device: fixtures encoded in the process from a described
// signal, played in memory, streamed from a file or decoded whole; the library's own whole decode
// as the reference; and the mixed output read back as 16-bit values. Voices are made flat at
// gain 1 and fixtures run at the device's rate, so the mix carries the decoded samples unchanged.
#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/audio_ogg.h"
#include "tests/audio/device_file.h"
#include "tests/audio/voices_fixture.h"
#include "tools/oggfixture/ogg_encode.h"

class OggFixture : public VoicesFixture {
protected:
    void TearDown() override
    {
        VoicesFixture::TearDown();
        for (const std::string& f : m_files) std::remove(f.c_str());
    }

    static oggfixture::Signal Tone(double seconds, int channels = 1, double hz = 440.0, double amplitude = 0.5)
    {
        oggfixture::Signal s;
        s.kind = "tone";
        s.hz = hz;
        s.channels = channels;
        s.rate = 48000;
        s.frames = int64_t(std::llround(seconds * 48000));
        s.amplitude = amplitude;
        return s;
    }
    static oggfixture::Signal Ramp(int64_t frames, int channels = 1)
    {
        oggfixture::Signal s;
        s.kind = "ramp";
        s.channels = channels;
        s.rate = 48000;
        s.frames = frames;
        s.amplitude = 0.5;
        return s;
    }

    std::vector<uint8_t>& Keep(std::vector<uint8_t> bytes) { return m_bytes.emplace_back(std::move(bytes)); }

    // An asset of kind 102 (in memory), 100 (a file) or 103 (decoded whole now) over the bytes.
    int Asset(const std::vector<uint8_t>& source, int kind, const char* name = "fixture")
    {
        std::vector<uint8_t>& bytes = Keep(source);
        auto* s = new cAudio_Sound();
        s->m_pFileName = strdup(name);
        s->m_length = -1.0f;
        if (kind == SOUND_KIND_STREAMED) {
            std::string path = std::string(::testing::TempDir()) + "vx_ogg_" + std::to_string(getpid()) + "_" +
                               std::to_string(m_files.size()) + ".ogg";
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            m_files.push_back(path);
            s->m_streamed = s->m_compressed = true;
            s->m_pResolvedPath = strdup(path.c_str());
        } else {
            s->m_pOggData = bytes.empty() ? nullptr : bytes.data();
            s->m_oggDataLength = uint32_t(bytes.size());
            s->m_compressed = kind == SOUND_KIND_COMPRESSED;
            s->m_decompressOnLoad = kind == SOUND_KIND_DECOMPRESS_ON_LOAD;
            if (s->m_decompressOnLoad) {
                s->m_mixerBuffer = COggAudio::DecompressOgg(s);
                if (s->m_mixerBuffer > 0) alBufferMarkNeedsFreed(uint32_t(s->m_mixerBuffer));
            }
        }
        mSounds.push_back(s);
        mSoundNames.push_back(strdup(name));
        return int(mSounds.size()) - 1;
    }
    int Asset(const oggfixture::Signal& s, int kind, const char* name = "fixture")
    {
        return Asset(oggfixture::Encode(s), kind, name);
    }

    // The library's own whole decode: interleaved 16-bit samples.
    static std::vector<int16_t> Reference(const std::vector<uint8_t>& bytes)
    {
        OggVorbis_File vf;
        Memory memory{bytes, 0};
        if (ov_open_callbacks(&memory, &vf, nullptr, 0, MemoryCallbacks()) != 0) return {};
        return test_audio::DecodeAll(&vf);
    }
    static std::vector<int16_t> Reference(const oggfixture::Signal& s) { return Reference(oggfixture::Encode(s)); }

    // Plays the asset on a flat voice at gain 1; answers the voice id.
    int PlayFlat(int sound, bool loop)
    {
        int id = Audio_PlaySound(sound, 0, loop ? 1 : 0);
        if (CNoise* v = Voice(id)) alSourcei(Audio_VoiceSource(v), MIX_FLAT, 1);
        return id;
    }
    // The left channel of the next `steps` steps' mix, as 16-bit values.
    std::vector<int32_t> Collect(int steps)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < steps; ++i) {
            Step();
            for (size_t k = 0; k < device->m_last.size(); k += 2)
                out.push_back(int32_t(std::lround(double(device->m_last[k]) * 32768.0)));
        }
        return out;
    }
    // Frames of `out` from `from` on that differ from the expectation, with the first of them.
    template <class F>
    static long Mismatches(const std::vector<int32_t>& out, size_t from, size_t count, F expected, long* first)
    {
        long bad = 0;
        *first = -1;
        for (size_t i = from; i < from + count && i < out.size(); ++i)
            if (out[i] != expected(i - from)) {
                if (bad++ == 0) *first = long(i);
            }
        return bad;
    }
    // Open file descriptors of the process.
    static int OpenFiles()
    {
        int n = 0;
        for (int fd = 0; fd < 4096; ++fd)
            if (fcntl(fd, F_GETFD) != -1) ++n;
        return n;
    }

private:
    struct Memory {
        const std::vector<uint8_t>& bytes;
        size_t at;
    };
    static ov_callbacks MemoryCallbacks()
    {
        ov_callbacks cb;
        cb.read_func = [](void* d, size_t size, size_t count, void* src) -> size_t {
            auto* m = static_cast<Memory*>(src);
            size_t n = std::min(size * count, m->bytes.size() - m->at);
            std::memcpy(d, m->bytes.data() + m->at, n);
            m->at += n;
            return size ? n / size : 0;
        };
        cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
            auto* m = static_cast<Memory*>(src);
            int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->at) : int64_t(m->bytes.size());
            int64_t to = base + offset;
            if (to < 0 || to > int64_t(m->bytes.size())) return -1;
            m->at = size_t(to);
            return 0;
        };
        cb.close_func = [](void*) -> int { return 0; };
        cb.tell_func = [](void* src) -> long { return long(static_cast<Memory*>(src)->at); };
        return cb;
    }

    std::vector<std::vector<uint8_t>> m_bytes;
    std::vector<std::string> m_files;
};
