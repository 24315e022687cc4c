// The network built-ins. Ids are socket-table indices; every built-in that touches the table
// holds the socket lock. Argument, table-full and configuration errors are fatal script errors;
// everything the network does wrong answers a result.
#include "runner/net/net_builtins.h"

#include <algorithm>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer_handles.h"
#include "runner/net/net_rely.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

// Gives each built-in the same call shape: the answer goes out through result, and the two
// instance parameters are unnamed, so no body can use them. args holds argc values, so argc has to
// be tested before any of them is read.
#define NET_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The limit itself is refused: 1014 clients pass the check in CreateServer, 1015 do not.
constexpr int kMaxServerClients = 1015;

// Runs the socket start-up on first need. Callers hold the socket lock, so two threads cannot both
// find g_SocketInitDone unset.
void StartUp()
{
    if (!g_SocketInitDone) vxSocket::Startup();
}

// A compiled caller may pass fewer arguments than are read: never read past them.
bool Enough(int argc, int wanted)
{
    if (argc >= wanted) return true;
    VXError("Illegal argument count");
    return false;
}

// Refuses a kind before an entry is taken for it, so a bad argument costs no table slot. Bluetooth
// is tested ahead of the range so that it gets its own message.
bool KindAllowed(int kind)
{
    if (kind == eSocketType_Bluetooth) {
        VXError("Error: Bluetooth not yet implemented");
        return false;
    }
    if (kind < eSocketType_TCP || kind > eSocketType_WebSocket) {
        VXError("Illegal socket type %d", kind);
        return false;
    }
    return true;
}

// The range is tested before the table is indexed, so any script number may be passed in. The
// answer points into g_SocketPool itself, so use it only while the socket lock is held.
SSocketEntry* EntryOf(int id)
{
    if (id < 0 || id >= kSocketTableSize || !g_SocketPool[id].inUse) return nullptr;
    return &g_SocketPool[id];
}

// The entry's socket, or a server entry's main socket.
vxSocket* SocketOf(int id)
{
    SSocketEntry* e = EntryOf(id);
    if (!e) return nullptr;
    return e->server ? e->server->m_main : e->socket;
}

// The data of a script buffer and how many of its bytes a send may take: a size beyond the
// buffer is cut to it. Null for no buffer or a negative size.
const uint8_t* DataOf(int buffer, int size, int* count)
{
    IBuffer* b = GetIBuffer(buffer);
    // count is written only when a buffer is answered, so callers test the pointer first. With a
    // 100-byte buffer, a size of 250 gives 100, and a size of 0 gives a valid pointer with a count
    // of 0.
    if (!b || size < 0) return nullptr;
    *count = std::min(size, b->size);
    return b->data;
}

