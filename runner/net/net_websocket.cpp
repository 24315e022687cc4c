// WebSocket over TCP: the upgrade on both sides, frame unpacking (fragments, ping, close) and
// sending one binary frame per message, masked on the client side.
#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/base64.h"
#include "runner/core/checksum.h"
#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/net/net_events.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

constexpr char kWebSocketGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr int kOpContinuation = 0, kOpText = 1, kOpBinary = 2, kOpClose = 8, kOpPing = 9, kOpPong = 10;

void WriteLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

bool Equal(const uint8_t* from, const uint8_t* to, const char* text)
{
    size_t n = std::strlen(text);
    return (size_t)(to - from) == n && std::memcmp(from, text, n) == 0;
}

bool Contains(const uint8_t* from, const uint8_t* to, const char* text)
{
    size_t n = std::strlen(text);
    for (const uint8_t* p = from; p + n <= to; ++p)
        if (std::memcmp(p, text, n) == 0) return true;
    return false;
}

void MaskKey(uint8_t key[4])
{
    if (getrandom(key, 4, 0) != 4) {
        // No entropy source answered: the clock still gives each frame a different key.
        uint64_t t = (uint64_t)Timing_Time() * 0x9E3779B97F4A7C15ull;
        std::memcpy(key, &t, 4);
    }
}

}  // namespace

void WebSocket_AcceptValue(const char* key, int keyLength, char* out)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(key), (unsigned)keyLength);
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(kWebSocketGuid), sizeof kWebSocketGuid - 1);
    SHA1Result(&ctx);
    uint8_t digest[20];
    for (int i = 0; i < 5; ++i) {
        uint32_t w = ctx.Message_Digest[i];
        digest[i * 4] = uint8_t(w >> 24);
        digest[i * 4 + 1] = uint8_t(w >> 16);
        digest[i * 4 + 2] = uint8_t(w >> 8);
        digest[i * 4 + 3] = uint8_t(w);
    }
    base64_encode(digest, sizeof digest, out);
}

bool vxSocket::HoldWS(uint8_t* from, int count)
{
    if (from >= m_wsHold.data() && from < m_wsHold.data() + m_wsHold.size()) {
        std::memmove(m_wsHold.data(), from, (size_t)count);
    } else {
        if ((int)m_wsHold.size() < count) m_wsHold.resize((size_t)count);
        std::memcpy(m_wsHold.data(), from, (size_t)count);
    }
    m_wsHeld = count;
    return false;
}

bool vxSocket::UnpackWS(uint8_t*& cursor, uint8_t*& end, uint8_t*& message, int& length)
{
    if (m_kind != eSocketType_WebSocket || (m_server && m_connectionState == kConnAwaitUpgrade)) {
        if (cursor >= end) return false;
        message = cursor;
        length = (int)(end - cursor);
        cursor = end;
        return true;
    }
    if (m_wsHeld > 0) {
        size_t n = cursor < end ? (size_t)(end - cursor) : 0;
        size_t total = (size_t)m_wsHeld + n;
        if (m_wsHold.size() < total) m_wsHold.resize(total);
        if (n) std::memcpy(m_wsHold.data() + m_wsHeld, cursor, n);
        m_wsHeld = 0;
        cursor = m_wsHold.data();
        end = cursor + total;
    }
    while (cursor < end) {
        const int64_t avail = end - cursor;
        if (avail < 2) break;
        const uint8_t b0 = cursor[0], b1 = cursor[1];
        const bool fin = (b0 & 0x80) != 0;
        const int op = b0 & 0x0F;
        const bool masked = (b1 & 0x80) != 0;
        int64_t head = 2;
        uint64_t n = b1 & 0x7F;
        if (n == 126) {
            if (avail < 4) break;
            n = ((uint64_t)cursor[2] << 8) | cursor[3];
            head = 4;
        } else if (n == 127) {
            if (avail < 10) break;
            n = 0;
            for (int i = 0; i < 8; ++i) n = (n << 8) | cursor[2 + i];
            head = 10;
        }
        const uint64_t limit = (uint64_t)g_network_max_message + kFrameHeaderSize;
        if (n > limit || (op == kOpContinuation && (uint64_t)m_assembled + n > limit)) {
            dbg_csol->Output("Socket(%d): WebSocket message over the limit of %lld bytes; closing.\n", m_id,
                             (long long)limit);
            m_refused = true;
            m_assembled = 0;
            cursor = end;
            return false;
        }
        const uint8_t* key = cursor + head;
        if (masked) head += 4;
        if (avail < head || (uint64_t)(avail - head) < n) break;
        uint8_t* payload = cursor + head;
        if (masked)
            for (uint64_t i = 0; i < n; ++i) payload[i] ^= key[i & 3];
        uint8_t* next = payload + n;
        const int size = (int)n;
        switch (op) {
        case kOpText:
        case kOpBinary:
            if (fin) {
                cursor = next;
                m_assembled = 0;
                message = payload;
                length = size;
                return true;
            }
            if ((int)m_assembly.size() < size) m_assembly.resize((size_t)size);
            if (size) std::memcpy(m_assembly.data(), payload, (size_t)size);
            m_assembled = size;
            cursor = next;
            continue;
        case kOpContinuation:
            if (m_assembly.size() < (size_t)m_assembled + n) m_assembly.resize((size_t)m_assembled + n);
            if (size) std::memcpy(m_assembly.data() + m_assembled, payload, (size_t)size);
            m_assembled += size;
            cursor = next;
            if (!fin) continue;
            message = m_assembly.data();
            length = m_assembled;
            m_assembled = 0;
            return true;
        case kOpClose:
            if (size >= 2)
                dbg_csol->Output("Socket(%d): Connection closed, error code %d.\n", m_id,
                                 (payload[0] << 8) | payload[1]);
            else dbg_csol->Output("Socket(%d): Connection closed, no error.\n", m_id);
            cursor = end;
            return false;
        case kOpPing:
            SendWSFrame(kOpPong, nullptr, 0, payload, size);
            cursor = next;
            continue;
        case kOpPong:
            cursor = next;
            continue;
        default:
            dbg_csol->Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", m_id, op, b0,
                             (int)avail);
            cursor = end;
            return false;
        }
    }
    if (cursor < end) HoldWS(cursor, (int)(end - cursor));
    cursor = end;
    return false;
}

