/*
 * Samples animation curve channels into caches, evaluates them and keeps the registry through
 * which curves are reached by id. A request for a value or for the samples first asks NeedsRegen,
 * which compares the points' change indexes with the channel's own; a stale cache is refilled by
 * UpdateCachedPoints according to the channel's type. Change indexes travel upwards, from point to
 * channel to curve, when UpdateDirtiness runs. Catmull-Rom computations share one global scratch
 * buffer, so two of them must not run at once. In the manager's slot array the index is the
 * curve's id and null marks a free slot.
 */
#include "runner/sequence/anim_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence_prototypes.h"

// Destroying the manager frees just the slot array; letting go of the curves themselves is the
// work of Clean.
CAnimCurveManager g_AnimCurveManager;

// The Catmull-Rom scratch points: shared by every computation, only ever grown.
SCurveSample* g_ScratchPoints = nullptr;
// Capacity in samples; g_NumScratchPoints counts those the latest computation filled.
int g_MaxScratchPoints = 0;
int g_NumScratchPoints = 0;

namespace {

// The buffer may move when it grows, so a pointer into it has to be taken after this call, as
// ComputeCatmullRom does. It grows to exactly n, and old contents count as gone even when nothing
// is reallocated.
void _AllocScratchPoints(int n)
{
    g_NumScratchPoints = 0;
    if (g_MaxScratchPoints >= n) return;
    g_ScratchPoints = static_cast<SCurveSample*>(VXRealloc(g_ScratchPoints, sizeof(SCurveSample) * size_t(n)));
    g_MaxScratchPoints = n;
}

// The old text is released before the new one is copied, so text must not point into old. A null
// text leaves the name null, which the destructors allow for.
char* CopyText(char* old, const char* text)
{
    if (old) VXStrFree(old);
    return text ? VXStrDup(text) : nullptr;
}

struct Pair {
    float x, y;
};

// w1 * a + w2 * b in double precision, kept as single precision.
Pair Blend(double w1, Pair a, double w2, Pair b) { return {float(w1 * a.x + w2 * b.x), float(w1 * a.y + w2 * b.y)}; }

}  // namespace

// ---- points ----

CCurvePoint::CCurvePoint()
{
    m_objectKind = OBJKIND_CURVE_POINT;
    Sequence_ApplyPrototype(this, &g_pCurvePointPrototype, "CurvePoint", "CurvePointPrototype");
}

// ---- channels ----

CAnimCurveChannel::CAnimCurveChannel()
{
    m_objectKind = OBJKIND_ANIMCURVE_CHANNEL;
    Sequence_ApplyPrototype(this, &g_pAnimCurveChannelPrototype, "AnimationCurveChannel",
                            "AnimationCurveChannelPrototype");
}

// The points are collected objects of their own.
CAnimCurveChannel::~CAnimCurveChannel()
{
    if (m_name) VXStrFree(m_name);
    VXFree(m_points);
    VXFree(m_cachedPoints);
}

// The points hang off a plain array, so they are handed to the collector here one by one; null
// entries are allowed. The cached samples hold no object references.
bool CAnimCurveChannel::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    for (int i = 0; i < m_numPoints; ++i)
        if (m_points[i]) AddGCRefObj(m_points[i], false);
    return true;
}

// One dirty point is enough: the rebuild samples all points and raises m_changeIndex to the newest
// of them, so the rest need no look.
void CAnimCurveChannel::UpdateDirtiness()
{
    for (int i = 0; i < m_numPoints; ++i) {
        CCurvePoint* p = m_points[i];
        if (p && p->IsDirty(m_changeIndex)) {
            UpdateCachedPoints(false, true, true);
            return;
        }
    }
}

void CAnimCurveChannel::SetName(const char* name)
{
    m_name = CopyText(m_name, name);
    SignalChange();
}

// The old array is freed first, so points must not be this channel's own m_points. The count stays
// 0 until all slots are filled, so a walk over the points in between sees none rather than unset
// pointers.
void CAnimCurveChannel::SetPoints(CCurvePoint* const* points, int count)
{
    VXFree(m_points);
    m_points = nullptr;
    m_numPoints = 0;
    if (count > 0) {
        m_points = static_cast<CCurvePoint**>(VXAlloc(sizeof(CCurvePoint*) * size_t(count)));
        for (int i = 0; i < count; ++i) {
            m_points[i] = points[i];
            DeterminePotentialRoot(this, points[i]);
        }
        m_numPoints = count;
    }
    ScrubCachedPoints();
    SignalChange();
}

