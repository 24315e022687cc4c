/*
 * Runs one Box2D world for a room and carries its results over to the instances. Each Update moves
 * path followers, notes where bodies were, steps bodies and particles together, copies the new
 * places to the instances and only then runs the collision events. Contacts wait as records on a
 * stack until that last stage, and the contact queries answer just for the record whose event is
 * running. Collision categories give objects mask bits for filtering. Bodies, joints and instances
 * point at one another, so the teardown code follows a strict order.
 */
#include "runner/physics/physics_world.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/room_instances.h"
#include "runner/physics/physics_debug.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/particle_system.h"

char CPhysicsWorld::ms_debugTraceMsg[512] = "";
// When set, this is called just before each sub-step with that step's length in seconds.
void (*g_pfnPhysicsStepObserved)(float seconds) = nullptr;

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
bool s_debugMode = false;

bool Gone(const CInstance* inst) { return (inst->i_flags & INSTF_DESTROYED) != 0; }

}  // namespace

// Gravity starts at 10 metres per second squared along positive y, until SetGravity changes it.
CPhysicsWorld::CPhysicsWorld(float scale, int updateSpeed)
    : m_world(new b2World(b2Vec2(0.0f, 10.0f))), m_updateSpeed(updateSpeed), m_scale(scale)
{
    Init();
}

// Takes over the settings only: gravity, update speed, iterations and scale. Bodies, joints,
// particles and categories aren't copied, and the new world starts unpaused.
CPhysicsWorld::CPhysicsWorld(CPhysicsWorld* source)
    : m_world(new b2World(source->m_world->GetGravity())),
      m_updateSpeed(source->m_updateSpeed),
      m_iterations(source->m_iterations),
      m_scale(source->m_scale)
{
    Init();
}

// Shared by both constructors. Box2D doesn't own the listener, filter and debug renderer it is
// handed, so the destructor deletes them.
void CPhysicsWorld::Init()
{
    m_paused = false;
    m_currentContact = nullptr;
    m_listener = new CRunnerContactListener(this);
    m_world->SetContactListener(m_listener);
    m_filter = new CRunnerContactFilter(this);
    m_world->SetContactFilter(m_filter);
    for (SPhysicsCategory& c : m_categories) c = SPhysicsCategory();
    m_debugRender = new CPhysicsDebugRender(this);
    m_world->SetDebugDraw(m_debugRender);
    InitParticles();
}

// Every body of this world goes with it, whichever room runs: the instances' links are cleared
// so none reaches a body of a world that is gone, and the joints' wrappers leave the table.
CPhysicsWorld::~CPhysicsWorld()
{
    // The particle system outlives this body and may still destroy groups, so the callback that
    // writes to m_groupSlots is cut off first.
    m_particles->onGroupDestroyed = nullptr;
    m_groupSlots.clear();
    // Detached before the bodies go, since destroying a body in contact would otherwise call the
    // deleted listener.
    m_world->SetContactListener(nullptr);
    delete m_listener;
    DestroyBodies();
    CPhysicsJointFactory::DestroyWorldJoints(this);
    m_world->SetContactFilter(nullptr);
    delete m_filter;
    delete m_world;
    delete m_debugRender;
}

