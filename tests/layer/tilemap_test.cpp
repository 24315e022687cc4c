// labels: layers
// Tilemaps as scripts reach them: the tile-data word and its bits, cell writes against the two
// masks and the tileset's size, the room position of a cell with layer and map offsets, resizing,
// and the checks each built-in makes of its arguments.
#include <gtest/gtest.h>

#include "runner/core/function_table.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "tests/builtins/builtin_call.h"
#include "tests/instance/instance_fixture.h"

namespace {

// Calls the tilemap built-ins by name, as a script would, and checks their results, their console
// messages and the room they change. Each test gets a room with one layer, "Ground", reached
// through hooks that know a single room and a single tileset. Map makes a tilemap there and
// returns the id that the other built-ins take. The hooks, the console and the global tile mask
// are shared by the whole process, so TearDown restores them for the next test.
class Tilemaps : public BuiltinCall {
protected:
    static void SetUpTestSuite() { CLayerManager::InitLayerFunctions(); }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        // The room hook has no captures, so it finds the room of the current test through this
        // static pointer.
        s_room = &room;
        saved = g_LayerHooks;
        // Starts from empty hooks, so only the room and tileset lookups set below can answer.
        g_LayerHooks = SLayerHooks();
        // Index -1 is the current room; another index finds none.
        g_LayerHooks.room = [](int index) { return index == -1 ? s_room : nullptr; };
        // Tileset 3: 16 x 16 tiles, 10 of them.
        g_LayerHooks.tileset = [](int index, STilesetInfo* out) {
            // Tile indices 0 to 9 are valid in set 3. Other sets do not exist, which the tests use
            // with -1 and 8.
            if (index != 3) return false;
            out->tileWidth = out->tileHeight = 16;
            out->tileCount = 10;
            return true;
        };
        CLayerManager::Init();
        savedDbg = dbg_csol;
        dbg_csol = &console;
        layer = CLayerManager::AddLayer(&room, 0, "Ground");
    }
    void TearDown() override
    {
        CLayerManager::CleanRoomLayers(&room);
        // The global mask is static and one test narrows it to 0xFFFF; left so, it would change
        // which writes later tests accept.
        CLayerManager::m_TiledataMask = 0x7FFFFFFF;
        g_LayerHooks = saved;
        dbg_csol = savedDbg;
        s_room = nullptr;
        BuiltinCall::TearDown();
    }
    // Places the map at x 10, y 0 of the layer, an offset the pixel tests count on.
    double Map(int w, int h, int tileset = 3)
    {
        return Num("layer_tilemap_create", {layer->m_id, 10, 0, tileset, w, h});
    }

    SRoomLayers room;
    CLayer* layer = nullptr;
    CapturingConsole console;
    tagIConsole* savedDbg = nullptr;
    SLayerHooks saved;
    static inline SRoomLayers* s_room = nullptr;
};

