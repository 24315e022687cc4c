/*
 * Draws the physics state as lines, triangles and ellipses, by two paths that share one table of
 * primitives. In the first, the world turns the script's flags into the library's and starts the
 * library's debug walk, which calls back into the renderer with shapes in metres. In the second,
 * an object walks its own body's fixtures or joints and draws them directly. The renderer's
 * callbacks set their own colours; the object's path sets none and draws in whatever colour is
 * current.
 */
#include "runner/physics/physics_debug.h"

#include "runner/gfx/draw_primitives.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

void DrawLine(float x1, float y1, float x2, float y2) { GR_Draw_Line(x1, y1, x2, y2); }
void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    GR_Draw_Triangle(x1, y1, x2, y2, x3, y3, false);
}

constexpr int kTransformAxisRed = 0x0000FF;
constexpr int kTransformAxisBlue = 0xFF0000;
// In metres, so the axes grow with the zoom as the shapes do: at a scale of 0.1 they are 4 pixels
// long.
constexpr float kTransformAxisLength = 0.4f;

}  // namespace

SPhysicsDrawOps g_PhysicsDrawOps = {VXKVL_draw_set_colour, DrawLine, DrawTriangle, GR_Draw_Ellipse};

// The two sets number their bits differently, so each bit is mapped by hand: script 4 becomes the
// library's 0x10 and script 8 its 0x04. Script bits without a line here, such as 16 and 32, are
// dropped.
unsigned Physics_DebugLibraryFlags(unsigned script)
{
    unsigned flags = 0;
    if (script & 1) flags |= b2Draw::e_shapeBit;
    if (script & 2) flags |= b2Draw::e_jointBit;
    if (script & 4) flags |= b2Draw::e_centerOfMassBit;
    if (script & 8) flags |= b2Draw::e_aabbBit;
    if (script & 64) flags |= b2Draw::e_pairBit;
    return flags;
}

// A channel of 1.0 is full (255); the others take channel x 256 as they always have, so a
// channel of 0.5 reads 128.
int CPhysicsDebugRender::TranslateColour(const b2Color& c)
{
    auto byte = [](float v) {
        int b = int(v * 256.0f);
        if (b > 255) b = 255;
        if (b < 0) b = 0;
        return b;
    };
    return GR_Draw_Create_Color(byte(c.r), byte(c.g), byte(c.b));
}

// The scale is metres per pixel, so its inverse turns metres into pixels: 0.1 gives 10, and 2.5 m
// lands at 25. It is read at each draw and must not be zero.
float CPhysicsDebugRender::K() const { return 1.0f / m_world->Scale(); }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    const float k = K();
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        g_PhysicsDrawOps.line(a.x * k, a.y * k, b.x * k, b.y * k);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    if (count < 3) return;
    const float k = K();
    // A fan from vertex 0, which covers a convex polygon: four vertices give the triangles 0-1-2
    // and 0-2-3.
    for (int32 i = 2; i < count; ++i)
        g_PhysicsDrawOps.triangle(v[0].x * k, v[0].y * k, v[i - 1].x * k, v[i - 1].y * k, v[i].x * k, v[i].y * k);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    const float k = K();
    // The ellipse takes the corners of its box: centre (2, 3), radius 1 and a factor of 10 give
    // (10, 20) to (30, 40).
    g_PhysicsDrawOps.ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    const float k = K();
    g_PhysicsDrawOps.ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    const float k = K();
    g_PhysicsDrawOps.line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    const float k = K();
    const b2Vec2 o = xf.p;
    const b2Vec2 xa = o + kTransformAxisLength * xf.q.GetXAxis();
    const b2Vec2 ya = o + kTransformAxisLength * xf.q.GetYAxis();
    g_PhysicsDrawOps.setColour(kTransformAxisRed);
    g_PhysicsDrawOps.line(o.x * k, o.y * k, xa.x * k, xa.y * k);
    g_PhysicsDrawOps.setColour(kTransformAxisBlue);
    g_PhysicsDrawOps.line(o.x * k, o.y * k, ya.x * k, ya.y * k);
}

