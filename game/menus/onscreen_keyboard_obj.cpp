// onscreen_keyboard_obj (object 14): the on-screen keyboard's state; the name entry layout moves
// over its grids, types into it and shows its error line. The two grids have the same shape, so a
// key keeps its place when they switch.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

constexpr const char* kLower[4][13] = {
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "[delete_icon_spr]"},
    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", ";", "'"},
    {"k", "l", "m", "n", "o", "p", "q", "r", "s", "t", ",", ".", "[caps_off_icon_spr]"},
    {"u", "v", "w", "x", "y", "z", " ", "/", "[ok_icon_spr]"},
};
constexpr const char* kUpper[4][13] = {
    {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "_", "+", "[delete_icon_spr]"},
    {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", ":", "\""},
    {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "<", ">", "[caps_on_icon_spr]"},
    {"U", "V", "W", "X", "Y", "Z", " ", "?", "[ok_icon_spr]"},
};

Value Grid(CInstance* self, CInstance* other, const char* const (&keys)[4][13])
{
    Value grid = NewArray(self, other);
    for (const auto& keysOfRow : keys) {
        Value row = NewArray(self, other);
        for (const char* key : keysOfRow)
            if (key) Push(self, other, row, Value(key));
        Push(self, other, grid, row);
    }
    return grid;
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(onscreen_keyboard_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(onscreen_keyboard_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::error_t, Value(0));
    kvl::Set(me, var::error_t_len, Value(120));
    kvl::Set(me, var::error_message, Value(""));
    kvl::Set(me, var::str, Value(""));
    kvl::Set(me, var::caps, kvl::Bool(false));
    kvl::Set(me, var::kb_lowercase_array, Grid(self, other, kLower));
    kvl::Set(me, var::kb_uppercase_array, Grid(self, other, kUpper));
}
