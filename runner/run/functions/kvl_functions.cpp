/*
 * Fills the built-in function table at startup by calling each module's registration function
 * once, in one straight run with no branches. A built-in's index follows from how many were added
 * before it, so the sequence of calls is itself data that compiled games depend on. The graphics
 * group nests a further fixed sequence of its own in InitGraphicFunctions. Progress text is
 * written ahead of each group, so when startup stops part of the way the last name shown tells
 * which group was being registered.
 */
#include "runner/run/functions/kvl_functions.h"

#include "runner/audio/audio_builtins.h"
#include "runner/builtins/gamepad_builtins.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/builtins/input_sink.h"
#include "runner/builtins/interaction_builtins.h"
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/misc_builtins.h"
#include "runner/builtins/push_builtins.h"
#include "runner/builtins/virtual_key_builtins.h"
#include "runner/physics/physics_builtins.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_vertex.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/file_builtins.h"
#include "runner/data/hiscore.h"
#include "runner/layer/room_layers.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/instance/run_state.h"
#include "runner/layer/particle_builtins.h"
#include "runner/net/net_builtins.h"
#include "runner/net/steam.h"
#include "runner/net/steam_builtins.h"
#include "runner/instance/run_state.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/graphic_functions.h"
#include "runner/run/functions/platform_service_table.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/game_file/run_console.h"
#include "runner/script/js_builtins.h"

// The order gives every built-in its table index, which compiled games were resolved against:
// a module that registers nothing yet keeps its line so the order stays visible.
void InitKVLFunctions()
{
    Run_ReleaseOutput("HighScore..");
    HighScore_InitLoad();
    Run_ReleaseOutput("Game..");
    InitGameFunctions();
    Run_ReleaseOutput("Math..");
    InitMathFunctions();  // the string built-ins are registered inside it, in their place
    Run_ReleaseOutput("Graphic..");
    InitGraphicFunctions();
    Run_ReleaseOutput("Action..");
    Run_ReleaseOutput("File..");
    InitFileFunctions();
    Run_ReleaseOutput("Resource..");
    InitResourceFunctions();
    Run_ReleaseOutput("Interaction..");
    InitInteractionFunctions();
    // Has no progress text of its own and shows under the Interaction heading, as do other calls
    // here that follow directly on another one.
    InitIAPFunctions();
    Run_ReleaseOutput("3D..");
    Init3DFunctions();
    Run_ReleaseOutput("Particle..");
    // g_isPelk is read at this call, so it has to be set before InitKVLFunctions runs.
    InitParticlesFunctions(g_isPelk);
    Run_ReleaseOutput("Misc..");
    InitMiscFunctions();
    Run_ReleaseOutput("DS..");
    InitDataStructuresFunctions();
    Run_ReleaseOutput("Sound..");
    InitSoundFunctions();
    Run_ReleaseOutput("Physics..");
    InitPhysicsFunctions();
    Run_ReleaseOutput("Gamepad..");
    InitGamepadFunctions();
    Run_ReleaseOutput("Buffers..");
    InitBufferFunctions();
    InitBufferVertexFunctions();
    Run_ReleaseOutput("Networking..");
    InitNetworkingFunctions();
    Run_ReleaseOutput("Shaders..");
    InitShaderFunctions();
    InitVertexFormats();
    // The header's app id is the only one on this platform (no shell gives one).
    g_SteamAppId = g_SteamAppID;
    // Called after the app id has been copied, so the id is already in place while the Steam
    // built-ins are registered.
    InitSteamFunctions();
    InitPushFunctions();
    Run_ReleaseOutput("Vexo..");
    InitMetroFunctions();
    InitVexoFunctions();
    Run_ReleaseOutput("Layers..");
    // The last block of the table. A new block placed after it leaves the existing indices as they
    // are, while one inserted higher up would shift every index behind it.
    CLayerManager::InitLayerFunctions();
    Run_ReleaseOutput("Fini\n");
}
