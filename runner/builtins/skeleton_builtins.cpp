// The skeleton built-ins: animation, skin, attachment, slot and bone control of the calling
// instance's skeleton, skeleton drawing, the per-slot blend switch and the lists of a skeleton
// sprite's data. Each finds the skeleton, calls one operation and sets the result.
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/skeleton_builtins.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"

namespace {

// The second instance parameter is left unnamed, so bodies can use only result, self, argc and
// args.
#define SKELETON_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)

// Frees what result held before overwriting it, which lets a built-in set a failure value first
// and replace it with the final answer later.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void SetText(RValue& result, const std::string& text)
{
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}

// A null self gives null, so a non-null skeleton also proves that self is non-null. Callers test
// the skeleton alone and then use self's fields.
CSkeletonInstance* Own(CInstance* self) { return self ? self->SkeletonAnimation() : nullptr; }

// The list of a handle, or null after raising the bad-handle error.
CDS_List* ListArg(RValue* args, int n)
{
    const int id = VXGetInt32(args, n);
    // The lock ends when this function returns, so callers use the returned pointer only as a
    // yes-or-no test and hand the handle, not the pointer, to the list functions.
    DS_AutoMutex lock;
    auto* list = static_cast<CDS_List*>(DS_TableGet(thelists, id));
    if (!list) DS_ReportBadHandle();
    return list;
}

void AddNames(int list, const std::vector<std::string>& names)
{
    for (const std::string& n : names) dsListAddString(list, n.c_str());
}

// Adds one new map per slot and stores the map's handle in the list as a number, so two slots give
// two maps and two list entries. Nothing here clears the list first, so entries it already held
// stay.
void AddSlotMaps(int list, const std::vector<SSkeletonSlotInfo>& slots)
{
    for (const SSkeletonSlotInfo& s : slots) {
        // Each key is followed by a real and a text. All three values are texts, so the 0.0 only
        // fills the real's place.
        const int map = CreateDsMap(3, "name", 0.0, s.name.c_str(), "bone", 0.0, s.bone.c_str(), "attachment", 0.0,
                                    s.attachment.c_str());
        dsListAddDouble(list, double(map));
    }
}

// A skeleton sprite named by argument n, or null after raising `message`.
CSprite* SkeletonSpriteArg(RValue* args, int n, const char* message)
{
    CSprite* s = Sprite_Data(VXGetInt32(args, n));
    if (!s || s->m_kind != SPRITE_KIND_SKELETON) {
        // The message is passed through a format of its own, so a percent sign in it is not taken
        // as a conversion.
        VXError("%s", message);
        return nullptr;
    }
    return s;
}

const char* SkeletonText(RValue* args, int n) { return VXGetString(args, n); }

SKELETON_BUILTIN(F_SkeletonAnimationSet)
{
    CSkeletonInstance* sk = Own(self);
    // 1 means that the instance has a skeleton, not that the animation was selected. Without a
    // skeleton this answers 0, whereas skeleton_animation_set_ext answers -1.
    SetReal(result, sk ? 1 : 0);
    if (!sk) return;
    if (!sk->SelectAnimation(SkeletonText(args, 0))) {
        // When the selection returns false, the instance's image index and the frame of track 0
        // both go back to 0 so that the two agree.
        self->i_imageindex = 0;
        sk->SetImageIndex(0, 0);
    }
}

SKELETON_BUILTIN(F_SkeletonAnimationGet)
{
    CSkeletonInstance* sk = Own(self);
    // One function serves two names, told apart by argc. skeleton_animation_get is registered with
    // no arguments and reads track 0, while skeleton_animation_get_ext passes the track. args[0]
    // may be read only when argc is 1.
    const int track = argc == 1 ? VXGetInt32(args, 0) : 0;
    SetText(result, sk ? sk->GetAnimation(track) : std::string());
}

SKELETON_BUILTIN(F_SkeletonAnimationSetExt)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (!sk) return;
    const int track = VXGetInt32(args, 1);
    // The selection happens inside the condition, so it must stay the first operand. Only track 0
    // is tied to the instance's image index: a false answer for track 2 leaves i_imageindex and
    // the frame of track 0 as they were.
    if (!sk->SelectAnimationExt(SkeletonText(args, 0), track) && track == 0) {
        self->i_imageindex = 0;
        sk->SetImageIndex(0, 0);
    }
}

