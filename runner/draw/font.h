#pragma once
// A font asset: glyph records sorted by character code, each followed by its kerning pairs, and
// the image the glyphs are cut from (a page entry of the game data, an own texture, a FreeType
// glyph cache or a sprite). The font list keeps fonts by index with their resource names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/draw/glyph_cache.h"
#include "runner/gfx/texture_table.h"

class CStream;
class IVXFont;

// One glyph, laid out as in the game data: 16 bytes, then `kerningCount` pairs.
#pragma pack(push, 2)
struct VXKerning {
    uint16_t other;  // the character drawn just before
    int16_t amount;
};
struct VXGlyph2 {
    uint16_t ch;
    int16_t x, y;  // in the image (FreeType fonts: the cache cell, -1 when not resident)
    int16_t w;  // sprite fonts: the frame index
    int16_t h;
    int16_t shift;  // pen advance
    int16_t offset;  // pen to the image's left edge
    int16_t kerningCount;
    const VXKerning* Pairs() const { return reinterpret_cast<const VXKerning*>(this + 1); }
};
#pragma pack(pop)
static_assert(sizeof(VXGlyph2) == 16, "a glyph record is 16 bytes");
static_assert(sizeof(VXKerning) == 4, "a kerning pair is 4 bytes");

// Font data compiled into the runner: glyph records with their pairs and an encoded image.
struct VXEmbeddedGlyph {
    VXGlyph2 glyph;
    const VXKerning* pairs;
};
struct VXEmbeddedFont {
    const void* unused;
    const char* name;
    int32_t size;
    int32_t bold, italic;
    uint32_t rangeWord;
    int32_t last;
    float xscale, yscale;
    int32_t glyphCount;
    const VXEmbeddedGlyph* glyphs;
    int32_t kerningCount;
    int32_t imageBytes;
    const uint8_t* image;
};
extern const VXEmbeddedFont Font_builtin;

// The white vertical rectangle drawn for characters a font lacks.
constexpr uint32_t kMissingGlyph = 0x25AF;

class CFontKV {
public:
    CFontKV();
    CFontKV(const char* fileName, float size, bool bold, bool italic, int first, int last);
    CFontKV(int sprite, const char* map, bool proportional, int separation);
    CFontKV(const uint8_t* boxes, int first, int last, int textureId);
    explicit CFontKV(const VXEmbeddedFont* data);
    virtual ~CFontKV();
    CFontKV(const CFontKV&) = delete;
    CFontKV& operator=(const CFontKV&) = delete;

    void Clear();
    // A VXFont2 record (game data version above 16) or a VXFont record; offsets from `base`.
    // `end` bounds every read: a glyph that does not fit ends the table there.
    bool LoadFromChunk(const uint8_t* record, uint8_t* base, const uint8_t* end, int version);
    bool LoadFromChunk_Prev(const uint8_t* record, uint8_t* base, const uint8_t* end);
    bool LoadRecord(const uint8_t* record, uint8_t* base, const uint8_t* end, bool current);
    bool LoadFromStream(CStream* stream);
    void InitTexture();
    void FreeTexture();
    void Assign(const CFontKV* other);

    VXGlyph2* GetGlyph(uint32_t ch, bool flag = false);
    static const VXKerning* GetKerning(uint32_t prev, const VXGlyph2* glyph);
    int GetShift(uint32_t ch);

    const char* GetName() const { return m_name.c_str(); }
    float GetSize() const { return m_size; }
    bool GetBold() const { return m_bold; }
    bool GetItalic() const { return m_italic; }
    int GetFirst() const { return m_first; }
    int GetLast() const { return m_last; }
    // The page entry when the font has one (isEntry set), else the texture id.
    intptr_t GetTexture(bool* isEntry = nullptr) const;
    // A new descriptor of the font (delete it): its name and size, style 1 bold and 2 italic. The
    // font itself is left as it is: its line height is what its text is measured by.
    IVXFont* GetFont() const;

    // One line of text, 0-ended code points; colours 0xBBGGRR, angles in degrees.
    void Draw_String(float x, float y, const uint32_t* text, uint32_t colour, float alpha);
    void Draw_String_Transformed(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                 uint32_t colour, float alpha);
    void Draw_String_Color(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                           float alpha);
    void Draw_String_Transformed_Color(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                       uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    int TextWidth(const uint32_t* text);
    int TextHeight(const uint32_t* text) const;

    bool IsSpriteFont() const { return m_sprite >= 0; }
    bool IsFreeType() const { return m_cache != nullptr; }
    VXFTGlyphCache* Cache() const { return m_cache.get(); }

    std::string m_name;
    VXTPageEntry* m_tpe = nullptr;  // in the game data, or &m_ownTPE
    VXTPageEntry m_ownTPE{};
    std::vector<uint8_t> m_pixels;  // stream fonts: one alpha byte per texel
    std::vector<VXGlyph2*> m_glyphs;  // sorted by character
    std::vector<uint16_t> m_glyphStore;  // the records this font owns, with their pairs
    std::vector<uint8_t> m_fileBytes;  // FreeType fonts: the font file
    std::vector<FTSlot*> m_slots;  // FreeType fonts: one per glyph-table index
    float m_size = 12.0f;
    int m_ascenderOffset = 0;
    int m_charset = 0;
    int m_antialias = 0;
    int m_first = 32, m_last = 128;
    int m_sprite = -1;
    int m_texWidth = 0, m_texHeight = 0;
    int m_lineHeight = 0;
    int m_textureId = -1;
    float m_sx = 1.0f, m_sy = 1.0f;
    bool m_bold = false, m_italic = false;
    bool m_valid = true;

private:
    friend class FontFaceBuilder;
    bool CreateIt();
    void ApplyRangeWord(uint32_t word);
    // Lays the records out in m_glyphStore and points the table at them, sorted.
    void OwnGlyphs(const std::vector<VXGlyph2>& glyphs, const std::vector<std::vector<VXKerning>>& pairs);
    void ComputeLineHeight();
    std::unique_ptr<VXFTGlyphCache> m_cache;
};

// Fonts made while this is true render anti-aliased.
extern bool g_FontAntialias;
// The starting side of a FreeType font's glyph-cache texture (font_texture_page_size).
extern int g_nFontTextureSize;
// The current frame number, for the glyph cache's reuse rule.
uint32_t Font_FrameNumber();

// The font list.
void Font_Init();
// The FONT chunk; offsets from `base`, `end` one past the game data; `version` is the game data's.
bool Font_Load(uint8_t* chunk, uint32_t size, uint8_t* base, const uint8_t* end, int version);
int Font_Number();
bool Font_Exists(int index);
const char* Font_Name(int index);
int Font_Find(const char* name);
CFontKV* Font_Data(int index);
int CountFonts();
int Font_Add(const char* fileName, float size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* map, bool proportional, int separation);
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int index, int sprite, const char* map, bool proportional, int separation);
bool Font_Delete(int index);
void Font_FreeTextures();
void FINALIZE_Font_Main();
