// labels: game
// links: vx_game
// The real game headless in the real runner: it starts its room with the eight layers, the names
// generated for it agree with its game data, an instance made through the interface steps and is
// read by generated id, the clock and the seed are the test's, and its frame matches the stored
// picture (and a changed picture is caught, with the difference written).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "runner/core/timing.h"
#include "runner/core/variable_table.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/instance/object.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"
#include "tests/game/game_harness.h"
#include "tests/support/tree_path.h"

namespace {

using game_harness::Harness;

Harness* s_harnessGame = nullptr;

class GameHarness : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_harnessGame = new Harness;
        ASSERT_TRUE(s_harnessGame->Start()) << s_harnessGame->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_harnessGame;
        s_harnessGame = nullptr;
    }
};

TEST_F(GameHarness, StartsItsRoomWithTheEightLayersAndEveryNameResolved)
{
    ASSERT_NE(Run_Room, nullptr);
    EXPECT_EQ(Run_Room->m_speed, 60);
    for (const char* name : {"Background", "BackgroundParticles", "Blocks", "ForegroundParticles", "Instances", "UI",
                             "Notifications", "Transitions"})
        EXPECT_NE(CLayerManager::GetLayerFromName(Run_Room, name), nullptr) << name;
    // One game_obj, placed by the room.
    EXPECT_TRUE(kvl::Truthy(Harness::Call("instance_exists", {kvl::Value(int(obj::game_obj))})));
    // The game's list of unresolved names is empty: every built-in and variable its code names
    // is one the runner has.
    EXPECT_EQ(LLVM_UnresolvedCount(), 0) << s_harnessGame->Console();
    EXPECT_EQ(s_harnessGame->Console().find("Unresolved names"), std::string::npos) << s_harnessGame->Console();
}

TEST_F(GameHarness, TheGeneratedNamesAgreeWithTheGameData)
{
    ASSERT_EQ(obj::count, 20);
    EXPECT_EQ(obj::event_manager_obj, 17);
    for (int i = 0; i < obj::count; ++i) {
        ASSERT_TRUE(Object_Exists(i)) << i;
        EXPECT_STREQ(Object_Name(i), obj::names[i]);
    }
    EXPECT_EQ(Sprite_Number(), spr::count);
    for (int i = 0; i < spr::count; ++i) EXPECT_STREQ(Sprite_Name(i), spr::names[i]) << i;
    // The start-up adds one font of its own, the numbers' sprite font, after the assets.
    EXPECT_EQ(Font_Number(), font::count + 1);
    for (int i = 0; i < font::count; ++i) EXPECT_STREQ(Font_Name(i), font::names[i]) << i;
    for (int i = 0; i < shader::count; ++i) EXPECT_STREQ(Shader_Name(i), shader::names[i]) << i;
    EXPECT_EQ(Room_Number(), room::count);
    for (int i = 0; i < room::count; ++i) EXPECT_STREQ(Room_Name(i), room::names[i]) << i;
    EXPECT_EQ(Script_Number(), scr::count);
    // Built-ins and variables: each generated position names the table entry of that name.
    for (int i = 0; i < fn::count; ++i) EXPECT_STREQ(g_Funcs[i]->pName, fn::names[i]);
    for (int i = 0; i < var::count; ++i) EXPECT_STREQ(g_Vars[i]->pName, var::names[i]);
}

TEST_F(GameHarness, AnInstanceMadeThroughTheInterfaceStepsAndIsReadById)
{
    kvl::Value made = Harness::Call("instance_create_layer", {kvl::Value(144), kvl::Value(154), kvl::Value("Blocks"),
                                                              kvl::Value(int(obj::board_obj))});
    const int id = kvl::Int(made);
    ASSERT_GE(id, 100000);
    Harness::SetOfInstance(id, var::hspeed, kvl::Value(2));
    Harness::SetOfInstance(id, var::board_width, kvl::Value(8));
    Harness::SetOfInstance(id, var::paused, kvl::Bool(false));
    ASSERT_TRUE(s_harnessGame->Step(10));
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::OfInstance(id, var::x)), 164);
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::OfInstance(id, var::y)), 154);
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::OfInstance(id, var::board_width)), 8);
    EXPECT_FALSE(kvl::Truthy(Harness::OfInstance(id, var::paused)));
    // By object index: the first board_obj is this one.
    EXPECT_DOUBLE_EQ(kvl::Real(kvl::Get(kvl::Object(obj::board_obj), var::board_width)), 8);
    Harness::Call("instance_destroy", {kvl::Value(id)});
    ASSERT_TRUE(s_harnessGame->Step(1));
    EXPECT_FALSE(kvl::Truthy(Harness::Call("instance_exists", {kvl::Value(id)})));
}

