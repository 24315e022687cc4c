// labels: layers
// The layer model on a room made only of its layer state: the depth order of layers, the order
// of elements within a layer, depth moves with and without merging, removal of layers and
// elements, and the pools the records come from.
#include <gtest/gtest.h>

#include "tests/layer/layer_fixture.h"

namespace {

// Drives CLayerManager's static functions on a room the tests fill themselves, then checks the
// result through lookups by id, the order of layers and elements, and the pools' free counts.
// Several tests walk a table of cases and empty the room with CleanRoomLayers before each one, so
// no case sees the layers of the one before. ExpectConsistent follows the changes in many of them.
// The destroy hooks are lambdas that capture nothing, so whatever they need has to reach them
// through statics: the ones below, and s_room and s_destroyed, which come with the fixture header.
LayerTest* s_fixture = nullptr;
int s_layerId = -1;
// Filled by a destroy hook while a layer is being removed and read once the removal has returned.
// The test that uses it clears it at its end, so a repeated run starts from an empty list.
std::vector<CInstance*> s_debris;

using Strings = std::vector<std::string>;

TEST_F(LayerTest, LayersStayInAscendingDepthAndANewOneGoesAfterItsEquals)
{
    struct Case {
        std::vector<int> depths;
        std::vector<int> order;  // indices into depths, first to last
    };
    // In the first case depth 0 comes to the front and the two layers at 100 keep the order they
    // were made in, which gives 1, 0, 2.
    const Case cases[] = {
        {{100, 0, 100}, {1, 0, 2}},
        {{5, 5, 5}, {0, 1, 2}},
        {{-10, 20, 0, -10}, {0, 3, 2, 1}},
        {{3, 2, 1}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        CLayerManager::CleanRoomLayers(&layers);
        std::vector<CLayer*> made;
        for (int d : c.depths) made.push_back(Layer(d));
        std::vector<int> order;
        // Turns the linked list back into creation indices. A layer lost from the list leaves
        // order shorter than expected, so the comparison below catches that as well as a wrong
        // order.
        for (CLayer* l = layers.m_pFirstLayer; l; l = l->m_pNext)
            for (size_t k = 0; k < made.size(); ++k)
                if (made[k] == l) order.push_back(int(k));
        EXPECT_EQ(order, c.order);
        for (CLayer* l : made) EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, l->m_id), l);
        ExpectConsistent();
    }
}

