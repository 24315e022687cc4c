// The physics built-ins: pixels and degrees from scripts into the world's metres and radians,
// and the checks in their one order: the definition or joint named first, then self's body, then
// the room and its world. The first failure is reported and the built-in returns with its
// result as set so far.
#include "runner/physics/physics_builtins.h"

#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

// One degree in radians, about 0.0174533. The overlap test's angle and the revolute joint's two
// limit angles are multiplied by it, so 90 degrees becomes about 1.5708.
constexpr float kBuiltinDegToRad = 3.14159265358979f / 180.0f;
// Ids from this value up are looked up as instances; lower non-special numbers are taken as object
// indices. OneInstance relies on the two ranges not meeting.
constexpr int kFirstInstanceId = 100000;

const char* const kNoRoom = "No room is available to create a physics world for";
const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoFixture = "The physics fixture does not exist";
const char* const kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";
const char* const kNoBody = "The instance does not have an associated physics representation";
const char* const kBadPoint =
    "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";
const char* const kNoJoint = "A joint does not exist";

// The text goes through a "%s" format, so a percent sign in a message is printed as it stands and
// not read as a conversion.
void Report(const char* text) { VXError("%s", text); }

// Kind and value are set together, since a reader of an RValue picks the field by its kind.
// Integer ids and indices pass through here too and come back to the script as reals.
void PutReal(RValue& r, double v)
{
    r.kind = VALUE_REAL;
    r.val = v;
}

// A quantity from a script: a number that is not finite would reach the library's assertions.
float ArgFloat(RValue* args, int n)
{
    // The finite test comes after the conversion to float, so a double too large for a float is
    // caught as well: 1e300 is finite as a double but not as a float.
    const float v = VXGetFloat(args, n);
    if (!Physics_Finite(v)) {
        // The name comes from g_pFunction, with a plain "physics" when none is set. The argument
        // number is zero-based, so the second argument is reported as 1.
        VXError("%s: argument %d is not a finite number", g_pFunction ? g_pFunction->f_name : "physics", n);
        // Zero stands in for the bad value if the error call returns, and the caller goes on with
        // it. A rule such as "scale above 0" must therefore still be checked by the caller.
        return 0.0f;
    }
    return v;
}
int ArgInt(RValue* args, int n) { return VXGetInt32(args, n); }
bool B(RValue* args, int n) { return VXGetBool(args, n); }

// Finds a fixture definition by the id in argument n and reports a missing one, so callers just
// test for null and leave. A negative id turns into a large unsigned one, -1 into 4294967295, and
// is looked up as that.
CPhysicsFixture* Fixture(RValue* args, int n)
{
    CPhysicsFixture* f = CPhysicsFixtureFactory::FindFixture(unsigned(ArgInt(args, n)));
    if (!f) Report(kNoFixture);
    return f;
}

// The joint counterpart of Fixture: the lookup reports its own failure, and the caller must not
// add a second message.
CPhysicsJoint* Joint(RValue* args, int n)
{
    CPhysicsJoint* j = CPhysicsJointFactory::FindJoint(unsigned(ArgInt(args, n)));
    if (!j) Report(kNoJoint);
    return j;
}

// Reports when the room has no world. Callers with a message of their own, such as Bind and
// physics_pause_enable, ask Physics_RoomWorld directly instead.
CPhysicsWorld* CurrentWorld()
{
    CPhysicsWorld* w = Physics_RoomWorld();
    if (!w) Report(kNoWorld);
    return w;
}

// A world is needed for the shape; without one the built-in does nothing more.
CPhysicsWorld* ShapeWorld() { return CurrentWorld(); }

// Gives self's physics object, with the guarantee that m_pBody is set. A null self, an instance
// without a physics object and an object without a body all count as the same failure.
CPhysicsObject* Body(CInstance* self)
{
    CPhysicsObject* o = self ? Physics_ObjectOf(self) : nullptr;
    if (!o || !o->m_pBody) {
        // The world's absence is the fault reported when both are missing.
        if (!Physics_RoomWorld()) Report(kNoWorld);
        Report(kNoBody);
        return nullptr;
    }
    return o;
}

