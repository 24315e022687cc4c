// The road from the real start-up to the main menu by keys alone, for the walks that start there:
// confirm held through the warning's fade-in, both spins held on the title, then frames until no
// verb of the title is still held, so that the main menu's first input pass sees a clean slate.
#pragma once

#include "tests/game/screens/menu_walk.h"

namespace menu_walk {

constexpr int kSpinRightKey = 88;
constexpr int kWarningPage = 0, kTitlePage = 1, kMainMenuPage = 9;

// Frames until `done` holds, at most `limit`; false when the limit came first or the game ended.
template <typename Done>
bool FramesUntil(Done done, int limit)
{
    for (int n = 0; n < limit; ++n) {
        if (done()) return true;
        if (!Game()->Step(1)) return false;
    }
    return done();
}

// Keys held from the next frame over `frames` frames, then let go.
inline void HoldFrom(int key, int frames)
{
    Game()->KeyDownAt(Game()->Frame(), key);
    Game()->KeyUpAt(Game()->Frame() + frames, key);
}

// From the first frame to the main menu; false (with the page reached in *why) when it does not
// get there.
inline bool ToTheMainMenu(std::string* why)
{
    if (!FramesUntil([] { return Exists(obj::menu_obj); }, 10)) return *why = "no menus at start-up", false;
    if (Page() != kWarningPage) return *why = "the start-up opens page " + std::to_string(Page()), false;
    HoldFrom(kConfirm, 400);
    if (!FramesUntil([] { return Page() == kTitlePage; }, 600)) return *why = "the warning stays", false;
    Game()->Step(2);
    HoldFrom(kSpinLeft, 120);
    HoldFrom(kSpinRightKey, 120);
    if (!FramesUntil([] { return Page() == kMainMenuPage; }, 600)) return *why = "the title stays", false;
    const bool released = FramesUntil(
        [] {
            for (int verb : {7, 8, 10, 11})
                if (kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb))) return false;
            return true;
        },
        450);
    if (!released) return *why = "the title's verbs stay held", false;
    return Game()->Step(30) || (*why = "the game ended", false);
}

}  // namespace menu_walk
