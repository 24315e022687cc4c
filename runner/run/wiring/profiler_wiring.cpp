/*
 * Lets the profiler ask for the game's name, platform, save path and generation through hooks, and
 * releases it at the end.
 */
#include "runner/run/wiring/profiler_wiring.h"

#include "runner/core/profiler.h"
#include "runner/data/sandbox.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/platform_service_table.h"

namespace {

std::string GameName() { return g_pDisplayName ? g_pDisplayName : ""; }
int Platform() { return int(Vexo_GetPlatform_DoWork()); }
std::string InSaveArea(const std::string& name) { return LoadSave::SaveFileName(name.c_str()); }
bool NewGeneration() { return g_isPelk; }

}  // namespace

// The hooks are matched by position, so their order must follow the members of the table.
void Profiler_Install() { g_ProfilerHooks = {GameName, Platform, InSaveArea, NewGeneration}; }

void Profiler_Finish()
{
    // Cleaned while the hooks are still set; they are emptied afterwards.
    g_Profiler.Clean();
    g_ProfilerHooks = {};
}
