/*
 * Gives the built-in instance variables their getters and setters and hands them, by name, to
 * whoever registers them. An accessor that works on an instance checks the object's kind before it
 * touches a field; for other objects a setter answers false and changes nothing, and a getter
 * usually leaves undefined and answers false. Values are converted first, then stored in the field
 * or passed to an instance operation where more has to follow the change. Physics and layers are
 * reached through hooks that may be unset, each with a fallback answer. The table near the end
 * ties names to accessors, and the two Init functions walk it and the matching field list.
 */
#include "runner/instance/instance_variables.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/row_values.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_fields.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/instance_move.h"

// Both layer hooks may be null: GV_Layer then reads -1, and SV_Layer writes the instance's own
// fields instead.
int (*g_pfnInstanceLayer)(CInstance* inst) = nullptr;
void (*g_pfnSetInstanceLayer)(CInstance* inst, int layerId) = nullptr;

// Its get and set hooks are each tested before use, so the physics rows still answer when nothing
// has filled them in.
SPhysicsVariableHooks g_PhysicsVariableHooks;

namespace {

// Built-in rows are also reached with objects that are not instances (compiled code passes
// whatever object it names); their fields do not exist there.
// The kind is read through the base, which every such object really is.
bool IsInstance(const CInstance* inst)
{
    // Null counts as no instance, so the accessors need no null test of their own beyond this
    // call.
    return inst && reinterpret_cast<const VXObjectBase*>(inst)->m_objectKind == OBJKIND_INSTANCE;
}

// Undefined as a good answer: the read succeeds and its value is undefined, as for a physics row
// of an instance without a body. The old value is freed first, since writing over it would lose
// whatever it held.
bool PutUndefined(RValue* r)
{
    FREE_RValue(r);
    *r = MakeUndefined();
    return true;
}

// Undefined as a failed read: the value is the same as PutUndefined leaves, but the false tells
// the caller that the object has no such variable.
bool Refuse(RValue* r)
{
    PutUndefined(r);
    return false;
}

// Script numbers are narrowed to float here, so what is read back can differ from what was
// written: 0.1 comes back as about 0.100000001.
float Flt(const RValue* v) { return static_cast<float>(Num(v)); }
// Rounds after narrowing to float. In the default rounding mode halves go to the even neighbour:
// 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
int FloatRounded(const RValue* v) { return static_cast<int>(std::nearbyint(static_cast<double>(Flt(v)))); }
// Drops the fraction towards zero, straight from the double: 2.9 gives 2 and -1.5 gives -1. Alarms
// and layers use this one, where masks and most flags round.
int Truncated(const RValue* v) { return static_cast<int>(std::trunc(Num(v))); }

// Flags read as the reals 1 and 0, not as a boolean kind.
bool Flag(RValue* r, const CInstance* inst, uint32_t bit) { return PutReal(r, (inst->i_flags & bit) ? 1.0 : 0.0); }
void SetFlag(CInstance* inst, uint32_t bit, bool on)
{
    inst->i_flags = on ? (inst->i_flags | bit) : (inst->i_flags & ~bit);
}

// One body for the four box edges, the member pointer naming which. The box is worked out lazily,
// so a read can change the instance: a dirty box is computed before its edge is taken, and a clean
// one is used as it stands.
bool GetBBoxEdge(CInstance* inst, RValue* r, int SInstanceBBox::*edge)
{
    if (!IsInstance(inst)) return Refuse(r);
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    return PutReal(r, inst->i_bbox.*edge);
}

// Rows that are plain float fields, read and written as they come.
#define VX_FLOAT_FIELD(Name, field)                                                                                    \
    bool GV_##Name(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->field) : Refuse(r); } \
    bool SV_##Name(CInstance* inst, int, RValue* v)                                                                    \
    {                                                                                                                  \
        if (!IsInstance(inst)) return false;                                                                           \
        inst->field = Flt(v);                                                                                          \
        return true;                                                                                                   \
    }

// Rows whose setter goes through an instance operation.
#define VX_FLOAT_OP(Name, field, op)                                                                                   \
    bool GV_##Name(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->field) : Refuse(r); } \
    bool SV_##Name(CInstance* inst, int, RValue* v)                                                                    \
    {                                                                                                                  \
        if (!IsInstance(inst)) return false;                                                                           \
        inst->op(Flt(v));                                                                                              \
        return true;                                                                                                   \
    }

// The previous position is made when first needed (CInstance::PreviousX), so it has no place to
// be read in place.
#define VX_FLOAT_PREVIOUS(Name, get, set)                                                                              \
    bool GV_##Name(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->get()) : Refuse(r); } \
    bool SV_##Name(CInstance* inst, int, RValue* v)                                                                    \
    {                                                                                                                  \
        if (!IsInstance(inst)) return false;                                                                           \
        inst->set(Flt(v));                                                                                             \
        return true;                                                                                                   \
    }

// Each line here makes a GV_ and an SV_ function from its first argument, and the table below
// refers to them by those names. In the VX_FLOAT_OP rows the getter still reads the field
// directly; only the write goes through the operation. Moving a row to VX_FLOAT_FIELD would
// therefore skip whatever its operation does besides storing.
VX_FLOAT_PREVIOUS(Xprevious, PreviousX, SetPreviousX)
VX_FLOAT_PREVIOUS(Yprevious, PreviousY, SetPreviousY)
VX_FLOAT_FIELD(Xstart, i_xstart)
VX_FLOAT_FIELD(Ystart, i_ystart)
VX_FLOAT_OP(Hspeed, i_hspeed, SetHspeed)
VX_FLOAT_OP(Vspeed, i_vspeed, SetVspeed)
VX_FLOAT_OP(Direction, i_direction, SetDirection)
VX_FLOAT_OP(Speed, i_speed, SetSpeed)
VX_FLOAT_OP(Friction, i_friction, SetFriction)
VX_FLOAT_OP(Gravity, i_gravity, SetGravity)
VX_FLOAT_FIELD(GravityDir, i_gravitydir)
VX_FLOAT_OP(ImageXscale, i_imagescalex, SetImageScaleX)
VX_FLOAT_OP(ImageYscale, i_imagescaley, SetImageScaleY)
VX_FLOAT_OP(ImageAngle, i_imageangle, SetImageAngle)
VX_FLOAT_FIELD(ImageSpeed, i_imagespeed)

bool GV_X(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->i_x) : Refuse(r); }
// SetPosition takes both coordinates, so the other one is passed back as it is. A script that sets
// x and then y makes two separate moves, the first of them to the new x and the old y.
bool SV_X(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->SetPosition(Flt(v), inst->i_y);
    return true;
}
bool GV_Y(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->i_y) : Refuse(r); }
bool SV_Y(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->SetPosition(inst->i_x, Flt(v));
    return true;
}

