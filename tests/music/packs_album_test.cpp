// labels: packs
// links: vx_music_game
// one process per test
// Albums in the packs tests' game: the cover of each size (only 96 x 96 kept, else the default
// sprite 16), "Untitled" and "Unknown", a cache padded with 0 up to the first song shown, a second
// visit that reads nothing, the clean-up that deletes only the covers it loaded, and the rush list
// followed in the rush mode.
#include <gtest/gtest.h>

#include "tests/music/packs_game.h"

namespace {

using namespace packs_test;

constexpr int kDefaultCover = 16;

class Album : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packs_test::Start(g)) << g.Harness().Error();
        menu = Make(obj::menu_obj);
        Select(0);
    }
    // The highlighted entry of the page, as the music selection page leaves it.
    void Select(int entry)
    {
        Value selected = MusicGame::Call("array_create", {Value(1), Value(entry)});
        kvl::Set(kvl::Instance(menu), var::selected, selected);
    }
    void Pack(const std::string& name, const std::string& info, int coverW = 0, int coverH = 0)
    {
        Write(MusicArea(g) + name + "/data.json", CompleteSong(info));
        if (coverW > 0) WritePng(MusicArea(g) + name + "/cover.png", coverW, coverH);
    }
    Value Record(int album, int n)
    {
        return MusicGame::Call("ds_list_find_value", {kvl::Get(kvl::Instance(album), var::tracklist), Value(n)});
    }
    std::string Entry(int album, int n, const char* key)
    {
        const Value v = MusicGame::Call("ds_map_find_value", {Record(album, n), Value(key)});
        return kvl::Text(v) ? kvl::Text(v) : std::to_string(kvl::Int(v));
    }
    // Shows song n on the album, as the page does when its highlight moves.
    std::string Show(int album, int n)
    {
        kvl::Set(kvl::Instance(album), var::track_num, Value(n));
        CInstance* self = nullptr;
        CInstance* other = nullptr;
        try {
            for (kvl::With w(self, other, album); w.Next();) kvl::Script(self, other, scr::load_album_info);
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    MusicGame g;
    int menu = -1;
};

TEST_F(Album, CoversTitlesAndTheCache)
{
    Pack("c96", "\"info\": {\"title\": \"Ninety\", \"author\": \"Six\"}, ", 96, 96);
    Pack("c96x95", "\"info\": {\"title\": 3}, ", 96, 95);
    Pack("c95x96", "", 95, 96);
    Pack("c192", "\"info\": {}, ", 192, 192);
    Pack("ctext", "\"info\": {\"author\": \"Me\"}, ");
    Write(MusicArea(g) + "ctext/cover.png", "not a picture at all");
    Pack("c96b", "", 96, 96);
    Write(MusicArea(g) + "broken/data.json", "[1, 2");
    SetTrackList("standard", {"c96x95", "c95x96", "c192", "ctext", "broken", "c96", "c96b"});
    const int sprites = LiveSprites();

    Select(5);
    const int album = Make(obj::album_obj);
    // Song 5 first: entries 0 to 4 read 0 until shown.
    EXPECT_EQ(kvl::Int(MusicGame::Call("ds_list_size", {kvl::Get(kvl::Instance(album), var::tracklist)})), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kvl::Int(Record(album, i)), 0) << i;
    EXPECT_EQ(Entry(album, 5, "title"), "Ninety");
    EXPECT_EQ(Entry(album, 5, "author"), "Six");
    const int cover = kvl::Int(MusicGame::Call("ds_map_find_value", {Record(album, 5), Value("cover")}));
    EXPECT_NE(cover, kDefaultCover);
    EXPECT_EQ(kvl::Int(MusicGame::Call("sprite_get_width", {Value(cover)})), 96);
    EXPECT_EQ(kvl::Int(MusicGame::Call("sprite_get_number", {Value(cover)})), 1);
    EXPECT_EQ(kvl::Int(MusicGame::Call("sprite_get_xoffset", {Value(cover)})), 0);
    EXPECT_EQ(LiveSprites(), sprites + 1);

    struct Case {
        int n;
        const char* title;
        const char* author;
    } cases[] = {{0, "Untitled", "Unknown"},
                 {1, "Untitled", "Unknown"},
                 {2, "Untitled", "Unknown"},
                 {3, "Untitled", "Me"},
                 {4, "Untitled", "Unknown"}};
    for (const Case& c : cases) {
        ASSERT_EQ(Show(album, c.n), "") << c.n;
        EXPECT_EQ(Entry(album, c.n, "title"), c.title) << c.n;
        EXPECT_EQ(Entry(album, c.n, "author"), c.author) << c.n;
        EXPECT_EQ(Entry(album, c.n, "cover"), std::to_string(kDefaultCover)) << c.n;
    }
    EXPECT_EQ(LiveSprites(), sprites + 1) << "a cover of another size is deleted at once";

    // A second visit of a song reads nothing of its pack: its files may even be gone.
    fs::remove_all(MusicArea(g) + "c96");
    const Value before = Record(album, 5);
    ASSERT_EQ(Show(album, 5), "");
    EXPECT_EQ(kvl::Int(Record(album, 5)), kvl::Int(before));
    EXPECT_EQ(Entry(album, 5, "title"), "Ninety");

    ASSERT_EQ(Show(album, 6), "");
    EXPECT_EQ(LiveSprites(), sprites + 2);
    const int maps = LiveStructures(1);
    MusicGame::Call("instance_destroy", {Value(album)});
    EXPECT_EQ(LiveSprites(), sprites) << "the covers it loaded go, and only those";
    EXPECT_TRUE(kvl::Truthy(MusicGame::Call("sprite_exists", {Value(kDefaultCover)})));
    EXPECT_EQ(LiveStructures(1), maps - 7) << "the records go with the cache";
}

TEST_F(Album, TheRushModeFollowsTheRushList)
{
    Pack("steady", "\"info\": {\"title\": \"Steady\"}, ");
    Pack("quick", "\"info\": {\"title\": \"Quick\", \"mode\": \"rush\"}, ");
    SetTrackList("standard", {"steady"});
    SetTrackList("rush", {"quick"});
    MusicGame::SetGame(var::game_mode, Value(4));
    const int rush = Make(obj::album_obj);
    EXPECT_EQ(Entry(rush, 0, "title"), "Quick");
    MusicGame::Call("instance_destroy", {Value(rush)});
    MusicGame::SetGame(var::game_mode, Value(1));
    const int standard = Make(obj::album_obj);
    EXPECT_EQ(Entry(standard, 0, "title"), "Steady");
    MusicGame::Call("instance_destroy", {Value(standard)});
    // A list with no song at the place shows the defaults and reads nothing.
    SetTrackList("standard", {});
    const int none = Make(obj::album_obj);
    EXPECT_EQ(Entry(none, 0, "title"), "Untitled");
    EXPECT_EQ(Entry(none, 0, "cover"), std::to_string(kDefaultCover));
    MusicGame::Call("instance_destroy", {Value(none)});
}

}  // namespace