TEST_F(Tilemaps, TileDataWordsPackAndUnpackTheirBits)
{
    struct Case {
        const char* fn;
        std::vector<double> args;
        double expected;
    };
    const double bit31 = -2147483648.0;  // 0x80000000 as scripts read it
    // The index takes the low 19 bits (0x7FFFF), mirror is bit 28, flip bit 29 and rotate bit 30.
    // So mirroring 7 gives 0x10000007, or 268435463. A switch counts as on only above 0.5. Setting
    // the index or emptying the word keeps the higher bits, and a word with all three flags but
    // index 0 still counts as empty.
    const Case cases[] = {
        {"tile_set_flip", {0, 0.5}, 0},
        {"tile_set_flip", {0, 0.51}, 536870912},
        {"tile_set_mirror", {7, 1}, 268435463},
        {"tile_set_rotate", {0x40000005, 0}, 5},
        {"tile_set_index", {double(0x7FF80000 | 9), 5}, double(0x7FF80000 | 5)},
        {"tile_set_index", {0, 0x80001}, 0x80001},  // the index is not masked
        {"tile_set_empty", {bit31 + 12345}, bit31},
        {"tile_get_index", {bit31 + 77}, 77},
        {"tile_get_empty", {double(0x70000000)}, 1},
        {"tile_get_empty", {1}, 0},
        {"tile_get_flip", {double(0x20000000)}, 1},
        {"tile_get_mirror", {double(0x20000000)}, 0},
        {"tile_get_rotate", {double(0x40000000)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        Val r = c.args.size() == 1 ? Call(c.fn, {c.args[0]}) : Call(c.fn, {c.args[0], c.args[1]});
        EXPECT_EQ(KIND_RValue(&r.v), VALUE_REAL);
        EXPECT_EQ(r.v.val, c.expected);
    }
    // A find result of 0 means the message starts with this text. This built-in reports itself as
    // tilemap_tile_get_flip.
    EXPECT_EQ(ErrorOf("tile_get_flip", {}).find("tilemap_tile_get_flip() - wrong number of arguments"), 0u);
    EXPECT_EQ(ErrorOf("tile_set_index", {1}).find("tile_set_index() - wrong number of arguments"), 0u);
}

TEST_F(Tilemaps, CellWritesTestTheMaskedIndexAgainstTheTileset)
{
    const double id = Map(4, 3);
    ASSERT_GE(id, 0);
    struct Case {
        const char* what;
        // Set before each write, since the global mask stays as the last call left it.
        double globalMask;
        double data;
        int cx, cy;
        bool written;
        const char* message;
    };
    // The mask serves only for the test against the set of 10 tiles: 70000 & 0xFFFF is 4464 and is
    // refused, 65537 & 0xFFFF is 1 and passes, yet the cell then holds 65537. A cell outside the
    // map is refused without a message.
    const Case cases[] = {
        {"an index of the set", 0x7FFFFFFF, 9, 1, 1, true, nullptr},
        {"an index past the set", 0x7FFFFFFF, 10, 1, 1, false, "tile index outside tile set size"},
        {"masked to 4464 is still outside", 0xFFFF, 70000, 0, 0, false, "tile index outside tile set size"},
        {"masked to 1 fits and is stored whole", 0xFFFF, 65537, 2, 0, true, nullptr},
        {"flags do not count", 0x7FFFFFFF, double(0x70000003), 3, 2, true, nullptr},
        {"a column past the map", 0x7FFFFFFF, 1, 4, 0, false, nullptr},
        {"a negative column", 0x7FFFFFFF, 1, -1, 0, false, nullptr},
        {"a row past the map", 0x7FFFFFFF, 1, 0, 3, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, or the message of an earlier one would break the check for
        // silence.
        console.text.clear();
        Call("tilemap_set_global_mask", {c.globalMask});
        Val r = Call("tilemap_set", {id, c.data, c.cx, c.cy});
        EXPECT_EQ(KIND_RValue(&r.v), VALUE_BOOL);
        EXPECT_EQ(r.v.val != 0, c.written);
        if (c.message) {
            EXPECT_NE(console.text.find(c.message), std::string::npos);
        } else {
            EXPECT_EQ(console.text, "");
        }
        if (c.written) {
            EXPECT_EQ(Num("tilemap_get", {id, c.cx, c.cy}), c.data);
        }
    }
    EXPECT_EQ(Num("tilemap_get", {id, 4, 0}), -1);
    EXPECT_EQ(Num("tilemap_get_global_mask", {}), 0x7FFFFFFF);
}

TEST_F(Tilemaps, AWordWithTheTopBitReadsBackUnsigned)
{
    const double id = Map(2, 2, -1);  // no tileset: the size test is skipped
    ASSERT_TRUE(Call("tilemap_set", {id, -2147483647.0, 0, 0}).v.val);
    // The script's -2147483647 is stored as the word 0x80000001, which read as unsigned is
    // 2147483649.
    EXPECT_EQ(Num("tilemap_get", {id, 0, 0}), 2147483649.0);
    Call("tilemap_clear", {id, 6});
    EXPECT_EQ(Num("tilemap_get", {id, 1, 1}), 6);
}

TEST_F(Tilemaps, RoomPositionsMapToCellsThroughLayerAndMapOffsets)
{
    layer->m_xoffset = 100;
    layer->m_yoffset = 50;
    const double id = Map(4, 2);  // at x 10: cells start at room x 110, y 50
    struct Case {
        float x, y;
        double column, row;
    };
    // Cells are 16 wide, so x 125.9 lies 15.9 into the map, in column 0, and 126 starts column 1.
    // The map ends at x 174 and y 82, both already outside. At 109.9 the distance is -0.1, which
    // must not be cut to column 0. A point outside in one direction gives -1 for both column and
    // row.
    const Case cases[] = {
        {110, 50, 0, 0},   {125.9f, 60, 0, 0},    {126, 66, 1, 1},      {109.9f, 60, -1, -1},
        {174, 60, -1, -1}, {173.9f, 81.9f, 3, 1}, {120, 49.9f, -1, -1}, {120, 82, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {id, c.x, c.y}), c.column);
        EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {id, c.x, c.y}), c.row);
    }
    EXPECT_TRUE(Call("tilemap_set_at_pixel", {id, 7, 126, 66}).v.val);
    EXPECT_EQ(Num("tilemap_get", {id, 1, 1}), 7);
    // 31.9 and 31 pixels into the map, still column 1 and row 1.
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, 141.9f, 81}), 7);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, 100, 81}), -1);
    EXPECT_FALSE(Call("tilemap_set_at_pixel", {id, 12, 126, 66}).v.val);
    EXPECT_NE(console.text.find("tilemap_set_at_pixel() - tile index outside tile set count"), std::string::npos);
    // Set 8 is unknown to the hook, so there is no tile size to divide by, and the read raises an
    // error instead of returning -1.
    Call("tilemap_tileset", {id, 8});
    EXPECT_EQ(ErrorOf("tilemap_get_at_pixel", {id, 120, 60}).find("tilemap_get_at_pixel() - could not find tileset"),
              0u);
}

