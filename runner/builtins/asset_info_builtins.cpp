// What scripts need to draw with asset textures themselves: textures and texture coordinates of
// sprite frames, fonts and textures, the sprite and font descriptions as structs, and the global
// texture scale.
#include <cstring>
#include <vector>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/builtins/info_struct.h"
#include "runner/builtins/sprite_info_kinds.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/function_table.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/core/weak_ref.h"
#include "runner/core/utf8.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"
#include "runner/instance/instance.h"
#include "runner/sequence/sequence.h"

namespace {

// Gives the functions here one signature with shared parameter names. The second instance has no
// name because no body uses it.
#define ASSET_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)

// The old value is released before it is overwritten, so a result that already holds a string or
// array does not leak.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The pointer is stored as it is, with no count taken on what it leads to.
void SetPointer(RValue& result, void* p)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    result.ptr = p;
    result.kind = VALUE_PTR;
}

// Carries a texture number in a pointer-sized value, so that it can travel as VALUE_PTR. It is not
// an address and must not be dereferenced.
void* IdPointer(int id) { return reinterpret_cast<void*>(intptr_t(id)); }

// Places 0 to 3 are left, top, right and bottom as fractions of the texture, 4 and 5 the offsets
// in pixels, 6 and 7 the share of the original size. With 1/256 per pixel, x = 64 and a crop width
// of 32 give 0.25 and 0.375. The count picks how many leading places are answered.
void UVsOf(RValue& result, const VXTPageEntry* e, int count)
{
    // Without an entry, or without a texture slot for it, these values stand: the whole texture,
    // no offset, full size.
    double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const TextureSlot* slot = e ? GR_Texture_Get(e->tp) : nullptr;
    if (e && slot) {
        float rw = slot->uPerPixel, rh = slot->vPerPixel;
        v[0] = double(float(e->x) * rw);
        v[1] = double(float(e->y) * rh);
        v[2] = double(float(e->x + e->cropWidth) * rw);
        v[3] = double(float(e->y + e->cropHeight) * rh);
        v[4] = e->xOffset;
        v[5] = e->yOffset;
        // An original size of zero would divide by zero, so it counts as untrimmed.
        v[6] = e->originalWidth ? double(e->w) / double(e->originalWidth) : 1.0;
        v[7] = e->originalHeight ? double(e->h) / double(e->originalHeight) : 1.0;
    }
    CreateArrayFrom(&result, count, v);
}

// A negative frame means the calling instance's current one, its fraction cut off: an image index
// of 2.7 gives 2. Without an instance the negative number is passed on.
int SubImage(CInstance* self, RValue* args, int n)
{
    int sub = VXGetInt32(args, n);
    if (sub < 0 && self) sub = int(self->GetImageIndex());
    return sub;
}

// Null means the error has been reported, so callers just return and leave the result alone.
CSprite* SpriteOrError(int index)
{
    CSprite* s = Sprite_Data(index);
    if (!s) VXErrorC("Trying to get texture from non-existing sprite.");
    return s;
}

ASSET_BUILTIN(F_SpriteGetTexture)
{
    (void)argc;
    int sub = SubImage(self, args, 1);
    CSprite* s = SpriteOrError(VXGetInt32(args, 0));
    if (!s) return;
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        // The result is set before the error is raised, so it holds -1 even if the script carries
        // on.
        SetReal(result, -1);
        VXErrorC("sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        SetReal(result, -1);
        VXErrorC("sprite_get_texture: not supported for vector sprites");
        return;
    }
    // A frame with a page entry answers the entry's address, and any other answers its texture
    // number in pointer form. Code taking such a value must accept both.
    if (VXTPageEntry* e = s->GetTPE(sub)) SetPointer(result, e);
    else SetPointer(result, IdPointer(s->GetTextureID(sub)));
}

