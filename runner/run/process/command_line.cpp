/*
 * Turns the process arguments into one text and applies that text to the global settings other
 * modules read. BuildCommandLine joins the arguments, quoting where needed; ProcessCommandLine
 * resets a set of globals, then splits the text with GetNextCmd and looks each token up in
 * kOptions. The same table feeds the help and the option list. The help request and the
 * missing-value check work on the raw argv instead and change no setting.
 */
#include "runner/run/game_file/command_line.h"

#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/timing.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/game_file/header.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/physics/physics_world.h"

int g_argc = 0;
char** g_argv = nullptr;
// Null until BuildCommandLine allocates it; CommandLine_Free deletes it and makes it null again.
std::string* g_pCommandLine = nullptr;
// Every token GetNextCmd has read, option names and values alike, with g_nArgC kept equal to its
// size.
std::vector<std::string> g_pArgV;
int g_nArgC = 0;

bool g_DebugMode = false;
bool g_bTrace = false;
bool g_bVMTrace = false;
bool g_bExtensionsEnabled = true;
bool g_bShowErrors = true;
bool g_fVMUse = true;
bool g_bAudioOn = true;
bool g_bWindowed = false;
bool g_bMiniDump = false;
bool g_bFullMiniDump = false;
bool g_bOutputDebugString = false;
bool g_bSteam = false;
bool g_bSoftware = false;
bool g_bIntel = false;
bool g_bNetworkDebug = false;
bool g_bVanillaGFX = false;
bool g_bHeadless = false;
bool g_bHeadlessStopAfterRoom = false;
bool g_bRecord = false;
bool g_bPlayback = false;
bool g_bMultiVB = false;
bool g_bNoVB = false;
bool g_bCompressTextures = false;
bool g_bManualVSync = false;
bool g_bNoDirectInput = false;
bool g_bRunTest = false;
bool g_bPhysicsDebugDraw = false;
bool g_bAutoGC = true;
int g_PerfDisplayFlags = 0;
int g_ProfileDumpInterval = 0;
bool g_bPackaged = false;
std::string g_pGameName;
std::string g_pExitGame;
std::string g_pMiniDumpDir;
std::string g_pWorkingDir;
std::string g_pVXDebugPath;
std::string g_pRecordFile;
std::string g_pPlaybackFile;
std::string g_pOutputFile;
std::string g_pDebugOutputFile;
std::string g_pProfileDumpFile;