TEST_F(LayerTest, AnElementGoesAfterTheActiveInstancesAndBeforeTheDeactivatedOnes)
{
    // Each setup is built from the front: 'A' an active instance, 'D' a deactivated one, 'G' an
    // instance element whose instance is gone, 'S' a sprite.
    struct Case {
        const char* setup;
        bool addInstance;
        int expectedAt;  // index of the added element in the layer
    };
    // The scan for a place stops at the first element that is not an active instance. In "AAASS"
    // it passes three and gives 3, while in "DA", "GA" and "SA" it stops at once, so the A further
    // back does not count and the answer is 0. An added instance element goes to the very front
    // instead, even before an active instance, as "ADS" shows.
    const Case cases[] = {
        {"", false, 0},   {"AAASS", false, 3}, {"DA", false, 0}, {"GA", false, 0}, {"AADD", false, 2},
        {"SA", false, 0}, {"AAA", false, 3},   {"ADS", true, 0}, {"SSD", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        CLayerManager::CleanRoomLayers(&layers);
        CLayer* layer = Layer(0);
        const std::string setup = c.setup;
        for (char k : setup) {
            if (k == 'S') {
                CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
                s->m_id = 900;
                // The final true appends at the tail, so the elements lie in the layer in the
                // order the letters are read.
                CLayerManager::AddElementToLayer(&layers, layer, s, true);
            } else {
                CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
                e->m_id = 901;
                e->m_instanceID = -5;
                if (k != 'G') {
                    // The second argument of Live makes the instance deactivated, so 'A' and 'D'
                    // differ only in that. A 'G' skips this block and keeps the id -5 with no
                    // instance set.
                    e->m_pInstance = Live(0, k == 'D');
                    e->m_instanceID = e->m_pInstance->i_id;
                }
                CLayerManager::AddElementToLayer(&layers, layer, e, true);
            }
        }
        CLayerElementBase* added;
        if (c.addInstance) {
            auto* e = CLayerManager::GetNewInstanceElement();
            e->m_instanceID = 777;
            added = e;
        } else {
            added = CLayerManager::GetNewTilemapElement();
        }
        CLayerManager::AddNewElement(&layers, layer, added, false);
        int at = 0;
        for (CLayerElementBase* e = layer->m_pFirstElement; e && e != added; e = e->m_flink) ++at;
        EXPECT_EQ(at, c.expectedAt);
        ExpectConsistent();
    }
}

TEST_F(LayerTest, SortingDeactivatedInstancesMovesThemToTheTailInReverse)
{
    CLayer* layer = Layer(0);
    CInstance* a = Live();
    CInstance* d1 = Live();
    CInstance* b = Live();
    CInstance* d2 = Live();
    // Each instance is put in at the front, so this reversed list leaves the layer reading a, d1,
    // b, d2.
    for (CInstance* i : {d2, b, d1, a}) CLayerManager::AddInstanceToLayer(&layers, layer, i);
    // The flags are set directly, after the instances are on the layer, so the elements are still
    // in their old places and the sort has something to move.
    d1->i_flags |= INSTF_DEACTIVATED;
    d2->i_flags |= INSTF_DEACTIVATED;
    CLayerManager::SortDeactivatedInstances(layer);
    const auto id = [](CInstance* i) { return "i" + std::to_string(i->i_id); };
    // The active a and b keep their order, while d1 and d2 swap: the deactivated one furthest back
    // ends up first among them. The "-" marks a deactivated instance.
    EXPECT_EQ(Order(layer), (Strings{id(a), id(b), id(d2) + "-", id(d1) + "-"}));
    ExpectConsistent();
}

// One table over depth moves: the layers before the move (depth, dynamic), which layer moves
// to which depth with or without merging, and the room's layers after it.
TEST_F(LayerTest, ChangingALayersDepthPlacesItAmongItsNewEqualsOrMergesDeeper)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> before;
        int moving, to;
        bool merge;
        Strings after;
        int movingAt;  // index of the moved layer afterwards, -1 when merged away
    };
    // A merge needs the flag, a move to a greater depth, and both layers dynamic; "*" marks a
    // dynamic layer. Without a merge the direction decides the place among equals: 50 moved to 100
    // lands behind the layer already there, at index 1, while 150 moved to 100 lands in front of
    // it, at index 0.
    const Case cases[] = {
        {"same depth keeps its place", {{100, false}, {100, false}}, 0, 100, true, {"100", "100"}, 0},
        {"deeper goes after equals", {{50, false}, {100, false}}, 0, 100, false, {"100", "100"}, 1},
        {"shallower goes before equals", {{100, false}, {150, false}}, 1, 100, false, {"100", "100"}, 0},
        {"to the front", {{10, false}, {20, false}}, 1, -5, true, {"-5", "10"}, 0},
        {"to the back", {{10, false}, {20, false}}, 0, 30, true, {"20", "30"}, 1},
        {"a step within its neighbours stays",
         {{10, false}, {20, false}, {30, false}},
         1,
         25,
         true,
         {"10", "25", "30"},
         1},
        {"dynamic merges into dynamic deeper", {{50, true}, {100, true}}, 0, 100, true, {"100*"}, -1},
        {"no merge without the flag", {{50, true}, {100, true}}, 0, 100, false, {"100*", "100*"}, 1},
        {"no merge into a fixed layer", {{50, true}, {100, false}}, 0, 100, true, {"100", "100*"}, 1},
        {"a fixed layer never merges", {{50, false}, {100, true}}, 0, 100, true, {"100*", "100"}, 1},
        {"never merges shallower", {{100, true}, {150, true}}, 1, 100, true, {"100*", "100*"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerManager::CleanRoomLayers(&layers);
        std::vector<CLayer*> made;
        for (auto [depth, dynamic] : c.before)
            made.push_back(dynamic ? CLayerManager::AddDynamicLayer(&layers, depth) : Layer(depth));
        CLayer* moving = made[size_t(c.moving)];
        // Taken before the move, because a merge removes the layer and its record must not be read
        // afterwards.
        const int id = moving->m_id;
        CLayerManager::ChangeLayerDepth(&layers, id, c.to, c.merge);
        EXPECT_EQ(Depths(), c.after);
        if (c.movingAt < 0) {
            EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, id), nullptr);
        } else {
            // Compares pointers, so a move has to relink the same layer record and not put a new
            // one in its place.
            EXPECT_EQ(CLayerManager::GetNthLayerInRoom(&layers, c.movingAt), moving);
        }
        ExpectConsistent();
    }
}

