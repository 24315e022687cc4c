// Random bytes as game data: the loader must refuse or accept them, never crash.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/run/load_game.h"
#include "runner/run/run_console.h"
#include "runner/run/scripts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string console;
    Run_CaptureConsole(&console);
    console.clear();
    std::vector<uint8_t> file(data, data + size);  // the loader writes into its buffer
    if (GetResolution(file.data(), file.size())) LoadGameData(file.data(), file.size());
    Script_Init();
    return 0;
}
