// labels: room_layers layers
// links: vx_gamedata_writer
// Room layers read from writer-made room data: every layer type gives its exact elements and
// fields, the copy a live room makes of them, and the binding of instances at room start when
// an instance already sits on another layer's element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"
#include "tests/layer/layer_fixture.h"
#include "tools/gamedata/room_writer.h"
#include "tools/gamedata/writer.h"

namespace {

using gamedata::RoomLayer;
using gamedata::RoomLayerAsset;

// Writes a one-room data file in memory, builds live layers from its bytes, and checks layer
// order, element lists, copies and the binding of instances. Build keeps the written file in
// s_file and hands its layer list to BuildRoomLayers, which fills the fixture's `layers`. The data
// hooks answer from the same bytes through lambdas without captures, so the file has to live at
// namespace scope. It must outlive the layers built from it, since a tilemap's cells point into
// it. Tests that need no data make layers and elements directly, then run room start and room end
// on them.
std::vector<uint8_t> s_file;

// Copies the four bytes instead of casting the pointer, so a word at an unaligned address in the
// buffer reads correctly too.
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

class RoomLayersTest : public LayerTest {
protected:
    void SetUp() override
    {
        // The base runs first, so the three hooks set below are the ones in force when the test
        // body starts.
        LayerTest::SetUp();
        // True for addresses from the first byte of the file up to, but not including, its end. An
        // empty file holds no address at all.
        g_LayerHooks.inGameData = [](const void* p) {
            auto* b = static_cast<const uint8_t*>(p);
            return !s_file.empty() && b >= s_file.data() && b < s_file.data() + s_file.size();
        };
        // A record may end exactly at the end of the file but not after it: in a file of 100
        // bytes, 4 bytes at offset 96 are given and 4 bytes at offset 97 yield null.
        g_LayerHooks.gameRecord = [](uint32_t offset, size_t bytes) -> const uint8_t* {
            return offset + bytes <= s_file.size() ? s_file.data() + offset : nullptr;
        };
        g_LayerHooks.gameText = [](uint32_t offset) -> const char* {
            return offset < s_file.size() ? reinterpret_cast<const char*>(s_file.data() + offset) : nullptr;
        };
    }
    void TearDown() override
    {
        CLayerManager::CleanRoomLayers(&copy);
        LayerTest::TearDown();
        // Cleared last, because a tilemap built from the file reads its cells in place and the
        // range hook compares against these bounds.
        s_file.clear();
    }

    // One room of these layers, written and laid out; its layers built into `layers`.
    void Build(const std::vector<RoomLayer>& list)
    {
        gamedata::GameDataWriter w;
        gamedata::RoomRecord r;
        r.name = "rm";
        r.flags = 0x20000;
        r.layers = list;
        gamedata::WriteRooms(w, {r});
        s_file = w.Finish();
        // Zero stands for "no room found". No room record can start there, since the file header
        // fills the first 8 bytes.
        uint32_t room = 0;
        // Steps from chunk to chunk: four bytes of name, four of size, then the content, so the
        // next chunk is 8 plus the size further on. In ROOM the content starts with the count of
        // rooms, and the word after it, at 12, is the offset of the first room.
        for (uint32_t at = 8; at + 8 <= s_file.size(); at += 8 + U32(&s_file[at + 4]))
            if (std::memcmp(&s_file[at], "ROOM", 4) == 0) room = U32(&s_file[at + 12]);
        // A fatal assertion ends only Build, not the test that called it; the test goes on with no
        // layers built.
        ASSERT_NE(room, 0u);
        // Kept in the fixture so that a test can find and overwrite single words of the list. The
        // list holds a count, then one offset for each layer record.
        listAt = U32(&s_file[room + 88]);
        CLayerManager::BuildRoomLayers(&layers, s_file.data() + listAt);
    }

    uint32_t listAt = 0;

