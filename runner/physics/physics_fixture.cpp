/*
 * Keeps the fixture definitions that scripts build up, and readies each one's library shape just
 * before it is bound. A setter discards the old shape and starts a new one; circles and boxes need
 * nothing more, while polygons and chains gather points that Finalise later hands to the library.
 * Finalise rebuilds those two from the kept points, so it can run again for every binding. A table
 * owns the definitions by id, and each definition owns its shape.
 */
#include "runner/physics/physics_fixture.h"

#include <map>

#include "runner/core/error.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/physics/physics_guard.h"

namespace {

constexpr int kShapePointCapacity = 8;
// Slightly below zero, so that points on a straight line, with a cross product of 0, still pass
// despite rounding.
constexpr float kConvexTolerance = -0.00001f;

std::map<unsigned, CPhysicsFixture*>& Table()
{
    static std::map<unsigned, CPhysicsFixture*> s_fixtures;
    return s_fixtures;
}
int32_t s_lastFixtureId = 0;

const char* ObjectNameOf(const CInstance* inst) { return inst ? Object_Name(inst->i_objindex) : "<unknown>"; }

}  // namespace

CPhysicsFixture::CPhysicsFixture(int id) : m_id(id)
{
    m_def.friction = 0.2f;
    m_def.restitution = 0.0f;
    m_def.density = 0.0f;
    m_def.isSensor = false;
    // The world's contact filter tests the 32-bit categories; the library's own 16 bits pass all.
    m_def.filter.categoryBits = 0xFFFF;
    m_def.filter.maskBits = 0xFFFF;
    m_def.filter.groupIndex = 0;
    m_def.shape = nullptr;
}

CPhysicsFixture::~CPhysicsFixture() { DeleteShape(); }

// The points go with the shape, as a list left from the old one would be taken for the new one's.
// The library clones a shape when it creates a fixture, so fixtures already bound are not touched.
void CPhysicsFixture::DeleteShape()
{
    delete m_def.shape;
    m_def.shape = nullptr;
    m_points.clear();
    m_pointCapacity = 0;
    m_hasPoints = false;
}

void CPhysicsFixture::SetCircleShape(float radius)
{
    DeleteShape();
    auto* circle = new b2CircleShape();
    circle->m_p.Set(0.0f, 0.0f);
    circle->m_radius = radius;
    m_def.shape = circle;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight)
{
    DeleteShape();
    // A box the library would weld into less than a polygon ends the process in its mass
    // computation: it is refused here and the definition keeps no shape.
    const b2Vec2 corners[4] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    // Written as !(x > 0) so that NaN is refused too.
    if (!(halfWidth > 0.0f) || !(halfHeight > 0.0f) || !Physics_PolygonAccepted(corners, 4)) {
        VXError("The box shape for fixture %d needs a positive half width and half height", m_id);
        return;
    }
    auto* box = new b2PolygonShape();
    box->SetAsBox(halfWidth, halfHeight);
    m_def.shape = box;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2)
{
    DeleteShape();
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    m_def.shape = edge;
    // The ends are kept for Finalise, which measures them; an edge that is too short is not
    // refused here.
    m_points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
    m_pointCapacity = 2;
    m_hasPoints = true;
}

void CPhysicsFixture::SetPolygonShape()
{
    DeleteShape();
    m_def.shape = new b2PolygonShape();
    m_pointCapacity = kShapePointCapacity;
    m_hasPoints = true;
}

void CPhysicsFixture::SetChainShape(bool loop)
{
    DeleteShape();
    m_def.shape = new b2ChainShape();
    m_loop = loop;
    m_pointCapacity = kShapePointCapacity;
    m_hasPoints = true;
}

// Each edge must have the other points on the side of a positive cross product. For the edge (0,0)
// to (1,0) the point (1,1) gives 1 and passes; in the opposite order, the edge (0,0) to (1,1) with
// the point (1,0) gives -1 and fails. Two points or fewer have no side to test.
bool CPhysicsFixture::CheckPolygonIntegrity() const
{
    const int n = int(m_points.size());
    if (n <= 2) return true;
    for (int i = 0; i < n; ++i) {
        const int end = (i + 1) % n;
        const b2Vec2 e = m_points[size_t(end)] - m_points[size_t(i)];
        for (int j = 0; j < n; ++j) {
            if (j == i || j == end) continue;
            const b2Vec2 d = m_points[size_t(j)] - m_points[size_t(i)];
            if (e.x * d.y - e.y * d.x <= kConvexTolerance) return false;
        }
    }
    return true;
}