// Either flag is enough to leave an instance out: destroyed ones may still be linked until they
// are cleaned up, and deactivated ones take no part.
bool Skipped(const CInstance* inst) { return (inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) != 0; }

// Every live instance the target denotes.
std::vector<CInstance*> Targets(int target, CInstance* self, CInstance* other)
{
    // The matches are gathered before the caller acts on them, so creating bodies or removing
    // fixtures does not happen in the middle of the iterator's walk. No match gives an empty list
    // and no message.
    std::vector<CInstance*> out;
    for (WithObjIterator it(target, self, other, false); VXObjectBase* o = *it; it.Next()) {
        // The iterator yields the general object base, so the kind must be tested before the
        // downcast; anything that is not an instance is passed over.
        if (o->m_objectKind != OBJKIND_INSTANCE) continue;
        auto* inst = static_cast<CInstance*>(o);
        if (!Skipped(inst)) out.push_back(inst);
    }
    return out;
}

// One instance of a joint creator's argument: self, other, an instance id or an object's first.
CInstance* OneInstance(int arg, CInstance* self, CInstance* other)
{
    CInstance* found = nullptr;
    if (arg == -1) found = self;
    else if (arg == -2) found = other;
    else if (arg >= kFirstInstanceId) found = CInstance::Find(arg);
    else if (CObjectKV* obj = Object_Lookup(arg)) {
        for (SInstanceNode* n = obj->m_Instances.head; n && !found; n = n->next)
            if (n->inst) found = n->inst;
    }
    if (!found) VXError("Unable to find instance: %d", arg);
    return found;
}

// The two bodies of a joint creator, after its instances; null pair on a reported failure.
bool JointBodies(const char* name, RValue* args, CInstance* self, CInstance* other, CPhysicsObject*& a,
                 CPhysicsObject*& b, CPhysicsWorld*& world)
{
    CInstance* ia = OneInstance(ArgInt(args, 0), self, other);
    if (!ia) return false;
    CInstance* ib = OneInstance(ArgInt(args, 1), self, other);
    if (!ib) return false;
    a = Physics_ObjectOf(ia);
    b = Physics_ObjectOf(ib);
    world = Physics_RoomWorld();
    if (!a || !b || !a->m_pBody || !b->m_pBody) {
        if (!world) Report(kNoWorld);
        VXError("%s: An instance does not have an associated physics representation", name);
        return false;
    }
    // Reached when both bodies exist but the room has no world. The joint is made by the world, so
    // nothing can go on without it.
    if (!world) {
        Report(kNoWorld);
        return false;
    }
    return true;
}

// ---- the world and fixture definitions ----

void F_PhysicsWorldCreate(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    const float scale = ArgFloat(args, 0);
    // The slot is the room's own pointer to its world. It is null when no hook is installed or the
    // hook offers no room, and both cases are reported as a missing room.
    CPhysicsWorld** slot = g_PhysicsHooks.roomWorldSlot ? g_PhysicsHooks.roomWorldSlot() : nullptr;
    if (!slot) return Report(kNoRoom);
    // Written as a negated comparison so that anything not above zero is refused, including the 0
    // that ArgFloat puts in for a non-finite argument. A zero scale would also make the division
    // in physics_draw_debug infinite.
    if (!(scale > 0.0f)) return VXError("physics_world_create: the pixel to metre scale must be above 0");
    const int speed = Physics_DefaultUpdateSpeed();
    // A room that already has a world keeps the same object and just gets the new scale and the
    // default speed. Replacing it would leave other holders of the pointer with a deleted world.
    if (*slot) {
        (*slot)->SetScale(scale);
        (*slot)->SetUpdateSpeed(speed);
    } else *slot = new CPhysicsWorld(scale, speed);
    (void)r;
}

// The room is checked apart from its world, so the script is told which of the two is missing. The
// vector goes to the world as given, with no pixel scaling here.
void F_PhysicsWorldGravity(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1);
    if (!Physics_RoomExists()) return Report(kNoRoom);
    if (CPhysicsWorld* w = CurrentWorld()) w->SetGravity(x, y);
}