    // The types as the tests use them: 1 background, 2 instances, 3 assets, 4 tilemap, 5 a layer
    // without elements, 6 effect. Fields not set here keep the writer's defaults.
    static RoomLayer Of(int type, int id, int depth, const char* name = "")
    {
        RoomLayer l;
        l.type = type;
        l.id = id;
        l.depth = depth;
        l.name = name;
        return l;
    }

    // Each element as kind and name (or instance id).
    static std::vector<std::string> Kinds(const CLayer* layer)
    {
        // Follows the forward links, so the result shows the order as well as the content. A
        // sprite named S2 gives "4:S2", instance 100001 gives "2:100001", and a tile without a
        // name gives just "7".
        std::vector<std::string> out;
        for (const CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
            std::string s = std::to_string(e->m_type);
            if (e->m_type == LAYER_ELEMENT_INSTANCE)
                s += ":" + std::to_string(static_cast<const CLayerInstanceElement*>(e)->m_instanceID);
            else if (e->m_pName) s += ":" + std::string(e->m_pName);
            out.push_back(s);
        }
        return out;
    }

    // Target of DuplicateRoomLayers. TearDown cleans it after every test, also when nothing was
    // copied into it.
    SRoomLayers copy;
};

using Strings = std::vector<std::string>;

// The layers are written with depths out of order, so the walk below also proves the sorting. The
// later checks take one layer after another and compare its fields with the values written here.
TEST_F(RoomLayersTest, EveryLayerTypeGivesItsElementsInTheirListOrder)
{
    RoomLayer bg = Of(1, 10, 300, "back");
    bg.bgSprite = 4;
    bg.bgColour = 0x80112233;
    bg.bgHTiled = 1;
    bg.bgSpeed = 2.5f;
    RoomLayer inst = Of(2, 11, 0, "inst");
    inst.instances = {100001, 100002};
    RoomLayer assets = Of(3, 12, -10, "assets");
    RoomLayerAsset t1, t2, s1, s2, q1;
    t1.id = 1, t1.x = 3, t1.colour = 0xFF0000FF;
    t2.id = 2, t2.width = 8;
    s1.name = "S1", s1.index = 2, s1.frame = 3, s1.x = 40;
    s2.name = "S2";
    q1.name = "Q1", q1.frame = 1.5f, q1.speed = 2;
    assets.tiles = {t1, t2};
    assets.sprites = {s1, s2};
    assets.sequences = {q1};
    RoomLayer map = Of(4, 13, 100, "map");
    map.tileset = 7, map.mapWidth = 3, map.mapHeight = 2, map.cells = {1, 2, 3, 4, 5, 6};
    RoomLayer empty = Of(5, 50, 20);
    RoomLayer fx = Of(6, 14, -20, "fx");
    fx.effectType = "blur";
    // The first number of an entry is its kind: 0 for a number, 1 for a colour, 2 for a text.
    fx.effectEntries = {{0, "amount", "0.5"}, {1, "tint", "#FF0000FF"}, {2, "image", "noise.png"}};
    Build({bg, inst, assets, map, empty, fx});

    struct Case {
        int id, depth;
        Strings kinds;
    };
    // Layers come out by rising depth, from -20 to 300. Elements come out in reverse of the
    // written order, as if each went in front of the last: tiles, then sprites, then sequences
    // were read, so Q1 leads and the tiles close the list.
    const Case cases[] = {
        {14, -20, {}},
        {12, -10, {"8:Q1", "4:S2", "4:S1", "7", "7"}},
        {11, 0, {"2:100002", "2:100001"}},
        {50, 20, {}},
        {13, 100, {"5:map"}},
        {10, 300, {"1:back"}},
    };
    CLayer* l = layers.m_pFirstLayer;
    for (const Case& c : cases) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->m_id, c.id);
        EXPECT_EQ(l->m_depth, c.depth);
        EXPECT_EQ(Kinds(l), c.kinds) << "layer " << c.id;
        EXPECT_EQ(CLayerManager::GetLayerFromID(&layers, c.id), l);
        l = l->m_pNext;
    }
    // The list has to end here too; an extra layer after the six expected ones would pass the loop
    // unseen.
    EXPECT_EQ(l, nullptr);
    ExpectConsistent();
    // The highest id in the data is 50. A lower watermark could hand an id already in use to a
    // layer made later.
    EXPECT_GE(CLayerManager::m_LayerIDWatermark, 50);

    const auto* b = static_cast<CLayerBackgroundElement*>(CLayerManager::GetLayerFromID(&layers, 10)->m_pFirstElement);
    EXPECT_EQ(b->m_pBackground->index, 4);
    // The colour word 0x80112233 is split: the top byte 0x80 becomes alpha 128/255, the lower
    // three bytes stay as the blend.
    EXPECT_EQ(b->m_pBackground->blend, 0x112233);
    EXPECT_NEAR(b->m_pBackground->alpha, 128.0f / 255.0f, 1e-6);
    EXPECT_TRUE(b->m_pBackground->htiled);
    EXPECT_FLOAT_EQ(b->m_pBackground->imageSpeed, 2.5f);

    CLayer* a = CLayerManager::GetLayerFromID(&layers, 12);
    const auto* q = static_cast<CLayerSequenceElement*>(a->m_pFirstElement);
    EXPECT_FLOAT_EQ(q->m_headPosition, 1.5f);
    EXPECT_FLOAT_EQ(q->m_speedScale, 2.0f);
    // The list runs Q1, S2, S1, so two steps from the first element reach S1, the sprite with
    // fields set.
    const auto* s = static_cast<CLayerSpriteElement*>(a->m_pFirstElement->m_flink->m_flink);
    EXPECT_EQ(s->m_spriteIndex, 2);
    EXPECT_FLOAT_EQ(s->m_x, 40.0f);
    EXPECT_FLOAT_EQ(s->m_sequencePos, 3.0f);
    // The first tile written ends up last in the list, so this is t1, with x 3.
    const auto* tile = static_cast<CLayerTileElement*>(a->m_pLastElement);
    EXPECT_FLOAT_EQ(tile->m_x, 3.0f);
    EXPECT_EQ(tile->m_blend, 0x0000FFu);
    EXPECT_FLOAT_EQ(tile->m_alpha, 1.0f);
    EXPECT_TRUE(tile->m_visible);

    const auto* tm = static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(&layers, 13)->m_pFirstElement);
    EXPECT_EQ(tm->m_tilesetIndex, 7);
    ASSERT_EQ(tm->m_mapWidth * tm->m_mapHeight, 6);
    // The cells are not copied out of the file: the tilemap points at them in place. The copy test
    // below checks the opposite for a duplicated room.
    EXPECT_TRUE(Layer_InGameData(tm->m_pTiles));
    EXPECT_EQ(tm->m_pTiles[5], 6u);

    const CLayerEffectInfo* info = CLayerManager::GetLayerFromID(&layers, 14)->m_pEffectInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->m_pEffectName, "blur");
    // Of the three entries written, amount and tint are counted; the last one, image, is not.
    ASSERT_EQ(info->m_numParams, 2);
    EXPECT_STREQ(info->m_pParams[0].name, "amount");
    EXPECT_EQ(info->m_pParams[0].type, 1);
    ASSERT_EQ(info->m_pParams[0].count, 1);
    EXPECT_FLOAT_EQ(static_cast<float*>(info->m_pParams[0].values)[0], 0.5f);
    // A colour becomes four floats, with FF giving 1 and 00 giving 0.
    ASSERT_EQ(info->m_pParams[1].count, 4);
    const float* tint = static_cast<float*>(info->m_pParams[1].values);
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{1, 0, 0, 1}));
}