bool GV_InCollisionTree(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? Flag(r, inst, INSTF_IN_TREE) : Refuse(r);
}
bool GV_ObjectIndex(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->i_objindex) : Refuse(r);
}

// Unlike its neighbours this read succeeds for an object that is no instance, null included.
bool GV_Id(CInstance* inst, int, RValue* r)
{
    // Plain structs (class "Object") and every other non-instance read -1.
    if (!IsInstance(inst)) return PutReal(r, -1.0);
    return PutReal(r, inst->i_id);
}

// The unsigned comparison catches negatives as well as numbers past the end: -1 becomes a huge
// value and fails the test. Any such index is turned into alarm 0, so a write to alarm[-1] sets
// alarm[0] rather than failing.
int AlarmIndex(int i) { return static_cast<unsigned>(i) < static_cast<unsigned>(INSTANCE_ALARMS) ? i : 0; }

bool GV_Alarm(CInstance* inst, int index, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->GetTimer(AlarmIndex(index))) : Refuse(r);
}
bool SV_Alarm(CInstance* inst, int index, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Truncated, not rounded: an alarm set to 2.9 is set to 2, and one set to 0.9 to 0.
    inst->SetTimer(AlarmIndex(index), Truncated(v));
    return true;
}

bool GV_Solid(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? Flag(r, inst, INSTF_SOLID) : Refuse(r); }
bool SV_Solid(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Tested after rounding, so 0.5 makes the instance not solid while 0.6, or -1, makes it solid.
    if (FloatRounded(v) != 0) {
        inst->i_flags |= INSTF_SOLID | INSTF_BBOX_DIRTY;
        // In both branches the flag is changed before this call, so what it works out rests on the
        // new state. The box is marked dirty along with the flag when the instance turns solid.
        Instance_RefreshCollides(inst);
        CollisionMarkDirty(inst);
        return true;
    }
    inst->i_flags &= ~INSTF_SOLID;
    Instance_RefreshCollides(inst);
    // Losing solidity alone does not take an instance out of the collision structure. It stays if
    // all objects are added to it anyway, or if its object has collision events or is asked about
    // in collision queries. An instance without an object record stays only by the first of these.
    bool keep = g_fast_collision_add_all_objects ||
                (inst->i_object && (inst->i_object->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)));
    if (!keep) CollisionRemove(inst);
    return true;
}