namespace {

// Bytes 0x80 and up count as separators too: they are below 33 as signed 8-bit numbers.
bool IsSeparator(char c) { return static_cast<signed char>(c) < 33; }

// The reading position in the command line, shared by the main loop and the options: an option
// that takes a value advances it, so the loop does not see that value as an option.
struct Cursor {
    const char* p;
    std::string token;
    bool Next()
    {
        while (*p && IsSeparator(*p)) ++p;
        // Only separators were left. The token keeps its old text, so callers must test the result
        // before using it. An empty pair of quotes is not the end: it gives true with an empty
        // token.
        if (!*p) return false;
        p = GetNextCmd(p, token);
        return true;
    }
};

void Arg(Cursor& c, std::string& into)
{
    // The next token is taken whatever it looks like, even if it starts with "-". At the end of
    // the text the target keeps its earlier value.
    if (c.Next()) into = c.token;
}

// Options that set a flag and nothing else.
template <bool* Flag, bool Value>
void SetFlag(Cursor&, bool&)
{
    *Flag = Value;
}
// The target is a template parameter, so each global gets a plain function that fits the table's
// function pointer with no captured state.
template <std::string* Into>
void TakeArg(Cursor& c, bool&)
{
    Arg(c, *Into);
}
// Options whose flag nothing in this build reads: taken, so that a command line written for
// another build still runs.
const char* const kNoEffect = "accepted; no effect in this build";

struct SOption {
    const char* name;
    const char* argument;  // as the help shows it, empty for none
    ECommandLineGroup group;
    const char* help;  // one line
    // Called with the cursor just past the option's name; it must consume exactly the arguments
    // the option takes. gameSeen is shared by all options of one ProcessCommandLine call.
    void (*apply)(Cursor& c, bool& gameSeen);
};

// The parser's table and the help's: an option is known by being here, and here it has its line.
const SOption kOptions[] = {
    {"-game", "<file>", kOptionsGame, "the game data file to run (default: game.ios beside the runner)",
     [](Cursor& c, bool& gameSeen) {
         Arg(c, g_pGameName);
         // Set even if no file name follows; from here on -debug has no effect.
         gameSeen = true;
     }},
    {"-exit", "<file>", kOptionsGame, "a game data file to run in this process once this game ends",
     TakeArg<&g_pExitGame>},
    {"-ext", "", kOptionsGame, "extensions' native functions are not called (each answers 0)",
     SetFlag<&g_bExtensionsEnabled, false>},
    {"-steam", "", kOptionsGame, kNoEffect, SetFlag<&g_bSteam, true>},
    {"-noerrors", "", kOptionsGame, "accepted; the game's own options decide whether errors show",
     SetFlag<&g_bShowErrors, false>},
    {"-dir", "<folder>", kOptionsGame, kNoEffect, TakeArg<&g_pWorkingDir>},
    {"-runTest", "", kOptionsGame, "test mode: the splash's waits pass at once", SetFlag<&g_bRunTest, true>},

    {"-headless", "", kOptionsWindowAndSound,
     "draw off screen: no window, no splash, no error box, no automatic collection",
     [](Cursor&, bool&) {
         // None of these five is put back by ProcessCommandLine, so headless mode outlasts the
         // text that asked for it.
         g_bHeadless = true;
         g_bAutoGC = false;
         g_fDoGC = false;
         g_bMiniDump = true;
         g_bHeadlessStopAfterRoom = true;
     }},
    {"-inawindow", "", kOptionsWindowAndSound, "start in a window even where the game asks for full screen",
     [](Cursor&, bool&) {
         g_bWindowed = true;
         g_bWindowRequested = true;
     }},
    {"-noaudio", "", kOptionsWindowAndSound, "no sound: the audio device is never opened", SetFlag<&g_bAudioOn, false>},
    {"-unpaced", "", kOptionsWindowAndSound, "run frames as fast as they come, not at the room's speed",
     SetFlag<&g_bRoomSpeedSync, false>},
    {"-sleepmargin", "<ms>", kOptionsWindowAndSound, "a frame's wait stops sleeping this early and spins (default 10)",
     [](Cursor& c, bool&) {
         // With nothing after the option the margin stays as it was; a token that does not start
         // with a digit makes it 0.
         if (c.Next()) g_SleepMargin = CommandLine_Number(c.token);
     }},
    {"-intel", "", kOptionsWindowAndSound, "clear every frame by drawing over it", SetFlag<&g_bIntel, true>},
    {"-software", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bSoftware, true>},
    {"-vanillaGFX", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bVanillaGFX, true>},
    {"-multivb", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bMultiVB, true>},
    {"-novb", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bNoVB, true>},
    {"-compresstextures", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bCompressTextures, true>},
    {"-manualvsync", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bManualVSync, true>},
    {"-nodirectinput", "", kOptionsWindowAndSound, kNoEffect, SetFlag<&g_bNoDirectInput, true>},

    {"-record", "<file>", kOptionsRecording, "write the input of every step into the file",
     [](Cursor& c, bool&) {
         Arg(c, g_pRecordFile);
         g_bRecord = true;
     }},
    {"-playback", "<file>", kOptionsRecording, "play the input recorded in the file back, step by step",
     [](Cursor& c, bool&) {
         Arg(c, g_pPlaybackFile);
         g_bPlayback = true;
     }},
    {"-output", "<file>", kOptionsRecording, "console output also into the file", TakeArg<&g_pOutputFile>},
    {"-debugoutput", "<file>", kOptionsRecording, "debug console output also into the file",
     TakeArg<&g_pDebugOutputFile>},
    {"-outputdebugstring", "", kOptionsRecording, kNoEffect, SetFlag<&g_bOutputDebugString, true>},
    {"-profiledump", "<file> <seconds>", kOptionsRecording,
     "profile every frame; the report into the file every so many seconds and at the end",
     [](Cursor& c, bool&) {
         // The order of the two reads is the order on the command line: `-profiledump out.txt 5`
         // stores out.txt, then 5. Without the second token the interval is left alone.
         Arg(c, g_pProfileDumpFile);
         if (c.Next()) g_ProfileDumpInterval = CommandLine_Number(c.token);
     }},

    {"-debug", "", kOptionsDebugging,
     "before -game only: the debugger's server, the performance overlay, physics drawn",
     [](Cursor&, bool& gameSeen) {
         // `-debug -game a.ios` takes effect, `-game a.ios -debug` is ignored.
         if (gameSeen) return;
         g_DebugMode = true;
         // Only the command line starts the debugger's server: an options file never does.
         g_bDebuggerServer = true;
         // This assigns, while -audiodebug only adds its bit: `-debug -audiodebug` ends at 0x12,
         // the reverse order at 2.
         g_PerfDisplayFlags = 2;
         g_bPhysicsDebugDraw = true;
         CPhysicsWorld::SetDebugMode();
     }},
    {"-debugport", "<port>", kOptionsDebugging, "the debugger's first port to try (default: the game's)",
     [](Cursor& c, bool&) {
         // A fresh string, so a missing port reads as empty and gives 0, the same value
         // ProcessCommandLine resets the override to.
         std::string port;
         Arg(c, port);
         g_DebuggerPortOverride = CommandLine_Number(port);
     }},
    {"-debugnotoken", "", kOptionsDebugging, "the debugger's link without its token (a trusted machine only)",
     SetFlag<&g_bDebuggerTokenRequired, false>},
    {"-debugwait", "", kOptionsDebugging, "with -debug: the game's first code waits for the debugger's breakpoints",
     SetFlag<&g_bWaitForDebuggerConnect, true>},
    {"-debugconsole", "", kOptionsDebugging, "with -debug: console output also to the debugger",
     SetFlag<&g_bSendDebuggerOutput, true>},
    {"-trace", "", kOptionsDebugging, "name every script the bytecode interpreter runs, on the console",
     SetFlag<&g_bTrace, true>},
    {"-audiodebug", "", kOptionsDebugging, "the audio section of the performance overlay",
     [](Cursor&, bool&) { g_PerfDisplayFlags |= 0x10; }},
    {"-networkdebug", "", kOptionsDebugging, "network debug output on the console", SetFlag<&g_bNetworkDebug, true>},
    {"-vmtrace", "", kOptionsDebugging, kNoEffect, SetFlag<&g_bVMTrace, true>},
    {"-oldexec", "", kOptionsDebugging, kNoEffect, SetFlag<&g_fVMUse, false>},
    {"-minidump", "", kOptionsDebugging, kNoEffect, SetFlag<&g_bMiniDump, true>},
    {"-fullminidump", "", kOptionsDebugging, kNoEffect, SetFlag<&g_bFullMiniDump, true>},
    {"-minidumpdir", "<folder>", kOptionsDebugging, kNoEffect, TakeArg<&g_pMiniDumpDir>},
    {"-vxdebugpath", "<path>", kOptionsDebugging, kNoEffect, TakeArg<&g_pVXDebugPath>},
};

// Names are compared exactly, including case. Since an unknown option is skipped without its
// value, that value is then looked up as an option of its own.
void ApplyOption(Cursor& c, bool& gameSeen)
{
    // A text that is no option is skipped.
    for (const SOption& o : kOptions)
        if (c.token == o.name) {
            o.apply(c, gameSeen);
            return;
        }
}

}  // namespace