// Makes the socket for both creating built-ins; port matters only when bind is set. Answers the
// new id, or -1 for a refused kind, a full table or a failed bind.
int NewSocket(int kind, bool bind, int port)
{
    if (!KindAllowed(kind)) return -1;
    SOCKET_AutoMutex lock;
    StartUp();
    int id = AllocSocket();
    if (id < 0) {
        VXError("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new vxSocket((eSocketType)kind);
    socket->m_id = id;
    socket->AllocateBuffer(65536);
    // The entry gets its socket before the bind is tried, so that FreeSocket finds it there when
    // the bind fails.
    g_SocketPool[id].socket = socket;
    if (bind) {
        socket->CreateSocket();
        // A TCP3 socket is created but not bound, so its port argument has no effect. For the
        // other kinds, g_network_server_bind_any is read at this moment; changing the option later
        // does not touch a socket already bound.
        if (kind != eSocketType_TCP3 && socket->BindPort(port, g_network_server_bind_any) < 0) {
            FreeSocket(id);
            return -1;
        }
    } else if (SocketKind_IsDatagram(kind)) {
        // A datagram socket can send without connecting first, so it needs its descriptor now.
        // Stream kinds get none here.
        socket->CreateSocket();
    }
    return id;
}

NET_BUILTIN(F_NETWORK_Create_Socket)
{
    // The failure answer is set first, so every early return below already has a result.
    result = MakeReal(-1);
    if (!Enough(argc, 1)) return;
    result = MakeReal(NewSocket(VXGetInt32(args, 0), false, 0));
}

NET_BUILTIN(F_NETWORK_Create_Socket_Ext)
{
    result = MakeReal(-1);
    if (!Enough(argc, 2)) return;
    const int port = VXGetInt32(args, 1);
    // A port out of range answers -1 without a script error, unlike a bad count or kind. Port 0
    // passes.
    if (port < 0 || port > 65535) return;
    result = MakeReal(NewSocket(VXGetInt32(args, 0), true, port));
}

// Shared by the two server built-ins, which differ only in the raw flag handed to vxServer. The
// arguments are all checked before the lock is taken and an entry allocated, so a refusal there
// leaves nothing to undo.
void CreateServer(RValue& result, int argc, RValue* args, bool raw)
{
    result = MakeReal(-1);
    if (!Enough(argc, 3)) return;
    const int kind = VXGetInt32(args, 0), port = VXGetInt32(args, 1), clients = VXGetInt32(args, 2);
    if (clients >= kMaxServerClients) {
        VXError("Maximum number of clients for server must be less than %d on this platform", kMaxServerClients);
        return;
    }
    if (clients < 1) {
        VXError("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (!KindAllowed(kind)) return;
    if (port < 0 || port > 65535) return;
    SOCKET_AutoMutex lock;
    StartUp();
    int id = AllocSocket();
    if (id < 0) {
        VXError("Cannot allocate anymore sockets");
        return;
    }
    auto* server = new vxServer(raw);
    g_SocketPool[id].server = server;
    // A server that cannot start is deleted by hand and its entry put back to the default state;
    // otherwise the table would keep a pointer to a deleted server. The server learns its id only
    // once Init has succeeded.
    if (server->Init((eSocketType)kind, port, clients, false) < 0) {
        delete server;
        g_SocketPool[id] = SSocketEntry{};
        return;
    }
    server->SetSocketID(id);
    result = MakeReal(id);
}

NET_BUILTIN(F_NETWORK_Create_Server) { CreateServer(result, argc, args, false); }
NET_BUILTIN(F_NETWORK_Create_Server_Raw) { CreateServer(result, argc, args, true); }

// The socket a connect built-in names: ids past the table, free entries and servers are refused
// as illegal indices.
vxSocket* ConnectingSocket(int argc, RValue* args, bool exactCount)
{
    // With exactCount, four arguments are an error; without it they pass and the fourth is
    // ignored. Fewer than three are refused either way.
    if (exactCount ? argc != 3 : argc < 3) {
        VXError("Illegal argument count");
        return nullptr;
    }
    const int id = VXGetInt32(args, 0);
    SSocketEntry* e = EntryOf(id);
    // Sockets marked serverOwned are refused too: a script may not connect one of them elsewhere.
    if (!e || !e->socket || e->server || e->serverOwned) {
        VXError("Illegal socket index");
        return nullptr;
    }
    StartUp();
    return e->socket;
}

// Connects without the engine's own handshake. A WebSocket still needs its protocol upgrade, so it
// goes through ConnectWrap with the handshake turned off, while the other kinds connect directly.
int RawConnect(vxSocket* s, const char* host, int port)
{
    return s->m_kind == eSocketType_WebSocket ? s->ConnectWrap(host, port, false) : s->Connect(host, port);
}

NET_BUILTIN(F_NETWORK_Connect)
{
    result = MakeReal(0);
    SOCKET_AutoMutex lock;
    vxSocket* s = ConnectingSocket(argc, args, true);
    if (!s) return;
    result = MakeReal(s->ConnectWrap(VXGetString(args, 1), VXGetInt32(args, 2), true));
}

NET_BUILTIN(F_NETWORK_Connect_ex)
{
    result = MakeReal(-1);
    SOCKET_AutoMutex lock;
    vxSocket* s = ConnectingSocket(argc, args, false);
    if (!s) return;
    result = MakeReal(RawConnect(s, VXGetString(args, 1), VXGetInt32(args, 2)));
}

// Differs from F_NETWORK_Connect in its answer: the socket id instead of ConnectWrap's code. For
// socket 5, a code of 0 becomes 5, the same id the later connect event carries. Whether the
// handshake is waited for is still decided by g_network_async_connect inside ConnectWrap.
NET_BUILTIN(F_NETWORK_Connect_ASync)
{
    result = MakeReal(-1);
    SOCKET_AutoMutex lock;
    vxSocket* s = ConnectingSocket(argc, args, true);
    if (!s) return;
    if (s->ConnectWrap(VXGetString(args, 1), VXGetInt32(args, 2), true) >= 0) result = MakeReal(VXGetInt32(args, 0));
}

NET_BUILTIN(F_NETWORK_Connect_ASync_ex)
{
    result = MakeReal(-1);
    SOCKET_AutoMutex lock;
    vxSocket* s = ConnectingSocket(argc, args, false);
    if (!s) return;
    if (RawConnect(s, VXGetString(args, 1), VXGetInt32(args, 2)) >= 0) result = MakeReal(VXGetInt32(args, 0));
}

// Shared by the packet and raw sends; framed tells them apart. Too few arguments, an unknown id or
// a missing buffer answer -1 without a script error. SocketOf also accepts a server id and then
// sends through its main socket.
void SendStream(RValue& result, int argc, RValue* args, bool framed)
{
    result = MakeReal(-1);
    if (argc < 3) return;
    SOCKET_AutoMutex lock;
    vxSocket* s = SocketOf(VXGetInt32(args, 0));
    int count = 0;
    const uint8_t* data = DataOf(VXGetInt32(args, 1), VXGetInt32(args, 2), &count);
    if (!s || !data) return;
    // WebSocket data has to travel inside WebSocket frames, so it never goes to Write or
    // SendPacket directly.
    if (s->m_kind == eSocketType_WebSocket) result = MakeReal(s->SendWSPacket(data, count, framed));
    else result = MakeReal(framed ? s->SendPacket(data, count) : s->Write(data, count));
}

NET_BUILTIN(F_NETWORK_Send_Packet) { SendStream(result, argc, args, true); }
NET_BUILTIN(F_NETWORK_Send_Raw) { SendStream(result, argc, args, false); }

// Registered with three arguments yet reads four (socket, port, buffer, size): a caller that
// passes three sends the whole buffer.
NET_BUILTIN(F_NETWORK_Send_Broadcast)
{
    result = MakeReal(-1);
    if (!Enough(argc, 3)) return;
    SOCKET_AutoMutex lock;
    StartUp();
    const int buffer = VXGetInt32(args, 2);
    IBuffer* b = GetIBuffer(buffer);
    if (!b) {
        VXError("Illegal Buffer ID");
        return;
    }
    // The fourth argument is read only if it was passed.
    const int size = argc >= 4 ? VXGetInt32(args, 3) : b->size;
    vxSocket* s = SocketOf(VXGetInt32(args, 0));
    const int port = VXGetInt32(args, 1);
    int count = 0;
    const uint8_t* data = DataOf(buffer, size, &count);
    if (!s || !data || port < 0 || port > 65535) return;
    const int rc = s->Broadcast(port, data, count);
    // A negative code goes to the script as it is; otherwise the answer is the byte count after
    // the cut. Asking for 250 bytes of a 100-byte buffer answers 100.
    result = MakeReal(rc < 0 ? rc : count);
}

// Takes five arguments: socket, host, port, buffer and size. The entry itself is fetched rather
// than just its socket, because the reliable path applies to client sockets alone.
void SendUDP(RValue& result, int argc, RValue* args, bool framed)
{
    result = MakeReal(-1);
    if (argc < 5) return;
    SOCKET_AutoMutex lock;
    const int id = VXGetInt32(args, 0);
    SSocketEntry* e = EntryOf(id);
    const char* host = VXGetString(args, 1);
    const int port = VXGetInt32(args, 2), buffer = VXGetInt32(args, 3);
    int count = 0;
    const uint8_t* data = DataOf(buffer, VXGetInt32(args, 4), &count);
    if (!e || !data || !host || port < 0 || port > 65535) return;
    // Only the framed built-in uses reliable delivery; a raw send skips it even when the socket
    // has it switched on. The size passed on has already been cut to the buffer by DataOf.
    if (framed && e->socket && e->socket->m_reliableUDP) {
        result = MakeReal(RelySendReliable(id, host, port, buffer, count));
        return;
    }
    vxSocket* s = e->server ? e->server->m_main : e->socket;
    if (s) result = MakeReal(s->SendUDPPacket(host, port, data, count, framed));
}

NET_BUILTIN(F_NETWORK_Send_UDP) { SendUDP(result, argc, args, true); }
NET_BUILTIN(F_NETWORK_Send_UDP_Raw) { SendUDP(result, argc, args, false); }

NET_BUILTIN(F_NETWORK_Resolve)
{
    VXCreateString(&result, "");
    if (argc < 1) return;
    {
        // The lock lives only in this inner block. A name lookup can block for a long time, and
        // holding the lock through it would stall every other user of the socket table.
        SOCKET_AutoMutex lock;
        StartUp();
    }
    const char* host = VXGetString(args, 0);
    char* text = host ? vxSocket::ResolveToString(host) : nullptr;
    if (!text) return;
    VXCreateString(&result, text);
    // The resolved text belongs to this function and is an array, so it is released with delete[]
    // once the result has been made from it.
    delete[] text;
}

NET_BUILTIN(F_NETWORK_Destroy_Socket)
{
    if (argc < 1) return;
    const int id = VXGetInt32(args, 0);
    // An id outside the table is ignored without an error.
    if (id < 0 || id >= kSocketTableSize) return;
    FreeSocket(id);
}

NET_BUILTIN(F_NETWORK_Set_Timeout)
{
    result = MakeReal(0);
    if (argc < 3) return;
    SOCKET_AutoMutex lock;
    vxSocket* s = SocketOf(VXGetInt32(args, 0));
    if (s) result = MakeReal(s->SetTimeout(VXGetInt32(args, 1), VXGetInt32(args, 2)));
}

// Reliable UDP belongs to a client socket: a server entry is an error, a free entry nothing.
void SwitchReliable(int id, bool on)
{
    SSocketEntry* e = EntryOf(id);
    if (!e) return;
    if (!e->socket) {
        VXError(on ? "unable to enable reliable UDP on a server it must be a socket"
                   : "unable to disable reliable UDP on a server it must be a socket");
        return;
    }
    e->socket->m_reliableUDP = on;
}

// The meaning of the second argument depends on the option: a timeout in milliseconds, a flag, or
// a socket id for the reliable and time-wait options. The timeout and the flags are globals, so
// they apply to all sockets. Handled options answer 0, except the time-wait one, which answers
// what its socket reports.
NET_BUILTIN(F_NETWORK_Set_Config)
{
    result = MakeReal(0);
    if (!Enough(argc, 2)) return;
    SOCKET_AutoMutex lock;
    switch (VXGetInt32(args, 0)) {
    case kNetConfigConnectTimeout:
        g_network_connect_timeout = VXGetInt32(args, 1);
        break;
    case kNetConfigAsyncConnect:
        g_network_async_connect = VXGetBool(args, 1);
        break;
    case kNetConfigReliableOn:
        SwitchReliable(VXGetInt32(args, 1), true);
        break;
    case kNetConfigReliableOff:
        SwitchReliable(VXGetInt32(args, 1), false);
        break;
    case kNetConfigAvoidTimeWait:
        // An id without a socket leaves the answer at 0.
        if (vxSocket* s = SocketOf(VXGetInt32(args, 1))) result = MakeReal(s->AvoidTimeWait());
        break;
    case kNetConfigBindAny:
        g_network_server_bind_any = VXGetBool(args, 1);
        break;
    default:
        result = MakeReal(-1);
        VXError("network_set_config : unknown parameter");
        break;
    }
}

}  // namespace

void InitNetworkingFunctions()
{
    InitNetworking();
    // Hooks the reliable layer in through a function pointer. RelyFilterSocketDatagram then
    // decides which datagrams get through and where their payload starts.
    g_pfnReliableUDPFilter = RelyFilterSocketDatagram;
    // The number is the argument count each name is registered with. The two UDP sends need five
    // because they also name a host and a port.
    Function_Add("network_create_socket", F_NETWORK_Create_Socket, 1, false);
    Function_Add("network_create_socket_ext", F_NETWORK_Create_Socket_Ext, 2, false);
    Function_Add("network_create_server", F_NETWORK_Create_Server, 3, false);
    Function_Add("network_create_server_raw", F_NETWORK_Create_Server_Raw, 3, false);
    Function_Add("network_connect", F_NETWORK_Connect, 3, false);
    Function_Add("network_connect_raw", F_NETWORK_Connect_ex, 3, false);
    Function_Add("network_connect_async", F_NETWORK_Connect_ASync, 3, false);
    Function_Add("network_connect_raw_async", F_NETWORK_Connect_ASync_ex, 3, false);
    Function_Add("network_send_packet", F_NETWORK_Send_Packet, 3, false);
    Function_Add("network_send_raw", F_NETWORK_Send_Raw, 3, false);
    Function_Add("network_send_broadcast", F_NETWORK_Send_Broadcast, 3, false);
    Function_Add("network_send_udp", F_NETWORK_Send_UDP, 5, false);
    Function_Add("network_send_udp_raw", F_NETWORK_Send_UDP_Raw, 5, false);
    Function_Add("network_resolve", F_NETWORK_Resolve, 1, false);
    Function_Add("network_destroy", F_NETWORK_Destroy_Socket, 1, false);
    Function_Add("network_set_timeout", F_NETWORK_Set_Timeout, 3, false);
    Function_Add("network_set_config", F_NETWORK_Set_Config, 2, false);
}

void QuitNetworkingFunctions() { QuitNetworking(); }
