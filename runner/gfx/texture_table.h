#pragma once
// The texture table: everything above the GL layer names a texture by a small id, an index into
// one table of slots, and draws textures or rectangles of texture pages through it.
#include <cstdint>
#include <memory>
#include <vector>

struct Texture;
class CBitmap32;

struct TextureSlot {
    Texture* texture;
    int16_t width, height;  // logical size of the image in pixels
    float uPerPixel, vPerPixel;  // 1 / the size the texture coordinates span
    bool inUse;
};

// A texture-page entry, used in place in the game data (drawing repairs zero target sizes).
#pragma pack(push, 2)
struct VXTPageEntry {
    int16_t x, y, w, h;
    int16_t xOffset, yOffset;
    int16_t cropWidth, cropHeight;  // target size of the trimmed image
    int16_t originalWidth, originalHeight;  // untrimmed size
    int16_t tp;  // texture id (the chunk's page index until the loader rewrites it)
};
#pragma pack(pop)
static_assert(sizeof(VXTPageEntry) == 22, "a texture-page entry is 22 bytes");

// Slot records are never freed while the table lives; a freed slot is reused.
extern std::vector<std::unique_ptr<TextureSlot>> tex_textures;
extern int tex_numb;
// Whether render targets made from now on get a depth buffer; scripts may switch it off.
extern bool g_createsurfacedepthbuffers;

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool extra, int type);
int GR_Texture_Create_From_File(const void* block, uint32_t length);
// A texture from an image block of the game data; the chunk's bit 0 makes it scalable.
int GR_Texture_Create(const void* block, uint32_t length, bool ignored, bool scalable);
int GR_Texture_Create_And_Fill(int width, int height, const uint8_t* data, uint32_t length);
int GR_Texture_Add(Texture* texture, int width, int height);
// A CPU bitmap's pixels uploaded at once; -1 for null or an invalid bitmap.
int GR_Texture_Create_Direct(const CBitmap32* bitmap);
// One alpha byte a pixel, white in colour (glyph pages).
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* alpha);
// New pixels (width x height of the slot, RGBA) for a slot's texture.
void GR_Texture_Fill(int id, const uint8_t* pixels);
void GR_Texture_Preload(int id);
void GR_Texture_Set_Priority(int id, float priority);
void GR_Texture_Free(int id);
bool GR_Texture_Exists(int id);
TextureSlot* GR_Texture_Get(int id);
Texture* GR_Texture_Get_Surface(int id);
float GR_Texture_Get_Width(int id);
float GR_Texture_Get_Height(int id);
void GR_Texture_Set(int id);
// Frees every slot (and the textures still in use): the table starts afresh.
void GR_Texture_Init();
// At exit: every texture in use freed, then the table.
void GR_Texture_End();

// One quad of the texture: corners top-left, top-right, bottom-right, bottom-left, the texture
// rectangle (u0, v0) to (u1, v1) and a colour per corner.
void DrawIt_Color(Texture* texture, const float (&x)[4], const float (&y)[4], float u0, float v0, float u1, float v1,
                  uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);

// Drawing; each returns whether anything was drawn. Angles in radians.
bool GR_Texture_Draw_Simple(int id, float x, float y);
bool GR_Texture_Draw_Simple(VXTPageEntry* e, float x, float y);
bool GR_Texture_Draw_Pos(VXTPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha);
bool GR_Texture_Draw_Stretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);
bool GR_Texture_Draw(int id, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha);
bool GR_Texture_Draw(VXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle,
                     uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                          float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(VXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs,
                          float ys, float angle, uint32_t colour, float alpha);
// A part with a colour per corner (top-left, top-right, bottom-right, bottom-left).
bool GR_Texture_Draw_Part_Color(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                                float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha);
bool GR_Texture_Draw_Part_Color(VXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs,
                                float ys, float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha);
