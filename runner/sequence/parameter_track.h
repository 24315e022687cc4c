#pragma once
// Parameter tracks: real and colour tracks, whose keyframes drive numeric engine parameters. Each
// channel's keyframes (plain values, or curves laid over the keyframe) become a cache of (frame,
// value) samples, built on demand and rebuilt only when the change counter shows a change; a
// lookup is a bisection with step or linear interpolation.
#include <cstdint>

#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence_track.h"

class CSequenceParameterTrack : public CSequenceBaseTrack {
public:
    int32_t m_interpolation = 0;  // 0 step; anything else linear between samples
    int32_t m_numCachedChannels = 0;
    // One entry per channel, together so that a lookup reads one line of them.
    struct ChannelCache {
        int32_t count;  // -1: has an entry but was never built
        int32_t capacity;
        // Where the last lookup landed, so that a head moving on from there finds its samples
        // without a bisection: a sample index, or kHintNone / kHintUnsorted / kHintUnchecked.
        int32_t hint;
        SCurveSample* samples;
        // While hint names a sample with one after it: copies of that sample and the next, and
        // the first and the last sample's frames. A head still between the two is answered from
        // these alone, as the samples would answer it.
        SCurveSample span[2];
        float firstX, lastX;
    };
    // The first channels' entries live in the track itself (a colour track has four, a real track
    // usually one or two): a lookup then reads no memory of its own before the samples. More
    // channels move them all to the heap.
    static constexpr int kInlineChannels = 4;
    ChannelCache* m_channelCaches = nullptr;
    ChannelCache m_inlineCaches[kInlineChannels];
    static constexpr int32_t kHintNone = -1, kHintUnsorted = -2, kHintUnchecked = -3;

    ~CSequenceParameterTrack() override;

    // The value of channel at head: a float for a real track, a packed colour (channel unused)
    // for a colour track. False, with out untouched, when there is none.
    virtual bool getValue(int channel, float head, float length, void* out) = 0;
    // Rebuilds one channel's cache from the keyframes.
    virtual void UpdateCachedPoints(int channel, float length) = 0;
    virtual bool AreKeyframesDirty(int since) = 0;
    virtual int GetKeyframeChangeIndex() = 0;

    // getValue of the track at the end of the link chain.
    bool evaluate(int channel, float head, float length, void* out);
    // Brings the caches up to date when the keyframes changed and looks the channel up.
    bool getCachedChannelVal(int channel, float head, float length, float* out);
    // Appends a (0, 0) sample to the channel's cache, growing the arrays to hold the channel.
    SCurveSample* AllocNewCachedPoint(int channel);
    int CachedCount(int channel) const
    {
        return (channel >= 0 && channel < m_numCachedChannels) ? m_channelCaches[channel].count : -1;
    }
    // Whether the channel has samples and nothing changed since the caches were last checked.
    bool CacheIsCurrent(int channel) const
    {
        return channel >= 0 && channel < m_numCachedChannels && m_channelCaches[channel].count > 0 &&
               m_dirtinessCheckIndex >= g_CurrSeqObjChangeIndex;
    }
    const SCurveSample* CachedSamples(int channel) const
    {
        return (channel >= 0 && channel < m_numCachedChannels) ? m_channelCaches[channel].samples : nullptr;
    }

protected:
    // Room for channel (new channels are marked never built) and its count reset to 0.
    void StartChannel(int channel);
    void GrowChannels(int count);

private:
    static unsigned FindSample(ChannelCache& cache, float head);
    // Moves the hint to sample i and copies the span it starts.
    static void SetHint(ChannelCache& cache, int32_t i);
};

class CSequenceRealTrack final : public TKeyframeTrack<CSequenceParameterTrack, CRealTrackKey*, SEQ_TRACK_REAL> {
public:
    CSequenceRealTrack() { SetupObject(); }
    void SetupObject() override;
    bool getValue(int channel, float head, float length, void* out) override;
    void UpdateCachedPoints(int channel, float length) override;
    bool AreKeyframesDirty(int since) override;
    int GetKeyframeChangeIndex() override;
    // The integral of the channel's cached samples from `from` to `to` (how far a varying image
    // speed has advanced an animation); the cache is read as it is.
    bool calculateAnimDistance(int channel, float from, float to, float* out);

private:
    CKeyFrameStore<CRealTrackKey*>* KeyStore();
};

class CSequenceColorTrack final : public TKeyframeTrack<CSequenceParameterTrack, CColorTrackKey*, SEQ_TRACK_COLOUR> {
public:
    CSequenceColorTrack() { SetupObject(); }
    void SetupObject() override;
    bool getValue(int channel, float head, float length, void* out) override;
    void UpdateCachedPoints(int channel, float length) override;
    bool AreKeyframesDirty(int since) override;
    int GetKeyframeChangeIndex() override;

private:
    CKeyFrameStore<CColorTrackKey*>* KeyStore();
};

// One channel of a packed colour in [0, 1]: 0 alpha, 1 red, 2 green, 3 blue; 0 for any other.
float ColourChannelValue(uint32_t colour, int channel);
// Four channel values (alpha, red, green, blue) as a packed colour, each limited to 255.
uint32_t PackColourChannels(const float values[4]);