TEST_F(LayerTest, AMergedLayerHandsOverItsElementsKeepingTheirIds)
{
    CLayer* target = CLayerManager::AddDynamicLayer(&layers, 100);
    CLayer* moving = CLayerManager::AddDynamicLayer(&layers, 50);
    CInstance* stay = Live(100);
    CLayerManager::AddInstanceToLayer(&layers, target, stay);
    CInstance* asleep = Live(100);
    CLayerManager::AddInstanceToLayer(&layers, target, asleep);
    // The flag goes on first and the manager is told afterwards, so the layer already holds a
    // deactivated instance at its tail when the merge comes.
    asleep->i_flags |= INSTF_DEACTIVATED;
    CLayerManager::UpdateInstanceActivation(&layers, asleep);
    CInstance* mover = Live(50);
    CLayerManager::AddInstanceToLayer(&layers, moving, mover);
    CLayerSpriteElement* sprite = Sprite(moving);
    const int spriteId = sprite->m_id;

    CLayerManager::ChangeLayerDepth(&layers, moving, 100, true);
    EXPECT_EQ(layers.m_layerCount, 1);
    EXPECT_EQ(mover->i_layerid, target->m_id);
    // The incoming instance and sprite keep their own order and go in as a group, behind the
    // target's active instance and before its deactivated one.
    EXPECT_EQ(Order(target), (Strings{"i" + std::to_string(stay->i_id), "i" + std::to_string(mover->i_id),
                                      "s" + std::to_string(spriteId), "i" + std::to_string(asleep->i_id) + "-"}));
    CLayer* owner = nullptr;
    // The same sprite record is found under its old id with the target as owner, so a held element
    // id or pointer stays good across a merge.
    EXPECT_EQ(CLayerManager::GetElementFromID(&layers, spriteId, &owner), sprite);
    EXPECT_EQ(owner, target);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&layers, mover->i_id), target->m_id);
    ExpectConsistent();
}

TEST_F(LayerTest, RemovingALayerDestroysItsActiveInstancesOnly)
{
    CLayer* layer = Layer(0, "doomed");
    CInstance* awake = Live();
    CInstance* asleep = Live(0, true);
    CLayerManager::AddInstanceToLayer(&layers, layer, awake);
    CLayerManager::AddInstanceToLayer(&layers, layer, asleep);
    Sprite(layer);
    // A destroy event that removes the same layer again finds it being removed.
    const int id = layer->m_id;
    s_room = &layers;
    g_LayerHooks.destroyInstance = [](CInstance* inst) {
        s_destroyed.push_back(inst->i_id);
        inst->i_flags |= INSTF_DESTROYED;
        // The layer's id is read through the room's list from inside the destroy event, so the
        // layer must still be linked there while its instances are being destroyed.
        CLayerManager::RemoveLayer(s_room, CLayerManager::GetNthLayerInRoom(s_room, 0)->m_id);
    };
    CLayerManager::RemoveLayer(&layers, id);
    // A single entry shows two things: the deactivated instance was not destroyed, and the nested
    // removal did not destroy the active one a second time.
    EXPECT_EQ(s_destroyed, std::vector<int>{awake->i_id});
    EXPECT_EQ(layers.m_layerCount, 0);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, id), nullptr);
    for (CInstance* i : {awake, asleep}) {
        EXPECT_EQ(i->i_layerid, -1);
        EXPECT_FALSE(i->i_flags & INSTF_ON_LAYER);
    }
    // Both lookups must end empty, or a later search by id could reach elements of a layer that no
    // longer exists.
    EXPECT_EQ(layers.m_InstanceElementLookup.GetUsedCount(), 0);
    EXPECT_EQ(layers.m_ElementLookup.GetUsedCount(), 0);
}

