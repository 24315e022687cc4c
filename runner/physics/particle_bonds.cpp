// Spring and elastic bonds: made among a group's particles as it is made (or across a join),
// renumbered as particles move or go, and solved each step on the positions the particles are
// about to reach, so a bond corrects where its particles are going rather than where they were.
#include <algorithm>
#include <cmath>

#include "runner/physics/particle_system.h"

namespace {

// Particles on the group lattice (0.75 diameters) are bonded to their side and diagonal
// neighbours; the next ones along a row (1.5 diameters) are not.
constexpr float kBondReach = 1.1f;
// A particle bonds with at most this many of its nearest neighbours after it, so that particles
// heaped on one spot (two groups joined where they overlap) make no more bonds than a lattice.
constexpr size_t kMostBonded = 8;
// The part of a bond's error a step takes back at full group strength.
constexpr float kSpringStiffness = 0.25f;
constexpr float kTriangleStiffness = 0.25f;

float BondStrength(float groupStrength) { return std::clamp(groupStrength, 0.0f, 1.0f); }

}  // namespace

void CParticleSystem::MakeBonds(int first, int last, int split, float strength)
{
    const float reach = kBondReach * 2.0f * radius;
    if (!(reach > 0.0f) || !std::isfinite(reach) || last - first < 2) return;
    const float inverse = 1.0f / reach;
    auto cellOf = [inverse](float v) {
        const float c = std::floor(v * inverse);
        return c >= -2.0e9f && c <= 2.0e9f ? int64_t(c) : 0;
    };
    struct SCell {
        int64_t cx, cy;
        int32_t index;
        bool operator<(const SCell& o) const
        {
            return cx != o.cx ? cx < o.cx : cy != o.cy ? cy < o.cy : index < o.index;
        }
    };
    std::vector<SCell> cells;
    for (int i = first; i < last; ++i)
        if (m_flags[size_t(i)] & (kParticleSpring | kParticleElastic))
            cells.push_back({cellOf(m_position[size_t(i)].x), cellOf(m_position[size_t(i)].y), i});
    std::sort(cells.begin(), cells.end());
    const float reach2 = reach * reach;
    const float s = BondStrength(strength);
    const bool crossOnly = split > first;
    auto near = [&](int32_t i, int32_t j) {
        return (m_position[size_t(i)] - m_position[size_t(j)]).LengthSquared() < reach2;
    };
    std::vector<int32_t> after;  // the neighbours of one particle with higher indices
    for (const SCell& c : cells) {
        const int32_t i = c.index;
        after.clear();
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = std::lower_bound(cells.begin(), cells.end(), SCell{c.cx + dx, c.cy + dy, INT32_MIN});
                for (; it != cells.end() && it->cx == c.cx + dx && it->cy == c.cy + dy; ++it)
                    if (it->index > i && near(i, it->index)) after.push_back(it->index);
            }
        if (after.size() > kMostBonded) {
            const b2Vec2 p = m_position[size_t(i)];
            std::nth_element(after.begin(), after.begin() + kMostBonded - 1, after.end(), [&](int32_t l, int32_t r) {
                const float dl = (m_position[size_t(l)] - p).LengthSquared();
                const float dr = (m_position[size_t(r)] - p).LengthSquared();
                return dl < dr || (dl == dr && l < r);
            });
            after.resize(kMostBonded);
        }
        std::sort(after.begin(), after.end());
        const uint32_t fi = m_flags[size_t(i)];
        for (size_t x = 0; x < after.size(); ++x) {
            const int32_t j = after[x];
            const uint32_t fj = m_flags[size_t(j)];
            if ((fi & fj & kParticleSpring) && (!crossOnly || (i < split) != (j < split)))
                m_pairs.push_back({i, j, s, (m_position[size_t(j)] - m_position[size_t(i)]).Length()});
            if (!(fi & fj & kParticleElastic)) continue;
            for (size_t y = x + 1; y < after.size(); ++y) {
                const int32_t k = after[y];
                if (!(m_flags[size_t(k)] & kParticleElastic) || !near(j, k)) continue;
                const int sides = (i < split) + (j < split) + (k < split);
                if (crossOnly && (sides == 0 || sides == 3)) continue;
                const b2Vec2 pi = m_position[size_t(i)], pj = m_position[size_t(j)], pk = m_position[size_t(k)];
                const b2Vec2 centre = (1.0f / 3.0f) * (pi + pj + pk);
                m_triads.push_back({i, j, k, s, pi - centre, pj - centre, pk - centre});
            }
        }
    }
}

