#pragma once
// Keyframes and keyframe stores. A keyframe is one timed span of a track holding one piece of key
// data per channel; a store keeps a track's (or a sequence's event) keyframes sorted by frame and
// answers what playback asks every frame: which keyframes the head passed over between two
// positions under a loop mode, and which keyframe is active at one position.
#include <cstdint>

#include "runner/core/hash_map.h"
#include "runner/sequence/sequence_base.h"
#include "runner/sequence/track_keys.h"

// A keyframe's channels: channel number to key data. The smallest table the map allows (two
// entries); it grows like every map.
template <class K>
using KeyframeChannelMap = CHashMap<int, K, 1>;

// What every keyframe has, whatever its key type: the store's lookups read only this.
class CKeyframeBase : public CSequenceBaseClass {
public:
    float m_frame = 0;
    float m_length = 0;  // counted from the frame
    bool m_stretch = false;  // lasts until the next keyframe's frame instead
    bool m_disabled = false;  // kept for scripts; playback does not read it

    CKeyframeBase();
};

template <class K>
class Keyframe final : public CKeyframeBase {
public:
    KeyframeChannelMap<K>* m_channels;

    Keyframe();
    ~Keyframe() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void UpdateDirtiness() override;

    // The write barrier from the keyframe to each of its keys.
    void ResolveChannelLinkage();
    // The key of a channel, or null.
    K GetKey(int channel) const
    {
        const K* k = m_channels->Find(channel);
        return k ? *k : nullptr;
    }
    // The first key in table order, or null for an empty map.
    K FirstKey() const;
};

enum : int { SEQ_LOOP_STOP = 0, SEQ_LOOP_LOOP = 1, SEQ_LOOP_PINGPONG = 2 };

class IKeyframeStore : public CSequenceBaseClass {
public:
    CKeyframeBase** m_keyframes = nullptr;  // ascending by frame; null while empty
    int32_t m_numKeyframes = 0;
    int32_t m_maxKeyframes = 0;

    IKeyframeStore();
    ~IKeyframeStore() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void UpdateDirtiness() override;

    int getKeyframeCount() const { return m_numKeyframes; }
    CKeyframeBase* KeyframeAt(int i) const { return (i >= 0 && i < m_numKeyframes) ? m_keyframes[i] : nullptr; }

    // The keyframes whose spans the head passed over going from a to b: first and second are the
    // indices in the order the head met them.
    bool GetKeyframeIndexRange(float a, float b, int& first, int& second, float direction, bool inclusive,
                               float end) const;
    // Up to two such ranges for one frame of playback under a loop mode: element 0 of each array
    // is the first range, element 1 the second; -1 where there is none.
    bool GetKeyframeIndexRanges(int mode, float rate, float length, float from, float to, float direction,
                                int* firstIndices, int* secondIndices, bool inclusive, bool forceSplit) const;
    // The keyframe active at position, or -1; the very end of a sequence belongs to a last
    // keyframe that ends there.
    int GetKeyframeIndexAtFrame(float position, float length) const;
    // The keyframe active at position and the one after it; what is not found is left as it was.
    void GetKeyFramesAroundBase(float position, CKeyframeBase** current, CKeyframeBase** next) const;

protected:
    // Where a keyframe at frame goes (before the first later frame), or -1 when one has that frame.
    int InsertIndex(float frame) const;
    // Puts the keyframe at index, moving the later ones up.
    void PlaceKeyframe(int index, CKeyframeBase* keyframe);

private:
    bool WindowHolds(int i, float position) const;
    int SearchWindow(float position, int* lowerBound) const;
};

template <class K>
class CKeyFrameStore final : public IKeyframeStore {
public:
    CKeyFrameStore();
    ~CKeyFrameStore() override;

    Keyframe<K>* Get(int i) const { return static_cast<Keyframe<K>*>(KeyframeAt(i)); }
    void GetKeyFramesAround(float position, Keyframe<K>** current, Keyframe<K>** next) const
    {
        CKeyframeBase* c = *current;
        CKeyframeBase* n = *next;
        GetKeyFramesAroundBase(position, &c, &n);
        *current = static_cast<Keyframe<K>*>(c);
        *next = static_cast<Keyframe<K>*>(n);
    }

    // Adds a keyframe made of these in frame order. On success the store owns the keyframe and
    // the keyframe owns channels; false when a keyframe has that frame already, and the caller
    // still owns channels.
    bool AddKeyframeCommon(float frame, float length, bool stretch, bool disabled, KeyframeChannelMap<K>* channels);
    // AddKeyframeCommon; real keys also note the registered curves they name to the collector.
    bool AddKeyframe(float frame, float length, bool stretch, bool disabled, KeyframeChannelMap<K>* channels);
};

#define SEQUENCE_KEY_TYPES(X) \
    X(CGraphicTrackKey*)      \
    X(CAudioTrackKey*)        \
    X(CRealTrackKey*)         \
    X(CColorTrackKey*)        \
    X(CBoolTrackKey*)         \
    X(CStringTrackKey*)       \
    X(CSequenceTrackKey*)     \
    X(CSpriteFramesTrackKey*) \
    X(CInstanceTrackKey*)     \
    X(CMessageEventKey*)      \
    X(CMomentEventKey*)

// Real keyframes also follow the curves their keys name.
template <>
void Keyframe<CRealTrackKey*>::UpdateDirtiness();
template <>
bool CKeyFrameStore<CRealTrackKey*>::AddKeyframe(float frame, float length, bool stretch, bool disabled,
                                                 KeyframeChannelMap<CRealTrackKey*>* channels);

#define SEQUENCE_EXTERN_KEY(K)         \
    extern template class Keyframe<K>; \
    extern template class CKeyFrameStore<K>;
SEQUENCE_KEY_TYPES(SEQUENCE_EXTERN_KEY)
#undef SEQUENCE_EXTERN_KEY
