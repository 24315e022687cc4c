/*
 * Keeps the keyframes of a track sorted by frame and answers which of them a position or a
 * playback step touches. AddKeyframe finds the place with InsertIndex, builds the keyframe around
 * its channel map and lets PlaceKeyframe shift the later ones up. The searches bisect the array,
 * so they depend on that order and on frames being distinct. Changes are pulled upwards: a store
 * takes the newest change index of its keyframes, and a keyframe that of its keys. The templates
 * are instantiated at the end for each key type.
 */
#include "runner/sequence/keyframe_store.h"

#include <algorithm>
#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence_prototypes.h"

// ---- keyframes ----

CKeyframeBase::CKeyframeBase()
{
    m_objectKind = OBJKIND_KEYFRAME;
    Sequence_ApplyPrototype(this, &g_pSequenceKeyframePrototype, "SequenceKeyframe", "SequenceKeyframePrototype");
}

// Starts with an empty map of its own, which AddKeyframeCommon deletes before putting another in
// its place.
template <class K>
Keyframe<K>::Keyframe() : m_channels(new KeyframeChannelMap<K>())
{
}

// The keys are collected objects of their own.
template <class K>
Keyframe<K>::~Keyframe()
{
    delete m_channels;
}

// Curves that keys name by id are not added here; GetNewCurve makes registered curves global
// objects while the collector is on.
template <class K>
bool Keyframe<K>::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (m_channels)
        m_channels->ForEach([](int, K& key) {
            if (key) AddGCRefObj(key, false);
        });
    return true;
}

// Each key is compared with the index from before the loop, so the result is the newest key's
// index whatever order the map is walked in: 5 with keys at 9 and 7 becomes 9.
template <class K>
void Keyframe<K>::UpdateDirtiness()
{
    if (!m_channels) return;
    const int c0 = m_changeIndex;
    m_channels->ForEach([&](int, K& key) {
        if (key && key->IsDirty(c0)) m_changeIndex = std::max(m_changeIndex, key->m_changeIndex);
    });
}

// A real keyframe follows the registered curves its keys name, and its keys as well: a key whose
// value changes must rebuild the parameter caches that sampled it.
template <>
void Keyframe<CRealTrackKey*>::UpdateDirtiness()
{
    if (!m_channels) return;
    const int c0 = m_changeIndex;
    m_channels->ForEach([&](int, CRealTrackKey*& key) {
        // A key whose m_curveIndex names no registered curve, such as -1, gets null from
        // GetCurveFromID and is judged by its own changes alone.
        if (!key) return;
        if (CAnimCurve* curve = g_AnimCurveManager.GetCurveFromID(key->m_curveIndex))
            if (curve->IsDirty(c0)) m_changeIndex = std::max(m_changeIndex, curve->m_changeIndex);
        if (key->IsDirty(c0)) m_changeIndex = std::max(m_changeIndex, key->m_changeIndex);
    });
}

// Walks the current map, so it has to run after m_channels has been given its final value.
template <class K>
void Keyframe<K>::ResolveChannelLinkage()
{
    if (!m_channels) return;
    m_channels->ForEach([this](int, K& key) { DeterminePotentialRoot(this, key); });
}

// First in table order, which need not be the lowest channel number. Null when the map is missing
// or holds nothing.
template <class K>
K Keyframe<K>::FirstKey() const
{
    if (!m_channels) return nullptr;
    for (int i = 0; i < m_channels->GetTableSize(); ++i)
        if (m_channels->IsUsed(i)) return m_channels->At(i).v;
    return nullptr;
}

// ---- stores ----

IKeyframeStore::IKeyframeStore()
{
    m_objectKind = OBJKIND_KEYFRAME_STORE;
    Sequence_ApplyPrototype(this, &g_pSequenceKeyframeStorePrototype, "SequenceKeyframeStore",
                            "SequenceKeyframeStorePrototype");
}

IKeyframeStore::~IKeyframeStore()
{
    // With the collector on, the keyframes are collected objects and just the array is freed; with
    // it off, the store owns them.
    if (!g_fGarbageCollection)
        for (int i = 0; i < m_numKeyframes; ++i) delete m_keyframes[i];
    VXFree(m_keyframes);
    m_keyframes = nullptr;
    m_numKeyframes = m_maxKeyframes = 0;
}