// A destroy event that puts a new instance on the layer being removed does not keep the removal
// going: the newcomer only loses its layer.
TEST_F(LayerTest, InstancesMadeByDestroyEventsOfARemovalAreNotDestroyedInTurn)
{
    CLayer* layer = Layer(0);
    for (int k = 0; k < 3; ++k) CLayerManager::AddInstanceToLayer(&layers, layer, Live());
    Sprite(layer);
    s_fixture = this;
    s_layerId = layer->m_id;
    g_LayerHooks.destroyInstance = [](CInstance* inst) {
        s_destroyed.push_back(inst->i_id);
        inst->i_flags |= INSTF_DESTROYED;
        CInstance* debris = s_fixture->Live();
        // The layer has to be found by its id even during its own removal, otherwise the newcomer
        // would have no layer to go onto.
        CLayerManager::AddInstanceToLayer(s_room, CLayerManager::GetLayerFromID(s_room, s_layerId), debris);
        s_debris.push_back(debris);
    };
    CLayerManager::RemoveLayer(&layers, layer->m_id);
    // Three instances at the start give three destroy events. Were the newcomers destroyed as
    // well, each would make another one and the removal would never finish.
    EXPECT_EQ(s_destroyed.size(), 3u);
    ASSERT_EQ(s_debris.size(), 3u);
    for (CInstance* d : s_debris) {
        EXPECT_FALSE(d->i_flags & (INSTF_DESTROYED | INSTF_ON_LAYER));
        EXPECT_EQ(d->i_layerid, -1);
    }
    EXPECT_EQ(layers.m_layerCount, 0);
    EXPECT_EQ(layers.m_ElementLookup.GetUsedCount(), 0);
    s_debris.clear();
}

TEST_F(LayerTest, RemovingAnElementByIdDropsOnlyAnEmptiedDynamicLayer)
{
    struct Case {
        bool dynamic, removeEmpty, second;
        int layersAfter;
    };
    // The layer goes only when it is dynamic, the caller asks for it and no element is left. Each
    // later row changes one of these three conditions, and the layer stays.
    const Case cases[] = {
        {true, true, false, 0},
        {true, false, false, 1},
        {false, true, false, 1},
        {true, true, true, 1},
    };
    for (const Case& c : cases) {
        CLayerManager::CleanRoomLayers(&layers);
        CLayer* layer = c.dynamic ? CLayerManager::AddDynamicLayer(&layers, 7) : Layer(7);
        CLayerSpriteElement* s = Sprite(layer);
        if (c.second) Sprite(layer);
        const int id = s->m_id;
        EXPECT_EQ(CLayerManager::GetElementFromID(&layers, id), s);  // now the last found
        CLayerManager::RemoveElement(&layers, id, c.removeEmpty, false);
        // The last element found is remembered by the room. It must be forgotten on removal, or
        // the next search for this id could answer with a record already given back to its pool.
        EXPECT_EQ(layers.m_pLastElementLookedUp, nullptr);
        EXPECT_EQ(CLayerManager::GetElementFromID(&layers, id), nullptr);
        EXPECT_EQ(layers.m_layerCount, c.layersAfter);
    }
}

TEST_F(LayerTest, AnInstanceGoesOntoTheDynamicLayerOfItsTruncatedDepth)
{
    CLayer* fixed = Layer(10, "fixed");
    CInstance* first = Live(10.7f);
    CLayerManager::AddInstance(&layers, first);
    CLayer* dynamic = CLayerManager::GetLayerFromID(&layers, first->i_layerid);
    ASSERT_NE(dynamic, nullptr);
    // The named layer also lies at depth 10 but is not dynamic, so it is passed over and a new
    // layer is made.
    EXPECT_NE(dynamic, fixed);
    EXPECT_TRUE(dynamic->m_dynamic);
    EXPECT_EQ(dynamic->m_depth, 10);
    // The truncated depth is written back to the instance, so 10.7 becomes 10 and agrees with its
    // layer.
    EXPECT_FLOAT_EQ(first->i_depth, 10.0f);
    // 10.2 also truncates to 10, so this instance joins the dynamic layer just made and the room
    // stays at two layers.
    CInstance* second = Live(10.2f);
    CLayerManager::AddInstance(&layers, second);
    EXPECT_EQ(second->i_layerid, dynamic->m_id);
    EXPECT_EQ(layers.m_layerCount, 2);
    // A layer id given beforehand wins over the depth.
    CInstance* named = Live(99);
    named->i_layerid = fixed->m_id;
    CLayerManager::AddInstance(&layers, named);
    EXPECT_EQ(named->i_layerid, fixed->m_id);
    // The instance takes the depth of the layer it was given, and its own 99 is lost.
    EXPECT_FLOAT_EQ(named->i_depth, 10.0f);
    ExpectConsistent();
}

