// labels: layers
// Instances on layers: where an instance's element goes as it is added, deactivated and
// reactivated, how a depth change moves it between layers, stored elements of rooms that are
// not running, and element moves that keep the instance's element.
#include <gtest/gtest.h>

#include "tests/layer/layer_fixture.h"

namespace {

using Strings = std::vector<std::string>;

std::string I(const CInstance* i, bool off = false) { return "i" + std::to_string(i->i_id) + (off ? "-" : ""); }

TEST_F(LayerTest, ActivationMovesAnInstancesElementBetweenHeadAndTail)
{
    CLayer* layer = Layer(0);
    CInstance* a = Live(3);
    CInstance* b = Live();
    CLayerManager::AddInstanceToLayer(&layers, layer, a);
    CLayerSpriteElement* s = Sprite(layer);
    CLayerManager::AddInstanceToLayer(&layers, layer, b);
    const std::string sp = "s" + std::to_string(s->m_id);
    EXPECT_EQ(Order(layer), (Strings{I(b), I(a), sp}));
    EXPECT_FLOAT_EQ(a->i_depth, 0.0f) << "the instance takes its layer's depth";

    // Already in the room's inactive list: straight to the tail.
    CInstance* sleeper = Live(0, true);
    CLayerManager::AddInstanceToLayer(&layers, layer, sleeper);
    // Deactivated this step, before the lists were rebuilt: at the head for now.
    CInstance* dozing = Live();
    dozing->i_flags |= INSTF_DEACTIVATED;
    CLayerManager::AddInstanceToLayer(&layers, layer, dozing);
    EXPECT_EQ(Order(layer), (Strings{I(dozing, true), I(b), I(a), sp, I(sleeper, true)}));

    // The rebuild of the active lists tells the layers.
    CLayerManager::UpdateInstanceActivation(&layers, dozing);
    a->i_flags |= INSTF_DEACTIVATED;
    CLayerManager::UpdateInstanceActivation(&layers, a);
    sleeper->i_flags &= ~INSTF_DEACTIVATED;
    CLayerManager::UpdateInstanceActivation(&layers, sleeper);
    EXPECT_EQ(Order(layer), (Strings{I(sleeper), I(b), sp, I(dozing, true), I(a, true)}));
    EXPECT_EQ(layer->m_elementCount, 5);
    ExpectConsistent();
}

TEST_F(LayerTest, AnInstanceIsOnOneLayerAtATime)
{
    CLayer* first = Layer(0);
    CLayer* second = Layer(10);
    CInstance* i = Live();
    CLayerManager::AddInstanceToLayer(&layers, first, i);
    CLayerManager::AddInstanceToLayer(&layers, second, i);
    EXPECT_EQ(i->i_layerid, first->m_id);
    EXPECT_EQ(second->m_elementCount, 0);
    // Its on-layer bit cleared behind the layers' back, it is refused with a message instead of
    // getting a second element.
    i->i_flags &= ~INSTF_ON_LAYER;
    CLayerManager::AddInstanceToLayer(&layers, second, i);
    EXPECT_NE(console.text.find("Attempting to add instance " + std::to_string(i->i_id) + " multiple times"),
              std::string::npos);
    EXPECT_EQ(second->m_elementCount, 0);
    // Taking it off still drops the element that names it, so none outlives the instance.
    CLayerManager::RemoveInstance(&layers, i);
    EXPECT_EQ(first->m_elementCount, 0);
    EXPECT_EQ(layers.m_InstanceElementLookup.Find(i->i_id), nullptr);
}

TEST_F(LayerTest, TakingTheLastInstanceOffRemovesOnlyADynamicLayer)
{
    CLayer* fixed = Layer(40, "made by a script");
    CInstance* a = Live();
    CLayerManager::AddInstanceToLayer(&layers, fixed, a);
    CInstance* b = Live(-3);
    CLayerManager::AddInstance(&layers, b);
    const int dynamicId = b->i_layerid;
    CLayerManager::RemoveInstance(&layers, a);
    CLayerManager::RemoveInstance(&layers, b);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, fixed->m_id), fixed);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, dynamicId), nullptr);
    for (CInstance* i : {a, b}) {
        EXPECT_EQ(i->i_layerid, -1);
        EXPECT_FALSE(i->i_flags & INSTF_ON_LAYER);
    }
    ExpectConsistent();
}

TEST_F(LayerTest, AnInstanceOnAnotherLayerThanNamedIsLeftWithAMessage)
{
    CLayer* home = Layer(0);
    CLayer* other = Layer(1);
    CInstance* i = Live();
    CLayerManager::AddInstanceToLayer(&layers, home, i);
    CLayerManager::RemoveInstanceFromLayer(&layers, other, i);
    EXPECT_NE(console.text.find("Layer system integrity compromised, instance " + std::to_string(i->i_id) +
                                " not on layer " + std::to_string(other->m_id)),
              std::string::npos);
    EXPECT_EQ(home->m_elementCount, 1);
    EXPECT_TRUE(i->i_flags & INSTF_ON_LAYER);
}

