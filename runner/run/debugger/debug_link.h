#pragma once
// The remote debugger link: the server a debugger tool attaches to over loopback, its packets and
// commands, the controls that pause, step and restart the game, the per-frame service, the serving
// loop while the game is stopped inside code, the thread that serves while a modal box blocks the
// main thread, the presence ping, and the console text and tags the ping reply drains.
//
// The server exists only when the runner was started with "-debug". A peer must then shake hands
// and, unless the token is switched off ("-debugnotoken", for a trusted machine), send the token
// the runner printed at start as its first packet before anything else is answered.
#include <cstdint>
#include <string>

#include "runner/run/debugger/debug_wire.h"
#include "runner/run/functions/game_room_control.h"

class vxServer;
class vxSocket;

// Debugger commands (the word at offset 12 of a request).
enum eNetworkCommand : int {
    eDbg_Token = 0,  // the link's first packet when a token is required: a string
    eDbg_Ping = 1,
    eDbg_GameStructure = 2,
    eDbg_Stop = 3,
    eDbg_Start = 4,
    eDbg_None = 5,
    eDbg_SingleStep = 6,
    eDbg_Instances = 7,
    eDbg_ObjectInstances = 8,
    eDbg_SetBreakpoints = 9,
    eDbg_Watches = 10,
    eDbg_Update = 11,
    eDbg_Arrays = 12,
    eDbg_DataStructures = 13,
    eDbg_Restart = 14,
    eDbg_SelectedInstance = 15,
    eDbg_Buffers = 16,
    eDbg_Poke = 17,
    eDbg_Textures = 18,
    eDbg_Batch = 19,
    eDbg_Quit = 20,
    eDbg_DebugInfo = 21,
};

constexpr int kDebuggerReceiveBufferSize = 65536;
constexpr int kDebuggerOutputBufferSize = 32768;
constexpr int kDebuggerMaxTags = 4096;
constexpr int kDebuggerPortAttempts = 5;

class DbgServer {
public:
    explicit DbgServer(bool option);
    ~DbgServer();
    DbgServer(const DbgServer&) = delete;
    DbgServer& operator=(const DbgServer&) = delete;

    bool Init();
    void Process();
    int GetBufferSize() const { return kDebuggerReceiveBufferSize; }
    // Waits up to timeoutMs for something to serve.
    void Wait(int timeoutMs);
    int Port() const;

    vxServer* m_server = nullptr;
    bool m_ready = false;
    bool m_option = false;
    DbgWriter m_reply;  // the client's reply, rewound for each packet
};

extern DbgServer* g_pServer;
extern bool g_bKillDebugServer;
extern bool g_bWaitForDebuggerConnect;
extern bool bDebug_GotBreakpoints;
// g_DebuggerRestartingGame: the game-control module's (game_room_control.h).
extern int64_t g_DbgLastTickTime;
extern const char* g_pszDebuggerIP;
extern int g_DebuggerIPPort;
extern bool g_bSendDebuggerOutput;
extern std::string g_pszDebuggerErrorMsg;
extern int g_DebuggerOutputBufferSize;

// Launch settings from the command line: "-debug" (the server), "-debugnotoken", "-debugport <n>",
// "-debugwait" (g_bWaitForDebuggerConnect) and "-debugconsole" (g_bSendDebuggerOutput).
extern bool g_bDebuggerServer;
extern bool g_bDebuggerTokenRequired;
extern int g_DebuggerPortOverride;  // 0: the game data's port
// The token of this run (hex), made when the server starts; empty before.
const std::string& Debugger_Token();

// Start-up: makes the server when the runner was started with "-debug".
void Debug_InitRemoteInterface();
// Start-up with "-debugwait": serves the link until a debugger has sent its breakpoints (or has
// quit), before the game's first code runs.
void Debug_WaitForDebugger();
// Shut-down: the server goes, with its client.
void Debug_FreeRemoteInterface();

void Debug_StartStopTarget(bool stop);
void Debug_RestartTarget();
void Debug_DoSingleStep(int kind);
void Debug_QuitDebugger();
void Debug_GetGameStructure(bool stop);
void Debug_SetRoomSpeedWait(int n);
void Debug_DeleteALLBreakPoints();
void Debug_SetBreakPoint(uint64_t address, bool on, int length, const uint8_t* condition);
void Debug_RestartedTarget();
void DebuggerSetConnected(bool on);
bool DebuggerIsConnected();
void Debug_QueryHeapMem(uint32_t& used, uint64_t& free);

void TickDebugger();
bool DebuggerMessageLoop();
// A runtime error while a debugger is attached: its text waits for the next update, and the game
// stays stopped until the debugger resumes it (instead of the error window).
void Debug_StopOnError(const char* text);
void DebuggerMessageLoopTick();
void DebuggerRunBackgroundMessageLoop();
void DebuggerStopBackgroundMessageLoop();
bool DebuggerBackgroundLoopRunning();

void Debug_BufferOutput(const char* text);
void Debug_AddTag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Debug_FreeTags();
int Debug_TagCount();
bool Debug_TagsOverflowed();

void DebuggerCreateIPSocket();
void DebuggerDestroyIPSocket();
void DebuggerPingIP();

// One whole packet of a client (header included); the reply, if any, goes back on the socket.
// Answers false when the link must be closed (a wrong or missing token).
bool ProcessDebugPacket(vxSocket* socket, DbgWriter& reply, const uint8_t* packet, int length);
// The body of a command answered through Debug_GetData; other commands write nothing.
void Debug_ReadCommand(int command, DbgWriter& reply, DbgReader& request);
void Debug_SetBreakpoints(const uint8_t* packet, int length);
// Where a reply goes: the client's socket, or a test's capture.
using PFN_DebugSend = void (*)(vxSocket* socket, const uint8_t* data, int length);
extern PFN_DebugSend g_pfnDebugSend;
// Whether the link has sent its token (or needs none).
bool Debugger_LinkAdmitted();
// The token packet's text: true (and the link admitted) when it is this run's token.
bool Debugger_AdmitToken(const std::string& offered);
void Debugger_ResetLink();
