// The sprite asset built-ins: a sprite's size, origin, bounding box and mask, sprites made from
// files and surfaces, copied, merged and saved, the residency of their textures, their speed and
// their nine-slice settings. Changes that move an instance's box mark the room's instances.
#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/draw/nine_slice.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/instance/instance.h"
#include "runner/platform/bitmap.h"
#include "runner/platform/surface_bitmap.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/rooms/room.h"

namespace {

// Resolves a script argument to its sprite, argument 0 unless told otherwise. Sprite_Data gives
// null for an index with no sprite, so each caller tests the pointer before it reads a field.
CSprite* SpriteArg(RValue* args, int n = 0) { return Sprite_Data(VXGetInt32(args, n)); }

// Sends one message with one integer to the debug console and stays silent when there is no
// console. The format must hold exactly one integer conversion, since value is the only argument
// passed on.
void Say(const char* fmt, int value)
{
    if (dbg_csol) dbg_csol->Output(fmt, value);
}

// Called after a sprite's origin or box has changed, because the boxes of instances showing that
// sprite were worked out from the old values. It walks both of the room's lists in full, so its
// cost grows with the number of instances and not with the number that use the sprite.
void MarkInstancesAsDirty(int sprite)
{
    // With no current room there are no lists to walk; the sprite itself has already been changed
    // by the caller.
    if (!Run_Room) return;
    // Deactivated instances are marked too, so that one activated later does not come back with a
    // box from before the change.
    for (CInstanceRoomList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive})
        for (CInstance* i = list->head; i; i = i->i_activenext)
            if (i->i_spriteindex == sprite) {
                // The flag marks the instance's own box as out of date, while the call below tells
                // the collision side about the same instance. Both are needed for the two to stay
                // in step.
                i->i_flags |= INSTF_BBOX_DIRTY;
                CollisionMarkDirty(i);
            }
}

// Builds a getter that takes one sprite index. EXPR is evaluated with s in scope, and only on the
// branch where s is not null, so it may dereference s freely. A missing sprite gives -1, which for
// the origin is also a possible real value: an x origin of -1 reads the same as no sprite. A
// refused argument count leaves the result as it came.
#define SPRITE_GET(FN, NAME, EXPR)                      \
    RESOURCE_BUILTIN(FN)                                \
    {                                                   \
        if (!Resource_Args(argc, 1, NAME)) return;      \
        const CSprite* s = SpriteArg(args);             \
        Resource_Real(result, s ? double(EXPR) : -1.0); \
    }
SPRITE_GET(F_SpriteGetNumber, "sprite_get_number", s->m_numb)
SPRITE_GET(F_SpriteGetWidth, "sprite_get_width", s->m_width)
SPRITE_GET(F_SpriteGetHeight, "sprite_get_height", s->m_height)
SPRITE_GET(F_SpriteGetXOffset, "sprite_get_xoffset", s->m_xorigin)
SPRITE_GET(F_SpriteGetYOffset, "sprite_get_yoffset", s->m_yorigin)
SPRITE_GET(F_SpriteGetBboxMode, "sprite_get_bbox_mode", s->m_bboxMode)
SPRITE_GET(F_SpriteGetBboxLeft, "sprite_get_bbox_left", s->m_bbox.left)
SPRITE_GET(F_SpriteGetBboxRight, "sprite_get_bbox_right", s->m_bbox.right)
SPRITE_GET(F_SpriteGetBboxTop, "sprite_get_bbox_top", s->m_bbox.top)
SPRITE_GET(F_SpriteGetBboxBottom, "sprite_get_bbox_bottom", s->m_bbox.bottom)
SPRITE_GET(F_SpriteGetSpeedType, "sprite_get_speed_type", s->m_playbackSpeedType)
SPRITE_GET(F_SpriteGetSpeed, "sprite_get_speed", s->m_playbackSpeed)

