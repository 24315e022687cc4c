// Reading: the stream read loop, frame reassembly, datagrams, and where each whole message goes.
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "runner/core/console.h"
#include "runner/data/buffer_handles.h"
#include "runner/net/net_events.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

// The top byte is cast before its shift because 0xDE << 24 does not fit a signed int. DE C0 AD DE
// reads as 0xDEADC0DE.
uint32_t SocketReadLE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

// The first eight bytes of each header form: its magic and its header size.
constexpr uint8_t kFramePrefix[8] = {0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0};
constexpr uint8_t kDebugPrefix[8] = {0xDE, 0xC0, 0x11, 0xBE, 44, 0, 0, 0};

// Bytes too few for a header that may still become one.
bool IsHeaderStart(const uint8_t* p, int n)
{
    // At most eight bytes are compared, since the third word is a length and may hold anything.
    // The two bytes DE C0 match both forms; the next byte, AD or 11, tells them apart.
    int m = n < 8 ? n : 8;
    return std::memcmp(p, kFramePrefix, (size_t)m) == 0 || std::memcmp(p, kDebugPrefix, (size_t)m) == 0;
}

// Taken from the steady clock, so a change of the system time can't stretch or cut a time-out.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Makes the count bytes at from the whole content of the hold buffer. It replaces what was held
// rather than adding to it, so UnpackKVS joins older bytes in first. The result is false on every
// path.
bool vxSocket::HoldKVS(uint8_t* from, int count)
{
    // The bytes may already lie in the hold buffer (at its front or further in).
    if (from >= m_hold.data() && from < m_hold.data() + m_hold.size()) {
        // The tail of a joined buffer can overlap its new place at the front, hence memmove.
        if (from != m_hold.data()) std::memmove(m_hold.data(), from, (size_t)count);
    } else {
        // Growing is allowed in this branch alone: from lies outside m_hold, so a reallocation
        // can't invalidate it.
        if ((int)m_hold.size() < count) m_hold.resize((size_t)count);
        std::memcpy(m_hold.data(), from, (size_t)count);
    }
    m_held = count;
    return false;
}

// Takes the next message off the front of cursor..end. On true, message points into the buffer
// itself, header included, and is good only until that buffer is next written or grown. On false
// nothing complete is left: the rest has been held, or m_refused is set.
bool vxSocket::UnpackKVS(uint8_t*& cursor, uint8_t*& end, uint8_t*& message, int& length)
{
    // Held bytes go in front of the new ones, and cursor and end move over to m_hold. Clearing
    // m_held keeps the next call of the same loop from joining them a second time.
    if (m_held > 0 && cursor != end) {
        size_t n = (size_t)(end - cursor);
        size_t total = (size_t)m_held + n;
        if (m_hold.size() < total) m_hold.resize(total);
        std::memcpy(m_hold.data() + m_held, cursor, n);
        m_held = 0;
        cursor = m_hold.data();
        end = cursor + total;
    }
    if (cursor >= end) return false;
    int avail = (int)(end - cursor);
    if (avail < (int)kFrameHeaderSize) {
        // The five bytes DE C0 AD DE 0C are held as a possible header, while five bytes of plain
        // text go out at once as a message.
        if (IsHeaderStart(cursor, avail)) {
            HoldKVS(cursor, avail);
            cursor = end;
            return false;
        }
        message = cursor;
        length = avail;
        cursor = end;
        return true;
    }
    uint32_t magic = SocketReadLE32(cursor), headerSize = SocketReadLE32(cursor + 4),
             third = SocketReadLE32(cursor + 8);
    // Kept in 64 bits: a length word of 0xFFFFFFFF plus the 12 header bytes would wrap to 11 in 32
    // bits and pass the limit below.
    int64_t frame;
    if (magic == kFrameMagic && headerSize == kFrameHeaderSize) {
        frame = (int64_t)kFrameHeaderSize + third;
    } else if (magic == kDebugFrameMagic && headerSize == kDebugFrameHeaderSize) {
        // This form's length word already counts the header, so nothing is added.
        frame = third;
        // A debugger packet's own header is four words: magic, 44, its length and its command.
        if (frame < (int64_t)kDebugPacketHeaderSize) {
            dbg_csol->Output("Socket(%d): frame of %lld bytes is shorter than its header; closing.\n", m_id,
                             (long long)frame);
            m_refused = true;
            cursor = end;
            return false;
        }
    } else {
        // Without a known header there is no length to go by, so everything available becomes one
        // message.
        message = cursor;
        length = avail;
        cursor = end;
        return true;
    }
    // Tested before anything is held, so an excessive length ends the stream at its header instead
    // of filling the hold buffer. With a limit of 16777216, a frame of 16777228 bytes passes and
    // one of 16777229 is refused.
    if (frame - (int64_t)kFrameHeaderSize > g_network_max_message) {
        dbg_csol->Output("Socket(%d): frame of %lld bytes is over the limit; closing.\n", m_id, (long long)frame);
        m_refused = true;
        cursor = end;
        return false;
    }
    // With 40 bytes available and a length word of 20, the frame is 32 bytes and cursor is left on
    // the 8 that follow.
    if (avail >= frame) {
        message = cursor;
        length = (int)frame;
        cursor += frame;
        return true;
    }
    HoldKVS(cursor, avail);
    cursor = end;
    return false;
}