SKELETON_BUILTIN(F_SkeletonAnimationMix)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (sk) sk->SetAnimationMix(SkeletonText(args, 0), SkeletonText(args, 1), VXGetFloat(args, 2));
}

SKELETON_BUILTIN(F_SkeletonAnimationGetDuration)
{
    CSkeletonInstance* sk = Own(self);
    // 0 stands for no skeleton here and in skeleton_animation_get_frames, not the -1 that many of
    // the other built-ins use.
    SetReal(result, sk ? sk->GetDuration(SkeletonText(args, 0)) : 0);
}

SKELETON_BUILTIN(F_SkeletonAnimationGetFrames)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? sk->GetFrames(SkeletonText(args, 0)) : 0);
}

SKELETON_BUILTIN(F_SkeletonAnimationClear)
{
    // Without a skeleton the call is skipped, and the script gets 0 either way.
    if (CSkeletonInstance* sk = Own(self)) sk->ClearAnimation(VXGetInt32(args, 0));
    SetReal(result, 0);
}

SKELETON_BUILTIN(F_SkeletonAnimationGetFrame)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? sk->ImageIndex(VXGetInt32(args, 0)) : -1);
}

SKELETON_BUILTIN(F_SkeletonAnimationSetFrame)
{
    // The frame is read as a whole number and only then widened to float, so a fractional frame
    // cannot be set this way.
    if (CSkeletonInstance* sk = Own(self)) sk->SetImageIndex(VXGetInt32(args, 0), float(VXGetInt32(args, 1)));
    SetReal(result, 0);
}

SKELETON_BUILTIN(F_SkeletonAnimationGetEventFrames)
{
    CSkeletonInstance* sk = Own(self);
    std::vector<float> frames;
    if (sk) frames = sk->GetAnimationEventFrames(SkeletonText(args, 0), SkeletonText(args, 1));
    // An empty vector covers both a missing skeleton and a search that found nothing. The script
    // then gets a one-element array holding -1 instead of an empty array.
    if (frames.empty()) {
        CreateArray(&result, 1, -1.0);
        return;
    }
    // The frames are floats but the array is filled from doubles, so they are widened into a
    // second vector first. That vector must live until CreateArrayFrom has returned.
    std::vector<double> values(frames.begin(), frames.end());
    CreateArrayFrom(&result, int(values.size()), values.data());
}

SKELETON_BUILTIN(F_SkeletonSkinSet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (sk) sk->SelectSkin(SkeletonText(args, 0));
}

SKELETON_BUILTIN(F_SkeletonSkinGet)
{
    CSkeletonInstance* sk = Own(self);
    SetText(result, sk ? sk->GetSkin() : std::string());
}

SKELETON_BUILTIN(F_SkeletonAttachmentSet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (!sk) return;
    const std::string slot = SkeletonText(args, 0);
    // The kind of the second argument picks the path: a string names an attachment directly, and
    // any other kind is read as a sprite index.
    if (KIND_RValue(&args[1]) == VALUE_STRING) {
        const std::string name = SkeletonText(args, 1);
        sk->SetAttachment(slot.c_str(), name.c_str(), false);
        return;
    }
    const int index = VXGetInt32(args, 1);
    const CSprite* spr = Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
    if (!spr) {
        // An index that names no sprite is not an error: the slot is set with a null attachment
        // name.
        sk->SetAttachment(slot.c_str(), nullptr, false);
        return;
    }
    const std::string name = Sprite_Name(index) ? Sprite_Name(index) : "";
    // The sprite's own name doubles as the attachment name. The first call with a sprite creates
    // the attachment from frame 0 with the sprite's origin, and later calls find it by name and
    // reuse it, so an attachment already known by that name is not replaced.
    if (!sk->FindAttachment(slot.c_str(), name.c_str()))
        sk->CreateAttachment(name.c_str(), spr, 0, float(spr->m_xorigin), float(spr->m_yorigin), 1, 1, 0, 0xFFFFFFFFu,
                             1);
    sk->SetAttachment(slot.c_str(), name.c_str(), false);
}

SKELETON_BUILTIN(F_SkeletonAttachmentGet)
{
    CSkeletonInstance* sk = Own(self);
    SetText(result, sk ? sk->GetAttachment(SkeletonText(args, 0)) : std::string());
}