void CPhysicsWorld::SetGravity(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    m_world->SetGravity(b2Vec2(x, y));
    // Sleeping bodies ignore gravity, so a new pull must wake them. Zero gravity gives them no
    // reason to move, and they sleep on.
    if (x == 0.0f && y == 0.0f) return;
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

// The order matters. Paths advance even while the world is paused. PreProcess must see the
// positions before the steps change them. Events come last, so handlers find instances at their
// new places and run outside Step, during which Box2D forbids creating or destroying bodies.
void CPhysicsWorld::Update(int framesPerSecond, bool updatePaths)
{
    if (framesPerSecond <= 0) return;
    if (updatePaths) UpdatePaths();
    if (m_paused) return;
    PreProcess();
    SubSteps(framesPerSecond);
    m_world->ClearForces();
    TransferPhysicalPositions();
    DispatchContactEvents();
}

void CPhysicsWorld::SubSteps(int framesPerSecond)
{
    if (m_updateSpeed <= 0 || framesPerSecond <= 0) return;
    const float dt = 1.0f / float(m_updateSpeed);
    const int iterations = m_iterations > 0 ? m_iterations : 1;
    // c counts the steps still owed in this frame, and the last one may be a fraction. At 60
    // updates and 40 frames a second c is 1.5: one step of 1/60 s, then one of 1/120 s, together
    // 1/40 s. At 30 frames a second it is two full steps.
    for (float c = float(m_updateSpeed) / float(framesPerSecond); c > 0.0f; c -= 1.0f) {
        const float step = c > 1.0f ? dt : dt * c;
        if (g_pfnPhysicsStepObserved) g_pfnPhysicsStepObserved(step);
        // The same count serves for velocity and position iterations.
        m_world->Step(step, iterations, iterations);
        // Particles step after the bodies and by the same amount, so the two keep the same time.
        m_particles->Step(step, m_world->GetGravity(), m_world);
    }
}

void CPhysicsWorld::UpdatePaths()
{
    if (!g_pRunInstances) return;
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        if ((inst->i_flags & INSTF_PATH_STATE) && inst->i_pathstate && inst->i_pathstate->pathIndex >= 0) {
            const bool ended = inst->Adapt_Path();
            if (ended) Perform_Event(inst, inst, ev_other, ev_end_of_path);
            // Looked up after the event, whose handler may have changed the instance's body.
            // Dynamic bodies aren't pushed along the path, as the simulation decides where they
            // are.
            CPhysicsObject* obj = Physics_ObjectOf(inst);
            if (obj && obj->m_pBody && obj->m_pBody->GetType() != b2_dynamicBody)
                obj->SetPosition(inst->i_x * m_scale, inst->i_y * m_scale);
        }
        inst = next;
    }
}

// Drops the physics of destroyed instances before the steps and stores each remaining body's
// position for the previous-position variables.
void CPhysicsWorld::PreProcess()
{
    for (b2Body* b = m_world->GetBodyList(); b;) {
        // Read before the delete below, which can take b out of the list.
        b2Body* next = b->GetNext();
        if (CInstance* inst = Physics_BodyInstance(b)) {
            CPhysicsObject* obj = Physics_ObjectOf(inst);
            if (Gone(inst)) {
                inst->i_physics = nullptr;
                delete obj;
            } else if (obj) obj->m_previousPosition = b->GetPosition();
        }
        b = next;
    }
}

// Turns the offset by the body's angle so it stays fixed to the body: (10, 0) at a quarter turn
// becomes (0, 10). A zero offset skips the trigonometry.
void CPhysicsWorld::ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out)
{
    if (offset.x == 0.0f && offset.y == 0.0f) {
        out = offset;
        return;
    }
    const float c = std::cos(angle), s = std::sin(angle);
    out.Set(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
}

void CPhysicsWorld::TransferPhysicalPositions()
{
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* obj = inst ? Physics_ObjectOf(inst) : nullptr;
        if (!obj) continue;
        const float a = b->GetAngle();
        b2Vec2 offset;
        ApplyVisualOffset(a, b2Vec2(obj->m_visualOffsetX, obj->m_visualOffsetY), offset);
        // The offset is added after the division, so it is in script units. An instance whose i_x
        // was changed without its body following is put back here.
        const float x = b->GetPosition().x / m_scale + offset.x;
        const float y = b->GetPosition().y / m_scale + offset.y;
        const float angle = a * -kRadToDeg;
        // A body that did not move leaves its instance as it is (a sleeping pile costs nothing).
        if (x == inst->i_x && y == inst->i_y && angle == inst->i_imageangle) continue;
        const bool turned = angle != inst->i_imageangle;
        inst->i_x = x;
        inst->i_y = y;
        // The angle's setter marks the box and the collision entry when the angle changes.
        inst->SetImageAngle(angle);
        if (!turned) {
            inst->i_flags |= INSTF_BBOX_DIRTY;
            CollisionMarkDirty(inst);
        }
    }
}