// Appends what waits on the socket to buffer from offset on and returns the number of bytes added,
// 0 if the first read gives none. The buffer may be reallocated, so callers take their pointers
// after the call.
int vxSocket::ReadInto(std::vector<uint8_t>& buffer, int offset, int wanted)
{
    int pos = offset;
    // The caller has just asked how much waits: the first pass takes its word for it.
    int waiting = wanted;
    while (true) {
        int rest = (int)buffer.size() - pos;
        if (waiting > rest) {
            // With 65536 bytes of buffer, pos 60000 and 10000 waiting, 5536 are free, so it grows
            // by the missing 4464 and 16384 to spare.
            buffer.resize(buffer.size() + (size_t)(waiting - rest) + 16384);
            rest = (int)buffer.size() - pos;
        }
        int ask = rest < wanted ? rest : wanted;
        int n = Read(buffer.data() + pos, ask, MSG_DONTWAIT);
        if (n <= 0) break;
        pos += n;
        // A read that got all of wanted ends the call, leaving later arrivals to the next pass;
        // after a shorter one the socket is asked again.
        if (n == wanted || (waiting = Peek()) == 0) break;
    }
    return pos - offset;
}

int vxSocket::ReadDataStream(int wanted) { return ReadInto(m_recv, 0, wanted); }

// Reads once, then unpacks in two layers: UnpackWS yields stretches of stream, UnpackKVS cuts
// those into messages for HandleMessage. False means that nothing was read or that the stream was
// refused.
bool vxSocket::ReadAndProcessDataStream(vxServer* server)
{
    int wanted = Peek();
    if (wanted <= 0 || m_recv.empty()) return false;
    uint8_t* cursor;
    uint8_t* end;
    // Saves a copy through m_recv for each part of a large frame. WebSocket input is excluded
    // because it has to pass UnpackWS before its bytes may join m_hold.
    if (m_kind != eSocketType_WebSocket && m_held >= (int)kFrameHeaderSize) {
        // The rest of a frame whose header is in: read it straight behind what is held.
        int got = ReadInto(m_hold, m_held, wanted);
        if (got <= 0) return false;
        cursor = m_hold.data();
        end = cursor + m_held + got;
        // The held bytes are now part of cursor..end, and UnpackKVS would join them again if they
        // still counted as held. If the frame is still short, HoldKVS sets the count anew.
        m_held = 0;
    } else {
        int got = ReadDataStream(wanted);
        if (got <= 0) return false;
        cursor = m_recv.data();
        end = cursor + got;
    }
    uint8_t* ws;
    int wsLength;
    // Both flags are tested before every unpack, as handling one message can drop the client while
    // further frames are waiting.
    while (!m_dropped && !m_refused && UnpackWS(cursor, end, ws, wsLength)) {
        uint8_t* c = ws;
        uint8_t* e = ws + wsLength;
        uint8_t* frame;
        int frameLength;
        while (!m_dropped && !m_refused && UnpackKVS(c, e, frame, frameLength))
            HandleMessage(server, frame, frameLength);
    }
    if (m_refused) {
        // What is held belongs to the refused stream.
        m_held = m_wsHeld = m_assembled = 0;
        // With a server, closing is left to it; the false result reports the refusal.
        if (!server) {
            Close();
            m_connectionState = kConnClosed;
        }
        return false;
    }
    return true;
}

// The native callback takes precedence over the server, and the server over the event. Ordinary
// frames arrive here with their 12-byte header; SendDataToEvent strips it for scripts.
void vxSocket::HandleMessage(vxServer* server, const uint8_t* data, int length)
{
    if (m_pfnMessage) m_pfnMessage(m_messageUser, this, data, length);
    else if (server) server->ProcessDataPacket(this, data, length);
    else SendDataToEvent(length, data);
}

void vxSocket::SendDataToEvent(int length, const uint8_t* data)
{
    if (length < 0 || (!data && length > 0)) return;
    if (g_DebugNetworkOutput) {
        dbg_csol->Output("RCV : ");
        debug_display_buffer(dbg_csol, data, length);
    }
    if ((int)m_event.size() < length) m_event.resize((size_t)length);
    if (length) std::memcpy(m_event.data(), data, (size_t)length);
    const uint8_t* payload = m_event.data();
    int size = length;
    if (length >= (int)kFrameHeaderSize && SocketReadLE32(payload) == kFrameMagic &&
        SocketReadLE32(payload + 4) == kFrameHeaderSize) {
        // If the header claims 100 bytes and 20 follow it, size becomes 20, which keeps the copy
        // below inside the message.
        uint32_t claimed = SocketReadLE32(payload + 8);
        // A datagram may claim more than it carries: only what came is delivered.
        uint32_t carried = (uint32_t)(length - (int)kFrameHeaderSize);
        size = (int)(claimed < carried ? claimed : carried);
        payload += kFrameHeaderSize;
    }
    // An empty payload still raises an event, with size 0. If no buffer can be made, the message
    // is dropped.
    int buffer = CreateBuffer(size, 0 /* buffer_fixed */, 1);
    if (buffer < 0) return;
    if (size > 0) {
        if (IBuffer* b = GetIBuffer(buffer)) std::memcpy(b->data, payload, (size_t)size);
    }
    ThrowNetworkEvent(m_id, buffer, size);
}