// One table over depth changes: the instance's layer before (depth, dynamic, alone or with a
// sprite beside it), other layers present, the new depth, and where it ends up.
TEST_F(LayerTest, ADepthChangeMovesALoneDynamicLayerOrReplacesTheInstance)
{
    struct Case {
        const char* what;
        int from;
        bool dynamic, alone;
        std::vector<std::pair<int, bool>> others;
        float to;
        bool sameLayer;  // still on the layer it was on
        Strings after;  // the room's layers
    };
    const Case cases[] = {
        {"a small move takes the lone layer along", 100, true, true, {}, 110, true, {"110*"}},
        {"a large move replaces it on a new layer", 100, true, true, {}, 130, false, {"130*"}},
        {"a large move joins a dynamic layer of the depth", 100, true, true, {{130, true}}, 130.5f, false, {"130*"}},
        {"a small move deeper merges", 100, true, true, {{105, true}}, 105, false, {"105*"}},
        {"a small move shallower does not merge", 110, true, true, {{105, true}}, 105, true, {"105*", "105*"}},
        {"a fraction is no change", 10, true, true, {}, 10.7f, true, {"10*"}},
        {"a script layer always replaces", 100, false, true, {}, 101, false, {"100", "101*"}},
        {"a shared dynamic layer replaces", 100, true, false, {}, 101, false, {"100*", "101*"}},
        {"a fixed layer of the depth is not used", 0, false, true, {{50, false}}, 50, false, {"0", "50", "50*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerManager::CleanRoomLayers(&layers);
        CLayer* start = c.dynamic ? CLayerManager::AddDynamicLayer(&layers, c.from) : Layer(c.from);
        for (auto [d, dyn] : c.others)
            if (dyn) CLayerManager::AddDynamicLayer(&layers, d);
            else Layer(d);
        CInstance* i = Live();
        CLayerManager::AddInstanceToLayer(&layers, start, i);
        if (!c.alone) Sprite(start);
        const int startId = start->m_id;
        const int elementId = (*layers.m_InstanceElementLookup.Find(i->i_id))->m_id;
        i->i_depth = c.to;
        CLayerManager::ChangeInstanceDepth(&layers, i);
        EXPECT_EQ(Depths(), c.after);
        EXPECT_EQ(i->i_layerid == startId, c.sameLayer);
        CLayer* now = CLayerManager::GetLayerFromID(&layers, i->i_layerid);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->m_depth, int(c.to));
        EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&layers, i->i_id), i->i_layerid);
        if (c.sameLayer) {
            EXPECT_EQ((*layers.m_InstanceElementLookup.Find(i->i_id))->m_id, elementId);
        }
        ExpectConsistent();
    }
}

TEST_F(LayerTest, AnInstanceMovedToAnotherLayerKeepsItsElement)
{
    CLayer* from = Layer(0);
    CLayer* to = Layer(20);
    CInstance* i = Live();
    CLayerManager::AddInstanceToLayer(&layers, from, i);
    CLayerSpriteElement* s = Sprite(to);
    CLayerElementBase* e = *layers.m_InstanceElementLookup.Find(i->i_id);
    const int id = e->m_id;
    CLayerManager::MoveElement(&layers, e, to);
    EXPECT_EQ(i->i_layerid, to->m_id);
    EXPECT_TRUE(i->i_flags & INSTF_ON_LAYER);
    EXPECT_FLOAT_EQ(i->i_depth, 0.0f) << "a move keeps the instance's depth";
    EXPECT_EQ(CLayerManager::GetElementFromID(&layers, id), e);
    EXPECT_EQ(*layers.m_InstanceElementLookup.Find(i->i_id), e);
    EXPECT_EQ(Order(to), (Strings{I(i), "s" + std::to_string(s->m_id)}));
    EXPECT_EQ(from->m_elementCount, 0);
    // Moved back while deactivated, it goes to the tail.
    i->i_flags |= INSTF_DEACTIVATED;
    Sprite(from);
    CLayerManager::MoveElement(&layers, e, from);
    EXPECT_EQ(from->m_pLastElement, e);
    EXPECT_EQ(e->m_id, id);
    ExpectConsistent();
}