bool CPhysicsFixture::AddShapePoint(float x, float y)
{
    if (!m_def.shape) {
        VXError("physics_fixture_add_point called without shape having been set");
        return false;
    }
    switch (m_def.shape->GetType()) {
    case b2Shape::e_chain:
        // This is only the number PointCapacity reports; the vector grows by itself. The ninth
        // point lifts 8 to 12, the thirteenth 12 to 18.
        if (int(m_points.size()) >= m_pointCapacity) m_pointCapacity = int(m_points.size()) * 3 / 2;
        m_points.push_back(b2Vec2(x, y));
        return true;
    case b2Shape::e_polygon:
        if (m_points.size() >= size_t(kShapePointCapacity)) return false;
        m_points.push_back(b2Vec2(x, y));
        if (m_points.size() >= 3 && !CheckPolygonIntegrity()) {
            VXError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
            return false;
        }
        return true;
    default:
        return false;
    }
}

bool CPhysicsFixture::Finalise(CInstance* instance)
{
    // Circles and boxes end here. A box is of polygon type as well, so without this test it would
    // be refused for its empty point list. A definition without a shape also returns true.
    if (!m_hasPoints || !m_def.shape) return true;
    switch (m_def.shape->GetType()) {
    case b2Shape::e_chain: {
        auto* chain = static_cast<b2ChainShape*>(const_cast<b2Shape*>(m_def.shape));
        // The library refuses to fill a chain twice: each binding starts it again.
        chain->Clear();
        // Must come before front() and back() below, which need a non-empty list. A refusal leaves
        // the chain empty.
        if (!Physics_ChainAccepted(m_points.data(), int(m_points.size()), m_loop)) {
            VXError(
                "The chain shape for fixture %d needs %d points or more, each at least %g metres from the one "
                "before",
                m_id, m_loop ? 3 : 2, double(b2_linearSlop));
            return false;
        }
        // An open chain gets its own ends as ghost vertices; a loop takes them from its neighbours
        // round the ring.
        if (m_loop) chain->CreateLoop(m_points.data(), int(m_points.size()));
        else chain->CreateChain(m_points.data(), int(m_points.size()), m_points.front(), m_points.back());
        return true;
    }
    case b2Shape::e_polygon: {
        if (m_points.size() < 3) {
            VXError("Too few vertices in polygon shape fixture for %s", ObjectNameOf(instance));
            return false;
        }
        if (!Physics_PolygonAccepted(m_points.data(), int(m_points.size()))) {
            VXError("The polygon shape for fixture %d encloses no area", m_id);
            return false;
        }
        // The library keeps the hull of the points, which may have fewer vertices or another
        // order; m_points stays as it was given.
        static_cast<b2PolygonShape*>(const_cast<b2Shape*>(m_def.shape))->Set(m_points.data(), int(m_points.size()));
        return true;
    }
    case b2Shape::e_edge:
        if (!Physics_EdgeAccepted(m_points[0], m_points[1])) {
            VXError("The edge shape for fixture %d needs ends at least %g metres apart", m_id, double(b2_linearSlop));
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Moves the shape in place and leaves the definition's point list alone. Finalise does not rebuild
// circles, boxes and edges, so only the inverse offset brings those back.
void ApplyOffsetToFixture(b2FixtureDef* def, const b2Vec2& offset)
{
    b2Shape* shape = const_cast<b2Shape*>(def->shape);
    if (!shape) return;
    switch (shape->GetType()) {
    case b2Shape::e_circle:
        static_cast<b2CircleShape*>(shape)->m_p += offset;
        break;
    case b2Shape::e_edge: {
        auto* edge = static_cast<b2EdgeShape*>(shape);
        // Vertices 0 and 3 are the edge's ghost neighbours, moved along to keep their place
        // relative to its ends.
        edge->m_vertex0 += offset;
        edge->m_vertex1 += offset;
        edge->m_vertex2 += offset;
        edge->m_vertex3 += offset;
        break;
    }
    case b2Shape::e_polygon: {
        auto* poly = static_cast<b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i) poly->m_vertices[i] += offset;
        // The centroid is stored beside the vertices and must follow them; the normals do not
        // change when a shape is only moved.
        poly->m_centroid += offset;
        break;
    }
    case b2Shape::e_chain: {
        auto* chain = static_cast<b2ChainShape*>(shape);
        // For a loop m_count includes the repeated closing vertex, so it moves with the first.
        for (int i = 0; i < chain->m_count; ++i) chain->m_vertices[i] += offset;
        chain->m_prevVertex += offset;
        chain->m_nextVertex += offset;
        break;
    }
    default:
        break;
    }
}

namespace CPhysicsFixtureFactory {

CPhysicsFixture* CreateFixture()
{
    auto* f = new CPhysicsFixture(++s_lastFixtureId);
    Table()[unsigned(f->m_id)] = f;
    return f;
}

CPhysicsFixture* FindFixture(unsigned id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

bool DestroyFixture(unsigned id)
{
    auto it = Table().find(id);
    if (it == Table().end()) return false;
    delete it->second;
    Table().erase(it);
    return true;
}

void DestroyAll()
{
    for (auto& [id, f] : Table()) delete f;
    Table().clear();
}

}  // namespace CPhysicsFixtureFactory
