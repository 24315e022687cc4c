// Drawing a sprite: which frame, whether it is off screen, and which renderer gets the call.
// Vector and skeleton sprites draw through renderers of their own. Enabled nine-slice settings draw
// the frame cut into its grid.
#include <cmath>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/profiler.h"
#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/texture_tiled.h"

namespace {

// Turns a draw request into one renderer call: the sub-image is reduced to a frame, some paths
// then drop sprites outside the room extents, and the sprite's kind and nine-slice setting pick
// the renderer. Bitmap frames prefer a texture page entry, and most paths fall back on the frame's
// texture id when there is none. The instance overloads first fetch placement and look through a
// hook, then follow the same course. A failed texture draw is only written to the console, so
// callers learn nothing of it.
constexpr float kDrawPi = 3.1415927f;

float Radians(float degrees) { return degrees * kDrawPi / 180.0f; }

// A sprite may have no name, and a null pointer must not reach the %s in the form.
void Report(const char* form, const CSprite* s) { dbg_csol->Output(form, s->m_name ? s->m_name : ""); }

// A sub-image truncated towards zero and brought into (-frames, frames), so that a huge or
// non-finite value from a script picks a frame instead of overflowing the conversion.
int Truncated(double subimg, int frames)
{
    double t = std::trunc(subimg);
    if (!std::isfinite(t) || frames <= 0) return 0;
    // Most frames are already in range, where the remainder is the value itself.
    if (std::fabs(t) < double(frames)) return int(t);
    // The remainder keeps the sign of t: with 4 frames, -5.7 truncates to -5 and leaves -1, which
    // the callers hand to WrapFrame. The result is smaller than frames in size, so the cast cannot
    // overflow.
    return int(std::fmod(t, double(frames)));
}

// True for every kind but the plain bitmap. Callers ask after their own vector and skeleton
// branches, so a sprite stopped here is not drawn at all; in DrawStretched, which has no skeleton
// branch, that includes skeletons.
bool DrawnByOwnRenderer(const CSprite* s) { return s->m_kind != SPRITE_KIND_BITMAP; }

}  // namespace

// True means the draw can be skipped. The caller gives a circle in room coordinates, already
// scaled.
bool CSprite::Cull(float cx, float cy, float radius) const
{
    if (ms_ignoreCull || m_kind == SPRITE_KIND_SKELETON) return false;
    // The extents are shared by all sprites and refreshed on demand, so this has to come before
    // they are read.
    if (g_transRoomExtentsDirty) UpdateTransRoomExtents();
    const float left = float(g_transRoomExtents[0]), top = float(g_transRoomExtents[1]);
    const float right = float(g_transRoomExtents[2]), bottom = float(g_transRoomExtents[3]);
    // Compares the circle's bounding square with the extents, and touching counts as visible: with
    // right at 100 and cx at 110, a radius of 10 is kept and 9 is not. A NaN position fails the
    // comparisons and is treated as out of view.
    if (radius >= top - cy && radius >= cy - bottom && radius >= left - cx && radius >= cx - right) return false;
    // A 3D camera sees more than the room rectangle says.
    if (Sprite_NewGeneration() && g_SpriteHooks.camera3DActive && g_SpriteHooks.camera3DActive()) return false;
    return true;
}

