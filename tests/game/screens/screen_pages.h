// What the screens' tests share: the real game's menu controller driven by key presses frame by
// frame, its variables by generated id, the profiles list, the save folder's files by content,
// palette colours counted in a frame's pixels, and a frame compared with a stored picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/one_game.h"

namespace screen_pages {

using game_harness::Harness;
using game_harness::Picture;
using game_values::Str;
using game_values::Undef;
using kvl::Value;

// The engine's codes of the default keys.
constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kConfirm = 88, kCancel = 90, kEsc = 27;
constexpr int kWidth = 320, kHeight = 180;
constexpr int kTolerance = 8;

inline Harness& Game() { return *game_harness::OneGame::game; }

inline Value Menu(int v) { return kvl::Get(kvl::Object(obj::menu_obj), v); }
inline void SetMenu(int v, const Value& value) { kvl::Set(kvl::Object(obj::menu_obj), v, value); }
inline int Page() { return kvl::Int(Menu(var::page)); }
inline int Selected(int i) { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::selected, i)); }
inline Value Buttons(int page) { return kvl::Slot(kvl::Slot(Menu(var::pages), page), 2); }
inline std::vector<std::string> Labels(int page)
{
    std::vector<std::string> out;
    const Value b = Buttons(page);
    for (int i = 0, n = kvl::Length(b); i < n; ++i) out.push_back(Str(kvl::Slot(kvl::Slot(b, i), 0)));
    return out;
}
inline bool Exists(int object) { return kvl::Truthy(Harness::Call("instance_exists", {Value(object)})); }
inline Value Localized(const char* member)
{
    return Harness::Call("variable_struct_get", {game_values::Game(var::localized), Value(member)});
}
inline std::string Text(const char* member) { return Str(Localized(member)); }

// A script run as the menu controller runs it.
inline Value AsMenu(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script, args);
}

// The menu on a page as a page turn leaves it.
inline void Show(int page, int row = 0)
{
    SetMenu(var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
}

// Each key down before the next frame and up before the one after, then both frames run.
inline void Press(std::initializer_list<int> keys)
{
    for (int k : keys) {
        Game().KeyDownAt(Game().Frame(), k);
        Game().KeyUpAt(Game().Frame() + 1, k);
        ASSERT_TRUE(Game().Step(2)) << Game().Console();
    }
}
inline void PressTimes(int key, int times)
{
    for (int i = 0; i < times; ++i) Press({key});
}
// Keys held for n frames, then let go (and one more frame).
inline void Hold(std::initializer_list<int> keys, int frames)
{
    for (int k : keys) Game().KeyDownAt(Game().Frame(), k);
    ASSERT_TRUE(Game().Step(frames)) << Game().Console();
    for (int k : keys) Game().KeyUpAt(Game().Frame(), k);
    ASSERT_TRUE(Game().Step(1)) << Game().Console();
}

inline Value Profiles()
{
    return Harness::Call("ds_map_find_value", {game_values::Game(var::profile_map), Value("player_list")});
}
inline std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {Profiles()})); i < n; ++i)
        names.push_back(Str(Harness::Call("ds_list_find_value", {Profiles(), Value(i)})));
    return names;
}
// The list as given (no files), the profile pages rebuilt from it.
inline void ListProfiles(const std::vector<std::string>& names)
{
    Harness::Call("ds_list_clear", {Profiles()});
    for (const std::string& n : names) Harness::Call("ds_list_add", {Profiles(), Value(n.c_str())});
    AsMenu(scr::refresh_profile_menus);
}

// An array made as the runner makes one, its elements given, or n undefined ones to fill.
inline Value MakeArray(std::initializer_list<Value> items)
{
    Value a = Harness::Call("array_create", {Value(int(items.size()))});
    int i = 0;
    for (const Value& v : items) kvl::SetSlot(a, i++, v, nullptr);
    return a;
}
inline Value MakeArray(int n) { return Harness::Call("array_create", {Value(n)}); }

// The statistics object's table, its rows given (arrays of [kind, text, ...]). Written into the
// object's own array, which the game made, rather than as a new array in its variable.
inline void SetStatRows(const std::vector<Value>& rows)
{
    const Value stat = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
    Harness::Call("array_resize", {stat, Value(int(rows.size()))});
    for (size_t i = 0; i < rows.size(); ++i) Harness::Call("array_set", {stat, Value(int(i)), rows[i]});
}

// Every file of the save folder by its path there, with its bytes.
using Files = std::map<std::string, std::string>;
inline Files SaveFiles()
{
    namespace fs = std::filesystem;
    Files out;
    const fs::path root = Game().SaveFolder();
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out[fs::relative(e.path(), root).string()] = s.str();
    }
    return out;
}
// The files whose path holds `part`, by path.
inline Files Of(const Files& files, const std::string& part)
{
    Files out;
    for (const auto& [path, bytes] : files)
        if (path.find(part) != std::string::npos) out[path] = bytes;
    return out;
}
inline std::vector<std::string> Paths(const Files& files)
{
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.first);
    return out;
}

// Pixels of palette colour `entry` (within a small distance) in a box of logical pixels.
inline int CountColour(const Picture& p, int entry, int left, int top, int right, int bottom)
{
    const int c = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::color, entry));
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    const int scale = p.width / kWidth;
    int n = 0;
    for (int y = top * scale; y < bottom * scale && y < p.height; ++y)
        for (int x = left * scale; x < right * scale && x < p.width; ++x) {
            if (y < 0 || x < 0) continue;
            const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            n += std::abs(px[0] - r) < 24 && std::abs(px[1] - g) < 24 && std::abs(px[2] - b) < 24;
        }
    return n;
}

inline ::testing::AssertionResult LooksLike(const std::string& name)
{
    std::string report;
    if (game_harness::MatchesScreen(Harness::Screenshot(), name, kTolerance, ::testing::TempDir(), &report))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report;
}

// What the console gained since `from`: a script error or a warning of the runner shows there.
inline std::string ConsoleSince(size_t from)
{
    return Game().Console().substr(std::min(from, Game().Console().size()));
}

}  // namespace screen_pages
