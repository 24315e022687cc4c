// The world's particle operations: script units into the particle system's metres and radians,
// and the group slots scripts name groups by.
#include <cmath>

#include "runner/core/error.h"
#include "runner/data/buffer.h"
#include "runner/physics/particle_system.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr float kParticlesPi = 3.14159265358979f;
// Matches the default size of Box2D's fixed vertex array, which ParticleGroupAddPoint fills
// directly. A larger value would let it write past the end of that array.
constexpr int kMaxPolygonPoints = 8;

// Red in the low byte, the alpha byte int(alpha x 255) in the high byte.
uint32_t PackColour(int colour, float alpha)
{
    // The product is truncated, not rounded: an alpha of 0.5 gives 127 (0x7F), so colour 0x0000FF
    // packs to 0x7F0000FF. Bits of the colour above the low 24 are masked off so they can't mix
    // with the alpha.
    const uint32_t a = uint32_t(int(alpha * 255.0f)) & 0xFFu;
    return (uint32_t(colour) & 0xFFFFFFu) | (a << 24);
}

// The number travels as a real, with the wanted buffer type beside it. A double holds any 32-bit
// integer exactly, so flags and colours lose no bits on the way.
void WriteNumber(IBuffer* buffer, int type, double v)
{
    RValue value;
    value.kind = VALUE_REAL;
    value.val = v;
    buffer->Write(type, &value);
}

}  // namespace

// Called from CPhysicsWorld::Init, so the system and the group definition exist before the other
// particle methods use them unchecked.
void CPhysicsWorld::InitParticles()
{
    m_particles = std::make_unique<CParticleSystem>();
    m_groupDef = std::make_unique<SParticleGroupDefinition>();
    m_groupSlots.clear();
    // A group the particle system destroys (emptied, deleted or merged) leaves no slot naming it.
    m_particles->onGroupDestroyed = [this](SParticleGroup* g) {
        // The lambda holds this world's pointer, which is why the destructor unsets the callback
        // before the slots go.
        for (SParticleGroup*& slot : m_groupSlots)
            if (slot == g) slot = nullptr;
    };
}

// Positions and velocities are multiplied by m_scale, the metres in one script unit: at a scale of
// 0.1, an x of 50 becomes 5. The category is kept as the particle's user data, where
// SetParticleCategoryFlags and GetParticleData look for it.
int CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, int colour, float alpha,
                                  int category)
{
    return m_particles->CreateParticle(flags, b2Vec2(x * m_scale, y * m_scale), b2Vec2(vx * m_scale, vy * m_scale),
                                       PackColour(colour, alpha), int64_t(category));
}

bool CPhysicsWorld::DeleteParticle(int index) { return m_particles->DestroyParticle(index); }

void CPhysicsWorld::DeleteParticleCircleRegion(float x, float y, float radius)
{
    b2CircleShape circle;
    // A negative radius counts as its size: -20 at a scale of 0.1 gives 2 metres.
    circle.m_radius = std::fabs(radius * m_scale);
    b2Transform xf(b2Vec2(x * m_scale, y * m_scale), b2Rot(0.0f));
    m_particles->DestroyParticlesInShape(circle, xf);
}

void CPhysicsWorld::DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight)
{
    b2PolygonShape box;
    // SetAsBox takes half extents, so a halfWidth of 10 clears a region 20 script units wide,
    // centred on x.
    box.SetAsBox(std::fabs(halfWidth * m_scale), std::fabs(halfHeight * m_scale));
    b2Transform xf(b2Vec2(x * m_scale, y * m_scale), b2Rot(0.0f));
    m_particles->DestroyParticlesInShape(box, xf);
}

