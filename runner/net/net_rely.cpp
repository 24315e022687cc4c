/*
 * Adds acknowledged delivery on top of UDP datagrams. Each numbered packet is sent and also kept
 * on a waiting list; RelyTick resends it until an acknowledgement list from the peer names its
 * number. Incoming numbers go into a ring per peer, which serves both to drop duplicates and to
 * build the lists sent back. All of this is shared state under the socket lock: the list helpers
 * take no lock themselves, so their callers must hold it.
 */
#include "runner/net/net_rely.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "runner/core/checksum.h"
#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/data/buffer_handles.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

// One counter numbers the packets to all peers, data and acknowledgement lists alike, so a number
// alone finds its packet on the waiting list.
uint32_t g_nextPacketId = 1;
// Both times are in seconds and can be changed through RelyConfig.
float g_rely_resend_time = 3.0f;
float g_ack_send_time = 1.0f;
SRelyEntry* g_reliableHead = nullptr;
SRelyEntry* g_reliableTail = nullptr;
namespace {
// Length of the waiting list. Only RelyAddPacket and RelyRemovePacket change it, so entries must
// not be linked or unlinked in any other way.
int s_waiting = 0;
}
SRelyAck* g_ack_head = nullptr;
SRelyAck* g_ack_tail = nullptr;

namespace {

// Writes the low byte first: 0x01020304 is stored as 04 03 02 01. GetU32 reads the same order
// back.
void PutU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | ((uint32_t)at[3] << 24); }

// The clock counts microseconds. With 3 seconds, a gap of 3,000,000 is not overdue yet, but
// 3,000,001 is.
bool Overdue(int64_t since, int64_t now, float seconds) { return (double)(now - since) / 1e6 > (double)seconds; }

// Lays out a checksum at byte 0, the type at 4, the number at 8 and the payload from kRelyHeader
// on.
std::vector<uint8_t> MakePacket(uint32_t type, uint32_t number, const uint8_t* payload, int size)
{
    std::vector<uint8_t> p((size_t)kRelyHeader + (size_t)size);
    PutU32(&p[4], type);
    PutU32(&p[8], number);
    if (size > 0) std::memcpy(&p[kRelyHeader], payload, (size_t)size);
    // Comes last, because the checksum covers the type, the number and the payload.
    PutU32(&p[0], RelyCheck(p.data(), (int)p.size()));
    return p;
}

// Acknowledge compares addresses as text, so the resolved form is stored beside the name. If the
// lookup fails, the name itself is used.
std::string DottedOf(const char* host)
{
    char* text = vxSocket::ResolveToString(host);
    std::string out = text ? text : host;
    delete[] text;
    return out;
}

// Keeps a numbered packet waiting for its acknowledgement, whether or not it went out.
void Keep(int socketId, const char* host, int port, uint32_t number, std::vector<uint8_t> packet)
{
    auto* e = new SRelyEntry();
    e->number = number;
    e->packet = std::move(packet);
    e->host = host;
    e->address = DottedOf(host);
    e->port = port;
    e->socketId = socketId;
    e->lastSend = Timing_Time();
    // At the cap, the head makes room. It is the packet whose last send lies furthest back, and it
    // will not be sent again.
    if (RelyWaitingCount() >= kRelyMaxWaiting) RelyDeletePacket(g_reliableHead);
    RelyAddPacket(e);
}

// Writes through the neighbour's link, or through the list's head or tail where there is no
// neighbour. The record itself is not deleted.
void UnlinkAck(SRelyAck* a)
{
    (a->prev ? a->prev->next : g_ack_head) = a->next;
    (a->next ? a->next->prev : g_ack_tail) = a->prev;
    a->next = a->prev = nullptr;
}

// Lets a peer go: what it is owed goes out first.
void ForgetPeer(SRelyAck* a)
{
    // Must run before the delete, as the send reads the host, port and ring from this record.
    if (RelyAckNumPackets(a) > 0) RelyAckSendToClient(a);
    UnlinkAck(a);
    delete a;
}