ASSET_BUILTIN(F_SpriteGetBaseUV)
{
    (void)argc;
    int sub = SubImage(self, args, 1);
    CSprite* s = SpriteOrError(VXGetInt32(args, 0));
    if (!s) return;
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        VXErrorC("sprite_get_uvs: not supported for vector sprites");
        return;
    }
    const VXTPageEntry* e = nullptr;
    if (s->m_numb > 0 && !s->m_frames.empty()) {
        // The remainder keeps the sign of the frame number, hence the correction below. With four
        // frames, 9 becomes 1, while -1 stays -1 and is raised to 3.
        int frame = sub % s->m_numb;
        if (frame < 0) frame += s->m_numb;
        // The frame list can be shorter than the frame count. The entry then stays null and UVsOf
        // answers its defaults.
        if (frame < int(s->m_frames.size())) e = s->m_frames[size_t(frame)];
    }
    UVsOf(result, e, 8);
}

// Positions and sizes are in pixels, not the fractions UVsOf gives, and the texture is the page's
// number rather than a pointer.
void FrameStruct(RValue* out, const VXTPageEntry* e)
{
    VXObjectBase* f = InfoStruct_New(out);
    f->Add("x", double(e->x), 0);
    f->Add("y", double(e->y), 0);
    f->Add("w", double(e->w), 0);
    f->Add("h", double(e->h), 0);
    f->Add("x_offset", double(e->xOffset), 0);
    f->Add("y_offset", double(e->yOffset), 0);
    f->Add("crop_width", double(e->cropWidth), 0);
    f->Add("crop_height", double(e->cropHeight), 0);
    f->Add("original_width", double(e->originalWidth), 0);
    f->Add("original_height", double(e->originalHeight), 0);
    f->Add("texture", double(e->tp), 0);
}

ASSET_BUILTIN(F_SpriteGetInfo)
{
    (void)self, (void)argc;
    CSprite* s = Sprite_Data(VXGetInt32(args, 0));
    // An unknown sprite is no error here: the result simply stays as it was.
    if (!s) return;
    VXObjectBase* info = InfoStruct_New(&result);
    // Held to the end of the function, so it covers every value added below, nested structs
    // included.
    GCContextGuard guard(info);
    info->Add("width", double(s->m_width), 0);
    info->Add("height", double(s->m_height), 0);
    info->Add("xoffset", double(s->m_xorigin), 0);
    info->Add("yoffset", double(s->m_yorigin), 0);
    info->Add("transparent", s->m_transparent, 0);
    info->Add("smooth", s->m_smooth, 0);
    info->Add("preload", s->m_preload, 0);
    info->Add("type", double(s->m_kind), 0);
    info->Add("bbox_left", double(s->m_bbox.left), 0);
    info->Add("bbox_top", double(s->m_bbox.top), 0);
    info->Add("bbox_right", double(s->m_bbox.right), 0);
    info->Add("bbox_bottom", double(s->m_bbox.bottom), 0);
    info->Add("name", s->m_name ? s->m_name : "", 0);
    info->Add("num_subimages", double(s->m_numb), 0);
    // The speed of the sequence the frames come from, which may differ from the sprite's own.
    const CSequence* sequence = s->m_frameSequence;
    info->Add("frame_speed", sequence ? double(sequence->m_playbackSpeed) : -1.0, 0);
    info->Add("frame_type", sequence ? double(sequence->m_playbackSpeedType) : -1.0, 0);
    info->Add("use_mask", s->m_preciseCollision, 0);
    // When no masks are counted, the packed count is given instead.
    info->Add("num_masks", double(s->MaskCount() ? s->MaskCount() : s->m_packedMaskCount), 0);
    if (s->m_kind == SPRITE_KIND_BITMAP) {
        RValue frames = MakeUndefined();
        for (const VXTPageEntry* e : s->m_frames) {
            // Empty frames are left out, so the list can be shorter than num_subimages and a
            // position in it need not be the frame number.
            if (!e) continue;
            RValue frame = MakeUndefined();
            FrameStruct(&frame, e);
            InfoStruct_Append(&frames, &frame);
            // Drops the local reference once the frame has been appended to the list.
            FREE_RValue(&frame);
        }
        InfoStruct_AddList(info, "frames", &frames);
    }
    SpriteInfo_AddSkeleton(info, s);
    RValue none = MakeUndefined();
    // The field is present for every sprite, as undefined, so scripts can test it without checking
    // that it exists.
    info->Add("nineslice", none, 0);
    SpriteInfo_AddSequence(info, s);
}

