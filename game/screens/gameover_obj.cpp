// gameover_obj (object 9): the game-over overlay over the finished board, until both spins are
// held: the title (over, or finished when its creator sets success), the version and the mode in
// the top-left corner, and the prompt for the spin pair. It reads no input of its own.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kTitleTop = 8, kModeLeft = 4, kModeTop = 0;
constexpr int kPressPrompt = 2;
enum GameoverFontSlot { title_font = 1, mode_font = 2 };

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(gameover_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(gameover_obj, Create, 0)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::success, kvl::Bool(false));
}

KVL_EVENT(gameover_obj, Draw, 0)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(kPressPrompt), Value(1)});
    SetHalign(self, other, kAlignCentre);
    SetFont(self, other, title_font);
    SetColour(self, other, Colour(2));
    const bool finished = kvl::Truthy(kvl::Get(kvl::Self(self), var::success));
    const Value title = Localized(self, other, finished ? "endgame_finish" : "endgame_gameover");
    DrawText(self, other, double(Half(Game(var::width))), kTitleTop, title);
    SetHalign(self, other, kAlignLeft);
    SetFont(self, other, mode_font);
    Value line = Game(var::game_version);
    line += Value(" ");
    line += kvl::Get(GameObj(), var::game_mode_names, kvl::Int(Game(var::game_mode)));
    SetColour(self, other, Colour(1));
    DrawText(self, other, kModeLeft, kModeTop, line);
    SetColour(self, other, Value(kWhite));
}