// m_dirtinessCheckIndex remembers the global counter at the last scan, so while nothing anywhere
// has changed the points are not scanned again. It is stamped before a true answer too, so the
// caller must rebuild at once: a second call with an unchanged counter and a filled cache answers
// false.
bool CAnimCurveChannel::NeedsRegen()
{
    // ScrubCachedPoints relies on this: emptying the cache is enough to force a rebuild. A channel
    // whose points yield no samples tries again at each request.
    if (m_numCachedPoints == 0) return true;
    if (m_dirtinessCheckIndex >= g_CurrSeqObjChangeIndex) return false;
    for (int i = 0; i < m_numPoints; ++i) {
        CCurvePoint* p = m_points[i];
        if (p && p->IsDirty(m_changeIndex)) {
            m_dirtinessCheckIndex = g_CurrSeqObjChangeIndex;
            return true;
        }
    }
    m_dirtinessCheckIndex = g_CurrSeqObjChangeIndex;
    return false;
}

// The rebuilt cache counts as the newest change so far: the last number handed out, not the
// counter itself, which the next change of a point takes and must still be seen as newer.
void CAnimCurveChannel::BringCacheUpToDate()
{
    if (!NeedsRegen()) return;
    UpdateCachedPoints(false, true, true);
    m_changeIndex = std::max(m_changeIndex, g_CurrSeqObjChangeIndex - 1);
}

// The pointer stays good only until the cache is next refilled, since growing it may move the
// array.
const SCurveSample* CAnimCurveChannel::GetCachedPoints(int& count)
{
    BringCacheUpToDate();
    count = m_numCachedPoints;
    return m_cachedPoints;
}

// Capacity doubles from 1 (1, 2, 4, 8), so filling a cache costs few reallocations. The returned
// pointer must be used before the next call, which may move the array.
SCurveSample* CAnimCurveChannel::AllocNewCachedPoint()
{
    if (m_numCachedPoints >= m_maxCachedPoints) {
        int capacity = m_maxCachedPoints == 0 ? 1 : m_maxCachedPoints * 2;
        m_cachedPoints = static_cast<SCurveSample*>(VXRealloc(m_cachedPoints, sizeof(SCurveSample) * size_t(capacity)));
        m_maxCachedPoints = capacity;
    }
    SCurveSample* s = &m_cachedPoints[m_numCachedPoints++];
    *s = {0, 0};
    return s;
}

// Restarts the count but keeps the allocation for the refill. Afterwards m_changeIndex is at least
// that of the newest point, so the points just sampled no longer look newer than the cache.
void CAnimCurveChannel::UpdateCachedPoints(bool closed, bool clampX, bool normalise)
{
    m_numCachedPoints = 0;
    if (m_type == ANIMCURVE_CATMULLROM) {
        ComputeCatmullRom(closed, clampX, normalise);
    } else if (m_type == ANIMCURVE_BEZIER) {
        ComputeBezier();
    } else {
        for (int i = 0; i < m_numPoints; ++i) {
            // Linear sampling passes over a null point, whereas both spline computations give up
            // on one and leave the cache empty.
            if (!m_points[i]) continue;
            *AllocNewCachedPoint() = {m_points[i]->m_x, m_points[i]->m_value};
        }
    }
    for (int i = 0; i < m_numPoints; ++i)
        if (m_points[i]) m_changeIndex = std::max(m_changeIndex, m_points[i]->m_changeIndex);
}

