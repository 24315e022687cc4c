// Moving an instance, inline for the callers that do it per instance per frame (compiled code's
// writes of x and y): the position changes, the box is marked out of date, and the collision
// lists hear of it only when the instance can take part in collisions, as CollisionMarkDirty
// would decide itself. The first move since the frame walk keeps the previous position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/instance/instance.h"
#include "runner/instance/object.h"

// Counts the writes that may make the order of the motion pass's visits matter: an instance given
// a path record (its end of path event sees which of the others have moved yet) or made to take
// part in collisions (the moves mark it in the collision lists in their order). While none
// happens, a list the pass found free of both stays so, and the pass may go over it either way.
extern uint64_t g_MoveOrderWrites;
inline void Instance_NoteMoveOrder() { ++g_MoveOrderWrites; }

// Whether the instance takes part in collisions, from its object and its solid flag: what
// INSTF_COLLIDES holds.
inline bool Instance_CollidesByObject(const CInstance* inst)
{
    const CObjectKV* obj = inst->i_object;
    return obj && ((obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) != 0 ||
                   (inst->i_flags & INSTF_SOLID) != 0);
}

// Call after the instance's object or solid flag is written.
inline void Instance_RefreshCollides(CInstance* inst)
{
    if (!Instance_CollidesByObject(inst)) inst->i_flags &= ~INSTF_COLLIDES;
    else if (!(inst->i_flags & INSTF_COLLIDES)) {
        inst->i_flags |= INSTF_COLLIDES;
        inst->ForgetMoveNoted();
        Instance_NoteMoveOrder();
    }
}

// Call after an object's collision flags (OBJFLAG_COLLISION_EVENTS, OBJFLAG_QUERY_COLLISION) are
// written: every instance whose object it is, listed or not, takes the new answer; null stands
// for every object.
void Instance_RefreshCollidesOf(const CObjectKV* obj);

// Call after the instance's friction or gravity is written: INSTF_FORCES takes the new answer.
inline void Instance_RefreshForces(CInstance* inst)
{
    const bool forces = inst->i_friction != 0.0f || inst->i_gravity != 0.0f;
    inst->i_flags = forces ? (inst->i_flags | INSTF_FORCES) : (inst->i_flags & ~INSTF_FORCES);
}

inline bool Instance_TakesPartInCollisions(const CInstance* inst) { return (inst->i_flags & INSTF_COLLIDES) != 0; }

// What follows a move that changes the position: the box is out of date, and the collision lists
// hear of it when the instance takes part in collisions (which forgets a noted move).
[[gnu::always_inline]] inline void Instance_NoteMoved(CInstance* inst)
{
    inst->i_flags |= INSTF_BBOX_DIRTY;
    // The test reads the word again, from memory: an or into memory and a load to test are four
    // instructions, where keeping the word read for the or in a register takes six. A volatile
    // read, unlike a compiler barrier, leaves every other field the caller holds in a register.
    if (*static_cast<volatile uint32_t*>(&inst->i_flags) & INSTF_COLLIDES) CollisionMarkDirty(inst);
}

[[gnu::always_inline]] inline void Instance_MoveTo(CInstance* inst, float x, float y)
{
    // A move to where it is changes nothing, unless a skeleton poses it.
    if (x == inst->i_x && y == inst->i_y && !inst->i_skeleton) [[unlikely]]
        return;
    inst->NotePreviousBeforeMove();
    inst->i_x = x;
    inst->i_y = y;
    Instance_NoteMoved(inst);
}

// Whether a move to where the instance is changes nothing: both axes are numbers and no skeleton
// poses it.
[[gnu::cold, gnu::noinline]] bool Instance_StaysPut(const CInstance* inst);

