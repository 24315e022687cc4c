/*
 * Moves liquid-like particles kept in parallel arrays, where index i names the same particle in
 * each array and a group is a contiguous index range. Destruction only marks particles; Compact
 * later closes the gaps and renumbers ranges and bonds, so Step runs it before anything reads an
 * index. Step then adds gravity, has FindContacts sort the particles into a grid, turns the
 * contacts into velocity changes, caps the speed and predicts positions in m_next.
 * CollideWithFixtures corrects that prediction using the same sorted grid, so it depends on
 * FindContacts having run in the same step with no index moved since.
 */
#include "runner/physics/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {

// Neighbours closer than a diameter push apart once their summed weight passes this (a particle
// on a lattice of 0.75 diameters has about this much weight from its neighbours at rest).
constexpr float kMinWeight = 1.0f;
// The share of PressureUnit that a contact gives each particle per unit of pressure and weight.
// With both particles at the cap of 3 and a weight of 0.5, each gets 0.05 * 6 * 0.5 = 0.15 units.
constexpr float kPressureStrength = 0.05f;
// Pressure grows with crowding only so far, so a hard landing spreads instead of bursting.
constexpr float kMaxPressure = 3.0f;
// At this spacing each of the four side neighbours weighs 1 - 0.75 = 0.25 and the diagonal ones,
// about 1.06 diameters away, weigh nothing. The sum is 1.0, equal to kMinWeight, so a freshly
// filled shape starts without pressure.
constexpr float kLatticeStride = 0.75f;
constexpr float kReferenceStep = 1.0f / 60.0f;

// Flipping the sign bit makes unsigned order match signed order: row -1 becomes 0x7fffffff, just
// under row 0 at 0x80000000. Sorted keys therefore run by column and then by row, and a span of
// rows in one column is one unbroken run, which both grid searches depend on.
uint64_t CellKey(int32_t cx, int32_t cy)
{
    return (uint64_t(uint32_t(cx) ^ 0x80000000u) << 32) | uint64_t(uint32_t(cy) ^ 0x80000000u);
}

// A position far outside any room (or not a number) shares the cell at the origin.
int32_t CellOf(float v, float inverseCell)
{
    const float c = std::floor(v * inverseCell);
    // The bound stays inside the int32 range with room to spare, so the cx + 1 and cy - 1 of
    // FindContacts cannot overflow. A NaN fails both comparisons and also yields 0.
    return c >= -2.0e9f && c <= 2.0e9f ? int32_t(c) : 0;
}

float Cross(const b2Vec2& a, const b2Vec2& b) { return a.x * b.y - a.y * b.x; }

// The point on segment a-b nearest p.
b2Vec2 Nearest(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p)
{
    const b2Vec2 e = b - a;
    const float len2 = b2Dot(e, e);
    // A segment of no length would divide by zero below.
    if (len2 <= 0.0f) return a;
    // The clamp keeps the point on the segment: with a = (0,0), b = (4,0) and p = (6,3), t is 24 /
    // 16 = 1.5, cut to 1, which gives b.
    const float t = std::clamp(b2Dot(p - a, e) / len2, 0.0f, 1.0f);
    return a + t * e;
}

