/*
 * Turns the keyframes of real and colour tracks into per-channel lists of (frame, value) samples
 * and answers playback from those lists. A lookup goes from getValue to getCachedChannelVal, which
 * compares change counters, rebuilds stale channels through UpdateCachedPoints and then
 * interpolates between the samples around the head. UpdateCachedPoints empties a channel with
 * StartChannel before BuildChannel refills it. A linked track takes its keyframes from the end of
 * its chain but keeps its own caches and change indices. calculateAnimDistance builds nothing, so
 * a lookup must have filled the channel first.
 */
#include "runner/sequence/parameter_track.h"

#include <algorithm>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sequence/sequence_prototypes.h"

namespace {

bool HasCurve(int32_t index, const CAnimCurve* embedded) { return index != -1 || embedded != nullptr; }

// The value at head from the sample at or before it (a) and the one after (b): a's own for a step
// lookup, else the straight line between them.
float Between(const SCurveSample& a, const SCurveSample& b, float head, bool linear)
{
    if (!linear) return a.value;
    const float w = b.x - a.x;
    // Two samples on one frame give w = 0; t then stays 0, which avoids the division and yields
    // a's value.
    const float t = w > 0 ? (head - a.x) / w : 0.0f;
    return (1 - t) * a.value + t * b.value;
}

float PlainValue(const CRealTrackKey* key, int) { return key->m_value; }
float PlainValue(const CColorTrackKey* key, int channel) { return ColourChannelValue(key->m_colour, channel); }

// One channel's samples from a store's keyframes. Real and colour tracks differ in which first
// key stands in for a missing channel, where a held value ends and how curve values scale.
template <class K>
void BuildChannel(CSequenceParameterTrack* track, CKeyFrameStore<K>* store, int c, float length, bool colour)
{
    if (!store) return;
    // One past the length, so a stretched last keyframe still holds its value at the final frame:
    // length 60 gives 61.
    const float end = length + 1;
    const int n = store->getKeyframeCount();
    for (int i = 0; i < n; ++i) {
        Keyframe<K>* kf = store->Get(i);
        if (!kf || !kf->m_channels || kf->m_channels->GetUsedCount() == 0) continue;
        K key = kf->GetKey(c);
        if (!key) {
            key = kf->FirstKey();
            if (!key) continue;
            // A real key stands in for a missing channel only if it has a curve; a plain real
            // value belongs to its own channel alone. A colour key may always stand in, since its
            // one packed colour holds all four channels.
            if (!colour && !HasCurve(key->m_curveIndex, key->m_embeddedCurve)) continue;
        }
        const float f = kf->m_frame, l = kf->m_length;
        const bool last = i == n - 1;
        if (!HasCurve(key->m_curveIndex, key->m_embeddedCurve)) {
            const float v = PlainValue(key, c);
            *track->AllocNewCachedPoint(c) = {f, v};
            // A held value needs a second sample at its end, or a linear lookup would slide
            // towards the next keyframe from the start. Spans of one frame or less get no second
            // sample.
            if (kf->m_stretch && last) {
                if (end - f > 1) *track->AllocNewCachedPoint(c) = {(end - f) + f, v};
            } else if (kf->m_stretch) {
                const float g = store->Get(i + 1)->m_frame;
                // With keyframes at 10 and 20, a real track holds up to 20, where the next
                // keyframe adds its own sample, and the lookup picks the later of the two. A
                // colour track holds up to 19 and, when linear, blends from 19 to 20.
                if (g > f + 1) *track->AllocNewCachedPoint(c) = {colour ? g - 1 : g, v};
            } else if (l > 1) {
                *track->AllocNewCachedPoint(c) = {colour ? (l - 1) + f : f + l, v};
            }
            continue;
        }
        // Curves are laid over whole frames: the fraction of the length is dropped, as it is for
        // the stretched spans below. A last keyframe at 40 in a sequence of length 60 spans 61 -
        // 40 = 21.
        float span = float(int(l));
        if (kf->m_stretch) {
            if (last) {
                if (end <= 0) continue;
                span = float(int(end - f));
            } else {
                const float g = store->Get(i + 1)->m_frame;
                if (g > f) span = float(int(g - f));
            }
        }
        CAnimCurve* curve = TrackKey_Curve(key->m_curveEmbedded, key->m_curveIndex, key->m_embeddedCurve);
        // A curve that can't be found costs only this keyframe its samples; the others still fill
        // the channel.
        if (!curve) {
            dbg_csol->Output("Could not find anim curve.\n");
            continue;
        }
        if (curve->m_numChannels <= 0) continue;
        // A curve with too few channels repeats its last one: channel 3 of a two-channel curve
        // reads curve channel 1, and a one-channel curve drives them all.
        const int k = curve->m_numChannels > c ? c : curve->m_numChannels - 1;
        // Plain colour keys already give values in 0 to 1, so colour curves are scaled by 1/255 to
        // share that range in the cache.
        curve->Evaluate(track, k, c, f, span, colour ? 1.0f / 255.0f : 1.0f);
    }
}

}  // namespace

