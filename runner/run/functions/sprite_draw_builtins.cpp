// The sprite drawing built-ins: draw_self and the draw_sprite family, and their direct entry
// points for compiled scripts. Each resolves the sub-image, checks the sprite and fills in what
// the short forms leave out; the sprite draws.
#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/instance/instance.h"
#include "runner/run/functions/draw_functions.h"
#include "runner/run/rooms/room.h"

namespace {

// Only self and the arguments are named: these built-ins leave the result alone and do not look at
// the count. They rely on the counts given in InitSpriteDrawFunctions to cover each index they
// read.
#define SPRITE_BUILTIN(name) void name(RValue&, CInstance* self, CInstance*, int, RValue* a)

// The colour for forms that take none. It has no alpha bits, because opacity travels as a separate
// argument.
constexpr uint32_t kWhite = 0xFFFFFF;
const char* const kNoSprite = "Trying to draw non-existing sprite.";

float F(RValue* a, int n) { return VXGetFloat(a, n); }

// Built-ins floor the instance's frame; the direct entries truncate it.
int BuiltinSubImage(CInstance* self, int subimg)
{
    // A negative sub-image stands for the instance's current frame. Without an instance it is
    // passed on unchanged and the sprite has to deal with it.
    if (subimg >= 0 || !self) return subimg;
    // Floor and truncation differ below zero: an image index of -0.5 gives -1 here and 0 in
    // DirectSubImage. At 2.7 both give 2.
    return int(std::floor(self->GetImageIndex()));
}
// Kept apart from BuiltinSubImage because of the rounding, so merging the two would change which
// frame is drawn for negative image indices.
int DirectSubImage(CInstance* self, int subimg)
{
    if (subimg >= 0 || !self) return subimg;
    return int(self->GetImageIndex());
}

// The sub-image (position 1) then the sprite (position 0); null, with the error raised, when
// there is no such sprite.
CSprite* SpriteOf(CInstance* self, RValue* a, int* subimg)
{
    *subimg = BuiltinSubImage(self, VXGetInt32(a, 1));
    const int index = VXGetInt32(a, 0);
    // The index is checked before the lookup, and the error has been raised by the time null is
    // returned, so callers only need to stop.
    if (!Sprite_Exists(index)) {
        VXErrorC(kNoSprite);
        return nullptr;
    }
    return Sprite_Data(index);
}

// Forms that draw only bitmap sprites refuse the other kinds by name.
bool Refused(const CSprite* s, const char* builtin)
{
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        VXError("%s: not supported for skeleton based sprites", builtin);
        return true;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        VXError("%s: not supported for vector sprites", builtin);
        return true;
    }
    return false;
}

// Shared by the built-in and the compiled entry. A null self and an instance without a valid
// sprite end in the same error.
void DrawSelf(CInstance* self)
{
    CSprite* s = self ? Sprite_Data(self->i_spriteindex) : nullptr;
    if (!s) {
        VXErrorC(kNoSprite);
        return;
    }
    // The image index is passed with its fraction, unlike the other forms here, which hand over a
    // whole frame number.
    s->Draw(self->GetImageIndex(), self->i_x, self->i_y, self->i_imagescalex, self->i_imagescaley, self->i_imageangle,
            self->i_imageblend, self->i_imagealpha);
}

// Tiles of the sprite from (x, y) in both directions over the current room.
void DrawTiledOverRoom(CSprite* s, int subimg, float x, float y, float xscale, float yscale, uint32_t colour,
                       float alpha)
{
    // The tiled area runs from (0, 0) to the room's size, whatever the view shows. Run_Room is
    // dereferenced here, so callers have to rule out null first.
    s->DrawTiled(float(subimg), x, y, xscale, yscale, true, true, 0, 0, float(Run_Room->m_width),
                 float(Run_Room->m_height), colour, alpha);
}

SPRITE_BUILTIN(F_DrawSelf) { DrawSelf(self); }

SPRITE_BUILTIN(F_DrawSprite)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (s) s->DrawSimple(subimg, F(a, 2), F(a, 3));
}

SPRITE_BUILTIN(F_DrawSpriteExt)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (!s) return;
    // Arguments 2 to 6 are position, scales and rotation. The colour is read as an integer,
    // because a float cannot hold each 24-bit colour combined with higher bits.
    s->Draw(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), uint32_t(VXGetInt32(a, 7)), F(a, 8));
}

// Stretches the sprite between four corner points, given as x and y pairs in arguments 2 to 9. It
// does not use SpriteOf, which would replace a negative sub-image with the instance's frame.
SPRITE_BUILTIN(F_DrawSpritePos)
{
    CSprite* s = Sprite_Data(VXGetInt32(a, 0));
    if (!s) {
        VXErrorC(kNoSprite);
        return;
    }
    if (Refused(s, "draw_sprite_pos")) return;
    // The sub-image is the sprite's to wrap: -1 is the last frame, not the instance's.
    const int subimg = VXGetInt32(a, 1);
    s->DrawPos(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), 0xFFFFFFFF,
               F(a, 10));
}

