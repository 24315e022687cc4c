// What particle flags do between neighbours (viscous, powder, tensile, colour mixing, and solid
// groups keeping others out) and what a rigid group does to its particles, each step after the
// liquid's own pressure.
#include <algorithm>
#include <cmath>

#include "runner/physics/particle_system.h"

namespace {

// The part of two neighbours' velocity difference a step shares out, at full weight.
constexpr float kViscosity = 0.5f;
// Pushes and pulls as parts of the liquid's pressure unit (a diameter per reference step per
// step at full weight).
constexpr float kPowderPush = 0.005f;
constexpr float kTensilePull = 0.02f;
// The part of two grains' speed apart or together a step takes away, at full weight.
constexpr float kPowderDamping = 0.5f;
// The part of two colour-mixing neighbours' colour difference each takes in a step.
constexpr int kColourShare = 64;  // of 256
// The part of the overlap of particles of two groups, one solid, a step takes back.
constexpr float kSolidSeparation = 0.5f;

void MixColours(uint32_t& a, uint32_t& b)
{
    uint32_t na = 0, nb = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 0xFFu), cb = int((b >> shift) & 0xFFu);
        const int d = (cb - ca) * kColourShare / 256;
        na |= uint32_t(ca + d) << shift;
        nb |= uint32_t(cb - d) << shift;
    }
    a = na, b = nb;
}

bool IsSolid(const SParticleGroup* g) { return g && (g->groupFlags & kParticleGroupSolid); }

}  // namespace

void CParticleSystem::ApplyNeighbourFlags(float dt, uint32_t flagsPresent)
{
    const float diameter = 2.0f * radius;
    const float unit = PressureUnit(dt);
    const bool mixing = (flagsPresent & kParticleColourMixing) != 0;
    for (const SContact& c : m_contacts) {
        const uint32_t fa = m_flags[size_t(c.a)], fb = m_flags[size_t(c.b)];
        const uint32_t either = fa | fb;
        b2Vec2& va = m_velocity[size_t(c.a)];
        b2Vec2& vb = m_velocity[size_t(c.b)];
        if (either & kParticleViscous) {
            const b2Vec2 share = (kViscosity * c.weight) * (vb - va);
            va += share;
            vb -= share;
        }
        // Grains push apart however few touch, so they never rest overlapping as liquid does;
        // their parting is damped as much as their closing, so they come apart without flying.
        if (either & kParticlePowder) {
            const float push = kPowderPush * unit * c.weight - kPowderDamping * c.weight * b2Dot(vb - va, c.normal);
            va -= push * c.normal;
            vb += push * c.normal;
        }
        // A pull between neighbours nets out inside a drop and draws its edge inwards.
        if (either & kParticleTensile) {
            const float pull = kTensilePull * unit * c.weight;
            va += pull * c.normal;
            vb -= pull * c.normal;
        }
        if (mixing && (fa & fb & kParticleColourMixing)) MixColours(m_colour[size_t(c.a)], m_colour[size_t(c.b)]);
        const SParticleGroup* ga = m_group[size_t(c.a)];
        const SParticleGroup* gb = m_group[size_t(c.b)];
        if (ga != gb && (IsSolid(ga) || IsSolid(gb))) {
            // No closing at all, and the overlap taken back: the groups meet and do not mix.
            const float closing = b2Dot(vb - va, c.normal);
            const float apart = 0.5f * kSolidSeparation * c.weight * diameter / dt;
            const float change = (closing < 0.0f ? -0.5f * closing : 0.0f) + apart;
            va -= change * c.normal;
            vb += change * c.normal;
        }
    }
}

