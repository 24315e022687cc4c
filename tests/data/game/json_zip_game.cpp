// The compiled code of the JSON and zip test game: a pack object unpacks a level archive that
// ships with the game (hostile entries included) into the save area, then keeps its progress as
// JSON: a map with a nested list goes to text and back, a save struct is written to a file and
// parsed again, and integers beyond 32 bits keep their value on the way.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;

namespace {

void Trace(CInstance* self, const std::string& text)
{
    Do(self, fn::show_debug_message, {Arg(("trace: " + text).c_str())});
}

// Reads the first line of a text file of the save area or the game.
std::string FirstLine(CInstance* self, const char* name)
{
    double f = Num(self, fn::file_text_open_read, {name});
    if (f < 0) return "<none>";
    std::string s = Text(self, fn::file_text_read_string, {f});
    Do(self, fn::file_text_close, {f});
    return s;
}

// A method of the standard JSON object, called as compiled code calls a method value.
std::string JsonObjectRoundTrip(CInstance* self, const char* text)
{
    RValue* json = g_pGlobal->FindValue("JSON");
    if (json == nullptr || (json->kind & MASK_KIND_RVALUE) != VALUE_OBJECT) return "<no JSON object>";
    RValue* parse = json->pObj->FindValue("parse");
    RValue* stringify = json->pObj->FindValue("stringify");
    Arg arg(text);
    RValue* argv = &arg.v;
    RValue value = MakeUndefined();
    VXKVL_CallMethod(self, self, &value, 1, parse, &argv);
    argv = &value;
    RValue out = MakeUndefined();
    VXKVL_CallMethod(self, self, &out, 1, stringify, &argv);
    FREE_RValue(&value);
    const char* t = (out.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&out) : nullptr;
    std::string result = t ? t : "<not a string>";
    FREE_RValue(&out);
    return result;
}

}  // namespace

void kvl_Object_obj_pack_Create_0(CInstance* self, CInstance*)
{
    char line[512];
    // The archive lies among the game's files; what it holds lands in the save area only.
    double count = Num(self, fn::zip_unzip, {"levels.zip", "levels"});
    std::snprintf(line, sizeof line, "unzip %g one %s two %s empty %g up %g", count,
                  FirstLine(self, "levels/lvl/one.txt").c_str(), FirstLine(self, "levels/two.txt").c_str(),
                  Num(self, fn::file_exists, {"levels/empty.txt"}), Num(self, fn::file_exists, {"escape.txt"}));
    Trace(self, line);
    std::snprintf(line, sizeof line, "missing archive %g", Num(self, fn::zip_unzip, {"none.zip", "x"}));
    Trace(self, line);

    // Progress as a map with a nested list and map, to text and back.
    double progress = Num(self, fn::ds_map_create, {});
    double scores = Num(self, fn::ds_list_create, {});
    double options = Num(self, fn::ds_map_create, {});
    Do(self, fn::ds_list_add, {scores, 120});
    Do(self, fn::ds_list_add, {scores, 4.5});
    Do(self, fn::ds_map_add, {options, "music", "on"});
    Do(self, fn::ds_map_add_list, {progress, "scores", scores});
    Do(self, fn::ds_map_add_map, {progress, "options", options});
    std::string text = Text(self, fn::json_encode, {progress});
    Trace(self, "encode " + text);
    double back = Num(self, fn::json_decode, {text.c_str()});
    Trace(self, "again " + Text(self, fn::json_encode, {back}));
    RValue list = Call(self, fn::ds_map_find_value, {back, "scores"});
    std::snprintf(line, sizeof line, "scores size %g", Num(self, fn::ds_list_size, {list.val}));
    FREE_RValue(&list);
    Trace(self, line);

    // Integers past 32 bits come back whole, through the map and through structs.
    double big = Num(self, fn::json_decode, {"{\"time\": 8589934593, \"id\": 9007199254740993}"});
    Trace(self, "big " + Text(self, fn::json_encode, {big}));
    RValue save =
        Call(self, fn::json_parse, {"{\"name\": \"ann\", \"id\": 9007199254740993, \"board\": [[1, 0], [0, 2]]}"});
    RValue saved = Call(self, fn::json_stringify, {save});
    FREE_RValue(&save);
    const char* savedText = VXStringText(&saved);
    Trace(self, std::string("struct ") + (savedText ? savedText : "?"));

    // The save text goes to a file and is parsed from what the file holds.
    double f = Num(self, fn::file_text_open_write, {"save.json"});
    Do(self, fn::file_text_write_string, {f, saved});
    Do(self, fn::file_text_close, {f});
    FREE_RValue(&saved);
    std::string fromFile = FirstLine(self, "save.json");
    RValue again = Call(self, fn::json_parse, {fromFile.c_str()});
    RValue againText = Call(self, fn::json_stringify, {again});
    FREE_RValue(&again);
    const char* t = VXStringText(&againText);
    Trace(self, std::string("from file ") + (t ? t : "?"));
    FREE_RValue(&againText);

    Trace(self,
          "JSON object " + JsonObjectRoundTrip(self, "[ { \"k\": [ 1.5, \"@i64@4000000000000001$i64$\" ] }, null ]"));

    std::snprintf(line, sizeof line, "bad text %g", Num(self, fn::json_decode, {"{\"a\": \"x}"}));
    Trace(self, line);
    Do(self, fn::game_end, {});
}
