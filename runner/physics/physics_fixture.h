// Fixture definitions: a shape and its material, described once by scripts and bound to any
// number of instances. Kept in one table by id from 1, never reused, independent of rooms.
// Sizes are in metres here; the built-ins convert pixels before they call in.
#pragma once

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

class CInstance;

class CPhysicsFixture {
public:
    explicit CPhysicsFixture(int id);
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    void DeleteShape();
    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    bool AddShapePoint(float x, float y);
    bool CheckPolygonIntegrity() const;
    // Turns the point list into the library shape before a binding; false when the points make
    // no shape the library accepts (the error is reported), and nothing may be bound.
    bool Finalise(CInstance* instance);

    // The shape's type number of the library, or -1 without a shape.
    int ShapeType() const { return m_def.shape ? int(m_def.shape->GetType()) : -1; }
    int PointCount() const { return int(m_points.size()); }
    int PointCapacity() const { return m_pointCapacity; }
    const b2Vec2& Point(int i) const { return m_points[size_t(i)]; }

    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    bool m_awake = true;
    bool m_kinematic = false;
    bool m_loop = false;
    int32_t m_id;
    b2FixtureDef m_def;

private:
    std::vector<b2Vec2> m_points;
    int m_pointCapacity = 0;
    bool m_hasPoints = false;  // polygon, chain and edge shapes keep a point list
};

namespace CPhysicsFixtureFactory {
CPhysicsFixture* CreateFixture();
CPhysicsFixture* FindFixture(unsigned id);
bool DestroyFixture(unsigned id);
// At program exit: every definition goes.
void DestroyAll();
}  // namespace CPhysicsFixtureFactory

// Adds the offset to the points of a definition's shape (circle centre, edge ends, polygon and
// chain vertices); the inverse undoes it.
void ApplyOffsetToFixture(b2FixtureDef* def, const b2Vec2& offset);