// Shared by the plain and the coloured create built-ins. It reads arguments 0 to 7 itself and
// takes colour and alpha from its caller, because the plain form has no arguments 8 and 9 to read.
// The result stays -1 on each early return and becomes 1 only after CreateAttachment has been
// called.
void CreateFromSprite(RValue& result, CInstance* self, RValue* args, uint32_t colour, float alpha)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, -1);
    if (!sk) return;
    const std::string name = SkeletonText(args, 0);
    const int index = VXGetInt32(args, 1);
    const int frame = VXGetInt32(args, 2);
    const CSprite* spr = Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
    if (!spr || frame < 0) return;
    // A sprite of another kind is refused with a console line instead of a script error, so the
    // script runs on and sees -1.
    if (spr->m_kind != SPRITE_KIND_BITMAP) {
        rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                         Sprite_Name(index) ? Sprite_Name(index) : "");
        return;
    }
    sk->CreateAttachment(name.c_str(), spr, frame, VXGetFloat(args, 3), VXGetFloat(args, 4), VXGetFloat(args, 5),
                         VXGetFloat(args, 6), VXGetFloat(args, 7), colour, alpha);
    SetReal(result, 1);
}

SKELETON_BUILTIN(F_SkeletonAttachmentCreate) { CreateFromSprite(result, self, args, 0xFFFFFFFFu, 1); }

SKELETON_BUILTIN(F_SkeletonAttachmentCreateColour)
{
    // The colour goes through a signed read and a cast that keeps its bits, so -1 becomes
    // 0xFFFFFFFF.
    CreateFromSprite(result, self, args, uint32_t(VXGetInt32(args, 8)), VXGetFloat(args, 9));
}

SKELETON_BUILTIN(F_SkeletonCollisionDrawSet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (sk) sk->m_drawCollision = VXGetBool(args, 0);
}

// The bone map operations: values between a skeleton bone and a script map.
enum class BoneOp { GetData, SetData, GetState, SetState };

// Runs all four bone built-ins. The answer is -1 without a skeleton, 0 when the handle names no
// map or the skeleton call returns false, and 1 on success. The get operations replace the map's
// contents with the bone's values; the set operations collect the map's entries and pass them to
// the skeleton in one call.
void BoneMap(RValue& result, CInstance* self, RValue* args, BoneOp op)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, -1);
    if (!sk) return;
    const std::string bone = SkeletonText(args, 0);
    const int handle = VXGetInt32(args, 1);
    // Held to the end of the function, because the map pointer is used after the lookup, for
    // clearing, adding and walking. Releasing it earlier would let another thread change or free
    // the map in between.
    DS_AutoMutex lock;
    CDS_Map* map = GetDsMap(handle);
    bool ok = false;
    if (map) {
        SkeletonBoneValues values;
        if (op == BoneOp::GetData || op == BoneOp::GetState) {
            ok = op == BoneOp::GetData ? sk->GetBoneData(bone.c_str(), &values)
                                       : sk->GetBoneState(bone.c_str(), &values);
            if (ok) {
                // Cleared only after a successful read, so a failed call leaves the script's map
                // as it was.
                map->Clear();
                for (const SSkeletonMapValue& v : values)
                    map->Add(v.key.c_str(), v.real, v.isText ? v.text.c_str() : nullptr);
            }
        } else {
            for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
                // Bone values are looked up by text key, so entries with any other kind of key are
                // skipped and do not make the call fail.
                if (KIND_RValue(&n->key) != VALUE_STRING) continue;
                // Each value is passed as a real with isText false, so a set operation never hands
                // text to the skeleton.
                values.push_back({VXStringText(&n->key), REAL_RValue_Ex(&n->value), std::string(), false});
            }
            // The call is made even when the map gave no values, and its return then decides
            // between 1 and 0.
            ok = op == BoneOp::SetData ? sk->SetBoneData(bone.c_str(), values) : sk->SetBoneState(bone.c_str(), values);
        }
    }
    SetReal(result, ok ? 1 : 0);
}

SKELETON_BUILTIN(F_SkeletonBoneDataGet) { BoneMap(result, self, args, BoneOp::GetData); }
SKELETON_BUILTIN(F_SkeletonBoneDataSet) { BoneMap(result, self, args, BoneOp::SetData); }
SKELETON_BUILTIN(F_SkeletonBoneStateGet) { BoneMap(result, self, args, BoneOp::GetState); }
SKELETON_BUILTIN(F_SkeletonBoneStateSet) { BoneMap(result, self, args, BoneOp::SetState); }