// Sets the speed of an existing world. A later physics_world_create in the same room puts the
// default speed back, so a script must call this after it.
void F_PhysicsWorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int speed = ArgInt(args, 0);
    if (!Physics_RoomExists()) return Report(kNoRoom);
    if (CPhysicsWorld* w = CurrentWorld()) w->SetUpdateSpeed(speed);
}

// Follows the same room-then-world checks as the speed setter; the count is handed on without a
// range test here.
void F_PhysicsWorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int n = ArgInt(args, 0);
    if (!Physics_RoomExists()) return Report(kNoRoom);
    if (CPhysicsWorld* w = CurrentWorld()) w->SetIterations(n);
}

// The flags are read as an unsigned word so that the top bit can be used as a flag. There is no
// separate room test: a missing room shows up as a missing world.
void F_PhysicsWorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const unsigned flags = VXGetUint32(args, 0);
    if (CPhysicsWorld* w = CurrentWorld()) w->DebugRender(flags);
}

void F_PhysicsPauseEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const bool on = B(args, 0);
    CPhysicsWorld* w = Physics_RoomWorld();
    // Builds its own message with the built-in's name in front, which is why the world is fetched
    // without CurrentWorld; that would report the plain text first.
    if (!w) return VXError("physics_pause_enable() %s", kNoWorld);
    w->SetPaused(on);
}

// The script receives the definition's id, not a pointer. Each later fixture built-in turns that
// id back into the definition through the factory.
void F_PhysicsFixtureCreate(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    PutReal(r, CPhysicsFixtureFactory::CreateFixture()->m_id);
}

// One-way: the flag is set to true and no built-in here clears it, so a definition that should not
// be kinematic has to be a fresh one.
void F_PhysicsFixtureSetKinematic(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_kinematic = true;
}
void F_PhysicsFixtureSetAwake(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_awake = B(args, 1);
}
void F_PhysicsFixtureSetDensity(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The value is read after the definition is found, so an unknown id is reported before a bad
    // number. The other single-value setters for fixtures keep this order.
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_def.density = ArgFloat(args, 1);
}
void F_PhysicsFixtureSetRestitution(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_def.restitution = ArgFloat(args, 1);
}
void F_PhysicsFixtureSetFriction(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) {
        const float v = ArgFloat(args, 1);
        // Negative friction is raised to 0, so -0.5 is stored as 0. Density and restitution are
        // stored as given.
        f->m_def.friction = v < 0.0f ? 0.0f : v;
    }
}
void F_PhysicsFixtureSetCollisionGroup(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The library keeps the group in 16 bits, so larger numbers wrap: 70000 is stored as 4464. Two
    // fixtures with the same non-zero group skip the category masks in the contact filter.
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_def.filter.groupIndex = int16_t(ArgInt(args, 1));
}
void F_PhysicsFixtureSetSensor(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_def.isSensor = B(args, 1);
}
void F_PhysicsFixtureSetLinearDamping(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_linearDamping = ArgFloat(args, 1);
}
void F_PhysicsFixtureSetAngularDamping(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->m_angularDamping = ArgFloat(args, 1);
}
void F_PhysicsFixtureSetCircleShape(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CPhysicsFixture* f = Fixture(args, 0);
    if (!f) return;
    const float radius = ArgFloat(args, 1);
    // The radius is turned from pixels into metres by the world's scale at this moment. With a
    // scale of 0.1 a radius of 32 becomes 3.2. The definition holds the metre value, so a later
    // change of scale does not alter it.
    if (CPhysicsWorld* w = ShapeWorld()) f->SetCircleShape(radius * w->Scale());
}
void F_PhysicsFixtureSetBoxShape(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CPhysicsFixture* f = Fixture(args, 0);
    if (!f) return;
    const float hw = ArgFloat(args, 1), hh = ArgFloat(args, 2);
    // Both extents are half sizes: 16 and 8 describe a box 32 pixels wide and 16 high before
    // scaling.
    if (CPhysicsWorld* w = ShapeWorld()) f->SetBoxShape(hw * w->Scale(), hh * w->Scale());
}
void F_PhysicsFixtureSetEdgeShape(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CPhysicsFixture* f = Fixture(args, 0);
    if (!f) return;
    const float x1 = ArgFloat(args, 1), y1 = ArgFloat(args, 2), x2 = ArgFloat(args, 3), y2 = ArgFloat(args, 4);
    // The scale is read once and used for both end points, which keeps them in the same units.
    if (CPhysicsWorld* w = ShapeWorld()) {
        const float s = w->Scale();
        f->SetEdgeShape(x1 * s, y1 * s, x2 * s, y2 * s);
    }
}
void F_PhysicsFixtureSetPolygonShape(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // No world is needed because no coordinate is given yet; the points arrive one at a time
    // through physics_fixture_add_point, which does need it.
    if (CPhysicsFixture* f = Fixture(args, 0)) f->SetPolygonShape();
}
void F_PhysicsFixtureSetChainShape(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsFixture* f = Fixture(args, 0)) f->SetChainShape(B(args, 1));
}
void F_PhysicsFixtureAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CPhysicsFixture* f = Fixture(args, 0);
    if (!f) return;
    const float x = ArgFloat(args, 1), y = ArgFloat(args, 2);
    CPhysicsWorld* w = ShapeWorld();
    if (!w) return;
    // The definition decides whether a point is acceptable and answers false if not. The one
    // message here covers each reason for a refusal.
    if (!f->AddShapePoint(x * w->Scale(), y * w->Scale())) Report(kBadPoint);
}

