#include "runner/run/game_file/command_line.h"

#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/timing.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/game_file/run_console.h"
#include "runner/physics/physics_world.h"

int g_argc = 0;
char** g_argv = nullptr;
std::string* g_pCommandLine = nullptr;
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

struct Cursor {
    const char* p;
    std::string token;
    bool Next()
    {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) return false;
        p = GetNextCmd(p, token);
        return true;
    }
};

void ApplyOption(Cursor& c, bool& gameSeen)
{
    const std::string t = c.token;
    auto arg = [&](std::string& into) {
        if (c.Next()) into = c.token;
    };
    if (t == "-debug") {
        if (!gameSeen) {
            g_DebugMode = true;
            // Only the command line starts the debugger's server: an options file never does.
            g_bDebuggerServer = true;
            g_PerfDisplayFlags = 2;
            g_bPhysicsDebugDraw = true;
            CPhysicsWorld::SetDebugMode();
        }
    } else if (t == "-debugnotoken") g_bDebuggerTokenRequired = false;
    else if (t == "-debugwait") g_bWaitForDebuggerConnect = true;
    else if (t == "-debugconsole") g_bSendDebuggerOutput = true;
    else if (t == "-debugport") {
        std::string port;
        arg(port);
        g_DebuggerPortOverride = CommandLine_Number(port);
    } else if (t == "-trace") g_bTrace = true;
    else if (t == "-vmtrace") g_bVMTrace = true;
    else if (t == "-ext") g_bExtensionsEnabled = false;
    else if (t == "-noerrors") g_bShowErrors = false;
    else if (t == "-oldexec") g_fVMUse = false;
    else if (t == "-noaudio") g_bAudioOn = false;
    else if (t == "-inawindow") g_bWindowed = true;
    else if (t == "-minidump") g_bMiniDump = true;
    else if (t == "-fullminidump") g_bFullMiniDump = true;
    else if (t == "-outputdebugstring") g_bOutputDebugString = true;
    else if (t == "-minidumpdir") arg(g_pMiniDumpDir);
    else if (t == "-game") {
        arg(g_pGameName);
        gameSeen = true;
    } else if (t == "-exit") arg(g_pExitGame);
    else if (t == "-dir") arg(g_pWorkingDir);
    else if (t == "-vxdebugpath") arg(g_pVXDebugPath);
    else if (t == "-record") {
        arg(g_pRecordFile);
        g_bRecord = true;
    } else if (t == "-steam") g_bSteam = true;
    else if (t == "-software") g_bSoftware = true;
    else if (t == "-intel") g_bIntel = true;
    else if (t == "-audiodebug") g_PerfDisplayFlags |= 0x10;
    else if (t == "-networkdebug") g_bNetworkDebug = true;
    else if (t == "-vanillaGFX") g_bVanillaGFX = true;
    else if (t == "-playback") {
        arg(g_pPlaybackFile);
        g_bPlayback = true;
    } else if (t == "-output") arg(g_pOutputFile);
    else if (t == "-debugoutput") arg(g_pDebugOutputFile);
    else if (t == "-headless") {
        g_bHeadless = true;
        g_bAutoGC = false;
        g_fDoGC = false;
        g_bMiniDump = true;
        g_bHeadlessStopAfterRoom = true;
    } else if (t == "-profiledump") {
        arg(g_pProfileDumpFile);
        if (c.Next()) g_ProfileDumpInterval = CommandLine_Number(c.token);
    } else if (t == "-sleepmargin") {
        if (c.Next()) g_SleepMargin = CommandLine_Number(c.token);
    } else if (t == "-multivb") g_bMultiVB = true;
    else if (t == "-novb") g_bNoVB = true;
    else if (t == "-compresstextures") g_bCompressTextures = true;
    else if (t == "-manualvsync") g_bManualVSync = true;
    else if (t == "-nodirectinput") g_bNoDirectInput = true;
    else if (t == "-runTest") g_bRunTest = true;
    else if (t == "-unpaced") g_bRoomSpeedSync = false;
}

}  // namespace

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
    g_pArgV.push_back(token);
    g_nArgC = static_cast<int>(g_pArgV.size());
    return p;
}

