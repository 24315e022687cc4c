// The album choice page: the current album's cover in two palette colours between its author and
// title, the outlines of the others fanning out to each side, an arrow each side. Left and right
// wrap; confirm fades the menu music and the screen out (state 3), and once the fade covers the
// screen (state 0) the next input pass starts the game with the album; cancel and esc go back.
// The album object, which loads each album's record once, lives while the page shows.
// With no album in the mode's list there is nothing to show or start: no album object, only the
// frame and dim arrows, and only the way back works.
// Authors and titles come from the player's own packs, so they are drawn as plain text.
#include <cmath>
#include <cstdlib>

#include "game/screens/choice_pages.h"

using namespace screens;

namespace {

enum PageState { state_start = 0, state_entered = 1, state_browsing = 2, state_leaving = 3 };
constexpr int kRushMode = 4;
constexpr int kCover = 96, kAuthorRise = 52 + 16, kTitleDrop = 52;
constexpr double kCaptionMargin = 8;
constexpr double kFanShrink = 0.85, kFanSpread = 32, kFanFade = 5;
constexpr int kFadeCovered = 2;
constexpr double kBright = 128;

kvl::Target Album() { return kvl::Object(obj::album_obj); }
kvl::Target Audio() { return kvl::Object(obj::audio_obj); }

Value Albums(CInstance* self, CInstance* other)
{
    const bool rush = kvl::Int(Game(var::game_mode)) == kRushMode;
    return kvl::Call(self, other, fn::ds_map_find_value,
                     {kvl::Get(Audio(), var::trackmap), Value(rush ? "rush" : "standard")});
}

void DestroyAlbums(CInstance* self, CInstance* other)
{
    kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::album_obj))});
}

void Browse(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record, int count)
{
    if (count > 0) {
        if (Pressed(verb_left) || Pressed(verb_right)) {
            Sound(self, other, "move");
            const int at = kvl::Int(kvl::Get(me, var::selected, 0)) + (Pressed(verb_left) ? -1 : 1);
            kvl::Set(me, var::selected, Value(choice_pages::Wrapped(at, count)), 0);
            kvl::Set(Album(), var::track_num, kvl::Get(me, var::selected, 0));
            for (kvl::With w(self, other, obj::album_obj); w.Next();) kvl::Script(self, other, scr::load_album_info);
        }
        if (Pressed(verb_confirm)) {
            Sound(self, other, "select");
            kvl::Set(me, var::t, Value(0));
            for (kvl::With w(self, other, obj::audio_obj); w.Next();) kvl::Script(self, other, scr::stop_menu_music);
            kvl::Set(me, var::state, Value(state_leaving));
            return;
        }
    }
    const Value previous = kvl::Slot(record, page_previous);
    if ((Pressed(verb_cancel) || Pressed(verb_esc)) && kvl::Real(previous) != kNoPage) {
        Sound(self, other, "back");
        DestroyAlbums(self, other);
        TurnTo(me, previous);
        kvl::Set(me, var::t, Value(0));
    }
}

// The screen is covered: the game starts with no verb still held from the menus.
void Start(CInstance* self, CInstance* other, const kvl::Target& me)
{
    kvl::Script(self, other, scr::zero_input);
    kvl::Set(me, var::state, Value(state_entered));
    kvl::Set(me, var::t, Value(0));
    DestroyAlbums(self, other);
    kvl::Set(Audio(), var::track, kvl::Get(me, var::selected, 0));
    kvl::Script(self, other, scr::start_gameplay);
}

void Outline(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2, double alpha)
{
    kvl::Script(self, other, scr::draw_rect_outline,
                {Value(x1), Value(y1), Value(x2), Value(y2), Colour(1), Value(alpha)});
}

// Each album's outline, smaller, closer together and fainter the further it lies from the current.
void Fan(CInstance* self, CInstance* other, int at, int count, double cx, double cy)
{
    for (int i = 0; i < count; ++i) {
        const int d = at - i;
        const double s = std::pow(kFanShrink, std::abs(d));
        const double x = cx - d * s * kFanSpread, half = kCover * s / 2;
        Outline(self, other, std::nearbyint(x - half), std::nearbyint(cy - half), std::nearbyint(x + half),
                std::nearbyint(cy + half), 1 - std::abs(d) / kFanFade);
    }
}

void Uniform(CInstance* self, CInstance* other, const char* name, const Value& colour)
{
    const Value handle =
        kvl::Call(self, other, fn::shader_get_uniform, {Value(int(shader::cover_shader)), Value(name)});
    kvl::Call(self, other, fn::shader_set_uniform_f,
              {handle, kvl::Call(self, other, fn::color_get_red, {colour}),
               kvl::Call(self, other, fn::color_get_green, {colour}),
               kvl::Call(self, other, fn::color_get_blue, {colour})});
}

