#pragma once
// What the screens' scripts share: script ids as buttons store them, the controllers' variables,
// the verbs and sounds of the menus, page turns and the profile list the player pages are built
// from.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menu_kind_ids.h"
#include "game/menu_page_ids.h"

namespace screens {

using kvl::Value;

using menu_page::kNoPage, menu_page::PageSlot, menu_page::Verb;
using enum menu_page::PageSlot;
using enum menu_page::Verb;

using kvl::IsUndefined;
// A script as a button or a page record stores it.
inline Value Id(int script) { return Value(script + kFunctionIdScriptBase); }

inline kvl::Target Menu() { return kvl::Object(obj::menu_obj); }
inline kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
inline Value Game(int v) { return kvl::Get(GameObj(), v); }
inline Value Colour(int entry) { return kvl::Get(GameObj(), var::color, entry); }
inline Value Font(int slot) { return kvl::Get(GameObj(), var::font, slot); }

inline bool Pressed(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, verb)); }
inline bool Held(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb)); }

// Whole-number halving toward zero, as the layouts place things.
inline long long Half(const Value& v) { return (long long)kvl::Real(v) / 2; }

inline Value Localized(CInstance* self, CInstance* other, const char* member)
{
    return kvl::Call(self, other, fn::variable_struct_get, {Game(var::localized), Value(member)});
}
inline Value Joined(Value a, const Value& b)
{
    a += b;
    return a;
}

inline void Sound(CInstance* self, CInstance* other, const char* name)
{
    kvl::Script(self, other, scr::play_menu_sfx, {Value(name)});
}

inline void NewPage(CInstance* self, CInstance* other, int page, int layout, int previous)
{
    kvl::Script(self, other, scr::create_menu_page, {Value(page), Id(layout), Value(previous)});
}

// The current page's record, as the menu controller runs it.
inline Value CurrentRecord(const kvl::Target& me)
{
    return kvl::Slot(kvl::Get(me, var::pages), kvl::Int(kvl::Get(me, var::page)));
}
inline bool InputPass(const kvl::Target& me) { return kvl::Truthy(kvl::Get(me, var::input_step)); }

// A page turn: the page, then row and column back to the first.
inline void TurnTo(const kvl::Target& me, const Value& page)
{
    kvl::Set(me, var::page, page);
    kvl::Set(me, var::selected, Value(0), 1);
    kvl::Set(me, var::selected, Value(0), 0);
}

inline void DrawText(CInstance* self, CInstance* other, double x, double y, const Value& text)
{
    kvl::Call(self, other, fn::draw_text, {Value(x), Value(y), text});
}
inline void SetColour(CInstance* self, CInstance* other, const Value& colour)
{
    kvl::Call(self, other, fn::draw_set_colour, {colour});
}
inline void SetFont(CInstance* self, CInstance* other, int slot)
{
    kvl::Call(self, other, fn::draw_set_font, {Font(slot)});
}
inline void SetHalign(CInstance* self, CInstance* other, int align)
{
    kvl::Call(self, other, fn::draw_set_halign, {Value(align)});
}
constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
constexpr int kWhite = 0xFFFFFF;

// The instances of an object there are.
inline bool Exists(CInstance* self, CInstance* other, int object)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(object)}));
}
inline void CreateOnInstances(CInstance* self, CInstance* other, int object)
{
    kvl::Call(self, other, fn::instance_create_layer, {Value(0), Value(0), Value("Instances"), Value(object)});
}

// The profiles in the order they were added.
inline Value PlayerList(CInstance* self, CInstance* other)
{
    return kvl::Call(self, other, fn::ds_map_find_value, {Game(var::profile_map), Value("player_list")});
}
inline int PlayerCount(CInstance* self, CInstance* other)
{
    const Value list = PlayerList(self, other);
    return IsUndefined(list) ? 0 : kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
}
inline Value PlayerAt(CInstance* self, CInstance* other, int i)
{
    return kvl::Call(self, other, fn::ds_list_find_value, {PlayerList(self, other), Value(i)});
}

// A label made from a name: profiles.json may hold anything, and the list draws its labels as
// formatted text, so the name is made inert; the button keeps the name itself.
inline Value PlainName(CInstance* self, CInstance* other, const Value& name)
{
    return kvl::Script(self, other, scr::glint_plain_text, {name});
}

// One script button per profile, its label the prefix and the name.
inline void ProfileButtons(CInstance* self, CInstance* other, int page, const char* prefix, int action)
{
    for (int i = 0, n = PlayerCount(self, other); i < n; ++i) {
        const Value name = PlayerAt(self, other, i);
        kvl::Script(self, other, scr::add_button_script,
                    {Value(page), Joined(Value(prefix), PlainName(self, other, name)), Id(action), name});
    }
}

// Up or down by one row of n, stopping at the first and the last, with the "move" sound either way.
inline void StepWithoutWrap(CInstance* self, CInstance* other, const kvl::Target& me, int n)
{
    const int row = kvl::Int(kvl::Get(me, var::selected, 1));
    if (Pressed(verb_up)) {
        Sound(self, other, "move");
        kvl::Set(me, var::selected, Value(row - 1 < 0 ? 0 : row - 1), 1);
    } else if (Pressed(verb_down)) {
        Sound(self, other, "move");
        // An empty list keeps the highlight on its first place.
        kvl::Set(me, var::selected, Value(row + 1 > n - 1 ? (n > 0 ? n - 1 : 0) : row + 1), 1);
    }
}

// A page's buttons as a list centred on (x, the screen's middle), inside the menu frame.
inline void FramedList(CInstance* self, CInstance* other, const Value& record, double x)
{
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    kvl::Script(self, other, scr::draw_menu_list,
                {kvl::Slot(record, page_buttons), Value(x), Value(double(Half(Game(var::height)))), kvl::Undefined()});
}

// A layout's run on the current page: input(self, other, me, record) in the input pass,
// draw(self, other, record) in the drawing pass.
template <class Input, class Draw>
inline void RunPasses(CInstance* self, CInstance* other, Input input, Draw draw)
{
    const kvl::Target me = kvl::Self(self);
    const Value record = CurrentRecord(me);
    if (InputPass(me)) input(self, other, me, record);
    else draw(self, other, record);
}

// The result slot of a compiled script, holding its own reference to the value.
inline RValue& Return(RValue& result, const Value& v)
{
    static_cast<Value&>(result) = v;
    return result;
}

// A script file's top-level code: the script bound to the global variable of its name.
#define SCREENS_BIND(script) KVL_BIND(script)

}  // namespace screens
