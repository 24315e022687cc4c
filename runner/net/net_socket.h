// The engine's socket: one OS socket (TCP or UDP, IPv4) with its receive, hold, send and event
// buffers, the peer's address, time-outs and the state of the connection handshake and of the
// WebSocket layer. Sockets that are not raw carry 12-byte frames (magic, header size, payload
// size); the reading side keeps partial frames across reads and hands every whole message on,
// to a server or to scripts as a network data event. Every caller holds the socket lock.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

class tagIConsole;
class vxServer;

enum eSocketType : int {
    eSocketType_TCP = 0,
    eSocketType_UDP = 1,
    eSocketType_Bluetooth = 2,
    eSocketType_TCP3 = 3,
    eSocketType_Dgram4 = 4,
    eSocketType_Dgram5 = 5,
    eSocketType_WebSocket = 6,
};

inline bool SocketKind_IsStream(int kind) { return kind == 0 || kind == 3 || kind == 6; }
inline bool SocketKind_IsDatagram(int kind) { return kind == 1 || kind == 4 || kind == 5; }

// The frame header, little-endian words.
constexpr uint32_t kFrameMagic = 0xDEADC0DE;
constexpr uint32_t kFrameHeaderSize = 12;
// The debugger link's header: magic, 44, then the length of the whole frame.
constexpr uint32_t kDebugFrameMagic = 0xBE11C0DE;
constexpr uint32_t kDebugFrameHeaderSize = 44;
// The shortest debugger packet: those three words and its command word.
constexpr uint32_t kDebugPacketHeaderSize = 16;

// The connection states of a socket.
enum : int {
    kConnNone = 0,
    kConnAwaitAnswer = 1,
    kConnConnected = 2,
    kConnClosed = 3,
    kConnAwaitUpgrade = 4,
};

// Where a socket's whole messages go instead of a server or a data event, for native users of
// the layer (the debugger link, benches); null for the ordinary routes.
using PFN_SocketMessage = void (*)(void* user, class vxSocket* socket, const uint8_t* data, int length);

// Resolves a host name that is neither "localhost" nor dotted: 0 with the address filled, else
// the resolver's error code. Replaceable so that failures can be shown without a network.
using PFN_NetResolve = int (*)(const char* host, in_addr* out);
extern PFN_NetResolve g_pfnNetResolve;
int NetResolve_GetAddrInfo(const char* host, in_addr* out);

// The reliable-UDP filter a client UDP socket's datagrams pass when its reliable flag is on:
// answers the payload to deliver (length in *outLength) or null to deliver nothing. Unset, the
// datagram is delivered as it came.
using PFN_ReliableFilter = const uint8_t* (*)(class vxSocket* socket, const uint8_t* data, int length, int* outLength);
extern PFN_ReliableFilter g_pfnReliableUDPFilter;

class vxSocket {
public:
    explicit vxSocket(eSocketType kind);
    vxSocket(int descriptor, eSocketType kind, bool allocate);
    ~vxSocket();
    vxSocket(const vxSocket&) = delete;
    vxSocket& operator=(const vxSocket&) = delete;

    void AllocateBuffer(int size);
    void InitSocket(eSocketType kind);
    static int Init() { return 0; }
    static void Quit() {}
    static int Startup();
    static void ShutDown() {}
    static void DumpError() {}

    int CreateSocket();
    int Create();
    int Bind(const sockaddr* address, int length);
    // Binds the port on loopback, or on every local address when any is set.
    int BindPort(int port, bool any);
    int Listen(int backlog);
    int Accept();
    int SetTimeout(int read, int write);
    int AvoidTimeWait();
    // The local port the descriptor is bound to (the kernel's choice for port 0); -1 for none.
    int LocalPort() const;

    int Peek();
    int Read(void* buffer, int size, int flags);
    int ReadFrom(void* buffer, int size, int flags, char* addressText, int* port);
    int Write(const void* data, int length);
    void Close();

    int SendPacket(const void* data, int length);
    int SendUDPPacket(const char* host, int port, const void* data, int length, bool framed);
    int SendTo(const char* host, int port, const void* data, int length);
    int Broadcast(int port, const void* data, int length);
    int SendWSPacket(const void* data, int length, bool framed);
    int SendWSHandshake(const char* host);

    // A new address (port 0) the caller deletes, or null; see NetResolve.
    static sockaddr_in* Resolve(const char* host);
    // The dotted form as a new[] string the caller deletes, or null.
    static char* ResolveToString(const char* host);
    void ResolveIP();

    int Connect(const char* host, int port);
    int ConnectWrap(const char* host, int port, bool handshake);
    void Process();
    int ProcessKVSHandshake();
    bool ProcessKVSHandshakeData1(int timeout, const uint8_t* data = nullptr, int length = 0);
    bool ProcessKVSHandshakeData2(int timeout);
    int ProcessKVSHandshakeWS(int timeout, bool handshake);

    bool ReadAndProcessDataStream(vxServer* server);
    int ReadDataStream(int wanted);
    bool UnpackKVS(uint8_t*& cursor, uint8_t*& end, uint8_t*& message, int& length);
    bool UnpackWS(uint8_t*& cursor, uint8_t*& end, uint8_t*& message, int& length);
    void ProcessUDP();
    void HandleMessage(vxServer* server, const uint8_t* data, int length);
    void SendDataToEvent(int length, const uint8_t* data);
    int WaitForData(int timeout, int wanted, uint8_t** data);
    static void debug_display_buffer(tagIConsole* console, const uint8_t* data, int length);

    int m_descriptor = -1;
    int m_broadcastDescriptor = -1;
    eSocketType m_kind = eSocketType_TCP;
    int m_ioFlags = 0;
    int m_addressLength = 0;
    sockaddr_in m_acceptAddress{};
    int m_connectionState = kConnNone;
    bool m_debuggerLink = false;
    bool m_connecting = false;
    bool m_handshakeAfterConnect = false;
    bool m_engineHandshake = false;
    bool m_handshaking = false;
    bool m_reliableUDP = false;
    int m_handshakeState = 0;
    int64_t m_handshakeStart = 0;
    int64_t m_connectStart = 0;
    std::vector<uint8_t> m_recv;  // its size is the receive size
    std::vector<uint8_t> m_send;
    std::vector<uint8_t> m_event;
    std::vector<uint8_t> m_hold;
    int m_held = 0;
    std::vector<uint8_t> m_wsHold;
    int m_wsHeld = 0;
    int m_id = -1;
    char m_addressText[64] = {};
    int m_port = 0;
    int m_otherPort = 0;
    int m_readTimeout = 120;
    int m_writeTimeout = 120;
    vxServer* m_server = nullptr;
    std::vector<uint8_t> m_assembly;
    int m_assembled = 0;
    // The peer sent what no frame may hold (a length below its header, or above the message
    // cap): the reader stops and the connection is closed.
    bool m_refused = false;
    // A server let this client go while its own read was under way: the read stops at once and
    // the server frees the socket once the read has returned.
    bool m_dropped = false;
    PFN_SocketMessage m_pfnMessage = nullptr;
    void* m_messageUser = nullptr;

    static int m_LastError;

private:
    bool HoldKVS(uint8_t* from, int count);
    int ReadInto(std::vector<uint8_t>& buffer, int offset, int wanted);
    bool HoldWS(uint8_t* from, int count);
    int SendWSFrame(int opcode, const uint8_t* head, int headLength, const uint8_t* data, int length);
};

// The bytes that open an upgrade answer's accept value: the base64 SHA-1 of key and the GUID.
// out needs 29 bytes.
void WebSocket_AcceptValue(const char* key, int keyLength, char* out);
