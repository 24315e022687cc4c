#pragma once
// What the clear and scoring tests share: the game's objects and variables by id, the board's
// grids as text pictures (rows top first: '.' empty, '#' wall, '1'..'4' a colour), the board made
// afresh, a test player's statistics and the controller's lists.
#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace scoring {

using game_harness::Harness;
using kvl::Value;

constexpr int kWidth = 8, kHeight = 29, kWall = 5, kVerbs = 14;

inline kvl::Target Game() { return kvl::Object(obj::game_obj); }
inline kvl::Target Board() { return kvl::Object(obj::board_obj); }
inline kvl::Target Input() { return kvl::Object(obj::input_obj); }
inline kvl::Target Audio() { return kvl::Object(obj::audio_obj); }
inline kvl::Target Bloom() { return kvl::Object(obj::bloom_obj); }
inline double Num(const Value& v) { return kvl::Real(v); }
inline double GameNum(int v, int index = ARRAY_INDEX_NO_INDEX) { return Num(kvl::Get(Game(), v, index)); }
inline int Count(int object) { return kvl::Int(Harness::Call("instance_number", {Value(object)})); }

inline Value AsGame(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}

inline double Cell(int grid, int x, int y)
{
    return Num(Harness::Call("ds_grid_get", {kvl::Get(Board(), grid), Value(x), Value(y)}));
}
inline void SetCell(int grid, int x, int y, double v)
{
    Harness::Call("ds_grid_set", {kvl::Get(Board(), grid), Value(x), Value(y), Value(v)});
}

// Rows of a grid from row `top` down, as text.
inline std::vector<std::string> Rows(int top, int n, int grid = var::grid)
{
    std::vector<std::string> rows;
    for (int y = top; y > top - n; --y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x) {
            const int c = int(Cell(grid, x, y));
            row += c == 0 ? '.' : c == kWall ? '#' : char('0' + c);
        }
        rows.push_back(row);
    }
    return rows;
}
// Writes rows from row `top` down; the other rows keep what they hold.
inline void SetRows(int top, const std::vector<std::string>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (int x = 0; x < kWidth; ++x) {
            const char c = rows[r][size_t(x)];
            SetCell(var::grid, x, top - int(r), c == '.' ? 0 : c == '#' ? kWall : c - '0');
        }
}
// Rows given from the bottom up to row rows.size() - 1.
inline void SetBottom(const std::vector<std::string>& rows) { SetRows(int(rows.size()) - 1, rows); }

inline void FreshBoard()
{
    AsGame(scr::destroy_board);
    Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
}

// The first standard pack's song, loaded as a game's start loads it, at its first section.
inline void LoadSong()
{
    kvl::Set(Audio(), var::track, Value(0));
    CInstance* audio = VXKVL_FindInstance(obj::audio_obj);
    kvl::Script(audio, audio, scr::load_song);
}

// The current player's statistic, or -1 when it has none.
inline double Stat(const char* name)
{
    const Value v = Harness::Call("ds_map_find_value", {kvl::Get(Game(), var::player_data), Value(name)});
    return KIND_RValue(&v) == VALUE_UNDEFINED ? -1 : Num(v);
}

inline Value ListAt(const Value& list, int i) { return Harness::Call("ds_list_find_value", {list, Value(i)}); }
inline int ListSize(const Value& list) { return kvl::Int(Harness::Call("ds_list_size", {list})); }
inline std::vector<double> Numbers(int v)
{
    std::vector<double> out;
    const Value list = kvl::Get(Game(), v);
    for (int i = 0, n = ListSize(list); i < n; ++i) out.push_back(Num(ListAt(list, i)));
    return out;
}

// The captions queued for the board: [first line, second line] each.
inline std::vector<std::pair<std::string, std::string>> Captions()
{
    std::vector<std::pair<std::string, std::string>> out;
    const Value list = kvl::Get(Game(), var::combo_list);
    for (int i = 0, n = ListSize(list); i < n; ++i) {
        const Value e = ListAt(list, i);
        const char* a = kvl::Text(kvl::Slot(e, 0));
        const char* b = kvl::Text(kvl::Slot(e, 1));
        out.push_back({a ? a : "?", b ? b : "?"});
    }
    return out;
}

// The listeners gameplay start registers for the controller.
inline void AddCaptionListeners()
{
    const Value me = kvl::Get(Game(), var::id);
    AsGame(scr::add_listener, {Value("combo"), me, Value(scr::display_combo + kFunctionIdScriptBase)});
    AsGame(scr::add_listener, {Value("perfect_clear"), me, Value(scr::display_perfect_clear + kFunctionIdScriptBase)});
}

}  // namespace scoring