// Alpha is the top byte and red the lowest: 0x80FF4020 gives alpha 128/255, red 32/255, green
// 64/255 and blue 1.
float ColourChannelValue(uint32_t colour, int channel)
{
    switch (channel) {
    case 0:
        return float((colour >> 24) & 0xFF) / 255.0f;
    case 1:
        return float(colour & 0xFF) / 255.0f;
    case 2:
        return float((colour >> 8) & 0xFF) / 255.0f;
    case 3:
        return float((colour >> 16) & 0xFF) / 255.0f;
    default:
        return 0;
    }
}

uint32_t PackColourChannels(const float values[4])
{
    uint32_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        // Truncated toward zero; a negative result, taken as unsigned, is limited like a large one.
        const float scaled = values[i] * 255.0f;
        // The range test keeps the cast defined; NaN fails it too and, like other rejected values,
        // becomes -1 and ends as 255. In range, 0.5 gives 127.5 and is stored as 127, while 1.5
        // gives 382 and is limited to 255.
        const int64_t whole = (scaled > -2147483648.0f && scaled < 2147483648.0f) ? int64_t(scaled) : -1;
        bytes[i] = std::min<uint32_t>(uint32_t(whole), 255u);
    }
    return bytes[1] | bytes[2] << 8 | bytes[3] << 16 | bytes[0] << 24;
}

// ---- the parameter base ----

CSequenceParameterTrack::~CSequenceParameterTrack()
{
    // The sample buffers go first because their pointers live in the entry array, which is itself
    // freed only when it is not the inline one.
    for (int i = 0; i < m_numCachedChannels; ++i) VXFree(m_channelCaches[i].samples);
    if (m_channelCaches != m_inlineCaches) VXFree(m_channelCaches);
}

// The count only grows, so once the entries have moved to the heap they never return to the inline
// array. Growing can move the entries, so a ChannelCache reference or pointer taken before this
// call must not be used after it.
void CSequenceParameterTrack::GrowChannels(int count)
{
    if (count <= m_numCachedChannels) return;
    if (count <= kInlineChannels) {
        m_channelCaches = m_inlineCaches;
    } else if (m_channelCaches == m_inlineCaches) {
        auto* heap = static_cast<ChannelCache*>(VXAlloc(sizeof(ChannelCache) * size_t(count)));
        std::copy(m_inlineCaches, m_inlineCaches + m_numCachedChannels, heap);
        m_channelCaches = heap;
    } else {
        m_channelCaches = static_cast<ChannelCache*>(VXRealloc(m_channelCaches, sizeof(ChannelCache) * size_t(count)));
    }
    // A count of -1 marks the entry as never built, which lets a rebuild pass it over; 0 means
    // built but without samples.
    for (int i = m_numCachedChannels; i < count; ++i) m_channelCaches[i] = {-1, 0, kHintUnchecked, nullptr, {}, 0, 0};
    m_numCachedChannels = count;
}

void CSequenceParameterTrack::StartChannel(int channel)
{
    GrowChannels(channel + 1);
    // Only the count is reset. The buffer and its capacity stay, so a rebuild of similar size
    // allocates nothing.
    m_channelCaches[channel].count = 0;
    m_channelCaches[channel].hint = kHintUnchecked;
}