void CParticleSystem::RenumberBonds(const std::vector<int32_t>& newIndex)
{
    auto pairGone = [&newIndex](SPair& p) {
        p.a = newIndex[size_t(p.a)], p.b = newIndex[size_t(p.b)];
        return p.a < 0 || p.b < 0;
    };
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(), pairGone), m_pairs.end());
    auto triadGone = [&newIndex](STriad& t) {
        t.a = newIndex[size_t(t.a)], t.b = newIndex[size_t(t.b)], t.c = newIndex[size_t(t.c)];
        return t.a < 0 || t.b < 0 || t.c < 0;
    };
    m_triads.erase(std::remove_if(m_triads.begin(), m_triads.end(), triadGone), m_triads.end());
}

void CParticleSystem::ApplySprings(float dt)
{
    const float k = kSpringStiffness / dt;
    for (const SPair& p : m_pairs) {
        if (!(m_flags[size_t(p.a)] & m_flags[size_t(p.b)] & kParticleSpring)) continue;
        b2Vec2& va = m_velocity[size_t(p.a)];
        b2Vec2& vb = m_velocity[size_t(p.b)];
        const b2Vec2 d = (m_position[size_t(p.b)] + dt * vb) - (m_position[size_t(p.a)] + dt * va);
        const float dist = d.Length();
        if (dist <= 1e-6f * radius) continue;
        const b2Vec2 change = (0.5f * k * p.strength * (p.rest - dist) / dist) * d;
        va -= change;
        vb += change;
    }
}

void CParticleSystem::ApplyTriangles(float dt)
{
    const float k = kTriangleStiffness / dt;
    for (const STriad& t : m_triads) {
        if (!(m_flags[size_t(t.a)] & m_flags[size_t(t.b)] & m_flags[size_t(t.c)] & kParticleElastic)) continue;
        b2Vec2& va = m_velocity[size_t(t.a)];
        b2Vec2& vb = m_velocity[size_t(t.b)];
        b2Vec2& vc = m_velocity[size_t(t.c)];
        const b2Vec2 qa = m_position[size_t(t.a)] + dt * va;
        const b2Vec2 qb = m_position[size_t(t.b)] + dt * vb;
        const b2Vec2 qc = m_position[size_t(t.c)] + dt * vc;
        const b2Vec2 centre = (1.0f / 3.0f) * (qa + qb + qc);
        const b2Vec2 ra = qa - centre, rb = qb - centre, rc = qc - centre;
        // The turn that best lays the made shape over the present one.
        const float sine = b2Cross(t.restA, ra) + b2Cross(t.restB, rb) + b2Cross(t.restC, rc);
        const float cosine = b2Dot(t.restA, ra) + b2Dot(t.restB, rb) + b2Dot(t.restC, rc);
        const float length = std::sqrt(sine * sine + cosine * cosine);
        if (!(length > 0.0f)) continue;
        b2Rot turn;
        turn.s = sine / length;
        turn.c = cosine / length;
        const float f = k * t.strength;
        va += f * (centre + b2Mul(turn, t.restA) - qa);
        vb += f * (centre + b2Mul(turn, t.restB) - qb);
        vc += f * (centre + b2Mul(turn, t.restC) - qc);
    }
}