// The points are x, y pairs, so the array must hold two floats for each point used. Points after
// the eighth are ignored. False means the polygon was refused and no particle was touched.
bool CPhysicsWorld::DeleteParticlePolyRegion(const float* points, int count)
{
    const int n = count < kMaxPolygonPoints ? count : kMaxPolygonPoints;
    b2Vec2 p[kMaxPolygonPoints];
    for (int i = 0; i < n; ++i) p[i].Set(points[2 * i] * m_scale, points[2 * i + 1] * m_scale);
    if (!Physics_PolygonAccepted(p, n)) return false;
    b2PolygonShape poly;
    poly.Set(p, n);
    b2Transform xf;
    // The vertices were already scaled to world metres above, so any other transform would move
    // the region.
    xf.SetIdentity();
    m_particles->DestroyParticlesInShape(poly, xf);
    return true;
}

void CPhysicsWorld::SetParticleFlags(int index, uint32_t flags)
{
    if (index < 0 || index >= m_particles->Count()) return;
    m_particles->m_flags[size_t(index)] = flags;
}

void CPhysicsWorld::SetParticleCategoryFlags(int category, uint32_t flags)
{
    CParticleSystem& ps = *m_particles;
    // Category 0 matches every particle; another number matches only particles created with it.
    // The flags are replaced, not added to the old ones.
    for (int i = 0; i < ps.Count(); ++i)
        if (category == 0 || int32_t(ps.m_userData[size_t(i)]) == category) ps.m_flags[size_t(i)] = flags;
}

// Starts a group by filling the spec; nothing is created until EndParticleGroup. The shape is left
// alone, so one set earlier stays in the definition until a shape call replaces it. The usual
// order is this call, one shape call (plus points for a polygon), then the end call.
void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularVelocity, int colour, float alpha, float strength,
                                       int category)
{
    SParticleGroupSpec& s = m_groupDef->spec;
    s.flags = flags;
    s.groupFlags = groupFlags;
    s.position.Set(x * m_scale, y * m_scale);
    // The angle changes sign on the way in: 90 degrees becomes minus half pi radians.
    s.angle = angle * -kParticlesPi / 180.0f;
    s.linearVelocity.Set(vx * m_scale, vy * m_scale);
    s.angularVelocity = angularVelocity * kParticlesPi / 180.0f;
    s.colour = PackColour(colour, alpha);
    s.strength = strength;
    s.destroyAutomatically = true;
    s.userData = int64_t(category);
}

void CPhysicsWorld::ParticleGroupCircle(float radius)
{
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = std::fabs(radius * m_scale);
    m_groupDef->shape = std::move(circle);
}

void CPhysicsWorld::ParticleGroupBox(float halfWidth, float halfHeight)
{
    // A zero extent is one pixel, so the box encloses an area.
    if (halfWidth == 0.0f) halfWidth = 1.0f;
    if (halfHeight == 0.0f) halfHeight = 1.0f;
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(halfWidth * m_scale, halfHeight * m_scale);
    m_groupDef->shape = std::move(box);
}

