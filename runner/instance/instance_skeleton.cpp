// Instances whose sprite is a skeleton sprite: their animation state, the box of its pose and
// the collision of its bounding polygons with other instances.
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"

// Builds the animation state on the first call that finds a skeleton sprite and keeps it. From
// then on the sprite is not looked at again until FreeSkeleton drops the state. Null means no
// skeleton, and is not remembered, so the next call looks again.
CSkeletonInstance* CInstance::SkeletonAnimation()
{
    if (i_skeleton) return i_skeleton;
    const CSprite* s = Sprite_Data(i_spriteindex);
    if (s && s->m_kind == SPRITE_KIND_SKELETON && s->m_skeleton) i_skeleton = new CSkeletonInstance(s->m_skeleton);
    return i_skeleton;
}

void CInstance::FreeSkeleton()
{
    delete i_skeleton;
    i_skeleton = nullptr;
}

bool CInstance::ComputeSkeletonBox()
{
    CSkeletonInstance* sk = SkeletonAnimation();
    if (!sk) return false;
    // The pose is worked out with this instance as the drawing one. The former one is put back
    // before the result is tested, so a failed box restores it too.
    CInstance* before = CSkeletonSprite::ms_drawInstance;
    CSkeletonSprite::ms_drawInstance = this;
    SSpriteRect r;
    const bool ok = sk->ComputeBoundingBox(&r, GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle);
    CSkeletonSprite::ms_drawInstance = before;
    if (!ok) return false;
    i_bbox = {r.left, r.top, r.right, r.bottom};
    // Reached on success alone: after a failure the old box and its dirty flag stand, and
    // Collision_Skeleton falls back on Compute_BoundingBox.
    i_flags = (i_flags & ~INSTF_BBOX_DIRTY) | INSTF_PRECISE;
    ForgetMoveNoted();
    return true;
}

bool CInstance::Collision_Skeleton(CInstance* other, bool precise)
{
    if (!other || other == this) return false;
    CSkeletonInstance* mine = SkeletonAnimation();
    CSkeletonInstance* theirs = other->SkeletonAnimation();
    if (!mine) return false;
    // Skeleton boxes are remade for each test, whether marked dirty or not.
    ComputeSkeletonBox();
    if (theirs) other->ComputeSkeletonBox();
    if (i_flags & INSTF_BBOX_DIRTY) Compute_BoundingBox(true);
    if (other->i_flags & INSTF_BBOX_DIRTY) other->Compute_BoundingBox(true);
    if ((i_flags | other->i_flags) & INSTF_DESTROYED) return false;
    const SInstanceBBox &a = i_bbox, &b = other->i_bbox;
    // Edges count as inside: a right edge of 10 meets a left edge of 10.
    if (!(a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top)) return false;
    CSprite* mask = Sprite_Data(other->i_maskindex >= 0 ? other->i_maskindex : other->i_spriteindex);
    if (!mask) return false;
    if (mask->m_numb <= 0) return false;
    if (!precise) return true;
    const CSprite* own = Sprite_Data(i_spriteindex);
    // If neither sprite is precise, overlapping boxes are already a hit.
    if (!(own && own->IsPrecise()) && !mask->IsPrecise()) return true;
    if (theirs)
        return mine->SkeletonCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, theirs,
                                       other->GetImageIndex(), other->i_x, other->i_y, other->i_imagescalex,
                                       other->i_imagescaley, other->i_imageangle);
    return mine->SpriteCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, mask,
                                 {b.left, b.top, b.right, b.bottom}, int(other->GetImageIndex()), other->i_x,
                                 other->i_y, other->i_imagescalex, other->i_imagescaley, other->i_imageangle);
}
