// Reliable UDP: numbered packets that wait and are resent until their peer acknowledges them,
// a checksum on every datagram, duplicate suppression, and acknowledgement lists sent to each
// peer in batches (themselves numbered and acknowledged). State is shared by every socket; a
// peer is its dotted address, its port and the receiving socket's id. The runner's clock drives
// the timing, so a fixed test clock moves it. Every caller holds the socket lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Packet layout, little-endian words: check (the CRC register of every byte after it), type,
// then for types 1 and 2 the sequence number; the payload, or for type 2 the numbers, follows.
enum : uint32_t { kRelyUnreliable = 0, kRelyReliable = 1, kRelyAckList = 2 };
constexpr int kRelyHeader = 12;
constexpr int kRelyUnreliableHeader = 8;
constexpr int kRelyRing = 255;
// Peers a socket keeps records for at once; the one heard from least recently makes way.
constexpr int kRelyMaxPeers = 256;
// Packets waiting at once; past it the oldest is given up, as a failed resend would be, so that
// lists owed to peers that never answer cannot fill memory.
constexpr int kRelyMaxWaiting = 4096;
// A peer with nothing to acknowledge that sends nothing for this long is forgotten (µs).
constexpr int64_t kRelyPeerIdleUs = 60'000'000;

struct SRelyEntry {
    uint32_t number = 0;
    std::vector<uint8_t> packet;  // header included
    std::string host;  // as the script gave it
    std::string address;  // its dotted form, which acknowledgements must come from
    int port = 0;
    int socketId = -1;
    int64_t lastSend = 0;
    SRelyEntry* next = nullptr;
    SRelyEntry* prev = nullptr;
};

struct SRelyAck {
    std::string host;
    int port = 0;
    int socketId = -1;
    uint32_t received[kRelyRing] = {};
    uint8_t ackPosition = 0;
    uint8_t writePosition = 0;
    SRelyAck* next = nullptr;
    SRelyAck* prev = nullptr;
    int64_t lastAck = 0;
    int64_t lastHeard = 0;
};

extern uint32_t g_nextPacketId;
extern float g_rely_resend_time;  // seconds, at most 30
extern float g_ack_send_time;  // seconds, at most 10
extern SRelyEntry* g_reliableHead;
extern SRelyEntry* g_reliableTail;
extern SRelyAck* g_ack_head;
extern SRelyAck* g_ack_tail;

// The size when more than the header went out, else -4; the packet waits either way.
int RelySendReliable(int socketId, const char* host, int port, int bufferId, int size);
int RelySendReliableData(int socketId, const char* host, int port, const uint8_t* data, int size);
int RelySendUnreliable(int socketId, const char* host, int port, int bufferId);
int RelySendAckPacket(int socketId, const char* host, int port, const uint8_t* numbers, int size);
// One unframed datagram through the socket entry's socket (a server's main socket for a server).
int RelySendData(int socketId, const char* host, int port, const uint8_t* data, int size);
// Where the payload of a received datagram starts, or -1 when nothing is delivered.
int RelyFilterIncomingPacket(int socketId, const uint8_t* data, int length, const char* host, int port);
bool RelyAckAdd(int socketId, const char* host, int port, uint32_t number);
SRelyAck* RelyAckFindClient(const char* host, int port, int socketId);
int RelyAckNumPackets(const SRelyAck* ack);
void RelyAckClearPackets(SRelyAck* ack);
std::vector<uint8_t> RelyAckBuildPacket(const SRelyAck* ack);
void RelyAckSendToClient(SRelyAck* ack);
void RelyTick();
void RelyConfig(const char* key, const char* value);
void RelyAddPacket(SRelyEntry* entry);
SRelyEntry* RelyFindPacket(uint32_t number);
void RelyRemovePacket(SRelyEntry* entry);
void RelyDeletePacket(SRelyEntry* entry);
void RelyClearList();
// A freed table entry takes its waiting packets and peer records with it, so that a socket given
// the same id later neither sends them nor inherits them.
void RelyForgetSocket(int socketId);
// Forgets every peer record and waiting packet and restarts the numbering (quit, tests).
void RelyReset();
int RelyPeerCount();
int RelyWaitingCount();
// The check of a packet: the CRC register over everything after its first word.
uint32_t RelyCheck(const uint8_t* packet, int length);
// The filter a reliable socket's datagrams pass (g_pfnReliableUDPFilter).
const uint8_t* RelyFilterSocketDatagram(class vxSocket* socket, const uint8_t* data, int length, int* outLength);