bool GV_Visible(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? Flag(r, inst, INSTF_VISIBLE) : Refuse(r); }
bool SV_Visible(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Any value that does not round to 0 shows the instance, negatives among them.
    SetFlag(inst, INSTF_VISIBLE, FloatRounded(v) != 0);
    return true;
}
bool GV_Persistent(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? Flag(r, inst, INSTF_PERSISTENT) : Refuse(r);
}
bool SV_Persistent(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    SetFlag(inst, INSTF_PERSISTENT, FloatRounded(v) != 0);
    return true;
}

bool GV_Depth(CInstance* inst, int, RValue* r) { return IsInstance(inst) ? PutReal(r, inst->i_depth) : Refuse(r); }
bool SV_Depth(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Narrowed before the comparison, so float is compared with float. Otherwise writing 0.1 again
    // would look like a change each time.
    float d = Flt(v);
    if (d == inst->i_depth) return true;
    inst->i_depth = d;
    // The new depth is in the field at once, but acting on it is left to whoever works through
    // this list. AppendOnce keeps an instance whose depth changes several times from being listed
    // more than once.
    g_InstanceChangeDepth.AppendOnce(inst);
    return true;
}

bool GV_Bbl(CInstance* inst, int, RValue* r) { return GetBBoxEdge(inst, r, &SInstanceBBox::left); }
bool GV_Bbr(CInstance* inst, int, RValue* r) { return GetBBoxEdge(inst, r, &SInstanceBBox::right); }
bool GV_Bbt(CInstance* inst, int, RValue* r) { return GetBBoxEdge(inst, r, &SInstanceBBox::top); }
bool GV_Bbb(CInstance* inst, int, RValue* r) { return GetBBoxEdge(inst, r, &SInstanceBBox::bottom); }

bool GV_SpriteIndex(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->i_spriteindex) : Refuse(r);
}
bool SV_SpriteIndex(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Converted by INT32_RValue and not by FloatRounded as mask_index is, so the two setters need
    // not agree on fractions.
    inst->SetSpriteIndex(INT32_RValue(v));
    return true;
}

bool GV_ImageIndex(CInstance* inst, int, RValue* r)
{
    // Read through GetImageIndex, while the setter stores the plain float with no check against
    // the number of frames.
    return IsInstance(inst) ? PutReal(r, inst->GetImageIndex()) : Refuse(r);
}
bool SV_ImageIndex(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->i_imageindex = Flt(v);
    return true;
}

// One variable for two fields: -1 says the image is animating, at whatever non-zero speed, and any
// other value is the frame it stands on.
bool GV_ImageSingle(CInstance* inst, int, RValue* r)
{
    if (!IsInstance(inst)) return Refuse(r);
    return PutReal(r, inst->i_imagespeed != 0.0f ? -1.0 : static_cast<double>(inst->i_imageindex));
}
bool SV_ImageSingle(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    double n = Num(v);
    // A negative value starts the animation at speed 1 and leaves the frame alone; any other fixes
    // the frame and stops it. Writing 3 gives index 3 and speed 0 and reads back 3; writing -1
    // then gives speed 1 with the index still 3, and reads back -1.
    if (n < 0.0) {
        inst->i_imagespeed = 1.0f;
    } else {
        inst->i_imageindex = static_cast<float>(n);
        inst->i_imagespeed = 0.0f;
    }
    return true;
}

bool GV_ImageNumber(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->GetImageNumber()) : Refuse(r);
}

enum class SpriteMeasure { Width, Height, XOffset, YOffset };

