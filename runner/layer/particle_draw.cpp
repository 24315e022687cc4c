/*
 * Turns the particles of a system into sprite calls, image draws or textured quads in the vertex
 * batch, and keeps the textures for those quads. Part_CreateTextures and Part_SetupEmbeddedImages
 * fill global tables that DrawParticles reads by shape index, where an image from the game data
 * wins over the built-in texture. The depth functions let a caller start at the largest depth,
 * draw the systems there and step down until -1e9 comes back.
 */
#include "runner/layer/particle_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/texture_table.h"
#include "runner/layer/particle_hooks.h"

VXTPageEntry* g_ParticleImages[PT_SHAPE_COUNT] = {};
Texture* g_ParticleTextures[kParticleTextureCount] = {};
Texture* g_pFlatTexture = nullptr;
Texture* g_MouseCursor = nullptr;

const char* const g_ParticleShapeNames[PT_SHAPE_COUNT] = {
    "pt_shape_pixel",     "pt_shape_disk",  "pt_shape_square", "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle",    "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke",  "pt_shape_snow",
};

namespace {

constexpr float kRad = 0.017453292f;
constexpr float kNoDepth = -1e9f;

// A triangle wave for m from 0 to 4: -1 at 0, 0 at 1, 1 at 2, then down again, so 3.75 gives
// -0.75.
float Tri(float m) { return (m > 2 ? 4 - m : m) - 1; }

void PutU32(uint8_t* at, uint32_t v)
{
    // Writes the lowest byte first whatever the machine's byte order: 64 becomes 40 00 00 00 in
    // hex.
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void Part_FlatImage(uint8_t (&block)[kFlatImageBytes])
{
    std::memcpy(block, "RAW ", 4);
    PutU32(block + 4, 64);
    PutU32(block + 8, 64);
    PutU32(block + 12, 0);
    std::memset(block + 16, 0xFF, kFlatImageBytes - 16);
}

void Part_CreateTextures(Texture* (*loadBlob)(int index))
{
    for (int i = 0; i < PT_SHAPE_COUNT; ++i) g_ParticleTextures[i] = loadBlob(i + 1);
    g_MouseCursor = loadBlob(16);
    static uint8_t flat[kFlatImageBytes];
    Part_FlatImage(flat);
    ImageInfo info{};
    g_pFlatTexture = Graphics::CreateTextureFromFile(flat, kFlatImageBytes, &info, eTextureFormat_A8R8G8B8, false);
    // The last slot and g_pFlatTexture hold the same texture, so it must be freed through one of
    // them only.
    g_ParticleTextures[PT_SHAPE_COUNT] = g_pFlatTexture;
}

void Part_FreeTextures()
{
    for (Texture*& t : g_ParticleTextures) {
        if (t) Graphics::FreeTexture(t);
        t = nullptr;
    }
    // The loop has already freed this texture through the last slot; here the second pointer is
    // just cleared.
    g_pFlatTexture = nullptr;
    if (g_MouseCursor) Graphics::FreeTexture(g_MouseCursor);
    g_MouseCursor = nullptr;
}

void Part_SetupEmbeddedImages()
{
    for (int i = 0; i < PT_SHAPE_COUNT; ++i) {
        const EmbeddedImage* image = EmbeddedImage_Find(g_ParticleShapeNames[i], true);
        g_ParticleImages[i] = image ? image->entry : nullptr;
    }
}

void Particle_Quad(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha, float z,
                   SVertexTex out[6])
{
    const float L = -32 * xscale, R = 32 * xscale, T = -32 * yscale, B = 32 * yscale;
    const float ix = float(int(x)), iy = float(int(y));
    // The clamp keeps alpha inside its byte, as a larger value would lose its high bits in the
    // shift. An alpha of 0.5 gives 127, or 0x7F in the top byte.
    int a8 = std::min(255, std::max(0, int(alpha * 255)));
    uint32_t word = (colour & 0xFFFFFF) | uint32_t(a8) << 24;
    const float corners[6][4] = {{L, T, 0, 0}, {R, T, 1, 0}, {R, B, 1, 1}, {R, B, 1, 1}, {L, B, 0, 1}, {L, T, 0, 0}};
    const bool rotated = std::fabs(angle) >= 0.0001f;
    const float c = rotated ? std::cos(angle * kRad) : 1, s = rotated ? std::sin(angle * kRad) : 0;
    for (int k = 0; k < 6; ++k) {
        float dx = corners[k][0], dy = corners[k][1];
        // At 90 degrees the offset (32, 0) turns into (0, -32), so with y growing downwards
        // positive angles turn counter-clockwise.
        float px = rotated ? ix + c * dx + s * dy : ix + dx;
        float py = rotated ? iy - s * dx + c * dy : iy + dy;
        out[k] = SVertexTex{px, py, z, word, corners[k][2], corners[k][3]};
    }
}

void DrawParticles(RParticleSystem* s, int start, int end, int step)
{
    bool additive = false;
    for (int i = start; step > 0 ? i < end : i > end; i += step) {
        const RParticle& p = s->particles[size_t(i)];
        // Ends the whole loop, not just this particle, and also keeps the division by lifetime
        // below from meeting zero.
        if (p.lifetime < 1) break;
        const RParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        // A count of -1 means that the shape is drawn instead of a sprite; 0 is a sprite without
        // frames and ends the loop.
        int frames = t->sprite >= 0 && g_ParticleHooks.spriteFrames ? g_ParticleHooks.spriteFrames(t->sprite) : -1;
        int frame = 0;
        if (frames >= 0) {
            if (frames == 0) break;
            frame = p.startFrame;
            // Stretching spreads the frames over the lifetime: age 10 of 40 with 8 frames adds 2.
            // Otherwise the frame advances by one per unit of age.
            if (t->animate) frame += t->stretch ? p.age * frames / p.lifetime : p.age;
        } else if (t->shape < 0 || t->shape >= PT_SHAPE_COUNT) {
            break;
        }
        float aw = Tri(float((p.age + 2 * p.phase) % 16) * 0.25f) * t->angWiggle;
        float sw = Tri(float((p.age + p.phase) % 16) * 0.25f) * t->sizeWiggle;
        float angle = p.angle + (t->angRelative ? p.direction : 0) + aw;
        float size = p.size + sw;
        float xs = t->xScale * size, ys = size * t->yScale;
        float x = p.x + s->x, y = p.y + s->y;
        if (t->additive != additive) {
            // The batch draws with the states current at its flush: what is queued goes first.
            Graphics::Flush();
            additive = t->additive;
            GR_D3D_Set_Blend(additive ? 1 : 0);
        }
        if (frames >= 0) {
            g_ParticleHooks.drawSprite(t->sprite, frame, x, y, xs, ys, angle, p.colour, p.alpha);
        } else if (VXTPageEntry* image = g_ParticleImages[t->shape]) {
            GR_Texture_Draw(image, 32, 32, x, y, xs, ys, angle * kRad, p.colour, p.alpha);
        } else {
            auto* v = static_cast<SVertexTex*>(
                Graphics::AllocVerts(ePrim_TriangleList, g_ParticleTextures[t->shape], kLayoutTexture, 6));
            if (v) Particle_Quad(x, y, xs, ys, angle, p.colour, p.alpha, GR_Depth, v);
        }
    }
    // Restores normal blending for whatever is drawn next, after flushing the quads queued under
    // the additive state.
    if (additive) {
        Graphics::Flush();
        GR_D3D_Set_Blend(0);
    }
}

void ParticleSystem_Draw(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s || s->count == 0) return;
    // The end index is exclusive, so the backward walk needs -1 to include particle 0.
    if (s->oldToNew) DrawParticles(s, 0, s->count, 1);
    else DrawParticles(s, s->count - 1, -1, -1);
}

void ParticleSystem_AutoDraw(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (s && s->autoDraw) ParticleSystem_Draw(id);
}

float ParticleSystem_LargestDepth()
{
    float best = kNoDepth;
    for (RParticleSystem* s : g_ParticleSystems)
        if (s && s->autoDraw) best = std::max(best, s->depth);
    return best;
}

float ParticleSystem_NextDepth(float d)
{
    float best = kNoDepth;
    for (RParticleSystem* s : g_ParticleSystems)
        if (s && s->autoDraw && s->depth < d) best = std::max(best, s->depth);
    return best;
}

void ParticleSystem_DrawDepth(float d)
{
    for (size_t i = 0; i < g_ParticleSystems.size(); ++i) {
        RParticleSystem* s = g_ParticleSystems[i];
        if (s && s->autoDraw && std::fabs(s->depth - d) < 0.01f) ParticleSystem_Draw(int(i));
    }
}
