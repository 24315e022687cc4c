// The compiled code of the file test game: a saver object keeps settings in an INI file of the
// save area, reads them back, tries a name that climbs out of the save folder, parses an INI
// text and records a high score, printing what it reads back.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/hiscore.h"
#include "runner/data/ini_builtins.h"
#include "runner/data/whole_file.h"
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

std::string Escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

void kvl_Object_obj_saver_Create_0(CInstance* self, CInstance*)
{
    Do(self, fn::ini_open, {"settings.ini"});
    Do(self, fn::ini_write_real, {"game", "level", 3});
    Do(self, fn::ini_write_string, {"player", "name", "ann"});
    Do(self, fn::ini_write_string, {"player", "gone", "x"});
    Do(self, fn::ini_key_delete, {"player", "gone"});
    Trace(self, "closed " + Escaped(Text(self, fn::ini_close, {})));

    Do(self, fn::ini_open, {"settings.ini"});
    char line[256];
    std::snprintf(line, sizeof line, "read name %s level %g gone %g",
                  Text(self, fn::ini_read_string, {"player", "name", "?"}).c_str(),
                  Num(self, fn::ini_read_real, {"game", "level", 0}),
                  Num(self, fn::ini_key_exists, {"player", "gone"}));
    Trace(self, line);
    // An empty name leaves the open document as it is.
    Do(self, fn::ini_open, {""});
    Trace(self, "after empty open level " + Text(self, fn::ini_read_string, {"game", "level", "?"}));

    // A name that climbs out of the save folder maps to nothing: the write is lost, not placed.
    Do(self, fn::ini_open, {"..\\..\\escape.ini"});
    Do(self, fn::ini_write_string, {"a", "b", "c"});
    Do(self, fn::ini_close, {});
    Do(self, fn::ini_open, {"..\\..\\escape.ini"});
    std::snprintf(line, sizeof line, "escape section %g", Num(self, fn::ini_section_exists, {"a"}));
    Trace(self, line);
    Do(self, fn::ini_close, {});

    Do(self, fn::ini_open_from_string, {"junk\n[x]\ny=2abc ; c\nz=abc\n"});
    std::snprintf(line, sizeof line, "from text y %g z %g missing %s", Num(self, fn::ini_read_real, {"x", "y", 9}),
                  Num(self, fn::ini_read_real, {"x", "z", 9}), Text(self, fn::ini_read_string, {"x", "w", 5}).c_str());
    Trace(self, line);
    Trace(self, "text close " + Escaped(Text(self, fn::ini_close, {})));
    Trace(self, "nothing open close [" + Text(self, fn::ini_close, {}) + "]");

    // A level table saved as comma-separated text comes back as a grid of strings.
    const char csv[] = "w,\"h,d\"\r\n\r\n1,2\r\n";
    LoadSave::WriteFile(Text(self, fn::filename_change_ext, {"levels.txt", ".csv"}).c_str(), csv, sizeof csv - 1);
    double g = Num(self, fn::load_csv, {"levels.csv"});
    std::snprintf(line, sizeof line, "csv %gx%g cell %s missing %g", Num(self, fn::ds_grid_width, {g}),
                  Num(self, fn::ds_grid_height, {g}), Text(self, fn::ds_grid_get, {g, 1, 0}).c_str(),
                  Num(self, fn::load_csv, {"none.csv"}));
    Trace(self, line);

    // The game's own files are read below its folder, lower-cased; a file beside that folder is
    // not, though it lies under the current directory.
    double own = Num(self, fn::load_csv, {"Data/Start Level.csv"});
    std::snprintf(line, sizeof line, "own csv %gx%g beside %g", Num(self, fn::ds_grid_width, {own}),
                  Num(self, fn::ds_grid_height, {own}), Num(self, fn::load_csv, {"../secret.csv"}));
    Trace(self, line);

    // A text file written through a slot reaches the save area on close and reads back by line.
    double out = Num(self, fn::file_text_open_write, {"journal/day.txt"});
    Do(self, fn::file_text_write_string, {out, "first"});
    Do(self, fn::file_text_writeln, {out});
    Do(self, fn::file_text_write_string, {out, "second"});
    Do(self, fn::file_text_close, {out});
    double in = Num(self, fn::file_text_open_read, {"journal/day.txt"});
    std::string first = Text(self, fn::file_text_read_string, {in});
    std::string end = Escaped(Text(self, fn::file_text_readln, {in}));
    std::string second = Text(self, fn::file_text_read_string, {in});
    std::snprintf(line, sizeof line, "text slot %g read %s|%s|%s eof %g escape %g", in, first.c_str(), end.c_str(),
                  second.c_str(), Num(self, fn::file_text_eof, {in}),
                  Num(self, fn::file_text_open_write, {"../../../x.txt"}));
    Trace(self, line);
    Do(self, fn::file_text_close, {in});

    // Removing the folder an empty name maps to would take every save with it: nothing goes.
    Do(self, fn::file_copy, {"journal/day.txt", "backup/day.txt"});
    Do(self, fn::directory_destroy, {""});
    Do(self, fn::directory_destroy, {"backup"});
    std::snprintf(line, sizeof line, "after destroy journal %g backup %g",
                  Num(self, fn::file_exists, {"journal/day.txt"}), Num(self, fn::file_exists, {"backup/day.txt"}));
    Trace(self, line);

    // A binary file opened for reading and writing keeps its bytes and takes a changed one.
    double bin = Num(self, fn::file_bin_open, {"state.bin", 1});
    for (int b : {1, 2, 3}) Do(self, fn::file_bin_write_byte, {bin, b});
    Do(self, fn::file_bin_close, {bin});
    bin = Num(self, fn::file_bin_open, {"state.bin", 2});
    double firstByte = Num(self, fn::file_bin_read_byte, {bin});
    Do(self, fn::file_bin_write_byte, {bin, 200});
    std::snprintf(line, sizeof line, "bin first %g size %g", firstByte, Num(self, fn::file_bin_size, {bin}));
    Trace(self, line);
    Do(self, fn::file_bin_close, {bin});

    std::snprintf(line, sizeof line, "params %g %s|%s env %s", Num(self, fn::parameter_count, {}),
                  Text(self, fn::parameter_string, {1}).c_str(), Text(self, fn::parameter_string, {99}).c_str(),
                  Text(self, fn::environment_get_variable, {"XDG_DATA_HOME"}).c_str());
    Trace(self, line);

    std::string found = Text(self, fn::file_find_first, {"journal/*.txt", 0});
    std::string after = Text(self, fn::file_find_next, {});
    Do(self, fn::file_find_close, {});
    Trace(self, "find " + found + "|" + after + "|" + Text(self, fn::file_find_first, {"../../*", 0}));

    // The high-score table is written to the save area when the runner shuts down.
    HighScore_Add("ann", 500);
    Do(self, fn::game_end, {});
}
