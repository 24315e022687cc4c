// The compiled code of the HTTP test game: its one object starts a GET, a POST, a file download,
// a GET of a missing page, a GET of a refused port, a GET redirected to a file: address and a PUT
// with its own headers against the server the test started (its address comes in the
// environment), gathers every result that event 62 brings, and prints them in a fixed order once
// all are in, with the downloaded file read back from the save area.
#include <map>
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "tests/run/game/game_trace.h"

namespace {

using test_game::Call;
using test_game::Num;
using test_game::Text;

constexpr int kFrameLimit = 1200;

std::map<int, std::string> s_names;  // request id -> what it asked
std::map<std::string, std::string> s_results;  // what it asked -> what came back
int s_frames = 0;
bool s_done = false;

std::string Field(CInstance* self, double map, const char* key, bool number)
{
    RValue v = Call(self, fn::ds_map_find_value, {map, key});
    std::string out;
    if (KIND_RValue(&v) == VALUE_STRING) {
        out = VXStringText(&v) ? VXStringText(&v) : "";
    } else if (number) {
        char text[32];
        snprintf(text, sizeof text, "%g", REAL_RValue_Ex(&v));
        out = text;
    }
    FREE_RValue(&v);
    return out;
}

void Ask(const char* what, double id) { s_names[int(id)] = what; }

void Finish(CInstance* self)
{
    s_done = true;
    for (const auto& [what, line] : s_results) test_game::Trace(self, "%s: %s", what.c_str(), line.c_str());
    const double f = Num(self, fn::file_text_open_read, {"downloads/got.txt"});
    test_game::Trace(self, "file read back: %s", f < 0 ? "<none>" : Text(self, fn::file_text_read_string, {f}).c_str());
    if (f >= 0) Num(self, fn::file_text_close, {f});
    test_game::GameEnd(self);
}

}  // namespace

void kvl_Object_obj_web_Create_0(CInstance* self, CInstance*)
{
    const std::string base = Text(self, fn::environment_get_variable, {"VX_HTTP_GAME_BASE"});
    const std::string closed = Text(self, fn::environment_get_variable, {"VX_HTTP_GAME_CLOSED"});
    Ask("1 get", Num(self, fn::http_get, {(base + "/hello").c_str()}));
    Ask("2 post", Num(self, fn::http_post_string, {(base + "/echo").c_str(), "score=12&name=ann"}));
    Ask("3 file", Num(self, fn::http_get_file, {(base + "/file").c_str(), "downloads/got.txt"}));
    Ask("4 missing", Num(self, fn::http_get, {(base + "/missing").c_str()}));
    Ask("5 refused", Num(self, fn::http_get, {closed.c_str()}));
    Ask("6 redirect to a file", Num(self, fn::http_get, {(base + "/to-file").c_str()}));
    const double headers = Num(self, fn::ds_map_create, {});
    Num(self, fn::ds_map_add, {headers, "Content-Type", "text/plain"});
    Ask("7 put", Num(self, fn::http_request, {(base + "/echo").c_str(), "PUT", headers, "level 3"}));
    Num(self, fn::ds_map_destroy, {headers});
    test_game::Trace(self, "refused before asking: %g %g",
                     Num(self, fn::http_get_file, {(base + "/file").c_str(), "../../../escape.txt"}),
                     Num(self, fn::http_get, {"file:///etc/hostname"}));
}

void kvl_Object_obj_web_Other_62(CInstance* self, CInstance*)
{
    kvl::Value load = kvl::Get(kvl::Self(self), var::async_load);
    const double map = REAL_RValue_Ex(&load);
    const std::string status = Field(self, map, "status", true);
    if (status == "1") return;  // still receiving
    const int id = int(std::stod(Field(self, map, "id", true)));
    auto it = s_names.find(id);
    if (it == s_names.end()) return;
    std::string line = "status " + status + " http " + Field(self, map, "http_status", true);
    // A failure's reason is the client's own text; only a success's body is shown.
    if (status == "0") line += " result " + Field(self, map, "result", false);
    s_results[it->second] = line;
    if (s_results.size() == s_names.size()) Finish(self);
}

void kvl_Object_obj_web_Step_0(CInstance* self, CInstance*)
{
    if (!s_done && ++s_frames == kFrameLimit) {
        test_game::Trace(self, "timed out with %zu of %zu results", s_results.size(), s_names.size());
        test_game::GameEnd(self);
    }
}
