// Particles drawn as one sprite frame each: quads of two triangles into the vertex batch, in
// chunks no larger than the batch takes at once.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/physics/particle_system.h"
#include "runner/physics/physics_world.h"

// Draws a world's particles as textured quads, all showing the same sprite frame. Both draw
// methods resolve the frame to a texture and its coordinates, choose particles by mask and
// category, obtain vertex memory and write six vertices per particle. The plain one uses each
// particle's own colour; the extended one scales, turns and tints them all alike. Positions are
// divided by the world's scale to get from metres to room units. When this hook is set it supplies
// the vertex memory in place of the batch: it must give room for count vertices, or null to end
// the drawing.
void* (*g_pfnParticleVertices)(void* texture, int count) = nullptr;

namespace {

SVertexTex* Vertices(void* texture, int count)
{
    if (g_pfnParticleVertices) return static_cast<SVertexTex*>(g_pfnParticleVertices(texture, count));
    return static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, texture, kLayoutTexture, count));
}

// What the chosen frame gives to every quad: left and top are the offset from the particle, not a
// place in the room, and u and v are the texture corners. The slot is borrowed from the texture
// table.
struct SFrame {
    TextureSlot* slot = nullptr;
    float left = 0, top = 0, width = 1, height = 1;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The frame's page entry as drawing needs it; false when there is nothing to draw.
bool FrameOf(int spriteIndex, int frame, SFrame& f)
{
    CSprite* sprite = Sprite_Data(spriteIndex);
    if (!sprite || sprite->m_numb <= 0) return false;
    // Wraps the index both ways: of 4 frames, 5 becomes 1, while -1 stays -1 after the remainder
    // and becomes 3 below. The count was checked above, so this cannot divide by zero.
    frame %= sprite->m_numb;
    if (frame < 0) frame += sprite->m_numb;
    VXTPageEntry* e = sprite->GetTPE(frame);
    if (!e || !GR_Texture_Exists(e->tp)) return false;
    f.slot = GR_Texture_Get(e->tp);
    if (!f.slot) return false;
    // Written to the sprite's own page entry, not a copy, so the change outlasts this call.
    if (e->cropWidth == 0) e->cropWidth = 1;
    if (e->cropHeight == 0) e->cropHeight = 1;
    // Puts the sprite's origin on the particle: an offset of 2 with an origin of 16 starts the
    // quad 14 to the left.
    f.left = float(e->xOffset - sprite->m_xorigin);
    f.top = float(e->yOffset - sprite->m_yorigin);
    f.width = float(e->cropWidth);
    f.height = float(e->cropHeight);
    f.u0 = float(e->x) * f.slot->uPerPixel;
    f.v0 = float(e->y) * f.slot->vPerPixel;
    // Texture corners use the size on the page, the quad uses the crop size, so a frame stored
    // smaller is stretched to fit.
    f.u1 = float(e->x + e->w) * f.slot->uPerPixel;
    f.v1 = float(e->y + e->h) * f.slot->vPerPixel;
    return true;
}

// The particles drawn: flags 0 or sharing a bit with the mask, and of the category unless it is 0.
std::vector<int> Selected(const CParticleSystem& ps, uint32_t mask, int category)
{
    std::vector<int> out;
    for (int i = 0; i < ps.Count(); ++i) {
        const uint32_t flags = ps.m_flags[size_t(i)];
        if (flags != 0 && (flags & mask) == 0) continue;
        if (category != 0 && int32_t(ps.m_userData[size_t(i)]) != category) continue;
        out.push_back(i);
    }
    return out;
}

// Six vertices of one quad: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
void Quad(SVertexTex* v, const float (*corner)[2], uint32_t colour, const SFrame& f)
{
    // Corners 0 and 2 appear twice: they are the diagonal both triangles share.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    const float u[4] = {f.u0, f.u1, f.u1, f.u0};
    const float w[4] = {f.v0, f.v0, f.v1, f.v1};
    for (int k = 0; k < 6; ++k) {
        const int c = order[k];
        v[k] = {corner[c][0], corner[c][1], GR_Depth, colour, u[c], w[c]};
    }
}

}  // namespace

void CPhysicsWorld::DrawParticles(uint32_t mask, int category, int sprite, int frame)
{
    SFrame f;
    if (!FrameOf(sprite, frame, f)) return;
    const CParticleSystem& ps = *m_particles;
    const std::vector<int> chosen = Selected(ps, mask, category);
    if (chosen.empty()) return;
    // Rounded down to whole quads so that no particle is split between chunks: 1000 becomes 996,
    // or 166 quads.
    const int perChunk = Graphics::GetMaxDynamicVertexCount() / 6 * 6;
    const int total = int(chosen.size()) * 6;
    for (int done = 0; done < total;) {
        const int n = std::min(total - done, perChunk);
        auto* v = Vertices(f.slot->texture, n);
        if (!v) return;
        for (int q = 0; q < n / 6; ++q) {
            // done counts vertices, so done / 6 is the particles already written: after a chunk of
            // 996, the next starts at chosen[166].
            const size_t i = size_t(chosen[size_t(done / 6 + q)]);
            const float left = ps.m_position[i].x / m_scale + f.left, top = ps.m_position[i].y / m_scale + f.top;
            const float right = left + f.width, bottom = top + f.height;
            const float corner[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            Quad(v + q * 6, corner, ps.m_colour[i], f);
        }
        done += n;
    }
}

void CPhysicsWorld::DrawParticlesExt(uint32_t mask, int category, int sprite, int frame, float xscale, float yscale,
                                     float angle, int colour, float alpha)
{
    SFrame f;
    if (!FrameOf(sprite, frame, f)) return;
    const CParticleSystem& ps = *m_particles;
    const std::vector<int> chosen = Selected(ps, mask, category);
    if (chosen.empty()) return;
    // Scales about the sprite's origin. A negative scale mirrors: left -8 and width 16 at -1 run
    // from 8 to -8.
    const float left = f.left * xscale, right = left + f.width * xscale;
    const float top = f.top * yscale, bottom = top + f.height * yscale;
    const int a = std::clamp(int(alpha * 255.0f), 0, 255);
    // The alpha argument replaces the colour's top byte: 0.5 gives 127.
    const uint32_t c = (uint32_t(colour) & 0xFFFFFFu) | (uint32_t(a) << 24);
    const int total = int(chosen.size()) * 6;
    auto* v = Vertices(f.slot->texture, total);
    if (!v) return;
    const bool turned = std::fabs(angle) >= 0.001f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float offset[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (size_t q = 0; q < chosen.size(); ++q) {
        const size_t i = size_t(chosen[q]);
        const float px = ps.m_position[i].x / m_scale, py = ps.m_position[i].y / m_scale;
        float corner[4][2];
        for (int k = 0; k < 4; ++k) {
            const float X = offset[k][0], Y = offset[k][1];
            if (turned) {
                // With y growing downwards a positive angle turns counter-clockwise: at 90 degrees
                // the offset (10, 0) lands 10 above the particle.
                corner[k][0] = px + X * cs + Y * sn;
                corner[k][1] = py - X * sn + Y * cs;
            } else {
                corner[k][0] = px + X;
                corner[k][1] = py + Y;
            }
        }
        Quad(v + q * 6, corner, c, f);
    }
}