TEST_F(LayerTest, AStoredElementIsTakenAgainWhereItStands)
{
    CLayer* a = Layer(0);
    CLayer* b = Layer(5);
    // As a room that is not running keeps them: an element with only an instance id.
    CLayerInstanceElement* stored = CLayerManager::GetNewInstanceElement();
    CInstance* i = Live(70);
    stored->m_instanceID = i->i_id;
    CLayerManager::AddNewElement(&layers, b, stored, false);
    Sprite(b);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&layers, i->i_id), b->m_id);
    CLayerManager::AddInstanceToLayer(&layers, a, i);
    EXPECT_EQ(stored->m_pInstance, i);
    EXPECT_EQ(i->i_layerid, b->m_id) << "the instance is on the stored element's layer";
    EXPECT_FLOAT_EQ(i->i_depth, 5.0f);
    EXPECT_EQ(b->m_pLastElement, stored) << "reused in place";
    EXPECT_EQ(a->m_elementCount, 0);

    // A stored element of an instance id goes without any instance being touched.
    CLayerInstanceElement* other = CLayerManager::GetNewInstanceElement();
    other->m_instanceID = 4242;
    CLayerManager::AddNewElement(&layers, a, other, false);
    CLayerManager::RemoveStorageInstanceFromLayer(&layers, a, 4242);
    EXPECT_EQ(a->m_elementCount, 0);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&layers, 4242), -1);
    ExpectConsistent();
}

// A room placing its records puts each instance where the stored element of its id says, else on
// the dynamic layer of its depth; a stored element that already holds an instance (a second
// record of one id) leaves the newcomer off every layer with a message and makes no layer.
TEST_F(LayerTest, APlacedInstanceGoesWhereItsStoredElementSaysElseByItsDepth)
{
    CLayer* fixed = Layer(5, "the room's own");
    CInstance* listed = Live(70);
    CLayerInstanceElement* stored = CLayerManager::GetNewInstanceElement();
    stored->m_instanceID = listed->i_id;
    CLayerManager::AddNewElement(&layers, fixed, stored, false);
    CInstance* unlisted = Live(-3);
    CLayerManager::PlaceInstance(&layers, listed);
    CLayerManager::PlaceInstance(&layers, unlisted);

    CInstance* twin = Live(-8);
    twin->SetID(listed->i_id, true);
    const int layerCount = layers.m_layerCount;
    CLayerManager::PlaceInstance(&layers, twin);

    struct Case {
        const char* name;
        CInstance* inst;
        bool onLayer;
        int layerId;
        float depth;
    };
    const CLayer* dynamic = CLayerManager::GetLayerWithDepth(&layers, -3, true);
    ASSERT_NE(dynamic, nullptr);
    for (const Case& c : {Case{"listed", listed, true, fixed->m_id, 5.0f},
                          Case{"unlisted", unlisted, true, dynamic->m_id, -3.0f},
                          Case{"twin", twin, false, -1, -8.0f}}) {
        EXPECT_EQ((c.inst->i_flags & INSTF_ON_LAYER) != 0, c.onLayer) << c.name;
        EXPECT_EQ(c.inst->i_layerid, c.layerId) << c.name;
        EXPECT_FLOAT_EQ(c.inst->i_depth, c.depth) << c.name;
    }
    EXPECT_EQ(stored->m_pInstance, listed);
    EXPECT_EQ(fixed->m_pLastElement, stored) << "the stored element is taken where it stands";
    EXPECT_EQ(layers.m_layerCount, layerCount) << "the twin made no layer";
    EXPECT_NE(console.text.find("multiple times"), std::string::npos);
    ExpectConsistent();
}

TEST_F(LayerTest, RemovingAnInstanceElementDestroysItsInstanceUnlessTold)
{
    struct Case {
        bool destroy;
        bool noDestroyId;
        bool deactivated;
        bool destroyed;
    };
    const Case cases[] = {
        {true, false, false, true},
        {false, false, false, false},
        {true, true, false, false},
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        s_destroyed.clear();
        CLayerManager::CleanRoomLayers(&layers);
        CLayer* layer = Layer(0);
        CInstance* i = Live(0, c.deactivated);
        CLayerManager::AddInstanceToLayer(&layers, layer, i);
        auto* e = *layers.m_InstanceElementLookup.Find(i->i_id);
        if (c.noDestroyId) {
            // An element of the reserved id, as a room-built element may hold.
            CLayerInstanceElement* odd = CLayerManager::GetNewInstanceElement();
            odd->m_instanceID = LAYER_NO_DESTROY_INSTANCE;
            CLayerManager::AddNewElement(&layers, layer, odd, false);
            e = odd;
        }
        CLayerManager::RemoveElement(&layers, e->m_id, false, c.destroy);
        EXPECT_EQ(s_destroyed.size(), c.destroyed ? 1u : 0u);
        if (!c.noDestroyId) {
            EXPECT_EQ(i->i_layerid, -1);
            EXPECT_FALSE(i->i_flags & INSTF_ON_LAYER);
        }
    }
}

}  // namespace