// Sizes and origins are those of the sprite times the instance's scale, sign included: a sprite 32
// wide with an image_xscale of -2 reads a sprite_width of -64. Rotation plays no part.
bool GetSpriteMeasure(CInstance* inst, RValue* r, SpriteMeasure m)
{
    if (!IsInstance(inst)) return Refuse(r);
    SInstanceSpriteInfo info{};
    // A sprite that cannot be found measures 0, and the read still succeeds.
    if (!g_pfnSpriteInfo(inst->i_spriteindex, &info)) return PutReal(r, 0.0);
    switch (m) {
    case SpriteMeasure::Width:
        return PutReal(r, static_cast<float>(info.width) * inst->i_imagescalex);
    case SpriteMeasure::Height:
        return PutReal(r, static_cast<float>(info.height) * inst->i_imagescaley);
    case SpriteMeasure::XOffset:
        return PutReal(r, static_cast<float>(info.xorigin) * inst->i_imagescalex);
    case SpriteMeasure::YOffset:
        return PutReal(r, static_cast<float>(info.yorigin) * inst->i_imagescaley);
    }
    return PutReal(r, 0.0);
}
bool GV_SpriteWidth(CInstance* inst, int, RValue* r) { return GetSpriteMeasure(inst, r, SpriteMeasure::Width); }
bool GV_SpriteHeight(CInstance* inst, int, RValue* r) { return GetSpriteMeasure(inst, r, SpriteMeasure::Height); }
bool GV_SpriteXoffset(CInstance* inst, int, RValue* r) { return GetSpriteMeasure(inst, r, SpriteMeasure::XOffset); }
bool GV_SpriteYoffset(CInstance* inst, int, RValue* r) { return GetSpriteMeasure(inst, r, SpriteMeasure::YOffset); }

bool GV_ImageAlpha(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->i_imagealpha) : Refuse(r);
}
bool SV_ImageAlpha(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->i_imagealpha = Flt(v);
    // Called after the write so that it sees the new alpha. SV_ImageBlend keeps the same order,
    // and a new setter for either field has to do so too.
    inst->UpdateUntransformed();
    return true;
}
bool GV_ImageBlend(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->i_imageblend) : Refuse(r);
}
bool SV_ImageBlend(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // The colour is taken as an unsigned integer and not through Flt: a float holds whole numbers
    // exactly only up to 16777216, so a larger 32-bit value could lose its low bits.
    inst->i_imageblend = VXGetUint32(v, 0);
    inst->UpdateUntransformed();
    return true;
}

bool GV_MaskIndex(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? PutReal(r, inst->i_maskindex) : Refuse(r);
}
bool SV_MaskIndex(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->Set_MaskIndex(FloatRounded(v));
    return true;
}

// Path and timeline: without a record the getters answer the record's absence, not its defaults.
template <class T>
bool GetPath(CInstance* inst, RValue* r, T SInstancePathState::*field, double none)
{
    // Reading never makes the record: its absence is answered with the value passed as none. Once
    // i_pathstate is set, the record's own field is read, even if it was never written.
    if (!IsInstance(inst)) return Refuse(r);
    return PutReal(r, inst->i_pathstate ? static_cast<double>(inst->i_pathstate->*field) : none);
}

// Without a record the path index and the three numeric timeline rows read -1, and the remaining
// path rows read 0.
bool GV_PathIndex(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::pathIndex, -1.0); }
bool GV_PathPosition(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::pathPosition, 0.0); }
bool GV_PathPositionPrevious(CInstance* i, int, RValue* r)
{
    return GetPath(i, r, &SInstancePathState::pathPositionPrevious, 0.0);
}
bool GV_PathSpeed(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::pathSpeed, 0.0); }
bool GV_PathScale(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::pathScale, 0.0); }
bool GV_PathOrientation(CInstance* i, int, RValue* r)
{
    return GetPath(i, r, &SInstancePathState::pathOrientation, 0.0);
}
bool GV_PathEndAction(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::pathEndAction, 0.0); }
bool GV_TimelineIndex(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::timelineIndex, -1.0); }
bool GV_TimelinePosition(CInstance* i, int, RValue* r)
{
    return GetPath(i, r, &SInstancePathState::timelinePosition, -1.0);
}
bool GV_TimelineSpeed(CInstance* i, int, RValue* r) { return GetPath(i, r, &SInstancePathState::timelineSpeed, -1.0); }