SKELETON_BUILTIN(F_SkeletonSlotColourSet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? 1 : -1);
    if (!sk) return;
    const std::string slot = SkeletonText(args, 0);
    // Colour and alpha are two separate calls on the same slot. The result was set beforehand and
    // tells only whether there is a skeleton, not whether the slot exists.
    sk->SetSlotColour(slot.c_str(), uint32_t(VXGetInt32(args, 1)));
    sk->SetSlotAlpha(slot.c_str(), VXGetFloat(args, 2));
}

SKELETON_BUILTIN(F_SkeletonSlotColourGet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? double(sk->GetSlotColour(SkeletonText(args, 0))) : -1);
}

SKELETON_BUILTIN(F_SkeletonSlotAlphaGet)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? sk->GetSlotAlpha(SkeletonText(args, 0)) : -1);
}

SKELETON_BUILTIN(F_SkeletonSlotDataInstance)
{
    // Stays -1 for a missing skeleton or a bad list handle, and becomes 1 once the slots are
    // added, even if there were none.
    SetReal(result, -1);
    CSkeletonInstance* sk = Own(self);
    if (!sk) return;
    const int list = VXGetInt32(args, 0);
    // Checks the handle and raises the error; the pointer is dropped and AddSlotMaps works through
    // the handle.
    if (!ListArg(args, 0)) return;
    std::vector<SSkeletonSlotInfo> slots;
    sk->GetSlotData(&slots);
    AddSlotMaps(list, slots);
    SetReal(result, 1);
}

SKELETON_BUILTIN(F_SkeletonGetMinMax)
{
    // The zeros are the answer when there is no skeleton, so the script gets a four-element array
    // in both cases.
    float box[4] = {0, 0, 0, 0};
    if (CSkeletonInstance* sk = Own(self)) sk->GetBoundingBox(&box[0], &box[1], &box[2], &box[3]);
    CreateArray(&result, 4, double(box[0]), double(box[1]), double(box[2]), double(box[3]));
}

SKELETON_BUILTIN(F_SkeletonGetNumBounds)
{
    CSkeletonInstance* sk = Own(self);
    SetReal(result, sk ? sk->GetNumBoundingBoxAttachments() : 0);
}

SKELETON_BUILTIN(F_SkeletonGetBounds)
{
    CSkeletonInstance* sk = Own(self);
    std::string name;
    int count = 0;
    std::vector<float> points;
    // Short-circuit order matters: the skeleton is tested before it is called. On failure the
    // array still has its two leading elements, with a count of 0 and no points, so a script can
    // test the first element before it reads on.
    if (!sk || !sk->GetBoundingBoxAttachment(VXGetInt32(args, 0), &name, &count, &points)) {
        CreateArrayValOrString(&result, 2, 0.0, static_cast<const char*>(nullptr), 0.0, "");
        return;
    }
    // n, the name, then the points: one array of reals and a string built value by value.
    CreateArrayValOrString(&result, 2, double(count), static_cast<const char*>(nullptr), 0.0, name.c_str());
    // The points follow from index 2 as single reals. A count of 1, the name "box" and points 3
    // and 5 give the array 1, "box", 3, 5.
    for (float p : points) {
        RValue v = MakeReal(p);
        AddRValueToArray(&result, &v);
    }
}

SKELETON_BUILTIN(F_SkeletonFindSlot)
{
    // The returned array is empty whatever happens. The found names go into the list given as
    // argument 2.
    CreateArray(&result, 0);
    CSkeletonInstance* sk = Own(self);
    if (!sk) return;
    const int list = VXGetInt32(args, 2);
    if (!ListArg(args, 2)) return;
    // Uses the sprite the instance shows now, since its position, scale and angle are passed along
    // with it.
    CSprite* spr = Sprite_Data(self->i_spriteindex);
    if (!spr || !spr->m_skeleton) return;
    std::vector<std::string> names;
    float frame = self->GetImageIndex();
    // The frame is wrapped into the animation's length only when that length is above zero; a
    // count of 0 leaves the image index unchanged and avoids wrapping by zero.
    if (const float f = sk->FrameCount(spr, 0); f > 0) frame = float(fwrap(frame, f));
    spr->m_skeleton->GetSlotsAtWorldPos(sk, nullptr, nullptr, frame, self->i_x, self->i_y, self->i_imagescalex,
                                        self->i_imagescaley, self->i_imageangle, VXGetFloat(args, 0),
                                        VXGetFloat(args, 1), &names);
    // Cleared only once the search has run, so the early returns above leave the list untouched. A
    // point that hits no slot ends with an empty list, not with the names of the previous search.
    dsListClear(list);
    AddNames(list, names);
}

