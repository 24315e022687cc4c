/*
 * Keeps textures on one linked list and gives them GL copies, mostly at their first bind, from
 * encoded source bytes, CPU pixels or, for a render target, an empty level. SetTexture is the main
 * path: it makes the GL copy valid for the stage's mip mode, binds it and writes the sampler
 * settings that differ. The records of each stage's last texture, its dirty mark and the active
 * stage let repeated binds be skipped, so code that binds by direct GL calls must mark the stage
 * dirty. Flushing drops the GL copy but keeps the object for a later remake; freeing also unlinks
 * and deletes it.
 */
#include "runner/gfx/gl/texture.h"

#include <cstring>
#include <initializer_list>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/surface_spare.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/texture_debug.h"
#include "runner/gfx/image_readers.h"

Texture* Texture::ms_pFirst = nullptr;
Texture* g_pBlankTexture = nullptr;
int g_numTextureSwaps = 0;
// While true, SetTexture binds again even what the stage already holds.
bool g_ForceTextureSet = false;
// Unless this is set, FlushTexture leaves a texture with a framebuffer alone: a target made by
// CreateTexture has no CPU pixels to be remade from.
bool g_bForceSurfaceFlush = false;

namespace {

// Not owned: ForgetStages must clear a texture from here before it is deleted.
Texture* s_lastTexture[kSamplerCount] = {};
// True when GL may hold something other than the recorded texture; the next SetTexture on that
// stage then binds without comparing.
bool s_lastDirty[kSamplerCount] = {};
// The texture unit last made active, or -1 when that is unknown, which makes the next
// ActivateStage call GL.
int s_activeStage = -1;

constexpr uint32_t kTagPNG = 0x474E5089u;
constexpr uint32_t kTagRaw = 0x20574152u;
constexpr uint32_t kTagPVR = 0x21525650u;

enum class Form { Unknown, PNG, Raw, PVR };

// Low byte first whatever the machine's own order, and p need not be aligned: bytes 1, 2, 0, 0
// give 513. The caller makes sure that four bytes are there.
uint32_t TextureWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Each length test covers the whole header of its form, so code that switches on the answer may
// read the header words without testing again: 16 bytes for raw, 48 for PVR, whose tag sits at
// offset 44. A null source is Unknown.
Form FormOf(const Texture* t)
{
    if (!t->source) return Form::Unknown;
    uint32_t n = t->sourceLength;
    uint32_t first = n >= 4 ? TextureWord(t->source) : 0;
    if (n >= 8 && first == kTagPNG) return Form::PNG;
    if (n >= 16 && first == kTagRaw) return Form::Raw;
    if (n >= 48 && TextureWord(t->source + 44) == kTagPVR) return Form::PVR;
    return Form::Unknown;
}

// n & (n - 1) clears the lowest set bit: 64 gives 0, while 96 leaves 64.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

void SetNPOTFlags(Texture* t)
{
    if (!IsPowerOfTwo(t->width) || !IsPowerOfTwo(t->height)) t->flags |= kTexNPOT;
}

void ActivateStage(int stage)
{
    if (stage == s_activeStage) return;
    g_GL.ActiveTexture(GLenum(GL_TEXTURE0 + stage));
    s_activeStage = stage;
}

int StageMipMode(int stage) { return int(g_States.GetCurrentSamplerState(stage, eSS_MipEnable)); }

// GL takes the texel filter and the filter between levels as one value, so the two settings are
// joined here: minFilter 1 with mipFilter 0 gives GL_LINEAR_MIPMAP_NEAREST.
int MinFilterWithMips(int minFilter, int mipFilter)
{
    bool linearMin = minFilter != 0;
    if (mipFilter == 0) return linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Writes the active stage's sampler settings to its texture, each parameter only when it differs
// from what this texture last had, and nothing at all under unchanged settings.
void ApplySampler()
{
    int s = s_activeStage;
    if (s < 0) return;
    Texture* t = s_lastTexture[s] ? s_lastTexture[s] : g_pBlankTexture;
    // The stamp is the settings' update number when this texture was last brought in line. Code
    // that makes or swaps the GL texture sets it to -1 and applyAll to true, so that the new
    // object is not skipped here.
    if (!t || t->samplerStamp == g_TexParamUpdateID) return;
    // A new GL texture starts with GL's default parameters, so the values remembered for the old
    // one prove nothing and every parameter is written once.
    bool all = t->applyAll;
    int mag = g_TextureFilterMag[s] == 1 ? GL_LINEAR : GL_NEAREST;
    if (all || t->magFilter != mag) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    t->magFilter = mag;
    if ((t->flags & kTexHasMips) && t != g_pBlankTexture) {
        int min = MinFilterWithMips(g_TextureFilterMin[s], g_TextureFilterMip[s]);
        if (all || t->minFilter != min || t->mipFilter != g_TextureFilterMip[s])
            g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        t->minFilter = min;
        t->mipFilter = g_TextureFilterMip[s];
        if (all || t->lodBias != g_TextureMipBias[s])
            g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, g_TextureMipBias[s]);
        t->lodBias = g_TextureMipBias[s];
        if (g_MaxAniso > 0) {
            // Anisotropy above 1 needs mip filter 2 and is capped by g_MaxAniso: a stage asking
            // for 16 under a cap of 8 gets 8, and with another mip filter it gets 1.
            int aniso = g_TextureFilterMip[s] == 2
                            ? (g_TextureMaxAniso[s] < g_MaxAniso ? g_TextureMaxAniso[s] : g_MaxAniso)
                            : 1;
            if (all || t->anisotropy != aniso)
                g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(aniso));
            t->anisotropy = aniso;
        }
        if (all || t->minLOD != g_TextureMinMip[s])
            g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, g_TextureMinMip[s]);
        t->minLOD = g_TextureMinMip[s];
        if (all || t->maxLOD != g_TextureMaxMip[s])
            g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, g_TextureMaxMip[s]);
        t->maxLOD = g_TextureMaxMip[s];
    } else {
        // A mipmapping filter on a texture without its mip chain would make it incomplete in GL,
        // so the plain filters are used. The -1 recorded as mipFilter makes the branch above write
        // the min filter again once the texture has mips.
        int min = g_TextureFilterMin[s] == 1 ? GL_LINEAR : GL_NEAREST;
        if (all || t->minFilter != min || t->mipFilter != -1)
            g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        t->minFilter = min;
        t->mipFilter = -1;
    }
    int wrapU = g_TextureWrapModeU[s] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    int wrapV = g_TextureWrapModeV[s] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    if (all || t->wrapU != wrapU) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapU);
    if (all || t->wrapV != wrapV) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapV);
    t->wrapU = wrapU;
    t->wrapV = wrapV;
    t->applyAll = false;
    t->samplerStamp = g_TexParamUpdateID;
}