// Reads one token from p and returns the position just after it, which is a separator or the end
// of the text. Quotes are dropped and may open in the middle of a token: `a"b c"d e` gives `ab cd`
// and stops before the space in front of e. A quote that is never closed runs to the end.
const char* GetNextCmd(const char* p, std::string& token)
{
    token.clear();
    while (*p && IsSeparator(*p)) ++p;
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsSeparator(*p)) break;
        token.push_back(*p);
    }
    // The token is recorded even when it is empty, so a call on text with nothing left would add
    // an empty entry. Cursor::Next avoids this by looking for the end first.
    g_pArgV.push_back(token);
    g_nArgC = static_cast<int>(g_pArgV.size());
    return p;
}

// Reads the leading digits only: "12ab" gives 12, while "-5", "abc" and an empty token give 0. The
// result is never negative.
int CommandLine_Number(const std::string& token)
{
    long long v = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') break;
        v = v * 10 + (ch - '0');
        // Tested after every digit, so v cannot grow beyond what long long holds: 99999999999
        // stops at 2147483647.
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(v);
}

void ProcessCommandLine(const char* text)
{
    // The settings listed here start afresh on every call, so an option from an earlier text does
    // not linger in them. Globals not listed, such as the file names, keep what an earlier call
    // stored.
    g_DebugMode = false;
    g_bDebuggerServer = false;
    g_bDebuggerTokenRequired = true;
    g_DebuggerPortOverride = 0;
    g_bExtensionsEnabled = true;
    g_bRecord = g_bPlayback = false;
    g_fVMUse = true;
    g_bAudioOn = true;
    g_bWindowed = false;
    g_bWindowRequested = false;
    g_PerfDisplayFlags = 0;
    // A null text performs the resets alone and leaves the recorded tokens as they are.
    if (!text) return;
    g_pArgV.clear();
    g_nArgC = 0;
    Cursor c{text, {}};
    // Starts false on each call, so the rule that -debug must precede -game applies within one
    // text.
    bool gameSeen = false;
    while (c.Next()) ApplyOption(c, gameSeen);
}

