#pragma once
// One OpenGL 2D texture and its life: made from an image block (decoded on first bind), from
// pixels or empty; bound on one of eight stages with the stage's sampler settings applied
// lazily; its GPU copy dropped at any time and made again on the next bind.
#include "runner/gfx/gl/context.h"
#include <cstdint>

enum eTextureFormat : int {
    eTextureFormat_A8R8G8B8 = 6,
    eTextureFormat_A4R4G4B4 = 11,
    eTextureFormat_Surface1 = 12,
    eTextureFormat_Surface2 = 13,
};

enum eTextureFlags : int { eTextureFlag_RenderTarget = 2, eTextureFlag_Depth = 4 };

enum eMipEnable : int { mip_asis = -1, mip_off = 0, mip_on = 1, mip_markedonly = 2 };

// Flag bits of a Texture.
enum : uint32_t {
    kTexWantsDepth = 0x01,
    kTexNoScale = 0x02,
    kTexNPOT = 0x04,
    kTexWantsDepth2 = 0x08,
    kTexMarkedForMips = 0x10,
    kTexHasMips = 0x20,
    kTexFromImage = 0x40,
    kTexAnnounced = 0x80,
    kTexKeepOnFlush = 0x100,
};

constexpr uint32_t kNoGLName = 0xFFFFFFFFu;

// What the alpha of a texture's GPU copy holds, learnt when its pixels are uploaded: the batch
// leaves blending off where it cannot change a pixel.
enum TextureAlpha : uint8_t {
    kAlphaMixed = 0,  // anything, or not known (render targets, pixels written by GL)
    kAlphaBinary = 1,  // every texel 0 or 255
    kAlphaOpaque = 2,  // every texel 255
    kAlphaMixedMapped = 3,  // anything, with the map of its see-through texels (opaqueBits)
};

struct Texture {
    int format = eTextureFormat_A8R8G8B8;
    int width = 0, height = 0;
    int mipLevels = 0;
    int textureId = -1;
    uint32_t flags = 0;
    uint32_t glName = kNoGLName;  // kNoGLName: no GPU copy
    int framebuffer = -1;
    int depthBuffer = -1, stencilBuffer = -1;
    int magFilter = -1, minFilter = -1, mipFilter = -1, wrapU = -1, wrapV = -1;
    float minLOD = -1.0f, maxLOD = -1.0f, lodBias = -1.0f;
    int anisotropy = -1;
    bool applyAll = true;
    int samplerStamp = -1;
    uint8_t alphaKind = kAlphaMixed;
    // For a binary-alpha or mapped texture, one bit per texel (row by row), set where the texel is
    // not see-through (alpha above 0: for binary alpha, opaque); the stamp names this build of it,
    // so that what was learnt from an older one is not reused.
    uint64_t* opaqueBits = nullptr;
    uint32_t opaqueStamp = 0;
    uint8_t* cpuBlock = nullptr;  // owned; width * height * 4 + 16 bytes
    uint8_t* cpuPixels = nullptr;
    const uint8_t* source = nullptr;  // not owned: the image block in the game data
    uint32_t sourceLength = 0;
    Texture* next = nullptr;

    static Texture* ms_pFirst;
};

struct ImageInfo {
    int width, height;
    int bitsPerPixel;
    int reserved0, reserved1, reserved2;
    int format;
};

extern Texture* g_pBlankTexture;
extern int g_numTextureSwaps;
extern bool g_ForceTextureSet;
extern bool g_bForceSurfaceFlush;
// MAX_TEXTURE_SIZE, g_SupportNPOT and g_MaxAniso are the context's capabilities (gl/context.h).

namespace Graphics {
Texture* CreateTexture(int width, int height, int mipLevels, int flags, int format);
Texture* CreateTextureFromFile(const void* block, uint32_t length, ImageInfo* info, int format, bool scalable);
Texture* CreateTextureFromData(const uint8_t* pixels, int width, int height, ImageInfo* info, int format);
bool CopySurface(Texture* texture, int ignored, int width, int height, const uint8_t* pixels);
// Stages outside 0-7 are ignored; null binds the blank texture.
void SetTexture(int stage, void* texture);
void PrefetchTexture(Texture* texture);
void FlushTexture(Texture* texture);
void TextureFlush(bool all);
void FreeTexture(Texture* texture);
bool UpdateRegion(Texture* texture, int x, int y, int width, int height);
void UpdateTexture(Texture* texture);
int GetMaxTextureSize();
}  // namespace Graphics

void InitTextureResources();
void FreeTextureResources();
void ResetCurrentTextures();
// The blank texture on the active stage, so that an upload leaves the recorded stages alone.
void InvalidateTextureState();
void SetLastTextureDirty(int stage = -1);
// Code that bound a texture on unit 0 itself (the present) says so: unit 0 is active in GL and
// its recorded texture is bound again at the next use.
void NoteUnitZeroRebound();
// What the stage holds (the blank texture for a stage bound to none), null when nothing is recorded.
Texture* StageTexture(int stage);
void UpdateCurrentTextureSettings(int stage);

int GetPOW2Size(int n);
// Pixels of the texture as the CPU sees them: decoded afresh for a PNG source (*decoded set;
// release with FreePNGFile), in place for a raw block, the CPU copy otherwise; null when there
// are none. The size of what is returned goes to width and height when given (the pixels of a
// scaled texture are its full-sized image).
uint8_t* GetCPUSideTextureData(Texture* texture, bool* decoded, int* width = nullptr, int* height = nullptr);
// Builds and uploads levels 1.. of the mip chain of 8-bit RGBA `pixels` to the bound texture.
void GenerateMips(Texture* texture, int width, int height, const uint8_t* pixels);
// The alpha kind of 8-bit RGBA pixels.
TextureAlpha ClassifyAlpha(const uint8_t* rgba, int width, int height);
// Sets the texture's alpha kind from the pixels of its GPU copy, with the map of opaque texels of
// a binary-alpha one.
void NoteTextureAlpha(Texture* texture, const uint8_t* rgba, int width, int height);
// One box-filter step of the mip chain: `src` of w x h into `dst` of its halved size.
void MipHalve(const uint8_t* src, int w, int h, uint8_t* dst);