bool WantsMips(const Texture* t, int mode)
{
    return mode == mip_on || (mode == mip_markedonly && (t->flags & kTexMarkedForMips));
}

// Binds without going through the stage record, hence the dirty mark: without it, the next
// SetTexture of the recorded texture would be skipped while GL still holds this new one. The name
// is left bound for the upload, and the caller must store it in glName.
GLuint NewBoundTexture()
{
    GLuint name = 0;
    g_GL.GenTextures(1, &name);
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    SetLastTextureDirty();
    return name;
}

// Level 0 from 8-bit RGBA pixels on the bound texture, then the mip chain when the mode asks.
void UploadRGBA(Texture* t, int w, int h, const uint8_t* pixels, int mode)
{
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    NoteTextureAlpha(t, pixels, w, h);
    t->flags |= kTexFromImage;
    if (WantsMips(t, mode)) GenerateMips(t, w, h, pixels);
}

void LoadTextureFromPNG(Texture* t, int mode)
{
    int w = 0, h = 0;
    uint8_t* pixels = ReadPNGFile(t->source, int(t->sourceLength), &w, &h, !(t->flags & kTexNoScale));
    // glName stays kNoGLName after a failed read, so the blank texture is drawn in its place and
    // each later SetTexture tries the read again.
    if (!pixels) {
        dbg_csol->Output("LoadTextureFromPNG :: a PNG error occured\n");
        return;
    }
    t->width = w;
    t->height = h;
    GLuint name = NewBoundTexture();
    UploadRGBA(t, w, h, pixels, mode);
    FreePNGFile();
    t->glName = name;
    t->format = eTextureFormat_A8R8G8B8;
}

