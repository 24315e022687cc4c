// Debug drawing of the physics state with the runner's 2D primitives, in room pixels (metres
// divided by the world's scale). The primitives are reached through a small table so that tests
// can record what is drawn.
#pragma once

#include <box2d/box2d.h>

class CPhysicsWorld;

struct SPhysicsDrawOps {
    void (*setColour)(int colour);
    void (*line)(float x1, float y1, float x2, float y2);
    void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3);
    void (*ellipse)(float x1, float y1, float x2, float y2, bool outline);
};
// The runner's primitives by default.
extern SPhysicsDrawOps g_PhysicsDrawOps;

// The script's debug flags and the library's.
unsigned Physics_DebugLibraryFlags(unsigned scriptFlags);

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
    static int TranslateColour(const b2Color& colour);

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

private:
    float K() const;
    CPhysicsWorld* m_world;
};