// How far p must move, and along which unit normal, to be `reach` clear of the shape's child;
// false when it already is.
bool Penetration(const b2Shape* shape, int child, const b2Transform& xf, const b2Vec2& p, float reach, b2Vec2& normal,
                 float& depth)
{
    // The test runs in the shape's own frame, where its vertices are stored. Distances are the
    // same there, so only the normal has to be turned back at the end.
    const b2Vec2 local = b2MulT(xf, p);
    b2Vec2 n(0.0f, 0.0f);
    float d = 0.0f;
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        auto* c = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 off = local - c->m_p;
        const float dist = off.Length();
        const float r = reach + c->m_radius;
        if (dist >= r) return false;
        // A particle on the centre has no direction of its own, so a fixed one replaces the
        // division by zero.
        n = dist > 1e-6f ? (1.0f / dist) * off : b2Vec2(0.0f, -1.0f);
        d = r - dist;
        break;
    }
    case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        const float r = reach + poly->m_radius;
        int best = 0;
        float maxSep = -b2_maxFloat;
        // The largest signed face distance tells inside (0 or less) from outside, and its face is
        // the nearest one when inside.
        for (int i = 0; i < poly->m_count; ++i) {
            const float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
            if (s > maxSep) maxSep = s, best = i;
        }
        if (maxSep >= r) return false;
        if (maxSep <= 0.0f) {
            n = poly->m_normals[best];
            // Example: in a box reaching 1 each way, a particle at (0.8, 0) has separations -0.2,
            // -1.8, -1 and -1. With r = 0.5 it leaves to the right by 0.5 + 0.2 = 0.7 and ends at
            // x = 1.5.
            d = r - maxSep;
            break;
        }
        // Near a corner the face distance is too short, so the distance to the outline itself
        // decides. At (1.4, 1.3) beside the corner (1, 1) the best face says 0.4, but the true
        // distance is 0.5.
        float nearest2 = b2_maxFloat;
        b2Vec2 q(0.0f, 0.0f);
        for (int i = 0; i < poly->m_count; ++i) {
            const b2Vec2 c = Nearest(poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count], local);
            const float l2 = (local - c).LengthSquared();
            if (l2 < nearest2) nearest2 = l2, q = c;
        }
        const float dist = std::sqrt(nearest2);
        if (dist >= r) return false;
        n = dist > 1e-6f ? (1.0f / dist) * (local - q) : poly->m_normals[best];
        d = r - dist;
        break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
        // A chain's child is copied out as an edge so that both types share the code below.
        b2EdgeShape edge;
        if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
        else edge = *static_cast<const b2EdgeShape*>(shape);
        const float r = reach + edge.m_radius;
        const b2Vec2 q = Nearest(edge.m_vertex1, edge.m_vertex2, local);
        const float dist = (local - q).Length();
        if (dist >= r) return false;
        // The normal points to whichever side the particle is on, so an edge pushes from both
        // sides.
        if (dist > 1e-6f) n = (1.0f / dist) * (local - q);
        else {
            const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
            // On the line itself neither side is nearer, so one perpendicular is picked: an edge
            // along (1, 0) gives (0, -1).
            n = b2Vec2(e.y, -e.x);
            n.Normalize();
        }
        d = r - dist;
        break;
    }
    default:
        return false;
    }
    // A normal is a direction, so it takes the rotation without the translation.
    normal = b2Mul(xf.q, n);
    depth = d;
    return true;
}

}  // namespace

CParticleSystem::CParticleSystem() = default;
CParticleSystem::~CParticleSystem() = default;

// Linear in dt, so sub-steps add up to the same change: with a radius of 1 it is 120 for a step of
// 1/60, and 60 for each of two steps of 1/120.
float CParticleSystem::PressureUnit(float dt) const { return 2.0f * radius / kReferenceStep * (dt / kReferenceStep); }

// A particle carries the mass of one lattice cell, so a filled shape weighs about its area times
// the density. Radius 1 and density 1 give 1.5 * 1.5 = 2.25.
float CParticleSystem::ParticleMass() const
{
    const float stride = kLatticeStride * 2.0f * radius;
    return density * stride * stride;
}

int CParticleSystem::CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int64_t userData)
{
    // Marked particles still count here, so room under the maximum appears only after compaction.
    if (maxCount > 0 && Count() >= maxCount) return -1;
    // Each per-particle array must grow here together; an array added to the class also needs its
    // line in Permute and in both halves of Compact.
    m_flags.push_back(flags);
    m_position.push_back(position);
    m_velocity.push_back(flags & kParticleWall ? b2Vec2(0.0f, 0.0f) : velocity);
    m_colour.push_back(colour);
    m_userData.push_back(userData);
    m_group.push_back(nullptr);
    m_rigidOffset.push_back(b2Vec2(0.0f, 0.0f));
    return Count() - 1;
}