void CParticleSystem::ApplyRigidGroups(float dt)
{
    for (const auto& group : m_groups) {
        SParticleGroup* g = group.get();
        if (!(g->groupFlags & kParticleGroupRigid) || g->Count() <= 0) continue;
        const b2Vec2 centre = GroupCentre(g);
        const b2Vec2 velocity = GroupVelocity(g);
        const float omega = GroupAngularVelocity(g);
        // Each particle goes where the body's move and turn over the step take it, so the
        // distances between them stay as they are.
        const b2Rot turn(omega * dt);
        const b2Vec2 moved = centre + dt * velocity;
        for (int i = g->first; i < g->last; ++i) {
            const b2Vec2 p = m_position[size_t(i)];
            m_velocity[size_t(i)] = (1.0f / dt) * (moved + b2Mul(turn, p - centre) - p);
        }
    }
}

void CParticleSystem::KeepRigidShape(SParticleGroup* g)
{
    for (int i = g->first; i < g->last; ++i) m_rigidOffset[size_t(i)] = b2MulT(g->transform, m_position[size_t(i)]);
}

void CParticleSystem::SetGroupFlags(SParticleGroup* group, uint32_t groupFlags)
{
    if (!group) return;
    const bool madeRigid = (groupFlags & kParticleGroupRigid) && !(group->groupFlags & kParticleGroupRigid);
    group->groupFlags = groupFlags;
    if (madeRigid) KeepRigidShape(group);
}

namespace {

// Of changes pushing one body every way, the largest each way along each axis: what moves the
// body clear of every fixture it touches (opposite pushes cancel).
struct SWidestPush {
    b2Vec2 most{0.0f, 0.0f}, least{0.0f, 0.0f};
    void Add(const b2Vec2& d) { most = b2Max(most, d), least = b2Min(least, d); }
    b2Vec2 Sum() const { return most + least; }
};

}  // namespace

void CParticleSystem::FitRigidGroups(const std::vector<b2Vec2>& moved, const std::vector<b2Vec2>& velocity)
{
    for (const auto& group : m_groups) {
        SParticleGroup* g = group.get();
        if (!(g->groupFlags & kParticleGroupRigid) || g->Count() <= 0) continue;
        const float share = 1.0f / float(g->Count());
        b2Vec2 centre(0.0f, 0.0f), restCentre(0.0f, 0.0f);
        for (int i = g->first; i < g->last; ++i) {
            centre += share * moved[size_t(i)];
            restCentre += share * m_rigidOffset[size_t(i)];
        }
        // The turn that best lays the kept shape over where the particles moved.
        float sine = 0.0f, cosine = 0.0f;
        for (int i = g->first; i < g->last; ++i) {
            const b2Vec2 rest = m_rigidOffset[size_t(i)] - restCentre, now = moved[size_t(i)] - centre;
            sine += b2Cross(rest, now);
            cosine += b2Dot(rest, now);
        }
        const float length = std::sqrt(sine * sine + cosine * cosine);
        b2Rot turn;
        if (length > 0.0f) turn.s = sine / length, turn.c = cosine / length;
        else turn = g->transform.q;
        // Fixtures pushed some particles out and took some of their speed: the body as a whole
        // moves clear by the widest push and loses the widest speed, and what the changes would
        // turn it by turns it.
        SWidestPush push, slow;
        float torque = 0.0f, inertia = 0.0f;
        for (int i = g->first; i < g->last; ++i) {
            const size_t k = size_t(i);
            push.Add(m_position[k] - moved[k]);
            const b2Vec2 change = m_velocity[k] - velocity[k];
            slow.Add(change);
            const b2Vec2 r = moved[k] - centre;
            torque += b2Cross(r, change);
            inertia += r.LengthSquared();
        }
        const float spin = inertia > 0.0f ? torque / inertia : 0.0f;
        g->transform.q = turn;
        g->transform.p = centre - b2Mul(turn, restCentre) + push.Sum();
        const b2Vec2 bodyCentre = centre + push.Sum();
        for (int i = g->first; i < g->last; ++i) {
            const size_t k = size_t(i);
            m_position[k] = b2Mul(g->transform, m_rigidOffset[k]);
            m_velocity[k] = velocity[k] + slow.Sum() + b2Cross(spin, m_position[k] - bodyCentre);
        }
    }
}