// The returned pointer is good only until the next append to the channel, which may reallocate the
// buffer. Capacity doubles from 1 (1, 2, 4, 8), so long curves cause few reallocations.
SCurveSample* CSequenceParameterTrack::AllocNewCachedPoint(int channel)
{
    GrowChannels(channel + 1);
    ChannelCache& cache = m_channelCaches[channel];
    if (cache.count < 0) cache.count = 0;
    if (cache.count >= cache.capacity) {
        const int grown = cache.capacity == 0 ? 1 : cache.capacity * 2;
        cache.samples = static_cast<SCurveSample*>(VXRealloc(cache.samples, sizeof(SCurveSample) * size_t(grown)));
        cache.capacity = grown;
    }
    // A new sample may break the ascending order and outdates the copied span, so the next lookup
    // has to check again.
    cache.hint = kHintUnchecked;
    SCurveSample* s = &cache.samples[cache.count++];
    *s = {0, 0};
    return s;
}

bool CSequenceParameterTrack::evaluate(int channel, float head, float length, void* out)
{
    CSequenceBaseTrack* end = GetLinkedEnd();
    // The type test is what makes the cast below valid: only these two track types are parameter
    // tracks here.
    if (end->m_type != SEQ_TRACK_REAL && end->m_type != SEQ_TRACK_COLOUR) return false;
    return static_cast<CSequenceParameterTrack*>(end)->getValue(channel, head, length, out);
}

// The last sample at or before head (s[0].x <= head <= s[n - 1].x): by bisection, the later of
// equal frames. Ascending samples are first tried where the last lookup of the channel landed and
// just after it, which is where a playing head finds them; the answer is the bisection's.
unsigned CSequenceParameterTrack::FindSample(ChannelCache& cache, float head)
{
    const SCurveSample* s = cache.samples;
    const int n = cache.count;
    int32_t& hint = cache.hint;
    // The order is checked once after the samples change, not on every lookup. Unsorted samples
    // keep kHintUnsorted and go straight to the bisection, since several neighbouring pairs could
    // enclose the same head.
    if (hint == kHintUnchecked) {
        hint = kHintNone;
        for (int i = 1; i < n && hint == kHintNone; ++i)
            if (s[i].x < s[i - 1].x) hint = kHintUnsorted;
    }
    // The strict test on the next sample picks the last of equal frames, matching the bisection.
    auto holds = [&](int i) { return i >= 0 && i < n && s[i].x <= head && (i + 1 == n || s[i + 1].x > head); };
    if (hint >= 0) {
        if (holds(hint)) return unsigned(hint);
        if (holds(hint + 1)) {
            SetHint(cache, hint + 1);
            return unsigned(hint);
        }
    }
    // Keeps s[lo].x <= head, and s[hi].x > head unless hi is still n. For frames 0, 10, 10, 20 and
    // head 10, probe 2 moves lo to 2, probe 3 moves hi to 3, and the answer is 2.
    unsigned lo = 0, hi = unsigned(n), probe = unsigned(n) / 2;
    while (probe != lo) {
        if (s[probe].x > head) hi = probe;
        else lo = probe;
        probe = (lo + hi) / 2;
    }
    if (hint != kHintUnsorted) SetHint(cache, int32_t(lo));
    return lo;
}

void CSequenceParameterTrack::SetHint(ChannelCache& cache, int32_t i)
{
    cache.hint = i;
    // The last sample starts no span, so the old copies stay; the quick path in
    // getCachedChannelVal ignores them by requiring hint + 1 < n.
    if (i + 1 >= cache.count) return;
    cache.span[0] = cache.samples[i];
    cache.span[1] = cache.samples[i + 1];
    cache.firstX = cache.samples[0].x;
    cache.lastX = cache.samples[cache.count - 1].x;
}