SParticleGroup* CParticleSystem::CreateGroup(const SParticleGroupSpec& spec)
{
    if (!spec.shape) return nullptr;
    auto group = std::make_unique<SParticleGroup>();
    SParticleGroup* g = group.get();
    g->groupFlags = spec.groupFlags;
    g->strength = spec.strength;
    g->transform.Set(spec.position, spec.angle);
    g->userData = spec.userData;
    g->destroyAutomatically = spec.destroyAutomatically;
    g->first = g->last = Count();
    // The vector owns the group through a pointer, so g stays valid when the vector grows, until
    // RemoveGroup erases it.
    m_groups.push_back(std::move(group));

    const float stride = kLatticeStride * 2.0f * radius;
    if (stride > 0.0f && std::isfinite(stride)) {
        for (int child = 0; child < spec.shape->GetChildCount(); ++child) {
            b2AABB box;
            spec.shape->ComputeAABB(&box, g->transform, child);
            // A shape too large for the lattice would never end; the maximum count bounds it too.
            const double cells = (double(box.upperBound.x - box.lowerBound.x) / stride + 1.0) *
                                 (double(box.upperBound.y - box.lowerBound.y) / stride + 1.0);
            // Written as a negation so that a NaN box is skipped as well.
            if (!(cells < 2.0e7)) continue;
            // Rows and columns start at multiples of the stride in world space, not at the shape's
            // edge, so separately made groups share one lattice. With a stride of 1.5 and a lower
            // bound of 2.0 the first row is at 1.5, and TestPoint drops what lies outside.
            for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
                for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
                    const b2Vec2 p(x, y);
                    if (!spec.shape->TestPoint(g->transform, p)) continue;
                    // The velocity of a turning body at p: a spin of 2 adds (0, 2) one unit to the
                    // right of the group's position.
                    const b2Vec2 v = spec.linearVelocity + b2Cross(spec.angularVelocity, p - spec.position);
                    if (CreateParticle(spec.flags, p, v, spec.colour, spec.userData) < 0) break;
                    m_group.back() = g;
                }
        }
    }
    g->last = Count();
    // Passing the first index as the split asks for bonds throughout the group, not just across a
    // seam. The range has to be closed before this.
    if (spec.flags & (kParticleSpring | kParticleElastic)) MakeBonds(g->first, g->last, g->first, g->strength);
    if (g->groupFlags & kParticleGroupRigid) KeepRigidShape(g);
    return g;
}

bool CParticleSystem::DestroyParticle(int index)
{
    if (index < 0 || index >= Count()) return false;
    m_flags[size_t(index)] |= kParticleZombie;
    return true;
}

int CParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf)
{
    int marked = 0;
    for (int i = 0; i < Count(); ++i) {
        // Particles marked earlier are passed over, so the result counts only those newly marked.
        if (m_flags[size_t(i)] & kParticleZombie) continue;
        for (int child = 0; child < shape.GetChildCount(); ++child)
            if (shape.TestPoint(xf, m_position[size_t(i)])) {
                m_flags[size_t(i)] |= kParticleZombie;
                ++marked;
                break;
            }
    }
    return marked;
}

// Only the particles are marked. The group itself lasts until compaction, and goes then only if it
// is destroyed automatically or was deleted.
void CParticleSystem::DestroyParticlesInGroup(SParticleGroup* group)
{
    if (!group) return;
    for (int i = group->first; i < group->last; ++i) m_flags[size_t(i)] |= kParticleZombie;
}