// Existence is tested before the data is fetched, and failure is reported. font_get_info fetches
// directly and stays silent.
CFontKV* FontOrError(int index)
{
    CFontKV* f = Font_Exists(index) ? Font_Data(index) : nullptr;
    if (!f) VXErrorC("trying to get texture from non-existing font");
    return f;
}

ASSET_BUILTIN(F_FontGetBaseUV)
{
    (void)self, (void)argc;
    CFontKV* f = FontOrError(VXGetInt32(args, 0));
    if (!f) return;
    // Only the four corners are answered, without the offsets and size shares a sprite gets. A
    // font without a page entry gives 0, 0, 1, 1.
    UVsOf(result, f->m_tpe, 4);
}

ASSET_BUILTIN(F_FontGetTexture)
{
    (void)self, (void)argc;
    CFontKV* f = FontOrError(VXGetInt32(args, 0));
    if (!f) return;
    SetPointer(result, reinterpret_cast<void*>(f->GetTexture()));
}

ASSET_BUILTIN(F_FontGetInfo)
{
    (void)self, (void)argc;
    CFontKV* f = Font_Data(VXGetInt32(args, 0));
    if (!f) return;
    VXObjectBase* info = InfoStruct_New(&result);
    GCContextGuard guard(info);
    info->Add("ascenderOffset", f->m_ascenderOffset, 0);
    info->Add("size", double(f->GetSize()), 0);
    info->Add("spriteIndex", double(f->m_sprite), 0);
    // A font on a texture page gives that page's number, and one without an entry gives its own
    // texture.
    info->Add("texture", double(f->m_tpe ? f->m_tpe->tp : f->m_textureId), 0);
    info->Add("name", f->GetName(), 0);
    info->Add("bold", f->GetBold(), 0);
    info->Add("italic", f->GetItalic(), 0);
    RValue glyphs = MakeUndefined();
    VXObjectBase* table = InfoStruct_New(&glyphs);
    // Glyph positions are relative to the font's area on the page. An entry at x = 100 and a glyph
    // at 12 give 112; without an entry nothing is added.
    const double px = f->m_tpe ? f->m_tpe->x : 0, py = f->m_tpe ? f->m_tpe->y : 0;
    for (const VXGlyph2* g : f->m_glyphs) {
        // The key is the character itself in UTF-8. That takes at most four bytes, so the zeroed
        // buffer always ends the string.
        char key[8] = {};
        char* k = key;
        utf8_add_char(&k, g->ch);
        RValue one = MakeUndefined();
        VXObjectBase* gs = InfoStruct_New(&one);
        // Glyphs of a font made from a sprite carry only the char field; position, size and
        // spacing are given for the others alone.
        if (f->m_sprite >= 0) {
            gs->Add("char", double(g->w), 0);
        } else {
            gs->Add("char", double(g->ch), 0);
            gs->Add("x", double(g->x) + px, 0);
            gs->Add("y", double(g->y) + py, 0);
            gs->Add("w", double(g->w), 0);
            gs->Add("h", double(g->h), 0);
            gs->Add("shift", double(g->shift), 0);
            gs->Add("offset", double(g->offset), 0);
            // Pairs are flattened into one array, other character then amount, so two pairs make
            // four numbers. A glyph without pairs has no kerning field at all.
            if (g->kerningCount > 0) {
                std::vector<double> pairs;
                for (int i = 0; i < g->kerningCount; ++i) {
                    VXKerning kp;
                    // Copied bytewise so that reading a pair does not depend on how it is aligned
                    // in memory.
                    std::memcpy(&kp, &g->Pairs()[i], sizeof kp);
                    pairs.push_back(kp.other);
                    pairs.push_back(kp.amount);
                }
                RValue kerning = MakeUndefined();
                CreateArrayFrom(&kerning, int(pairs.size()), pairs.data());
                gs->Add("kerning", kerning, 0);
                FREE_RValue(&kerning);
            }
        }
        table->Add(key, one, 0);
        FREE_RValue(&one);
    }
    info->Add("glyphs", glyphs, 0);
    FREE_RValue(&glyphs);
}

