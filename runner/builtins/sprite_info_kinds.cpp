// What sprite_get_info tells beyond what every sprite has: a skeleton sprite's atlas pages and
// the setup of its skeleton, and the messages and frame keys of the sequence a sprite plays.
#include "runner/builtins/sprite_info_kinds.h"

#include <string>
#include <vector>

#include "runner/builtins/info_struct.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/draw/skel_data.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_keys.h"

namespace {

// The real is not released after the append, unlike the struct items built further down, which are
// freed once they are in the list.
void AppendReal(RValue* list, double d)
{
    RValue item = MakeReal(d);
    InfoStruct_Append(list, &item);
}

// With no texts at all the list is still undefined when it reaches InfoStruct_AddList, since only
// the append calls ever touch it.
void AddTexts(VXObjectBase* info, const char* key, const std::vector<std::string>& texts)
{
    RValue list = MakeUndefined();
    for (const std::string& t : texts) InfoStruct_AppendText(&list, t.c_str());
    InfoStruct_AddList(info, key, &list);
}

// The runtime keeps no shear and only the normal transform mode: both are reported as such.
void AddBones(VXObjectBase* info, const skel::SkeletonData& data)
{
    RValue list = MakeUndefined();
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const skel::BoneData& b = data.bones[i];
        RValue item = MakeUndefined();
        VXObjectBase* s = InfoStruct_New(&item);
        // The parent is an index into the same bones array, and the struct gives its name instead.
        // A root bone, or an index outside the array, gets the key with an undefined value, so a
        // script finds "parent" on every bone.
        if (b.parent >= 0 && size_t(b.parent) < data.bones.size())
            s->Add("parent", data.bones[size_t(b.parent)].name.c_str(), 0);
        else {
            RValue none = MakeUndefined();
            s->Add("parent", none, 0);
        }
        s->Add("name", b.name.c_str(), 0);
        // This is the position in data.bones, the same numbering that the parent index of a bone
        // and the bone index of a slot use, so the order of the list matters.
        s->Add("index", double(i), 0);
        s->Add("length", double(b.length), 0);
        s->Add("x", double(b.x), 0);
        s->Add("y", double(b.y), 0);
        s->Add("rotation", double(b.rotation), 0);
        s->Add("scale_x", double(b.scaleX), 0);
        s->Add("scale_y", double(b.scaleY), 0);
        s->Add("shear_x", 0.0, 0);
        s->Add("shear_y", 0.0, 0);
        s->Add("transform_mode", 0.0, 0);
        InfoStruct_Append(&list, &item);
        // A new struct is made on each turn, so the local item has to be released on each turn
        // too, and only after the append has used it.
        FREE_RValue(&item);
    }
    InfoStruct_AddList(info, "bones", &list);
}

void AddSlots(VXObjectBase* info, const skel::SkeletonData& data)
{
    RValue list = MakeUndefined();
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const skel::SlotData& d = data.slots[i];
        RValue item = MakeUndefined();
        VXObjectBase* s = InfoStruct_New(&item);
        s->Add("name", d.name.c_str(), 0);
        s->Add("index", double(i), 0);
        const bool bone = d.bone >= 0 && size_t(d.bone) < data.bones.size();
        // A slot whose bone index is out of range gets the text "(none)", unlike a bone without a
        // parent, which gets undefined.
        s->Add("bone", bone ? data.bones[size_t(d.bone)].name.c_str() : "(none)", 0);
        s->Add("attachment", d.attachmentName.c_str(), 0);
        s->Add("red", double(d.color.r), 0);
        s->Add("green", double(d.color.g), 0);
        s->Add("blue", double(d.color.b), 0);
        s->Add("alpha", double(d.color.a), 0);
        // The blend mode goes out as the number behind its enum value, so renumbering the enum
        // would change what scripts read.
        s->Add("blend_mode", double(int(d.blend)), 0);
        // The four dark keys exist only on slots that have a second colour, so a script has to
        // test for them before reading them.
        if (d.hasDark) {
            s->Add("dark_red", double(d.dark.r), 0);
            s->Add("dark_green", double(d.dark.g), 0);
            s->Add("dark_blue", double(d.dark.b), 0);
            s->Add("dark_alpha", double(d.dark.a), 0);
        }
        InfoStruct_Append(&list, &item);
        FREE_RValue(&item);
    }
    InfoStruct_AddList(info, "slots", &list);
}