// Drawing.

struct DrawArgs {
    // The strings are copies owned by this struct, so the c_str pointers given to the draw calls
    // stay valid for as long as the DrawArgs does.
    CSprite* sprite;
    std::string animation, skin;
    float frame, x, y, xscale, yscale, angle;
    uint32_t colour;
    float alpha;
};

// Reads arguments 1 to 10, which the three eleven-argument draw built-ins share. Argument 0 is
// left to the caller, because it is a sprite for two of them and an instance for the third. With
// realFrame set, a frame of 2.5 stays 2.5; otherwise the frame is read as a whole number.
DrawArgs ReadDraw(RValue* args, CSprite* sprite, bool realFrame)
{
    // The initialiser is positional, so its order must follow the members' order. The zeros are
    // placeholders that the lines below overwrite.
    DrawArgs d{sprite, SkeletonText(args, 1), SkeletonText(args, 2), 0, 0, 0, 0, 0, 0, 0, 0};
    d.frame = realFrame ? VXGetFloat(args, 3) : float(VXGetInt32(args, 3));
    d.x = VXGetFloat(args, 4);
    d.y = VXGetFloat(args, 5);
    d.xscale = VXGetFloat(args, 6);
    d.yscale = VXGetFloat(args, 7);
    d.angle = VXGetFloat(args, 8);
    d.colour = uint32_t(VXGetInt32(args, 9));
    d.alpha = VXGetFloat(args, 10);
    return d;
}

// The quiet counterpart of SkeletonSpriteArg: it raises no error and also requires the skeleton
// data to be present, so callers may use m_skeleton without a further test.
CSprite* SkeletonSprite(int index)
{
    CSprite* s = Sprite_Data(index);
    return s && s->m_kind == SPRITE_KIND_SKELETON && s->m_skeleton ? s : nullptr;
}