bool IKeyframeStore::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    for (int i = 0; i < m_numKeyframes; ++i)
        if (m_keyframes[i]) AddGCRefObj(m_keyframes[i], false);
    return true;
}

void IKeyframeStore::UpdateDirtiness()
{
    const int c0 = m_changeIndex;
    for (int i = 0; i < m_numKeyframes; ++i) {
        CKeyframeBase* k = m_keyframes[i];
        if (k && k->IsDirty(c0)) m_changeIndex = std::max(m_changeIndex, k->m_changeIndex);
    }
}

// Answers -1 when a keyframe already has exactly this frame. With keyframes at 0, 10 and 20, frame
// 15 gives 2, frame 25 gives 3 and frame 10 gives -1.
int IKeyframeStore::InsertIndex(float frame) const
{
    for (int i = 0; i < m_numKeyframes; ++i)
        if (m_keyframes[i]->m_frame == frame) return -1;
    int at = m_numKeyframes;
    for (int i = 0; i < m_numKeyframes; ++i)
        if (m_keyframes[i]->m_frame > frame) {
            at = i;
            break;
        }
    return at;
}

// The index must come from InsertIndex, or the order the searches need is lost. Growth doubles the
// capacity and may move the array.
void IKeyframeStore::PlaceKeyframe(int index, CKeyframeBase* keyframe)
{
    if (m_numKeyframes >= m_maxKeyframes) {
        const int capacity = m_maxKeyframes == 0 ? 1 : m_maxKeyframes * 2;
        m_keyframes = static_cast<CKeyframeBase**>(VXRealloc(m_keyframes, sizeof(CKeyframeBase*) * size_t(capacity)));
        m_maxKeyframes = capacity;
    }
    // The two ranges overlap, hence memmove. Placing at index 1 of 3 moves two pointers; placing
    // at the end moves none.
    std::memmove(&m_keyframes[index + 1], &m_keyframes[index], sizeof(CKeyframeBase*) * size_t(m_numKeyframes - index));
    m_keyframes[index] = keyframe;
    ++m_numKeyframes;
    DeterminePotentialRoot(this, keyframe);
}

namespace {

// The last keyframe whose frame is at most x (below x when !atCounts), by bisection; 0 when none.
int LastAtOrBefore(CKeyframeBase* const* k, int count, float x, bool atCounts)
{
    // For frames 0, 10, 20 and x = 10 the answer is 1 when atCounts, else 0. As 0 also stands for
    // none, the caller must first rule out that all frames lie beyond x.
    int lo = 0, hi = count;
    int probe = (lo + hi) / 2;
    while (probe != lo) {
        const float f = k[probe]->m_frame;
        if (f < x || (atCounts && f == x)) lo = probe;
        else hi = probe;
        probe = (lo + hi) / 2;
    }
    return lo;
}

}  // namespace

// Finds the keyframes touched between a and b, given in playing order: first is the one met first,
// so going backwards it has the higher index. On false neither index is written.
bool IKeyframeStore::GetKeyframeIndexRange(float a, float b, int& first, int& second, float direction, bool inclusive,
                                           float end) const
{
    const float lo = std::min(a, b), hi = std::max(a, b);
    bool keyAtHi, endAtLo;
    if (direction > 0) {
        // Going forwards, a keyframe starting exactly at hi is left to the next step: 0 to 10
        // leaves out a start at 10, and 10 to 20 takes it. At the end of the sequence no step
        // follows, so inclusive lets it in. Going backwards, the same holds for a keyframe ending
        // at lo, with 0 as the last stop.
        keyAtHi = hi == end && inclusive;
        endAtLo = true;
    } else {
        keyAtHi = true;
        endAtLo = lo == 0 && inclusive;
    }
    const int n = m_numKeyframes;
    if (n == 0) return false;
    CKeyframeBase* const* k = m_keyframes;
    const float firstFrame = k[0]->m_frame;
    if (firstFrame > hi || (firstFrame == hi && !keyAtHi)) return false;
    const CKeyframeBase* last = k[n - 1];
    if (!last->m_stretch) {
        const float lastEnd = last->m_frame + last->m_length;
        if (lo > lastEnd || (lo == lastEnd && !endAtLo)) return false;
    }
    int s = LastAtOrBefore(k, n, lo, true);
    const float sEnd = k[s]->m_frame + k[s]->m_length;
    // The keyframe found may have ended before the step begins, in which case the next one is the
    // candidate.
    if (lo > sEnd || (lo == sEnd && !endAtLo)) ++s;
    const int t = LastAtOrBefore(k, n, hi, keyAtHi);
    // The step fell into a gap. With keyframes at 0 and 10, both 5 long, a step from 6 to 8 moves
    // s on to 1 while t is 0.
    if (t < s) return false;
    if (a > b) first = t, second = s;
    else first = s, second = t;
    return true;
}