void Bind(RValue& r, CInstance* self, CInstance* other, RValue* args, float ox, float oy)
{
    // The result starts at -1, so a missing fixture, a missing world and an empty target list all
    // leave the script with the same answer.
    PutReal(r, -1);
    CPhysicsFixture* f = Fixture(args, 0);
    if (!f) return;
    CPhysicsWorld* w = Physics_RoomWorld();
    if (!w) return Report(kNoBindWorld);
    // One definition can be bound to many instances. Each successful bind overwrites the result,
    // so with indices 0, 0 and 2 the script gets 2, and a failed bind after that leaves the 2 in
    // place.
    for (CInstance* inst : Targets(ArgInt(args, 1), self, other)) {
        const int index = w->CreateBody(f, inst, ox, oy, false);
        if (index >= 0) PutReal(r, index);
    }
}
void F_PhysicsFixtureBind(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    Bind(r, self, other, args, 0.0f, 0.0f);
}
void F_PhysicsFixtureBindExt(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // The offsets are passed on in the script's units, as no scale is applied here. They are read
    // before Bind looks up the fixture, so a non-finite offset is reported ahead of an unknown
    // fixture.
    Bind(r, self, other, args, ArgFloat(args, 2), ArgFloat(args, 3));
}
void F_PhysicsFixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The id goes straight to the factory without the Fixture lookup, so this built-in itself
    // reports nothing for an unknown id.
    CPhysicsFixtureFactory::DestroyFixture(unsigned(ArgInt(args, 0)));
}

// ---- self's body ----

// The body and then the world; both checked in that order.
bool BodyAndWorld(CInstance* self, CPhysicsObject*& o, CPhysicsWorld*& w)
{
    o = Body(self);
    if (!o) return false;
    w = CurrentWorld();
    return w != nullptr;
}