RESOURCE_BUILTIN(F_SpriteExists)
{
    // The answer is 1 or 0 as a real; the result is written only once the argument count has been
    // accepted.
    if (Resource_Args(argc, 1, "sprite_exists")) Resource_Real(result, Sprite_Exists(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_SpriteGetName)
{
    if (!Resource_Args(argc, 1, "sprite_get_name")) return;
    // A null name becomes a fixed text, so the script receives a string for an unknown index as
    // well.
    const char* name = Sprite_Name(VXGetInt32(args, 0));
    Resource_String(result, name ? name : "<undefined>");
}

// Moves the origin that instances are drawn and measured from. The fields are written before the
// instances are marked, so whatever recomputes a box afterwards sees the new origin. A missing
// sprite is ignored without an error.
RESOURCE_BUILTIN(F_SpriteSetOffset)
{
    if (!Resource_Args(argc, 3, "sprite_set_offset")) return;
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->m_xorigin = VXGetInt32(args, 1);
    s->m_yorigin = VXGetInt32(args, 2);
    MarkInstancesAsDirty(VXGetInt32(args, 0));
}

// The mode goes through SetBoundingBoxMode and not straight into m_bboxMode, which leaves the
// sprite to do whatever else a change of mode involves. Marking comes last, once the sprite has
// settled.
RESOURCE_BUILTIN(F_SpriteSetBboxMode)
{
    if (!Resource_Args(argc, 2, "sprite_set_bbox_mode")) return;
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->SetBoundingBoxMode(VXGetInt32(args, 1));
    MarkInstancesAsDirty(VXGetInt32(args, 0));
}

RESOURCE_BUILTIN(F_SpriteSetBbox)
{
    if (!Resource_Args(argc, 5, "sprite_set_bbox")) return;
    CSprite* s = SpriteArg(args);
    if (!s) return;
    // The rectangle is filled in the order left, top, right, bottom, the order of the script's
    // arguments 1 to 4. Swapping two of them would still compile.
    s->SetBoundingBox({VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4)});
    MarkInstancesAsDirty(VXGetInt32(args, 0));
}

// Recomputes the collision mask from nine arguments: the sprite, a separate-masks flag, the mode,
// four box sides, the shape kind and a tolerance. A sprite with no frames is left alone, as there
// is nothing to take a mask from.
RESOURCE_BUILTIN(F_SpriteCollisionMask)
{
    if (!Resource_Args(argc, 9, "sprite_collision_mask")) return;
    CSprite* s = SpriteArg(args);
    if (!s || s->m_numb <= 0) return;
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        VXError("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // Checking is switched on before the mask is computed, so the sprite already counts as one
    // with collision data when ComputeMask runs.
    s->SetCollisionChecking(true);
    const SSpriteRect box = {VXGetInt32(args, 3), VXGetInt32(args, 4), VXGetInt32(args, 5), VXGetInt32(args, 6)};
    // The tolerance is moved into the top byte, where a 32-bit pixel keeps its alpha: 63 becomes
    // 0x3F000000. The cast to unsigned comes first so that values from 128 up do not shift into a
    // sign bit. Only the low eight bits survive, so the useful range is 0 to 255.
    s->ComputeMask(VXGetReal(args, 1) > 0, VXGetInt32(args, 2), box, VXGetInt32(args, 7),
                   uint32_t(VXGetInt32(args, 8)) << 24);
}

// Needs both sprites to exist and neither to be a vector sprite. The destination is tested first,
// so when both are vector sprites the error speaks of the one to be changed. The pixel work is
// left to SetAlphaFromSprite.
RESOURCE_BUILTIN(F_SpriteSetAlphaFromSprite)
{
    if (!Resource_Args(argc, 2, "sprite_set_alpha_from_sprite")) return;
    CSprite* s = SpriteArg(args);
    CSprite* from = SpriteArg(args, 1);
    if (!s || !from) return;
    if (s->m_kind == SPRITE_KIND_VECTOR)
        VXError(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
    else if (from->m_kind == SPRITE_KIND_VECTOR)
        VXError(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from "
            "is a vector sprite");
    else s->SetAlphaFromSprite(from);
}

// Answers 0 without reading its arguments or their count. Four script names are registered to it,
// so anything added here would show up in all of them.
RESOURCE_BUILTIN(F_CacheSize) { Resource_Real(result, 0); }

// Reads a script boolean: above zero is on, zero and negatives are off. The value is compared as a
// real and not as an integer, so 0.5 counts as on where truncation would have made it 0.
bool Flag(RValue* args, int n) { return VXGetReal(args, n) > 0; }

// The argument count picks the form. Six arguments carry two flags, and the two that the form
// lacks are passed as false; eight arguments carry all four. The -1 set at the start is what the
// script sees if neither form fits.
RESOURCE_BUILTIN(F_SpriteAdd)
{
    Resource_Real(result, -1);
    if (argc == 6) {
        // The file name is argument 0 and the frame count argument 1 in both forms; the positions
        // move from there on, with the origin at 4 and 5 here and at 6 and 7 in the longer form.
        const char* file = VXGetString(args, 0);
        Resource_Real(result, Sprite_Add(file, VXGetInt32(args, 1), false, Flag(args, 2), Flag(args, 3), false,
                                         VXGetInt32(args, 4), VXGetInt32(args, 5)));
    } else if (Resource_Args(argc, 8, "sprite_add")) {
        Resource_Real(result, Sprite_Add(VXGetString(args, 0), VXGetInt32(args, 1), Flag(args, 2), Flag(args, 3),
                                         Flag(args, 4), Flag(args, 5), VXGetInt32(args, 6), VXGetInt32(args, 7)));
    }
}

// Three outcomes reach the script: -1 when the count is neither 7 nor 9, 0 when the replacement
// failed and 1 when it was made. The seven-argument form passes true for the two flags it lacks,
// where F_SpriteAdd passes false for its own.
RESOURCE_BUILTIN(F_SpriteReplace)
{
    Resource_Real(result, -1);
    bool done = false;
    if (argc == 7)
        done = Sprite_Replace(VXGetInt32(args, 0), VXGetString(args, 1), VXGetInt32(args, 2), true, Flag(args, 3),
                              Flag(args, 4), true, VXGetInt32(args, 5), VXGetInt32(args, 6));
    else if (argc == 9)
        done = Sprite_Replace(VXGetInt32(args, 0), VXGetString(args, 1), VXGetInt32(args, 2), Flag(args, 3),
                              Flag(args, 4), Flag(args, 5), Flag(args, 6), VXGetInt32(args, 7), VXGetInt32(args, 8));
    else return;
    Resource_Real(result, done ? 1 : 0);
}

// The w x h area at (x, y) of a surface as a bitmap; null when the surface gives nothing.
CBitmap32* SurfaceArea(RValue* args, int first)
{
    // Five arguments in a row are read from first: surface, x, y, width and height. Callers place
    // first where that run begins, at 0 when making a sprite and at 1 when a destination sprite
    // comes before it.
    const int w = VXGetInt32(args, first + 3), h = VXGetInt32(args, first + 4);
    IBitmap* grab = GR_Surface_Screenshot_Bitmap(VXGetInt32(args, first), VXGetInt32(args, first + 1),
                                                 VXGetInt32(args, first + 2), w, h);
    if (!grab) return nullptr;
    // The grab's rows are unpadded 32-bit pixels from the top, as a bitmap of them takes them.
    uint8_t* pixels = nullptr;
    // Pixels and stride start out null and zero, so a lock that fills in neither is caught by the
    // test below.
    int stride = 0;
    grab->LockBits(0, &pixels, &stride);
    // A bitmap is built only if the rows are tightly packed: for a width of 16 the stride must be
    // 64 bytes. It is built between lock and unlock, while the pixel pointer may be used. The grab
    // is unlocked and deleted on both outcomes.
    CBitmap32* bitmap = pixels && stride == 4 * w ? new CBitmap32(pixels, w, h, false, false, true) : nullptr;
    grab->UnlockBits();
    delete grab;
    return bitmap;
}

// Makes a sprite of one frame from an area of a surface. The shared area arguments come first,
// then the flags and the origin, whose positions depend on whether 9 or 11 arguments came.
RESOURCE_BUILTIN(F_SpriteCreateFromSurface)
{
    if (argc != 9 && !Resource_Args(argc, 11, "sprite_create_from_surface")) return;
    // The empty sprite is added before the surface is read, and its index becomes the result at
    // once. If the surface then yields nothing, the script still holds the index of a sprite
    // without an image.
    const int index = Sprite_AddEmpty();
    Resource_Real(result, index);
    CBitmap32* bitmap = SurfaceArea(args, 0);
    CSprite* s = Sprite_Data(index);
    if (!bitmap || !s) {
        // The sprite may be the half that is missing, so the bitmap is released here; deleting a
        // null pointer does nothing.
        delete bitmap;
        return;
    }
    // The long form passes its four flags as given and ends with true. The short form has only
    // background removal and smoothing at 5 and 6, so it fixes the other two, and its last
    // argument is the opposite of background removal.
    if (argc == 11)
        s->CreateFromBitmap(bitmap, Flag(args, 5), Flag(args, 6), Flag(args, 7), Flag(args, 8), VXGetInt32(args, 9),
                            VXGetInt32(args, 10), true);
    else
        s->CreateFromBitmap(bitmap, true, Flag(args, 5), Flag(args, 6), false, VXGetInt32(args, 7), VXGetInt32(args, 8),
                            VXGetReal(args, 5) <= 0);
    delete bitmap;
}

// Appends a surface area as a further frame. The sprite is argument 0, so the area starts at
// argument 1.
RESOURCE_BUILTIN(F_SpriteAddFromSurface)
{
    if (!Resource_Args(argc, 6, "sprite_add_from_surface")) return;
    CSprite* s = SpriteArg(args);
    if (!s) return;
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        VXError("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    // The frame is added to the sprite's own bitmaps, so a sprite that holds none is refused; the
    // message tells the script to duplicate it first.
    if (s->BitmapCount() == 0) {
        VXError("sprite_add_from_surface() requires the destination sprite to have been duplicated");
        return;
    }
    // The six-argument form has no flags: both read as off.
    const bool removeBack = argc >= 8 && Flag(args, 6), smooth = argc >= 8 && Flag(args, 7);
    if (CBitmap32* bitmap = SurfaceArea(args, 1)) {
        // The last argument is the inverse of background removal, as in the short form of
        // F_SpriteCreateFromSurface.
        s->AddFromBitmap(bitmap, removeBack, smooth, !removeBack);
        delete bitmap;
    }
}

// An index without a sprite gives -1, so the script can tell it from a deletion that was tried and
// failed, which gives 0.
RESOURCE_BUILTIN(F_SpriteDelete)
{
    Resource_Real(result, -1);
    if (Resource_Args(argc, 1, "sprite_delete") && Sprite_Exists(VXGetInt32(args, 0)))
        Resource_Real(result, Sprite_Delete(VXGetInt32(args, 0)) ? 1 : 0);
}

// Returns the index of the copy, or -1 when the sprite is missing or of a kind that cannot be
// copied. The kind is checked here, before Sprite_Duplicate is handed the bare index.
RESOURCE_BUILTIN(F_SpriteDuplicate)
{
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, "sprite_duplicate")) return;
    const CSprite* s = SpriteArg(args);
    if (!s) return;
    if (s->m_kind == SPRITE_KIND_SKELETON) VXError("sprite_duplicate: not supported for skeleton based sprites");
    else if (s->m_kind == SPRITE_KIND_VECTOR) VXError("sprite_duplicate: not supported for vector sprites");
    else Resource_Real(result, Sprite_Duplicate(VXGetInt32(args, 0)));
}

// The checks sprite_assign and sprite_merge share, in their order; false after the first error.
bool Pair(RValue* args, const char* name, const char* missing, CSprite** dest, CSprite** src)
{
    *dest = SpriteArg(args);
    *src = SpriteArg(args, 1);
    // Existence comes first because the kind checks below dereference both pointers. Each caller
    // supplies its own wording for this case.
    if (!*dest || !*src) {
        VXError("%s", missing);
        return false;
    }
    // Only the first fault found is kept, so a pair with several faults raises a single error.
    // Vector is tested before skeleton, and within each kind the destination before the source.
    const char* fault = nullptr;
    if ((*dest)->m_kind == SPRITE_KIND_VECTOR)
        fault = "not supported for vector sprites - destination sprite is a vector sprite";
    else if ((*src)->m_kind == SPRITE_KIND_VECTOR)
        fault = "not supported for vector sprites - source sprite is a vector sprite";
    else if ((*dest)->m_kind == SPRITE_KIND_SKELETON)
        fault = "not supported for skeleton based sprites - destination sprite is a skeleton sprite";
    else if ((*src)->m_kind == SPRITE_KIND_SKELETON)
        fault = "not supported for skeleton based sprites - source sprite is a skeleton sprite";
    // The built-in's name is put in front here, which lets both callers share the texts above.
    if (fault) VXError("%s: %s", name, fault);
    return !fault;
}

RESOURCE_BUILTIN(F_SpriteAssign)
{
    if (!Resource_Args(argc, 2, "sprite_assign")) return;
    CSprite *dest, *src;
    // The pointers serve only for the checks; the assignment itself goes by index.
    if (!Pair(args, "sprite_assign", "Cannot assign to or from non-existing sprite", &dest, &src)) return;
    if (!Sprite_Assign(VXGetInt32(args, 0), VXGetInt32(args, 1))) VXError("Error assigning a sprite.");
}

// Appends the source's frames to the destination and leaves the source in place. Pair has raised
// the error when it returns false, so nothing more is said here.
RESOURCE_BUILTIN(F_SpriteMerge)
{
    if (!Resource_Args(argc, 2, "sprite_merge")) return;
    CSprite *dest, *src;
    if (Pair(args, "sprite_merge", "Cannot merge to or from non-existing sprite", &dest, &src))
        dest->AddFromSprite(src);
}

// Writes one frame of a sprite as a PNG. A missing sprite ends quietly, a vector sprite raises an
// error, and a frame without pixels is reported on the console.
RESOURCE_BUILTIN(F_SpriteSave)
{
    if (!Resource_Args(argc, 3, "sprite_save")) return;
    const CSprite* s = SpriteArg(args);
    if (!s) return;
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        VXError("sprite_save: not supported for vector sprites");
        return;
    }
    const CBitmap32* b = s->GetBitmap32(VXGetInt32(args, 1));
    const char* file = VXGetString(args, 2);
    if (!b || !b->Pixels()) {
        if (dbg_csol) dbg_csol->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    if (file) WritePNG32(file, b->Pixels(), s->m_width, s->m_height);
}

// Lays the frames side by side in one PNG, n * w wide and h high. The file is written after the
// last frame has been copied, so a bad frame part way leaves no partial image behind.
RESOURCE_BUILTIN(F_SpriteSaveStrip)
{
    if (!Resource_Args(argc, 2, "sprite_save_strip")) return;
    const CSprite* s = SpriteArg(args);
    const char* file = VXGetString(args, 1);
    if (!file || !s || s->m_numb <= 0) return;
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        VXError("sprite_save_strip: not supported for vector sprites");
        return;
    }
    const int w = s->m_width, h = s->m_height, n = s->m_numb;
    // The size is multiplied as size_t, so the product of the three is not held to the range of
    // int.
    std::vector<uint32_t> strip(size_t(n) * size_t(w) * size_t(h), 0xff000000u);
    for (int f = 0; f < n; ++f) {
        const CBitmap32* b = s->GetBitmap32(f);
        // Each bitmap must cover the sprite's full width and height, since the copy reads w pixels
        // from each of h rows. A larger bitmap is accepted and only its top left part is used.
        if (!b || !b->Pixels() || b->GetWidth() < w || b->GetHeight() < h) {
            if (dbg_csol) dbg_csol->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        const auto* px = reinterpret_cast<const uint32_t*>(b->Pixels());
        // The two sides step by different row lengths: the strip by n * w, the frame by its own
        // bitmap width. With three frames 16 wide, pixel (2, 1) of frame 1 lands at 1 * 48 + 16 +
        // 2 = 66; if that frame's bitmap is 20 wide, it is read from 1 * 20 + 2 = 22.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                strip[size_t(y) * size_t(n * w) + size_t(f * w + x)] = px[y * b->GetWidth() + x];
    }
    WritePNG32(file, reinterpret_cast<const uint8_t*>(strip.data()), n * w, h);
}

// Each texture of a bitmap sprite's frames to video memory or out of it.
void Residency(const CSprite* s, bool prefetch)
{
    // Goes frame by frame, so frames that share a texture page ask for the same texture more than
    // once.
    for (int f = 0; f < s->m_numb; ++f) {
        // A frame's own texture is preferred; a negative id means it has none, and the page of its
        // texture entry is used instead. A frame with neither keeps the negative id and is
        // skipped, as is a slot whose texture is null.
        int id = s->GetTextureID(f);
        if (id < 0)
            if (const VXTPageEntry* e = s->GetTPE(f)) id = e->tp;
        if (const TextureSlot* slot = id >= 0 ? GR_Texture_Get(id) : nullptr)
            if (slot->texture) {
                if (prefetch) Graphics::PrefetchTexture(slot->texture);
                else Graphics::FlushTexture(slot->texture);
            }
    }
}

// A skeleton sprite's atlas textures, each one that exists.
void SkeletonResidency(const char* name, int index, const CSprite* s, bool prefetch)
{
    // Reported and left here, because the loop's bound is read through the skeleton.
    if (!s->m_skeleton) {
        if (dbg_csol) dbg_csol->Output("%s: spine sprite does not have skeleton (sprite id %d)\n", name, index);
        return;
    }
    for (int n = 0; n < s->m_skeleton->GetNumAtlasTextures(); ++n) {
        const TextureSlot* slot = GR_Texture_Get(s->m_skeleton->GetAtlasTextureID(n));
        if (!slot || !slot->texture) {
            if (dbg_csol) dbg_csol->Output("%s: spine sprite atlas texture not valid (sprite id %d)\n", name, index);
            // One atlas page without a texture does not stop the others from being handled.
            continue;
        }
        if (prefetch) Graphics::PrefetchTexture(slot->texture);
        else Graphics::FlushTexture(slot->texture);
    }
}

// Shared body of sprite_prefetch and sprite_flush. The result is -1 for a bad count or a vector
// sprite and 0 for a missing sprite or a bitmap sprite that was handled. The skeleton path returns
// early and keeps -1.
void PrefetchOne(RValue& result, int argc, RValue* args, bool prefetch)
{
    const char* name = prefetch ? "sprite_prefetch" : "sprite_flush";
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, name)) return;
    const int index = VXGetInt32(args, 0);
    const CSprite* s = Sprite_Data(index);
    if (!s) {
        if (dbg_csol) dbg_csol->Output("%s: Sprite id %d not found\n", name, index);
        Resource_Real(result, 0);
        return;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        if (dbg_csol) dbg_csol->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
        return;
    }
    // Pending draws are submitted before textures are pushed out, since they may still use them.
    // Prefetching takes nothing away, so it needs no such step.
    if (!prefetch) Graphics::Flush();
    if (s->m_kind == SPRITE_KIND_SKELETON) return SkeletonResidency(name, index, s, prefetch);
    Residency(s, prefetch);
    Resource_Real(result, 0);
}

