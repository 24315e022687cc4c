// The new-player page: the name entry in its adding form. Its record has three fields, written
// whole, since the page has neither buttons nor descriptions to add.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kNewPlayerPage = 4, kNewPlayerBack = 3;

}  // namespace

KVL_SCRIPT(create_new_player_menu)
{
    KVL_FRAME();
    Value record = kvl::Call(self, other, fn::NewKVLArray);
    kvl::Call(self, other, fn::array_push, {record, Id(scr::new_player_page_layout)});
    kvl::Call(self, other, fn::array_push, {record, Value(kNewPlayerBack)});
    kvl::Call(self, other, fn::array_push, {record, kvl::Call(self, other, fn::NewKVLArray)});
    kvl::Set(Menu(), var::pages, record, kNewPlayerPage);
    return result;
}

KVL_GLOBAL_SCRIPT(create_new_player_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_new_player_menu);
    return result;
}