// With n points, each of the n - 1 segments gives 2 * m_iterations samples and the last point is
// added once: 3 points at 16 iterations make 2 * 32 + 1 = 65. Below one iteration just the last
// point is stored, which makes the channel constant.
void CAnimCurveChannel::ComputeBezier()
{
    const int n = m_numPoints;
    if (n <= 1) {
        dbg_csol->Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!m_points[i]) return;
    const int m = m_iterations;
    if (m >= 1) {
        // At 16 iterations the step is 1/32 and t runs from 0 to 31/32; t = 1 is left out because
        // the next segment's first sample, or the closing point, supplies it.
        const float step = 1.0f / float(2 * m);
        for (int i = 0; i + 1 < n; ++i) {
            const CCurvePoint* p0 = m_points[i];
            const CCurvePoint* p1 = m_points[i + 1];
            // The handles are offsets, so adding the point gives the control point; the factor 3
            // of the cubic's two middle terms is multiplied in once here instead of for each
            // sample.
            const float q0x3 = 3.0f * (p0->m_x + p0->m_outHandleX), q0y3 = 3.0f * (p0->m_value + p0->m_outHandleY);
            const float q1x3 = 3.0f * (p1->m_x + p1->m_inHandleX), q1y3 = 3.0f * (p1->m_value + p1->m_inHandleY);
            for (int j = 0; j < 2 * m; ++j) {
                const float t = float(j) * step;
                const float u = 1.0f - t;
                SCurveSample* s = AllocNewCachedPoint();
                s->x = ((q0x3 * u * u * t + p0->m_x * u * u * u) + q1x3 * u * t * t) + p1->m_x * t * t * t;
                s->value = ((q0y3 * u * u * t + p0->m_value * u * u * u) + q1y3 * u * t * t) + p1->m_value * t * t * t;
            }
        }
    }
    *AllocNewCachedPoint() = {m_points[n - 1]->m_x, m_points[n - 1]->m_value};
}

// The squared distance is already d^2, hence the exponent alpha / 2. For alpha 0.5 that is a
// fourth root, taken as two square roots: points 4 apart give 16, then 4, then 2, so the knot lies
// at t + 2.
double CatmullRomTime(double t, float x0, float y0, float x1, float y1, float alpha)
{
    const float dx = x1 - x0, dy = y1 - y0;
    float sq = dx * dx + dy * dy;
    if (sq == 0.0f) sq = 0.0001f;
    if (alpha == 0.5f) return t + std::sqrt(std::sqrt(double(sq)));
    return t + std::pow(double(sq), double(alpha) * 0.5);
}

void CAnimCurveChannel::ComputeCatmullRom(bool /*closed*/, bool clampX, bool normalise)
{
    const int n = m_numPoints;
    if (n <= 1) {
        dbg_csol->Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!m_points[i]) return;
    _AllocScratchPoints(n + 2);
    float lo = 0, range = 1;
    if (normalise) {
        lo = m_points[0]->m_value;
        float hi = lo;
        for (int i = 1; i < n; ++i) {
            lo = std::min(lo, m_points[i]->m_value);
            hi = std::max(hi, m_points[i]->m_value);
        }
        // The range is at least 1, so small spans are not stretched and a flat channel does not
        // divide by zero. Values from 10 to 30 give lo 10 and range 20: 20 becomes 0.5 for the
        // spline and 0.5 * 20 + 10 = 20 when stored.
        range = std::max(hi - lo, 1.0f);
    }
    const float scale = 1.0f / range;
    SCurveSample* sp = g_ScratchPoints;
    for (int i = 0; i < n; ++i) sp[i + 1] = {m_points[i]->m_x, (m_points[i]->m_value - lo) * scale};
    // Each interval needs a neighbour on both sides, so the end points are doubled: A B C becomes
    // A A B C C. The zero distance this creates is what CatmullRomTime replaces, keeping t1 - t0
    // and t3 - t2 above 0.
    sp[0] = sp[1];
    sp[n + 1] = sp[n];
    g_NumScratchPoints = n + 2;

    const int m = m_iterations;
    for (int j = 0; j + 1 < n && m >= 1; ++j) {
        const Pair p0{sp[j].x, sp[j].value}, p1{sp[j + 1].x, sp[j + 1].value};
        const Pair p2{sp[j + 2].x, sp[j + 2].value}, p3{sp[j + 3].x, sp[j + 3].value};
        const double t0 = 0;
        const double t1 = CatmullRomTime(t0, p0.x, p0.y, p1.x, p1.y, 0.5f);
        const double t2 = CatmullRomTime(t1, p1.x, p1.y, p2.x, p2.y, 0.5f);
        const double t3 = CatmullRomTime(t2, p2.x, p2.y, p3.x, p3.y, 0.5f);
        float previous = p1.x;
        for (int k = 0; k < m; ++k) {
            // Runs from t1 up to, but not including, t2. At k = 0 the blends reduce to p1, so the
            // curve passes through its points, and p2 comes from the next interval or the closing
            // sample.
            const double t = t1 + double(k) * (t2 - t1) / double(m);
            const Pair a1 = Blend((t1 - t) / (t1 - t0), p0, (t - t0) / (t1 - t0), p1);
            const Pair a2 = Blend((t2 - t) / (t2 - t1), p1, (t - t1) / (t2 - t1), p2);
            const Pair a3 = Blend((t3 - t) / (t3 - t2), p2, (t - t2) / (t3 - t2), p3);
            const Pair b1 = Blend((t2 - t) / (t2 - t0), a1, (t - t0) / (t2 - t0), a2);
            const Pair b2 = Blend((t3 - t) / (t3 - t1), a2, (t - t1) / (t3 - t1), a3);
            const Pair s = Blend((t2 - t) / (t2 - t1), b1, (t - t1) / (t2 - t1), b2);
            float x = s.x;
            if (clampX) {
                // Evaluate bisects on x, so a spline that swings back must not reorder the
                // samples. With previous 0.40 and p2.x 0.50, an x of 0.38 becomes 0.40 and one of
                // 0.53 becomes 0.50.
                x = std::min(std::max(x, previous), p2.x);
                previous = x;
            }
            *AllocNewCachedPoint() = {x, s.y * range + lo};
        }
    }
    *AllocNewCachedPoint() = {m_points[n - 1]->m_x, m_points[n - 1]->m_value};
}

