// The surface table: records by id, their render-target textures, and drawing and reading them.
#include "runner/gfx/surface.h"
#include "runner/gfx/surface_copy.h"

#include <cmath>
#include <cstring>
#include <map>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/target_copy.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_tiled.h"

namespace {

constexpr float kDegToRadians = 0.017453292f;

// Ordered, so that freeing everything goes the same way every run.
std::map<int, RSurface>& Table()
{
    static std::map<int, RSurface> s_table;
    return s_table;
}

int s_nextId = 0;

bool IsCurrent(int id)
{
    for (int t : currenttargets)
        if (t == id) return true;
    return false;
}

void FreeTextureOf(RSurface& s)
{
    // A target of slots 1-3 set while the window was drawn to has no stack entry to pop; a reset
    // would raise the unbalanced-stack error from inside a free, even at shut-down.
    if (IsCurrent(s.id) && StackSP > 0) VXKVL_surface_reset_target();
    for (int& t : currenttargets)
        if (t == s.id) t = -1;
    if (s.texture >= 0) GR_Texture_Free(s.texture);
    s.texture = -1;
}

int Create(int width, int height, int id, bool extra, int type)
{
    // A size of zero or less would reach the driver and every later pixel read; one beyond the
    // largest texture the context makes would only fail there, or ask for gigabytes when saved.
    if (width <= 0 || height <= 0) return -1;
    if (width > Graphics::GetMaxTextureSize() || height > Graphics::GetMaxTextureSize()) {
        dbg_csol->Output("Can't create a surface of %d x %d: the largest texture is %d pixels across\n", width, height,
                         Graphics::GetMaxTextureSize());
        return -1;
    }
    RSurface* s;
    if (id < 0) {
        id = s_nextId;
        while (Table().count(id)) ++id;
        s = &Table()[id];
        *s = {id, -1, 0, 0};
        s_nextId = id + 1;
    } else {
        s = GR_Surface_Get(id);
        if (!s) return -1;
    }
    s->texture = GR_Texture_Create_Empty(width, height, true, extra, type);
    s->width = width;
    s->height = height;
    if (id == g_ApplicationSurface) g_ApplicationWidth = width, g_ApplicationHeight = height;
    return id;
}

}  // namespace

SurfaceHooks g_SurfaceHooks = {};

int GR_Surface_Create(int width, int height, int id) { return Create(width, height, id, false, 4); }

int GR_Surface_Create_Special(int width, int height, int id, int type) { return Create(width, height, id, true, type); }

bool GR_Surface_Exists(int id) { return Table().count(id) != 0; }

RSurface* GR_Surface_Get(int id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

int GR_Surface_Get_Width(int id)
{
    if (id == g_ApplicationSurface) return g_ApplicationWidth;
    const RSurface* s = GR_Surface_Get(id);
    return s ? s->width : -1;
}

int GR_Surface_Get_Height(int id)
{
    if (id == g_ApplicationSurface) return g_ApplicationHeight;
    const RSurface* s = GR_Surface_Get(id);
    return s ? s->height : -1;
}

int GR_Surface_Get_Texture(int id)
{
    const RSurface* s = GR_Surface_Get(id);
    return s ? s->texture : -1;
}

int GR_Surface_Count() { return int(Table().size()); }

std::vector<RSurface> GR_Surface_List()
{
    std::vector<RSurface> list;
    for (const auto& entry : Table()) list.push_back(entry.second);
    return list;
}

void GR_Surface_Free(int id, bool force)
{
    if (id == g_ApplicationSurface && !force) return;
    RSurface* s = GR_Surface_Get(id);
    if (!s) return;
    Graphics::Flush();
    FreeTextureOf(*s);
    Table().erase(id);
}

bool GR_Texture_Free_Only(int id)
{
    Graphics::Flush();
    RSurface* s = GR_Surface_Get(id);
    if (!s) return false;
    FreeTextureOf(*s);
    s->width = s->height = 0;
    if (id == g_ApplicationSurface) g_ApplicationWidth = g_ApplicationHeight = 1;
    return true;
}

bool GR_Surface_Resize(int id, int width, int height)
{
    if (FindActiveSurface(id)) {
        VXError(
            "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
            "surface stack.");
        return false;
    }
    // Checked before the old texture goes, so a refused size leaves the surface as it was.
    if (width <= 0 || height <= 0 || !GR_Surface_Exists(id)) return false;
    GR_Texture_Free_Only(id);
    return GR_Surface_Create(width, height, id) == id;
}

void GR_Surface_FreeAll()
{
    for (auto& [id, s] : Table()) FreeTextureOf(s);
    Table().clear();
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
}

void GR_Surface_DrawSimple(int id, float x, float y)
{
    if (const RSurface* s = GR_Surface_Get(id)) GR_Texture_Draw_Simple(s->texture, x, y);
}

void GR_Surface_Draw(int id, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha)
{
    if (const RSurface* s = GR_Surface_Get(id))
        GR_Texture_Draw(s->texture, 0, 0, x, y, xs, ys, angle * kDegToRadians, colour, alpha);
}

void GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    const RSurface* s = GR_Surface_Get(id);
    if (!s || w <= 0 || h <= 0 || s->width <= 0 || s->height <= 0) return;
    GR_Texture_Draw(s->texture, 0, 0, x, y, w / float(s->width), h / float(s->height), 0, colour, alpha);
}