void CSprite::Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha)
{
    ProfileScope profiled(kProfileKindPhase, PROF_SpriteDraw);
    // A negative sub-image on a sprite with a sequence draws nothing; without a sequence it goes
    // on to be wrapped.
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    // Skeletons leave before any wrapping or culling and receive the sub-image with its fraction.
    if (m_kind == SPRITE_KIND_SKELETON) return DrawSkeletonFrame(subimg, x, y, xscale, yscale, angle, colour, alpha);
    // The floor comes before Truncated, so -0.5 gives frame -1 to wrap here, while the draws that
    // only truncate take it as 0.
    const int frame = WrapFrame(Truncated(std::floor(subimg), m_numb));
    // The larger scale by magnitude sizes the circle, so mirroring cannot make it negative: a cull
    // radius of 20 at scales -3 and 1 gives 60. A circle around the position needs no angle.
    const float r = std::fmax(std::fabs(xscale * float(m_cullRadius)), std::fabs(yscale * float(m_cullRadius)));
    if (Cull(x, y, r)) return;
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWF(frame, float(m_xorigin), float(m_yorigin), x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (DrawnByOwnRenderer(this)) return;
    if (NineSliceEnabled()) {
        // The nine-slice draw takes a finished size instead of scales, and the angle as it came;
        // the texture calls below need it in radians.
        m_nineSlice->Draw(x, y, float(m_width) * xscale, float(m_height) * yscale, angle, colour, alpha, frame, this,
                          false);
        return;
    }
    bool ok;
    if (VXTPageEntry* e = GetTPE(frame))
        ok =
            GR_Texture_Draw(e, float(m_xorigin), float(m_yorigin), x, y, xscale, yscale, Radians(angle), colour, alpha);
    else
        ok = GR_Texture_Draw(GetTextureID(frame), float(m_xorigin), float(m_yorigin), x, y, xscale, yscale,
                             Radians(angle), colour, alpha);
    if (!ok) Report("Error attempting to draw sprite %s\n", this);
}

void CSprite::DrawSimple(int subimg, float x, float y)
{
    ProfileScope profiled(kProfileKindPhase, PROF_SpriteDrawSimple);
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    // An integer sub-image needs no Truncated. Here the skeleton branch comes after the wrap, so
    // it gets a whole frame, unlike in Draw.
    const int frame = WrapFrame(subimg);
    if (m_kind == SPRITE_KIND_SKELETON) return DrawSkeletonFrame(float(frame), x, y, 1, 1, 0, 0xFFFFFFFF, 1);
    if (Cull(x, y, float(m_cullRadius))) return;
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWF(frame, float(m_xorigin), float(m_yorigin), x, y, 1, 1, 0, 0xFFFFFFFF, 1);
        return;
    }
    if (DrawnByOwnRenderer(this)) return;
    if (NineSliceEnabled()) {
        m_nineSlice->Draw(x, y, float(m_width), float(m_height), 0, 0xFFFFFFFF, 1, frame, this, false);
        return;
    }
    if (VXTPageEntry* e = GetTPE(frame)) {
        // The simple texture call has no origin parameter, so the origin is taken off the position
        // first. The number in each message tells which of the two texture routes failed.
        if (!GR_Texture_Draw_Simple(e, x - float(m_xorigin), y - float(m_yorigin)))
            Report("Error attempting to draw sprite (7) %s\n", this);
    } else if (!GR_Texture_Draw_Simple(GetTextureID(frame), x - float(m_xorigin), y - float(m_yorigin))) {
        Report("Error attempting to draw sprite (6) %s\n", this);
    }
}