// order[i] is the old index of the particle that ends up at i: {2, 0, 1} turns a, b, c into c, a,
// b. It must name every particle once, and the copy is needed because slots are overwritten before
// they are read.
void CParticleSystem::Permute(const std::vector<int32_t>& order)
{
    auto apply = [&order](auto& v) {
        auto copy = v;
        for (size_t i = 0; i < order.size(); ++i) v[i] = copy[size_t(order[i])];
    };
    apply(m_flags);
    apply(m_position);
    apply(m_velocity);
    apply(m_colour);
    apply(m_userData);
    apply(m_group);
    apply(m_rigidOffset);
}

// Reorders all particles so that b's range directly follows a's, moves the bonds and every group
// range to the new indices, then hands b's particles to a and removes b.
bool CParticleSystem::JoinGroups(SParticleGroup* a, SParticleGroup* b)
{
    if (!a || !b || a == b) return false;
    const int n = Count();
    std::vector<int32_t> order;
    order.reserve(size_t(n));
    auto take = [&order](int from, int to) {
        for (int i = from; i < to; ++i) order.push_back(i);
    };
    if (b->first >= a->last) {
        // Example: a = [0, 2), b = [4, 6) and 7 particles give 0, 1, 4, 5, 2, 3, 6.
        take(0, a->last), take(b->first, b->last), take(a->last, b->first), take(b->last, n);
    } else {
        // Example: b = [0, 2), a = [3, 5) and 6 particles give 2, 3, 4, 0, 1, 5, so a slides down
        // and b lands behind it.
        take(0, b->first), take(b->last, a->last), take(b->first, b->last), take(a->last, n);
    }
    Permute(order);
    if (!m_pairs.empty() || !m_triads.empty()) {
        m_renumber.assign(size_t(n), 0);
        // Bonds need the inverse of the order, from old index to new: if order[2] is 4, particle 4
        // is now 2.
        for (int i = 0; i < n; ++i) m_renumber[size_t(order[size_t(i)])] = i;
        RenumberBonds(m_renumber);
    }
    // Every range is whole in one of the moved blocks, so each stays contiguous; it is found again
    // from where its particles went (an empty group keeps an empty range).
    for (auto& g : m_groups) g->first = n, g->last = 0;
    for (int i = 0; i < n; ++i)
        if (SParticleGroup* g = m_group[size_t(i)])
            g->first = std::min(g->first, i), g->last = std::max(g->last, i + 1);
    for (auto& g : m_groups)
        if (g->first > g->last) g->first = g->last = 0;
    // An empty a was just reset to 0, and stretching it from there to b's end would take in other
    // groups' particles.
    if (a->Count() == 0) a->first = a->last = b->first;
    // These pointers must leave b before RemoveGroup frees it.
    for (int i = b->first; i < b->last; ++i) m_group[size_t(i)] = a;
    const int split = b->first;
    a->last = b->last;
    // Only bonds across the seam are added. If a was empty there is no seam, and b's own bonds
    // already stand.
    if (split > a->first) MakeBonds(a->first, a->last, split, a->strength);
    if (a->groupFlags & kParticleGroupRigid) KeepRigidShape(a);
    RemoveGroup(b);
    return true;
}

// Frees the group, so callers first have to clear or redirect the m_group entries that point to
// it.
void CParticleSystem::RemoveGroup(SParticleGroup* g)
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].get() == g) {
            // The group is still readable during this call and is freed right after it, so a
            // listener has to drop its pointer here. It must not remove groups itself, because i
            // is used again below.
            if (onGroupDestroyed) onGroupDestroyed(g);
            m_groups.erase(m_groups.begin() + std::ptrdiff_t(i));
            return;
        }
}