// The polygon starts with no vertices and is only a holder for raw points until EndParticleGroup
// passes them to Set, which works out the hull and normals.
void CPhysicsWorld::ParticleGroupPoly() { m_groupDef->shape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::ParticleGroupAddPoint(float x, float y)
{
    b2Shape* shape = m_groupDef->shape.get();
    // The type check makes the cast below valid: a point added with no shape, or to a circle, is
    // ignored, as is a ninth point.
    if (!shape || shape->GetType() != b2Shape::e_polygon) return;
    auto* poly = static_cast<b2PolygonShape*>(shape);
    if (poly->m_count >= kMaxPolygonPoints) return;
    poly->m_vertices[poly->m_count++].Set(x * m_scale, y * m_scale);
}

// Turns the definition into a live group and returns its slot, or -1 when the shape is missing,
// the polygon is refused or the system makes no group. The first two also raise an error. The
// definition keeps its shape afterwards.
int CPhysicsWorld::EndParticleGroup()
{
    b2Shape* shape = m_groupDef->shape.get();
    if (!shape) {
        VXError("physics_particle_group_end() The particle group has no shape");
        return -1;
    }
    if (shape->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<b2PolygonShape*>(shape);
        b2Vec2 points[kMaxPolygonPoints];
        const int n = poly->m_count;
        // Set writes into m_vertices, so it is given a copy of the raw points instead of that same
        // array.
        for (int i = 0; i < n; ++i) points[i] = poly->m_vertices[i];
        if (!Physics_PolygonAccepted(points, n)) {
            VXError(
                "physics_particle_group_end() The particle group's polygon must have at least 3 points that "
                "enclose an area");
            return -1;
        }
        poly->Set(points, n);
    }
    // The spec only borrows the pointer, which m_groupDef->shape owns. It is cleared after the
    // call so that replacing the shape can't leave the spec pointing at freed memory.
    m_groupDef->spec.shape = shape;
    SParticleGroup* g = m_particles->CreateGroup(m_groupDef->spec);
    m_groupDef->spec.shape = nullptr;
    if (!g) return -1;
    // The slot is taken only once the group exists, so a failed creation uses none up.
    const int slot = GetFreeParticleGroupSlot();
    m_groupSlots[size_t(slot)] = g;
    return slot;
}

// Returns the lowest empty slot, or grows the list by about half and returns the first new one.
// Sizes run 0, 1, 3, 6, 10, so there is room for index n even when the list was empty. The caller
// must fill the slot, as nothing reserves it.
int CPhysicsWorld::GetFreeParticleGroupSlot()
{
    for (size_t i = 0; i < m_groupSlots.size(); ++i)
        if (!m_groupSlots[i]) return int(i);
    const int n = int(m_groupSlots.size());
    m_groupSlots.resize(size_t((3 * n + 3) / 2), nullptr);
    return n;
}

// Gives nullptr both for a number out of range and for an emptied slot, so callers handle the two
// alike.
SParticleGroup* CPhysicsWorld::GetParticleGroup(int slot) const
{
    if (slot < 0 || slot >= int(m_groupSlots.size())) return nullptr;
    return m_groupSlots[size_t(slot)];
}

void CPhysicsWorld::JoinParticleGroups(int a, int b)
{
    SParticleGroup* ga = GetParticleGroup(a);
    SParticleGroup* gb = GetParticleGroup(b);
    if (!ga || !gb) return;
    // The system refuses a group joined to itself; slot b empties as the merged group goes.
    m_particles->JoinGroups(ga, gb);
}

void CPhysicsWorld::DeleteParticleGroup(int slot)
{
    SParticleGroup* g = GetParticleGroup(slot);
    if (!g) return;
    m_particles->DestroyParticlesInGroup(g);
    g->deleted = true;
    // Emptied here without waiting for the callback, so the number is free for the next group at
    // once.
    m_groupSlots[size_t(slot)] = nullptr;
}

void CPhysicsWorld::SetParticleGroupFlags(int slot, uint32_t flags)
{
    if (SParticleGroup* g = GetParticleGroup(slot)) m_particles->SetGroupFlags(g, flags);
}

uint32_t CPhysicsWorld::GetParticleGroupFlags(int slot) const
{
    const SParticleGroup* g = GetParticleGroup(slot);
    return g ? g->groupFlags : 0;
}

int CPhysicsWorld::GetParticleGroupCount(int slot) const
{
    const SParticleGroup* g = GetParticleGroup(slot);
    return g ? g->Count() : 0;
}

float CPhysicsWorld::GetParticleGroupMass(int slot) const { return m_particles->GroupMass(GetParticleGroup(slot)); }
float CPhysicsWorld::GetParticleGroupInertia(int slot) const
{
    return m_particles->GroupInertia(GetParticleGroup(slot));
}
// Centres and velocities are divided by m_scale to return to script units, undoing the scaling of
// BeginParticleGroup.
float CPhysicsWorld::GetParticleGroupCentreX(int slot) const
{
    return m_particles->GroupCentre(GetParticleGroup(slot)).x / m_scale;
}
float CPhysicsWorld::GetParticleGroupCentreY(int slot) const
{
    return m_particles->GroupCentre(GetParticleGroup(slot)).y / m_scale;
}
float CPhysicsWorld::GetParticleGroupVelocityX(int slot) const
{
    return m_particles->GroupVelocity(GetParticleGroup(slot)).x / m_scale;
}
float CPhysicsWorld::GetParticleGroupVelocityY(int slot) const
{
    return m_particles->GroupVelocity(GetParticleGroup(slot)).y / m_scale;
}
float CPhysicsWorld::GetParticleGroupOmega(int slot) const
{
    return m_particles->GroupAngularVelocity(GetParticleGroup(slot)) * 180.0f / kParticlesPi;
}
float CPhysicsWorld::GetParticleGroupX(int slot) const
{
    const SParticleGroup* g = GetParticleGroup(slot);
    return g ? g->transform.p.x / m_scale : 0.0f;
}
float CPhysicsWorld::GetParticleGroupY(int slot) const
{
    const SParticleGroup* g = GetParticleGroup(slot);
    return g ? g->transform.p.y / m_scale : 0.0f;
}
float CPhysicsWorld::GetParticleGroupAngle(int slot) const
{
    const SParticleGroup* g = GetParticleGroup(slot);
    return g ? g->transform.q.GetAngle() * 180.0f / kParticlesPi : 0.0f;
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, int dataFlags)
{
    GetParticleData(buffer, dataFlags, 0, m_particles->Count());
}

void CPhysicsWorld::GetParticleDataParticle(int index, IBuffer* buffer, int dataFlags)
{
    GetParticleData(buffer, dataFlags, index, index + 1);
}

// A group's particles lie side by side in the system's arrays, from first up to but not including
// last.
void CPhysicsWorld::GetParticleDataGroup(int slot, IBuffer* buffer, int dataFlags)
{
    if (const SParticleGroup* g = GetParticleGroup(slot)) GetParticleData(buffer, dataFlags, g->first, g->last);
}

// Writes the chosen fields particle by particle, in the order of the bits: flags, position,
// velocity, colour, category. With dataFlags 3, each particle gives three values: its flags, x and
// y. A bad range writes nothing at all, and neither does a world without particles.
void CPhysicsWorld::GetParticleData(IBuffer* buffer, int dataFlags, int first, int end)
{
    const CParticleSystem& ps = *m_particles;
    const int c = ps.Count();
    if (!buffer || first < 0 || first >= c || end > c || end < first) return;
    const int at = buffer->position;
    for (int i = first; i < end; ++i) {
        const size_t k = size_t(i);
        if (dataFlags & 1) WriteNumber(buffer, eBuffer_U32, double(ps.m_flags[k]));
        if (dataFlags & 2) {
            WriteNumber(buffer, eBuffer_F32, double(ps.m_position[k].x / m_scale));
            WriteNumber(buffer, eBuffer_F32, double(ps.m_position[k].y / m_scale));
        }
        if (dataFlags & 4) {
            WriteNumber(buffer, eBuffer_F32, double(ps.m_velocity[k].x / m_scale));
            WriteNumber(buffer, eBuffer_F32, double(ps.m_velocity[k].y / m_scale));
        }
        if (dataFlags & 8) {
            const uint32_t rgba = ps.m_colour[k];
            const uint32_t r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF, a = rgba >> 24;
            // Red and blue swap places here: stored 0x7F0000FF (red in the low byte) is written as
            // 0x7FFF0000.
            WriteNumber(buffer, eBuffer_U32, double((a << 24) | (r << 16) | (g << 8) | b));
        }
        if (dataFlags & 16) WriteNumber(buffer, eBuffer_S32, double(int32_t(ps.m_userData[k])));
    }
    // Returns to where writing began, so a reader can start on the data without seeking.
    buffer->Seek(eBuffer_Seek_Start, at);
}