// Does for an array of indices what PrefetchOne does for one. The result turns to 0 only when the
// loop reaches its end, and skeleton sprites do not hold it back as they do there.
void PrefetchMany(RValue& result, int argc, RValue* args, bool prefetch)
{
    const char* name = prefetch ? "sprite_prefetch_multi" : "sprite_flush_multi";
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, name)) return;
    // The kind must be known before pRefArray is read, because an RValue's payload means something
    // only together with its kind.
    if (KIND_RValue(&args[0]) != VALUE_ARRAY) {
        if (dbg_csol) dbg_csol->Output("%s: parameter should be array of sprite indices\n", name);
        return;
    }
    RefDynamicArrayOfRValue* a = args[0].pRefArray;
    if (!a) {
        if (dbg_csol) dbg_csol->Output("%s: array parameter invalid\n", name);
        return;
    }
    // One flush ahead of the loop covers the whole array, because nothing in the loop draws.
    if (!prefetch) Graphics::Flush();
    for (int k = 0; k < a->m_length; ++k) {
        const int index = VXGetInt32(a->m_pArray, k);
        const CSprite* s = Sprite_Data(index);
        if (!s) {
            if (dbg_csol) dbg_csol->Output("%s: Sprite id %d not found\n", name, index);
            // A missing sprite is skipped and the rest go on, whereas a vector sprite below ends
            // the call with -1. Sprites earlier in the array have been handled by then and stay
            // so.
            continue;
        }
        if (s->m_kind == SPRITE_KIND_VECTOR) {
            if (dbg_csol) dbg_csol->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
            return;
        }
        if (s->m_kind == SPRITE_KIND_SKELETON) SkeletonResidency(name, index, s, prefetch);
        else Residency(s, prefetch);
    }
    Resource_Real(result, 0);
}