int CommandLine_Number(const std::string& token)
{
    long long v = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') break;
        v = v * 10 + (ch - '0');
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(v);
}

void ProcessCommandLine(const char* text)
{
    g_DebugMode = false;
    g_bDebuggerServer = false;
    g_bDebuggerTokenRequired = true;
    g_DebuggerPortOverride = 0;
    g_bExtensionsEnabled = true;
    g_bRecord = g_bPlayback = false;
    g_fVMUse = true;
    g_bAudioOn = true;
    g_bWindowed = false;
    g_PerfDisplayFlags = 0;
    if (!text) return;
    g_pArgV.clear();
    g_nArgC = 0;
    Cursor c{text, {}};
    bool gameSeen = false;
    while (c.Next()) ApplyOption(c, gameSeen);
}

void BuildCommandLine(int argc, char** argv)
{
    if (g_pCommandLine) return;
    g_pCommandLine = new std::string();
    g_pCommandLine->reserve(8192);
    for (int i = 1; i < argc; ++i) {
        // An argument that holds a separator (a space, or a byte of a UTF-8 name) would fall
        // apart into several tokens: quoted, it stays one.
        const std::string arg = argv[i];
        bool split = arg.empty();
        for (char ch : arg) split |= IsSeparator(ch);
        if (split && arg.find('"') == std::string::npos) *g_pCommandLine += '"' + arg + '"';
        else *g_pCommandLine += arg;
        *g_pCommandLine += ' ';
    }
    if (g_bPackaged && !g_pGameName.empty()) *g_pCommandLine += "-game \"" + g_pGameName + "\" ";
    if (!g_pDebugOutputFile.empty()) *g_pCommandLine += "-debugoutput \"" + g_pDebugOutputFile + "\" ";
    if (!g_pOutputFile.empty()) *g_pCommandLine += "-output \"" + g_pOutputFile + "\" ";
    Run_DebugOutput("CommandLine: %s\n", g_pCommandLine->c_str());
}

namespace {

struct SOptionHelp {
    const char* option;
    const char* text;
};

const SOptionHelp kOptionHelp[] = {
    {"-game <file>", "the game data file to run"},
    {"-exit <file>", "the game data file to run when this game ends"},
    {"-headless", "no error window, no splash, no automatic garbage collection"},
    {"-output <file>", "console output also into the file"},
    {"-debugoutput <file>", "debug console output also into the file"},
    {"-debug", "debug mode and the debugger's server on loopback (before -game only)"},
    {"-debugnotoken", "the debugger's link without its token (a trusted machine only)"},
    {"-debugport <port>", "the debugger's first port to try (default: the game's)"},
    {"-debugwait", "with -debug: the game's first code waits for the debugger's breakpoints"},
    {"-debugconsole", "with -debug: console output also to the debugger"},
    {"-trace", "interpreter trace"},
    {"-vmtrace", "interpreter debug flag"},
    {"-ext", "extensions disabled"},
    {"-noaudio", "audio off"},
    {"-inawindow", "windowed, never full screen"},
    {"-record <file>", "record input into the file"},
    {"-playback <file>", "play back recorded input from the file"},
    {"-profiledump <file> <frames>", "profiler dump file and interval"},
    {"-sleepmargin <ms>", "sleep margin of frame waits (default 10)"},
    {"-intel", "clear every frame by hand before drawing"},
    {"-audiodebug", "audio section of the performance overlay"},
    {"-networkdebug", "network debug output"},
    {"-outputdebugstring", "console text also to the system's debug output"},
    {"-steam", "Steam workshop build"},
    {"-runTest", "test mode"},
    {"-unpaced", "run frames as fast as they come (benches and tests)"},
    {"-h, --help", "print these options and exit"},
};

}  // namespace

bool CommandLine_WantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
                 "Runs the game named by -game, else the game.ios beside the runner.\n\noptions:\n");
    for (const SOptionHelp& h : kOptionHelp) std::fprintf(out, "  %-30s %s\n", h.option, h.text);
}

void CommandLine_Free()
{
    delete g_pCommandLine;
    g_pCommandLine = nullptr;
    g_pArgV.clear();
    g_pArgV.shrink_to_fit();
    g_nArgC = 0;
}