void CSprite::DrawPos(float subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha)
{
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    const int frame = WrapFrame(Truncated(subimg, m_numb));
    // The nine-slice test comes before the kind test, so the error is raised for any kind of
    // sprite with the setting on; DrawPart and DrawTiled check the kind first.
    if (NineSliceEnabled()) {
        VXError("This function can't be used to draw sprites that have nine-slice drawing enabled");
        return;
    }
    if (m_kind != SPRITE_KIND_BITMAP) return;
    VXTPageEntry* e = GetTPE(frame);
    // Four free corners are drawn only from a page entry. There is no fallback on a texture id, so
    // a frame without an entry is left out silently.
    if (!e) return;
    if (!GR_Texture_Draw_Pos(e, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
        Report("Error attempting to draw sprite (5) %s\n", this);
}

void CSprite::DrawStretched(float subimg, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    // Refuses empty or negative sizes, and sprites without a size, because the scales below divide
    // by m_width and m_height.
    if (w <= 0 || h <= 0 || m_width <= 0 || m_height <= 0) return;
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    const int frame = WrapFrame(Truncated(subimg, m_numb));
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWF(frame, 0, 0, x, y, w / float(m_width), h / float(m_height), 0, colour, alpha);
        return;
    }
    if (DrawnByOwnRenderer(this)) return;
    if (NineSliceEnabled()) {
        m_nineSlice->Draw(x, y, w, h, 0, colour, alpha, frame, this, true);
        return;
    }
    // The scale is the wanted size over the sprite's own: a sprite 32 wide stretched to 48 gets
    // 1.5. The origin is passed as 0, so x and y name the top left corner and not the sprite's
    // origin.
    const float xs = w / float(m_width), ys = h / float(m_height);
    if (VXTPageEntry* e = GetTPE(frame)) {
        if (!GR_Texture_Draw(e, 0, 0, x, y, xs, ys, 0, colour, alpha))
            Report("Error attempting to draw sprite (10) %s\n", this);
    } else if (!GR_Texture_Draw(GetTextureID(frame), 0, 0, x, y, xs, ys, 0, colour, alpha)) {
        Report("Error attempting to draw sprite (11) %s\n", this);
    }
}

// Neither the sprite's origin nor a rotation enters this draw, and it is not culled.
void CSprite::DrawPart(float subimg, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha)
{
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    const int frame = WrapFrame(Truncated(subimg, m_numb));
    if (m_kind != SPRITE_KIND_BITMAP) return;
    if (NineSliceEnabled()) {
        VXError("This function can't be used to draw sprites that have nine-slice drawing enabled");
        return;
    }
    if (VXTPageEntry* e = GetTPE(frame)) {
        if (!GR_Texture_Draw_Part(e, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha))
            Report("Error attempting to draw sprite (12) %s\n", this);
    } else if (!GR_Texture_Draw_Part(GetTextureID(frame), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha)) {
        Report("Error attempting to draw sprite (13) %s\n", this);
    }
}

void CSprite::DrawGeneral(float subimg, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    const int frame = WrapFrame(Truncated(subimg, m_numb));
    if (m_kind != SPRITE_KIND_BITMAP) return;
    // The part's own centre and half diagonal, turned with it.
    const float a = Radians(angle);
    const float sn = std::sin(a), cs = std::cos(a);
    const float m = xscale > yscale ? xscale : yscale;
    // Half the size, turned by the angle, is added to the position. At scale 1 and angle 0, a 40
    // by 30 sprite at (100, 100) has its centre at (120, 115) and a radius of 25; at angle 90 the
    // centre moves to (115, 80).
    const float cx = x + m * (cs * float(m_width) + sn * float(m_height)) / 2;
    const float cy = y + m * (cs * float(m_height) - sn * float(m_width)) / 2;
    const float r = m * std::sqrt(float(m_width) * float(m_width) + float(m_height) * float(m_height)) / 2;
    // Culling comes before the nine-slice test, so a sprite out of view returns without raising
    // the error.
    if (Cull(cx, cy, r)) return;
    if (NineSliceEnabled()) {
        VXError("This function can't be used to draw sprites that have nine-slice drawing enabled");
        return;
    }
    if (VXTPageEntry* e = GetTPE(frame)) {
        // This call takes the angle in radians, so it reuses the value worked out for the cull
        // circle.
        if (!GR_Texture_Draw_Part_Color(e, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha))
            Report("Error attempting to draw sprite (14) %s\n", this);
    } else if (!GR_Texture_Draw_Part_Color(GetTextureID(frame), left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3,
                                           c4, alpha)) {
        Report("Error attempting to draw sprite (15) %s\n", this);
    }
}

// Cull is not asked, because one circle around x and y says nothing about where the other tiles
// fall.
void CSprite::DrawTiled(float subimg, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                        float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour, float alpha)
{
    if (m_numb <= 0 || (subimg < 0 && m_sequence)) return;
    const int frame = WrapFrame(Truncated(subimg, m_numb));
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWFTiled(frame, x, y, xscale, yscale, htile, vtile, regionLeft, regionTop, regionW, regionH, colour, alpha);
        return;
    }
    if (m_kind != SPRITE_KIND_BITMAP) return;
    if (NineSliceEnabled()) {
        VXError("This function can't be used to draw sprites that have nine-slice drawing enabled");
        return;
    }
    if (VXTPageEntry* e = GetTPE(frame)) {
        if (!GR_Texture_Draw_Tiled(e, float(m_xorigin), float(m_yorigin), x, y, xscale, yscale, htile, vtile,
                                   regionLeft, regionTop, regionW, regionH, colour, alpha))
            Report("Error attempting to draw sprite (16) %s\n", this);
    } else if (!GR_Texture_Draw_Tiled(GetTextureID(frame), float(m_xorigin), float(m_yorigin), x, y, xscale, yscale,
                                      htile, vtile, regionLeft, regionTop, regionW, regionH, colour, alpha)) {
        Report("Error attempting to draw sprite (17) %s\n", this);
    }
}

