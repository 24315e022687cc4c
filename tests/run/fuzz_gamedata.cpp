// Random bytes as game data: the loader must refuse or accept them, never crash. Each input gets
// a runtime of its own, set up and ended through the module list as the runner does, so what a
// load leaves behind is found as a leak rather than piling up across inputs.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/run/loading/load_game.h"
#include "runner/run/process/modules.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/game_file/scripts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string console;
    Run_CaptureConsole(&console);
    console.clear();
    std::vector<uint8_t> file(data, data + size);  // the loader writes into its buffer
    Modules_Init();
    if (GetResolution(file.data(), file.size())) LoadGameData(file.data(), file.size());
    Script_Init();
    Modules_Finish();
    return 0;
}