// Offsets that leave the data end what they lead to, never read past the file.
TEST_F(RoomLayersTest, RecordsOutsideTheDataAreLeftOut)
{
    RoomLayer inst = Of(2, 1, 0, "inst");
    inst.instances = {100001};
    RoomLayer assets = Of(3, 2, 5, "assets");
    RoomLayerAsset sprite;
    sprite.name = "S";
    assets.sprites = {sprite};
    Build({inst, assets});
    // The layers built from the intact file go first, so each case below builds into an empty
    // room.
    CLayerManager::CleanRoomLayers(&layers);
    // Past the end of the file by 64 bytes, so it is out of range as an offset and, used as a
    // count, larger than any list the file could hold.
    const uint32_t beyond = uint32_t(s_file.size()) + 64;
    struct Case {
        uint32_t at;  // the word to overwrite, as a file offset
        Strings depths;
        int elements;
    };
    const uint32_t first = U32(&s_file[listAt + 4]), second = U32(&s_file[listAt + 8]);
    // Each case damages one word, and what does not depend on it must survive. Without the first
    // layer record only depth 5 and its sprite remain; with a bad instance count or sprite list
    // both layers remain, and the other one still has its single element.
    const Case cases[] = {
        {listAt + 4, {"5"}, 1},  // the first layer record
        {first + 36, {"0", "5"}, 1},  // the instance count
        {second + 40, {"0", "5"}, 1},  // the sprite list
    };
    const std::vector<uint8_t> clean = s_file;
    for (const Case& c : cases) {
        // Starts again from the intact bytes, so damage from one case does not carry into the
        // next.
        s_file = clean;
        std::memcpy(&s_file[c.at], &beyond, 4);
        CLayerManager::BuildRoomLayers(&layers, s_file.data() + listAt);
        EXPECT_EQ(Depths(), c.depths) << c.at;
        int elements = 0;
        for (const CLayer* l = layers.m_pFirstLayer; l; l = l->m_pNext) elements += l->m_elementCount;
        EXPECT_EQ(elements, c.elements) << c.at;
        ExpectConsistent();
        CLayerManager::CleanRoomLayers(&layers);
    }
}

