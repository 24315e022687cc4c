// What one run makes: the render groups (sounds levelled together), the song descriptions and
// track list, and the covers, all as paths relative to the data folder.
#pragma once

#include <string>
#include <vector>

#include "tools/songrender/score.h"
#include "tools/songrender/song_source.h"
#include "tools/songrender/synth.h"

namespace songrender {

struct RenderJob {
    enum Kind { kChainedLoop, kSeamlessLoop, kEndingLoop, kEffect };
    std::string file;
    Kind kind = kEffect;
    Performance perf;
    size_t frames = 0;  // frames rendered
    size_t loop_frames = 0;  // a loop's musical length in frames, the file's exact length
    float quality = 0.4f;  // Vorbis quality
};

struct RenderGroup {
    std::string name;
    float peak = 0.8f;  // the loudest frame of the group after levelling
    std::vector<RenderJob> jobs;
};

struct TextFile {
    std::string file;
    std::string text;
};

struct CoverFile {
    std::string file;
    std::string style;
    int seed = 1;
};

struct Plan {
    std::vector<RenderGroup> groups;
    std::vector<TextFile> texts;
    std::vector<CoverFile> covers;
};

// A loop's musical length in frames: 60 / bpm x beats seconds.
size_t LoopFrames(const LoopSource& loop);
// A file-name-safe form of a chord symbol, lower case ("F#m" -> "fsharpm").
std::string FileSafe(const std::string& symbol);

void PlanPack(const SongSource& song, Plan* plan);
void PlanMenu(const SongSource& menu, Plan* plan);
// The built-in track list, naming packs in the order of the index.
void PlanTrackList(const std::vector<std::string>& standard, const std::vector<std::string>& rush, Plan* plan);

}  // namespace songrender