void F_PhysicsApplyForce(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1), fx = ArgFloat(args, 2), fy = ArgFloat(args, 3);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    // The point is scaled to metres but the force is not: with a scale of 0.1 the point (50, 20)
    // becomes (5, 2), while fx and fy go through unchanged. The impulse and local variants treat
    // their arguments the same way.
    if (BodyAndWorld(self, o, w)) o->ApplyForce(x * w->Scale(), y * w->Scale(), fx, fy);
}
void F_PhysicsApplyImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1), ix = ArgFloat(args, 2), iy = ArgFloat(args, 3);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    if (BodyAndWorld(self, o, w)) o->ApplyImpulse(x * w->Scale(), y * w->Scale(), ix, iy);
}
void F_PhysicsApplyLocalForce(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1), fx = ArgFloat(args, 2), fy = ArgFloat(args, 3);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    // The point and vector go to the body's local version of the call; the conversion matches the
    // world-space one, since a scale does not depend on the frame.
    if (BodyAndWorld(self, o, w)) o->ApplyLocalForce(x * w->Scale(), y * w->Scale(), fx, fy);
}
void F_PhysicsApplyLocalImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1), ix = ArgFloat(args, 2), iy = ArgFloat(args, 3);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    if (BodyAndWorld(self, o, w)) o->ApplyLocalImpulse(x * w->Scale(), y * w->Scale(), ix, iy);
}
void F_PhysicsApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float impulse = ArgFloat(args, 0);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    // No length is converted here, yet the world must exist as well as the body.
    if (BodyAndWorld(self, o, w)) o->ApplyAngularImpulse(impulse);
}
void F_PhysicsApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float torque = ArgFloat(args, 0);
    // Unlike the other force built-ins this one needs the body alone, since a torque has no point
    // to scale.
    if (CPhysicsObject* o = Body(self)) o->ApplyTorque(torque);
}
void F_PhysicsMassProperties(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    const float mass = ArgFloat(args, 0), cx = ArgFloat(args, 1), cy = ArgFloat(args, 2), inertia = ArgFloat(args, 3);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    // The centre is a position and is scaled; mass and inertia are handed on unchanged, so the
    // script must give the inertia in the world's own units.
    if (BodyAndWorld(self, o, w)) o->SetMass(mass, cx * w->Scale(), cy * w->Scale(), inertia);
}
void F_PhysicsDrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    // Here the world is checked first and reported, while a missing body is passed over in
    // silence. Drawing is often called for each instance, and one without physics just draws
    // nothing.
    CPhysicsWorld* w = CurrentWorld();
    if (!w) return;
    CPhysicsObject* o = self ? Physics_ObjectOf(self) : nullptr;
    if (!o || !o->m_pBody) return;
    // The inverse scale takes metres back to pixels: a scale of 0.1 gives a factor of 10, so a
    // body at 5 metres is drawn at 50.
    o->DebugRenderShapes(1.0f / w->Scale());
    o->DebugRenderJoints(1.0f / w->Scale());
}
void F_PhysicsTestOverlap(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    PutReal(r, 0);
    const float x = ArgFloat(args, 0), y = ArgFloat(args, 1), angle = ArgFloat(args, 2);
    CPhysicsObject* o;
    CPhysicsWorld* w;
    if (!BodyAndWorld(self, o, w)) return;
    // The target is read after self's body and the world are found. A target of -1 becomes a list
    // holding self directly, without the walk and flag tests of Targets; self cannot be null here
    // because Body has accepted it.
    const int target = ArgInt(args, 3);
    std::vector<CInstance*> list = target == -1 ? std::vector<CInstance*>{self} : Targets(target, self, other);
    // The position and angle are tried for self against each instance in turn, and the first
    // overlap ends the search with 1. The 0 set at the start stands when nothing overlaps.
    for (CInstance* inst : list)
        if (w->TestOverlap(self, inst, x * w->Scale(), y * w->Scale(), angle * kBuiltinDegToRad)) return PutReal(r, 1);
}
void F_PhysicsRemoveFixture(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    PutReal(r, -1);
    CPhysicsWorld* w = Physics_RoomWorld();
    if (!w) return Report(kNoBindWorld);
    const int index = ArgInt(args, 1);
    // Instances without a body are skipped without a message. The last one with a body decides the
    // result, 1 if it removed the fixture and 0 if not; -1 means that no target had a body.
    for (CInstance* inst : Targets(ArgInt(args, 0), self, other))
        if (CPhysicsObject* o = Physics_ObjectOf(inst); o && o->m_pBody) PutReal(r, o->RemoveFixture(index) ? 1 : 0);
}