TEST_F(GameHarness, TheClockMovesOneFrameAFrameAndTheSeedIsPinned)
{
    ASSERT_TRUE(s_harnessGame->Step(1));
    const double t0 = kvl::Real(Harness::Call("get_timer", {}));
    ASSERT_TRUE(s_harnessGame->Step(3));
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("get_timer", {})) - t0, 3.0 * game_harness::kFrameMicroseconds);
    int row = Variable_BuiltIn_Find("delta_time");
    ASSERT_GE(row, 0);
    RValue delta = MakeUnset();
    ASSERT_TRUE(Variable_GetBuiltIn_Direct(AsObject(CInstance::Find(100001)), row, ARRAY_INDEX_NO_INDEX, &delta));
    EXPECT_DOUBLE_EQ(kvl::Real(delta), game_harness::kFrameMicroseconds);
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("randomize", {})), game_harness::kSeed);
    const double a = kvl::Real(Harness::Call("irandom", {kvl::Value(1000000)}));
    Harness::Call("randomize", {});
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("irandom", {kvl::Value(1000000)})), a);
}

TEST_F(GameHarness, ScriptedKeysReachTheStepsOfTheirFrames)
{
    constexpr int kKeyA = 65;
    const int at = s_harnessGame->Frame() + 2;
    s_harnessGame->KeyDownAt(at, kKeyA);
    s_harnessGame->KeyUpAt(at + 3, kKeyA);
    auto held = [] { return kvl::Truthy(Harness::Call("keyboard_check", {kvl::Value(kKeyA)})); };
    auto pressed = [] { return kvl::Truthy(Harness::Call("keyboard_check_pressed", {kvl::Value(kKeyA)})); };
    ASSERT_TRUE(s_harnessGame->Step(2));
    EXPECT_FALSE(held());
    ASSERT_TRUE(s_harnessGame->Step(1));
    EXPECT_TRUE(held());
    EXPECT_TRUE(pressed());
    ASSERT_TRUE(s_harnessGame->Step(1));
    EXPECT_TRUE(held());
    EXPECT_FALSE(pressed());
    ASSERT_TRUE(s_harnessGame->Step(2));
    EXPECT_FALSE(held());
}

TEST_F(GameHarness, GlobalVariablesAreReadAndWrittenById)
{
    kvl::Set(kvl::Global(), var::board_height, kvl::Value(29));
    ASSERT_TRUE(s_harnessGame->Step(1));
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Global(var::board_height)), 29);
}

TEST_F(GameHarness, TheFrameMatchesTheStoredPictureAndAChangeIsCaught)
{
    // A white bar across the Blocks layer, drawn by the room from an instance's sprite: an object
    // with no draw event of its own.
    kvl::Value made = Harness::Call("instance_create_layer", {kvl::Value(40), kvl::Value(60), kvl::Value("Blocks"),
                                                              kvl::Value(int(obj::block_clear_particle_obj))});
    const int id = kvl::Int(made);
    CInstance* bar = CInstance::Find(id);
    ASSERT_NE(bar, nullptr);
    for (auto [name, value] : {std::pair{"sprite_index", double(spr::bar_spr)},
                               {"image_xscale", 200.0},
                               {"image_yscale", 30.0},
                               {"x", 40.0},
                               {"y", 60.0}}) {
        RValue v = MakeReal(value);
        ASSERT_TRUE(Variable_SetBuiltIn_Direct(bar, Variable_BuiltIn_Find(name), ARRAY_INDEX_NO_INDEX, &v)) << name;
    }
    // The room alone: the menu's first page would draw its warning over the bar.
    Harness::Call("instance_destroy", {kvl::Value(int(obj::menu_obj))});
    ASSERT_TRUE(s_harnessGame->Step(2));
    game_harness::Picture frame = Harness::Screenshot();
    ASSERT_GT(frame.width, 0);

    const std::string stored = std::string(VX_GAME_SCREENS) + "/bar_frame.png";
    const std::string out = ::testing::TempDir() + "game_harness";
    std::filesystem::create_directories(out);
    if (std::getenv("VX_UPDATE_SCREENS")) ASSERT_TRUE(game_harness::WritePicture(stored, frame));
    std::string report;
    EXPECT_TRUE(game_harness::MatchesStored(frame, stored, 2, out, "bar_frame", &report)) << report;

    // The same frame against a stored picture with one block changed: caught, and the picture
    // of the difference written beside the actual one.
    game_harness::Picture changed;
    ASSERT_TRUE(game_harness::ReadPicture(stored, &changed));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) changed.rgba[(size_t(y) * size_t(changed.width) + size_t(x)) * 4 + 1] ^= 0x80;
    const std::string changedPath = out + "/changed.png";
    ASSERT_TRUE(game_harness::WritePicture(changedPath, changed));
    std::filesystem::remove(out + "/changed_frame.diff.png");
    EXPECT_FALSE(game_harness::MatchesStored(frame, changedPath, 2, out, "changed_frame", &report));
    EXPECT_NE(report.find("100 pixels differ"), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::exists(out + "/changed_frame.diff.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/changed_frame.actual.png"));
    Harness::Call("instance_destroy", {kvl::Value(id)});
}

}  // namespace
