/*
 * Serialises sound assets, audio group names and audio data. The audio data goes either into a
 * chunk of the writer or into a standalone file image, and AudioBody lays out both: it returns
 * positions within the body and leaves the offset table zero, for the caller to fill in.
 */
#include "tools/gamedata/sound_writer.h"

namespace gamedata {

void WriteSounds(GameDataWriter& w, const std::vector<SoundRecord>& sounds)
{
    ChunkBody& b = w.AddChunk(Tag("SOND"));
    uint32_t first = b.BeginList(uint32_t(sounds.size()));
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SoundRecord& s = sounds[i];
        if (!s.present) continue;
        uint32_t at = b.StringRef(s.name);
        b.I32(s.kind);
        b.U32(0);
        if (s.fileName.empty()) b.U32(0);
        else b.StringRef(s.fileName);
        b.U32(0);
        b.F32(s.volume);
        b.F32(s.pitch);
        b.I32(s.group);
        b.I32(s.audioIndex);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

void WriteAudioGroups(GameDataWriter& w, const std::vector<std::string>& names)
{
    ChunkBody& b = w.AddChunk(Tag("AGRP"));
    uint32_t first = b.BeginList(uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) b.SetListEntry(first, uint32_t(i), b.StringRef(names[i]));
}

namespace {

// The AUDO body; entry offsets are left local, to be made absolute by the caller's layout.
std::vector<uint32_t> AudioBody(ChunkBody& b, const std::vector<AudioEntry>& entries)
{
    // The body must be empty on entry: callers rely on the count being at 0 and the slot of entry
    // i at 4 + 4 * i.
    b.U32(uint32_t(entries.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < entries.size(); ++i) slots.push_back(b.U32(0));
    std::vector<uint32_t> at(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].present) continue;
        b.Align4();
        // An entry's position is that of its length word, not of its data; an absent entry keeps
        // 0.
        at[i] = b.U32(uint32_t(entries[i].data.size()));
        b.Raw(entries[i].data.data(), entries[i].data.size());
    }
    return at;
}

// Overwrites four existing bytes, low byte first, so out must already reach pos + 4.
void PutLE(std::vector<uint8_t>& out, size_t pos, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out[pos + size_t(k)] = uint8_t(v >> (8 * k));
}

}  // namespace

void WriteAudioData(GameDataWriter& w, const std::vector<AudioEntry>& entries)
{
    ChunkBody& b = w.AddChunk(Tag("AUDO"));
    std::vector<uint32_t> at = AudioBody(b, entries);
    // 4 is the first slot, just past the count word.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].present) b.SetListEntry(4, uint32_t(i), at[i]);
}

std::vector<uint8_t> AudioGroupFile(const std::vector<AudioEntry>& entries)
{
    ChunkBody b(Tag("AUDO"));
    std::vector<uint32_t> at = AudioBody(b, entries);
    constexpr uint32_t kBodyAt = 16;
    std::vector<uint8_t> out(kBodyAt, 0);
    out.insert(out.end(), b.Bytes().begin(), b.Bytes().end());
    const char form[4] = {'F', 'O', 'R', 'M'};
    for (int k = 0; k < 4; ++k) out[size_t(k)] = uint8_t(form[k]);
    // The sizes leave out their own tag and size words: one 6-byte entry makes an 18-byte body and
    // a 34-byte file, so 26 goes here and 18 at byte 12.
    PutLE(out, 4, uint32_t(out.size() - 8));
    PutLE(out, 8, Tag("AUDO"));
    PutLE(out, 12, b.Size());
    // Adds the 16 header bytes to slot and offset alike: entry 0, at body position 8, is stored at
    // byte 20 as 24.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].present) PutLE(out, kBodyAt + 4 + 4 * i, kBodyAt + at[i]);
    return out;
}

}  // namespace gamedata
