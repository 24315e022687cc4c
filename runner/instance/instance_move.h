// Moving an instance, inline for the callers that do it per instance per frame (compiled code's
// writes of x and y): the position changes, the box is marked out of date, and the collision
// lists hear of it only when the instance can take part in collisions, as CollisionMarkDirty
// would decide itself. The first move since the frame walk keeps the previous position.
#pragma once

#include "runner/instance/instance.h"
#include "runner/instance/object.h"

inline bool Instance_TakesPartInCollisions(const CInstance* inst)
{
    const CObjectKV* obj = inst->i_object;
    return obj && ((obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) != 0 ||
                   (inst->i_flags & INSTF_SOLID) != 0);
}

inline void Instance_MoveTo(CInstance* inst, float x, float y)
{
    // A move to where it is changes nothing, unless a skeleton poses it.
    if (x == inst->i_x && y == inst->i_y && !inst->i_skeleton) return;
    inst->NotePreviousBeforeMove();
    inst->i_x = x;
    inst->i_y = y;
    inst->i_flags |= INSTF_BBOX_DIRTY;
    if (Instance_TakesPartInCollisions(inst)) CollisionMarkDirty(inst);
}
