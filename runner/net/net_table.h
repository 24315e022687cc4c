// The socket table: the 64 entries whose indices are the ids scripts give sockets and servers,
// the socket lock ("SocketMutex") that guards the table and everything reached from it, the
// module's settings and the per-step network pass.
#pragma once

#include <cstdint>

#include "runner/core/mutex.h"

class vxSocket;
class vxServer;

constexpr int kSocketTableSize = 64;

struct SSocketEntry {
    bool inUse = false;
    bool serverOwned = false;  // a connection its server reads; the per-step pass leaves it
    vxSocket* socket = nullptr;
    vxServer* server = nullptr;
};

extern SSocketEntry g_SocketPool[kSocketTableSize];
extern Mutex g_SocketMutex;

extern int g_network_connect_timeout;  // milliseconds, 50000
extern bool g_network_async_connect;
extern bool g_SocketInitDone;
extern bool g_DebugNetworkOutput;  // "-networkdebug": every message sent and received is dumped
// The largest message a peer may send in one frame or one WebSocket message (16 MiB); a peer
// that claims more is disconnected.
extern int64_t g_network_max_message;
// Servers bind the loopback address unless the game asks for every local address (false).
extern bool g_network_server_bind_any;

class SOCKET_AutoMutex {
public:
    SOCKET_AutoMutex() { g_SocketMutex.Lock(); }
    ~SOCKET_AutoMutex() { g_SocketMutex.Unlock(); }
    SOCKET_AutoMutex(const SOCKET_AutoMutex&) = delete;
    SOCKET_AutoMutex& operator=(const SOCKET_AutoMutex&) = delete;
};

// The first free entry from 0 up, marked in use and empty; -1 when all are taken.
int AllocSocket();
// Empties an entry: a server first frees its clients' entries; a socket leaves every server.
void FreeSocket(int index);
int FreeSocket(vxSocket* socket);
int GetSocketIndex(vxSocket* socket);
// Every server of the table processes its sockets (while a synchronous wait runs).
void PollServersOnly();
// The per-step pass: asynchronous connects and handshakes, servers, and client reads.
void ProcessNetworking();
void InitNetworking();
void QuitNetworking();