float CAnimCurveChannel::Evaluate(float x)
{
    BringCacheUpToDate();
    const int c = m_numCachedPoints;
    if (c == 0) return 0;
    if (c == 1) return m_cachedPoints[0].value;
    x = std::min(std::max(x, 0.0f), 1.0f);
    // Narrows to neighbours lo and lo + 1, which needs samples in ascending x. For x = 0.6 in 0,
    // 0.25, 0.5, 0.75, 1 the probe at 2 moves lo to 2, the probe at 3 moves hi to 3, and the
    // weight is 0.1 / 0.25 = 0.4.
    int lo = 0, hi = c - 1;
    int probe = hi / 2;
    while (probe != lo) {
        if (m_cachedPoints[probe].x > x) hi = probe;
        else lo = probe;
        probe = (lo + hi) / 2;
    }
    const SCurveSample& a = m_cachedPoints[lo];
    const SCurveSample& b = m_cachedPoints[lo + 1];
    // Two samples at one x would divide by zero below; the left one decides.
    if (a.x == b.x) return a.value;
    return a.value + (b.value - a.value) * (x - a.x) / (b.x - a.x);
}

// ---- curves ----

CAnimCurve::CAnimCurve()
{
    m_objectKind = OBJKIND_ANIMCURVE;
    Sequence_ApplyPrototype(this, &g_pAnimCurvePrototype, "AnimationCurve", "AnimationCurvePrototype");
}

CAnimCurve::~CAnimCurve()
{
    if (m_name) VXStrFree(m_name);
    VXFree(m_channels);
}

bool CAnimCurve::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    for (int i = 0; i < m_numChannels; ++i)
        if (m_channels[i]) AddGCRefObj(m_channels[i], false);
    return true;
}

// A registered curve leaves its slot and the global objects before it goes.
void CAnimCurve::PreFree()
{
    // RemoveCurve answers false for a curve without a slot, so one owned by a key or track skips
    // the global objects.
    if (g_AnimCurveManager.RemoveCurve(this) && g_fGarbageCollection) RemoveGlobalObject(this);
    VXObjectBase::PreFree();
}

void CAnimCurve::Free(bool keepMap) { CSequenceBaseClass::Free(keepMap); }

void CAnimCurve::UpdateDirtiness()
{
    // Channels are compared with the index from before the loop, so raising it for one channel
    // does not hide another.
    const int c0 = m_changeIndex;
    for (int i = 0; i < m_numChannels; ++i) {
        CAnimCurveChannel* ch = m_channels[i];
        if (ch && ch->IsDirty(c0)) m_changeIndex = std::max(m_changeIndex, ch->m_changeIndex);
    }
}