void LoadRaw(Texture* t, int mode)
{
    const uint8_t* b = t->source;
    uint32_t w = TextureWord(b + 4), h = TextureWord(b + 8), kind = TextureWord(b + 12);
    // The pixels follow a 16-byte header, two bytes each for kind 1 and four for any other: a 64 x
    // 32 image needs 16 + 4096 = 4112 bytes as kind 1 and 8208 otherwise. Longer data is accepted,
    // shorter is refused before any GL texture is made.
    uint64_t need = 16 + uint64_t(w) * h * (kind == 1 ? 2 : 4);
    if (w == 0 || h == 0 || w > 0x7fff || h > 0x7fff || need > t->sourceLength) {
        dbg_csol->Output("FAILED: raw texture %ux%u does not fit its %u bytes\n", w, h, t->sourceLength);
        return;
    }
    t->width = int(w);
    t->height = int(h);
    GLuint name = NewBoundTexture();
    if (kind == 1) {
        t->format = eTextureFormat_A4R4G4B4;
        // Rows of two-byte texels may end off a four-byte boundary: three texels take 6 bytes, and
        // under the usual alignment of 4 GL would step 8 and skew the image. Uploads elsewhere
        // rely on 4, so it is put back. This branch does not set kTexFromImage, which keeps
        // MakeValid from asking it for mips.
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, int(w), int(h), 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, b + 16);
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else {
        t->format = eTextureFormat_A8R8G8B8;
        UploadRGBA(t, int(w), int(h), b + 16, mode);
    }
    t->glName = name;
}

// The lazy upload: the texture's GPU copy from its source image, its CPU copy or, for a render
// target, an empty level 0.
void MakeGPUCopy(Texture* t, bool reset, int mode)
{
    // Whoever makes the blank texture passes reset as false, because InvalidateTextureState itself
    // comes here to make it.
    if (reset && g_UsingGL2 == 1 && t != g_pBlankTexture) InvalidateTextureState();
    // Mixed promises nothing about the pixels, so it is the value to hold until an upload has
    // looked at them.
    t->alphaKind = kAlphaMixed;
    if (t->source) {
        switch (FormOf(t)) {
        case Form::PNG:
            dbg_csol->Output("Texture #3 %d,%d\n", t->width, t->height);
            LoadTextureFromPNG(t, mode);
            break;
        case Form::Raw:
            LoadRaw(t, mode);
            break;
        case Form::PVR:
            // The order is height then width here, the reverse of the raw header.
            t->width = int(TextureWord(t->source + 8));
            t->height = int(TextureWord(t->source + 4));
            t->format = eTextureFormat_A8R8G8B8;
            // This runner carries no PowerVR decoder: the texture stays without a GPU copy.
            dbg_csol->Output("FAILED: PowerVR texture data cannot be decoded here\n");
            break;
        default:
            dbg_csol->Output("FAILED: Unknown texture format. %08x\n",
                             t->sourceLength >= 4 ? TextureWord(t->source) : 0u);
            break;
        }
    } else {
        dbg_csol->Output("Texture #1 %d,%d\n", t->width, t->height);
        if (t->cpuPixels) {
            dbg_csol->Output("Texture #2 %d,%d\n", t->width, t->height);
            GLuint name = NewBoundTexture();
            UploadRGBA(t, t->width, t->height, t->cpuPixels, mode);
            t->glName = name;
        } else {
            // A render target whose GPU copy was dropped: an empty level 0 and a new framebuffer.
            GLuint name = NewBoundTexture();
            g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            t->glName = name;
            _SetupRenderTargetFBO(t, t->width, t->height);
        }
    }
    t->flags |= kTexAnnounced;
    if (g_TextureDebugMessages) TextureDebugReady(t);
    SetNPOTFlags(t);
    t->applyAll = true;
    t->samplerStamp = -1;
}

// Re-makes the GPU copy when it is missing or no longer fits the stage's mip mode.
void MakeValid(Texture* t, bool reset, int mode)
{
    // A missing copy is made in every mode. Beyond that, mip_off remakes a texture that has mips
    // and mip_on one made from an image without them, while mip_asis takes any copy as it is. The
    // kTexFromImage test leaves render targets alone under mip_on, since they have no image to
    // build a chain from.
    if (!t) return;
    bool has = t->glName != kNoGLName;
    bool mips = (t->flags & kTexHasMips) != 0;
    bool remake = !has;
    if (mode == mip_off) remake |= mips;
    if (mode == mip_on) remake |= (t->flags & kTexFromImage) && !mips;
    if (mode == mip_markedonly) {
        bool marked = (t->flags & kTexMarkedForMips) != 0;
        // A marked texture that cannot carry mips (4444 data) is not re-made on every bind.
        remake |= (marked && (t->flags & kTexFromImage) && !mips) || (!marked && mips);
    }
    if (!remake) return;
    // The old copy must go first: this deletes its GL name and clears kTexHasMips, so the flags
    // describe the new copy alone.
    if (has) Graphics::FlushTexture(t);
    MakeGPUCopy(t, reset, mode);
}