// Shared by the three material getters, which differ just in the member function passed in. The
// index is the one that binding the fixture returned, and -1 is the answer when self has no body.
void GetMaterial(RValue& r, CInstance* self, RValue* args, float (CPhysicsObject::*get)(int) const)
{
    PutReal(r, -1);
    const int index = ArgInt(args, 0);
    if (CPhysicsObject* o = Body(self)) PutReal(r, (o->*get)(index));
}
void F_PhysicsGetFriction(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    GetMaterial(r, self, args, &CPhysicsObject::GetFriction);
}
void F_PhysicsGetDensity(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    GetMaterial(r, self, args, &CPhysicsObject::GetDensity);
}
void F_PhysicsGetRestitution(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    GetMaterial(r, self, args, &CPhysicsObject::GetRestitution);
}
void F_PhysicsSetFriction(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    PutReal(r, 0);
    const int index = ArgInt(args, 0);
    const float v = ArgFloat(args, 1);
    // Applies the same floor of 0 as the definition's setter, so a bound fixture cannot be given
    // negative friction by this route. The script gets 0 back whether or not the body was found.
    if (CPhysicsObject* o = Body(self)) o->SetFriction(index, v < 0.0f ? 0.0f : v);
}
void F_PhysicsSetDensity(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    PutReal(r, 0);
    const int index = ArgInt(args, 0);
    const float v = ArgFloat(args, 1);
    // The density is passed on without a clamp. No world is needed, as no length is converted
    // here.
    if (CPhysicsObject* o = Body(self)) o->SetDensity(index, v);
}
void F_PhysicsSetRestitution(RValue& r, CInstance* self, CInstance*, int, RValue* args)
{
    PutReal(r, 0);
    const int index = ArgInt(args, 0);
    const float v = ArgFloat(args, 1);
    if (CPhysicsObject* o = Body(self)) o->SetRestitution(index, v);
}

// ---- joints ----

#define JOINT_PREAMBLE(name)                   \
    PutReal(r, -1);                            \
    CPhysicsObject *a = nullptr, *b = nullptr; \
    CPhysicsWorld* w = nullptr;                \
    if (!JointBodies(name, args, self, other, a, b, w)) return;

