// The network asynchronous event (68) with its result maps: a server's client connected (type 1)
// or left (2), a whole message arrived (3), an asynchronous connect finished (4).
#pragma once

constexpr int kNetworkAsyncEvent = 68;
enum : int {
    kNetConnect = 1,
    kNetDisconnect = 2,
    kNetData = 3,
    kNetNonBlockingConnect = 4,
};

void ThrowConnectingSocketNetworkEvent(int serverId, int socketId, int port, int otherPort, const char* ip,
                                       bool connected);
// Takes the buffer: it is freed with the map once the event has been dispatched.
void ThrowNetworkEvent(int socketId, int bufferId, int size);
void ThrowNonBlockingConnectSocketNetworkEvent(int socketId, bool succeeded);
// Queues the event with the map and a script buffer that both go once it has been dispatched.
int CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int eventNumber);