void BuildCommandLine(int argc, char** argv)
{
    // The first call decides: later ones return at once until CommandLine_Free has run.
    if (g_pCommandLine) return;
    g_pCommandLine = new std::string();
    g_pCommandLine->reserve(8192);
    for (int i = 1; i < argc; ++i) {
        // An argument that holds a separator (a space, or a byte of a UTF-8 name) would fall
        // apart into several tokens: quoted, it stays one.
        const std::string arg = argv[i];
        // An empty argument is quoted too; otherwise it would vanish among the separators and the
        // option before it would take the wrong token.
        bool split = arg.empty();
        for (char ch : arg) split |= IsSeparator(ch);
        // `my game.ios` becomes `"my game.ios"`. An argument that already contains a quote is
        // added unchanged, because GetNextCmd would read the inner quote as the closing one.
        if (split && arg.find('"') == std::string::npos) *g_pCommandLine += '"' + arg + '"';
        else *g_pCommandLine += arg;
        *g_pCommandLine += ' ';
    }
    // Values these globals already hold are added after the user's arguments. Options are applied
    // from left to right, so the added ones win over the same option given earlier.
    if (g_bPackaged && !g_pGameName.empty()) *g_pCommandLine += "-game \"" + g_pGameName + "\" ";
    if (!g_pDebugOutputFile.empty()) *g_pCommandLine += "-debugoutput \"" + g_pDebugOutputFile + "\" ";
    if (!g_pOutputFile.empty()) *g_pCommandLine += "-output \"" + g_pOutputFile + "\" ";
    Run_DebugOutput("CommandLine: %s\n", g_pCommandLine->c_str());
}

std::vector<SCommandLineOption> CommandLine_Options()
{
    std::vector<SCommandLineOption> out;
    // The apply functions are left out: callers get the descriptions, in table order, but cannot
    // run an option.
    for (const SOption& o : kOptions) out.push_back({o.name, o.argument, o.group, o.help});
    return out;
}

const char* CommandLine_GroupName(ECommandLineGroup group)
{
    switch (group) {
    case kOptionsGame:
        return "game";
    case kOptionsWindowAndSound:
        return "window and sound";
    case kOptionsRecording:
        return "recording";
    case kOptionsDebugging:
        return "debugging";
    default:
        return "";
    }
}

bool CommandLine_WantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Matches at any position, even where the text would be another option's value.
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

bool CommandLine_RefusesValues(int argc, char** argv, FILE* out)
{
    // A file name that starts with "-" is far likelier a forgotten name before the next option
    // (`-record -headless`) than a file: taken as the name, the option after it would be lost.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        // An option in last place is not tested, as the loop needs a following argument. An empty
        // argument passes, since its first character is the terminating zero.
        if ((a == "-record" || a == "-output") && argv[i + 1][0] == '-') {
            std::fprintf(out, "runner: %s takes a file name, not \"%s\"\nusage: runner [options]\n", a.c_str(),
                         argv[i + 1]);
            return true;
        }
    }
    return false;
}

void CommandLine_PrintHelp(FILE* out)
{
    std::fprintf(out,
                 "usage: runner [options]\n"
                 "Runs the game named by -game, else the game.ios beside the runner.\n");
    // Relies on the groups being numbered from 0 to kOptionGroups - 1 without gaps.
    for (int g = 0; g < kOptionGroups; ++g) {
        const auto group = static_cast<ECommandLineGroup>(g);
        std::fprintf(out, "\n%s:\n", CommandLine_GroupName(group));
        for (const SOption& o : kOptions) {
            if (o.group != group) continue;
            // Name and argument are joined first so that the padding to 30 characters covers both
            // and the help texts line up.
            const std::string option = *o.argument ? std::string(o.name) + " " + o.argument : o.name;
            std::fprintf(out, "  %-30s %s\n", option.c_str(), o.help);
        }
        // The help options are handled by CommandLine_WantsHelp and have no row in the table, so
        // their line is added by hand.
        if (group == kOptionsGame) std::fprintf(out, "  %-30s %s\n", "-h, --help", "print these options and exit");
    }
}

void CommandLine_Free()
{
    delete g_pCommandLine;
    // The null lets BuildCommandLine build a new text afterwards and makes a second call here
    // harmless.
    g_pCommandLine = nullptr;
    g_pArgV.clear();
    // clear() alone keeps the vector's storage; this asks for it to be released.
    g_pArgV.shrink_to_fit();
    g_nArgC = 0;
}