TEST_F(LayerTest, LayerNamesMatchWithoutCaseAndTheShallowestComesFirst)
{
    Layer(5, "Ground");
    CLayer* front = Layer(-5, "GROUND");
    Layer(0);
    // Both names match when case is ignored. The search meets depth -5 before depth 5, although
    // the deeper layer was made first.
    EXPECT_EQ(CLayerManager::GetLayerFromName(&layers, "ground"), front);
    EXPECT_EQ(CLayerManager::GetLayerFromName(&layers, "sky"), nullptr);
    // With three layers the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(CLayerManager::GetNthLayerInRoom(&layers, 3), nullptr);
    EXPECT_EQ(CLayerManager::GetLayerDepth(&layers, 12345), -1);
    CLayerManager::RenameLayer(front, "Sky");
    EXPECT_EQ(CLayerManager::GetLayerFromName(&layers, "SKY"), front);
}

TEST_F(LayerTest, PoolsHandBackTheLastRecordGivenAndGrowByDoubling)
{
    CLayerSpriteElement* a = CLayerManager::GetNewSpriteElement();
    CLayerSpriteElement* b = CLayerManager::GetNewSpriteElement();
    CLayer* layer = Layer(0);
    CLayerManager::AddNewElement(&layers, layer, a, false);
    CLayerManager::AddNewElement(&layers, layer, b, false);
    // Changed from its starting value so that the check on the reused record can tell a reset from
    // a record left as it was.
    a->m_imageAlpha = 0.25f;
    // b goes back first and a second, so a is the next one handed out and b the one after it.
    CLayerManager::RemoveElement(&layers, layer, b, false);
    CLayerManager::RemoveElement(&layers, layer, a, false);
    CLayerSpriteElement* again = CLayerManager::GetNewSpriteElement();
    EXPECT_EQ(again, a);
    EXPECT_FLOAT_EQ(again->m_imageAlpha, 1.0f) << "a reused record is in its new state";
    EXPECT_EQ(again->m_id, -1);
    EXPECT_EQ(again->m_layer, nullptr);
    EXPECT_EQ(CLayerManager::GetNewSpriteElement(), b);

    ObjectPool<CLayerInstanceElement> pool(256);
    pool.Fill();
    // The explicit fill does not double the batch size, so after 256 takes the pool is empty and
    // the next batch is still 256. One more take makes that batch, leaves 255 free and doubles the
    // next to 512.
    for (int i = 0; i < 256; ++i) pool.GetFromPool();
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.NextBatch(), 256);
    pool.GetFromPool();
    EXPECT_EQ(pool.FreeCount(), 255);
    EXPECT_EQ(pool.NextBatch(), 512);

    EXPECT_EQ(CLayerManager::GetTilesFromPool(0).m_count, 0);
    CTileSlabList two = CLayerManager::GetTilesFromPool(33);
    EXPECT_EQ(two.m_count, 2);
    EXPECT_EQ(two.m_pFirst->m_pNext, two.m_pLast);
    for (CTileSlab* s = two.m_pFirst; s;) {
        // The link is read before the slab goes back, since a returned slab belongs to the pool
        // and its contents can no longer be relied on.
        CTileSlab* next = s->m_pNext;
        CLayerManager::m_TilePool.ReturnToPool(s);
        s = next;
    }
}

TEST_F(LayerTest, NewLayerIdsRiseAboveTheWatermark)
{
    // The watermark is static and outlives this test, so it is put back at the end.
    const int saved = CLayerManager::m_LayerIDWatermark;
    // Set well above the current id, so that simply counting on from the last layer could not give
    // the expected ids.
    CLayerManager::SetLayerIndexWatermark(CLayerManager::m_CurrentLayerID + 1000);
    CLayer* a = Layer(0);
    CLayer* b = Layer(0);
    EXPECT_EQ(a->m_id, CLayerManager::m_LayerIDWatermark + 1);
    EXPECT_EQ(b->m_id, a->m_id + 1);
    CLayerManager::SetLayerIndexWatermark(saved);
}

}  // namespace