void CParticleSystem::Compact()
{
    const int n = Count();
    const bool anyDestroyed =
        std::any_of(m_flags.begin(), m_flags.end(), [](uint32_t f) { return (f & kParticleZombie) != 0; });
    // New index of each group boundary: the particles kept before it.
    std::vector<int32_t> keptBefore(anyDestroyed ? size_t(n) + 1 : 0, 0);
    const bool bonds = anyDestroyed && (!m_pairs.empty() || !m_triads.empty());
    // Starting at -1 leaves every destroyed particle marked as gone for RenumberBonds.
    m_renumber.assign(bonds ? size_t(n) : 0, -1);
    int kept = 0;
    for (int i = 0; anyDestroyed && i < n; ++i) {
        // Example: keep, drop, keep, drop, keep gives 0, 1, 1, 2, 2 and a final 3, so a group at
        // [1, 4) becomes [1, 2). The extra last entry serves groups that end at n.
        keptBefore[size_t(i)] = kept;
        if (!(m_flags[size_t(i)] & kParticleZombie)) {
            if (bonds) m_renumber[size_t(i)] = kept;
            // kept is at most i, so the move down in place overwrites only slots already read.
            if (kept != i) {
                m_flags[size_t(kept)] = m_flags[size_t(i)];
                m_position[size_t(kept)] = m_position[size_t(i)];
                m_velocity[size_t(kept)] = m_velocity[size_t(i)];
                m_colour[size_t(kept)] = m_colour[size_t(i)];
                m_userData[size_t(kept)] = m_userData[size_t(i)];
                m_group[size_t(kept)] = m_group[size_t(i)];
                m_rigidOffset[size_t(kept)] = m_rigidOffset[size_t(i)];
            }
            ++kept;
        }
    }
    if (anyDestroyed) {
        keptBefore[size_t(n)] = kept;
        m_flags.resize(size_t(kept));
        m_position.resize(size_t(kept));
        m_velocity.resize(size_t(kept));
        m_colour.resize(size_t(kept));
        m_userData.resize(size_t(kept));
        m_group.resize(size_t(kept));
        m_rigidOffset.resize(size_t(kept));
    }
    if (bonds) RenumberBonds(m_renumber);
    // Collected first, because RemoveGroup erases from the vector this loop is walking.
    std::vector<SParticleGroup*> gone;
    for (auto& g : m_groups) {
        if (anyDestroyed) {
            g->first = keptBefore[size_t(g->first)];
            g->last = keptBefore[size_t(g->last)];
        }
        if (g->deleted || (g->destroyAutomatically && g->Count() == 0)) gone.push_back(g.get());
    }
    for (SParticleGroup* g : gone) {
        // A deleted group may still hold unmarked particles; they live on without a group.
        for (int i = g->first; i < g->last; ++i) m_group[size_t(i)] = nullptr;
        RemoveGroup(g);
    }
}