// The library's debug walk never draws points with the flags the world sets; a point is a small
// filled ellipse should it come.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour)
{
    g_PhysicsDrawOps.setColour(TranslateColour(colour));
    const float k = K();
    // The size is already in pixels: only the position is multiplied by k, so a point looks
    // equally large at every scale.
    const float h = size * 0.5f;
    g_PhysicsDrawOps.ellipse(p.x * k - h, p.y * k - h, p.x * k + h, p.y * k + h, false);
}

void CPhysicsWorld::DebugRender(unsigned flags)
{
    m_debugRender->SetFlags(Physics_DebugLibraryFlags(flags));
    m_world->DebugDraw();
    // With no flags left, a later walk of the library draws nothing until flags are set again.
    m_debugRender->SetFlags(0);
}

// k is pixels per metre, from the caller. Edge and chain fixtures match neither branch and draw
// nothing.
void CPhysicsObject::DebugRenderShapes(float k)
{
    if (!m_pBody) return;
    const b2Transform& xf = m_pBody->GetTransform();
    for (b2Fixture* f = m_pBody->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const float r = shape->m_radius;
            const b2Vec2 o = xf.p;
            g_PhysicsDrawOps.ellipse((o.x - r) * k, (o.y - r) * k, (o.x + r) * k, (o.y + r) * k, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < poly->m_count; ++i) {
                // Vertices are held in the body's own frame; b2Mul turns and moves them into the
                // world.
                const b2Vec2 a = b2Mul(xf, poly->m_vertices[i]);
                const b2Vec2 b = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
                g_PhysicsDrawOps.line(a.x * k, a.y * k, b.x * k, b.y * k);
            }
        }
    }
}

// A joint stands in the lists of both its bodies, so when both are drawn it is met twice, once
// from each side.
void CPhysicsObject::DebugRenderJoints(float k)
{
    if (!m_pBody) return;
    for (b2JointEdge* e = m_pBody->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        const b2Vec2 a = j->GetAnchorA(), b = j->GetAnchorB();
        switch (j->GetType()) {
        case e_revoluteJoint: {
            const float x = a.x * k, y = a.y * k;
            // The arms are added after scaling, so the cross is 4 pixels wide whatever the scale.
            g_PhysicsDrawOps.line(x - 2.0f, y - 2.0f, x + 2.0f, y + 2.0f);
            g_PhysicsDrawOps.line(x - 2.0f, y + 2.0f, x + 2.0f, y - 2.0f);
            break;
        }
        case e_prismaticJoint: {
            const b2Vec2 o = m_pBody->GetPosition();
            g_PhysicsDrawOps.line(a.x * k, a.y * k, o.x * k, o.y * k);
            break;
        }
        case e_distanceJoint: {
            // A rope is made as a distance joint but is not drawn as one.
            const CPhysicsJoint* w = CPhysicsJointFactory::FindJoint(j);
            if (!w || w->m_kind != kJointRope) g_PhysicsDrawOps.line(a.x * k, a.y * k, b.x * k, b.y * k);
            break;
        }
        case e_pulleyJoint: {
            auto* p = static_cast<b2PulleyJoint*>(j);
            const b2Vec2 ga = p->GetGroundAnchorA(), gb = p->GetGroundAnchorB();
            // Each body draws the rope on its own side; the line between the two ground anchors is
            // drawn from either.
            if (j->GetBodyA() == m_pBody) g_PhysicsDrawOps.line(a.x * k, a.y * k, ga.x * k, ga.y * k);
            else g_PhysicsDrawOps.line(b.x * k, b.y * k, gb.x * k, gb.y * k);
            g_PhysicsDrawOps.line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
            break;
        }
        default:
            break;
        }
    }
}
