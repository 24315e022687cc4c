#pragma once
// The general header chunk (GEN8, also GEN7 and GENL): what the pre-scan and the walk take from it.
#include <cstdint>

// The header also sets g_GameFormatVersion, g_isPelk, g_DebugBuild, g_SteamWorkshop and
// g_FunctionClassificationMask (the
// instance module's run state) and g_fIsJSProject (bit 15 of word 17, core's).
#include "runner/core/object_base.h"
#include "runner/gfx/app_surface.h"  // the application size the header sets
#include "runner/instance/run_state.h"

extern uint8_t* g_pGEN8;  // the header body, used in place
extern uint32_t g_HeaderBodySize;
extern int g_FileVersion;  // 800 for GEN8, 700 for GEN7 and GENL
extern const char* g_pConfigName;  // "Default" when the header names none
extern const char* g_pProjectName;
extern const char* g_pDisplayName;  // "Made with Korvane: Ormuth" unless the header sets one
extern int g_GameID;
extern uint8_t g_GameGUID[16];
extern int g_IDEVersion;  // from bits 9-11 of word 17; 3 when none is set
extern int g_SteamAppID;
extern int g_DebuggerServerPort;  // 6502 unless the header gives one
extern int g_InitialWidth, g_InitialHeight;
extern uint32_t g_InitialScreenFlags;
extern uint32_t g_HeaderChecksum;
extern uint8_t g_HeaderMD5[16];
extern uint64_t g_HeaderTimeStamp;
extern float g_HeaderGameSpeed;  // from the settings block (V >= 14, new generation); 0 when absent
// Set from the command line when a window was asked for: the full-screen bit is then cleared.
extern bool g_bWindowRequested;

// The pre-scan's reading of the header (the part start-up needs before the window exists).
bool Header_PreScan(uint8_t* body, uint32_t size, uint8_t* file);
// The walk's reader.
bool Header_Load(uint8_t* body, uint32_t size, uint8_t* file);
// Puts every header value back to its default (a new load starts from these).
void Header_Reset();