// Instance_MoveTo on one axis, the other kept: axis is &inst->i_x or &inst->i_y. It is to where it
// is when the axis already holds the value and the kept one is a number (a NaN never equals
// itself, so Instance_MoveTo would move); given the first, testing both axes tests the kept one.
[[gnu::always_inline]] inline void Instance_MoveAxisTo(CInstance* inst, float* axis, float to)
{
    // The axis's own test first and the rest out of line: a write that changes it, the common case,
    // then costs one compare, where the tests together were merged into more.
    if (to == *axis) [[unlikely]] {
        if (Instance_StaysPut(inst)) return;
    }
    // A move since the walk that left the instance needing nothing more of a move (see
    // i_movenoted): a step's second write of x or y, or any later one, is the test above and the
    // store, and where the compiler sees both writes, the second's test of the note goes too.
    const uint32_t walk = g_PreviousWalk;
    if (inst->i_movenoted == walk) {
        *axis = to;
        return;
    }
    // CInstance::NotePreviousBeforeMove written out, with no side taken as the likely one: the
    // first write of x or y in a frame keeps the previous position. The walk's number is read into
    // a register once, so the kept-position test costs no second read of it.
    const uint32_t seen = inst->i_previouswalk;
    if (seen != walk && seen != INSTANCE_PREVIOUS_KEPT) {
        inst->i_xprevious = inst->i_x;
        inst->i_yprevious = inst->i_y;
        inst->i_previouswalk = walk;
    }
    *axis = to;
    inst->i_movenoted = walk;
    Instance_NoteMoved(inst);
}

// The motion pass's move of an instance with speeds and nothing else: when either speed is set
// (not zero; a negative zero counts as zero, as in the move's exact tests), Instance_MoveTo(inst,
// x + hspeed, y + vspeed), and answers whether one is. Both axes are in the two lanes of one pair:
// each lane's sum and equality test are the single-precision ones of the plain form, so the result
// is the same to the bit, in half the instructions. `walk` is g_PreviousWalk, which the caller may
// read once for many moves, as no move writes it (and a store to the instance could be one to it,
// for all the compiler knows).
[[gnu::always_inline]] inline bool Instance_MoveBySpeeds(CInstance* inst, uint32_t walk)
{
    using Pair = float __attribute__((vector_size(8)));
    using PairMask = int32_t __attribute__((vector_size(8)));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(CInstance, i_y) == offsetof(CInstance, i_x) + sizeof(float) &&
                      offsetof(CInstance, i_yprevious) == offsetof(CInstance, i_xprevious) + sizeof(float) &&
                      offsetof(CInstance, i_vspeed) == offsetof(CInstance, i_hspeed) + sizeof(float),
                  "each pair of fields is one pair of lanes");
#pragma GCC diagnostic pop
    // The speeds' bits, each less its sign, tell whether either is set; the same bits are then
    // the pair added, with no second read.
    uint64_t speedBits;
    std::memcpy(&speedBits, &inst->i_hspeed, sizeof speedBits);
    if ((speedBits & 0x7fffffff7fffffffull) == 0) return false;
    Pair at, by;
    std::memcpy(&at, &inst->i_x, sizeof at);
    std::memcpy(&by, &speedBits, sizeof by);
    const Pair to = at + by;
    const PairMask differs = to != at;  // a NaN differs from itself, as in Instance_MoveTo
    uint64_t moved;
    std::memcpy(&moved, &differs, sizeof moved);
    if (moved == 0 && !inst->i_skeleton) [[unlikely]]
        return true;
    // CInstance::NotePreviousBeforeMove, with the walk's number at hand: the pass's move is most
    // often the first of the frame.
    const uint32_t seen = inst->i_previouswalk;
    if (seen != walk && seen != INSTANCE_PREVIOUS_KEPT) [[likely]] {
        std::memcpy(&inst->i_xprevious, &at, sizeof at);
        inst->i_previouswalk = walk;
    }
    std::memcpy(&inst->i_x, &to, sizeof to);
    Instance_NoteMoved(inst);
    return true;
}