// Builds a struct of two members, the frame and one value under the key the caller names, and
// appends it. The value stays the caller's to release: the message text is freed after the call.
void AppendFrameStruct(RValue* list, const char* key, float frame, RValue& value)
{
    RValue item = MakeUndefined();
    VXObjectBase* s = InfoStruct_New(&item);
    s->Add("frame", double(frame), 0);
    s->Add(key, value, 0);
    InfoStruct_Append(list, &item);
    FREE_RValue(&item);
}

}  // namespace

void SpriteInfo_AddSkeleton(VXObjectBase* info, const CSprite* sprite)
{
    const CSkeletonSprite* sk = sprite->m_skeleton;
    // The pointer is tested as well as the kind, because everything below reads through it.
    if (sprite->m_kind != SPRITE_KIND_SKELETON || !sk) return;
    const int pages = sk->GetNumAtlasTextures();
    info->Add("num_atlas", double(pages), 0);
    RValue textures = MakeUndefined();
    // Entry n of the list is the texture of page n, and num_atlas above comes from the same count,
    // so the two agree.
    for (int n = 0; n < pages; ++n) AppendReal(&textures, sk->GetAtlasTextureID(n));
    InfoStruct_AddList(info, "atlas_textures", &textures);
    info->Add("premultiplied", sk->GetPremultiplied(), 0);
    const skel::SkeletonData* data = sk->Data();
    if (!data) return;
    std::vector<std::string> names;
    sk->GetAnimationList(&names);
    AddTexts(info, "animation_names", names);
    // The vector is used again for the skins, so it is emptied first to keep the animation names
    // out of that list.
    names.clear();
    sk->GetSkinList(&names);
    AddTexts(info, "skin_names", names);
    AddBones(info, *data);
    AddSlots(info, *data);
}

// The two parts are independent: a sequence without messages still goes on to its frame keys, and
// the early returns of the second part come after the messages have been added.
void SpriteInfo_AddSequence(VXObjectBase* info, const CSprite* sprite)
{
    CSequence* s = sprite->m_frameSequence;
    if (!s) return;
    // The key depends on there being a keyframe, not a message: keyframes that all turn out empty
    // still add "messages".
    if (s->m_messageEventKeyframes && s->m_messageEventKeyframes->getKeyframeCount() > 0) {
        RValue list = MakeUndefined();
        for (int k = 0; k < s->m_messageEventKeyframes->getKeyframeCount(); ++k) {
            Keyframe<CMessageEventKey*>* kf = s->m_messageEventKeyframes->Get(k);
            CMessageEventKey* key = kf ? kf->FirstKey() : nullptr;
            // Testing key in the loop condition lets a null keyframe or key pass with no turns.
            // Each message gets its own struct, so a keyframe at frame 3 with two messages gives
            // two entries, both with frame 3.
            for (int m = 0; key && m < key->m_messageCount; ++m) {
                RValue text = MakeUndefined();
                VXCreateString(&text, key->m_messages[m] ? key->m_messages[m] : "");
                AppendFrameStruct(&list, "message", kf->m_frame, text);
                FREE_RValue(&text);
            }
        }
        InfoStruct_AddList(info, "messages", &list);
    }
    CSequenceBaseTrack* t = s->m_lastTrack;
    // Only the track in m_lastTrack is looked at. Its type must be checked before the static_cast
    // below, which checks nothing itself.
    if (!t || t->m_type != SEQ_TRACK_SPRITE_FRAMES) return;
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = static_cast<CSequenceSpriteFramesTrack*>(t)->GetStore();
    if (!store) return;
    RValue list = MakeUndefined();
    for (int k = 0; k < store->getKeyframeCount(); ++k) {
        Keyframe<CSpriteFramesTrackKey*>* kf = store->Get(k);
        CSpriteFramesTrackKey* key = kf ? kf->FirstKey() : nullptr;
        // Keyframes without a key are skipped and leave no gap, so a position in the list need not
        // equal the keyframe's number in the store.
        if (!key) continue;
        RValue index = MakeReal(key->m_imageIndex);
        AppendFrameStruct(&list, "image_index", kf->m_frame, index);
    }
    InfoStruct_AddList(info, "frame_info", &list);
}
