// The debugger link's server and its life: start-up with "-debug", the token, the controls, the
// per-frame service, the serving loop while stopped in code and the modal-box thread.
#include "runner/run/debugger/debug_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/mutex.h"
#include "runner/core/threads.h"
#include "runner/core/timing.h"
#include "runner/core/value_pool.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_lines.h"
#include "runner/net/net_server.h"
#include "runner/net/net_table.h"
#include "runner/platform/shell.h"
#include "runner/run/debugger/debug_profile.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/functions/game_room_control.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room_table.h"

#include <malloc.h>

DbgServer* g_pServer = nullptr;
bool g_bKillDebugServer = false;
bool g_bWaitForDebuggerConnect = false;
bool bDebug_GotBreakpoints = false;
int64_t g_DbgLastTickTime = 0;
bool g_bDebuggerServer = false;
bool g_bDebuggerTokenRequired = true;
int g_DebuggerPortOverride = 0;

namespace {

bool s_connected = false;
std::string s_token;
bool s_admitted = false;
// The condition programs of the breakpoints, by address: the table points into them.
std::map<const uint32_t*, std::vector<uint8_t>> s_conditions;

// The token: 16 bytes of the kernel's randomness in hex.
std::string MakeToken()
{
    uint8_t bytes[16] = {};
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool ok = false;
    if (fd >= 0) {
        ok = read(fd, bytes, sizeof bytes) == (ssize_t)sizeof bytes;
        close(fd);
    }
    if (!ok) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

void SendOnSocket(vxSocket* socket, const uint8_t* data, int length)
{
    if (socket) socket->Write(data, length);
}

void LinkPacket(vxServer* server, vxSocket* socket, const uint8_t* data, int length)
{
    if (!g_pServer) return;
    g_pServer->m_reply.Rewind();
    if (!ProcessDebugPacket(socket, g_pServer->m_reply, data, length)) server->Drop(socket);
}

void LinkConnected(vxServer*, vxSocket*)
{
    Debugger_ResetLink();
    DebuggerDestroyIPSocket();
    // Without a token the handshake admits the peer; with one, its first packet does.
    if (s_admitted) DebuggerSetConnected(true);
}

void LinkDisconnected(vxServer*, vxSocket*)
{
    if (!s_admitted) return;
    s_admitted = false;
    if (!s_connected) return;
    Debug_DeleteALLBreakPoints();
    Debug_StartStopTarget(false);
    DebuggerSetConnected(false);
}

const SDebugLinkHooks kLinkHooks{LinkPacket, LinkConnected, LinkDisconnected};

// The modal-box thread.
CThread* s_thread = nullptr;
bool s_threadStop = false;

int DebuggerThread(CThread* thread)
{
    for (;;) {
        if (g_pServer) {
            VM::ClearBreakpointsFromMemory();
            g_pServer->Process();
            VM::WriteBreakpointsToMemory();
        }
        bool stop;
        {
            MutexGuard lock(*thread->m_pMutex);
            stop = s_threadStop;
        }
        if (stop) return 0;
        CThread::Sleep(16);
    }
}

}  // namespace

PFN_DebugSend g_pfnDebugSend = SendOnSocket;

const std::string& Debugger_Token() { return s_token; }

bool Debugger_LinkAdmitted() { return s_admitted; }

void Debugger_ResetLink() { s_admitted = !g_bDebuggerTokenRequired; }

// The token packet: its string against this run's token, compared in full whatever differs.
bool Debugger_AdmitToken(const std::string& offered)
{
    if (s_token.empty() || offered.size() != s_token.size()) return false;
    unsigned diff = 0;
    for (size_t i = 0; i < s_token.size(); ++i) diff |= unsigned(uint8_t(offered[i]) ^ uint8_t(s_token[i]));
    if (diff) return false;
    s_admitted = true;
    DebuggerSetConnected(true);
    return true;
}

DbgServer::DbgServer(bool option)
{
    m_server = new vxServer(false);
    m_server->m_debugHooks = &kLinkHooks;
    if (g_SocketInitDone || option) {
        m_ready = true;
        m_option = option;
    }
}

DbgServer::~DbgServer() { delete m_server; }

int DbgServer::Port() const { return m_server ? m_server->Port() : -1; }

bool DbgServer::Init()
{
    if (!m_ready) {
        rel_csol->Output("m_Debugger already set\n");
        return false;
    }
    // The link answers loopback peers only: a debugger can run code and read memory.
    const bool savedAny = g_network_server_bind_any;
    g_network_server_bind_any = false;
    bool ok = false;
    for (int attempt = 0; attempt < kDebuggerPortAttempts; ++attempt) {
        if (attempt > 0) ++g_DebuggerServerPort;
        rel_csol->Output("Creating Debugger server port:%d\n", g_DebuggerServerPort);
        if (m_server->Init(eSocketType_TCP, g_DebuggerServerPort, 1, true) == 0) {
            ok = true;
            break;
        }
    }
    g_network_server_bind_any = savedAny;
    if (!ok) return false;
    rel_csol->Output("[DbgServer]%d\n", g_DebuggerServerPort);
    return true;
}

void DbgServer::Process() { m_server->Process(); }

void DbgServer::Wait(int timeoutMs) { m_server->WaitReadable(timeoutMs); }

void Debug_InitRemoteInterface()
{
    if (!g_bDebuggerServer || g_pServer) return;
    if (g_DebuggerPortOverride > 0) g_DebuggerServerPort = g_DebuggerPortOverride;
    if (g_bDebuggerTokenRequired) {
        s_token = MakeToken();
        if (s_token.empty()) {
            rel_csol->Output("Debugger: no token could be made; the debugger server is not started\n");
            return;
        }
    }
    auto* server = new DbgServer(true);
    if (!server->Init()) {
        rel_csol->Output("Debugger: no port to listen on; the debugger server is not started\n");
        delete server;
        return;
    }
    g_pServer = server;
    Debugger_ResetLink();
    if (g_bDebuggerTokenRequired) rel_csol->Output("Debugger token: %s\n", s_token.c_str());
    else rel_csol->Output("Debugger token: none (-debugnotoken)\n");
    DebuggerCreateIPSocket();
}

void Debug_FreeRemoteInterface()
{
    DebuggerStopBackgroundMessageLoop();
    DebuggerDestroyIPSocket();
    delete g_pServer;
    g_pServer = nullptr;
    s_connected = false;
    s_admitted = false;
    Debug_DeleteALLBreakPoints();
    Debug_FreeTags();
    Debug_ResetBuffers();
}

void Debug_StartStopTarget(bool stop)
{
    DebugProfile_Pause(stop);
    Run_Paused = stop;
    g_SingleStepCurrentLine = -1;
    g_SingleStepCurrentScript = nullptr;
    g_DoSingleStep = false;
}

void Debug_RestartTarget()
{
    const bool wasPaused = Run_Paused;
    g_DebuggerRestartingGame = true;
    VM::ClearBreakpointsFromMemory();
    Command_RestartGame();
    // A game already ending is not restarted: nothing will report the restart done.
    if (New_Room != ROOM_RESTART_GAME) {
        g_DebuggerRestartingGame = false;
        VM::WriteBreakpointsToMemory();
    }
    if (wasPaused) Debug_StartStopTarget(false);
}

void Debug_DoSingleStep(int kind)
{
    if (g_pCurrentExec && g_pCurrentExec->text) {
        VMExec& e = *g_pCurrentExec;
        g_SingleStepCurrentLine = VM::DebugLineNumber(VM::DebugInfo(e.lineTable, e.pc), e.text, nullptr);
        g_SingleStepCurrentScript = e.text;
        int depth = 0;
        for (VMExec* x = &e; x; x = x->prev) depth += x->nestedCalls + 1;
        g_SingleStepRetCount = depth;
    } else {
        g_SingleStepCurrentLine = -1;
        g_SingleStepCurrentScript = nullptr;
        g_SingleStepRetCount = 0;
    }
    Run_Paused = false;
    g_DebugStepType = kind;
}

void Debug_QuitDebugger()
{
    g_bKillDebugServer = true;
    rel_csol->Output("Got Debugger quit command\n");
}

void Debug_GetGameStructure(bool stop)
{
    Run_Paused = stop;
    g_SingleStepCurrentLine = -1;
    g_SingleStepCurrentScript = nullptr;
    g_DoSingleStep = false;
}

void Debug_SetRoomSpeedWait(int n) { g_bRoomSpeedSync = n != 0; }

void Debug_DeleteALLBreakPoints()
{
    VM::ResetBreakpoints();
    s_conditions.clear();
}

void Debug_SetBreakPoint(uint64_t address, bool on, int length, const uint8_t* condition)
{
    // Only an instruction of a loaded code buffer is ever patched.
    uint32_t* at = VM_InstructionAt(address);
    if (!at) {
        dbg_csol->Output("Debugger: breakpoint at 0x%llx is not an instruction of the game's code; ignored\n",
                         (unsigned long long)address);
        return;
    }
    if (!on) {
        VM::ClearBreakpoint(at);
        s_conditions.erase(at);
        return;
    }
    if (VM::GetBreakpoint(at)) return;
    const uint8_t* kept = nullptr;
    if (condition && length > 0) {
        std::vector<uint8_t>& block = s_conditions[at];
        block.assign(condition, condition + length);
        kept = block.data();
    }
    if (!VM::SetBreakpoint(at, kept ? length : 0, kept)) s_conditions.erase(at);
}

void Debug_RestartedTarget()
{
    if (!g_pServer || !g_DebuggerRestartingGame) return;
    g_DebuggerRestartingGame = false;
    VM::WriteBreakpointsToMemory();
}

void DebuggerSetConnected(bool on)
{
    s_connected = on;
    if (on) {
        rel_csol->Output("Debugger connected\n");
    } else {
        rel_csol->Output("Debugger disconnected\n");
        g_bRoomSpeedSync = true;
        DebugProfile_Enable(false);
    }
}

bool DebuggerIsConnected() { return s_connected; }

void Debug_QueryHeapMem(uint32_t& used, uint64_t& free)
{
    const struct mallinfo2 info = mallinfo2();
    const uint64_t inUse = uint64_t(info.uordblks) + uint64_t(info.hblkhd);
    free = uint64_t(bucketFreeSize()) + uint64_t(GetRValueFreeSize());
    used = uint32_t(inUse) - uint32_t(free);
}

void TickDebugger()
{
    if (!g_pServer) return;
    g_DbgLastTickTime = Timing_Time();
    VM::ClearBreakpointsFromMemory();
    g_pServer->Process();
    if (!g_DebuggerRestartingGame) VM::WriteBreakpointsToMemory();
    if (g_bWaitForDebuggerConnect && !Run_Paused) g_bWaitForDebuggerConnect = false;
    DebuggerPingIP();
    if (!Run_Paused) Debug_RecordFrameRate(g_curRoomFPS);
    if (!s_connected && g_bKillDebugServer) {
        rel_csol->Output("Killing debug server\n");
        g_bKillDebugServer = false;
        DebuggerDestroyIPSocket();
        delete g_pServer;
        g_pServer = nullptr;
    }
}

void Debug_WaitForDebugger()
{
    if (!g_bWaitForDebuggerConnect) return;
    // Without a server no debugger can come.
    if (g_pServer) rel_csol->Output("Waiting for debugger to connect...\n");
    // The game's first code waits for the debugger's breakpoints, so that it can stop in it. A
    // debugger that quits takes its server with it, and the game goes on.
    while (g_pServer && (g_bWaitForDebuggerConnect || !bDebug_GotBreakpoints) && !Run_Exit) {
        TickDebugger();
        if (g_pServer) g_pServer->Wait(16);
    }
    g_bWaitForDebuggerConnect = false;
}

bool DebuggerMessageLoop()
{
    g_DoSingleStep = false;
    Run_Paused = true;
    while (Run_Paused && !Run_Exit && g_pServer) {
        g_DbgLastTickTime = Timing_Time();
        Shell_PumpEvents();
        g_pServer->Process();
        if (g_DebugStepType >= 0) return true;
        // Stopped, the game has nothing to do until the debugger speaks: wait on its socket.
        if (Run_Paused && !Run_Exit) g_pServer->Wait(50);
    }
    return false;
}

void Debug_StopOnError(const char* text)
{
    g_pszDebuggerErrorMsg = text ? text : "";
    g_DebugStepType = -1;
    Debug_AddTag(1, "Show error");
    // Served here, the link may edit breakpoints: the code holds its own words meanwhile.
    VM::ClearBreakpointsFromMemory();
    DebuggerMessageLoop();
    if (!g_DebuggerRestartingGame) VM::WriteBreakpointsToMemory();
    g_pszDebuggerErrorMsg.clear();
}

void DebuggerMessageLoopTick()
{
    if (!g_pServer || !g_pServer->m_ready) return;
    Shell_PumpEvents();
    g_pServer->Process();
}

void DebuggerRunBackgroundMessageLoop()
{
    DebugProfile_Pause(true);
    if (s_thread) return;
    g_DoSingleStep = false;
    s_thread = new CThread();
    s_thread->m_pMutex = new Mutex("Debugger Thread");
    s_threadStop = false;
    if (!s_thread->Start(DebuggerThread, nullptr, "Debugger Thread", 0)) {
        delete s_thread->m_pMutex;
        delete s_thread;
        s_thread = nullptr;
    }
}

void DebuggerStopBackgroundMessageLoop()
{
    DebugProfile_Pause(false);
    if (!s_thread) return;
    {
        MutexGuard lock(*s_thread->m_pMutex);
        s_threadStop = true;
    }
    s_thread->WaitForExit();
    delete s_thread->m_pMutex;
    delete s_thread;
    s_thread = nullptr;
}

bool DebuggerBackgroundLoopRunning() { return s_thread != nullptr; }