// A spoofing sender must not grow the records without end: past the cap, the peer heard from
// least recently goes.
void MakeRoom()
{
    int count = 0;
    SRelyAck* quietest = nullptr;
    for (SRelyAck* a = g_ack_head; a; a = a->next) {
        ++count;
        if (!quietest || a->lastHeard < quietest->lastHeard) quietest = a;
    }
    if (count >= kRelyMaxPeers && quietest) ForgetPeer(quietest);
}

// An acknowledgement list from a peer cancels only what was sent to that peer from that socket.
void Acknowledge(int socketId, const char* host, int port, uint32_t number)
{
    for (SRelyEntry* e = g_reliableHead; e; e = e->next) {
        if (e->number != number) continue;
        if (e->socketId != socketId || e->port != port || e->address != host) return;
        // The entry is gone after this, so the loop must not go on to read its next link.
        RelyDeletePacket(e);
        return;
    }
}

}  // namespace

// Leaves out the first four bytes, where the sum itself is stored: for a 20-byte packet it covers
// bytes 4 to 19. Shorter input gives the sum of no bytes.
uint32_t RelyCheck(const uint8_t* packet, int length)
{
    return length > 4 ? CalcCRC(packet + 4, length - 4) : CalcCRC(packet, 0);
}

int RelySendData(int socketId, const char* host, int port, const uint8_t* data, int size)
{
    // RelyTick already holds this lock when it calls here, so the same thread must be able to take
    // it twice.
    SOCKET_AutoMutex lock;
    if (socketId < 0 || socketId >= kSocketTableSize || !g_SocketPool[socketId].inUse) return -1;
    const SSocketEntry& e = g_SocketPool[socketId];
    vxSocket* s = e.server ? e.server->m_main : e.socket;
    if (!s || size < 0) return -1;
    return s->SendUDPPacket(host, port, data, size, false);
}

// Answers the payload bytes sent, without the header: kRelyHeader + 20 on the wire answers 20. An
// answer of -4 is not final, since the packet has been kept and RelyTick will try it again.
int RelySendReliableData(int socketId, const char* host, int port, const uint8_t* data, int size)
{
    if (size < 0) return -4;
    const uint32_t number = g_nextPacketId++;
    std::vector<uint8_t> packet = MakePacket(kRelyReliable, number, data, size);
    const int sent = RelySendData(socketId, host, port, packet.data(), (int)packet.size());
    Keep(socketId, host, port, number, std::move(packet));
    return sent > kRelyHeader ? sent - kRelyHeader : -4;
}

int RelySendReliable(int socketId, const char* host, int port, int bufferId, int size)
{
    IBuffer* b = GetIBuffer(bufferId);
    if (!b || size < 0) return -4;
    if (size > b->size) size = b->size;
    return RelySendReliableData(socketId, host, port, b->data, size);
}

// Has only a checksum and a type in front and carries no number, so it is neither kept nor
// acknowledged. It sends the used bytes of the buffer, not its full size.
int RelySendUnreliable(int socketId, const char* host, int port, int bufferId)
{
    IBuffer* b = GetIBuffer(bufferId);
    if (!b) return -1;
    std::vector<uint8_t> p((size_t)kRelyUnreliableHeader + (size_t)b->usedSize);
    PutU32(&p[4], kRelyUnreliable);
    if (b->usedSize > 0) std::memcpy(&p[kRelyUnreliableHeader], b->data, (size_t)b->usedSize);
    PutU32(&p[0], RelyCheck(p.data(), (int)p.size()));
    return RelySendData(socketId, host, port, p.data(), (int)p.size());
}

// An acknowledgement list is itself numbered and kept, so a lost one is sent again.
int RelySendAckPacket(int socketId, const char* host, int port, const uint8_t* numbers, int size)
{
    const uint32_t number = g_nextPacketId++;
    std::vector<uint8_t> packet = MakePacket(kRelyAckList, number, numbers, size);
    const int sent = RelySendData(socketId, host, port, packet.data(), (int)packet.size());
    Keep(socketId, host, port, number, std::move(packet));
    return sent;
}