// The cover in the text colour and the background's, the darker of the two for its dark parts.
void Cover(CInstance* self, CInstance* other, const Value& cover, double cx, double cy)
{
    const bool bright = kvl::Real(kvl::Call(self, other, fn::color_get_value, {Colour(0)})) > kBright;
    kvl::Call(self, other, fn::shader_set, {Value(int(shader::cover_shader))});
    Uniform(self, other, "u_color1", Colour(bright ? 2 : 0));
    Uniform(self, other, "u_color2", Colour(bright ? 0 : 2));
    kvl::Call(self, other, fn::draw_sprite, {cover, Value(0), Value(cx - kCover / 2), Value(cy - kCover / 2)});
    kvl::Call(self, other, fn::shader_reset);
}

Value Plain(CInstance* self, CInstance* other, const Value& v)
{
    return PlainName(self, other, kvl::Call(self, other, fn::string, {v}));
}

double Width(CInstance* self, CInstance* other, const Value& text)
{
    return kvl::Real(kvl::Script(self, other, scr::glint_get_width, {text}));
}

// A caption as wide as the picture leaves room for at most: a longer one (a player's pack may
// name anything) keeps as many of its first characters as fit, followed by "...".
Value Fitted(CInstance* self, CInstance* other, const Value& text)
{
    const double room = kvl::Real(Game(var::width)) - 2 * kCaptionMargin;
    const Value whole = kvl::Call(self, other, fn::string, {text});
    Value shown = Plain(self, other, whole);
    if (Width(self, other, shown) <= room) return shown;
    // The longest start that fits, found by halves: a frame measures a handful of texts at most.
    int fits = 0, over = kvl::Int(kvl::Call(self, other, fn::string_length, {whole}));
    const auto cut = [&](int n) {
        Value v = Plain(self, other, kvl::Call(self, other, fn::string_copy, {whole, Value(1), Value(n)}));
        v += "...";
        return v;
    };
    while (over - fits > 1) {
        const int mid = (fits + over) / 2;
        if (Width(self, other, cut(mid)) <= room) fits = mid;
        else over = mid;
    }
    return cut(fits);
}

void Caption(CInstance* self, CInstance* other, double x, double y, int colour, const Value& text)
{
    kvl::Script(self, other, scr::glint_set_blend, {Colour(colour), Value(1)});
    kvl::Script(self, other, scr::glint_draw, {Value(x), Value(y), Fitted(self, other, text)});
}

void MusicSelectDraw(CInstance* self, CInstance* other, const kvl::Target& me, int count)
{
    if (kvl::Int(kvl::Get(me, var::state)) == state_entered) kvl::Set(me, var::state, Value(state_browsing));
    const double cx = double(Half(Game(var::width))), cy = double(Half(Game(var::height)));
    const int at = kvl::Int(kvl::Get(me, var::selected, 0));
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    choice_pages::SideArrows(self, other, at, count);
    Outline(self, other, cx - kCover / 2 - 1, cy - kCover / 2 - 1, cx + kCover / 2, cy + kCover / 2, 1);
    if (count > 0) {
        const Value entry = kvl::Call(self, other, fn::ds_list_find_value,
                                      {kvl::Get(Album(), var::tracklist), kvl::Get(Album(), var::track_num)});
        if (count > 1) Fan(self, other, at, count, cx, cy);
        Cover(self, other, kvl::Call(self, other, fn::ds_map_find_value, {entry, Value("cover")}), cx, cy);
        kvl::Script(self, other, scr::glint_set_box_align, {Value(1), Value(0)});
        Caption(self, other, cx, cy - kAuthorRise, 3,
                kvl::Call(self, other, fn::ds_map_find_value, {entry, Value("author")}));
        Caption(self, other, cx, cy + kTitleDrop, 2,
                kvl::Call(self, other, fn::ds_map_find_value, {entry, Value("title")}));
    }
    choice_pages::Prompts(self, other);
    if (kvl::Int(kvl::Get(me, var::state)) == state_leaving) {
        if (!Exists(self, other, obj::fade_obj))
            kvl::Script(self, other, scr::create_fade, {Value(120), Value(2), Value(120), Value(1), Colour(0)});
        if (kvl::Int(kvl::Get(kvl::Object(obj::fade_obj), var::state)) == kFadeCovered)
            kvl::Set(me, var::state, Value(state_start));
    }
    SetColour(self, other, Value(kWhite));
    kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
}

}  // namespace

KVL_SCRIPT(music_select_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int count = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {Albums(self, other)}));
    if (count > 0 && !Exists(self, other, obj::album_obj)) CreateOnInstances(self, other, obj::album_obj);
    if (!InputPass(me)) {
        MusicSelectDraw(self, other, me, count);
        return result;
    }
    const int state = kvl::Int(kvl::Get(me, var::state));
    if (state == state_entered || state == state_browsing) Browse(self, other, me, CurrentRecord(me), count);
    else if (state == state_start) Start(self, other, me);
    return result;
}

KVL_GLOBAL_SCRIPT(music_select_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(music_select_page_layout);
    return result;
}