int vxSocket::SendWSFrame(int opcode, const uint8_t* head, int headLength, const uint8_t* data, int length)
{
    if (length < 0) return -1;
    const uint64_t n = (uint64_t)headLength + (uint64_t)length;
    const bool mask = m_server == nullptr;
    uint8_t header[14];
    int h = 0;
    header[h++] = uint8_t(0x80 | opcode);
    if (n <= 125) {
        header[h++] = uint8_t(n);
    } else if (n <= 65535) {
        header[h++] = 126;
        header[h++] = uint8_t(n >> 8);
        header[h++] = uint8_t(n);
    } else {
        header[h++] = 127;
        for (int i = 7; i >= 0; --i) header[h++] = uint8_t(n >> (i * 8));
    }
    uint8_t key[4] = {};
    if (mask) {
        header[1] |= 0x80;
        MaskKey(key);
        std::memcpy(header + h, key, 4);
        h += 4;
    }
    const size_t total = (size_t)h + n;
    if (m_send.size() < total) m_send.resize(total);
    uint8_t* out = m_send.data();
    std::memcpy(out, header, (size_t)h);
    if (headLength) std::memcpy(out + h, head, (size_t)headLength);
    if (length) std::memcpy(out + h + headLength, data, (size_t)length);
    if (mask)
        for (uint64_t i = 0; i < n; ++i) out[h + i] ^= key[i & 3];
    return Write(out, (int)total);
}

int vxSocket::SendWSPacket(const void* data, int length, bool framed)
{
    if (length < 0) return -1;
    if (g_DebugNetworkOutput) {
        dbg_csol->Output("WRI : ");
        debug_display_buffer(dbg_csol, static_cast<const uint8_t*>(data), length);
    }
    uint8_t head[kFrameHeaderSize];
    WriteLE32(head, kFrameMagic);
    WriteLE32(head + 4, kFrameHeaderSize);
    WriteLE32(head + 8, (uint32_t)length);
    return SendWSFrame(kOpBinary, framed ? head : nullptr, framed ? (int)kFrameHeaderSize : 0,
                       static_cast<const uint8_t*>(data), length);
}

int vxSocket::SendWSHandshake(const char* host)
{
    if (!host) host = "";
    // The host goes into a header line: a line break in it would write headers of its own.
    if (std::strpbrk(host, "\r\n")) return -1;
    uint8_t nonce[16];
    int64_t t1 = Timing_Time(), t2 = Timing_Time();
    std::memcpy(nonce, &t1, 8);
    std::memcpy(nonce + 8, &t2, 8);
    char key[32];
    base64_encode(nonce, sizeof nonce, key);
    std::string request = "GET / HTTP/1.1\r\nHost: ";
    request += host;
    request += ":" + std::to_string(m_port) + "\r\n";
    request += "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
    request += key;
    request += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    return Write(request.data(), (int)request.size());
}