void CParticleSystem::FindContacts()
{
    const int n = Count();
    const float diameter = 2.0f * radius;
    const float inverse = 1.0f / diameter;
    m_cells.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const b2Vec2 p = m_position[size_t(i)];
        // Cells are a diameter wide, so anything closer than a diameter lies in the same cell or
        // one of the eight around it.
        m_cells[size_t(i)] = {CellKey(CellOf(p.x, inverse), CellOf(p.y, inverse)), i, p};
    }
    // Breaking ties by index fixes the order within a cell, so equal input yields the contacts in
    // the same order.
    std::sort(m_cells.begin(), m_cells.end(),
              [](const SProxy& l, const SProxy& r) { return l.key < r.key || (l.key == r.key && l.index < r.index); });
    m_contacts.clear();
    m_weight.assign(size_t(n), 0.0f);
    const float d2max = diameter * diameter;
    auto pair = [&](const SProxy& pa, const SProxy& pb) {
        const b2Vec2 d = pb.p - pa.p;
        const float d2 = d.LengthSquared();
        if (d2 >= d2max) return;
        const float dist = std::sqrt(d2);
        // The weight falls from 1 at the same spot to 0 at a diameter; 0.75 diameters gives 0.25.
        const float w = 1.0f - dist * inverse;
        // Coincident particles part along x, the lower index to the left, whichever of them comes
        // first in the pair.
        const b2Vec2 normal =
            dist > 1e-6f * diameter ? (1.0f / dist) * d : b2Vec2(pa.index < pb.index ? 1.0f : -1.0f, 0.0f);
        m_contacts.push_back({pa.index, pb.index, w, normal});
        m_weight[size_t(pa.index)] += w;
        m_weight[size_t(pb.index)] += w;
    };
    const size_t count = m_cells.size();
    // Cell by cell: the particles of the cell with those after them in it and in the cell below,
    // and with the three cells of the next column, so each pair is met once.
    for (size_t first = 0; first < count;) {
        const uint64_t key = m_cells[first].key;
        size_t end = first + 1;
        while (end < count && m_cells[end].key == key) ++end;
        const int32_t cx = int32_t(uint32_t(key >> 32) ^ 0x80000000u);
        const int32_t cy = int32_t(uint32_t(key) ^ 0x80000000u);
        size_t below = end;
        const uint64_t belowKey = CellKey(cx, cy + 1);
        while (below < count && m_cells[below].key == belowKey) ++below;
        // The rows form the low half of the key, so the three cells are one run. Cell (3, 5) looks
        // at (3, 6) and at (4, 4) to (4, 6); its other neighbours find it on their own turn.
        const uint64_t from = CellKey(cx + 1, cy - 1), to = CellKey(cx + 1, cy + 1);
        const size_t next = size_t(LowerBound(from) - m_cells.begin());
        size_t nextEnd = next;
        while (nextEnd < count && m_cells[nextEnd].key <= to) ++nextEnd;
        for (size_t k = first; k < end; ++k) {
            const SProxy& pa = m_cells[k];
            for (size_t j = k + 1; j < below; ++j) pair(pa, m_cells[j]);
            for (size_t j = next; j < nextEnd; ++j) pair(pa, m_cells[j]);
        }
        first = end;
    }
}

// A binary search, valid only while m_cells is sorted as FindContacts left it.
std::vector<CParticleSystem::SProxy>::const_iterator CParticleSystem::LowerBound(uint64_t key) const
{
    return std::lower_bound(m_cells.begin(), m_cells.end(), key, [](const SProxy& l, uint64_t k) { return l.key < k; });
}