namespace {

// The surface's texture where a draw of the whole surface takes its texels one for one: the draw's
// texture coordinates run over the slot's logical size from the texture's corner, which must be
// that many texels of the texture itself. Null otherwise.
const TextureSlot* WholeTexels(const RSurface* s)
{
    const TextureSlot* slot = s ? GR_Texture_Get(s->texture) : nullptr;
    if (!slot || !slot->texture || slot->width != s->width || slot->height != s->height) return nullptr;
    const float texelsX = float(slot->width) * slot->uPerPixel * float(slot->texture->width);
    const float texelsY = float(slot->height) * slot->vPerPixel * float(slot->texture->height);
    if (std::fabs(texelsX - float(s->width)) > 1e-3f || std::fabs(texelsY - float(s->height)) > 1e-3f) return nullptr;
    return slot;
}

}  // namespace

bool GR_Surface_CopyAtOwnSize(int id, float x, float y)
{
    const RSurface* s = GR_Surface_Get(id);
    const TextureSlot* slot = WholeTexels(s);
    return slot && Graphics::CopyTargetExact(slot->texture, s->width, s->height, x, y);
}

bool GR_Surface_CopyStretched(int id, float x, float y, float w, float h)
{
    const RSurface* s = GR_Surface_Get(id);
    const TextureSlot* slot = WholeTexels(s);
    return slot && Graphics::PutOffStretchedCopy(slot->texture, s->width, s->height, x, y, w, h);
}

bool VXKVL_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                                 uint32_t colour, float alpha)
{
    const RSurface* s = GR_Surface_Get(id);
    if (!s) {
        VXError("Trying to use non-existing surface.");
        return false;
    }
    return GR_Texture_Draw_Part(s->texture, left, top, w, h, x, y, xs, ys, 0, colour, alpha);
}

void GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                            float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha)
{
    if (const RSurface* s = GR_Surface_Get(id))
        GR_Texture_Draw_Part_Color(s->texture, left, top, w, h, x, y, xs, ys, angle * kDegToRadians, c0, c1, c2, c3,
                                   alpha);
}

void GR_Surface_DrawTiled(int id, float x, float y, float xs, float ys, bool htile, bool vtile, float regionLeft,
                          float regionTop, float regionW, float regionH, uint32_t colour, float alpha)
{
    if (const RSurface* s = GR_Surface_Get(id))
        GR_Texture_Draw_Tiled(s->texture, 0, 0, x, y, xs, ys, htile, vtile, regionLeft, regionTop, regionW, regionH,
                              colour, alpha);
}

uint8_t* GR_Surface_Screenshot_Part(int id, int x, int y, int w, int h)
{
    if (!g_GraphicsInitialised || w <= 0 || h <= 0) return nullptr;
    const RSurface* s = GR_Surface_Get(id);
    Texture* t = s ? GR_Texture_Get_Surface(s->texture) : nullptr;
    if (!t) return nullptr;
    Graphics::Flush();
    // Script coordinates reach here whole: the edges are worked out in 64 bits.
    const int64_t right = int64_t(x) + w, bottom = int64_t(y) + h;
    if (x >= 0 && y >= 0 && right <= t->width && bottom <= t->height) return Graphics::Surface_GrabRect(t, x, y, w, h);
    dbg_csol->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, w, h);
    // The answer is as large as asked, so a part wider or taller than the surface itself is refused
    // rather than made of gigabytes of nothing.
    if (w > t->width || h > t->height) return nullptr;
    size_t row = size_t(w) * 4;
    auto* out = static_cast<uint8_t*>(MemoryManager::Alloc(row * size_t(h), __FILE__, __LINE__, true));
    std::memset(out, 0, row * size_t(h));
    const int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int64_t x1 = right < t->width ? right : t->width, y1 = bottom < t->height ? bottom : t->height;
    if (x1 <= x0 || y1 <= y0) return out;
    uint8_t* part = Graphics::Surface_GrabRect(t, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    if (!part) return out;
    size_t partRow = size_t(x1 - x0) * 4;
    for (int64_t r = 0; r < y1 - y0; ++r)
        std::memcpy(out + size_t(y0 - y + r) * row + size_t(x0 - x) * 4, part + size_t(r) * partRow, partRow);
    MemoryManager::Free(part);
    return out;
}
