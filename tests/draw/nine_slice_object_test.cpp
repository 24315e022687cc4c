// labels: draw_builtins sprites gc
// The nine-slice object as scripts and the collector see it: properties that check their indices
// and dirty the cache only for geometry, and a sprite's proxy that keeps its object alive exactly
// as long as the sprite holds it.
#include <functional>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "tests/builtins/builtin_call.h"

namespace {

class NineSliceObject : public GCWorld {
protected:
    void TearDown() override
    {
        GCWorld::TearDown();
        // The shared prototype went with the world.
        g_pNineSlicePrototype = nullptr;
    }
    // A new object held by the global object, as a script variable holds it.
    CNineSliceData* Held()
    {
        auto* n = new CNineSliceData();
        SetObj(g_pGlobal, 1, n);
        return n;
    }
};

Val GetProp(VXPropertyFunc f, CNineSliceData* n, int index = ARRAY_INDEX_NO_INDEX)
{
    Val result;
    RValue arg = MakeInt64(index);
    f(result.v, reinterpret_cast<CInstance*>(n), nullptr, 1, &arg);
    return result;
}

void SetProp(VXPropertyFunc f, CNineSliceData* n, const RValue& v, int index = ARRAY_INDEX_NO_INDEX)
{
    RValue args[2] = {v, MakeInt64(index)};
    Val scratch;
    f(scratch.v, reinterpret_cast<CInstance*>(n), nullptr, 1, args);
}

std::string Raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

std::vector<std::string> s_lines;
void Capture(const char* text, bool) { s_lines.push_back(text); }

Val Array(std::initializer_list<double> items)
{
    Val v;
    v.v.pRefArray = ARRAY_RefAlloc();
    v.v.kind = VALUE_ARRAY;
    v.v.pRefArray->Resize(int(items.size()));
    int i = 0;
    for (double d : items) v.v.pRefArray->m_pArray[i++] = MakeReal(d);
    return v;
}

TEST_F(NineSliceObject, PropertiesCheckTheirIndicesAndOnlyGeometryDirtiesTheCache)
{
    CNineSliceData* n = Held();
    EXPECT_STREQ(n->m_classTag, "NineSlice");
    ASSERT_EQ(n->m_protoObject, g_pNineSlicePrototype);
    for (const char* name : {"left", "top", "right", "bottom", "enabled", "tilemode"})
        EXPECT_TRUE(g_pNineSlicePrototype->HasValue(name)) << name;

    n->m_dirty = false;
    SetProp(NineSlice_prop_SetEnabled, n, MakeReal(1));
    EXPECT_TRUE(n->m_enabled);
    EXPECT_FALSE(n->m_dirty);
    SetProp(NineSlice_prop_SetLeft, n, MakeReal(12.7));
    EXPECT_EQ(n->m_left, 12);
    EXPECT_TRUE(n->m_dirty);
    EXPECT_EQ(GetProp(NineSlice_prop_GetLeft, n).v.val, 12);
    EXPECT_EQ(GetProp(NineSlice_prop_GetEnabled, n).v.val, 1);

    const std::string notArray = "trying to index a property which is not an array";
    EXPECT_EQ(Raised([&] { GetProp(NineSlice_prop_GetTop, n, 0); }), notArray);
    EXPECT_EQ(Raised([&] { SetProp(NineSlice_prop_SetEnabled, n, MakeReal(1), 2); }), notArray);
    EXPECT_EQ(Raised([&] { GetProp(NineSlice_prop_GetTilemode, n, 5); }),
              "trying to access index 5 from an array with 5 elements");
    EXPECT_EQ(Raised([&] { SetProp(NineSlice_prop_SetTilemode, n, MakeReal(1), -1); }),
              "trying to access index -1 from an array with 5 elements");

    // One element is stored as given; a whole array is checked element by element.
    SetProp(NineSlice_prop_SetTilemode, n, MakeReal(7), 4);
    EXPECT_EQ(n->m_tileMode[NINESLICE_CENTRE], 7);
    ConsoleSinkFn saved = g_pConsoleSink;
    const bool inhibit = g_fInhibitDefaultOutput;
    g_pConsoleSink = Capture;
    g_fInhibitDefaultOutput = true;
    s_lines.clear();
    SetProp(NineSlice_prop_SetTilemode, n, Array({0, 1, 2, 3, 7}).v);
    g_pConsoleSink = saved;
    g_fInhibitDefaultOutput = inhibit;
    EXPECT_EQ(s_lines, std::vector<std::string>{
                           "Invalid mode (7) passed to tilemode property in nineslice, defaulting to stretch mode\n"});
    EXPECT_EQ(std::vector<int>(n->m_tileMode, n->m_tileMode + 5), (std::vector<int>{0, 1, 2, 3, 0}));
    Val modes = GetProp(NineSlice_prop_GetTilemode, n);
    ASSERT_EQ(KIND_RValue(&modes.v), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(modes.v.pRefArray->m_length, 5);
    EXPECT_EQ(modes.v.pRefArray->m_pArray[2].val, 2);

    EXPECT_EQ(Raised([&] {
                  SetProp(NineSlice_prop_SetTilemode, n, Array({1, 1, 1}).v);
              }),
              "Array passed to tilemode property is too small - should have 5 elements");
    // A value that is not an array is ignored.
    SetProp(NineSlice_prop_SetTilemode, n, MakeReal(2));
    EXPECT_EQ(n->m_tileMode[NINESLICE_LEFT], 0);
}

TEST_F(NineSliceObject, TheSpritesProxyKeepsItsObjectAliveUntilTheSpriteLetsGo)
{
    CSprite sprite;
    auto* n = new CNineSliceData();
    sprite.Set_NineSliceData(n);
    ASSERT_NE(sprite.m_gcProxy, nullptr);
    CWeakRef* watch = Watch(n);
    DoFullGC();
    EXPECT_EQ(watch->m_target, n) << "held only by the sprite, the object must survive";

    // A copy of the sprite gets an object of its own with the same settings.
    n->m_left = 5;
    n->m_tileMode[NINESLICE_TOP] = NINESLICE_MIRROR;
    CSprite copy;
    copy.Assign(&sprite);
    ASSERT_NE(copy.m_nineSlice, nullptr);
    EXPECT_NE(copy.m_nineSlice, n);
    EXPECT_EQ(copy.m_nineSlice->m_left, 5);
    EXPECT_EQ(copy.m_nineSlice->m_tileMode[NINESLICE_TOP], NINESLICE_MIRROR);

    sprite.Set_NineSliceData(nullptr);
    EXPECT_EQ(sprite.m_gcProxy, nullptr);
    DoFullGC();
    DoFullGC();
    EXPECT_EQ(watch->m_target, nullptr) << "let go of, the object is collected";
    copy.Set_NineSliceData(nullptr);
}

}  // namespace