void BindOnActiveStage(Texture* t)
{
    int s = s_activeStage;
    if (s_lastTexture[s] != t) ++g_numTextureSwaps;
    GLuint name = t->glName;
    // A texture whose data could not be decoded draws as the blank texture until a bind succeeds.
    if (name == kNoGLName) name = g_pBlankTexture && g_pBlankTexture->glName != kNoGLName ? g_pBlankTexture->glName : 0;
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    // The record names t even when the blank texture's name was bound for it; SetTexture also
    // tests glName, so such a texture is not mistaken for one that is ready.
    s_lastTexture[s] = t;
    s_lastDirty[s] = false;
    ApplySampler();
}

// Without this a stage could keep a pointer to a deleted texture, or take a new one at the same
// address as already bound. The dirty mark makes the next SetTexture bind whatever it is given.
void ForgetStages(Texture* t)
{
    for (int i = 0; i < kSamplerCount; ++i)
        if (s_lastTexture[i] == t) {
            s_lastTexture[i] = nullptr;
            s_lastDirty[i] = true;
        }
}

void DeleteGL(Texture* t)
{
    t->alphaKind = kAlphaMixed;
    // Its second storage draws through the same depth and stencil buffers: it goes first.
    GLSurfaceSpare_Drop(t);
    // Both notices come before any delete, since a put-off copy may still need this texture or its
    // framebuffer to take the pixels from.
    if (t->glName != kNoGLName && t->glName != 0) GLViewColour_BeforeTextureChange(t->glName);
    if (t->framebuffer > 0) GLViewColour_BeforeFramebufferDelete(unsigned(t->framebuffer));
    if (t->glName != kNoGLName && t->glName != 0) {
        GLuint name = t->glName;
        g_GL.DeleteTextures(1, &name);
    }
    // An empty texture keeps name 0: it goes on counting as uploaded, and MakeValid does not try
    // to build it.
    if (t->width > 0 && t->height > 0) t->glName = kNoGLName;
    if (t->framebuffer > 0) {
        GLuint fb = GLuint(t->framebuffer);
        // GL may hand the same name out again, and what is known of this framebuffer must not pass
        // to the next one.
        GLDepthStencil_Forget(fb);
        g_GL.DeleteFramebuffersEXT(1, &fb);
    }
    for (int* rb : {&t->depthBuffer, &t->stencilBuffer})
        if (*rb > 0) {
            GLuint name = GLuint(*rb);
            g_GL.DeleteRenderbuffersEXT(1, &name);
        }
    t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
}

void CopyRows(Texture* t, int width, int height, const uint8_t* pixels)
{
    if (!t->cpuPixels || !pixels) return;
    // Only the part common to both sizes is copied, from the first row and column. For a 100 x 50
    // image in a 128 x 64 texture that is 50 rows of 400 bytes, read 400 apart and written 512
    // apart, and the rest is zeroed first.
    int w = width < t->width ? width : t->width, h = height < t->height ? height : t->height;
    if (t->width > width || t->height > height) std::memset(t->cpuPixels, 0, size_t(t->width) * size_t(t->height) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(t->cpuPixels + size_t(y) * size_t(t->width) * 4, pixels + size_t(y) * size_t(width) * 4,
                    size_t(w) * 4);
    if (g_UsingGL2 == 1 && t->glName == kNoGLName) {
        Graphics::FlushTexture(t);
        MakeGPUCopy(t, true, mip_asis);
    } else if (g_UsingGL2 == 1) {
        Graphics::UpdateRegion(t, 0, 0, t->width, t->height);
    }
    dbg_csol->Output("finished(2)!!\n");
}

void Link(Texture* t)
{
    t->next = Texture::ms_pFirst;
    Texture::ms_pFirst = t;
}

// Reads the header alone, so a texture has its size and format before anything is decoded or
// uploaded. Unrecognised data leaves them as they were.
void SetTextureInfo(Texture* t)
{
    switch (FormOf(t)) {
    case Form::PNG: {
        int w = 0, h = 0;
        if (ReadPNGFileHeader(t->source, int(t->sourceLength), &w, &h)) {
            t->width = w;
            t->height = h;
        } else {
            dbg_csol->Output("getTextureInfo :: a PNG error occured\n");
        }
        t->format = eTextureFormat_A8R8G8B8;
        break;
    }
    case Form::Raw:
        t->width = int(TextureWord(t->source + 4) & 0x7fff);
        t->height = int(TextureWord(t->source + 8) & 0x7fff);
        t->format = TextureWord(t->source + 12) == 1 ? eTextureFormat_A4R4G4B4 : eTextureFormat_A8R8G8B8;
        break;
    case Form::PVR:
        t->width = int(TextureWord(t->source + 8) & 0x7fff);
        t->height = int(TextureWord(t->source + 4) & 0x7fff);
        t->format = eTextureFormat_A8R8G8B8;
        break;
    default:
        break;
    }
}

void FillInfo(ImageInfo* info, const Texture* t)
{
    if (!info) return;
    info->width = t->width;
    info->height = t->height;
    info->bitsPerPixel = t->format == eTextureFormat_A8R8G8B8 ? 32 : 16;
    info->reserved0 = info->reserved1 = info->reserved2 = 0;
    info->format = t->format;
}

}  // namespace

