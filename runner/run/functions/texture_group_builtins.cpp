// The texture and texture-group built-ins: whether a texture or every texture of a group is in
// video memory, putting them there or taking them out, the lists of a group, and the level of the
// residency reports.
#include <vector>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_debug.h"
#include "runner/gfx/texture_table.h"
#include "runner/run/functions/resource_builtins.h"

namespace {

// Null covers both an id without a slot and a slot without a texture, so callers need one test.
Texture* TextureOf(int id)
{
    const TextureSlot* slot = GR_Texture_Get(id);
    return slot ? slot->texture : nullptr;
}

// Reads args[0], so the argument count must have been checked first.
bool IsGroupName(RValue* args) { return KIND_RValue(&args[0]) == VALUE_STRING; }

RESOURCE_BUILTIN(F_TextureIsReady)
{
    // The 0 stands for each early return below: wrong count, unknown group, or the first texture
    // that is not ready.
    Resource_Real(result, 0);
    if (!Resource_Args(argc, 1, "texture_is_ready")) return;
    if (!IsGroupName(args)) {
        const Texture* t = TextureOf(VXGetInt32(args, 0));
        // Readiness is read from the kTexAnnounced flag; an id that leads to no texture answers 0.
        Resource_Real(result, t && (t->flags & kTexAnnounced) ? 1 : 0);
        return;
    }
    const char* name = VXGetString(args, 0);
    const TextureGroupInfo* group = TextureGroupInfo_Find(name);
    if (!group) {
        if (dbg_csol) dbg_csol->Output("texture_is_ready(): Texture group %s not found\n", name);
        return;
    }
    // One missing or unannounced texture settles the answer as 0. A group with no textures passes
    // the loop and answers 1.
    for (int k = 0; k < group->numTextures; ++k) {
        const Texture* t = TextureOf(group->textures[k]);
        if (!t || !(t->flags & kTexAnnounced)) return;
    }
    Resource_Real(result, 1);
}

// Shared body of prefetch and flush; the flag selects both the graphics call and the name used in
// messages. The result is -1 in every case, so a script cannot tell success from failure by it.
void Residency(RValue& result, int argc, RValue* args, bool prefetch)
{
    const char* name = prefetch ? "texture_prefetch" : "texture_flush";
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, name)) return;
    // Skips ids that have no texture, so one gap in a group does not stop the rest from being
    // handled.
    auto apply = [prefetch](Texture* t) {
        if (!t) return;
        if (prefetch) Graphics::PrefetchTexture(t);
        else Graphics::FlushTexture(t);
    };
    if (!IsGroupName(args)) {
        apply(TextureOf(VXGetInt32(args, 0)));
        return;
    }
    const char* group = VXGetString(args, 0);
    const TextureGroupInfo* info = TextureGroupInfo_Find(group);
    if (!info) {
        if (dbg_csol) dbg_csol->Output("%s(): Texture group %s not found\n", name, group);
        return;
    }
    for (int k = 0; k < info->numTextures; ++k) apply(TextureOf(info->textures[k]));
}

RESOURCE_BUILTIN(F_TexturePrefetch) { Residency(result, argc, args, true); }
RESOURCE_BUILTIN(F_TextureFlush) { Residency(result, argc, args, false); }

// Selects which of a group's four id arrays GroupIds copies.
enum GroupList { kTextures, kSprites, kFonts, kTilesets };

// Gathers one of the group's lists as doubles, the form Resource_Reals takes. The -1 set first
// survives only a wrong argument count; otherwise a list replaces it.
void GroupIds(RValue& result, int argc, RValue* args, const char* name, GroupList which)
{
    Resource_Real(result, -1);
    if (argc != 1) {
        VXError("%s() - needs the name of the texture group", name);
        return;
    }
    const TextureGroupInfo* g = TextureGroupInfo_Find(VXGetString(args, 0));
    std::vector<double> ids;
    // An unknown group is not reported: ids stays empty and the script gets an empty list, the
    // same answer as for a group with no entries of that kind.
    if (g) {
        switch (which) {
        case kTextures:
            for (int k = 0; k < g->numTextures; ++k) ids.push_back(g->textures[k]);
            break;
        case kSprites:
            for (int k = 0; k < g->numSprites; ++k) ids.push_back(g->sprites[k]);
            break;
        case kFonts:
            for (int k = 0; k < g->numFonts; ++k) ids.push_back(g->fonts[k]);
            break;
        case kTilesets:
            for (int k = 0; k < g->numTilesets; ++k) ids.push_back(g->tilesets[k]);
            break;
        }
    }
    Resource_Reals(result, ids.data(), int(ids.size()));
}

RESOURCE_BUILTIN(F_TextureGroupGetTextures) { GroupIds(result, argc, args, "texturegroup_get_textures", kTextures); }
RESOURCE_BUILTIN(F_TextureGroupGetSprites) { GroupIds(result, argc, args, "texturegroup_get_sprites", kSprites); }
RESOURCE_BUILTIN(F_TextureGroupGetFonts) { GroupIds(result, argc, args, "texturegroup_get_fonts", kFonts); }
RESOURCE_BUILTIN(F_TextureGroupGetTilesets) { GroupIds(result, argc, args, "texturegroup_get_tilesets", kTilesets); }

RESOURCE_BUILTIN(F_TextureDebugMessages)
{
    // The answer is -1 whether or not the level was changed. The value is stored as given, with no
    // range check, and a wrong argument count leaves the old level in place.
    Resource_Real(result, -1);
    if (Resource_Args(argc, 1, "texture_debug_messages")) g_TextureDebugMessages = VXGetInt32(args, 0);
}

}  // namespace

void Resource_AddTextureBuiltins()
{
    // The names here must match those the handlers pass to their own argument checks and messages,
    // or a script error would name a function the script did not call. All eight take exactly one
    // argument.
    Function_Add("texture_is_ready", F_TextureIsReady, 1, true);
    Function_Add("texture_prefetch", F_TexturePrefetch, 1, true);
    Function_Add("texture_flush", F_TextureFlush, 1, true);
    Function_Add("texturegroup_get_textures", F_TextureGroupGetTextures, 1, true);
    Function_Add("texturegroup_get_sprites", F_TextureGroupGetSprites, 1, true);
    Function_Add("texturegroup_get_fonts", F_TextureGroupGetFonts, 1, true);
    Function_Add("texturegroup_get_tilesets", F_TextureGroupGetTilesets, 1, true);
    Function_Add("texture_debug_messages", F_TextureDebugMessages, 1, true);
}