bool SV_PathPosition(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // The two positions go through instance operations, where the other path setters write the
    // record's field themselves.
    inst->SetPathPosition(Flt(v));
    return true;
}
bool SV_PathPositionPrevious(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->SetPathPositionPrevious(Flt(v));
    return true;
}
bool SV_PathSpeed(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // Setters reach the record through PathState() and use the result without a test, so that call
    // must always come back with one. The getters look at i_pathstate instead, because a mere read
    // has to leave an instance without a record as it is.
    inst->PathState()->pathSpeed = Flt(v);
    return true;
}
bool SV_PathScale(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->PathState()->pathScale = Flt(v);
    return true;
}
bool SV_PathOrientation(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->PathState()->pathOrientation = Flt(v);
    return true;
}
bool SV_PathEndAction(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // The end action and the timeline index are whole numbers and are rounded; speeds, scale,
    // orientation and timeline position keep their fractions.
    inst->PathState()->pathEndAction = FloatRounded(v);
    return true;
}
bool SV_TimelineIndex(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->PathState()->timelineIndex = FloatRounded(v);
    return true;
}
bool SV_TimelinePosition(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->PathState()->timelinePosition = Flt(v);
    return true;
}
bool SV_TimelineSpeed(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    inst->PathState()->timelineSpeed = Flt(v);
    return true;
}
bool GV_TimelineRunning(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? Flag(r, inst, INSTF_TIMELINE_RUNNING) : Refuse(r);
}
bool SV_TimelineRunning(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    const uint32_t before = inst->i_flags;
    // Running needs a value above 0 after rounding, so -1 stops the timeline, whereas -1 written
    // to visible or solid turns those on.
    SetFlag(inst, INSTF_TIMELINE_RUNNING, Rounded(v) > 0);
    // Noted only when the flag really changed, in either direction: writing true to a timeline
    // already running costs nothing more. The old flags are kept above for this comparison.
    if (inst->i_flags != before) Instance_NoteStartWalk();
    return true;
}
bool GV_TimelineLoop(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? Flag(r, inst, INSTF_TIMELINE_LOOP) : Refuse(r);
}
bool SV_TimelineLoop(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // The same test as for timeline_running, but a change of looping is not noted for the start
    // walk.
    SetFlag(inst, INSTF_TIMELINE_LOOP, Rounded(v) > 0);
    return true;
}

// This row and the next read globals, and iap_data is a constant. None of the three looks at the
// object, so they answer for any object, null included.
bool GV_AsyncLoad(CInstance*, int, RValue* r) { return PutReal(r, g_HTTP_AsyncLoad); }
bool GV_EventData(CInstance*, int, RValue* r) { return PutReal(r, g_Generic_EventData); }
bool GV_IapData(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }

// Physics: the rows go through the physics module's hooks; without them no instance has a body.
bool PhysicsGet(CInstance* inst, int variable, int index, RValue* r)
{
    if (!IsInstance(inst)) return Refuse(r);
    double v = 0;
    // With no hook the outcome is the same as for a hook that knows no value: undefined, with the
    // read succeeding. Only an object that is no instance makes the read fail.
    const int met = g_PhysicsVariableHooks.get ? g_PhysicsVariableHooks.get(inst, variable, index, &v) : PHYR_UNDEFINED;
    return met == PHYR_VALUE ? PutReal(r, v) : PutUndefined(r);
}

// The value goes to the hook as a double, without narrowing to float, and the hook's answer
// decides what is reported. needsWorld matters only when there is no hook, to choose which reason
// is given.
bool PhysicsSet(CInstance* inst, int variable, RValue* v, bool needsWorld)
{
    if (!IsInstance(inst)) return false;
    int met = PHYW_NO_BODY;
    if (g_PhysicsVariableHooks.set) met = g_PhysicsVariableHooks.set(inst, variable, Num(v));
    else if (needsWorld) met = g_pRunInstances ? PHYW_NO_WORLD : PHYW_NO_ROOM;
    switch (met) {
    case PHYW_DONE:
    // Outside a room the write counts as done although nothing is stored, so no error is raised.
    case PHYW_NO_ROOM:
        return true;
    case PHYW_NO_WORLD:
        VXError("Can not set any physics properties as physics has not been in this room.");
        return false;
    // Takes in PHYW_NO_BODY and any outcome not named above, so a new kind of result is reported
    // as missing physics until it gets a case of its own.
    default:
        VXError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
                Object_Name(inst->i_objindex));
        return false;
    }
}

// A read-only row; its index is fixed at 0 because these variables are not arrays. The contact
// rows, which are, go through ContactRow.
#define PHYSICS_ROW(Name, Var) \
    bool GV_Physics##Name(CInstance* inst, int, RValue* r) { return PhysicsGet(inst, Var, 0, r); }
// Getter and setter for a property of the body itself: with no hook set, a write reports that
// physics is not enabled for the object.
#define PHYSICS_BODY_ROW(Name, Var) \
    PHYSICS_ROW(Name, Var)          \
    bool SV_Physics##Name(CInstance* inst, int, RValue* v) { return PhysicsSet(inst, Var, v, false); }
// The same pair for positions, speeds and velocities, whose setter asks about the world first when
// there is no hook.
#define PHYSICS_WORLD_ROW(Name, Var) \
    PHYSICS_ROW(Name, Var)           \
    bool SV_Physics##Name(CInstance* inst, int, RValue* v) { return PhysicsSet(inst, Var, v, true); }