int GetPOW2Size(int n)
{
    // 100 gives 128, 64 stays 64, and 0 or less gives 1. Growth stops at the first power that
    // reaches MAX_TEXTURE_SIZE, so the result can be smaller than n.
    int p = 1;
    while (p < n && p < MAX_TEXTURE_SIZE) p <<= 1;
    return p;
}

Texture* StageTexture(int stage) { return stage >= 0 && stage < kSamplerCount ? s_lastTexture[stage] : nullptr; }

void SetLastTextureDirty(int stage)
{
    // A negative stage means the active one; while no stage is known to be active, nothing is
    // marked.
    if (stage < 0) stage = s_activeStage;
    if (stage >= 0 && stage < kSamplerCount) s_lastDirty[stage] = true;
}

// For code that has made unit 0 active and bound a texture there by direct GL calls: the records
// are corrected without calling GL.
void NoteUnitZeroRebound()
{
    s_activeStage = 0;
    s_lastDirty[0] = true;
}

// Puts the blank texture on the active stage, in GL and in the record alike. What was bound there
// is no longer bound, so a caller that still needs it must set it again.
void InvalidateTextureState()
{
    // Before the blank texture exists (it is being made) there is nothing to reset to.
    if (g_UsingGL2 != 1 || !g_pBlankTexture) return;
    if (s_activeStage < 0) ActivateStage(0);
    int s = s_activeStage;
    if (s_lastTexture[s] != g_pBlankTexture) ++g_numTextureSwaps;
    s_lastTexture[s] = g_pBlankTexture;
    // A flush may have dropped the blank texture's GL copy, and it is remade here before use.
    if (g_pBlankTexture->glName == kNoGLName) MakeGPUCopy(g_pBlankTexture, false, mip_asis);
    g_GL.BindTexture(GL_TEXTURE_2D, g_pBlankTexture->glName);
    s_lastDirty[s] = false;
    ApplySampler();
}

void UpdateCurrentTextureSettings(int stage)
{
    if (g_UsingGL2 != 1 || stage < 0 || stage >= kSamplerCount) return;
    // GL writes parameters to whatever is bound. On a dirty stage that may be another texture, so
    // its settings wait for the next bind.
    if (!s_lastTexture[stage] || s_lastDirty[stage]) return;
    ActivateStage(stage);
    ApplySampler();
}

void ResetCurrentTextures()
{
    g_ForceTextureSet = true;
    // The blank texture is asked for by null, which keeps it off SetTexture's path for ordinary
    // textures, where it could be flushed and remade to suit the mip mode.
    for (int i = 0; i < kSamplerCount; ++i)
        if (s_lastTexture[i]) Graphics::SetTexture(i, s_lastTexture[i] == g_pBlankTexture ? nullptr : s_lastTexture[i]);
    g_ForceTextureSet = false;
}

void InitTextureResources()
{
    // Freeing also clears g_pBlankTexture, and it must be null during the CreateTexture call
    // below, whose InvalidateTextureState then returns at once.
    FreeTextureResources();
    Texture* t = Graphics::CreateTexture(16, 16, 1, 0, eTextureFormat_A8R8G8B8);
    // Every byte 255 is opaque white, so drawing with this texture leaves a multiplied colour as
    // it was.
    std::memset(t->cpuBlock, 255, size_t(t->width) * size_t(t->height) * 4);
    g_pBlankTexture = t;
    if (g_UsingGL2 == 1) MakeGPUCopy(t, false, mip_asis);
    dbg_csol->Output("finished(2)!!\n");
}

void FreeTextureResources()
{
    if (!g_pBlankTexture) return;
    Texture* t = g_pBlankTexture;
    // Cleared before the free, so that nothing run by it can pick up the texture being deleted.
    g_pBlankTexture = nullptr;
    Graphics::FreeTexture(t);
    // The GL resources are going: no stage holds anything the next context knows.
    for (int i = 0; i < kSamplerCount; ++i) {
        s_lastTexture[i] = nullptr;
        s_lastDirty[i] = true;
    }
    s_activeStage = -1;
}

