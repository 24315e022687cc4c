/*
 * Keeps a table of ten high scores, best first, and converts it to and from the bytes of a save
 * file. INITIALIZE_Score has to run before HighScore_InitLoad, because decoding leaves the entries
 * it doesn't reach as they were. HighScore_Add sets the changed flag, and FINALIZE_Score writes
 * the file only when that flag is set, then releases the names.
 */
#include "runner/data/hiscore.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/data/whole_file.h"

// Index 0 is place 1. Each name is null or a heap string owned by its entry.
HighScoreEntry g_hiScores[10] = {};
bool g_HighScore_Changed = false;
int32_t newind = 0;
const char* HighScore_Nobody = "<nobody>";
const char* g_pHiScoreFilename = "hiscore.dat";

namespace {

const int kEntries = 10;
const uint32_t kMaxName = 256;

char* Copy(const char* text) { return strdup(text ? text : ""); }

void SetEntry(HighScoreEntry& e, const char* name, int score)
{
    // Copied before the old name is freed, since the caller may pass that very text.
    char* copy = Copy(name);
    std::free(e.name);
    e.name = copy;
    e.score = score;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The top byte is widened to unsigned first, as shifting 0x80 or more by 24 would overflow an int.
uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

bool ValidPlace(int place) { return place >= 1 && place <= kEntries; }

}  // namespace

void INITIALIZE_Score()
{
    for (HighScoreEntry& e : g_hiScores) SetEntry(e, HighScore_Nobody, 0);
}

void HighScore_Clear() { INITIALIZE_Score(); }

void HighScore_Add(const char* name, int score)
{
    // An equal score goes below those already there: 70 added to 90, 70, 70, 50 lands at index 3.
    int at = 0;
    while (at < kEntries && g_hiScores[at].score >= score) ++at;
    // A score that beats none of the ten changes nothing, not even newind.
    if (at == kEntries) return;
    std::free(g_hiScores[kEntries - 1].name);
    // The shift moves name pointers, so the slot at the insertion point still shares its name with
    // the next one. It is overwritten without a free for that reason.
    for (int i = kEntries - 1; i > at; --i) g_hiScores[i] = g_hiScores[i - 1];
    g_hiScores[at].name = Copy(name);
    g_hiScores[at].score = score;
    newind = at;
    g_HighScore_Changed = true;
}

int HighScore_Value(int place) { return ValidPlace(place) ? g_hiScores[place - 1].score : 0; }

const char* HighScore_Name(int place)
{
    if (!ValidPlace(place) || !g_hiScores[place - 1].name) return "";
    return g_hiScores[place - 1].name;
}

void SetAll(int place, const char* name, int score)
{
    if (ValidPlace(place)) SetEntry(g_hiScores[place - 1], name, score);
}

void HighScore_Show(int) {}

std::vector<uint8_t> HighScore_Encode()
{
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C'};
    // Holds the place of the total length, which is known only at the end. Ten "<nobody>" entries
    // take 16 bytes each, which makes 168 with the header.
    PutU32(out, 0);
    for (const HighScoreEntry& e : g_hiScores) {
        uint32_t n = e.name ? static_cast<uint32_t>(std::strlen(e.name)) : 0;
        PutU32(out, n);
        out.insert(out.end(), e.name, e.name + n);
        while (out.size() % 4) out.push_back(0xF0);
        PutU32(out, static_cast<uint32_t>(e.score));
    }
    uint32_t total = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
    return out;
}

bool HighScore_Decode(const uint8_t* data, int length)
{
    if (!data || length < 8 || std::memcmp(data, "HISC", 4) != 0) return false;
    uint32_t total = GetU32(data + 4);
    // A total shorter than the data is accepted; a longer one means the file was cut off.
    if (total > static_cast<uint32_t>(length)) return false;
    // Entries are read only as far as the file goes: a cut-off entry and the ones after it
    // keep their initial values.
    size_t pos = 8;
    const size_t end = static_cast<size_t>(length);
    for (HighScoreEntry& e : g_hiScores) {
        if (pos + 4 > end) break;
        uint32_t n = GetU32(data + pos);
        if (n > kMaxName) break;
        // Rounds up to a multiple of four, as the writer pads: 5 becomes 8.
        size_t padded = (static_cast<size_t>(n) + 3) & ~static_cast<size_t>(3);
        // Covers the length, the padded name and the score together, so an entry is taken whole or
        // not at all.
        if (pos + 4 + padded + 4 > end) break;
        std::string name(reinterpret_cast<const char*>(data + pos + 4), n);
        pos += 4 + padded;
        int score = static_cast<int32_t>(GetU32(data + pos));
        pos += 4;
        // An entry without a name keeps no name, as it was written.
        char* copy = n ? Copy(name.c_str()) : nullptr;
        std::free(e.name);
        e.name = copy;
        e.score = score;
    }
    return true;
}

void HighScore_InitLoad()
{
    int length = 0;
    uint8_t* data = LoadSave::ReadSaveFile(g_pHiScoreFilename, &length);
    if (data) HighScore_Decode(data, length);
    std::free(data);
    // The table now matches what was loaded, so there is nothing to write back.
    g_HighScore_Changed = false;
}

void FINALIZE_Score()
{
    if (g_HighScore_Changed) {
        // The image is built while the names are still allocated.
        std::vector<uint8_t> image = HighScore_Encode();
        LoadSave::WriteFile(g_pHiScoreFilename, image.data(), static_cast<int>(image.size()));
        g_HighScore_Changed = false;
    }
    for (HighScoreEntry& e : g_hiScores) {
        std::free(e.name);
        // Nulled so that a later INITIALIZE_Score doesn't free the name twice.
        e.name = nullptr;
    }
}