bool CSequenceParameterTrack::getCachedChannelVal(int c, float head, float length, float* out)
{
    if (!out || c < 0) return false;
    bool rebuild = true;
    if (c < m_numCachedChannels && m_channelCaches[c].count > 0) {
        // While the global counter has not moved past the last check, the keyframes need not be
        // asked. Once it has, they are asked once and the check is recorded, even if the change
        // was elsewhere.
        if (m_dirtinessCheckIndex >= g_CurrSeqObjChangeIndex) {
            rebuild = false;
        } else {
            rebuild = AreKeyframesDirty(m_changeIndex);
            m_dirtinessCheckIndex = g_CurrSeqObjChangeIndex;
        }
    }
    if (rebuild) {
        // m_changeIndex is shared by all channels, so the built ones are refreshed together;
        // refreshing only c would make the rest look current with old samples. Entries never built
        // are skipped, but channels below c that have no entry yet are built as well.
        const int channels = std::max(c + 1, m_numCachedChannels);
        for (int ch = 0; ch < channels; ++ch) {
            if (ch != c && ch < m_numCachedChannels && m_channelCaches[ch].count == -1) continue;
            UpdateCachedPoints(ch, length);
        }
        m_changeIndex = std::max(m_changeIndex, GetKeyframeChangeIndex());
    }
    if (c >= m_numCachedChannels) return false;
    // Taken only after the rebuild, which may move the entry array.
    ChannelCache& cache = m_channelCaches[c];
    const int n = cache.count;
    if (n <= 0) return false;
    // Where a playing head mostly is: between the samples of the last lookup. The same comparisons
    // as the lookup below makes, on copies of the same samples.
    if (cache.hint >= 0 && cache.hint + 1 < n && !(cache.firstX > head) && !(head > cache.lastX) &&
        cache.span[0].x <= head && cache.span[1].x > head) {
        *out = Between(cache.span[0], cache.span[1], head, m_interpolation != 0);
        return true;
    }
    const SCurveSample* s = cache.samples;
    float result;
    // Outside the samples the nearest end value holds, with no extrapolation. This also gives
    // FindSample the range it requires.
    if (s[0].x > head) {
        result = s[0].value;
    } else if (head > s[n - 1].x) {
        result = s[n - 1].value;
    } else {
        const unsigned lo = FindSample(cache, head);
        result = lo + 1 < unsigned(n) ? Between(s[lo], s[lo + 1], head, m_interpolation != 0) : s[lo].value;
    }
    *out = result;
    return true;
}

// ---- real tracks ----

void CSequenceRealTrack::SetupObject()
{
    Sequence_ApplyPrototype(this, &g_pSequenceRealTrackPrototype, "SequenceRealTrack", "SequenceRealTrackPrototype");
}

// A linked track reads the keyframes of the track at the end of its chain.
CKeyFrameStore<CRealTrackKey*>* CSequenceRealTrack::KeyStore()
{
    CSequenceBaseTrack* end = GetLinkedEnd();
    if (end == this) return m_keyframeStore;
    return end->m_type == SEQ_TRACK_REAL ? static_cast<CSequenceRealTrack*>(end)->m_keyframeStore : nullptr;
}

bool CSequenceRealTrack::getValue(int channel, float head, float length, void* out)
{
    if (HasTag(TAG_DISABLE)) return false;
    // Samples built since the last change came from keyframes the store still has.
    if (CacheIsCurrent(channel)) return getCachedChannelVal(channel, head, length, static_cast<float*>(out));
    CKeyFrameStore<CRealTrackKey*>* store = KeyStore();
    if (!store || store->getKeyframeCount() == 0) return false;
    return getCachedChannelVal(channel, head, length, static_cast<float*>(out));
}

void CSequenceRealTrack::UpdateCachedPoints(int channel, float length)
{
    // Must precede BuildChannel, which only appends. With no store the channel is left at count 0
    // and lookups return false.
    StartChannel(channel);
    BuildChannel(this, KeyStore(), channel, length, false);
}

bool CSequenceRealTrack::AreKeyframesDirty(int since)
{
    CKeyFrameStore<CRealTrackKey*>* store = KeyStore();
    return store && store->IsDirty(since);
}

int CSequenceRealTrack::GetKeyframeChangeIndex()
{
    CKeyFrameStore<CRealTrackKey*>* store = KeyStore();
    // -1 leaves m_changeIndex as it was, because the caller takes the larger of the two.
    return store ? store->m_changeIndex : -1;
}