SPRITE_BUILTIN(F_DrawSpriteStretched)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    // The short form takes the current draw alpha; the extended form below takes colour and alpha
    // from the script and ignores the draw alpha.
    if (s) s->DrawStretched(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), kWhite, GR_Draw_Get_Alpha());
}

SPRITE_BUILTIN(F_DrawSpriteStretchedExt)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (s) s->DrawStretched(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), uint32_t(VXGetInt32(a, 6)), F(a, 7));
}

SPRITE_BUILTIN(F_DrawSpritePart)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (!s || Refused(s, "draw_sprite_part")) return;
    // Arguments 2 to 5 choose the rectangle within the sprite and 6 and 7 the place to draw it.
    // The scale is fixed at 1.
    s->DrawPart(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), 1, 1, kWhite, GR_Draw_Get_Alpha());
}

SPRITE_BUILTIN(F_DrawSpritePartExt)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (!s || Refused(s, "draw_sprite_part_ext")) return;
    s->DrawPart(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9),
                uint32_t(VXGetInt32(a, 10)), F(a, 11));
}

SPRITE_BUILTIN(F_DrawSpriteGeneral)
{
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (!s || Refused(s, "draw_sprite_general")) return;
    // Nine floats give the part, position, scales and rotation; then come four corner colours and
    // one alpha shared by them.
    s->DrawGeneral(float(subimg), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), F(a, 10),
                   uint32_t(VXGetInt32(a, 11)), uint32_t(VXGetInt32(a, 12)), uint32_t(VXGetInt32(a, 13)),
                   uint32_t(VXGetInt32(a, 14)), F(a, 15));
}

SPRITE_BUILTIN(F_DrawSpriteTiled)
{
    // The room is tested before the sprite is looked up, so with no room even an invalid index
    // raises no error.
    if (!Run_Room) return;
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (s) DrawTiledOverRoom(s, subimg, F(a, 2), F(a, 3), 1, 1, kWhite, GR_Draw_Get_Alpha());
}

SPRITE_BUILTIN(F_DrawSpriteTiledExt)
{
    if (!Run_Room) return;
    int subimg;
    CSprite* s = SpriteOf(self, a, &subimg);
    if (s) DrawTiledOverRoom(s, subimg, F(a, 2), F(a, 3), F(a, 4), F(a, 5), uint32_t(VXGetInt32(a, 6)), F(a, 7));
}

// Lookup for the compiled entries. Its error carries the index, and as in SpriteOf it is raised
// before null is returned.
CSprite* DirectSprite(int index)
{
    CSprite* s = Sprite_Data(index);
    if (!s) VXError("Unable to render sprite %d\n", index);
    return s;
}

}  // namespace

void VXKVL_draw_self(CInstance* self) { DrawSelf(self); }

void VXKVL_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y)
{
    subimg = DirectSubImage(self, subimg);
    if (CSprite* s = DirectSprite(sprite)) s->DrawSimple(subimg, x, y);
}

void VXKVL_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                           float rot, int colour, float alpha)
{
    subimg = DirectSubImage(self, subimg);
    if (CSprite* s = DirectSprite(sprite))
        s->Draw(float(subimg), x, y, xscale, yscale, rot, uint32_t(colour) & 0xFFFFFF, alpha);
}

void VXKVL_draw_sprite_part(CInstance* self, int sprite, int subimg, float left, float top, float width, float height,
                            float x, float y)
{
    subimg = DirectSubImage(self, subimg);
    if (CSprite* s = DirectSprite(sprite))
        s->DrawPart(float(subimg), left, top, width, height, x, y, 1, 1, kWhite, GR_Draw_Get_Alpha());
}

// Since argc is not looked at, each count must exceed the highest index its function reads:
// draw_sprite_general reads up to a[15] and is registered with 16.
void InitSpriteDrawFunctions()
{
    Function_Add("draw_self", F_DrawSelf, 0, false);
    Function_Add("draw_sprite", F_DrawSprite, 4, false);
    Function_Add("draw_sprite_ext", F_DrawSpriteExt, 9, false);
    Function_Add("draw_sprite_pos", F_DrawSpritePos, 11, false);
    Function_Add("draw_sprite_stretched", F_DrawSpriteStretched, 6, false);
    Function_Add("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, false);
    Function_Add("draw_sprite_part", F_DrawSpritePart, 8, false);
    Function_Add("draw_sprite_part_ext", F_DrawSpritePartExt, 12, false);
    Function_Add("draw_sprite_general", F_DrawSpriteGeneral, 16, false);
    Function_Add("draw_sprite_tiled", F_DrawSpriteTiled, 4, false);
    Function_Add("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, false);
}