ASSET_BUILTIN(F_FontCacheGlyph)
{
    (void)self, (void)argc;
    CFontKV* f = FontOrError(VXGetInt32(args, 0));
    if (!f) return;
    const VXGlyph2* g = f->GetGlyph(uint32_t(VXGetInt32(args, 1)), true);
    // No glyph means no struct: the result is left as it came, and no error is raised.
    if (!g) return;
    VXObjectBase* out = InfoStruct_New(&result);
    // The same shift to page coordinates as in font_get_info, so both functions place a glyph
    // alike.
    out->Add("x", double(g->x) + (f->m_tpe ? f->m_tpe->x : 0), 0);
    out->Add("y", double(g->y) + (f->m_tpe ? f->m_tpe->y : 0), 0);
}

ASSET_BUILTIN(F_TextureGetWidth)
{
    (void)self, (void)argc;
    SetReal(result, GR_Texture_Get_Width(int(VXGetPtrOrInt(args, 0))));
}

ASSET_BUILTIN(F_TextureGetHeight)
{
    (void)self, (void)argc;
    SetReal(result, GR_Texture_Get_Height(int(VXGetPtrOrInt(args, 0))));
}

// Textures are decoded and uploaded on their first bind; preloading and priorities have no
// effect on this back end beyond reading the argument.
ASSET_BUILTIN(F_TexturePreload)
{
    (void)self, (void)argc, (void)result;
    (void)VXGetPtrOrInt(args, 0);
}

ASSET_BUILTIN(F_TextureSetPriority)
{
    (void)self, (void)argc, (void)result;
    (void)VXGetPtrOrInt(args, 0);
    (void)VXGetReal(args, 1);
}

ASSET_BUILTIN(F_TextureGlobalScale)
{
    (void)self, (void)argc, (void)result;
    double scale = VXGetReal(args, 0);
    int s = int(scale);
    // A fraction such as 2.5 differs from its truncated 2 and is refused. The last test clears the
    // lowest set bit: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. Zero would pass it too, so it
    // is ruled out before. After an error the previous scale stays.
    if (scale != double(s) || s <= 0 || (s & (s - 1)) != 0) {
        VXErrorC("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    g_TextureScale = s;
}

ASSET_BUILTIN(F_TextureGetUVs)
{
    (void)self, (void)argc;
    TextureRef ref = GR_Texture_Resolve(&args[0]);
    // Only a reference to a page entry has an area of its own. Any other kind passes null and gets
    // the whole-texture defaults.
    UVsOf(result, ref.kind == TextureArg::Entry ? ref.entry : nullptr, 8);
}

}  // namespace

// The functions above ignore argc and read their arguments at fixed places, so the number
// registered here must cover the highest place each one reads.
void InitAssetInfoFunctions()
{
    Function_Add("sprite_get_uvs", F_SpriteGetBaseUV, 2, false);
    Function_Add("font_get_uvs", F_FontGetBaseUV, 2, false);
    Function_Add("font_get_info", F_FontGetInfo, 1, false);
    Function_Add("font_cache_glyph", F_FontCacheGlyph, 2, false);
    Function_Add("sprite_get_texture", F_SpriteGetTexture, 2, false);
    Function_Add("sprite_get_info", F_SpriteGetInfo, 1, false);
    Function_Add("font_get_texture", F_FontGetTexture, 1, false);
    Function_Add("texture_get_width", F_TextureGetWidth, 1, false);
    Function_Add("texture_get_height", F_TextureGetHeight, 1, false);
    Function_Add("texture_preload", F_TexturePreload, 1, false);
    Function_Add("texture_set_priority", F_TextureSetPriority, 2, false);
    Function_Add("texture_global_scale", F_TextureGlobalScale, 1, false);
    Function_Add("texture_get_uvs", F_TextureGetUVs, 1, false);
}