bool CSequenceRealTrack::calculateAnimDistance(int c, float from, float to, float* out)
{
    if (!out || HasTag(TAG_DISABLE)) return false;
    CKeyFrameStore<CRealTrackKey*>* store = KeyStore();
    if (!store || store->getKeyframeCount() == 0 || !m_channelCaches) return false;
    if (c < 0 || c >= m_numCachedChannels || m_channelCaches[c].count <= 0) return false;
    const SCurveSample* s = m_channelCaches[c].samples;
    const int n = m_channelCaches[c].count;
    const float d = to - from;
    float sum = 0;
    if (d <= 0) {
        sum = 0;
    } else if (n == 1) {
        sum = d * s[0].value;
    } else {
        sum += std::max(0.0f, std::min(s[0].x, to) - from) * s[0].value;
        int stop = n - 1;
        for (int i = 1; i < n; ++i) {
            if (s[i - 1].x >= to) {
                stop = i - 1;
                break;
            }
            // This segment ends before the interval starts, so it adds nothing.
            if (s[i].x <= from) continue;
            const float seg = std::min(s[i].x, to) - s[i - 1].x;
            // A positive seg also means that the two samples lie on different frames, so the slope
            // below never divides by zero.
            if (seg <= 0) continue;
            // The part of the segment before from is cut off. For samples (0, 2) and (10, 4), from
            // 5 to 10 and linear: off = 5, len = 5, slope = 0.2, u = 3, and the area is 3 * 5 +
            // 0.5 * 0.2 * 25 = 17.5.
            const float off = from - s[i - 1].x;
            const float len = off > 0 ? seg - off : seg;
            if (m_interpolation == 1) {
                const float slope = (s[i].value - s[i - 1].value) / (s[i].x - s[i - 1].x);
                const float u = off > 0 ? s[i - 1].value + off * slope : s[i - 1].value;
                sum += u * len + 0.5f * slope * len * len;
            } else {
                sum += len * s[i - 1].value;
            }
        }
        if (to - s[stop].x > 0) sum += (to - s[stop].x) * s[stop].value;
        if (sum < 0) sum = 0;
    }
    *out = sum;
    return true;
}

// ---- colour tracks ----

void CSequenceColorTrack::SetupObject()
{
    Sequence_ApplyPrototype(this, &g_pSequenceColourTrackPrototype, "SequenceColourTrack", "SequenceColourPrototype");
}

CKeyFrameStore<CColorTrackKey*>* CSequenceColorTrack::KeyStore()
{
    CSequenceBaseTrack* end = GetLinkedEnd();
    if (end == this) return m_keyframeStore;
    // The type check guards the cast: a chain that ends in another kind of track gives no store,
    // and so no value.
    return end->m_type == SEQ_TRACK_COLOUR ? static_cast<CSequenceColorTrack*>(end)->m_keyframeStore : nullptr;
}

bool CSequenceColorTrack::getValue(int, float head, float length, void* out)
{
    if (HasTag(TAG_DISABLE)) return false;
    CKeyFrameStore<CColorTrackKey*>* store = KeyStore();
    if (!store || store->getKeyframeCount() == 0) return false;
    // The channels are interpolated separately and gathered here first, so out is written only
    // when all four have a value.
    float values[4];
    for (int ch = 0; ch < 4; ++ch)
        if (!getCachedChannelVal(ch, head, length, &values[ch])) return false;
    *static_cast<uint32_t*>(out) = PackColourChannels(values);
    return true;
}

void CSequenceColorTrack::UpdateCachedPoints(int channel, float length)
{
    StartChannel(channel);
    BuildChannel(this, KeyStore(), channel, length, true);
}

bool CSequenceColorTrack::AreKeyframesDirty(int since)
{
    CKeyFrameStore<CColorTrackKey*>* store = KeyStore();
    return store && store->IsDirty(since);
}

int CSequenceColorTrack::GetKeyframeChangeIndex()
{
    CKeyFrameStore<CColorTrackKey*>* store = KeyStore();
    return store ? store->m_changeIndex : -1;
}
