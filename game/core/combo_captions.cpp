// display_combo(count, points) and display_perfect_clear(points): the listeners of "combo" and
// "perfect_clear" that queue a caption for the board to show, [first line, "+" and the points
// grouped by thousands, life 1], at the end of the controller's combo_list. The board's drawing
// ages and removes them.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

using kvl::Value;

namespace {

Value Text(CInstance* self, CInstance* other, const char* key)
{
    return kvl::Call(self, other, fn::variable_struct_get,
                     {kvl::Get(kvl::Object(obj::game_obj), var::localized), Value(key)});
}

void Queue(CInstance* self, CInstance* other, const Value& first, const Value& points)
{
    Value second("+");
    second += kvl::Script(self, other, scr::format_number_string, {points});
    Value entry = kvl::Call(self, other, fn::array_create, {Value(3), Value(0)});
    kvl::SetSlot(entry, 0, first, self);
    kvl::SetSlot(entry, 1, second, self);
    kvl::SetSlot(entry, 2, Value(1), self);
    kvl::Call(self, other, fn::ds_list_add, {kvl::Get(kvl::Object(obj::game_obj), var::combo_list), entry});
}

}  // namespace

KVL_SCRIPT(display_combo)
{
    KVL_FRAME();
    Value first = kvl::Call(self, other, fn::string, {kvl::Arg(argc, args, 0)});
    first += "x ";
    first += Text(self, other, "board_combo");
    Queue(self, other, first, kvl::Arg(argc, args, 1));
    return result;
}

KVL_SCRIPT(display_perfect_clear)
{
    KVL_FRAME();
    Queue(self, other, Text(self, other, "board_perfect_clear"), kvl::Arg(argc, args, 0));
    return result;
}

KVL_GLOBAL_SCRIPT(combo_and_perfect_clear)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::display_combo, kvl::Method(&kvl_Script_display_combo, self));
    kvl::Set(kvl::Global(), var::display_perfect_clear, kvl::Method(&kvl_Script_display_perfect_clear, self));
    return result;
}
