/*
 * Checks the offsets inside the three sound chunks and passes each chunk to the audio module only
 * if the check succeeded. EntriesFit walks the offset list, and a lambda per chunk says what a
 * valid entry looks like.
 */
#include "runner/run/loading/sound_chunks.h"

#include "runner/audio/audio_chunks.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/run_console.h"

namespace {

constexpr size_t kSoundEntryBytes = 9 * 4;

// Each non-zero entry offset of the list must name a record that `fits` accepts.
template <typename Fits>
bool EntriesFit(const uint8_t* body, uint32_t size, const char* what, Fits fits)
{
    int64_t count = GameData_ListCount(body, size, what);
    if (count < 0) return false;
    // The count comes from the file, so its cost is charged before the walk: 100 entries cost 100
    // units of work and 6400 of memory.
    if (!GameData_Spend(uint64_t(count), uint64_t(count) * 64, what)) return false;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        // Offset 0 marks an empty slot and is accepted unchecked.
        if (offset != 0 && !fits(offset)) return false;
    }
    return true;
}

}  // namespace

bool SOND_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Run_ReleaseOutput("Audio_Load()\n");
    bool ok = EntriesFit(body, size, "SOND", [](uint32_t offset) {
        const uint8_t* entry = GameData_Record(offset, kSoundEntryBytes, "a sound");
        // The name must resolve, while a file name offset of 0 at +12 means there is none.
        return entry && GameData_String(GameData_U32(entry), "a sound name") &&
               (GameData_U32(entry + 12) == 0 || GameData_String(GameData_U32(entry + 12), "a sound file name"));
    });
    return ok && Audio_Load(body, size, file);
}

bool AGRP_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    // Groups mean something only to the audio system; without it every sound is in group 0.
    if (!g_UseNewAudio) return true;
    Run_ReleaseOutput("AudioGroup_Load()\n");
    bool ok = EntriesFit(body, size, "AGRP", [](uint32_t offset) {
        const uint8_t* entry = GameData_Record(offset, 4, "an audio group");
        return entry && (GameData_U32(entry) == 0 || GameData_String(GameData_U32(entry), "an audio group name"));
    });
    return ok && AudioGroup_Load(body, size, file);
}

bool AUDO_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Run_ReleaseOutput("Audio_WAVs()\n");
    bool ok = EntriesFit(body, size, "AUDO", [](uint32_t offset) {
        const uint8_t* entry = GameData_Record(offset, 4, "audio data");
        // The first check makes the length word readable, the second covers word and data
        // together: a length of 100 needs 104 bytes. Widening to size_t before adding keeps a huge
        // length from wrapping in a 64-bit build.
        return entry && GameData_Record(offset, 4 + size_t(GameData_U32(entry)), "audio data") != nullptr;
    });
    return ok && Audio_WAVs(body, size, file, 0);
}
