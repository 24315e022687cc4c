#include "runner/run/process/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_voices.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/constants.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/heap_ahead.h"
#include "runner/core/profiler.h"
#include "runner/core/startup_times.h"
#include "runner/core/timing.h"
#include "runner/data/file_builtins.h"
#include "runner/data/program_builtins.h"
#include "runner/data/ini_file.h"
#include "runner/data/whole_file.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/scene.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/instance/event_row.h"
#include "runner/instance/object.h"
#include "runner/interp/vm_exec.h"
#include "runner/platform/input.h"
#include "runner/platform/paths.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/debugger/debug_info.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/functions/graphic_functions.h"
#include "runner/run/game_file/header.h"
#include "runner/run/process/input_setup.h"
#include "runner/run/process/limits_setup.h"
#include "runner/run/process/console_files.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/process/modules.h"
#include "runner/run/rooms/particle_wiring.h"
#include "runner/run/game_file/platform_setup.h"
#include "runner/instance/passes.h"
#include "runner/instance/timeline.h"
#include "runner/run/rooms/room_fill_least.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/rooms/sequence_prepare.h"
#include "runner/run/game_file/scripts.h"
#include "runner/run/process/test_hooks.h"
#include "runner/run/drawing/virtual_key_render.h"
#include "runner/vm/extension_main.h"

bool g_bGetResolution = true;
std::string g_pOrigName;
std::string g_pGameININame;
int g_StartupExitCode = 0;

namespace {

SLLVMVars g_llvmVars;
std::vector<SVXCompiledEntry> g_compiled;

// Code entries name compiled functions by code index: the core runs them from this table.
void HandOverCompiledCode()
{
    g_compiled.clear();
    for (int i = 0; i < g_llvmVars.nFunctions; ++i) {
        const SKVLFunction& f = g_llvmVars.pFunctions[i];
        const PFUNC_VXCEventRow row = KVL_IsEvent(f) ? Event_RowOf(reinterpret_cast<PFUNC_VXCEvent>(f.pFunc)) : nullptr;
        g_compiled.push_back({f.pName, reinterpret_cast<void*>(f.pFunc), reinterpret_cast<void*>(row)});
    }
    Code_SetCompiledTable(g_compiled.data(), static_cast<int>(g_compiled.size()));
}
int64_t g_startTime = 0;

// What the road to the first step takes of the heap, for the wait for the GL driver to back: the
// driver's context and its set-up (about 4 MB), the window's two buffers with the application
// surface and its depth (16 bytes a pixel), and what the load and the first room make of the
// file (some 12 times its length in the games measured, a room of placed instances above all).
void ExpectStartHeap()
{
    const size_t pixels = size_t(std::max(g_InitialWidth, 0)) * size_t(std::max(g_InitialHeight, 0));
    HeapAhead_Expect((size_t(4) << 20) + 16 * pixels + 12 * size_t(g_GameFileLength));
}

// A failure at start-up: the message goes to the console (there is no message box without a
// window) and the process is to exit with code 1.
void StartupFail(const char* text)
{
    Run_ReleaseOutput("%s\n", text);
    g_StartupExitCode = 1;
}

}  // namespace

const char* GetFilePrePend() { return sysGetFilePrePend(g_pGameName); }
const char* GetSavePrePend() { return sysGetSavePrePend(g_pGameName); }

void Mac_Startup()
{
    Run_DebugOutput(
        "\n***************************************\n*     Vexo Games Mac Runner V0.1      *\n***************************************\t \n");
    BuildCommandLine(g_argc, g_argv);
    Run_DebugOutput("Processing command line %s\n", g_pCommandLine->c_str());
    ProcessCommandLine(g_pCommandLine->c_str());
    TestHooks_FromEnvironment();
    ConsoleFiles_Open();
    if (Init()) BeginToEnd();
}

bool Init()
{
    Modules_Init();
    StartupTimes_End("modules");
    return true;
}