// A name that comes back after another's entries joins its first record: never more records
// than the names counted.
TEST_F(RoomLayersTest, EffectEntriesOfAReturningNameJoinTheirParameter)
{
    RoomLayer fx = Of(6, 1, 0, "fx");
    fx.effectEntries = {{0, "a", "1"}, {2, "t", "x"}, {0, "a", "2"}, {0, "b", ""}};
    fx.effectEntries[3].value = "";
    Build({fx});
    const CLayerEffectInfo* info = layers.m_pFirstLayer->m_pEffectInfo;
    // The entries a, t, a make two records: a with the values 1 and 2, then t with "x". The last
    // entry, b, is not counted.
    ASSERT_EQ(info->m_numParams, 2);
    ASSERT_EQ(info->m_pParams[0].count, 2);
    EXPECT_FLOAT_EQ(static_cast<float*>(info->m_pParams[0].values)[1], 2.0f);
    EXPECT_EQ(info->m_pParams[1].type, 4);
    EXPECT_STREQ(static_cast<char**>(info->m_pParams[1].values)[0], "x");
}

// Covers a data layer of each of three kinds plus a dynamic layer made at run time, at the same
// depth as the tilemap's.
TEST_F(RoomLayersTest, ACopyKeepsIdsAndOrderAndOwnsItsCells)
{
    RoomLayer assets = Of(3, 12, -10, "assets");
    RoomLayerAsset t1, s1, s2;
    t1.id = 1;
    s1.name = "S1", s1.frame = 2;
    s2.name = "S2";
    assets.tiles = {t1};
    assets.sprites = {s1, s2};
    RoomLayer map = Of(4, 13, 100, "map");
    map.mapWidth = 2, map.mapHeight = 1, map.cells = {9, 8};
    RoomLayer inst = Of(2, 11, 0);
    inst.instances = {100007};
    Build({assets, map, inst});
    CLayer* dyn = CLayerManager::AddDynamicLayer(&layers, 100);

    CLayerManager::DuplicateRoomLayers(&copy, &layers);
    CLayer* from = layers.m_pFirstLayer;
    // Goes on while either list has a layer left, so a copy that is too short or too long reaches
    // the assertion with one null pointer and fails there.
    for (CLayer* to = copy.m_pFirstLayer; to || from; to = to->m_pNext, from = from->m_pNext) {
        ASSERT_TRUE(to && from);
        EXPECT_EQ(to->m_id, from->m_id);
        // The copy of the dynamic layer is not dynamic, while the source layer keeps its mark, as
        // checked after the loop.
        EXPECT_FALSE(to->m_dynamic);
        EXPECT_EQ(Kinds(to), Kinds(from));
        const CLayerElementBase* f = from->m_pFirstElement;
        for (const CLayerElementBase* t = to->m_pFirstElement; t; t = t->m_flink, f = f->m_flink)
            EXPECT_EQ(t->m_id, f->m_id);
        // The id lookup of the copy has to lead to the copy's own layer, not to the source's.
        EXPECT_EQ(CLayerManager::GetLayerFromID(&copy, to->m_id), to);
    }
    EXPECT_TRUE(dyn->m_dynamic);
    EXPECT_NE(copy.m_InstanceElementLookup.Find(100007), nullptr);
    const auto* sprite = static_cast<CLayerSpriteElement*>(CLayerManager::GetElementFromName(&copy, "S1"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->m_sequencePos, 2.0f);

    auto* cells = static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromName(&copy, "map"));
    ASSERT_NE(cells, nullptr);
    EXPECT_FALSE(Layer_InGameData(cells->m_pTiles));
    // Writes through the copy and then reads the source: its cell must still be 9, which fails if
    // both share one array.
    cells->m_pTiles[0] = 1;
    EXPECT_EQ(static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromName(&layers, "map"))->m_pTiles[0], 9u);
}

