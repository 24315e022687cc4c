#pragma once
// The sound chunks: SOND (the assets), AGRP (the audio group names), AUDO (the audio data, in the
// game data file for group 0 and in audiogroup<n>.dat for group n), and the options chunk whose
// flags switch the audio system on.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct SoundRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    int32_t kind = 101;  // 100 streamed, 101 WAV, 102 Ogg in memory, 103 Ogg decoded on load
    std::string fileName;  // empty writes 0
    float volume = 1.0f;
    float pitch = 1.0f;
    int32_t group = 0;
    int32_t audioIndex = 0;
};
void WriteSounds(GameDataWriter& w, const std::vector<SoundRecord>& sounds);

// Group i is named by entry i.
void WriteAudioGroups(GameDataWriter& w, const std::vector<std::string>& names);

struct AudioEntry {
    bool present = true;  // false writes offset 0
    std::vector<uint8_t> data;  // a WAV image or Ogg data
};
void WriteAudioData(GameDataWriter& w, const std::vector<AudioEntry>& entries);
// A whole audiogroup<n>.dat: the container words, then one AUDO chunk at byte 8 whose offsets
// count from the start of this file.
std::vector<uint8_t> AudioGroupFile(const std::vector<AudioEntry>& entries);

}  // namespace gamedata