// Answers the offset at which the payload starts, or -1 when there is nothing to hand on: a
// damaged packet, a duplicate or an acknowledgement list. The checksum is verified before any
// other field is used.
int RelyFilterIncomingPacket(int socketId, const uint8_t* data, int length, const char* host, int port)
{
    if (!data || length < kRelyUnreliableHeader) return -1;
    if (GetU32(data) != RelyCheck(data, length)) {
        dbg_csol->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", host, port);
        return -1;
    }
    const uint8_t type = data[4];
    if (type == kRelyUnreliable) return kRelyUnreliableHeader;
    if (type != kRelyReliable && type != kRelyAckList) {
        dbg_csol->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", host, port);
        return -1;
    }
    if (length < kRelyHeader) return -1;
    if (!RelyAckAdd(socketId, host, port, GetU32(data + 8))) return -1;
    if (type == kRelyReliable) return kRelyHeader;
    // Reads whole four-byte numbers only: a list of 10 bytes yields two, and the last two bytes
    // are ignored.
    for (int at = kRelyHeader; at + 4 <= length; at += 4) Acknowledge(socketId, host, port, GetU32(data + at));
    return -1;
}

SRelyAck* RelyAckFindClient(const char* host, int port, int socketId)
{
    for (SRelyAck* a = g_ack_head; a; a = a->next)
        if (a->port == port && a->socketId == socketId && a->host == host) return a;
    return nullptr;
}

bool RelyAckAdd(int socketId, const char* host, int port, uint32_t number)
{
    const int64_t now = Timing_Time();
    SRelyAck* a = RelyAckFindClient(host, port, socketId);
    if (a) {
        // Searches the whole ring, including numbers already acknowledged, so a late copy is still
        // recognised until its slot has been overwritten.
        for (uint32_t seen : a->received)
            if (seen == number) {
                dbg_csol->Output("Already received packet %d from %s:%d\n", (int)number, host, port);
                return false;
            }
    } else {
        MakeRoom();
        a = new SRelyAck();
        a->host = host;
        a->port = port;
        a->socketId = socketId;
        // Starts the acknowledgement timer now, so that the first list can gather several numbers.
        a->lastAck = now;
        a->prev = g_ack_tail;
        (g_ack_tail ? g_ack_tail->next : g_ack_head) = a;
        g_ack_tail = a;
    }
    a->lastHeard = now;
    a->received[a->writePosition] = number;
    a->writePosition = (uint8_t)((a->writePosition + 1) % kRelyRing);
    // One slot has to stay free: with kRelyRing numbers waiting, the two positions would be equal
    // and the ring would look empty.
    if (RelyAckNumPackets(a) == kRelyRing - 1) RelyAckSendToClient(a);
    return true;
}

// Adding kRelyRing before the remainder handles the wrap: with ackPosition two slots before the
// end and writePosition at 1, the answer is 3.
int RelyAckNumPackets(const SRelyAck* a)
{
    return ((int)a->writePosition - (int)a->ackPosition + kRelyRing) % kRelyRing;
}

void RelyAckClearPackets(SRelyAck* a) { a->ackPosition = a->writePosition; }

std::vector<uint8_t> RelyAckBuildPacket(const SRelyAck* a)
{
    std::vector<uint8_t> list;
    for (int i = a->ackPosition; i != a->writePosition; i = (i + 1) % kRelyRing) {
        list.resize(list.size() + 4);
        PutU32(&list[list.size() - 4], a->received[i]);
    }
    return list;
}

void RelyAckSendToClient(SRelyAck* a)
{
    if (RelyAckNumPackets(a) == 0) return;
    std::vector<uint8_t> list = RelyAckBuildPacket(a);
    RelySendAckPacket(a->socketId, a->host.c_str(), a->port, list.data(), (int)list.size());
    // The numbers count as acknowledged whether or not the send worked, because the kept list
    // packet now carries them.
    RelyAckClearPackets(a);
    a->lastAck = Timing_Time();
}

