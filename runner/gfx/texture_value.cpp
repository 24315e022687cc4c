/*
 * Sorts a script value into no texture, a texture id, a page entry or an illegal value. A pointer
 * is looked up among the registered entries first and only then tried as an id; numbers go
 * straight to the id checks. Entries are matched by address alone, so one must be unregistered
 * before its memory is released.
 */
#include "runner/gfx/texture_value.h"

#include <cstdint>
#include <unordered_set>

#include "runner/core/conversions.h"
#include "runner/core/value.h"
#include "runner/gfx/texture_table.h"

namespace {

// Built on first use, so registering works even during static initialisation.
std::unordered_set<const VXTPageEntry*>& Known()
{
    static std::unordered_set<const VXTPageEntry*> s_known;
    return s_known;
}

}  // namespace

void GR_TPE_Register(VXTPageEntry* entry)
{
    if (entry) Known().insert(entry);
}

void GR_TPE_Unregister(VXTPageEntry* entry) { Known().erase(entry); }

bool GR_TPE_Known(const VXTPageEntry* entry) { return entry && Known().count(entry) != 0; }

void GR_TPE_Clear() { Known().clear(); }

TextureRef GR_Texture_Resolve(const RValue* value)
{
    if (!value) return {TextureArg::None, -1, nullptr};
    uint32_t kind = KIND_RValue(value);
    if (kind == VALUE_PTR) {
        auto* e = static_cast<VXTPageEntry*>(value->ptr);
        // The address must be found before tp is read through it.
        if (GR_TPE_Known(e)) return {TextureArg::Entry, e->tp, e};
        // Surfaces hand out their texture id in a pointer value; an id is never dereferenced.
        intptr_t id = reinterpret_cast<intptr_t>(value->ptr);
        if (id == -1) return {TextureArg::None, -1, nullptr};
        // The range is checked at pointer width, before the id is narrowed to int.
        if (id >= 0 && id < intptr_t(tex_textures.size()) && GR_Texture_Exists(int(id)))
            return {TextureArg::Id, int(id), nullptr};
        return {TextureArg::Illegal, -1, nullptr};
    }
    switch (kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        break;
    default:
        return {TextureArg::Illegal, -1, nullptr};
    }
    double d = REAL_RValue_Ex(value);
    if (d == -1.0) return {TextureArg::None, -1, nullptr};
    // Out-of-range reals would make the cast undefined; they name no texture anyway.
    if (!(d >= 0.0 && d < 2147483647.0)) return {TextureArg::Illegal, -1, nullptr};
    // The fraction is dropped: 3.7 names texture 3.
    int id = int(d);
    if (GR_Texture_Exists(id)) return {TextureArg::Id, id, nullptr};
    return {TextureArg::Illegal, -1, nullptr};
}
