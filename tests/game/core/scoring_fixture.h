#pragma once
// What the clear and scoring tests share beside the board's fixture: the audio and bloom
// controllers, rows of the board's grids as text (top first: '.' empty, '#' wall, '1'..'4' a
// colour) written anywhere on the board, the board made afresh, a song loaded, a test player's
// statistics, the controller's lists and captions, and the caption listeners.
#include <string>
#include <vector>

#include "tests/game/core/board_fixture.h"
#include "tests/game/game_harness.h"

namespace scoring {

using namespace board_fixture;

constexpr int kVerbs = 14;

inline kvl::Target Audio() { return kvl::Object(obj::audio_obj); }
inline kvl::Target Bloom() { return kvl::Object(obj::bloom_obj); }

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
    MakeBoard();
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