int vxSocket::ProcessKVSHandshakeWS(int timeout, bool handshake)
{
    const int saved = m_handshakeState;
    m_handshakeState = 4;
    uint8_t* data = nullptr;
    int n = WaitForData(timeout, 65536, &data);
    m_handshakeState = saved;
    if (n < 12 || !data || std::memcmp(data, "HTTP/1.1 101", 12) != 0) {
        Close();
        return 0;
    }
    const uint8_t* headEnd = nullptr;
    for (int i = 0; i + 4 <= n; ++i)
        if (std::memcmp(data + i, "\r\n\r\n", 4) == 0) {
            headEnd = data + i + 4;
            break;
        }
    if (!headEnd) return 1;
    uint8_t* cursor = const_cast<uint8_t*>(headEnd);
    uint8_t* end = data + n;
    uint8_t* message;
    int length;
    if (handshake) {
        if (cursor >= end || !UnpackWS(cursor, end, message, length)) return 1;
        // What came behind the greeting is kept for the next read.
        if (cursor < end) HoldWS(cursor, (int)(end - cursor));
        return ProcessKVSHandshakeData1(0, message, length) ? 2 : 1;
    }
    while (!m_refused && UnpackWS(cursor, end, message, length)) SendDataToEvent(length, message);
    return 1;
}

void vxServer::ProcessWSLogin(vxSocket* socket, const uint8_t* data, int length)
{
    const char* failure = nullptr;
    const uint8_t* keyFrom = nullptr;
    const uint8_t* keyTo = nullptr;
    bool sawConnection = false, sawUpgrade = false;
    if (length < 4 || std::memcmp(data, "GET", 3) != 0) {
        failure = "first packet isn't a HTTP request";
        std::string dump = "Request data:";
        const int shown = length < 1024 ? length : 1024;
        for (int i = 0; i < shown; ++i) {
            char b[8];
            std::snprintf(b, sizeof b, data[i] >= 32 && data[i] <= 127 ? " %c" : " %02x", data[i]);
            dump += b;
        }
        dbg_csol->Output("%s\n", dump.c_str());
    }
    const uint8_t* end = data + (length > 0 ? length : 0);
    for (const uint8_t* p = data; !failure && p < end;) {
        const uint8_t* line = p;
        while (p < end && *p != '\r' && *p != '\n') ++p;
        const uint8_t* lineEnd = p;
        if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        const uint8_t* colon = static_cast<const uint8_t*>(std::memchr(line, ':', (size_t)(lineEnd - line)));
        if (!colon) continue;
        // The value follows ": "; a line that ends at its colon has an empty value.
        const uint8_t* value = colon + 2 < lineEnd ? colon + 2 : lineEnd;
        if (Equal(line, colon, "Sec-WebSocket-Key")) {
            keyFrom = value;
            keyTo = lineEnd;
        } else if (Equal(line, colon, "Connection")) {
            sawConnection = true;
            if (!Contains(value, lineEnd, "Upgrade")) failure = "'Connection' does not contain 'Upgrade'";
        } else if (Equal(line, colon, "Upgrade")) {
            sawUpgrade = true;
            if (lineEnd - value < 9 || std::memcmp(value, "websocket", 9) != 0)
                failure = "'Upgrade' is not 'websocket'";
        }
    }
    if (!failure && !keyFrom) failure = "'Sec-WebSocket-Key' was not sent";
    if (!failure && (!sawConnection || !sawUpgrade)) {
        if (!sawConnection && !sawUpgrade)
            dbg_csol->Output("Socket(%d): WS handshake failed (%s).\n", socket->m_id, "'Connection' was not sent");
        failure = sawConnection ? "'Upgrade' was not sent"
                  : !sawUpgrade ? "'Upgrade' was not sent"
                                : "'Connection' was not sent";
    }
    if (failure) {
        dbg_csol->Output("Socket(%d): WS handshake failed (%s).\n", socket->m_id, failure);
        Drop(socket);
        return;
    }
    char accept[32];
    WebSocket_AcceptValue(reinterpret_cast<const char*>(keyFrom), (int)(keyTo - keyFrom), accept);
    std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ";
    answer += accept;
    answer += "\r\n\r\n";
    socket->Write(answer.data(), (int)answer.size());
    dbg_csol->Output("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", socket->m_id);
    if (m_raw) {
        socket->m_connectionState = kConnConnected;
        ThrowConnectingSocketNetworkEvent(m_id, socket->m_id, socket->m_port, socket->m_otherPort,
                                          socket->m_addressText, true);
    } else {
        socket->m_connectionState = kConnAwaitAnswer;
        socket->SendWSPacket(kHandshakeGreeting, kHandshakeGreetingSize, false);
    }
}