// Room start moves the deactivated instances' elements to the end of their layer, whether the id
// table holds them or only the room's deactive list does (a sleeping room's, woken without ids).
TEST_F(RoomLayersTest, RoomStartPutsTheDeactivatedLast)
{
    struct Case {
        const char* name;
        // These apply to the second of the three instances. The third case takes it out of the id
        // table and says that the deactive list is not empty.
        bool asleep, inIdTable, deactiveListEmpty;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"none deactivated", false, true, true, {"i%2", "i%1", "i%0"}},
        {"one in the id table", true, true, true, {"i%2", "i%0", "i%1-"}},
        {"one only in the deactive list", true, false, false, {"i%2", "i%0", "i%1-"}},
    };
    for (const Case& c : cases) {
        CLayer* layer = Layer(0, "row");
        CInstance* made[3];
        for (CInstance*& i : made) {
            i = Live(0);
            CLayerManager::AddInstanceToLayer(&layers, layer, i);
        }
        if (c.asleep) made[1]->i_flags |= INSTF_DEACTIVATED;
        if (!c.inIdTable) CInstance::ms_ID2Instance->DeleteValue(made[1]->i_id, made[1]);
        CLayerManager::BuildRoomLayerRuntimeData(&layers, c.deactiveListEmpty);
        std::vector<std::string> want;
        for (std::string w : c.order) {
            // The digit after % picks one of the three instances, whose ids are known only at run
            // time. With id 100005 for the second, "i%1-" becomes "i100005-"; the minus marks a
            // deactivated one.
            const size_t at = w.find('%');
            want.push_back(w.substr(0, at) + std::to_string(made[w[at + 1] - '0']->i_id) + w.substr(at + 2));
        }
        EXPECT_EQ(Order(layer), want) << c.name;
        // Puts the instance back under its id before it is removed and forgotten.
        if (!c.inIdTable) made[1]->SetID(made[1]->i_id, true);
        for (CInstance* i : made) {
            CLayerManager::RemoveInstance(&layers, i);
            Forget(i);
        }
        CLayerManager::RemoveLayer(&layers, layer->m_id);
    }
}

