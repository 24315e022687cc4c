// Sprite and image state of an instance.
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"

namespace {

bool FromSpriteTable(int index, SInstanceSpriteInfo* info)
{
    const CSprite* s = Sprite_Data(index);
    if (!s) return false;
    *info = {s->m_numb,      s->m_width,    s->m_height,     s->m_xorigin,     s->m_yorigin,
             s->m_bbox.left, s->m_bbox.top, s->m_bbox.right, s->m_bbox.bottom, s->m_kind == 2};
    return true;
}

}  // namespace

bool (*g_pfnSpriteInfo)(int sprite, SInstanceSpriteInfo* info) = FromSpriteTable;

void CInstance::SetSpriteIndex(int sprite)
{
    if (sprite == i_spriteindex) return;
    // With a sprite the instance is animated every frame, without one it is not.
    if ((sprite < 0) != (i_spriteindex < 0)) Instance_NoteStartWalk();
    i_skelframes = -1.0f;
    i_spriteindex = sprite;
    // A sprite that does not exist leaves no skeleton either: the old pose would go on colliding.
    FreeSkeleton();
    if (Sprite_Exists(sprite)) SkeletonAnimation();
    SInstanceSpriteInfo info{};
    int frames = g_pfnSpriteInfo(sprite, &info) ? info.frames : 0;
    if (static_cast<int>(i_imageindex) >= frames) SetImageIndexExt(0.0f);
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

// Sprites animated by their own sequence arrive with the sequence module; until then the index
// is stored as it is.
void CInstance::SetImageIndexExt(float index) { i_imageindex = index; }

void CInstance::Set_MaskIndex(int mask)
{
    if (mask == i_maskindex) return;
    i_maskindex = mask;
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

float CInstance::GetImageIndex()
{
    if (m_objectKind != OBJKIND_INSTANCE) return 0.0f;
    // A skeleton whose animation changed length keeps its place in proportion.
    if (i_skeleton) {
        const float n = i_skeleton->FrameCount(Sprite_Data(i_spriteindex), 0);
        if (n > 0) {
            if (i_skelframes <= 0) i_skelframes = n;
            if (i_skelframes != n) {
                i_imageindex *= n / i_skelframes;
                i_skeleton->SetLastFrame(i_skeleton->LastFrame() * n / i_skelframes);
                i_skelframes = n;
            }
        }
    }
    return i_imageindex;
}

int CInstance::GetImageNumber()
{
    SInstanceSpriteInfo info{};
    if (!g_pfnSpriteInfo(i_spriteindex, &info)) return 0;
    if (info.skeleton) {
        CSkeletonInstance* sk = SkeletonAnimation();
        return sk ? int(sk->FrameCount(Sprite_Data(i_spriteindex), 0)) : 0;
    }
    return info.frames;
}

void CInstance::UpdateUntransformed()
{
    bool plain = i_imagescalex == 1.0f && i_imagescaley == 1.0f && i_imageangle == 0.0f && i_imageblend == 0xFFFFFF &&
                 i_imagealpha == 1.0f;
    i_flags = plain ? (i_flags | INSTF_UNTRANSFORMED) : (i_flags & ~INSTF_UNTRANSFORMED);
}

void CInstance::SetImageScaleX(float s)
{
    if (s == i_imagescalex) return;
    i_imagescalex = s;
    UpdateUntransformed();
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

void CInstance::SetImageScaleY(float s)
{
    if (s == i_imagescaley) return;
    i_imagescaley = s;
    UpdateUntransformed();
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

void CInstance::SetImageAngle(float a)
{
    if (a == i_imageangle) return;
    i_imageangle = a;
    UpdateUntransformed();
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}