void CPhysicsWorld::DispatchContactEvents()
{
    while (SContactRecord* top = m_contacts.Pop()) {
        // DestroyBody clears the fixtures of records still waiting, so a contact whose body an
        // earlier event removed is skipped.
        if (!top->fixtureA || !top->fixtureB) continue;
        // The popped record stays where it is until the next step pushes again, and clearing a
        // removed fixture touches only the records still on the stack; its instances are taken
        // now, as an event may remove fixtures, bodies and instances' links while it runs.
        const SContactRecord& record = *top;
        CInstance* a = Physics_BodyInstance(record.fixtureA->GetBody());
        CInstance* b = Physics_BodyInstance(record.fixtureB->GetBody());
        if (!a || !b || Gone(a) || Gone(b)) continue;
        m_currentContact = &record;
        m_currentA = a;
        m_currentB = b;
        try {
            Perform_Event(a, b, ev_collision, b->i_objindex);
            // Both sides get the event, but the second runs only if the first left both instances
            // alive.
            if (!Gone(a) && !Gone(b)) Perform_Event(b, a, ev_collision, a->i_objindex);
        } catch (...) {
            // Cleared on a throw too, or later contact queries would read a record whose event is
            // over.
            m_currentContact = nullptr;
            m_currentA = m_currentB = nullptr;
            throw;
        }
        m_currentContact = nullptr;
        m_currentA = m_currentB = nullptr;
    }
}

// Gives the record only to the two instances of the running collision event; any other caller gets
// nullptr. The pointer mustn't be kept past the event.
const SContactRecord* CPhysicsWorld::GetValidCollisionData(const CInstance* inst) const
{
    if (!m_currentContact || !inst || (inst != m_currentA && inst != m_currentB)) return nullptr;
    return m_currentContact;
}

int CPhysicsWorld::GetCurrentContactPointCount(const CInstance* inst) const
{
    const SContactRecord* r = GetValidCollisionData(inst);
    if (!r) return 0;
    int n = 0;
    for (int i = 0; i < r->count; ++i) n += r->manifolds[i].pointCount;
    return n;
}

namespace {
// The manifold holding point i across the record's manifolds, and the point's place in it.
bool FindPoint(const SContactRecord* r, int index, int& manifold, int& point)
{
    if (!r || index < 0) return false;
    int before = 0;
    for (int m = 0; m < r->count; ++m) {
        const int n = r->manifolds[m].pointCount;
        // With manifolds of 2 and 1 points, index 2 passes the first (before becomes 2) and is
        // point 0 of the second. Index 3 finds nothing.
        if (index < before + n) {
            manifold = m;
            point = index - before;
            return true;
        }
        before += n;
    }
    return false;
}
}  // namespace

bool CPhysicsWorld::GetCurrentContactPosition(const CInstance* inst, int index, float& x, float& y) const
{
    int m = 0, p = 0;
    const SContactRecord* r = GetValidCollisionData(inst);
    if (!FindPoint(r, index, m, p)) return false;
    const SContactWorldManifold wm = r->World(m);
    x = wm.points[p].x / m_scale;
    y = wm.points[p].y / m_scale;
    return true;
}

bool CPhysicsWorld::GetCurrentContactNormal(const CInstance* inst, int index, float& x, float& y) const
{
    int m = 0, p = 0;
    const SContactRecord* r = GetValidCollisionData(inst);
    if (!FindPoint(r, index, m, p)) return false;
    const SContactWorldManifold wm = r->World(m);
    // A direction, so unlike the position it isn't divided by the scale.
    x = wm.normal.x;
    y = wm.normal.y;
    return true;
}

int CPhysicsWorld::GetCollisionCategory(int object) const
{
    for (int i = 0; i < kPhysicsCategories; ++i)
        if (m_categories[i].object == object) return i;
    return -1;
}

// Returns the object's slot, taking the first free one if it has none. A negative object number
// marks a slot as free. When all are taken it raises an error and returns -1.
int CPhysicsWorld::AssignCollisionCategory(int object)
{
    const int existing = GetCollisionCategory(object);
    if (existing >= 0) return existing;
    for (int i = 0; i < kPhysicsCategories; ++i)
        if (m_categories[i].object < 0) {
            m_categories[i].object = object;
            // One bit for each slot, so slot 5 gets 32. The 64-bit one is needed for slots from 31
            // up, and there can be no more than 64 slots.
            m_categories[i].category = uint64_t(1) << i;
            m_categories[i].mask = 0;
            return i;
        }
    VXError(
        "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
        "overheads where possible.",
        Object_Name(object));
    return -1;
}

