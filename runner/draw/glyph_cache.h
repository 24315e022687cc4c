#pragma once
// The glyph cache of a font read from a font file: one square RGBA texture cut into equal cells
// into which glyphs are rendered when a string first needs them. The cell given out longest ago
// is the one reused.
#include <cstdint>

struct FT_FaceRec_;
struct VXGlyph2;
struct Texture;

struct FTSlot {
    FTSlot* next = nullptr;  // towards the tail
    FTSlot* prev = nullptr;  // towards the head
    VXGlyph2* glyph = nullptr;
    int x = 0, y = 0;
    uint32_t lastUsed = 0;
};

class VXFTGlyphCache {
public:
    VXFTGlyphCache() = default;
    ~VXFTGlyphCache();
    VXFTGlyphCache(const VXFTGlyphCache&) = delete;
    VXFTGlyphCache& operator=(const VXFTGlyphCache&) = delete;

    // Takes the face (closed with the cache). The texture is never smaller than one cell and its
    // border, so a small page size cannot send cell writes outside it.
    bool Init(int width, int height, int unused, FT_FaceRec_* face, int glyphCount);
    FTSlot* GetLRUSlot(VXGlyph2* glyph, uint32_t frame, bool antialias);

    // The texture side that keeps at most four cells per character, halving from `start`.
    static int TextureSide(int start, int cellWidth, int cellHeight, int characters);

    FTSlot* m_head = nullptr;
    FTSlot* m_tail = nullptr;
    Texture* m_texture = nullptr;
    int m_textureId = -1;
    int m_slotCount = 0;
    FT_FaceRec_* m_face = nullptr;
    int m_cellWidth = 0, m_cellHeight = 0;
    int m_width = 0, m_height = 0;
    int m_gapX = 2, m_gapY = 2;
    int m_ascender = 0;  // pixels, rounded up

private:
    void Fill(int x, int y, int w, int h);
};

// The first face of a font file (a collection may hold several) whose style bits (1 italic,
// 2 bold) equal `style`; -1 when a face cannot be opened or none matches.
int FindFaceIndex(const uint8_t* bytes, long size, int style);

// 26.6 fixed point to pixels, rounded up.
inline int FT_Ceil(long v) { return int((v + 63) >> 6); }