// Sends the acknowledgement lists that are due, lets go of peers that have been silent too long
// and are owed nothing, then resends at most one waiting packet per call.
void RelyTick()
{
    SOCKET_AutoMutex lock;
    const int64_t now = Timing_Time();
    for (SRelyAck* a = g_ack_head; a;) {
        // Fetched first, since ForgetPeer deletes the record.
        SRelyAck* next = a->next;
        if (Overdue(a->lastAck, now, g_ack_send_time) && RelyAckNumPackets(a) > 0) RelyAckSendToClient(a);
        else if (RelyAckNumPackets(a) == 0 && now - a->lastHeard > kRelyPeerIdleUs) ForgetPeer(a);
        a = next;
    }
    while (SRelyEntry* e = g_reliableHead) {
        // Packets join at the tail with a fresh send time, so the head has waited longest. If it
        // is not overdue, none behind it is.
        if (!Overdue(e->lastSend, now, g_rely_resend_time)) break;
        RelyRemovePacket(e);
        if (RelySendData(e->socketId, e->host.c_str(), e->port, e->packet.data(), (int)e->packet.size()) < 0) {
            // Already unlinked above, so a plain delete is right; RelyDeletePacket would unlink it
            // and lower the count twice.
            delete e;
            continue;
        }
        e->lastSend = now;
        RelyAddPacket(e);
        break;
    }
}

void RelyConfig(const char* key, const char* value)
{
    if (!key || !value) return;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    // Text that does not start with a number, or a negative value, changes nothing. Values above a
    // key's limit are ignored as well, not cut down to it.
    if (end == value || v < 0) return;
    if (strcasecmp(key, "resend_time") == 0 && v <= 30) g_rely_resend_time = (float)v;
    else if (strcasecmp(key, "ack_send_time") == 0 && v <= 10) g_ack_send_time = (float)v;
}

void RelyAddPacket(SRelyEntry* e)
{
    ++s_waiting;
    e->next = nullptr;
    e->prev = g_reliableTail;
    (g_reliableTail ? g_reliableTail->next : g_reliableHead) = e;
    g_reliableTail = e;
}

SRelyEntry* RelyFindPacket(uint32_t number)
{
    for (SRelyEntry* e = g_reliableHead; e; e = e->next)
        if (e->number == number) return e;
    return nullptr;
}

// Only unlinks; the caller still owns the entry and may add it again, as RelyTick does.
void RelyRemovePacket(SRelyEntry* e)
{
    --s_waiting;
    (e->prev ? e->prev->next : g_reliableHead) = e->next;
    (e->next ? e->next->prev : g_reliableTail) = e->prev;
    e->next = e->prev = nullptr;
}

void RelyDeletePacket(SRelyEntry* e)
{
    RelyRemovePacket(e);
    delete e;
}

void RelyClearList()
{
    while (g_reliableHead) RelyDeletePacket(g_reliableHead);
}

// Drops everything tied to the id, so that a later socket given the same id does not inherit it.
// Unlike ForgetPeer, it sends no last acknowledgements.
void RelyForgetSocket(int socketId)
{
    SOCKET_AutoMutex lock;
    for (SRelyEntry* e = g_reliableHead; e;) {
        SRelyEntry* next = e->next;
        if (e->socketId == socketId) RelyDeletePacket(e);
        e = next;
    }
    for (SRelyAck* a = g_ack_head; a;) {
        SRelyAck* next = a->next;
        if (a->socketId == socketId) {
            UnlinkAck(a);
            delete a;
        }
        a = next;
    }
}

void RelyReset()
{
    SOCKET_AutoMutex lock;
    RelyClearList();
    while (SRelyAck* a = g_ack_head) {
        UnlinkAck(a);
        delete a;
    }
    // Numbering starts over, but the two timing settings stay as they are.
    g_nextPacketId = 1;
}

int RelyPeerCount()
{
    int n = 0;
    for (SRelyAck* a = g_ack_head; a; a = a->next) ++n;
    return n;
}

int RelyWaitingCount() { return s_waiting; }

// Filters a datagram just received. The sender is taken from the socket's address and port, so
// these must already name it. The answer points into data without a copy; null means nothing is
// left to deliver, and outLength is then not written.
const uint8_t* RelyFilterSocketDatagram(vxSocket* socket, const uint8_t* data, int length, int* outLength)
{
    const int at = RelyFilterIncomingPacket(socket->m_id, data, length, socket->m_addressText, socket->m_port);
    if (at < 0) return nullptr;
    *outLength = length - at;
    return data + at;
}
