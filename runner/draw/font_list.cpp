// The font list: fonts by index with their resource names. Slots are never removed; deleting a
// font empties its slot.
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/utf8.h"
#include "runner/draw/font.h"
#include "runner/draw/freetype_library.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"

namespace {

// Two parallel vectors hold the list: entry i of one is the font, entry i of the other its name,
// and a null font marks an empty slot. Font_Load rebuilds both from a chunk, while the Add
// functions push one entry to each through Append, so an index keeps its meaning until the whole
// list is cleared. The list owns the fonts and the strings; Font_Data and Font_Name hand out
// borrowed pointers that end with the slot's content.
std::vector<CFontKV*> s_items;
std::vector<std::string*> s_fontNames;

bool Valid(int index) { return index >= 0 && index < int(s_items.size()); }

void DeleteAllFonts()
{
    for (CFontKV* f : s_items) delete f;
    for (std::string* n : s_fontNames) delete n;
    s_items.clear();
    s_fontNames.clear();
}

// Appends a made font: its index, or -1 (the font destroyed) when it is not valid.
int Append(CFontKV* font)
{
    if (!font->m_valid) {
        delete font;
        return -1;
    }
    const int index = int(s_items.size());
    s_items.push_back(font);
    char name[32];
    // The index makes the name: the font that lands in slot 7 is called "__newfont7".
    std::snprintf(name, sizeof name, "__newfont%d", index);
    s_fontNames.push_back(new std::string(name));
    return index;
}

// Takes ownership of `font` in both outcomes: on refusal it is destroyed and the old font stays in
// place. The slot's name is left alone, and an emptied slot passes the index check too.
bool Replace(int index, CFontKV* font)
{
    if (!Valid(index) || !font->m_valid) {
        delete font;
        return false;
    }
    delete s_items[size_t(index)];
    s_items[size_t(index)] = font;
    return true;
}

// The map of a font whose characters run from `first`, one per frame of the sprite.
std::string RangeMap(int sprite, int first)
{
    std::string map;
    const CSprite* s = Sprite_Data(sprite);
    // With `first` 65 and a sprite of 3 frames the map is "ABC"; without a sprite it is empty.
    for (int i = 0; s && i < s->m_numb; ++i) {
        uint32_t c = uint32_t(first + i);
        char buf[8] = {};
        char* p = buf;
        utf8_add_char(&p, c);
        map.append(buf, size_t(p - buf));
    }
    return map;
}

}  // namespace

void Font_Init()
{
    // FreeType is set up with the first font file read (FreeType_Ready).
    DeleteAllFonts();
}

bool Font_Load(uint8_t* chunk, uint32_t size, uint8_t* base, const uint8_t* end, int version)
{
    if (size < 4) return true;
    uint32_t count;
    std::memcpy(&count, chunk, 4);
    // The count is cut to the offsets the chunk has room for: a size of 12 with a count of 5
    // leaves (12 - 4) / 4 = 2. The 64-bit product keeps a huge count from wrapping past this test.
    if (uint64_t(count) * 4 + 4 > size) count = (size - 4) / 4;
    DeleteAllFonts();
    s_items.assign(count, nullptr);
    s_fontNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        std::memcpy(&offset, chunk + 4 + 4 * size_t(i), 4);
        // A skipped record leaves its slot null, so the fonts after it keep their own indices.
        if (offset == 0 || base + offset + 44 > end) continue;
        const uint8_t* record = base + offset;
        auto* font = new CFontKV();
        font->LoadFromChunk(record, base, end, version);
        s_items[i] = font;
        uint32_t nameAt;
        std::memcpy(&nameAt, record, 4);
        const uint8_t* n = nameAt && base + nameAt < end ? base + nameAt : nullptr;
        // The name is used only if its terminating zero lies before `end`; otherwise the font gets
        // an empty name.
        s_fontNames[i] =
            new std::string(n && std::memchr(n, 0, size_t(end - n)) ? reinterpret_cast<const char*>(n) : "");
    }
    return true;
}

// Counts empty slots too: after one of three fonts is deleted this is still 3, while CountFonts
// gives 2.
int Font_Number() { return int(s_items.size()); }

bool Font_Exists(int index) { return Valid(index) && s_items[size_t(index)] != nullptr; }

const char* Font_Name(int index)
{
    if (!Font_Exists(index) || !s_fontNames[size_t(index)]) return "<undefined>";
    return s_fontNames[size_t(index)]->c_str();
}

// The lowest matching index wins; a null name finds nothing.
int Font_Find(const char* name)
{
    for (size_t i = 0; name && i < s_items.size(); ++i)
        if (s_items[i] && s_fontNames[i] && *s_fontNames[i] == name) return int(i);
    return -1;
}

CFontKV* Font_Data(int index) { return Valid(index) ? s_items[size_t(index)] : nullptr; }

int CountFonts()
{
    int n = 0;
    for (CFontKV* f : s_items) n += f != nullptr;
    return n;
}

int Font_Add(const char* fileName, float size, bool bold, bool italic, int first, int last)
{
    return Append(new CFontKV(fileName, size, bold, italic, first, last));
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation)
{
    return Append(new CFontKV(sprite, RangeMap(sprite, first).c_str(), proportional, separation));
}

int Font_AddSpriteExt(int sprite, const char* map, bool proportional, int separation)
{
    return Append(new CFontKV(sprite, map, proportional, separation));
}

bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation)
{
    return Replace(index, new CFontKV(sprite, RangeMap(sprite, first).c_str(), proportional, separation));
}

bool Font_ReplaceSpriteExt(int index, int sprite, const char* map, bool proportional, int separation)
{
    return Replace(index, new CFontKV(sprite, map, proportional, separation));
}

bool Font_Delete(int index)
{
    if (!Font_Exists(index)) return false;
    delete s_items[size_t(index)];
    delete s_fontNames[size_t(index)];
    s_items[size_t(index)] = nullptr;
    s_fontNames[size_t(index)] = nullptr;
    return true;
}

void Font_FreeTextures()
{
    for (CFontKV* f : s_items)
        if (f) f->FreeTexture();
}

void FINALIZE_Font_Main()
{
    Font_FreeTextures();
    // Fonts go before the library, because FT_Done_FreeType destroys the faces still open and
    // closing one afterwards would touch freed memory.
    DeleteAllFonts();
    if (g_FreeTypeLibrary) Ft().Done_FreeType(g_FreeTypeLibrary);
    g_FreeTypeLibrary = nullptr;
}