// Climbs the parents while each has as many collision partners as the object, so that relatives
// can share one slot. Only the counts are compared, not the partners themselves.
int CPhysicsWorld::FindBaseObjectForCollisions(int object, int pairCount) const
{
    int current = object;
    // A parent chain is finite once patched; the bound keeps a broken one from looping.
    for (int guard = 0; guard <= g_ObjectNumber; ++guard) {
        CObjectKV* obj = Object_Lookup(current);
        if (!obj || obj->m_parentIndex < 0 || !Object_Exists(obj->m_parentIndex)) break;
        if (int(ColPairs_Partners(obj->m_parentIndex).size()) != pairCount) break;
        current = obj->m_parentIndex;
    }
    return current;
}

// Finds or assigns the slot for the object's base and links it with its partners' slots. Returns
// -1 when the object has no partners or no slot is left. A partner without a slot is passed over,
// and the pair stays unlinked until a later call finds both.
int CPhysicsWorld::BuildCollisionBits(int object)
{
    const std::vector<int> partners = ColPairs_Partners(object);
    if (partners.empty()) return -1;
    const int base = FindBaseObjectForCollisions(object, int(partners.size()));
    const int b = AssignCollisionCategory(base);
    if (b < 0) return -1;
    for (int p : partners)
        for (int k = 0; k < kPhysicsCategories; ++k)
            if (m_categories[k].object == p) {
                // Links go both ways: for slots 0 and 2, slot 0's mask gains 4 and slot 2's gains
                // 1. Bits are only added, and the changed flag is raised only when a mask really
                // grows.
                const uint64_t maskB = m_categories[b].mask | m_categories[k].category;
                const uint64_t maskK = m_categories[k].mask | m_categories[b].category;
                if (maskB != m_categories[b].mask || maskK != m_categories[k].mask) m_categoriesChanged = true;
                m_categories[b].mask = maskB;
                m_categories[k].mask = maskK;
            }
    return b;
}

void CPhysicsWorld::UpdateInstantiatedShapesCollisionBits()
{
    // Refiltering touches every fixture in the broad phase: only a widened mask needs it.
    if (!m_categoriesChanged) return;
    m_categoriesChanged = false;
    // The filter reads each body's slot as it is now; the contacts the library keeps learn of
    // widened masks through a refilter.
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* obj = inst ? Physics_ObjectOf(inst) : nullptr;
        if (!obj || obj->m_collisionCategory < 0) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

// Calling it again does no harm, because m_pBody is null after the first time.
void CPhysicsWorld::DestroyBody(CPhysicsObject* object)
{
    b2Body* body = object->m_pBody;
    if (!body) return;
    // Box2D destroys a body's joints along with it, so the joint wrappers must go first or they
    // would point at freed joints.
    CPhysicsJointFactory::DestroyBodyJoints(this, body);
    // Contact records hold raw fixture pointers, which must be cleared while the fixtures still
    // exist.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) m_contacts.InvalidateFixture(f);
    // Cleared first because Box2D reports ended contacts to the listener while it destroys the
    // body.
    body->GetUserData().pointer = 0;
    m_world->DestroyBody(body);
    object->m_pBody = nullptr;
}

void CPhysicsWorld::DestroyBodies()
{
    for (b2Body* b = m_world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* obj = inst ? Physics_ObjectOf(inst) : nullptr;
        // Deletes the object only if this body is still its own. Bodies with no such object stay
        // until the world itself is deleted.
        if (obj && obj->m_pBody == b) {
            inst->i_physics = nullptr;
            delete obj;
        }
        b = next;
    }
}

bool CPhysicsWorld::DeleteJoint(int id)
{
    // A joint is destroyed in the world it was made in, whichever room runs.
    return CPhysicsJointFactory::DestroyJoint(unsigned(id));
}

void CPhysicsWorld::DestroyJoints() { CPhysicsJointFactory::DestroyWorldJoints(this); }

void CPhysicsWorld::SetDebugMode()
{
    s_debugMode = true;
    ms_debugTraceMsg[0] = '\0';
}

void CPhysicsWorld::SetTraceMsg(const char* text)
{
    if (!s_debugMode || !text) return;
    // Longer text is cut to 511 characters. strncpy adds no terminator in that case, so the last
    // byte is set by hand.
    std::strncpy(ms_debugTraceMsg, text, sizeof ms_debugTraceMsg - 1);
    ms_debugTraceMsg[sizeof ms_debugTraceMsg - 1] = '\0';
}