// An instance already bound to one data element when another element of its id is built: the
// older element goes, and the instance map names the element that now holds the instance.
TEST_F(RoomLayersTest, BindingAtRoomStartLeavesNoMapEntryOnAPooledElement)
{
    CInstance* inst = Live(0);
    CLayer* first = Layer(-5, "first");
    CLayer* second = Layer(5, "second");
    auto* mine = CLayerManager::GetNewInstanceElement();
    mine->m_instanceID = inst->i_id;
    CLayerManager::AddNewElement(&layers, first, mine, false);
    // Added later with the same id, so the instance map now names this element, and AddInstance
    // below puts the instance on the second layer.
    auto* other = CLayerManager::GetNewInstanceElement();
    other->m_instanceID = inst->i_id;
    CLayerManager::AddNewElement(&layers, second, other, false);
    // Placed as a new instance is: onto the stored element the map names.
    CLayerManager::AddInstance(&layers, inst);
    ASSERT_EQ(inst->i_layerid, second->m_id);

    CLayerManager::BuildRoomLayerRuntimeData(&layers);
    EXPECT_EQ(inst->i_layerid, first->m_id);
    EXPECT_TRUE(inst->i_flags & INSTF_ON_LAYER);
    EXPECT_EQ(second->m_elementCount, 0);
    // The older element shares its id with the new one, so removing it must not take away the map
    // entry that now belongs to `mine`.
    CLayerInstanceElement** named = layers.m_InstanceElementLookup.Find(inst->i_id);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(*named, mine);
    EXPECT_EQ(mine->m_pInstance, inst);
    ExpectConsistent();

    // Room end and a second start bind the same element again.
    CLayerManager::CleanRoomLayerRuntimeData(&layers);
    EXPECT_FALSE(inst->i_flags & INSTF_ON_LAYER);
    CLayerManager::BuildRoomLayerRuntimeData(&layers);
    EXPECT_EQ(inst->i_layerid, first->m_id);
    CLayerManager::RemoveInstance(&layers, inst);
    EXPECT_EQ(first->m_elementCount, 0);
    EXPECT_EQ(layers.m_InstanceElementLookup.Find(inst->i_id), nullptr);
    ExpectConsistent();
}

}  // namespace

namespace {

// The `layer` variable as the instance variables see it through their hooks.
TEST_F(RoomLayersTest, TheLayerVariableReadsAndMovesTheInstancesLayer)
{
    // These pointers are global, so the test sets them back to null at its end.
    g_pfnInstanceLayer = CLayerManager::GetInstanceLayerVariable;
    g_pfnSetInstanceLayer = CLayerManager::SetInstanceLayerVariable;
    CLayer* named = Layer(10, "named");
    CLayer* other = Layer(20, "other");
    CInstance* inst = Live(5);
    CLayerManager::AddInstance(&layers, inst);  // onto a layer made for its depth
    // On a layer made only for its depth the variable reads -1, though the instance does have an
    // element there.
    EXPECT_EQ(g_pfnInstanceLayer(inst), -1);

    struct Case {
        int set;
        int read;
        CLayer* holder;  // the layer holding its element, null for none
    };
    // The cases run on the same instance in turn: a move, another move, setting the layer it is
    // already on, an unknown id that takes it off its layer, and a return from no layer.
    const Case cases[] = {
        {named->m_id, named->m_id, named}, {other->m_id, other->m_id, other},
        {other->m_id, other->m_id, other}, {9999, -1, nullptr},
        {named->m_id, named->m_id, named},
    };
    for (const Case& c : cases) {
        g_pfnSetInstanceLayer(inst, c.set);
        EXPECT_EQ(g_pfnInstanceLayer(inst), c.read) << c.set;
        EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&layers, inst->i_id), c.holder ? c.holder->m_id : -1);
        if (c.holder) EXPECT_FLOAT_EQ(inst->i_depth, float(c.holder->m_depth));
        // The two counts together must be 1 while a layer holds the instance. A move that left the
        // old element behind would give 2.
        EXPECT_EQ(named->m_elementCount + other->m_elementCount, c.holder ? 1 : 0);
        ExpectConsistent();
    }
    // The layer made for depth 5 went with its only instance.
    EXPECT_EQ(Depths(), (Strings{"10", "20"}));
    CLayerManager::RemoveInstance(&layers, inst);
    g_pfnInstanceLayer = nullptr;
    g_pfnSetInstanceLayer = nullptr;
}

}  // namespace
