#pragma once
// Animation curves: a curve maps a position in [0, 1] to a value per named channel. A channel's
// points are sampled (linearly, as a centripetal Catmull-Rom spline or as cubic Bezier segments)
// into a cache that is rebuilt only when the channel or one of its points changed; evaluating is
// a bisection of the cache and one linear interpolation.
#include <cstdint>

#include "runner/sequence/sequence_base.h"

class CSequenceParameterTrack;

enum : int32_t { ANIMCURVE_LINEAR = 0, ANIMCURVE_CATMULLROM = 1, ANIMCURVE_BEZIER = 2 };

// One sample of a cache: a position and its value.
struct SCurveSample {
    float x;
    float value;
};

class CCurvePoint final : public CSequenceBaseClass {
public:
    float m_x = 0;
    float m_value = 0;
    float m_inHandleX = 0, m_inHandleY = 0;  // towards the previous point, offsets from this one
    float m_outHandleX = 0, m_outHandleY = 0;  // towards the next point

    CCurvePoint();
};

class CAnimCurveChannel final : public CSequenceBaseClass {
public:
    char* m_name = nullptr;
    int32_t m_type = ANIMCURVE_LINEAR;  // any other value samples linearly
    int32_t m_iterations = 16;  // samples per interval (Bezier: twice this)
    int32_t m_numPoints = 0;
    CCurvePoint** m_points = nullptr;
    int32_t m_numCachedPoints = 0;
    int32_t m_maxCachedPoints = 0;
    SCurveSample* m_cachedPoints = nullptr;

    CAnimCurveChannel();
    ~CAnimCurveChannel() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void UpdateDirtiness() override;

    void SetName(const char* name);
    // Replaces the points with these, in order; the cache is emptied.
    void SetPoints(CCurvePoint* const* points, int count);

    // The value at x (clamped to [0, 1]): one sample gives its value, none gives 0.
    float Evaluate(float x);
    const SCurveSample* GetCachedPoints(int& count);
    bool NeedsRegen();
    void UpdateCachedPoints(bool closed, bool clampX, bool normalise);
    void ScrubCachedPoints() { m_numCachedPoints = 0; }
    SCurveSample* AllocNewCachedPoint();
    void ComputeCatmullRom(bool closed, bool clampX, bool normalise);
    void ComputeBezier();

private:
    void BringCacheUpToDate();
};

class CAnimCurve final : public CSequenceBaseClass {
public:
    int32_t m_id = -1;  // slot in the curve manager; -1 for a curve a key or track owns
    char* m_name = nullptr;
    int32_t m_numChannels = 0;
    CAnimCurveChannel** m_channels = nullptr;
    bool m_fromGameData = false;

    CAnimCurve();
    ~CAnimCurve() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void PreFree() override;
    void UpdateDirtiness() override;

    void SetName(const char* name);
    void SetChannels(CAnimCurveChannel* const* channels, int count);

    // Appends channel channelIndex's samples to the track's cache of trackChannel, the curve's
    // [0, 1] laid over frames frame to frame + length and its values multiplied by scale.
    void Evaluate(CSequenceParameterTrack* track, int channelIndex, int trackChannel, float frame, float length,
                  float scale);
};

// t + d^alpha, d the distance from (x0, y0) to (x1, y1); a squared distance of exactly 0 counts as
// 0.0001, so repeated end points still advance the knots.
double CatmullRomTime(double t, float x0, float y0, float x1, float y1, float alpha);

// The registered curves, by id (= slot; ids are reused).
class CAnimCurveManager {
public:
    int32_t m_numCurves = 0;
    int32_t m_maxCurves = 0;
    CAnimCurve** m_curves = nullptr;

    CAnimCurveManager() = default;
    ~CAnimCurveManager();
    CAnimCurveManager(const CAnimCurveManager&) = delete;
    CAnimCurveManager& operator=(const CAnimCurveManager&) = delete;

    // A new empty curve in the first free slot; a global object while the collector is on.
    CAnimCurve* GetNewCurve();
    CAnimCurve* GetCurveFromID(int id) const { return (id >= 0 && id < m_maxCurves) ? m_curves[id] : nullptr; }
    bool IsLiveCurve(const CAnimCurve* curve) const;
    // Takes the curve out of its slot when it has one; answers whether it had.
    bool RemoveCurve(const CAnimCurve* curve);
    // Lets go of every curve (deleted with the collector off) and of the slots.
    void Clean();
};

extern CAnimCurveManager g_AnimCurveManager;
