// The network event's maps, queued on the list of finished requests like every asynchronous result.
#include "runner/net/net_events.h"

#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

// What a queued event has to remember until it is dispatched. The request owns it through
// m_pUserData: Deliver reads it and Forget deletes it. A negative buffer means there is none to
// free.
struct SBufferEvent {
    int map;
    int buffer;
    int eventNumber;
};

int Deliver(HTTP_REQ_CONTEXT*, void* userData, int* mapIndex)
{
    auto* e = static_cast<SBufferEvent*>(userData);
    *mapIndex = e->map;
    return e->eventNumber;
}

// Runs as the request's cleanup, after Deliver, because the script may still read the buffer while
// the event is being raised.
void Forget(HTTP_REQ_CONTEXT* req)
{
    auto* e = static_cast<SBufferEvent*>(req->m_pUserData);
    if (e && e->buffer >= 0) FreeIBuffer(e->buffer);
    delete e;
}

}  // namespace

int CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int eventNumber)
{
    auto* req = new HTTP_REQ_CONTEXT();
    // No work is left to do, so the request starts out completed. Every field is filled in before
    // HTTP_Add, since the pass may pick the request up as soon as it is linked.
    req->m_state = HTTP_STATE_COMPLETED;
    req->m_pProcess = Deliver;
    req->m_pCleanup = Forget;
    req->m_pUserData = new SBufferEvent{map, buffer, eventNumber};
    return HTTP_Add(req);
}

void ThrowConnectingSocketNetworkEvent(int serverId, int socketId, int port, int otherPort, const char* ip,
                                       bool connected)
{
    // Each of the six entries takes a key, a number and a text; the text is null where the number
    // counts. Here "id" is the server and "socket" its client, and a null ip becomes an empty
    // text.
    int map = CreateDsMap(6, "type", (double)(connected ? kNetConnect : kNetDisconnect), nullptr, "id",
                          (double)serverId, nullptr, "socket", (double)socketId, nullptr, "port", (double)port, nullptr,
                          "other_port", (double)otherPort, nullptr, "ip", 0.0, ip ? ip : "");
    CreateAsynEventWithDSMap(map, kNetworkAsyncEvent);
}

void ThrowNetworkEvent(int socketId, int bufferId, int size)
{
    // The address text is read straight from the socket, so the lock must last until the map has
    // been made from it. It is also still held when the request is queued, which fixes the order:
    // socket lock first, then "HttpMutex".
    SOCKET_AutoMutex lock;
    const char* ip = "";
    int port = 0;
    // A debugger link has no entry: its data event names no peer.
    if (socketId >= 0 && socketId < kSocketTableSize && g_SocketPool[socketId].inUse) {
        const SSocketEntry& e = g_SocketPool[socketId];
        const vxSocket* s = e.server ? e.server->m_main : e.socket;
        if (s) {
            ip = s->m_addressText;
            port = s->m_port;
        }
    }
    int map =
        CreateDsMap(6, "type", (double)kNetData, nullptr, "id", (double)socketId, nullptr, "buffer", (double)bufferId,
                    nullptr, "size", (double)size, nullptr, "ip", 0.0, ip, "port", (double)port, nullptr);
    CreateAsynEventWithDSMapAndBuffer(map, bufferId, kNetworkAsyncEvent);
}

void ThrowNonBlockingConnectSocketNetworkEvent(int socketId, bool succeeded)
{
    SOCKET_AutoMutex lock;
    const char* ip = "";
    int port = 0;
    // Looks only for a client socket, as a server entry never connects out. Without one, the event
    // still goes out with an empty ip and port 0.
    if (socketId >= 0 && socketId < kSocketTableSize && g_SocketPool[socketId].socket) {
        ip = g_SocketPool[socketId].socket->m_addressText;
        port = g_SocketPool[socketId].socket->m_port;
    }
    // "id" and "socket" carry the same number here, because no server is involved.
    int map = CreateDsMap(6, "type", (double)kNetNonBlockingConnect, nullptr, "socket", (double)socketId, nullptr, "id",
                          (double)socketId, nullptr, "succeeded", succeeded ? 1.0 : 0.0, nullptr, "ip", 0.0, ip, "port",
                          (double)port, nullptr);
    CreateAsynEventWithDSMap(map, kNetworkAsyncEvent);
}