void CParticleSystem::Step(float dt, const b2Vec2& gravity, b2World* world)
{
    Compact();
    const int n = Count();
    // The negated test also refuses a NaN radius; past here both dt and radius can be divided by.
    if (n == 0 || dt <= 0.0f || !(radius > 0.0f)) return;
    const b2Vec2 fall = (dt * gravityScale) * gravity;
    for (int i = 0; i < n; ++i) {
        if (m_flags[size_t(i)] & kParticleWall) m_velocity[size_t(i)].SetZero();
        else m_velocity[size_t(i)] += fall;
    }

    FindContacts();
    const float critical = PressureUnit(dt);
    // Halved because both particles receive the push. At damping 1, weight 0.5 and a closing speed
    // of 4, each changes by 1 and the pair still closes at 2.
    const float damp = std::clamp(damping, 0.0f, 1.0f) * 0.5f;
    for (const SContact& c : m_contacts) {
        const bool wallA = (m_flags[size_t(c.a)] & kParticleWall) != 0;
        const bool wallB = (m_flags[size_t(c.b)] & kParticleWall) != 0;
        if (wallA && wallB) continue;
        b2Vec2& va = m_velocity[size_t(c.a)];
        b2Vec2& vb = m_velocity[size_t(c.b)];
        // Weights come from the whole contact pass, while the velocities below change contact by
        // contact, so later contacts see what earlier ones did.
        const float pa = std::clamp(m_weight[size_t(c.a)] - kMinWeight, 0.0f, kMaxPressure);
        const float pb = std::clamp(m_weight[size_t(c.b)] - kMinWeight, 0.0f, kMaxPressure);
        float push = kPressureStrength * critical * (pa + pb) * c.weight;
        // Closing speed along the normal is damped; parting is left alone.
        const float closing = b2Dot(vb - va, c.normal);
        if (closing < 0.0f) push -= damp * c.weight * closing;
        // A wall takes none of the exchange, so the other particle takes all of it.
        if (wallA) vb += (2.0f * push) * c.normal;
        else if (wallB) va -= (2.0f * push) * c.normal;
        else {
            va -= push * c.normal;
            vb += push * c.normal;
        }
    }
    // What the flags add; liquid without them steps as before.
    uint32_t flagsPresent = 0;
    // Joining all the flags first lets plain liquid skip the costlier passes.
    for (uint32_t f : m_flags) flagsPresent |= f;
    uint32_t groupFlagsPresent = 0;
    for (const auto& g : m_groups) groupFlagsPresent |= g->groupFlags;
    if ((flagsPresent & (kParticleViscous | kParticlePowder | kParticleTensile | kParticleColourMixing)) ||
        (groupFlagsPresent & kParticleGroupSolid))
        ApplyNeighbourFlags(dt, flagsPresent);
    if (!m_pairs.empty()) ApplySprings(dt);
    if (!m_triads.empty()) ApplyTriangles(dt);
    if (groupFlagsPresent & kParticleGroupRigid) ApplyRigidGroups(dt);
    if (flagsPresent & kParticleWall)
        for (int i = 0; i < n; ++i)
            if (m_flags[size_t(i)] & kParticleWall) m_velocity[size_t(i)].SetZero();
    // No particle moves more than a radius a step, so none passes through a fixture.
    const float maxSpeed = radius / dt;
    for (b2Vec2& v : m_velocity) {
        const float s2 = v.LengthSquared();
        if (s2 > maxSpeed * maxSpeed) v *= maxSpeed / std::sqrt(s2);
    }
    m_next.resize(size_t(n));
    for (int i = 0; i < n; ++i) m_next[size_t(i)] = m_position[size_t(i)] + dt * m_velocity[size_t(i)];
    const bool rigid = (groupFlagsPresent & kParticleGroupRigid) != 0;
    // Copied before the fixtures act, so that FitRigidGroups can tell their pushes from the
    // group's own motion.
    if (rigid) m_rigidMoved = m_next, m_rigidVelocity = m_velocity;
    if (world) CollideWithFixtures(dt, world);
    m_position.swap(m_next);
    if (rigid) FitRigidGroups(m_rigidMoved, m_rigidVelocity);
}