// Reads until ReadFrom fails; each datagram is a message of its own, so nothing is held between
// reads.
void vxSocket::ProcessUDP()
{
    if (m_descriptor < 0) return;
    while (true) {
        int waiting = Peek();
        // The buffer must take the whole datagram, as a datagram read discards what doesn't fit.
        // From 10000 bytes with 60000 waiting, one step would give 42768, so it goes straight to
        // 60000.
        if (waiting > (int)m_recv.size())
            m_recv.resize(m_recv.size() + 32768 > (size_t)waiting ? m_recv.size() + 32768 : (size_t)waiting);
        char from[64] = {};
        int port = 0;
        // A datagram of 0 bytes reports nothing waiting; the read is not blocking, so it is still taken.
        int n = ReadFrom(m_recv.data(), (int)m_recv.size(), MSG_DONTWAIT, from, &port);
        if (n < 0) break;
        // Stored before delivery, so that a handler finds the sender of this very datagram in the
        // socket.
        std::memcpy(m_addressText, from, sizeof m_addressText);
        m_port = port;
        if (m_reliableUDP && g_pfnReliableUDPFilter) {
            int outLength = 0;
            const uint8_t* payload = g_pfnReliableUDPFilter(this, m_recv.data(), n, &outLength);
            if (payload) HandleMessage(nullptr, payload, outLength);
        } else {
            HandleMessage(nullptr, m_recv.data(), n);
        }
        if (n == 0 && waiting == 0) break;
    }
}

// Blocks until data comes, the time-out passes or the connection ends, and returns the length or
// 0. Off the WebSocket path, wanted is an upper bound, not a minimum. The data stays in the
// socket's buffers, so it must be used before the next read.
int vxSocket::WaitForData(int timeout, int wanted, uint8_t** data)
{
    if (data) *data = nullptr;
    if (wanted <= 0) return 0;
    if (m_recv.empty()) AllocateBuffer(65536);
    const int64_t start = NowMs();
    while (true) {
        if (m_descriptor < 0) return 0;
        if (m_kind == eSocketType_WebSocket && m_handshakeState != 4) {
            // Leaves room for the WebSocket frame head, 2 bytes or 4 from a payload of 126 on: 125
            // wanted asks for 127, 126 for 130.
            int ask = wanted + (wanted >= 126 ? 4 : 2);
            if ((int)m_recv.size() < ask) m_recv.resize((size_t)ask + 16384);
            int n = Peek() > 0 ? Read(m_recv.data(), ask, MSG_DONTWAIT) : 0;
            // Held bytes may already contain a whole message, so unpacking is tried even when
            // nothing new was read.
            if (n > 0 || m_wsHeld > 0) {
                uint8_t* cursor = m_recv.data();
                uint8_t* end = cursor + (n > 0 ? n : 0);
                uint8_t* message;
                int length;
                if (UnpackWS(cursor, end, message, length)) {
                    if (cursor < end) {
                        // Frames behind this message stay for the next read.
                        if ((int)m_event.size() < length) m_event.resize((size_t)length);
                        if (length) std::memcpy(m_event.data(), message, (size_t)length);
                        message = m_event.data();
                        HoldWS(cursor, (int)(end - cursor));
                    }
                    if (data) *data = message;
                    return length;
                }
                if (m_refused) return 0;
            }
        } else {
            int ask = wanted < (int)m_recv.size() ? wanted : (int)m_recv.size();
            int n = Peek() > 0 ? Read(m_recv.data(), ask, MSG_DONTWAIT) : 0;
            if (n > 0) {
                if (data) *data = m_recv.data();
                return n;
            }
        }
        // A stream whose peer has closed has nothing more to give: no use waiting on it.
        char probe;
        // Nothing waiting can mean idle or closed. The peeking recv tells them apart without
        // taking a byte: 0 for a closed peer, -1 for an idle one.
        if (SocketKind_IsStream(m_kind) && Peek() == 0 && recv(m_descriptor, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            return 0;
        // The awaited answer may come from a server in this process, which the per-step pass can't
        // run while this loop holds the lock.
        PollServersOnly();
        int64_t elapsed = NowMs() - start;
        // A time-out of 0 makes one attempt and gives up without a log line.
        if (elapsed >= timeout) {
            if (timeout > 0) dbg_csol->Output("Socket(%d): Synchronous read timed out.\n", m_id);
            return 0;
        }
        // Sleep until something arrives, briefly, so that an in-process server is polled again.
        pollfd p{m_descriptor, POLLIN, 0};
        poll(&p, 1, 1);
    }
}