// The four wrappers differ only in the direction flag, from which the shared bodies also pick the
// name shown in messages.
RESOURCE_BUILTIN(F_SpritePrefetch) { PrefetchOne(result, argc, args, true); }
RESOURCE_BUILTIN(F_SpriteFlush) { PrefetchOne(result, argc, args, false); }
RESOURCE_BUILTIN(F_SpritePrefetchMulti) { PrefetchMany(result, argc, args, true); }
RESOURCE_BUILTIN(F_SpriteFlushMulti) { PrefetchMany(result, argc, args, false); }

// Sets the playback speed and the unit it is counted in together, so the pair read back by
// sprite_get_speed and sprite_get_speed_type belongs together. Neither affects a box, so no
// instance is marked.
RESOURCE_BUILTIN(F_SpriteSetSpeed)
{
    if (!Resource_Args(argc, 3, "sprite_set_speed")) return;
    CSprite* s = SpriteArg(args);
    if (!s) {
        Say("Sprite id %d not found\n", VXGetInt32(args, 0));
        return;
    }
    s->m_playbackSpeed = VXGetFloat(args, 1);
    s->m_playbackSpeedType = VXGetInt32(args, 2);
}

// A nine-slice object value for the result, taking a count on the object.
void NineSliceValue(RValue& result, CNineSliceData* data)
{
    // The old value is released before it is overwritten, or whatever it held would leak. The
    // reset to undefined comes next and the pointer after it, since the reset replaces the whole
    // value.
    FREE_RValue(&result);
    result = MakeUndefined();
    result.pObj = data;
    result.kind = VALUE_OBJECT;
}

