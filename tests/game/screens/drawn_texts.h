// The texts a page drew in one frame, read from the call trace: each text by the call that drew it
// (the engine's draw_text or draw_text_ext, or the text renderer's glint_draw), at its place, in
// its colour (the engine's draw colour, or the text renderer's blend) and at its strength; and the
// texts the menus' shared drawers make (the bottom line's prompts, a page's list of labels), built
// from the localisation table and the pages' records as the player would read them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/screens/menu_walk.h"

namespace drawn_texts {

using menu_walk::Call;
using menu_walk::Value;

struct Drawn {
    std::string via;  // the call's name
    std::string text;
    double x = 0, y = 0;
    double colour = 0;
    double alpha = 1;
};

inline bool DrawsText(const Call& c)
{
    return c.name == "draw_text" || c.name == "draw_text_ext" || c.name == "glint_draw";
}
inline Drawn Of(const Call& c)
{
    const bool glint = c.name == "glint_draw";
    return {c.name, c.S(2), c.N(0), c.N(1), glint ? c.glintColour : c.colour, glint ? c.glintAlpha : c.alpha};
}
inline std::string Describe(const Drawn& d)
{
    std::ostringstream s;
    s << d.via << " \"" << d.text << "\" at (" << d.x << ", " << d.y << ") colour " << d.colour << " alpha " << d.alpha;
    return s.str();
}

// Every text drawn in a frame, in the order drawn.
inline std::vector<Drawn> InFrame(int frame)
{
    std::vector<Drawn> out;
    for (const Call& c : call_trace::Trace::Get().Calls())
        if (c.frame == frame && DrawsText(c)) out.push_back(Of(c));
    return out;
}

// Each wanted text drawn in the frame, by its call, at its place, in its colour and strength (the
// engine keeps its alpha as a byte); what was drawn is listed when one is missing.
inline ::testing::AssertionResult Drew(int frame, const std::vector<Drawn>& wanted)
{
    const std::vector<Drawn> drawn = InFrame(frame);
    std::string missing;
    for (const Drawn& w : wanted) {
        bool found = false;
        for (const Drawn& d : drawn)
            found = found || (d.via == w.via && d.text == w.text && d.x == w.x && d.y == w.y && d.colour == w.colour &&
                              std::abs(d.alpha - w.alpha) <= 1.0 / 255);
        if (!found) missing += "\n  wanted " + Describe(w);
    }
    if (missing.empty()) return ::testing::AssertionSuccess();
    std::string all;
    for (const Drawn& d : drawn) all += "\n  drew " + Describe(d);
    return ::testing::AssertionFailure() << "in frame " << frame << ":" << missing << all;
}

// The key text of a verb, as the prompts show it; run by the game controller, since the overlay
// shows with no menu.
inline std::string VerbKey(int verb)
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return game_values::Str(kvl::Script(self, self, scr::get_verb_key_string, {Value(verb)}));
}
inline std::string Localised(const char* key) { return game_values::Str(menu_walk::Text(key)); }
inline double PaletteColour(int k) { return kvl::Real(menu_walk::Colour(k)); }

// The bottom line's prompts with the keyboard in use: back at the left, confirm at the right, the
// spin pair in the middle, each in the text colour.
enum Prompt { back_prompt = 0, confirm_prompt = 1, spins_prompt = 2 };
inline Drawn PromptDrawn(Prompt p, double alpha = 1)
{
    constexpr int kCancel = 11, kConfirm = 10, kSpinLeft = 8, kSpinRight = 7;
    constexpr double kLine = 160, kLeft = 8, kRight = 312, kMiddle = 160;
    const double colour = PaletteColour(2);
    switch (p) {
    case back_prompt: return {"glint_draw", VerbKey(kCancel) + " = " + Localised("prompt_back"), kLeft, kLine, colour, alpha};
    case confirm_prompt:
        return {"glint_draw", VerbKey(kConfirm) + " = " + Localised("prompt_ok"), kRight, kLine, colour, alpha};
    case spins_prompt:
    default:
        return {"glint_draw", Localised("prompt_hold") + " " + VerbKey(kSpinLeft) + " + " + VerbKey(kSpinRight),
                kMiddle, kLine, colour, alpha};
    }
}

// The height of "X" in the menu font, which centres the lists.
inline double MenuLetterHeight()
{
    using game_harness::Harness;
    Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, 1)});
    return kvl::Real(Harness::Call("string_height", {Value("X")}));
}

// A page's list as the menus' list drawer draws it centred on (x, 90): its labels 14 apart, the
// highlighted one in the highlight colour, the others in the text colour.
inline std::vector<Drawn> ListDrawn(int page, double x)
{
    constexpr int kPitch = 14, kMiddle = 90;
    const int n = kvl::Length(menu_walk::Buttons(page));
    const double y0 = kMiddle - kPitch * (n - 1) / 2 - int(MenuLetterHeight()) / 2;
    std::vector<Drawn> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"glint_draw", game_values::Str(kvl::Slot(menu_walk::Button(page, i), 0)), x, y0 + kPitch * i,
                       PaletteColour(i == menu_walk::Row() ? 3 : 2)});
    return out;
}

// The name entry as it shows: the typed name by the engine's text, centred on the screen in the
// highlight colour, over the on-screen keyboard whose highlighted key (and it alone) the text
// renderer draws once in the backdrop colour on its box.
inline ::testing::AssertionResult NameEntryDrawn(int frame, const std::string& typed, const std::string& highlighted)
{
    int names = 0, keys = 0;
    std::string all;
    for (const Drawn& d : InFrame(frame)) {
        all += "\n  drew " + Describe(d);
        if (d.via == "draw_text" && d.text == typed) names += d.x == 160 && d.colour == PaletteColour(3) ? 1 : 100;
        keys += d.via == "glint_draw" && d.text == highlighted && d.colour == PaletteColour(0);
    }
    if (names == 1 && keys == 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "in frame " << frame << ": the name \"" << typed << "\" drawn " << names
                                         << ", the key \"" << highlighted << "\" highlighted " << keys
                                         << " (100 a name out of place)" << all;
}

}  // namespace drawn_texts
