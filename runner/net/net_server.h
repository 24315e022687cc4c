// A listening server: one main socket bound to a port, a TCP or WebSocket listener that accepts
// clients up to a maximum, or a UDP socket that hears anyone. Each step it accepts, reads its
// clients, runs the engine handshake with every client that is not raw and routes each message
// (handshake answer, upgrade request, debugger packet or data). Callers hold the socket lock.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/net/net_socket.h"

// The handshake: the server greets, the client answers with two signature words, the server
// confirms with two others; a server that is full refuses.
constexpr char kHandshakeGreeting[] = "KV:Ormuth-Connect";
constexpr int kHandshakeGreetingSize = 18;  // with its terminating zero
constexpr char kHandshakeRefusal[] = "KV:BYE";
constexpr int kHandshakeRefusalSize = 6;
constexpr uint32_t kHandshakeAnswer1 = 0x5EC0A11D;
constexpr uint32_t kHandshakeAnswer2 = 0x0B5E55ED;
constexpr uint32_t kHandshakeConfirm1 = 0xC0FF1A7E;
constexpr uint32_t kHandshakeConfirm2 = 0x1DEA1A7E;
constexpr int kHandshakeAnswerSize = 16;
constexpr int kHandshakeConfirmSize = 12;

// Results of one step of the client's asynchronous handshake.
enum : int { KVS_HANDSHAKE_FAILED = 0, KVS_HANDSHAKE_PENDING = 1, KVS_HANDSHAKE_COMPLETE = 2 };

// The server's sockets in processing order; the main socket is among them. Descriptors of any
// number are polled.
struct SClientSet {
    std::vector<vxSocket*> slots;
    int Find(const vxSocket* socket) const;
    int Add(vxSocket* socket);  // first free slot, -1 when full
};

// Where a debugger server's links go: each whole debugger packet of a link that has shaken
// hands, the handshake done, and a link gone after it had shaken hands. Set by the debugger.
struct SDebugLinkHooks {
    void (*packet)(vxServer* server, vxSocket* socket, const uint8_t* data, int length) = nullptr;
    void (*connected)(vxServer* server, vxSocket* socket) = nullptr;
    void (*disconnected)(vxServer* server, vxSocket* socket) = nullptr;
};

class vxServer {
public:
    explicit vxServer(bool raw);
    ~vxServer();
    vxServer(const vxServer&) = delete;
    vxServer& operator=(const vxServer&) = delete;

    int Init(eSocketType kind, int port, int maxClients, bool debugger);
    void SetSocketID(int id);
    void Process();
    void ProcessTCP();
    void ProcessUDP();
    void ProcessDataPacket(vxSocket* socket, const uint8_t* data, int length);
    void ProcessWSLogin(vxSocket* socket, const uint8_t* data, int length);
    bool DeleteSocket(vxSocket* socket);
    void SendCommand(vxSocket* socket, int command);
    void Render() {}
    void Quit() {}
    int Port() const;
    // Waits up to timeoutMs for any of the server's sockets to become readable (or to hang up).
    bool WaitReadable(int timeoutMs);
    // Lets a client go from inside its own read: it leaves the set now and is freed after.
    void Drop(vxSocket* socket);

    vxSocket* m_main = nullptr;
    SClientSet m_clients;
    std::vector<uint8_t> m_udp;
    int m_debuggerBufferSize = 131072;
    int m_id = -1;
    bool m_raw = false;
    eSocketType m_kind = eSocketType_TCP;
    int m_maxClients = 1014;
    int m_clientCount = 0;
    const SDebugLinkHooks* m_debugHooks = nullptr;

private:
    void Accept();
    void Disconnect(vxSocket* socket);
    void Refuse(vxSocket* socket);
};

// The answer and confirmation as they travel.
void Handshake_Answer(uint8_t out[kHandshakeAnswerSize]);
void Handshake_Confirmation(uint8_t out[kHandshakeConfirmSize]);