// The kind of macro must agree with the table below: PHYSICS_ROW makes no setter, so its row there
// has to hold nullptr.
PHYSICS_BODY_ROW(Angle, PHYV_ROTATION)
PHYSICS_WORLD_ROW(PositionX, PHYV_POSITION_X)
PHYSICS_WORLD_ROW(PositionY, PHYV_POSITION_Y)
PHYSICS_BODY_ROW(AngularVelocity, PHYV_ANGULAR_VELOCITY)
PHYSICS_WORLD_ROW(LinearVelocityX, PHYV_LINEAR_VELOCITY_X)
PHYSICS_WORLD_ROW(LinearVelocityY, PHYV_LINEAR_VELOCITY_Y)
PHYSICS_WORLD_ROW(SpeedX, PHYV_SPEED_X)
PHYSICS_WORLD_ROW(SpeedY, PHYV_SPEED_Y)
PHYSICS_BODY_ROW(AngularDamping, PHYV_ANGULAR_DAMPING)
PHYSICS_BODY_ROW(LinearDamping, PHYV_LINEAR_DAMPING)
PHYSICS_BODY_ROW(Bullet, PHYV_BULLET)
PHYSICS_BODY_ROW(FixedRotation, PHYV_FIXED_ROTATION)
PHYSICS_BODY_ROW(Active, PHYV_ACTIVE)
PHYSICS_ROW(Mass, PHYV_MASS)
PHYSICS_ROW(Inertia, PHYV_INERTIA)
PHYSICS_ROW(ComX, PHYV_COM_X)
PHYSICS_ROW(ComY, PHYV_COM_Y)
PHYSICS_ROW(Speed, PHYV_SPEED)
PHYSICS_ROW(Dynamic, PHYV_DYNAMIC)
PHYSICS_ROW(Kinematic, PHYV_KINEMATIC)
PHYSICS_ROW(Sleeping, PHYV_SLEEPING)
PHYSICS_ROW(PositionXPrevious, PHYV_POSITION_XPREVIOUS)
PHYSICS_ROW(PositionYPrevious, PHYV_POSITION_YPREVIOUS)
PHYSICS_ROW(CollisionPointCount, PHYV_COLLISION_POINTS)

bool ContactRow(const char* name, int variable, CInstance* inst, int index, RValue* r)
{
    // Checked before the object's kind, so a negative index is an error for any object. The result
    // is left untouched in that case, not set to undefined. The name serves only this message.
    if (index < 0) {
        VXError("Invalid index passed to %s %d", name, index);
        return false;
    }
    if (!IsInstance(inst)) return Refuse(r);
    double v = 0;
    // Three outcomes follow: a value is stored, a missing point keeps what the result already held
    // and still succeeds, and anything else gives undefined.
    const int met = g_PhysicsVariableHooks.get ? g_PhysicsVariableHooks.get(inst, variable, index, &v) : PHYR_UNDEFINED;
    if (met == PHYR_VALUE) return PutReal(r, v);
    // A point that does not exist leaves the value as it was.
    return met == PHYR_NO_POINT ? true : PutUndefined(r);
}
bool GV_PhysicsCollisionX(CInstance* inst, int i, RValue* r)
{
    return ContactRow("phy_collision_x", PHYV_COLLISION_X, inst, i, r);
}
bool GV_PhysicsCollisionY(CInstance* inst, int i, RValue* r)
{
    return ContactRow("phy_collision_y", PHYV_COLLISION_Y, inst, i, r);
}
bool GV_PhysicsColNormalX(CInstance* inst, int i, RValue* r)
{
    return ContactRow("phy_col_normal_x", PHYV_COL_NORMAL_X, inst, i, r);
}
bool GV_PhysicsColNormalY(CInstance* inst, int i, RValue* r)
{
    return ContactRow("phy_col_normal_y", PHYV_COL_NORMAL_Y, inst, i, r);
}

// A constant, like webgl_enabled below: neither depends on the object or on any setting.
bool GV_DisplayAA(CInstance*, int, RValue* r) { return PutReal(r, 0.0); }
bool GV_DeltaTime(CInstance*, int, RValue* r) { return PutReal(r, static_cast<double>(g_KVL_DeltaTime)); }
bool GV_WebGLEnabled(CInstance*, int, RValue* r) { return PutReal(r, 1.0); }