RESOURCE_BUILTIN(F_SpriteGetNineSlice)
{
    Resource_Real(result, -1);
    if (argc != 1) {
        VXError("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
        return;
    }
    CSprite* s = SpriteArg(args);
    if (!s) {
        Say("Sprite id %d not found\n", VXGetInt32(args, 0));
        return;
    }
    // A sprite without settings gets a fresh object on the first read and keeps it. The script
    // receives that same object and not a copy, so what it changes there applies to the sprite;
    // reading therefore alters the sprite.
    if (!s->m_nineSlice) s->Set_NineSliceData(new CNineSliceData());
    NineSliceValue(result, s->m_nineSlice);
}

// Accepts a nine-slice object to attach, or -1 to remove the current one. Anything else leaves the
// sprite as it was and is reported on the console. The result is -1 on each of these paths.
RESOURCE_BUILTIN(F_SpriteSetNineSlice)
{
    Resource_Real(result, -1);
    if (argc != 2) {
        VXError("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
        return;
    }
    CSprite* s = SpriteArg(args);
    if (!s) {
        Say("Sprite id %d not found\n", VXGetInt32(args, 0));
        return;
    }
    const bool object = KIND_RValue(&args[1]) == VALUE_OBJECT && args[1].pObj;
    // The object kind is compared before the static_cast, which does no check of its own.
    if (object && args[1].pObj->m_objectKind == OBJKIND_NINESLICE) {
        s->Set_NineSliceData(static_cast<CNineSliceData*>(args[1].pObj));
    } else if (!object && KIND_RValue(&args[1]) != VALUE_STRING && VXGetInt32(args, 1) == -1) {
        s->Set_NineSliceData(nullptr);
    } else if (dbg_csol) {
        dbg_csol->Output("Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    }
}

// The new object belongs to no sprite until the script passes it to sprite_set_nineslice.
RESOURCE_BUILTIN(F_SpriteNineSliceCreate) { NineSliceValue(result, new CNineSliceData()); }

}  // namespace

// Registers the built-ins under their script names. The number beside each function is its
// argument count, and several bodies choose their form by that count, so the two have to change
// together.
void Resource_AddSpriteBuiltins(bool newGeneration, int fileVersion)
{
    Function_Add("sprite_exists", F_SpriteExists, 1, false);
    Function_Add("sprite_get_name", F_SpriteGetName, 1, false);
    Function_Add("sprite_get_number", F_SpriteGetNumber, 1, false);
    Function_Add("sprite_get_width", F_SpriteGetWidth, 1, false);
    Function_Add("sprite_get_height", F_SpriteGetHeight, 1, false);
    Function_Add("sprite_get_xoffset", F_SpriteGetXOffset, 1, false);
    Function_Add("sprite_get_yoffset", F_SpriteGetYOffset, 1, false);
    Function_Add("sprite_get_bbox_mode", F_SpriteGetBboxMode, 1, false);
    Function_Add("sprite_get_bbox_left", F_SpriteGetBboxLeft, 1, false);
    Function_Add("sprite_get_bbox_right", F_SpriteGetBboxRight, 1, false);
    Function_Add("sprite_get_bbox_top", F_SpriteGetBboxTop, 1, false);
    Function_Add("sprite_get_bbox_bottom", F_SpriteGetBboxBottom, 1, false);
    Function_Add("sprite_collision_mask", F_SpriteCollisionMask, 9, false);
    Function_Add("sprite_set_cache_size", F_CacheSize, 2, false);
    Function_Add("sprite_set_cache_size_ext", F_CacheSize, 3, false);
    Function_Add("font_set_cache_size", F_CacheSize, 2, false);
    Function_Add("sprite_get_tpe", F_CacheSize, 2, false);
    Function_Add("sprite_set_offset", F_SpriteSetOffset, 3, false);
    Function_Add("sprite_set_bbox_mode", F_SpriteSetBboxMode, 2, false);
    Function_Add("sprite_set_bbox", F_SpriteSetBbox, 5, false);
    Function_Add("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, false);
    // From file version 800 on, scripts use the shorter forms with 6, 9 and 7 arguments for add,
    // create and replace, while add_from_surface gains its two flags. Older files get the longer
    // forms, and sprite_save_strip is not registered for them.
    if (fileVersion >= 800) {
        Function_Add("sprite_add", F_SpriteAdd, 6, true);
        Function_Add("sprite_create_from_surface", F_SpriteCreateFromSurface, 9, true);
        Function_Add("sprite_add_from_surface", F_SpriteAddFromSurface, 8, true);
        Function_Add("sprite_replace", F_SpriteReplace, 7, true);
        Function_Add("sprite_save_strip", F_SpriteSaveStrip, 2, true);
    } else {
        Function_Add("sprite_add", F_SpriteAdd, 8, true);
        Function_Add("sprite_create_from_surface", F_SpriteCreateFromSurface, 11, true);
        Function_Add("sprite_add_from_surface", F_SpriteAddFromSurface, 6, true);
        Function_Add("sprite_replace", F_SpriteReplace, 9, true);
    }
    Function_Add("sprite_delete", F_SpriteDelete, 1, true);
    Function_Add("sprite_duplicate", F_SpriteDuplicate, 1, true);
    Function_Add("sprite_assign", F_SpriteAssign, 2, true);
    Function_Add("sprite_merge", F_SpriteMerge, 2, true);
    Function_Add("sprite_save", F_SpriteSave, 3, true);
    Function_Add("sprite_prefetch", F_SpritePrefetch, 1, true);
    Function_Add("sprite_prefetch_multi", F_SpritePrefetchMulti, 1, true);
    Function_Add("sprite_flush", F_SpriteFlush, 1, true);
    Function_Add("sprite_flush_multi", F_SpriteFlushMulti, 1, true);
    // The playback speed functions are registered only for the new generation, setter and getters
    // together.
    if (newGeneration) {
        Function_Add("sprite_set_speed", F_SpriteSetSpeed, 3, true);
        Function_Add("sprite_get_speed_type", F_SpriteGetSpeedType, 1, true);
        Function_Add("sprite_get_speed", F_SpriteGetSpeed, 1, true);
    }
    Function_Add("sprite_get_nineslice", F_SpriteGetNineSlice, 1, true);
    Function_Add("sprite_set_nineslice", F_SpriteSetNineSlice, 2, true);
    Function_Add("sprite_nineslice_create", F_SpriteNineSliceCreate, 0, true);
}
