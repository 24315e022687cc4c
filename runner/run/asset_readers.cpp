#include "runner/run/asset_readers.h"

#include "runner/audio/audio_chunks.h"
#include "runner/run/game_data.h"

void Option_Init() { g_UseNewAudio = false; }

// Of the options only the audio switch is taken so far: it decides whether the sound chunks
// become playable sounds. The newer layout marks itself with a negative first word.
bool Option_Load(uint8_t* body, uint32_t size, uint8_t*)
{
    if (size >= 4 && GameData_I32(body) < 0) {
        if (size >= 16 && GameData_U32(body + 4) == 2) g_UseNewAudio = (GameData_U32(body + 8) & 4u) != 0;
    } else if (size >= 12) {
        g_UseNewAudio = GameData_U32(body + 8) != 0;
    }
    return true;
}
bool CLangMan::Language_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool Tags_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
