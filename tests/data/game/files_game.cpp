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
#include "runner/run/compiled_tables.h"
#include "tests/run/game/game_trace.h"

extern SKVLFuncRef* g_Funcs[];

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;

namespace {

enum {
    kShowDebugMessage,
    kGameEnd,
    kIniOpen,
    kIniOpenFromString,
    kIniClose,
    kIniReadString,
    kIniReadReal,
    kIniWriteString,
    kIniWriteReal,
    kIniKeyExists,
    kIniSectionExists,
    kIniKeyDelete,
    kIniSectionDelete,
    kLoadCsv,
    kGridWidth,
    kGridHeight,
    kGridGet,
    kFilenameChangeExt,
    kFileTextOpenWrite,
    kFileTextWriteString,
    kFileTextWriteln,
    kFileTextClose,
    kFileTextOpenRead,
    kFileTextReadString,
    kFileTextReadln,
    kFileTextEof,
    kFileExists,
    kFileCopy,
    kDirectoryDestroy,
    kFileBinOpen,
    kFileBinWriteByte,
    kFileBinReadByte,
    kFileBinClose,
    kFileBinSize,
    kParameterCount,
    kParameterString,
    kEnvironmentGetVariable,
    kFileFindFirst,
    kFileFindNext,
    kFileFindClose,
};

void Trace(CInstance* self, const std::string& text) { Do(self, kShowDebugMessage, {Arg(("trace: " + text).c_str())}); }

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
    Do(self, kIniOpen, {"settings.ini"});
    Do(self, kIniWriteReal, {"game", "level", 3});
    Do(self, kIniWriteString, {"player", "name", "ann"});
    Do(self, kIniWriteString, {"player", "gone", "x"});
    Do(self, kIniKeyDelete, {"player", "gone"});
    Trace(self, "closed " + Escaped(Text(self, kIniClose, {})));

    Do(self, kIniOpen, {"settings.ini"});
    char line[256];
    std::snprintf(line, sizeof line, "read name %s level %g gone %g",
                  Text(self, kIniReadString, {"player", "name", "?"}).c_str(),
                  Num(self, kIniReadReal, {"game", "level", 0}), Num(self, kIniKeyExists, {"player", "gone"}));
    Trace(self, line);
    // An empty name leaves the open document as it is.
    Do(self, kIniOpen, {""});
    Trace(self, "after empty open level " + Text(self, kIniReadString, {"game", "level", "?"}));

    // A name that climbs out of the save folder maps to nothing: the write is lost, not placed.
    Do(self, kIniOpen, {"..\\..\\escape.ini"});
    Do(self, kIniWriteString, {"a", "b", "c"});
    Do(self, kIniClose, {});
    Do(self, kIniOpen, {"..\\..\\escape.ini"});
    std::snprintf(line, sizeof line, "escape section %g", Num(self, kIniSectionExists, {"a"}));
    Trace(self, line);
    Do(self, kIniClose, {});

    Do(self, kIniOpenFromString, {"junk\n[x]\ny=2abc ; c\nz=abc\n"});
    std::snprintf(line, sizeof line, "from text y %g z %g missing %s", Num(self, kIniReadReal, {"x", "y", 9}),
                  Num(self, kIniReadReal, {"x", "z", 9}), Text(self, kIniReadString, {"x", "w", 5}).c_str());
    Trace(self, line);
    Trace(self, "text close " + Escaped(Text(self, kIniClose, {})));
    Trace(self, "nothing open close [" + Text(self, kIniClose, {}) + "]");

    // A level table saved as comma-separated text comes back as a grid of strings.
    const char csv[] = "w,\"h,d\"\r\n\r\n1,2\r\n";
    LoadSave::WriteFile(Text(self, kFilenameChangeExt, {"levels.txt", ".csv"}).c_str(), csv, sizeof csv - 1);
    double g = Num(self, kLoadCsv, {"levels.csv"});
    std::snprintf(line, sizeof line, "csv %gx%g cell %s missing %g", Num(self, kGridWidth, {g}),
                  Num(self, kGridHeight, {g}), Text(self, kGridGet, {g, 1, 0}).c_str(),
                  Num(self, kLoadCsv, {"none.csv"}));
    Trace(self, line);

    // The game's own files are read below its folder, lower-cased; a file beside that folder is
    // not, though it lies under the current directory.
    double own = Num(self, kLoadCsv, {"Data/Start Level.csv"});
    std::snprintf(line, sizeof line, "own csv %gx%g beside %g", Num(self, kGridWidth, {own}),
                  Num(self, kGridHeight, {own}), Num(self, kLoadCsv, {"../secret.csv"}));
    Trace(self, line);

    // A text file written through a slot reaches the save area on close and reads back by line.
    double out = Num(self, kFileTextOpenWrite, {"journal/day.txt"});
    Do(self, kFileTextWriteString, {out, "first"});
    Do(self, kFileTextWriteln, {out});
    Do(self, kFileTextWriteString, {out, "second"});
    Do(self, kFileTextClose, {out});
    double in = Num(self, kFileTextOpenRead, {"journal/day.txt"});
    std::string first = Text(self, kFileTextReadString, {in});
    std::string end = Escaped(Text(self, kFileTextReadln, {in}));
    std::string second = Text(self, kFileTextReadString, {in});
    std::snprintf(line, sizeof line, "text slot %g read %s|%s|%s eof %g escape %g", in, first.c_str(), end.c_str(),
                  second.c_str(), Num(self, kFileTextEof, {in}), Num(self, kFileTextOpenWrite, {"../../../x.txt"}));
    Trace(self, line);
    Do(self, kFileTextClose, {in});

    // Removing the folder an empty name maps to would take every save with it: nothing goes.
    Do(self, kFileCopy, {"journal/day.txt", "backup/day.txt"});
    Do(self, kDirectoryDestroy, {""});
    Do(self, kDirectoryDestroy, {"backup"});
    std::snprintf(line, sizeof line, "after destroy journal %g backup %g", Num(self, kFileExists, {"journal/day.txt"}),
                  Num(self, kFileExists, {"backup/day.txt"}));
    Trace(self, line);

    // A binary file opened for reading and writing keeps its bytes and takes a changed one.
    double bin = Num(self, kFileBinOpen, {"state.bin", 1});
    for (int b : {1, 2, 3}) Do(self, kFileBinWriteByte, {bin, b});
    Do(self, kFileBinClose, {bin});
    bin = Num(self, kFileBinOpen, {"state.bin", 2});
    double firstByte = Num(self, kFileBinReadByte, {bin});
    Do(self, kFileBinWriteByte, {bin, 200});
    std::snprintf(line, sizeof line, "bin first %g size %g", firstByte, Num(self, kFileBinSize, {bin}));
    Trace(self, line);
    Do(self, kFileBinClose, {bin});

    std::snprintf(line, sizeof line, "params %g %s|%s env %s", Num(self, kParameterCount, {}),
                  Text(self, kParameterString, {1}).c_str(), Text(self, kParameterString, {99}).c_str(),
                  Text(self, kEnvironmentGetVariable, {"XDG_DATA_HOME"}).c_str());
    Trace(self, line);

    std::string found = Text(self, kFileFindFirst, {"journal/*.txt", 0});
    std::string after = Text(self, kFileFindNext, {});
    Do(self, kFileFindClose, {});
    Trace(self, "find " + found + "|" + after + "|" + Text(self, kFileFindFirst, {"../../*", 0}));

    // The high-score table is written to the save area when the runner shuts down.
    HighScore_Add("ann", 500);
    Do(self, kGameEnd, {});
}
