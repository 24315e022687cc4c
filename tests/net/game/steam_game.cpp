// The Steam test game: it asks for its board, uploads a score, and once the upload's Steam event
// has come, downloads the board and prints the rows' text; then it ends. With the client library
// absent every call answers its "not running" value and the game runs to its end all the same.
// Achievements wait until the statistics have arrived. After the rows it writes and reads back a
// cloud file, asks for its own persona name and sends a Workshop query, ending on the query's
// event.
#include <string>

#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int kEndStep = 240;  // nothing arrives in time: the game ends anyway

int s_steps = 0;
bool s_running = false, s_achieved = false;

double Find(CInstance* self, const char* key)
{
    return Num(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

std::string FindText(CInstance* self, const char* key)
{
    return Text(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

}  // namespace

void kvl_Object_obj_steam_Create_0(CInstance* self, CInstance*)
{
    s_running = Num(self, fn::steam_initialised, {}) == 1;
    Trace(self, "initialised %d", s_running);
    if (s_running) Trace(self, "create %g", Num(self, fn::steam_create_leaderboard, {"Marathon", 2, 1}));
    Trace(self, "upload answered %g", Num(self, fn::steam_upload_score, {"Marathon", 4321}));
}

void kvl_Object_obj_steam_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    if (s_running && !s_achieved && Num(self, fn::steam_stats_ready, {}) == 1) {
        s_achieved = true;
        const double set = Num(self, fn::steam_set_achievement, {"ACH_FIRST_SCORE"});
        Trace(self, "achievement set %g, now %g", set, Num(self, fn::steam_get_achievement, {"ACH_FIRST_SCORE"}));
    }
    if (!s_running && s_steps == 3) {
        const double ready = Num(self, fn::steam_stats_ready, {});
        Trace(self, "stats ready %g, achievement %g", ready, Num(self, fn::steam_set_achievement, {"ACH_FIRST_SCORE"}));
        const double written = Num(self, fn::steam_file_write, {"notes.txt", "x", 1});
        Trace(self, "cloud write %g, read \"%s\"", written, Text(self, fn::steam_file_read, {"notes.txt"}).c_str());
        Trace(self, "ran to its end without the library");
        test_game::GameEnd(self);
    }
    if (s_steps == kEndStep) {
        Trace(self, "gave up waiting");
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_steam_Other_69(CInstance* self, CInstance*)
{
    const std::string type = FindText(self, "event_type");
    if (type == "leaderboard_upload") {
        Trace(self, "upload event: board %s success %g updated %g post %g score %g", FindText(self, "lb_name").c_str(),
              Find(self, "success"), Find(self, "updated"), Find(self, "post_id"), Find(self, "score"));
        Trace(self, "download asked %d", Num(self, fn::steam_download_scores, {"Marathon", 1, 10}) >= 0);
    } else if (type == "leaderboard_download") {
        std::string rows = FindText(self, "entries");
        for (char& c : rows)
            if (c == '\n') c = '|';
        Trace(self, "download event: status %g board %s rows %g: %s", Find(self, "status"),
              FindText(self, "lb_name").c_str(), Find(self, "num_entries"), rows.c_str());
        const double written = Num(self, fn::steam_file_write, {"notes.txt", "kept in the cloud", 17});
        const std::string read = Text(self, fn::steam_file_read, {"notes.txt"});
        Trace(self, "cloud write %g, read \"%s\", refused %g", written, read.c_str(),
              Num(self, fn::steam_file_write, {"../notes.txt", "x", 1}));
        RValue user = test_game::Call(self, fn::steam_get_user_steam_id, {});
        Trace(self, "persona asked %d", Num(self, fn::steam_get_user_persona_name, {user}) >= 0);
        FREE_RValue(&user);
        RValue query = test_game::Call(self, fn::steam_ugc_create_query_all, {0, 0, 1});
        Num(self, fn::steam_ugc_query_add_required_tag, {query, "level"});
        Trace(self, "query sent %d", Num(self, fn::steam_ugc_send_query, {query}) >= 0);
        FREE_RValue(&query);
    } else if (type == "user_persona_name") {
        Trace(self, "persona event: %s", FindText(self, "persona_name").c_str());
    } else if (type == "ugc_query") {
        Trace(self, "query event: result %g results %g", Find(self, "result"), Find(self, "num_results"));
        test_game::GameEnd(self);
    } else {
        Trace(self, "unexpected event %s", type.c_str());
    }
}
