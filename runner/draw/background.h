#pragma once
// The background asset, mostly a tileset: one image (a texture-page entry of the game data, or a
// bitmap, texture and page entry of its own) and, for tilesets, the tile geometry and the tile
// ids that tilemaps index. The list owns backgrounds by index; a slot may be empty.
#include <cstdint>

#include "runner/gfx/texture_table.h"

class CBitmap32;
class IBitmap;

class CBackground {
public:
    CBackground() = default;
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    void Clear();
    void Free();  // Clear and delete

    // A BGND record; tileset fields only in the new generation from tileset version 2 on.
    bool LoadFromChunk(const uint8_t* record, const uint8_t* base, bool newGeneration);
    // Always true: a missing file or an image that does not decode leaves the background cleared
    // of its texture.
    bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
    void LoadFromFileData(const char* path, const uint8_t* bytes, int length, bool transparent, bool smooth,
                          bool preload, bool keepAlpha);
    // The image in the bytes by their signature (JPEG, GIF, PNG); false when none decodes.
    bool DecodeData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromJPEGData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                          bool keepAlpha);
    bool LoadFromGIFData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromPNGData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromData(const uint8_t* rgba, int width, int height, bool transparent, bool smooth, bool preload,
                      bool keepAlpha);
    void CreateFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool preload, bool keepAlpha);
    void CreateColor(int width, int height, uint32_t colour, bool preload);
    void CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload);
    void SetAlphaFromBackground(const CBackground* other);

    void InitTexture();
    void InitLocalTPE();
    void FreeTexture();
    void Assign(const CBackground* other);
    // Reads a game-data image back into a bitmap of its own; false when it has one already or
    // the page cannot be read.
    bool GenerateBitmapData();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool GetTransparent() const { return m_transparent; }
    bool Smooth() const { return m_smooth; }
    bool GetPreload() const { return m_preload; }
    const CBitmap32* GetBitmap() const { return m_bitmap; }
    // A new 24-bit platform bitmap of the background's own pixels, the caller's; null without.
    IBitmap* GetBitmap24() const;
    VXTPageEntry* GetTPE() const { return m_tpe; }
    bool HasLocalTPE() const { return m_localTPE; }
    int GetTextureID() const { return m_texture; }

    // Drawing, origin (0, 0); angles in degrees, colours 0xBBGGRR.
    bool DrawSimple(float x, float y);
    bool Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    bool DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha);
    bool DrawPart(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    bool DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    // Copies of the image from (x, y) across and down the region (left, top, width, height).
    bool DrawTiled(float x, float y, float xscale, float yscale, bool tileAcross, bool tileDown, float left, float top,
                   float width, float height, uint32_t colour, float alpha);

    int32_t m_width = 0, m_height = 0;
    bool m_transparent = false, m_smooth = false, m_preload = false;
    int32_t m_texture = -1;
    CBitmap32* m_bitmap = nullptr;
    VXTPageEntry* m_tpe = nullptr;
    bool m_localTPE = false;
    int32_t m_tileWidth = 0, m_tileHeight = 0;
    int32_t m_hBorder = 0, m_vBorder = 0;
    int32_t m_tileColumns = 0;
    int32_t m_framesPerTile = 0;
    int32_t m_tileCount = 0;
    int64_t m_frameTime = 0;  // millionths of a second
    const int32_t* m_tileIds = nullptr;  // tile count x frames per tile, in the game data

private:
    void SetBitmap(CBitmap32* bitmap);
    VXTPageEntry m_ownTPE{};
};

// The list.
void Background_Init();
bool Background_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Background_Free();
void Background_InitTextures();
void Background_FreeTextures();
int Background_Number();
bool Background_Exists(int index);
CBackground* Background_Data(int index);
const char* Background_Name(int index);
int Background_Find(const char* name);
void Background_CreateNew();

// A background loaded from a web address: the slot it goes to and how it is made (bit 0
// transparent, bit 1 smooth, bit 2 preload) once its bytes arrive.
struct SBackgroundWebLoad {
    int index;
    uint32_t flags;
};
// Starts downloading a background's bytes; the load is the request's to delete. Unset, web
// addresses are refused.
extern void (*g_pfnBackgroundHttpGet)(const char* url, SBackgroundWebLoad* load);
// The end of a web load: with status 200, bytes and a background in the slot, the bytes are
// decoded into it. Answers whether bytes arrived.
bool Background_WebLoadDone(const SBackgroundWebLoad& load, const char* url, int httpStatus, const uint8_t* data,
                            int length);
int Background_Add(const char* path, bool transparent, bool smooth, bool preload);
bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload);
int Background_Add_Alpha(const char* path, bool preload);
bool Background_Replace_Alpha(int index, const char* path, bool preload);
bool Background_Delete(int index);
int Background_Duplicate(int index);
bool Background_Assign(int destination, int source);
int Background_AddEmpty();
void FINALIZE_Background();
