// The road a player takes by keys from the game's first frame: the warning taken with confirm
// held, the title left on both spins, the main menu once the verbs are up again; from there a
// game of the first mode and album started, paused, and played to its end page by hard drops.
// Each step says false when the game did not get there in generous time.
#pragma once

#include "tests/game/screens/main_menu_road.h"

namespace start_up {

using menu_walk::Game;
using menu_walk::Page;

constexpr int kHardDrop = 40, kSpinRight = 88;
constexpr int kWarning = 0, kTitle = 1, kPausePage = 2, kMainMenu = 9, kModes = 10, kAlbums = 11, kEnd = 21;
constexpr int kNewTetrad = 6, kFalling = 7, kPaused = 11;

inline int GameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }
inline bool HasMenu() { return menu_walk::Exists(obj::menu_obj); }

using menu_walk::StepUntil;


// From the game's first frame to the main menu, its verbs up and its page settled.
inline bool ToMainMenu()
{
    std::string why;
    return menu_walk::ToTheMainMenu(&why);
}

// From the main menu's first row: the first mode and album, then play once the opening fade
// has cleared.
inline bool StartPlay()
{
    for (int i = 0; i < 20 && Page() != kModes; ++i) {
        menu_walk::Press({menu_walk::kConfirm});
        Game()->Step(2);
    }
    if (Page() != kModes || !Game()->Step(10)) return false;
    menu_walk::Press({menu_walk::kConfirm});
    if (!StepUntil([] { return Page() == kAlbums; }, 30) || !Game()->Step(30)) return false;
    menu_walk::Press({menu_walk::kConfirm});
    if (!StepUntil([] { return !HasMenu(); }, 600)) return false;
    return StepUntil([] { return GameState() == kNewTetrad || GameState() == kFalling; }, 900);
}

// The pause verb during play, until the pause page shows.
inline bool PauseGame()
{
    menu_walk::Press({menu_walk::kPause});
    return StepUntil([] { return GameState() == kPaused && HasMenu() && Page() == kPausePage; }, 30);
}

// Hard drops until a spawn is blocked, then both spins from the game-over overlay to the end page.
inline bool PlayToTheEnd()
{
    for (int i = 0; i < 1500 && !menu_walk::Exists(obj::gameover_obj); ++i) {
        if (GameState() == kFalling) menu_walk::Press({kHardDrop});
        if (!Game()->Step(3)) return false;
    }
    if (!menu_walk::Exists(obj::gameover_obj) || !Game()->Step(60)) return false;
    for (int i = 0; i < 100 && !(HasMenu() && Page() == kEnd); ++i) {
        menu_walk::Press({menu_walk::kSpinLeft, kSpinRight});
        if (!Game()->Step(2)) return false;
    }
    return HasMenu() && Page() == kEnd;
}

}  // namespace start_up