SKELETON_BUILTIN(F_DrawSkeleton)
{
    // The drawing built-ins answer -1 whether or not something was drawn, so a script cannot tell
    // a skipped draw from the result.
    SetReal(result, -1);
    const int index = VXGetInt32(args, 0);
    CSprite* spr = SkeletonSprite(index);
    if (!spr) return;
    // The caller's own skeleton is passed along only when the caller shows this very sprite.
    // Otherwise it is null, since a skeleton made for another sprite does not belong to this one's
    // data.
    CSkeletonInstance* own = self && self->i_spriteindex == index ? self->SkeletonAnimation() : nullptr;
    const DrawArgs d = ReadDraw(args, spr, false);
    spr->m_skeleton->Draw(d.animation.c_str(), d.skin.c_str(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.colour,
                          d.alpha, own);
}

SKELETON_BUILTIN(F_DrawSkeletonTime)
{
    SetReal(result, -1);
    CSprite* spr = SkeletonSprite(VXGetInt32(args, 0));
    if (!spr) return;
    // Differs from draw_skeleton in reading argument 3 as a real, because it is a time, and in
    // passing no skeleton instance.
    const DrawArgs d = ReadDraw(args, spr, true);
    spr->m_skeleton->DrawTime(d.animation.c_str(), d.skin.c_str(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle,
                              d.colour, d.alpha);
}

SKELETON_BUILTIN(F_DrawSkeletonInstance)
{
    SetReal(result, -1);
    const int id = VXGetInt32(args, 0);
    auto* inst =
        id >= 0 && CInstance::ms_ID2Instance ? static_cast<CInstance*>(CInstance::ms_ID2Instance->Find(id)) : nullptr;
    // An instance marked destroyed can still be found by id, so the flag is tested as well as the
    // pointer.
    if (!inst || (inst->i_flags & INSTF_DESTROYED)) {
        dbg_csol->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    CSprite* spr = SkeletonSprite(inst->i_spriteindex);
    // The sprite is tested first, so source is null if either the sprite or the animation is
    // missing. The one test below therefore covers both, and spr is known to be non-null when
    // drawing.
    CSkeletonInstance* source = spr ? inst->SkeletonAnimation() : nullptr;
    if (!source) {
        dbg_csol->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    // The sprite comes from the found instance and not from the arguments; animation, skin, frame
    // and placement still come from the script.
    const DrawArgs d = ReadDraw(args, spr, true);
    spr->m_skeleton->DrawFrame(source, d.animation.c_str(), d.skin.c_str(), d.frame, d.x, d.y, d.xscale, d.yscale,
                               d.angle, d.colour, d.alpha);
}

SKELETON_BUILTIN(F_DrawSkeletonCollision)
{
    SetReal(result, -1);
    CSprite* spr = SkeletonSprite(VXGetInt32(args, 0));
    if (!spr) return;
    // The arguments here do not follow ReadDraw's layout: there is no skin and no alpha, so the
    // frame is argument 2, placement is 3 to 7 and the colour is 8.
    const std::string animation = SkeletonText(args, 1);
    const float frame = float(VXGetInt32(args, 2));
    const float x = VXGetFloat(args, 3), y = VXGetFloat(args, 4), xs = VXGetFloat(args, 5), ys = VXGetFloat(args, 6);
    const float angle = VXGetFloat(args, 7);
    const uint32_t colour = uint32_t(VXGetInt32(args, 8));
    spr->m_skeleton->DrawCollision(animation.c_str(), frame, x, y, xs, ys, angle, colour, spr);
}

SKELETON_BUILTIN(F_DrawEnableSkeletonBlendmodes)
{
    // One global switch, not a setting of the calling instance or a sprite: it holds for later
    // drawing by everyone until it is set again.
    g_SpinePerSlotBlendmodes = VXGetBool(args, 0);
    SetReal(result, -1);
}

SKELETON_BUILTIN(F_DrawGetEnableSkeletonBlendmodes) { SetReal(result, g_SpinePerSlotBlendmodes ? 1 : 0); }

// The sprite-list built-ins test the sprite first, then the list.
using NameLister = void (CSkeletonSprite::*)(std::vector<std::string>*) const;

// Common body of the four name lists. The caller supplies the error text and the CSkeletonSprite
// method that fills the names. The result is -1 even on success, so the script learns the outcome
// from the list. Names are added after what the list already holds.
void ListNames(RValue& result, RValue* args, const char* message, NameLister lister)
{
    SetReal(result, -1);
    CSprite* spr = SkeletonSpriteArg(args, 0, message);
    // Both tests raise their own error, and the list is not looked up when the sprite has failed,
    // so a call with two bad arguments reports only the sprite.
    if (!spr || !ListArg(args, 1)) return;
    // A sprite of the skeleton kind may still have no data. That is not reported, and the list
    // stays as it was.
    if (!spr->m_skeleton) return;
    std::vector<std::string> names;
    (spr->m_skeleton->*lister)(&names);
    AddNames(VXGetInt32(args, 1), names);
}

SKELETON_BUILTIN(F_SkeletonAnimationList)
{
    ListNames(result, args, "skeleton_animation_list: Sprite is not a Skeleton", &CSkeletonSprite::GetAnimationList);
}
SKELETON_BUILTIN(F_SkeletonSkinList)
{
    ListNames(result, args, "skeleton_skin_list: Sprite is not a Skeleton", &CSkeletonSprite::GetSkinList);
}
SKELETON_BUILTIN(F_SkeletonBoneList)
{
    ListNames(result, args, "skeleton_skin_list: Sprite is not a Skeleton", &CSkeletonSprite::GetBoneList);
}
SKELETON_BUILTIN(F_SkeletonSlotList)
{
    ListNames(result, args, "skeleton_skin_list: Sprite is not a Skeleton", &CSkeletonSprite::GetSlotList);
}

SKELETON_BUILTIN(F_SkeletonSlotData)
{
    SetReal(result, -1);
    CSprite* spr = SkeletonSpriteArg(args, 0, "skeleton_slot_map: Sprite is not a Skeleton");
    // The skeleton data is tested last and without an error, so a sprite lacking it answers -1
    // quietly. Unlike the name lists, this built-in answers 1 on success.
    if (!spr || !ListArg(args, 1) || !spr->m_skeleton) return;
    std::vector<SSkeletonSlotInfo> slots;
    spr->m_skeleton->GetSlotData(&slots);
    AddSlotMaps(VXGetInt32(args, 1), slots);
    SetReal(result, 1);
}

}  // namespace

// The number in each row is the argument count, which must cover the highest index the function
// reads: draw_skeleton reads up to args[10] and so has 11. Built-ins take their table index from
// registration order, so adding, removing or moving a row shifts those after it. The colour and
// color spellings share one function but each take a row.
void InitSkeletonFunctions()
{
    Function_Add("skeleton_animation_set", F_SkeletonAnimationSet, 1, true);
    Function_Add("skeleton_animation_get", F_SkeletonAnimationGet, 0, true);
    Function_Add("skeleton_animation_mix", F_SkeletonAnimationMix, 3, true);
    Function_Add("skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2, true);
    Function_Add("skeleton_animation_get_ext", F_SkeletonAnimationGet, 1, true);
    Function_Add("skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1, true);
    Function_Add("skeleton_animation_get_frames", F_SkeletonAnimationGetFrames, 1, true);
    Function_Add("skeleton_animation_clear", F_SkeletonAnimationClear, 1, true);
    Function_Add("skeleton_skin_set", F_SkeletonSkinSet, 2, true);
    Function_Add("skeleton_skin_get", F_SkeletonSkinGet, 2, true);
    Function_Add("skeleton_attachment_set", F_SkeletonAttachmentSet, 2, true);
    Function_Add("skeleton_attachment_get", F_SkeletonAttachmentGet, 2, true);
    Function_Add("skeleton_attachment_create", F_SkeletonAttachmentCreate, 8, true);
    Function_Add("skeleton_attachment_create_colour", F_SkeletonAttachmentCreateColour, 10, true);
    Function_Add("skeleton_attachment_create_color", F_SkeletonAttachmentCreateColour, 10, true);
    Function_Add("skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1, true);
    Function_Add("skeleton_bone_data_get", F_SkeletonBoneDataGet, 2, true);
    Function_Add("skeleton_bone_data_set", F_SkeletonBoneDataSet, 2, true);
    Function_Add("skeleton_bone_state_get", F_SkeletonBoneStateGet, 2, true);
    Function_Add("skeleton_bone_state_set", F_SkeletonBoneStateSet, 2, true);
    Function_Add("draw_skeleton", F_DrawSkeleton, 11, true);
    Function_Add("draw_skeleton_time", F_DrawSkeletonTime, 11, true);
    Function_Add("draw_skeleton_instance", F_DrawSkeletonInstance, 11, true);
    Function_Add("draw_skeleton_collision", F_DrawSkeletonCollision, 9, true);
    Function_Add("draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendmodes, 1, true);
    Function_Add("draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendmodes, 0, true);
    Function_Add("skeleton_animation_list", F_SkeletonAnimationList, 2, true);
    Function_Add("skeleton_skin_list", F_SkeletonSkinList, 2, true);
    Function_Add("skeleton_bone_list", F_SkeletonBoneList, 2, true);
    Function_Add("skeleton_slot_list", F_SkeletonSlotList, 2, true);
    Function_Add("skeleton_slot_data", F_SkeletonSlotData, 2, true);
    Function_Add("skeleton_slot_data_instance", F_SkeletonSlotDataInstance, 1, true);
    Function_Add("skeleton_slot_colour_set", F_SkeletonSlotColourSet, 3, true);
    Function_Add("skeleton_slot_color_set", F_SkeletonSlotColourSet, 3, true);
    Function_Add("skeleton_slot_colour_get", F_SkeletonSlotColourGet, 1, true);
    Function_Add("skeleton_slot_color_get", F_SkeletonSlotColourGet, 1, true);
    Function_Add("skeleton_slot_alpha_get", F_SkeletonSlotAlphaGet, 1, true);
    Function_Add("skeleton_animation_get_frame", F_SkeletonAnimationGetFrame, 1, true);
    Function_Add("skeleton_animation_set_frame", F_SkeletonAnimationSetFrame, 2, true);
    Function_Add("skeleton_animation_get_event_frames", F_SkeletonAnimationGetEventFrames, 2, true);
    Function_Add("skeleton_get_minmax", F_SkeletonGetMinMax, 0, true);
    Function_Add("skeleton_get_num_bounds", F_SkeletonGetNumBounds, 0, true);
    Function_Add("skeleton_get_bounds", F_SkeletonGetBounds, 1, true);
    Function_Add("skeleton_find_slot", F_SkeletonFindSlot, 3, true);
}
