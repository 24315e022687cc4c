// labels: layers
// A layer's script values under the collector: a method stored as a layer's begin or end script
// lives as long as the layer, and goes once the layer is removed.
#include <gtest/gtest.h>

#include "runner/core/gc.h"
#include "runner/layer/camera.h"
#include "runner/layer/room_layers.h"
#include "tests/core/gc_fixture.h"

namespace {

class LayerScripts : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        saved = g_CameraHooks;
        g_CameraHooks.isCallable = [](const RValue*) { return true; };
    }
    void TearDown() override
    {
        CLayerManager::CleanRoomLayers(&room);
        g_CameraHooks = saved;
        GCWorld::TearDown();
    }
    static RValue Method(VXObjectBase* o)
    {
        RValue v = MakeUndefined();
        v.pObj = o;
        v.kind = VALUE_OBJECT;
        return v;
    }
    SRoomLayers room;
    SCameraHooks saved;
};

TEST_F(LayerScripts, AMethodOnALayerLivesAsLongAsTheLayer)
{
    CLayer* layer = CLayerManager::AddLayer(&room, 0, "scripted");
    VXObjectBase* begin = NewStruct();
    VXObjectBase* end = NewStruct();
    CWeakRef* wBegin = Watch(begin);
    CWeakRef* wEnd = Watch(end);
    RValue b = Method(begin), e = Method(end);
    layer->SetBeginScript(&b);
    layer->SetEndScript(&e);
    CollectEverything();
    EXPECT_EQ(wBegin->m_target, begin);
    EXPECT_EQ(wEnd->m_target, end);

    // A script index in place of the method lets that method go.
    RValue index = MakeReal(3);
    layer->SetEndScript(&index);
    CollectEverything();
    EXPECT_EQ(wBegin->m_target, begin);
    EXPECT_EQ(wEnd->m_target, nullptr);

    CLayerManager::RemoveLayer(&room, layer->m_id);
    CollectEverything();
    EXPECT_EQ(wBegin->m_target, nullptr);
    Unwatch(wBegin);
    Unwatch(wEnd);
}

}  // namespace
