// A collector world for sequence objects, and builders for the tracks and keyframes the tests
// read: every object is made the way the loaders make them, through the stores' adds.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/console.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_eval.h"
#include "tests/core/gc_fixture.h"

class SequenceWorld : public GCWorld {
protected:
    void TearDown() override
    {
        // What the runner's end does before the collector's last collection.
        FINALIZE_Sequence_Main();
        GCWorld::TearDown();
        EXPECT_EQ(g_SequenceManager.m_trackMap.GetUsedCount(), 0) << "tracks left in the track map";
    }

    // obj held by the global object in variable slot, as a script variable would hold it.
    static void Hold(int slot, VXObjectBase* obj) { SetObj(g_pGlobal, 100 + slot, obj); }
};

// Keyframes of a store from (frame, length, stretch) rows, each with an empty channel map.
template <class K>
void AddSpans(CKeyFrameStore<K>* store, std::initializer_list<std::tuple<float, float, bool>> rows)
{
    for (auto [f, l, s] : rows) ASSERT_TRUE(store->AddKeyframeCommon(f, l, s, false, new KeyframeChannelMap<K>()));
}

// A real keyframe holding one plain key per channel (channel i gets values[i]).
inline void AddReal(CSequenceRealTrack* t, float frame, float length, bool stretch, std::initializer_list<float> values)
{
    auto* map = new KeyframeChannelMap<CRealTrackKey*>();
    int ch = 0;
    for (float v : values) {
        auto* key = new CRealTrackKey();
        key->m_channel = ch;
        key->m_value = v;
        map->Insert(ch++, key);
    }
    ASSERT_TRUE(t->GetStore()->AddKeyframe(frame, length, stretch, false, map));
}

// A real keyframe whose channel-0 key is shaped by a curve.
inline CRealTrackKey* AddRealCurve(CSequenceRealTrack* t, float frame, float length, bool stretch, int curveIndex,
                                   CAnimCurve* embedded = nullptr)
{
    auto* map = new KeyframeChannelMap<CRealTrackKey*>();
    auto* key = new CRealTrackKey();
    key->m_channel = 0;
    key->m_curveIndex = curveIndex;
    if (embedded) key->SetEmbeddedCurve(embedded);
    map->Insert(0, key);
    EXPECT_TRUE(t->GetStore()->AddKeyframe(frame, length, stretch, false, map));
    return key;
}

inline void AddColour(CSequenceColorTrack* t, float frame, float length, bool stretch, uint32_t colour)
{
    auto* map = new KeyframeChannelMap<CColorTrackKey*>();
    auto* key = new CColorTrackKey();
    key->m_channel = 0;
    key->m_colour = colour;
    map->Insert(0, key);
    ASSERT_TRUE(t->GetStore()->AddKeyframe(frame, length, stretch, false, map));
}

// A channel of the given type over (x, value) points.
inline CAnimCurveChannel* MakeChannel(int type, std::initializer_list<std::pair<float, float>> points,
                                      int iterations = 16)
{
    auto* ch = new CAnimCurveChannel();
    ch->m_type = type;
    ch->m_iterations = iterations;
    std::vector<CCurvePoint*> made;
    for (auto [x, v] : points) {
        auto* p = new CCurvePoint();
        p->m_x = x;
        p->m_value = v;
        made.push_back(p);
    }
    ch->SetPoints(made.data(), int(made.size()));
    return ch;
}

// A registered curve with the given channels.
inline CAnimCurve* RegisteredCurve(std::initializer_list<CAnimCurveChannel*> channels)
{
    CAnimCurve* c = g_AnimCurveManager.GetNewCurve();
    std::vector<CAnimCurveChannel*> list(channels);
    c->SetChannels(list.data(), int(list.size()));
    return c;
}

// A sub-track of parent with a built-in name, made by type.
template <class T>
T* SubTrack(CSequenceBaseTrack* parent, eBuiltinTrack name)
{
    auto* t = new T();
    t->m_builtinName = name;
    parent->AddSubTrack(t);
    return t;
}

// Takes the debug console's lines for as long as it lives.
class CaptureConsole final : public tagIConsole {
public:
    CaptureConsole() : m_previous(dbg_csol) { dbg_csol = this; }
    ~CaptureConsole() override { dbg_csol = m_previous; }
    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char* fmt, ...) override __attribute__((format(printf, 2, 3)))
    {
        char text[512];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        lines.push_back(text);
    }
    std::vector<std::string> lines;

private:
    tagIConsole* m_previous;
};
