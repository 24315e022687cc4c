#pragma once
// The command line: one text built from the process arguments, cut into tokens, and the option
// state those tokens set. Tokens and the argument vector grow with the text, so no length or
// count of arguments can run past a buffer.
#include <cstdio>
#include <string>
#include <vector>

extern int g_argc;
extern char** g_argv;
extern std::string* g_pCommandLine;  // null until built
extern std::vector<std::string> g_pArgV;
extern int g_nArgC;

// Option state.
extern bool g_DebugMode;
extern bool g_bTrace;
extern bool g_bVMTrace;
extern bool g_bExtensionsEnabled;
extern bool g_bShowErrors;
extern bool g_fVMUse;
extern bool g_bAudioOn;
extern bool g_bWindowed;
extern bool g_bMiniDump;
extern bool g_bFullMiniDump;
extern bool g_bOutputDebugString;
extern bool g_bSteam;
extern bool g_bSoftware;
extern bool g_bIntel;
extern bool g_bNetworkDebug;
extern bool g_bVanillaGFX;
extern bool g_bHeadless;
extern bool g_bHeadlessStopAfterRoom;
extern bool g_bRecord;
extern bool g_bPlayback;
extern bool g_bMultiVB;
extern bool g_bNoVB;
extern bool g_bCompressTextures;
extern bool g_bManualVSync;
extern bool g_bNoDirectInput;
extern bool g_bRunTest;
extern bool g_bPhysicsDebugDraw;
extern bool g_bAutoGC;
extern int g_PerfDisplayFlags;
extern int g_ProfileDumpInterval;
extern bool g_bPackaged;  // the shell clears it for a development run
extern std::string g_pGameName;
extern std::string g_pExitGame;
extern std::string g_pMiniDumpDir;
extern std::string g_pWorkingDir;
extern std::string g_pVXDebugPath;
extern std::string g_pRecordFile;
extern std::string g_pPlaybackFile;
extern std::string g_pOutputFile;
extern std::string g_pDebugOutputFile;
extern std::string g_pProfileDumpFile;

// Builds g_pCommandLine from the process arguments when none exists yet.
void BuildCommandLine(int argc, char** argv);
void ProcessCommandLine(const char* text);
// Skips separators, takes one token (double quotes group and are dropped), appends it to the
// argument vector; answers the position after it.
const char* GetNextCmd(const char* position, std::string& token);
// Decimal integer of the token's leading digits, 0 when it starts with none.
int CommandLine_Number(const std::string& token);
void CommandLine_Free();
// -h or --help among the process arguments: the runner prints its options instead of running.
bool CommandLine_WantsHelp(int argc, char** argv);
// The options by group, each with its one line, as the parser's own table holds them.
void CommandLine_PrintHelp(FILE* out);
enum ECommandLineGroup { kOptionsGame, kOptionsWindowAndSound, kOptionsRecording, kOptionsDebugging, kOptionGroups };
struct SCommandLineOption {
    const char* name;
    const char* argument;  // as the help shows it ("<file>"), empty for none
    ECommandLineGroup group;
    const char* help;
};
std::vector<SCommandLineOption> CommandLine_Options();
const char* CommandLine_GroupName(ECommandLineGroup group);
// -record or -output followed by a value that starts with "-" among the process arguments: says
// so with the usage line on `out` and answers true; the runner then exits with status 2.
bool CommandLine_RefusesValues(int argc, char** argv, FILE* out);