// Narrowing and widening again must move each row as a whole. Cell (1, 1) is at position 5 when
// rows are 4 wide and at 3 when they are 2 wide.
TEST_F(Tilemaps, ResizingKeepsCellsAtTheirColumnAndRow)
{
    const double id = Map(4, 3);
    // The y % 2 makes neighbouring rows differ, so a shifted row shows. The highest value, 5,
    // stays within the tileset.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) Call("tilemap_set", {id, 1 + x + y % 2, x, y});
    Call("tilemap_set_width", {id, 2});
    Call("tilemap_set_width", {id, 4});
    Call("tilemap_set_height", {id, 2});
    EXPECT_EQ(Num("tilemap_get_width", {id}), 4);
    EXPECT_EQ(Num("tilemap_get_height", {id}), 2);
    // Columns 2 and 3 were cut off, so they come back as 0 and not with their old values.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Num("tilemap_get", {id, x, y}), x < 2 ? 1 + x + y % 2 : 0) << x << ", " << y;
    // A width of 0 is raised to 1.
    Call("tilemap_set_width", {id, 0});
    EXPECT_EQ(Num("tilemap_get_width", {id}), 1);
    EXPECT_EQ(ErrorOf("tilemap_set_width", {id}).find("tilemap_set_width() - wrong number of arguments"), 0u);
}

TEST_F(Tilemaps, ElementBuiltinsFindTilemapsByLayerAndId)
{
    const double made = Map(2, 2);
    // The layer is found by name without regard to case, or by its id.
    EXPECT_EQ(Num("layer_tilemap_exists", {"ground", made}), 1);
    EXPECT_EQ(Num("layer_tilemap_exists", {layer->m_id, made + 1}), 0);
    // Only a tilemap named like its layer answers; a script-made one has no name.
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Ground"}), -1);
    // Silent when the layer exists but has no matching tilemap; the unknown layer "sky" below does
    // leave a message.
    EXPECT_EQ(console.text, "");
    CLayerElementBase* e = CLayerManager::GetElementFromID(&room, int(made));
    e->m_pName = layer->m_pName;
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Ground"}), made);
    EXPECT_EQ(Num("layer_tilemap_get_id", {"sky"}), -1);
    EXPECT_NE(console.text.find("layer_tilemap_get_id() - specified tilemap not found"), std::string::npos);

    EXPECT_EQ(Num("tilemap_get_x", {made}), 10);
    EXPECT_EQ(Num("tilemap_get_tile_width", {made}), 16);
    EXPECT_EQ(Num("tilemap_get_mask", {made}), 0x7FFFFFFF);
    // The mask uses all 32 bits and reads back unsigned, not as -1.
    Call("tilemap_set_mask", {made, 4294967295.0});
    EXPECT_EQ(Num("tilemap_get_mask", {made}), 4294967295.0);

    // A sprite's id is no tilemap to the property built-ins, but destroy removes any kind.
    CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
    const int sprite = CLayerManager::AddNewElement(&room, layer, s, true);
    EXPECT_EQ(Num("tilemap_get_width", {sprite}), -1);
    Call("layer_tilemap_destroy", {sprite});
    EXPECT_EQ(CLayerManager::GetElementFromID(&room, sprite), nullptr);

    EXPECT_EQ(ErrorOf("layer_tilemap_create", {"nowhere", 0, 0, 3, 1, 1})
                  .find("layer_tilemap_create() - could not find specified layer in current room"),
              0u);
    // Unlike a resize, creation does not raise a zero width to 1. The map gets an id but has no
    // cells: a write returns false with a message, and a read raises an error.
    const double empty = Map(0, 5);
    console.text.clear();
    EXPECT_FALSE(Call("tilemap_set", {empty, 1, 0, 0}).v.val);
    EXPECT_NE(console.text.find("tilemap is 0 by 0"), std::string::npos);
    EXPECT_EQ(ErrorOf("tilemap_get", {empty, 0, 0}).find("tilemap_get() - tilemap element corrupted"), 0u);
    EXPECT_EQ(ErrorOf("tilemap_set", {made, 1, 0}).find("tilemap_set() - wrong number of arguments"), 0u);
}

}  // namespace
