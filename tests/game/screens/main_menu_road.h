// The road from the real start-up to the main menu by keys alone, for the walks that start there:
// confirm held through the warning's fade-in, both spins held on the title, then frames until no
// verb of the title is still held, so that the main menu's first input pass sees a clean slate.
#pragma once

#include "tests/game/screens/menu_walk.h"

namespace menu_walk {

constexpr int kSpinRightKey = 88;
constexpr int kWarningPage = 0, kTitlePage = 1, kMainMenuPage = 9;


// Keys down from the next frame on, and up again.
inline void KeysDown(std::initializer_list<int> keys)
{
    for (int k : keys) Game()->KeyDownAt(Game()->Frame(), k);
}
inline void KeysUp(std::initializer_list<int> keys)
{
    for (int k : keys) Game()->KeyUpAt(Game()->Frame(), k);
}

// From the first frame to the main menu, each key held only until its page has gone (so that no
// key is still down on the main menu); false, with why in *why, when it does not get there.
inline bool ToTheMainMenu(std::string* why)
{
    const auto fail = [why](const std::string& what) {
        *why = what + " (page " + std::to_string(Exists(obj::menu_obj) ? Page() : -1) + ")";
        return false;
    };
    if (!StepUntil([] { return Exists(obj::menu_obj); }, 10)) return fail("no menus at start-up");
    if (Page() != kWarningPage) return fail("the start-up opens another page");
    KeysDown({kConfirm});
    const bool title = StepUntil([] { return Page() == kTitlePage; }, 600);
    KeysUp({kConfirm});
    if (!title) return fail("the warning stays");
    Game()->Step(2);
    KeysDown({kSpinLeft, kSpinRightKey});
    const bool menu = StepUntil([] { return Page() == kMainMenuPage; }, 600);
    KeysUp({kSpinLeft, kSpinRightKey});
    if (!menu) return fail("the title stays");
    const bool released = StepUntil(
        [] {
            for (int verb = 0; verb < 14; ++verb)
                if (kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb))) return false;
            return true;
        },
        60);
    if (!released) return fail("a verb stays held");
    return Game()->Step(30) || fail("the game ended");
}

}  // namespace menu_walk
