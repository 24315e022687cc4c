// The effect-definitions chunk: a skipped word, a count, and per definition a record of two
// string offsets, its name and its JSON text.
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/game_data_checks.h"
#include "runner/layer/effect_info.h"
#include "runner/layer/layer_chunks.h"

namespace {

// Copies the bytes because a file offset need not be aligned for a 32-bit read.
uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// With checks installed their fail decides the answer; otherwise the error is raised and the load
// returns false.
bool Fail(const char* fmt, const char* name, const char* why)
{
    if (g_pGameDataChecks) return g_pGameDataChecks->fail(fmt, name, why);
    VXError(fmt, name, why);
    return false;
}

// Offset 0 means no string and gives null, which the caller must replace before use.
const char* Text(const uint8_t* file, uint32_t offset, const char* what)
{
    if (!offset) return nullptr;
    if (g_pGameDataChecks) return g_pGameDataChecks->string(offset, what);
    return reinterpret_cast<const char*>(file + offset);
}

}  // namespace

bool EffectDefs_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 8) return true;
    const int32_t count = int32_t(Word(body + 4));
    if (count <= 0) return true;
    // The product is taken in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32 bits
    // and pass. The subtraction cannot wrap, as size is at least 8 here.
    if (uint64_t(count) * 4 > size - 8)
        return Fail("bad game data: %s%s", "FEDS chunk lists more entries than it holds", "");
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = Word(body + 8 + 4 * uint32_t(i));
        if (!at) continue;
        if (g_pGameDataChecks && !g_pGameDataChecks->record(at, 8, "effect definition")) return false;
        const char* name = Text(file, Word(file + at), "effect definition name");
        const char* json = Text(file, Word(file + at + 4), "effect definition JSON");
        // Null can mean an absent string or a failed check, so failed() is asked before null
        // becomes empty text.
        if (g_pGameDataChecks && g_pGameDataChecks->failed()) return false;
        if (!name) name = "";
        auto info = std::make_unique<EffectInfo>();
        std::string error;
        // A bad definition ends the load, but those added before it stay registered.
        if (!info->SetupFromJson(json ? json : "", &error))
            return Fail("bad game data: effect definition \"%s\": %s", name, error.c_str());
        // The record's name is the key, whatever the JSON calls itself.
        g_EffectsManager.AddEffectInfo(name, std::move(info));
    }
    return true;
}