void RunnerLoadGame()
{
    if (g_pGameName.empty()) {
        StartupFail("No game file to run: name one with -game <file>");
        return;
    }
    Run_DebugOutput("VXG Game launching. Game file: %s\n", g_pGameName.c_str());
    Files_InitForGame(g_pGameName.c_str());
    Files_SetParameters(g_argc, g_argv);
    size_t slash = g_pGameName.find_last_of('/');
    if (slash == std::string::npos) slash = g_pGameName.find_last_of('\\');
    // A name without a folder lies in the current folder, and so does its options file.
    g_pGameININame = (slash == std::string::npos ? std::string(".") : g_pGameName.substr(0, slash)) + "/options.ini";
    Run_DebugOutput("Checking if INIFile exists at %s\n", g_pGameININame.c_str());
    // Only the game's own file: the save folder is written by scripts, and options taken
    // from there would let a game's script choose the runner's settings.
    int iniLength = 0;
    struct stat st;
    uint8_t* text = stat(g_pGameININame.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                        ? LoadSave::_ReadFile(g_pGameININame.c_str(), &iniLength)
                        : nullptr;
    if (text) {
        delete g_pGameINI;
        g_pGameINI = new IniFile();
        g_pGameINI->SetText(reinterpret_cast<const char*>(text));
        std::free(text);
        Platform_Setup(g_pGameINI);
        IO_Setup(g_pGameINI);
        InputLimits_Setup(g_pGameINI);
    }
    // A damaged debug file costs the debugger its names, not the game its run.
    if (!DebugInfo_LoadBeside(g_pGameName))
        Run_ReleaseOutput("The debug file %s is damaged\n", DebugInfo_FileName(g_pGameName).c_str());
    Run_DebugOutput("Reading File %s\n", g_pGameName.c_str());
    size_t length = 0;
    uint8_t* data = GameData_ReadFile(g_pGameName.c_str(), &length);
    if (!data) {
        Run_ReleaseOutput("FAILED to load File %s\n", g_pGameName.c_str());
        if (!GameData_Error().empty()) Run_ReleaseOutput("%s\n", GameData_Error().c_str());
        char text[1024];
        std::snprintf(text, sizeof text, "Unable to find game!!: %s", g_pGameName.c_str());
        StartupFail(text);
        return;
    }
    Run_DebugOutput("Loaded File %s(%d)\n", g_pGameName.c_str(), static_cast<int>(length));
    if (length >= 4 && (std::memcmp(data, "FORM", 4) == 0 || std::memcmp(data, "MROF", 4) == 0))
        Run_DebugOutput("IFF wad found\n");
    if (g_pOrigName.empty()) g_pOrigName = g_pGameName;
}

void BeginToEnd()
{
    if (g_StartupExitCode) return;
    if (g_bGetResolution) {
        Run_DebugOutput("Create Error Form\n");
        Run_DebugOutput(
            "\n***************************************\n*     Vexo Games Runner v%d.%d(%d)[r%d]    *\n***************************************\t \n",
            1, 0, 476, 32908);
        g_pLLVMVars = &g_llvmVars;
        InitLLVM(g_pLLVMVars);
        HandOverCompiledCode();
        RunnerLoadGame();
        if (g_StartupExitCode) return;
        g_startTime = Timing_Time();
        Run_DebugOutput("Get Resolution\n");
        if (!GetResolution(g_pGameFileBuffer, g_GameFileLength)) {
            StartupFail(("Failed to load the game: " + GameData_Error()).c_str());
            return;
        }
        ExpectStartHeap();
        Run_DebugOutput("Create Window\n");
        g_bGetResolution = false;
        StartupTimes_End("game file");
        return;
    }
    Run_DebugOutput("Init Graphics\n");
    if (!InitGraphics()) return;
    Run_DebugOutput("IO Init\n");
    IO_SetRawFiles(g_bRecord ? g_pRecordFile.c_str() : nullptr, g_bPlayback ? g_pPlaybackFile.c_str() : nullptr);
    IO_Init();
    Run_DebugOutput("Process Messages\n");
    Run_DebugOutput("Splash!\n");
    Run_DebugOutput("Start Frame\n");
    GR_D3D_Start_Frame();
    Run_DebugOutput("Part Create Textures\n");
    Particles_CreateTextures();
    StartupTimes_End("graphics");
    Run_DebugOutput("Debug Init Remote Interface\n");
    Run_DebugOutput("VM Init\n");
    Run_DebugOutput("Create Load Form\n");
    Run_DebugOutput("Do The Work\n");
    if (!DoTheWork()) g_StartupExitCode = g_StartupExitCode ? g_StartupExitCode : 1;
}

// Without a window shell the runner goes on headless: the region is still taken from the game,
// and every frame call does nothing until graphics are up.
bool InitGraphics()
{
    Run_DebugOutput("GR_D3D_Init()\n");
    // Drivers that clear badly ("-intel") get their clears drawn as a quad; the options and the
    // game's settings may show the overlay from the first frame.
    g_bManualClear = g_bIntel;
    GraphicsPerf::ms_DisplayFlags |= uint32_t(g_PerfDisplayFlags);
    if (GR_D3D_Init(nullptr, g_InitialWidth, g_InitialHeight, int(g_InitialScreenFlags))) return true;
    if (!g_GraphicsPlatform.createContext) return true;
    StartupFail("Failed to open the game window.");
    return false;
}

bool RunnerLoadWad()
{
    // The command line and the game's options have both been read by now.
    g_fVMTrace = g_bTrace;
    Run_DebugOutput("LoadGameData()\n");
    return LoadGameData(g_pGameFileBuffer, g_GameFileLength);
}

bool DoTheWork()
{
    if (!RunnerLoadWad()) {
        Run_ReleaseOutput("Failed to load the game\n");
        if (!GameData_Error().empty()) Run_ReleaseOutput("%s\n", GameData_Error().c_str());
        // The runner ends without running the game: the scripts and rooms read so far are
        // nobody's then.
        Script_Free();
        Room_Free();
        return false;
    }
    StartupTimes_End("load");
    // Without a first room the main loop would run with nothing to end it.
    if (g_RoomOrder.empty()) {
        StartupFail("Failed to load the game: the room order is empty; a game needs a room to start in");
        return false;
    }
    // The debugger's server, when asked for, listens before the game's first step.
    Debug_InitRemoteInterface();
    if (!PrepareGame()) return false;
    StartupTimes_End("prepare");
    Run_Start();
    StartupTimes_End("room start");
    // Once the first room has started, so scripts see it in the game's first steps.
    Sound_ReportSystemStatus();
    return true;
}

bool PrepareGame()
{
    // The sounds were read with the game data; the voices' sources come up once the options
    // have said whether the audio system is in use.
    Audio_Init();
    Game_Prepare();
    Run_DebugOutput("Extension_Prepare() \n");
    if (!Extension_Prepare()) {
        StartupFail("Failed to prepare extension packages.");
        return false;
    }
    Run_DebugOutput("Code_Constant_Prepare() \n");
    if (!Code_Constant_Prepare()) {
        StartupFail("Failed to define the constants.");
        return false;
    }
    Run_DebugOutput("Script_Prepare() \n");
    if (!Script_Prepare()) {
        StartupFail("Failed to compile the scripts.");
        return false;
    }
    Run_DebugOutput("TimeLine_Prepare() \n");
    if (!TimeLine_Prepare()) {
        StartupFail("Failed to prepare the timelines.");
        return false;
    }
    Run_DebugOutput("Object_Prepare() \n");
    Object_Prepare();
    Run_DebugOutput("Room_Prepare() \n");
    Run_DebugOutput("Sequence_Prepare() \n");
    if (!Sequence_Prepare()) {
        StartupFail("Failed to prepare the sequences.");
        return false;
    }
    Run_DebugOutput("InitGraphics() \n");
    Run_DebugOutput("Finished PrepareGame() \n");
    return true;
}

// One frame of the view: the scene opens around the step and is presented after it.
int Mac_Process()
{
    // What scripts asked of the display and the application surface during the last frame.
    Graphics_ApplyPendingChanges();
    g_Profiler.BeginFrame();
    {
        ProfileScope profiled(kProfileKindPhase, PROF_Start_Frame);
        GR_D3D_Start_Frame();
    }
    int speed;
    {
        ProfileScope profiled(kProfileKindPhase, PROF_Mainloop_Process);
        speed = MainLoop_Process();
    }
    IO_Render();
    {
        ProfileScope profiled(kProfileKindPhase, PROF_End_Frame);
        GR_D3D_Finish_Frame(true);
    }
    g_Profiler.EndFrame();
    // Paused or running, the debugger is served once a frame, with the frame's profile complete.
    TickDebugger();
    return speed;
}