uint8_t* GetCPUSideTextureData(Texture* t, bool* decoded, int* width, int* height)
{
    *decoded = false;
    // The pointer returned is the texture's own CPU copy, a place inside its source block, or,
    // with *decoded true, pixels newly read from a PNG. The first two stay the texture's and must
    // not be freed by the caller. Raw data of kind 1, PVR data and render targets give null, with
    // width and height 0.
    int w = t ? t->width : 0, h = t ? t->height : 0;
    uint8_t* out = nullptr;
    if (!t) {
    } else if (!t->source) {
        out = t->cpuPixels;
    } else {
        switch (FormOf(t)) {
        case Form::PNG:
            out = ReadPNGFile(t->source, int(t->sourceLength), &w, &h, false);
            *decoded = out != nullptr;
            break;
        case Form::Raw: {
            uint32_t rw = TextureWord(t->source + 4), rh = TextureWord(t->source + 8);
            if (TextureWord(t->source + 12) != 1 && rw <= 0x7fff && rh <= 0x7fff &&
                16 + uint64_t(rw) * rh * 4 <= t->sourceLength) {
                out = const_cast<uint8_t*>(t->source + 16);
                w = int(rw), h = int(rh);
            }
            break;
        }
        case Form::PVR:
            break;
        default:
            dbg_csol->Output("FAILED\n");
            break;
        }
    }
    if (width) *width = out ? w : 0;
    if (height) *height = out ? h : 0;
    return out;
}

TextureAlpha ClassifyAlpha(const uint8_t* rgba, int width, int height)
{
    // One alpha value between 1 and 254 settles the answer and ends the scan. An image of alpha 0
    // throughout counts as binary, and bad input as mixed, which promises nothing.
    if (!rgba || width <= 0 || height <= 0) return kAlphaMixed;
    bool opaque = true;
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        uint8_t a = rgba[i * 4 + 3];
        if (a == 255) continue;
        if (a != 0) return kAlphaMixed;
        opaque = false;
    }
    return opaque ? kAlphaOpaque : kAlphaBinary;
}

void NoteTextureAlpha(Texture* t, const uint8_t* rgba, int width, int height)
{
    // Shared by all textures, so no two maps carry the same number until the counter wraps.
    static uint32_t s_stamps = 0;
    t->alphaKind = ClassifyAlpha(rgba, width, height);
    MemoryManager::Free(t->opaqueBits);
    t->opaqueBits = nullptr;
    // The map covers the whole texture only: a smaller image in a larger texture has no map.
    if (t->alphaKind == kAlphaOpaque || !rgba || width != t->width || height != t->height) return;
    size_t n = size_t(width) * size_t(height);
    // One bit per pixel, rounded up to whole 64-bit words: 100 pixels take 2 words. The loop only
    // sets bits, so the block must start zeroed.
    t->opaqueBits = static_cast<uint64_t*>(MemoryManager::Alloc((n + 63) / 64 * 8, __FILE__, __LINE__, true));
    // Pixel 70 is bit 6 of word 1. Any alpha but 0 sets its bit, so in a mixed texture a set bit
    // means not fully transparent rather than opaque.
    for (size_t i = 0; i < n; ++i)
        if (rgba[i * 4 + 3]) t->opaqueBits[i >> 6] |= uint64_t(1) << (i & 63);
    t->opaqueStamp = ++s_stamps;
    // A write by GL makes it plain mixed again, and the map is not read after that.
    if (t->alphaKind == kAlphaMixed) t->alphaKind = kAlphaMixedMapped;
}

void MipHalve(const uint8_t* src, int w, int h, uint8_t* dst)
{
    // An odd side drops its last column or row: a width of 5 gives 2, from columns 0 to 3.
    // Averages round down, so 10, 11, 11, 11 give 43 >> 2 = 10. At least one side must be above 1,
    // or the last branch would read past the single pixel.
    int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int k = 0; k < 4; ++k) {
                int v;
                if (w > 1 && h > 1) {
                    const uint8_t* a = src + (size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4 + k;
                    v = (a[0] + a[4] + a[size_t(w) * 4] + a[size_t(w) * 4 + 4]) >> 2;
                } else if (w > 1) {
                    const uint8_t* a = src + size_t(2 * x) * 4 + k;
                    v = (a[0] + a[4]) >> 1;
                } else {
                    const uint8_t* a = src + size_t(2 * y) * 4 + k;
                    v = (a[0] + a[4]) >> 1;
                }
                dst[(size_t(y) * size_t(nw) + size_t(x)) * 4 + k] = uint8_t(v);
            }
}

