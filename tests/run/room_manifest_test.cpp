// labels: rooms gamedata
// links: vx_gamedata_writer
// Rooms described in a manifest reach the runner as the room table: the manifest names code by
// function, and the file carries the code index of that function.
#include "runner/core/code_call_entry.h"
#include "tests/run/rooms_fixture.h"
#include "tools/gamedata/manifest.h"

namespace {

const char* kManifest = R"({
  "functions": ["kvl_Room_rm_Create", "kvl_Inst_Create", "kvl_Inst_PreCreate"],
  "chunks": [
    {"tag": "GEN8", "project": "rooms", "generation": 1, "room_order": [2, 0],
     "max_instance_id": 100002, "max_tile_id": 10000001},
    {"tag": "ROOM", "rooms": [
      {"name": "rm_first", "caption": "First", "width": 320, "height": 200, "speed": 50,
       "persistent": 1, "colour": 255, "show_colour": 0, "creation_code": "kvl_Room_rm_Create",
       "flags": 3,
       "backgrounds": [{"visible": 1, "foreground": 1, "index": 4, "x": 5, "y": 6, "tile_h": 0,
                        "hspeed": -1, "vspeed": 2}],
       "views": [{"visible": 1, "x": 10, "y": 20, "width": 160, "height": 100, "port_x": 1,
                  "port_width": 320, "port_height": 200, "border_x": 8, "speed_y": 4, "object": 1}],
       "instances": [{"x": 3, "y": 4, "object": 0, "id": 100001, "creation_code": "kvl_Inst_Create",
                      "pre_create_code": "kvl_Inst_PreCreate", "xscale": 2.5, "image_index": 3,
                      "colour": 2164195328, "rotation": 90},
                     {"x": 7, "y": 8, "object": 1, "id": 100002}],
       "tiles": [{"x": 1, "y": 2, "background": 4, "source_x": 16, "width": 8, "height": 8,
                  "depth": 1000, "id": 10000001, "xscale": -1, "colour": 4278190335}]},
      null,
      {"name": "rm_second"}
    ]}
  ]
})";

}  // namespace

class RoomManifestTest : public RoomTest {
protected:
    bool BuildAndLoad(const std::string& json, std::string* error)
    {
        gamedata::Manifest m;
        std::vector<uint8_t> bytes;
        if (!gamedata::ParseManifest(json, ".", m, *error) || !gamedata::BuildGameData(m, bytes, *error)) return false;
        return Load(std::move(bytes));
    }
};

TEST_F(RoomManifestTest, ManifestRoomsBecomeTheRoomTable)
{
    const bool savedVXC = g_fVXC;
    g_fVXC = true;
    std::string error;
    ASSERT_TRUE(BuildAndLoad(kManifest, &error)) << error << GameData_Error();
    ASSERT_EQ(Room_Number(), 3);
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_Name(2), "rm_second");
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 0);

    CRoom* t = Room_Data(0);
    EXPECT_STREQ(t->m_pCaption, "First");
    EXPECT_EQ(t->m_width, 320);
    EXPECT_EQ(t->m_speed, 50);
    EXPECT_TRUE(t->m_persistent);
    EXPECT_EQ(t->m_colour, 255u);
    EXPECT_FALSE(t->m_showColour);
    ASSERT_NE(t->m_pCode, nullptr);
    EXPECT_EQ(t->m_pCode->m_index, 0) << "the room's code is its function's code index";
    EXPECT_TRUE(t->m_enableViews);
    EXPECT_TRUE(t->m_clearScreen);
    EXPECT_TRUE(t->m_clearDisplayBuffer);

    const CBackKV& b = t->m_Backgrounds[0];
    EXPECT_TRUE(b.visible && b.foreground);
    EXPECT_EQ(b.index, 4);
    EXPECT_FLOAT_EQ(b.y, 6.0f);
    EXPECT_FALSE(b.tileH);
    EXPECT_TRUE(b.tileV);
    EXPECT_FLOAT_EQ(b.hspeed, -1.0f);

    const CViewKV& v = t->m_Views[0];
    EXPECT_FLOAT_EQ(v.viewY, 20.0f);
    EXPECT_FLOAT_EQ(v.viewW, 160.0f);
    EXPECT_EQ(v.portX, 1);
    EXPECT_EQ(v.portH, 200);
    EXPECT_EQ(v.borderX, 8);
    EXPECT_EQ(v.borderY, 32);
    EXPECT_EQ(v.speedY, 4);
    EXPECT_EQ(v.object, 1);

    ASSERT_EQ(t->m_instanceRecordCount, 2);
    const VXRoomInstance* i = t->m_ppInstanceRecords[0];
    EXPECT_EQ(i->id, 100001);
    EXPECT_FLOAT_EQ(i->xscale, 2.5f);
    EXPECT_EQ(i->imageIndex, 3);
    EXPECT_EQ(i->colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(i->rotation, 90.0f);
    CCode* create = Code_GetEntry(i->creationCode);
    CCode* preCreate = Code_GetEntry(i->preCreateCode);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(preCreate, nullptr);
    EXPECT_EQ(create->m_index, 1);
    EXPECT_EQ(preCreate->m_index, 2);
    EXPECT_EQ(t->m_ppInstanceRecords[1]->creationCode, -1) << "no function, no code";

    ASSERT_EQ(t->m_tileRecordCount, 1);
    const VXRoomTile* tile = t->m_ppTileRecords[0];
    EXPECT_EQ(tile->index, 4);
    EXPECT_EQ(tile->sourceX, 16);
    EXPECT_EQ(tile->depth, 1000);
    EXPECT_EQ(tile->id, 10000001);
    EXPECT_FLOAT_EQ(tile->xscale, -1.0f);
    EXPECT_EQ(tile->colour, 0xFF0000FFu);

    CRoom* plain = Room_Data(2);
    EXPECT_EQ(plain->m_speed, 30);
    EXPECT_EQ(plain->m_width, 640);
    EXPECT_EQ(plain->m_ppInstanceRecords, nullptr);
    Room_Free();
    Code_FreeEntries();
    g_fVXC = savedVXC;
}

TEST_F(RoomManifestTest, RoomsThatNameNoKnownFunctionOrLackIdsAreRefused)
{
    struct Case {
        const char* rooms;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"name": "rm", "creation_code": "kvl_missing"}])", "\"kvl_missing\" is not in the manifest"},
        {R"([{"name": "rm", "instances": [{"object": 0, "id": 1, "pre_create_code": "nope"}]}])", "\"nope\""},
        {R"([{"name": "rm", "instances": [{"object": 0}]}])", "needs an \"object\" and an \"id\""},
        {R"([{"name": "rm", "tiles": [{"x": 0}]}])", "tile needs an \"id\""},
        {R"([{"caption": "no name"}])", "a room needs a name"},
        {R"([{"name": "rm", "speed": "fast"}])", "\"speed\" must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        std::string json =
            std::string(R"({"functions": ["f"], "chunks": [{"tag": "GEN8"}, {"tag": "ROOM", "rooms": )") + c.rooms +
            "}]}";
        gamedata::Manifest m;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(gamedata::ParseManifest(json, ".", m, error)) << error;
        EXPECT_FALSE(gamedata::BuildGameData(m, bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