bool GV_Layer(CInstance* inst, int, RValue* r)
{
    if (!IsInstance(inst)) return Refuse(r);
    // Without the hook each instance reads -1.
    return PutReal(r, g_pfnInstanceLayer ? double(g_pfnInstanceLayer(inst)) : -1.0);
}
bool SV_Layer(CInstance* inst, int, RValue* v)
{
    if (!IsInstance(inst)) return false;
    // With the hook set, the whole change is left to it and no layer field is written here.
    if (g_pfnSetInstanceLayer) {
        g_pfnSetInstanceLayer(inst, Truncated(v));
        return true;
    }
    // With no hook, the instance is marked as not on a layer and the wanted id is kept in its
    // field.
    inst->i_flags &= ~INSTF_ON_LAYER;
    inst->i_layerid = Truncated(v);
    return true;
}

bool GV_InSequence(CInstance* inst, int, RValue* r)
{
    return IsInstance(inst) ? Flag(r, inst, INSTF_IN_SEQUENCE) : Refuse(r);
}
bool GV_SequenceInstance(CInstance* inst, int, RValue* r)
{
    // Both an object that is no instance and an instance without an owner read undefined here, and
    // the read succeeds, where most rows would refuse the former.
    if (!IsInstance(inst) || !inst->i_sequenceowner) return PutUndefined(r);
    // The old value is freed before its place is taken. The owner's pointer is then stored as it
    // is: no copy is made here, so a script that reads it reaches the owner itself.
    FREE_RValue(r);
    r->pObj = inst->i_sequenceowner;
    r->flags = 0;
    r->kind = VALUE_OBJECT;
    return true;
}

}  // namespace