void GenerateMips(Texture* t, int width, int height, const uint8_t* pixels)
{
    // Set even for a 1 x 1 image, which has no further levels; otherwise mip_on would have
    // MakeValid remake it at every bind.
    t->flags |= kTexHasMips;
    if (width <= 1 && height <= 1) return;
    // A side of 1 stays 1, so a scratch block is never smaller than one pixel along it.
    size_t bytes = size_t(width > 1 ? width / 2 : 1) * size_t(height > 1 ? height / 2 : 1) * 4;
    auto* a = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
    auto* b = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
    const uint8_t* src = pixels;
    uint8_t* dst = a;
    int w = width, h = height;
    // Each level is made from the one before and sent to the bound texture: 8 x 2 gives 4 x 1, 2 x
    // 1 and 1 x 1. The two blocks change places each time, so a level is never written over the
    // pixels it is read from.
    for (int level = 1; w > 1 || h > 1; ++level) {
        MipHalve(src, w, h, dst);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        g_GL.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst);
        src = dst;
        dst = dst == a ? b : a;
    }
    MemoryManager::Free(a);
    MemoryManager::Free(b);
}

namespace Graphics {

Texture* CreateTexture(int width, int height, int mipLevels, int flags, int format)
{
    auto* t = new Texture;
    Link(t);
    t->format = format;
    t->mipLevels = mipLevels;
    if (width <= 0 || height <= 0) {
        // Listed but empty: it counts as uploaded and binds GL texture 0.
        t->glName = 0;
        t->framebuffer = t->depthBuffer = t->stencilBuffer = 0;
        return t;
    }
    // Without NPOT support the sides grow, 100 x 50 becoming 128 x 64, so callers must read the
    // real size back from the texture.
    t->width = g_SupportNPOT ? width : GetPOW2Size(width);
    t->height = g_SupportNPOT ? height : GetPOW2Size(height);
    if (flags & eTextureFlag_Depth) t->flags |= kTexWantsDepth | kTexWantsDepth2;
    if (g_UsingGL2 == 1) InvalidateTextureState();
    if (flags & eTextureFlag_RenderTarget) {
        // The target is whole from the start: its framebuffer (cleared) is built with it, so
        // pixels written into it or read from it before it is first drawn into are its own.
        if (g_UsingGL2 == 1) {
            t->glName = NewBoundTexture();
            g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            SetNPOTFlags(t);
            _SetupRenderTargetFBO(t, t->width, t->height);
        }
        return t;
    }
    t->cpuBlock = static_cast<uint8_t*>(
        MemoryManager::Alloc(size_t(t->width) * size_t(t->height) * 4 + 16, __FILE__, __LINE__, false));
    // Both pointers name one block, which FreeTexture releases through cpuBlock alone.
    t->cpuPixels = t->cpuBlock;
    return t;
}

Texture* CreateTextureFromFile(const void* block, uint32_t length, ImageInfo* info, int format, bool scalable)
{
    auto* t = new Texture;
    Link(t);
    // The block is kept by pointer, neither copied here nor freed by FreeTexture. It must outlive
    // the texture, because every remake of the GL copy decodes it again.
    t->source = static_cast<const uint8_t*>(block);
    t->sourceLength = block ? length : 0;
    t->format = format;
    if (!scalable) t->flags |= kTexNoScale;
    SetTextureInfo(t);
    FillInfo(info, t);
    return t;
}

Texture* CreateTextureFromData(const uint8_t* pixels, int width, int height, ImageInfo* info, int)
{
    Texture* t = CreateTexture(width, height, 0, 0, eTextureFormat_A8R8G8B8);
    FillInfo(info, t);
    if (info) {
        info->reserved0 = eTextureFormat_A8R8G8B8;
        info->reserved1 = -1;
    }
    CopyRows(t, width, height, pixels);
    return t;
}

bool CopySurface(Texture* t, int, int width, int height, const uint8_t* pixels)
{
    if (!t) return false;
    // True says only that there was a texture: without a CPU copy or without pixels, CopyRows
    // leaves everything as it was.
    CopyRows(t, width, height, pixels);
    return true;
}

void SetTexture(int stage, void* texture)
{
    if (stage < 0 || stage >= kSamplerCount || g_UsingGL2 != 1) return;
    auto* t = static_cast<Texture*>(texture);
    if (!g_pBlankTexture) InitTextureResources();
    Texture* want = t ? t : g_pBlankTexture;
    // A change of the stage's mip mode does not show in this test; ResetCurrentTextures gets past
    // it with g_ForceTextureSet, so that MakeValid sees the new mode.
    if (!g_ForceTextureSet && !s_lastDirty[stage] && s_lastTexture[stage] == want && want->glName != kNoGLName) return;
    // Sampling a texture while drawing into it is undefined in GL, so the stage keeps what it had.
    if (t && isTextureBoundAsRenderTarget(t)) {
        dbg_csol->Output("Trying to set texture that is also bound as surface - bailing...\n");
        return;
    }
    ActivateStage(stage);
    if (t) {
        MakeValid(t, true, StageMipMode(stage));
        // The reset above bound the blank texture on this stage; it is the stage that is active.
        ActivateStage(stage);
        BindOnActiveStage(t);
    } else {
        if (g_pBlankTexture->glName == kNoGLName) MakeGPUCopy(g_pBlankTexture, false, mip_asis);
        BindOnActiveStage(g_pBlankTexture);
    }
}

void PrefetchTexture(Texture* t)
{
    if (g_UsingGL2 != 1) return;
    // Stage 0's mip mode is used, so a first bind on a stage with another mode may still remake
    // the copy.
    MakeValid(t, true, StageMipMode(0));
}

void FlushTexture(Texture* t)
{
    if (!t) return;
    if (t->framebuffer > 0 && !g_bForceSurfaceFlush) return;
    if (g_TextureDebugMessages && (t->flags & kTexAnnounced)) TextureDebugFlushed(t);
    // A kTexHasMips left behind would have ApplySampler set mip filters on a copy that may be made
    // without a chain.
    t->flags &= ~(kTexAnnounced | kTexHasMips);
    DeleteGL(t);
    ForgetStages(t);
    t->applyAll = true;
    t->samplerStamp = -1;
}

void TextureFlush(bool all)
{
    for (Texture* t = Texture::ms_pFirst; t; t = t->next)
        if (all || !(t->flags & kTexKeepOnFlush)) FlushTexture(t);
}

void FreeTexture(Texture* t)
{
    if (!t) return;
    // Quads already in the batch name this texture: they are drawn before it goes.
    if (g_pLastTexture == t) {
        if (g_UsingGL2 == 1) Graphics::Flush();
        g_pLastTexture = nullptr;
    }
    ForgetStages(t);
    // Called here as well as in DeleteGL, so the second storage lets go of this texture even when
    // g_UsingGL2 is not 1.
    GLSurfaceSpare_Drop(t);
    if (g_UsingGL2 == 1) DeleteGL(t);
    MemoryManager::Free(t->cpuBlock);
    MemoryManager::Free(t->opaqueBits);
    // Walking the links themselves rather than the textures lets the first entry be removed like
    // any other.
    for (Texture** p = &Texture::ms_pFirst; *p; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            break;
        }
    delete t;
}

bool UpdateRegion(Texture* t, int x, int y, int width, int height)
{
    if (!t || !t->cpuPixels) return false;
    // With no GL copy there is nothing to bring up to date: the upload at a later bind reads the
    // same CPU pixels.
    if (t->glName == kNoGLName || g_UsingGL2 != 1) return true;
    // The region is cut to the texture: x = -2 with width 10 becomes columns 0 to 7. An empty
    // result still counts as success.
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + width > t->width ? t->width : x + width, y1 = y + height > t->height ? t->height : y + height;
    if (x1 <= x0 || y1 <= y0) return true;
    int w = x1 - x0, h = y1 - y0;
    // Rows in the CPU copy lie a full texture width apart, so the region is packed into a block of
    // its own, as the upload expects.
    auto* rows = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, false));
    for (int r = 0; r < h; ++r)
        std::memcpy(rows + size_t(r) * size_t(w) * 4,
                    t->cpuPixels + (size_t(y0 + r) * size_t(t->width) + size_t(x0)) * 4, size_t(w) * 4);
    InvalidateTextureState();
    // A put-off copy that still waits for this texture must take the old pixels before they are
    // overwritten.
    GLViewColour_BeforeTextureChange(t->glName);
    g_GL.BindTexture(GL_TEXTURE_2D, t->glName);
    SetLastTextureDirty();
    g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    MemoryManager::Free(rows);
    // Only level 0 was written, so with a mip chain the CPU pixels cannot speak for every level,
    // and mixed is recorded instead.
    if (!(t->flags & kTexHasMips)) NoteTextureAlpha(t, t->cpuPixels, t->width, t->height);
    else t->alphaKind = kAlphaMixed;
    return true;
}

void UpdateTexture(Texture* t)
{
    // Uploads nothing: it clears this one mark and leaves kTexWantsDepth2 set.
    if (t) t->flags &= ~kTexWantsDepth;
}

int GetMaxTextureSize() { return MAX_TEXTURE_SIZE; }

}  // namespace Graphics