// Splits a step that wraps or turns into two legs: slot 0 holds the leg before that point and slot
// 1 the leg after it. A slot that finds nothing keeps -1, and so do both under an unknown mode.
bool IKeyframeStore::GetKeyframeIndexRanges(int mode, float rate, float length, float from, float to, float direction,
                                            int* firstIndices, int* secondIndices, bool inclusive,
                                            bool forceSplit) const
{
    firstIndices[0] = firstIndices[1] = secondIndices[0] = secondIndices[1] = -1;
    auto range = [&](float x, float y, int slot, float d, bool incl, float e) {
        return GetKeyframeIndexRange(x, y, firstIndices[slot], secondIndices[slot], d, incl, e);
    };
    switch (mode) {
    case SEQ_LOOP_STOP:
        return range(from, to, 0, direction, inclusive, length);
    case SEQ_LOOP_LOOP:
        if (direction > 0) {
            if (from <= to && !forceSplit) return range(from, to, 0, direction, inclusive, length);
            // The head already stood on the end, so there is no leg before the wrap.
            if (from == length && inclusive) return range(0, to, 1, direction, inclusive, length);
            // With length 60, a step from 55 to 5 becomes 55 to 60 and 0 to 5. Both legs are
            // computed before the or; joining the calls directly would skip the second whenever
            // the first succeeds and leave slot 1 at -1.
            const bool r0 = range(from, length, 0, direction, inclusive, length);
            const bool r1 = range(0, to, 1, direction, inclusive, length);
            return r0 || r1;
        } else {
            if (to <= from && !forceSplit) return range(from, to, 0, direction, inclusive, length);
            if (from == 0 && inclusive) return range(length, to, 1, direction, inclusive, length);
            const bool r0 = range(from, 0, 0, direction, inclusive, length);
            const bool r1 = range(length, to, 1, direction, inclusive, length);
            return r0 || r1;
        }
    case SEQ_LOOP_PINGPONG: {
        // A step shorter than eps in the current direction means the head turned in the update.
        const float eps = rate > 0 ? 0.99f / rate : 0.0f;
        if (direction > 0) {
            // At rate 60 eps is 0.0165, so a forward step from 0.010 to 0.015 counts as turned and
            // becomes 0.010 down to 0, then 0 up to 0.015. With inclusive false the end argument,
            // here -1, plays no part.
            if (from <= to && !forceSplit && to - from >= eps) return range(from, to, 0, direction, false, -1);
            if (from <= 0 && inclusive) return range(0, to, 1, direction, inclusive, length);
            const bool r0 = range(from, 0, 0, -direction, false, -1);
            const bool r1 = range(0, to, 1, direction, inclusive, length);
            return r0 || r1;
        } else {
            if (to <= from && !forceSplit && from - to >= eps) return range(from, to, 0, direction, false, -1);
            if (from >= length && inclusive) return range(length, to, 1, direction, inclusive, length);
            const bool r0 = range(from, length, 0, -direction, false, -1);
            const bool r1 = range(length, to, 1, direction, inclusive, length);
            return r0 || r1;
        }
    }
    default:
        return false;
    }
}

// From its frame (included) to its frame plus its length (excluded); a stretched keyframe until
// the next keyframe's frame, and a stretched last keyframe for ever.
bool IKeyframeStore::WindowHolds(int i, float position) const
{
    const CKeyframeBase* k = m_keyframes[i];
    if (position < k->m_frame) return false;
    if (k->m_stretch) return i + 1 >= m_numKeyframes || position < m_keyframes[i + 1]->m_frame;
    return position < k->m_frame + k->m_length;
}

