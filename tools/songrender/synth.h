// The synthesiser: a performance rendered to stereo PCM through a General MIDI SoundFont.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/songrender/score.h"

namespace songrender {

constexpr int kSampleRate = 44100;

struct Stereo {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
    void resize(size_t n)
    {
        left.resize(n);
        right.resize(n);
    }
};

// Once, before any synthesiser is made: the library's log is global.
void QuietSynthLog();

class Synth {
public:
    Synth();
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    bool Open(const std::string& soundfont, std::string* error);
    // Exactly `samples` frames of the performance, from silence; notes are placed to the sample.
    Stereo Render(const Performance& perf, size_t samples);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace songrender