void F_PhysicsJointDistanceCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // The macro sets the result to -1, declares a, b and w in this function and returns from it on
    // failure. It relies on the parameter names r, args, self and other, so a joint creator that
    // renames one no longer compiles.
    JOINT_PREAMBLE("physics_joint_distance_create")
    PutReal(r, w->CreateDistanceJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                      B(args, 6)));
}
void F_PhysicsJointRopeCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // Arguments 0 and 1 name the instances in each creator, so its own values start at 2. The
    // anchors are passed on unscaled.
    JOINT_PREAMBLE("physics_joint_rope_create")
    PutReal(r, w->CreateRopeJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                  ArgFloat(args, 6), B(args, 7)));
}
void F_PhysicsJointRevoluteCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // Arguments 4 and 5 are angle limits in degrees and are converted here: -45 and 45 become
    // about -0.785 and 0.785. The motor values after them are not converted.
    JOINT_PREAMBLE("physics_joint_revolute_create")
    PutReal(r, w->CreateRevoluteJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4) * kBuiltinDegToRad,
                                      ArgFloat(args, 5) * kBuiltinDegToRad, B(args, 6), ArgFloat(args, 7),
                                      ArgFloat(args, 8), B(args, 9), B(args, 10)));
}
void F_PhysicsJointPrismaticCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // Unlike the revolute limits, the values at 6 and 7 are handed on as given, with no degree
    // conversion.
    JOINT_PREAMBLE("physics_joint_prismatic_create")
    PutReal(r, w->CreatePrismaticJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                       ArgFloat(args, 6), ArgFloat(args, 7), B(args, 8), ArgFloat(args, 9),
                                       ArgFloat(args, 10), B(args, 11), B(args, 12)));
}
void F_PhysicsJointPulleyCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    JOINT_PREAMBLE("physics_joint_pulley_create")
    PutReal(r, w->CreatePulleyJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                    ArgFloat(args, 6), ArgFloat(args, 7), ArgFloat(args, 8), ArgFloat(args, 9),
                                    ArgFloat(args, 10), B(args, 11)));
}
void F_PhysicsJointWheelCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    JOINT_PREAMBLE("physics_joint_wheel_create")
    PutReal(r, w->CreateWheelJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                   B(args, 6), ArgFloat(args, 7), ArgFloat(args, 8), ArgFloat(args, 9),
                                   ArgFloat(args, 10), B(args, 11)));
}
void F_PhysicsJointWeldCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    JOINT_PREAMBLE("physics_joint_weld_create")
    PutReal(r, w->CreateWeldJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                  ArgFloat(args, 6), B(args, 7)));
}
void F_PhysicsJointFrictionCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    JOINT_PREAMBLE("physics_joint_friction_create")
    PutReal(r, w->CreateFrictionJoint(a, b, ArgFloat(args, 2), ArgFloat(args, 3), ArgFloat(args, 4), ArgFloat(args, 5),
                                      B(args, 6)));
}
void F_PhysicsJointGearCreate(RValue& r, CInstance* self, CInstance* other, int, RValue* args)
{
    // Written out instead of using the macro, because the two joints must be checked after the
    // bodies and before the world. A bad joint id is thus reported ahead of a missing world.
    PutReal(r, -1);
    CInstance* ia = OneInstance(ArgInt(args, 0), self, other);
    if (!ia) return;
    CInstance* ib = OneInstance(ArgInt(args, 1), self, other);
    if (!ib) return;
    CPhysicsObject* a = Physics_ObjectOf(ia);
    CPhysicsObject* b = Physics_ObjectOf(ib);
    if (!a || !b || !a->m_pBody || !b->m_pBody) {
        if (!Physics_RoomWorld()) Report(kNoWorld);
        return VXError("physics_joint_gear_create: An instance does not have an associated physics representation");
    }
    CPhysicsJoint* j1 = Joint(args, 2);
    if (!j1) return;
    CPhysicsJoint* j2 = Joint(args, 3);
    if (!j2) return;
    CPhysicsWorld* w = CurrentWorld();
    if (!w) return;
    PutReal(r, w->CreateGearJoint(a, b, j1, j2, ArgFloat(args, 4)));
}
void F_PhysicsJointEnableMotor(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsJoint* j = Joint(args, 0)) j->EnableMotor(B(args, 1));
}
void F_PhysicsJointGetValue(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    // With an unknown joint the result is left untouched, as no default is written first. The
    // second argument selects which of the joint's values is read.
    if (CPhysicsJoint* j = Joint(args, 0)) PutReal(r, j->GetValue(ArgInt(args, 1)));
}
void F_PhysicsJointSetValue(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The field number and value go to the joint unconverted, so an angle set here is not turned
    // from degrees as it is when a revolute joint is created.
    if (CPhysicsJoint* j = Joint(args, 0)) j->SetValue(ArgInt(args, 1), ArgFloat(args, 2));
}
void F_PhysicsJointDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int id = ArgInt(args, 0);
    // The world deletes by id, with no Joint lookup first, so the message about a missing joint
    // does not come from here.
    if (CPhysicsWorld* w = CurrentWorld()) w->DeleteJoint(id);
}

// One row of the registration table. The args number must cover the highest index the routine
// reads: the revolute creator reads up to args[10], so its row says 11.
struct SPhysicsRow {
    const char* name;
    TRoutine fn;
    int args;
};

// The rows are registered from top to bottom, and Physics_BuiltinCount takes its number from the
// same table. A new built-in needs just a row here, but its place changes the order in which the
// functions are added.
const SPhysicsRow kRows[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2},
    {"physics_get_friction", F_PhysicsGetFriction, 1},
    {"physics_get_density", F_PhysicsGetDensity, 1},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1},
    {"physics_set_friction", F_PhysicsSetFriction, 2},
    {"physics_set_density", F_PhysicsSetDensity, 2},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2},
    {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7},
    {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8},
    {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11},
    {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13},
    {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12},
    {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12},
    {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5},
    {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8},
    {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3},
    {"physics_joint_delete", F_PhysicsJointDelete, 1},
};

}  // namespace

// The particle rows must follow the rigid-body ones, since the header promises that order and
// Physics_BuiltinCount covers just the rows before them.
void InitPhysicsFunctions()
{
    for (const SPhysicsRow& row : kRows) Function_Add(row.name, row.fn, row.args, false);
    InitPhysicsParticleFunctions();
}

// Computed from the table's size, so it stays right when rows are added. Particle built-ins have a
// count of their own.
int Physics_BuiltinCount() { return int(sizeof kRows / sizeof kRows[0]); }