// INSTANCE_VARIABLE_ROWS must match the number of rows: one row too many does not compile, while
// one too few leaves an empty row with a null name that InitLocalVariables would pass on. A null
// setter marks a variable that has no write access here. To add a variable, write its accessors
// above, add its row and raise the count.
const SBuiltinVariableRow g_InstanceVariableRows[INSTANCE_VARIABLE_ROWS] = {
    {"x", GV_X, SV_X},
    {"y", GV_Y, SV_Y},
    {"xprevious", GV_Xprevious, SV_Xprevious},
    {"yprevious", GV_Yprevious, SV_Yprevious},
    {"xstart", GV_Xstart, SV_Xstart},
    {"ystart", GV_Ystart, SV_Ystart},
    {"hspeed", GV_Hspeed, SV_Hspeed},
    {"vspeed", GV_Vspeed, SV_Vspeed},
    {"direction", GV_Direction, SV_Direction},
    {"speed", GV_Speed, SV_Speed},
    {"friction", GV_Friction, SV_Friction},
    {"gravity", GV_Gravity, SV_Gravity},
    {"gravity_direction", GV_GravityDir, SV_GravityDir},
    {"in_collision_tree", GV_InCollisionTree, nullptr},
    {"object_index", GV_ObjectIndex, nullptr},
    {"id", GV_Id, nullptr},
    {"alarm", GV_Alarm, SV_Alarm},
    {"solid", GV_Solid, SV_Solid},
    {"visible", GV_Visible, SV_Visible},
    {"persistent", GV_Persistent, SV_Persistent},
    {"depth", GV_Depth, SV_Depth},
    {"bbox_left", GV_Bbl, nullptr},
    {"bbox_right", GV_Bbr, nullptr},
    {"bbox_top", GV_Bbt, nullptr},
    {"bbox_bottom", GV_Bbb, nullptr},
    {"sprite_index", GV_SpriteIndex, SV_SpriteIndex},
    {"image_index", GV_ImageIndex, SV_ImageIndex},
    {"image_single", GV_ImageSingle, SV_ImageSingle},
    {"image_number", GV_ImageNumber, nullptr},
    {"sprite_width", GV_SpriteWidth, nullptr},
    {"sprite_height", GV_SpriteHeight, nullptr},
    {"sprite_xoffset", GV_SpriteXoffset, nullptr},
    {"sprite_yoffset", GV_SpriteYoffset, nullptr},
    {"image_xscale", GV_ImageXscale, SV_ImageXscale},
    {"image_yscale", GV_ImageYscale, SV_ImageYscale},
    {"image_angle", GV_ImageAngle, SV_ImageAngle},
    {"image_alpha", GV_ImageAlpha, SV_ImageAlpha},
    {"image_blend", GV_ImageBlend, SV_ImageBlend},
    {"image_speed", GV_ImageSpeed, SV_ImageSpeed},
    {"mask_index", GV_MaskIndex, SV_MaskIndex},
    {"path_index", GV_PathIndex, nullptr},
    {"path_position", GV_PathPosition, SV_PathPosition},
    {"path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious},
    {"path_speed", GV_PathSpeed, SV_PathSpeed},
    {"path_scale", GV_PathScale, SV_PathScale},
    {"path_orientation", GV_PathOrientation, SV_PathOrientation},
    {"path_endaction", GV_PathEndAction, SV_PathEndAction},
    {"timeline_index", GV_TimelineIndex, SV_TimelineIndex},
    {"timeline_position", GV_TimelinePosition, SV_TimelinePosition},
    {"timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed},
    {"timeline_running", GV_TimelineRunning, SV_TimelineRunning},
    {"timeline_loop", GV_TimelineLoop, SV_TimelineLoop},
    {"async_load", GV_AsyncLoad, nullptr},
    {"event_data", GV_EventData, nullptr},
    {"iap_data", GV_IapData, nullptr},
    {"phy_rotation", GV_PhysicsAngle, SV_PhysicsAngle},
    {"phy_position_x", GV_PhysicsPositionX, SV_PhysicsPositionX},
    {"phy_position_y", GV_PhysicsPositionY, SV_PhysicsPositionY},
    {"phy_angular_velocity", GV_PhysicsAngularVelocity, SV_PhysicsAngularVelocity},
    {"phy_linear_velocity_x", GV_PhysicsLinearVelocityX, SV_PhysicsLinearVelocityX},
    {"phy_linear_velocity_y", GV_PhysicsLinearVelocityY, SV_PhysicsLinearVelocityY},
    {"phy_speed_x", GV_PhysicsSpeedX, SV_PhysicsSpeedX},
    {"phy_speed_y", GV_PhysicsSpeedY, SV_PhysicsSpeedY},
    {"phy_angular_damping", GV_PhysicsAngularDamping, SV_PhysicsAngularDamping},
    {"phy_linear_damping", GV_PhysicsLinearDamping, SV_PhysicsLinearDamping},
    {"phy_bullet", GV_PhysicsBullet, SV_PhysicsBullet},
    {"phy_fixed_rotation", GV_PhysicsFixedRotation, SV_PhysicsFixedRotation},
    {"phy_active", GV_PhysicsActive, SV_PhysicsActive},
    {"phy_mass", GV_PhysicsMass, nullptr},
    {"phy_inertia", GV_PhysicsInertia, nullptr},
    {"phy_com_x", GV_PhysicsComX, nullptr},
    {"phy_com_y", GV_PhysicsComY, nullptr},
    {"phy_speed", GV_PhysicsSpeed, nullptr},
    {"phy_dynamic", GV_PhysicsDynamic, nullptr},
    {"phy_kinematic", GV_PhysicsKinematic, nullptr},
    {"phy_sleeping", GV_PhysicsSleeping, nullptr},
    {"phy_position_xprevious", GV_PhysicsPositionXPrevious, nullptr},
    {"phy_position_yprevious", GV_PhysicsPositionYPrevious, nullptr},
    {"phy_collision_points", GV_PhysicsCollisionPointCount, nullptr},
    {"phy_collision_x", GV_PhysicsCollisionX, nullptr},
    {"phy_collision_y", GV_PhysicsCollisionY, nullptr},
    {"phy_col_normal_x", GV_PhysicsColNormalX, nullptr},
    {"phy_col_normal_y", GV_PhysicsColNormalY, nullptr},
    {"display_aa", GV_DisplayAA, nullptr},
    {"delta_time", GV_DeltaTime, nullptr},
    {"webgl_enabled", GV_WebGLEnabled, nullptr},
    {"layer", GV_Layer, SV_Layer},
    {"in_sequence", GV_InSequence, nullptr},
    {"sequence_instance", GV_SequenceInstance, nullptr},
};

// Calls add once for each row, in table order, with the flag false throughout. Null setters are
// passed along as they are, so add has to accept them.
void InitLocalVariables(void (*add)(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool flag))
{
    for (const SBuiltinVariableRow& row : g_InstanceVariableRows) add(row.name, row.getter, row.setter, false);
}

// Reports which variables have a plain field: its offset in the instance and the kind of write it
// needs. Names and fields are two parallel arrays read with the same index, so a change to the
// order of one must be made in the other, or a name would be tied to another variable's memory.
void InitLocalVariableFields(void (*mark)(const char* name, int offset, uint8_t setKind))
{
    for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f)
        mark(kInstanceFieldNames[f], kInstanceFields[f].offset, kInstanceFields[f].setKind);
}
