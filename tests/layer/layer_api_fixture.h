// The layer built-ins called by name as scripts call them, over the layer fixture's room and live
// instances, with the collector's world that script arrays and strings need.
#pragma once

#include "tests/builtins/builtin_call.h"
#include "tests/layer/layer_fixture.h"

class LayerApiTest : public BuiltinCall {
protected:
    // The layer fixture's room and instances, set up inside this test's collector world.
    struct World : LayerTest {
        using LayerTest::MakeObject;
        using LayerTest::SetUp;
        using LayerTest::Spawn;
        using LayerTest::TearDown;
        void TestBody() override {}
    };

    static void SetUpTestSuite()
    {
        s_first = the_numb;
        CLayerManager::InitLayerFunctions();
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        world.SetUp();
    }
    void TearDown() override
    {
        world.TearDown();
        BuiltinCall::TearDown();
    }

    SRoomLayers& Room() { return world.layers; }
    CLayer* Layer(int depth, const char* name = nullptr) { return world.Layer(depth, name); }

    World world;
    static inline int s_first = 0;  // the table index of the first layer built-in
};
