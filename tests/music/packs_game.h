#pragma once
// The packs tests' game: the music test game's file started from a folder of its own
// (packs_game/), whose data folder holds the built-in track list, the built-in packs and the menu
// sounds, so that the players' packs, archives and track list each test writes lie in its own save
// folder alone. Helpers read the track lists, count live data structures and sprites, and write
// packs and pictures.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/music/music_game.h"
#include "tests/support/tree_path.h"

namespace packs_test {

using kvl::Value;
using music_test::MusicGame;
namespace fs = std::filesystem;

// Starts the packs tests' game instead of the music test game.
inline bool Start(MusicGame& g)
{
    g.Harness().UseGameFile(VX_PACKS_GAME_FILE);
    return g.Start();
}

// The game's own folder in the save folder (the hint file the scan writes at start-up makes it),
// ending in "/".
inline std::string SaveArea(MusicGame& g)
{
    for (const auto& e : fs::directory_iterator(g.Harness().SaveFolder()))
        if (e.is_directory()) return e.path().string() + "/";
    return "";
}

inline std::string MusicArea(MusicGame& g) { return SaveArea(g) + "data/music/"; }

inline void Write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A description with every part a song needs, of the right kinds, after `extra`.
inline std::string CompleteSong(const std::string& extra = "")
{
    return "{" + extra +
           "\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 120, \"length\": 16, \"next\": \"start\", "
           "\"progression\": \"p\"}}, \"progressions\": {\"p\": [[\"d\", \"m\", \"c\", \"k\"]]}, "
           "\"drop_groups\": {\"d\": \"d.ogg\"}, \"move_groups\": {\"m\": [\"m.ogg\"]}, "
           "\"clear_groups\": {\"c\": [\"c0.ogg\", \"c1.ogg\", \"c2.ogg\"]}, "
           "\"combo_groups\": {\"k\": [\"k0.ogg\", \"k1.ogg\", \"k2.ogg\"]}}";
}

// The entries of a list of the audio controller's track lists.
inline std::vector<std::string> TrackList(const char* mode)
{
    std::vector<std::string> out;
    const Value list =
        MusicGame::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value(mode)});
    const int n = kvl::Int(MusicGame::Call("ds_list_size", {list}));
    for (int i = 0; i < n; ++i) {
        const Value v = MusicGame::Call("ds_list_find_value", {list, Value(i)});
        out.push_back(kvl::Text(v) ? kvl::Text(v) : "<not text>");
    }
    return out;
}

// Sets a track list of the audio controller to these packs.
inline void SetTrackList(const char* mode, const std::vector<std::string>& packs)
{
    const Value list =
        MusicGame::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value(mode)});
    MusicGame::Call("ds_list_clear", {list});
    for (const std::string& p : packs) MusicGame::Call("ds_list_add", {list, Value(p.c_str())});
}

// Live structures of a type (1 map, 2 list) among the first handles.
inline int LiveStructures(int type)
{
    int live = 0;
    for (int id = 0; id < 4096; ++id) live += kvl::Truthy(MusicGame::Call("ds_exists", {Value(id), Value(type)}));
    return live;
}

inline int LiveSprites()
{
    int live = 0;
    for (int id = 0; id < 256; ++id) live += kvl::Truthy(MusicGame::Call("sprite_exists", {Value(id)}));
    return live;
}

// A w x h picture of one colour as a PNG file.
inline void WritePng(const std::string& path, int w, int h)
{
    game_harness::Picture p;
    p.width = w, p.height = h;
    p.rgba.assign(size_t(w) * size_t(h) * 4, 200);
    fs::create_directories(fs::path(path).parent_path());
    game_harness::WritePicture(path, p);
}

// An instance of an object made at (0, 0), by id.
inline int Make(int object)
{
    return kvl::Int(MusicGame::Call("instance_create_depth", {Value(0), Value(0), Value(0), Value(object)}));
}

}  // namespace packs_test
