// Random saved states through the load path of a running game. The input is taken as the body of
// a state and sealed with its checksum, so that changes reach the reader itself and not only the
// check of the seal; it is then loaded into the saved-game test game, running in this process in
// its second room, and a few frames follow. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/checksum.h"
#include "runner/data/buffer_handles.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/rooms/game_state.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/process/startup.h"
#include "tests/run/savegame_fuzz.h"
#include "tests/support/tree_path.h"

namespace {

int64_t s_now = 0;
int64_t FakeClock() { return s_now += 16667; }
void NoWait(int64_t) {}

}  // namespace

bool SaveGameFuzz_Start()
{
    static std::string console;
    Run_CaptureConsole(&console);
    console.clear();
    g_pfnMainLoopClock = FakeClock;
    g_pfnMainLoopWait = NoWait;
    static std::string home = [] {
        char tmpl[] = "/tmp/fuzz_savegameXXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    static std::string path = VX_SAVEGAME_GAME_FILE;
    static char arg0[] = "runner", arg1[] = "-game", arg3[] = "-headless";
    static char* argv[] = {arg0, arg1, path.data(), arg3, nullptr};
    g_argc = 4;
    g_argv = argv;
    CommandLine_Free();
    g_bGetResolution = true;
    g_StartupExitCode = 0;
    Mac_Startup();
    if (g_StartupExitCode) return false;
    BeginToEnd();
    SaveGameFuzz_Frames(5);
    return Run_Running && Current_Room == 1;
}

void SaveGameFuzz_Frames(int n)
{
    for (int frame = 0; frame < n && Run_Running && !g_StartupExitCode; ++frame) Mac_Process();
}

void SaveGameFuzz_End()
{
    Run_Running = false;
    Mac_End();
}

std::vector<uint8_t> SaveGameFuzz_State()
{
    const int b = CreateBuffer(1024, eBuffer_Format_Grow, 1);
    Command_SaveGame(b);
    IBuffer* buffer = GetIBuffer(b);
    std::vector<uint8_t> bytes(buffer->data, buffer->data + buffer->usedSize - 8);
    FreeIBuffer(b);
    return bytes;
}

bool SaveGameFuzz_Load(const std::vector<uint8_t>& state)
{
    std::vector<uint8_t> sealed = state;
    const uint32_t crc = CalcCRC(state.data(), int(state.size()));
    sealed.insert(sealed.end(), kSaveGameSeal, kSaveGameSeal + 4);
    for (int i = 0; i < 4; ++i) sealed.push_back(uint8_t(crc >> (8 * i)));
    const int b = CreateBuffer(int(sealed.size()), eBuffer_Format_Grow, 1);
    Buffer_Write_Array(b, sealed.data(), int(sealed.size()));
    Command_LoadGame(b);
    const bool loaded = Check_LoadGameState();
    FreeIBuffer(b);
    return loaded;
}

#ifdef VX_SAVEGAME_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (SaveGameFuzz_Start()) {
        SaveGameFuzz_Load(std::vector<uint8_t>(data, data + size));
        SaveGameFuzz_Frames(2);
    }
    SaveGameFuzz_End();
    return 0;
}
#endif