namespace {

// False for a null instance, an unset hook or a hook that declines. The view may then be unfilled,
// so callers must return before reading it.
bool ViewOf(CInstance* instance, SSpriteInstanceView* v)
{
    return instance && g_SpriteHooks.instanceView && g_SpriteHooks.instanceView(instance, v);
}

}  // namespace

void CSprite::Draw(CInstance* instance)
{
    ProfileScope profiled(kProfileKindPhase, PROF_SpriteDraw);
    SSpriteInstanceView v;
    // The frame count is tested first, which spares an empty sprite the hook call.
    if (m_numb <= 0 || !ViewOf(instance, &v)) return;
    if (m_kind == SPRITE_KIND_SKELETON)
        return DrawSkeletonFor(instance, v.imageIndex, v.x, v.y, v.xscale, v.yscale, v.angle, v.blend, v.alpha);
    // The truncated index, wrapped; a sequence does not stop an instance's own frame.
    const int frame = WrapFrame(Truncated(v.imageIndex, m_numb));
    const float r = std::fmax(std::fabs(v.xscale * float(m_cullRadius)), std::fabs(v.yscale * float(m_cullRadius)));
    if (Cull(v.x, v.y, r)) return;
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWF(frame, float(m_xorigin), float(m_yorigin), v.x, v.y, v.xscale, v.yscale, v.angle, v.blend, v.alpha);
        return;
    }
    if (DrawnByOwnRenderer(this)) return;
    if (NineSliceEnabled()) {
        m_nineSlice->Draw(v.x, v.y, float(m_width) * v.xscale, float(m_height) * v.yscale, v.angle, v.blend, v.alpha,
                          frame, this, false);
        return;
    }
    bool ok;
    // The entry is kept outside the branch so that the report can tell which texture route failed.
    VXTPageEntry* e = GetTPE(frame);
    if (e)
        ok = GR_Texture_Draw(e, float(m_xorigin), float(m_yorigin), v.x, v.y, v.xscale, v.yscale, Radians(v.angle),
                             v.blend, v.alpha);
    else
        ok = GR_Texture_Draw(GetTextureID(frame), float(m_xorigin), float(m_yorigin), v.x, v.y, v.xscale, v.yscale,
                             Radians(v.angle), v.blend, v.alpha);
    if (!ok) Report(e ? "Error attempting to draw sprite (3) %s\n" : "Error attempting to draw sprite (4) %s\n", this);
}

// Takes only position and frame from the instance: scale, angle, blend and alpha are replaced by
// 1, 0, full white and 1.
void CSprite::DrawSimple(CInstance* instance)
{
    ProfileScope profiled(kProfileKindPhase, PROF_SpriteDrawSimple);
    SSpriteInstanceView v;
    if (!ViewOf(instance, &v)) return;
    // Skeletons are sent off before both the cull and the frame count, so they reach their
    // renderer even when m_numb is 0.
    if (m_kind == SPRITE_KIND_SKELETON)
        return DrawSkeletonFor(instance, v.imageIndex, v.x, v.y, 1, 1, 0, 0xFFFFFFFF, 1);
    if (Cull(v.x, v.y, float(m_cullRadius))) return;
    // The frame count is asked only once the instance is known to be in view.
    if (m_numb <= 0) return;
    const int frame = WrapFrame(Truncated(v.imageIndex, m_numb));
    if (m_kind == SPRITE_KIND_VECTOR) {
        DrawSWF(frame, float(m_xorigin), float(m_yorigin), v.x, v.y, 1, 1, 0, 0xFFFFFFFF, 1);
        return;
    }
    if (DrawnByOwnRenderer(this)) return;
    if (NineSliceEnabled()) {
        m_nineSlice->Draw(v.x, v.y, float(m_width), float(m_height), 0, 0xFFFFFFFF, 1, frame, this, false);
        return;
    }
    if (VXTPageEntry* e = GetTPE(frame)) {
        if (!GR_Texture_Draw_Simple(e, v.x - float(m_xorigin), v.y - float(m_yorigin)))
            Report("Error attempting to draw sprite (9) %s\n", this);
    } else if (!GR_Texture_Draw_Simple(GetTextureID(frame), v.x - float(m_xorigin), v.y - float(m_yorigin))) {
        Report("Error attempting to draw sprite (8) %s\n", this);
    }
}
