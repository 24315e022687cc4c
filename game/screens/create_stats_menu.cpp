// The statistics page: no buttons, its rows made by the statistics object when the page opens.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kStatsPage = 13, kStatsBack = 9;

}  // namespace

KVL_SCRIPT(create_stats_menu)
{
    KVL_FRAME();
    NewPage(self, other, kStatsPage, scr::stats_page_layout, kStatsBack);
    return result;
}

KVL_GLOBAL_SCRIPT(create_stats_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_stats_menu);
    return result;
}