// Pushes the predicted positions in m_next out of solid fixtures and removes the velocity going
// into them. There must be at least one particle, which Step makes sure of.
void CParticleSystem::CollideWithFixtures(float dt, b2World* world)
{
    const int n = Count();
    b2AABB all;
    all.lowerBound = all.upperBound = m_next[0];
    for (const b2Vec2& p : m_next) {
        all.lowerBound = b2Min(all.lowerBound, p);
        all.upperBound = b2Max(all.upperBound, p);
    }
    const b2Vec2 margin(radius, radius);
    all.lowerBound -= margin;
    all.upperBound += margin;
    struct Collect : b2QueryCallback {
        std::vector<std::pair<b2Fixture*, int>> found;
        bool ReportFixture(b2Fixture* f) override
        {
            if (!f->IsSensor())
                for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) found.push_back({f, c});
            return true;
        }
    } collect;
    world->QueryAABB(&collect, all);
    if (collect.found.empty()) return;
    std::sort(collect.found.begin(), collect.found.end());
    // The query reports a fixture once per child it touches, and each report adds all the
    // children: a chain with three children touched gives nine entries, cut here to three.
    collect.found.erase(std::unique(collect.found.begin(), collect.found.end()), collect.found.end());

    const float inverse = 1.0f / (2.0f * radius);
    const float mass = ParticleMass();
    for (const auto& [fixture, child] : collect.found) {
        b2Body* body = fixture->GetBody();
        const b2Transform& xf = body->GetTransform();
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, xf, child);
        // The grid is of the positions before the move, at most a radius away.
        const float reach = 2.0f * radius;
        const int32_t x0 = CellOf(box.lowerBound.x - reach, inverse), x1 = CellOf(box.upperBound.x + reach, inverse);
        const int32_t y0 = CellOf(box.lowerBound.y - reach, inverse), y1 = CellOf(box.upperBound.y + reach, inverse);
        const bool dynamic = body->GetType() == b2_dynamicBody;
        for (int32_t cx = x0; cx <= x1; ++cx) {
            for (auto it = LowerBound(CellKey(cx, y0)); it != m_cells.end() && it->key <= CellKey(cx, y1); ++it) {
                const int i = it->index;
                if (m_flags[size_t(i)] & kParticleWall) continue;
                b2Vec2 normal;
                float depth;
                if (!Penetration(fixture->GetShape(), child, xf, m_next[size_t(i)], radius, normal, depth)) continue;
                // Later fixtures test the corrected position, so a particle in a corner is pushed
                // by each in turn.
                m_next[size_t(i)] += depth * normal;
                b2Vec2& v = m_velocity[size_t(i)];
                const b2Vec2 bodyV = body->GetLinearVelocityFromWorldPoint(m_next[size_t(i)]);
                const float inward = b2Dot(v - bodyV, normal);
                if (inward >= 0.0f) continue;
                // Only the part along the normal goes, so particles slide without friction or
                // bounce: (3, 4) against a resting body with normal (0, -1) becomes (3, 0).
                const b2Vec2 change = -inward * normal;
                v += change;
                // The body takes the opposite momentum at once, so the next particle meets its
                // changed velocity.
                if (dynamic) body->ApplyLinearImpulse(-mass * change, m_next[size_t(i)], true);
            }
        }
    }
    (void)n;
    (void)dt;
}

float CParticleSystem::GroupMass(const SParticleGroup* g) const { return g ? ParticleMass() * float(g->Count()) : 0; }

// Particles all weigh the same, so the plain mean is the centre of mass. An empty or null group
// gives (0, 0), and marked particles count until compaction.
b2Vec2 CParticleSystem::GroupCentre(const SParticleGroup* g) const
{
    b2Vec2 sum(0.0f, 0.0f);
    if (!g || g->Count() <= 0) return sum;
    for (int i = g->first; i < g->last; ++i) sum += m_position[size_t(i)];
    return (1.0f / float(g->Count())) * sum;
}

b2Vec2 CParticleSystem::GroupVelocity(const SParticleGroup* g) const
{
    b2Vec2 sum(0.0f, 0.0f);
    if (!g || g->Count() <= 0) return sum;
    for (int i = g->first; i < g->last; ++i) sum += m_velocity[size_t(i)];
    return (1.0f / float(g->Count())) * sum;
}

float CParticleSystem::GroupInertia(const SParticleGroup* g) const
{
    if (!g || g->Count() <= 0) return 0.0f;
    const b2Vec2 c = GroupCentre(g);
    float sum = 0.0f;
    for (int i = g->first; i < g->last; ++i) sum += (m_position[size_t(i)] - c).LengthSquared();
    return ParticleMass() * sum;
}

// Angular momentum about the centre over inertia, with the group's mean velocity taken out so that
// drifting does not count as spin. Particles at (1, 0) and (-1, 0) moving at (0, 2) and (0, -2)
// give 4 / 2 = 2.
float CParticleSystem::GroupAngularVelocity(const SParticleGroup* g) const
{
    const float inertia = GroupInertia(g);
    // A single particle, or several at one point, has no inertia to divide by.
    if (inertia <= 0.0f) return 0.0f;
    const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
    float sum = 0.0f;
    for (int i = g->first; i < g->last; ++i) sum += Cross(m_position[size_t(i)] - c, m_velocity[size_t(i)] - v);
    return ParticleMass() * sum / inertia;
}