void CAnimCurve::SetName(const char* name)
{
    m_name = CopyText(m_name, name);
    SignalChange();
}

// As with a channel's points, the old array goes first and the count is set last.
void CAnimCurve::SetChannels(CAnimCurveChannel* const* channels, int count)
{
    VXFree(m_channels);
    m_channels = nullptr;
    m_numChannels = 0;
    if (count > 0) {
        m_channels = static_cast<CAnimCurveChannel**>(VXAlloc(sizeof(CAnimCurveChannel*) * size_t(count)));
        for (int i = 0; i < count; ++i) {
            m_channels[i] = channels[i];
            DeterminePotentialRoot(this, channels[i]);
        }
        m_numChannels = count;
    }
    IsDirty(m_changeIndex);
    SignalChange();
}

// An index out of range or a null channel appends nothing. Fetching the samples may rebuild the
// channel's cache first.
void CAnimCurve::Evaluate(CSequenceParameterTrack* track, int channelIndex, int trackChannel, float frame, float length,
                          float scale)
{
    if (channelIndex < 0 || channelIndex >= m_numChannels || !m_channels[channelIndex]) return;
    int count = 0;
    const SCurveSample* samples = m_channels[channelIndex]->GetCachedPoints(count);
    for (int i = 0; i < count; ++i) {
        const SCurveSample s = samples[i];  // the track's array may not alias the channel's
        SCurveSample* out = track->AllocNewCachedPoint(trackChannel);
        // With frame 30, length 60 and scale 3, the sample (0.5, 2) lands at frame 60 with value
        // 6.
        out->x = s.x * length + frame;
        out->value = s.value * scale;
    }
}

// ---- the manager ----

CAnimCurveManager::~CAnimCurveManager() { VXFree(m_curves); }

CAnimCurve* CAnimCurveManager::GetNewCurve()
{
    CAnimCurve* curve = new CAnimCurve();
    if (m_numCurves == m_maxCurves) {
        const int capacity = m_maxCurves == 0 ? 1 : m_maxCurves * 2;
        m_curves = static_cast<CAnimCurve**>(VXRealloc(m_curves, sizeof(CAnimCurve*) * size_t(capacity)));
        // Reallocated memory is not cleared, and the search below takes null to mean free.
        for (int i = m_maxCurves; i < capacity; ++i) m_curves[i] = nullptr;
        m_maxCurves = capacity;
    }
    // Scans from 0, so the id of a removed curve is given out again before higher ones; an id kept
    // after its curve has gone may come to name another curve.
    for (int i = 0; i < m_maxCurves; ++i) {
        if (m_curves[i]) continue;
        m_curves[i] = curve;
        curve->m_id = i;
        ++m_numCurves;
        if (g_fGarbageCollection) AddGlobalObject(curve);
        return curve;
    }
    delete curve;
    return nullptr;
}

// Compares addresses without reading through curve, so a pointer to a curve already gone may be
// passed. A null matches a free slot, hence the extra test.
bool CAnimCurveManager::IsLiveCurve(const CAnimCurve* curve) const
{
    for (int i = 0; i < m_maxCurves; ++i)
        if (m_curves[i] == curve) return curve != nullptr;
    return false;
}

// Without the null test a null curve would match a free slot and lower the count. The curve itself
// is neither deleted nor changed.
bool CAnimCurveManager::RemoveCurve(const CAnimCurve* curve)
{
    for (int i = 0; i < m_maxCurves; ++i) {
        if (m_curves[i] != curve || !curve) continue;
        m_curves[i] = nullptr;
        --m_numCurves;
        return true;
    }
    return false;
}

void CAnimCurveManager::Clean()
{
    for (int i = 0; i < m_maxCurves; ++i) {
        CAnimCurve* curve = m_curves[i];
        if (!curve) continue;
        // The slot is emptied before the curve is let go, so a RemoveCurve call during its release
        // finds nothing and cannot lower the count again.
        m_curves[i] = nullptr;
        if (g_fGarbageCollection) RemoveGlobalObject(curve);
        else delete curve;
    }
    VXFree(m_curves);
    m_curves = nullptr;
    m_numCurves = m_maxCurves = 0;
}