// The keyframe whose window holds position, or -1, with the bisection's lower bound.
int IKeyframeStore::SearchWindow(float position, int* lowerBound) const
{
    // Needs at least one keyframe, which both callers check, because the first probe reads the
    // array at once. A hit inside the loop returns without writing lowerBound, so that value is
    // meaningful only after a miss.
    int lo = 0, hi = m_numKeyframes;
    int probe = m_numKeyframes / 2;
    for (;;) {
        if (WindowHolds(probe, position)) return probe;
        if (position < m_keyframes[probe]->m_frame) hi = probe;
        else lo = probe;
        const int next = (lo + hi) / 2;
        if (next == lo) break;
        probe = next;
    }
    *lowerBound = lo;
    // The loop can end on an index it never probed. With keyframes at 0 and 10 and position 3, the
    // probe at 1 lowers hi to 1 and the loop stops with lo 0, which is tested here.
    return WindowHolds(lo, position) ? lo : -1;
}

int IKeyframeStore::GetKeyframeIndexAtFrame(float position, float length) const
{
    if (m_numKeyframes == 0) return -1;
    int lo = 0;
    const int hit = SearchWindow(position, &lo);
    if (hit >= 0) return hit;
    const CKeyframeBase* k = m_keyframes[lo];
    // A window excludes its end, so the very last position would belong to no keyframe. A keyframe
    // at 50 with length 10 is therefore still found at position 60 when the length is 60.
    if (position == length && lo == m_numKeyframes - 1 && !k->m_stretch && k->m_frame + k->m_length == length)
        return lo;
    return -1;
}

// Writes only what it finds: without a holding window both pointers stay as they were, and next
// stays when the current keyframe is the last. The caller has to preset them.
void IKeyframeStore::GetKeyFramesAroundBase(float position, CKeyframeBase** current, CKeyframeBase** next) const
{
    if (m_numKeyframes == 0) return;
    int lo = 0;
    const int hit = SearchWindow(position, &lo);
    if (hit < 0) return;
    *current = m_keyframes[hit];
    if (hit + 1 < m_numKeyframes) *next = m_keyframes[hit + 1];
}

template <class K>
CKeyFrameStore<K>::CKeyFrameStore() = default;

template <class K>
CKeyFrameStore<K>::~CKeyFrameStore() = default;

// On success the keyframe owns channels and its destructor deletes the map. On false, for a frame
// already taken, nothing has been touched and the map is still the caller's.
template <class K>
bool CKeyFrameStore<K>::AddKeyframeCommon(float frame, float length, bool stretch, bool disabled,
                                          KeyframeChannelMap<K>* channels)
{
    const int at = InsertIndex(frame);
    if (at < 0) return false;
    auto* keyframe = new Keyframe<K>();
    keyframe->m_frame = frame;
    keyframe->m_length = length;
    keyframe->m_stretch = stretch;
    keyframe->m_disabled = disabled;
    delete keyframe->m_channels;
    keyframe->m_channels = channels ? channels : new KeyframeChannelMap<K>();
    keyframe->ResolveChannelLinkage();
    PlaceKeyframe(at, keyframe);
    keyframe->SignalChange();
    SignalChange();
    return true;
}

template <class K>
bool CKeyFrameStore<K>::AddKeyframe(float frame, float length, bool stretch, bool disabled,
                                    KeyframeChannelMap<K>* channels)
{
    return AddKeyframeCommon(frame, length, stretch, disabled, channels);
}

// Keys name their curves by id, so the linkage step above, which sees only the keys, does not
// reach them; they are linked to the store here. The map now belongs to the keyframe but is the
// same object, so walking it after the add is valid.
template <>
bool CKeyFrameStore<CRealTrackKey*>::AddKeyframe(float frame, float length, bool stretch, bool disabled,
                                                 KeyframeChannelMap<CRealTrackKey*>* channels)
{
    const bool added = AddKeyframeCommon(frame, length, stretch, disabled, channels);
    if (added && channels)
        channels->ForEach([this](int, CRealTrackKey*& key) {
            if (!key) return;
            if (CAnimCurve* curve = g_AnimCurveManager.GetCurveFromID(key->m_curveIndex))
                DeterminePotentialRoot(this, curve);
        });
    return added;
}

#define SEQUENCE_INSTANTIATE_KEY(K) \
    template class Keyframe<K>;     \
    template class CKeyFrameStore<K>;
// The template bodies live in this source, so a key type has to be in this list for other sources
// to link against its classes. The explicit versions for real keys must stay above this line, or
// the general ones would be instantiated first.
SEQUENCE_KEY_TYPES(SEQUENCE_INSTANTIATE_KEY)
#undef SEQUENCE_INSTANTIATE_KEY
