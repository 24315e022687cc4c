// The client's side of the connection handshake: synchronous in ConnectWrap, or step by step
// from the per-step Process when connects are asynchronous.
#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/net/net_events.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

// Puts a little-endian word together byte by byte, whatever the host's byte order: 0C 00 00 00
// reads as 12. The top byte is cast first so that the shift cannot run into the sign bit of an
// int.
uint32_t ReadLE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

// Milliseconds each synchronous step may wait. It is separate from g_network_connect_timeout,
// which limits the steps driven by Process.
constexpr int kSyncStepTimeout = 5000;

// The confirmation is two signature words followed by its own size, 12. The length is compared
// first, so the words are never read from a shorter answer.
bool IsConfirmation(const uint8_t* data, int n)
{
    return n == kHandshakeConfirmSize && data && ReadLE32(data) == kHandshakeConfirm1 &&
           ReadLE32(data + 4) == kHandshakeConfirm2 && ReadLE32(data + 8) == 12;
}

void ReportBadConfirmation(const uint8_t* data, int n)
{
    uint32_t w[3] = {};
    // Reads only words that arrived whole; the others stay zero in the log. With 8 bytes received,
    // the first two are shown and the third is 0.
    for (int i = 0; i < 3 && data && (i + 1) * 4 <= n; ++i) w[i] = ReadLE32(data + i * 4);
    dbg_csol->Output("ProcessKVSHandshakeData2 failed size %d expected %d SIG1 %d SIG2 %d Size %d\n", n, 12, (int)w[0],
                     (int)w[1], (int)w[2]);
}

// The clock counts microseconds and the setting milliseconds, so 3000 becomes 3,000,000. The cast
// comes before the multiplication to keep a large setting from overflowing an int.
bool TimedOut(int64_t start, int64_t now) { return now - start > (int64_t)g_network_connect_timeout * 1000; }

}  // namespace

// Checks the server's greeting and sends the answer. A caller that already holds the bytes passes
// them in; with null data they are taken from the socket, waiting up to timeout. On failure the
// socket stays open, because the caller decides whether to close it or try again.
bool vxSocket::ProcessKVSHandshakeData1(int timeout, const uint8_t* data, int length)
{
    uint8_t* got = const_cast<uint8_t*>(data);
    int n = length;
    if (!data) n = WaitForData(timeout, kHandshakeGreetingSize, &got);
    // The length is tested before the compare, so memcmp never reads past a short answer.
    if (n != kHandshakeGreetingSize || !got || std::memcmp(got, kHandshakeGreeting, kHandshakeGreetingSize) != 0) {
        if (!got || n <= 0) {
            dbg_csol->Output("Process Handshake failed size %d expected %d returned NULL buffer\n", n,
                             kHandshakeGreetingSize);
        } else {
            // The received bytes need not end in a zero, so the text is built with an explicit
            // length, at most 64: a reply of 200 bytes is logged by its first 64.
            std::string text(reinterpret_cast<const char*>(got), (size_t)(n < 64 ? n : 64));
            dbg_csol->Output("Process Handshake failed size %d expected %d returned %s\n", n, kHandshakeGreetingSize,
                             text.c_str());
        }
        return false;
    }
    uint8_t answer[kHandshakeAnswerSize];
    Handshake_Answer(answer);
    if (m_kind == eSocketType_WebSocket) SendWSPacket(answer, sizeof answer, false);
    else Write(answer, sizeof answer);
    return true;
}

// Step two of the synchronous path only; ProcessKVSHandshake makes the same check itself. Closing
// the socket after a failure is left to ConnectWrap.
bool vxSocket::ProcessKVSHandshakeData2(int timeout)
{
    uint8_t* got = nullptr;
    int n = WaitForData(timeout, kHandshakeConfirmSize, &got);
    if (IsConfirmation(got, n)) {
        dbg_csol->Output("ProcessKVSHandshakeData2 returning true %d\n", m_id);
        return true;
    }
    ReportBadConfirmation(got, n);
    return false;
}

// Connects and then, if handshake is set, carries out the engine's handshake. Answers 0 on
// success. In asynchronous mode, 0 means only that the connect has begun: the outcome comes later
// as an event thrown by Process.
int vxSocket::ConnectWrap(const char* host, int port, bool handshake)
{
    int rc = Connect(host, port);
    if (rc != 0) {
        dbg_csol->Output("Socket ConnectWrap failed error:%d\n", rc);
        return rc;
    }
    if (g_network_async_connect) {
        // Tells Process to go on to the handshake once the connect has finished. m_engineHandshake
        // separately records whether the greeting steps are wanted, as a WebSocket needs its
        // upgrade even without them.
        m_handshakeAfterConnect = true;
        m_engineHandshake = handshake;
        dbg_csol->Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n",
                         handshake ? 1 : 0, m_id);
        return 0;
    }
    bool answered = false;
    if (m_kind == eSocketType_WebSocket) {
        SendWSHandshake(host);
        int ws = ProcessKVSHandshakeWS(kSyncStepTimeout, handshake);
        if (ws == 0) {
            dbg_csol->Output("Socket(%d): synchronous WebSocket handshake failed.\n", m_id);
            return -1;
        }
        dbg_csol->Output("Socket(%d): synchronous WebSocket handshake completed.\n", m_id);
        if (!handshake) return 0;
        // A result of 2 means the greeting came along with the upgrade reply and is already
        // answered, so step one must be skipped. Waiting for a second greeting would only run into
        // the timeout.
        answered = ws == 2;
    } else if (!handshake) {
        return 0;
    }
    if (!answered && !ProcessKVSHandshakeData1(kSyncStepTimeout)) {
        dbg_csol->Output("Socket(%d): synchronous handshake step 1 failed.\n", m_id);
        Close();
        return -1;
    }
    dbg_csol->Output("Socket(%d): synchronous handshake step 1 completed.\n", m_id);
    if (ProcessKVSHandshakeData2(kSyncStepTimeout)) {
        dbg_csol->Output("Socket(%d): synchronous handshake step 2 completed.\n", m_id);
        return 0;
    }
    dbg_csol->Output("Socket(%d): synchronous handshake step 2 failed.\n", m_id);
    Close();
    return -1;
}

// Called every step to move an asynchronous connect along without blocking. It first settles the
// connect and then, in the same call if it succeeded, starts the handshake. One event is thrown
// when the outcome is known, and the flag for that phase is cleared before it, so the event is not
// repeated.
void vxSocket::Process()
{
    if (m_connecting) {
        pollfd p{m_descriptor, POLLOUT, 0};
        // A timeout of 0 makes poll answer at once. Without a descriptor the socket counts as not
        // writable, and the attempt ends through the timeout below.
        bool writable = m_descriptor >= 0 && poll(&p, 1, 0) > 0;
        if (writable) {
            int error = 0;
            socklen_t len = sizeof error;
            // A non-blocking connect makes the socket writable on failure as well as on success.
            // Only SO_ERROR tells which it was.
            getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &len);
            m_connectStart = 0;
            m_connecting = false;
            if (error != 0) {
                Close();
                ThrowNonBlockingConnectSocketNetworkEvent(m_id, false);
            } else if (m_handshakeAfterConnect) {
                m_handshakeState = 0;
                m_handshaking = true;
            } else {
                ThrowNonBlockingConnectSocketNetworkEvent(m_id, true);
            }
        } else if (TimedOut(m_connectStart, Timing_Time())) {
            m_connecting = false;
            m_connectStart = 0;
            Close();
            ThrowNonBlockingConnectSocketNetworkEvent(m_id, false);
        }
    }
    if (m_handshaking) {
        int result = ProcessKVSHandshake();
        if (result == KVS_HANDSHAKE_COMPLETE) {
            m_handshaking = false;
            ThrowNonBlockingConnectSocketNetworkEvent(m_id, true);
        } else if (result == KVS_HANDSHAKE_FAILED) {
            m_handshaking = false;
            ThrowNonBlockingConnectSocketNetworkEvent(m_id, false);
        }
    }
}

// Advances the handshake by at most one state per call. State 0 starts it, 4 waits for the
// WebSocket upgrade, 1 for the greeting and 3 for the confirmation. A plain socket goes 0, 1, 3; a
// WebSocket goes 0, 4, 1, 3, or straight from 4 to 3 if the greeting came with the upgrade.
// Without the engine handshake, a WebSocket is done after 4.
int vxSocket::ProcessKVSHandshake()
{
    const int64_t now = Timing_Time();
    switch (m_handshakeState) {
    case 0:
        m_handshakeStart = now;
        if (m_kind == eSocketType_WebSocket) {
            dbg_csol->Output("Starting WebSocket handshake for socket(%d) at t=%lld\n", m_id, (long long)now);
            SendWSHandshake(m_addressText);
            m_handshakeState = 4;
        } else if (!m_engineHandshake) {
            dbg_csol->Output("ProcessKVSHandshake shouldn't happen %d\n", m_id);
            return KVS_HANDSHAKE_COMPLETE;
        } else {
            dbg_csol->Output("Starting KVS handshake for socket(%d) at t=%lld\n", m_id, (long long)now);
            m_handshakeState = 1;
        }
        break;
    case 1: {
        // On a WebSocket the greeting comes inside a frame: its bytes are more than the greeting's.
        const bool ws = m_kind == eSocketType_WebSocket;
        if (Peek() < kHandshakeGreetingSize && !(ws && m_wsHeld > 0)) {
            if (TimedOut(m_handshakeStart, now)) {
                dbg_csol->Output("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", m_id,
                                 (long long)m_handshakeStart, (long long)now);
                Close();
                return KVS_HANDSHAKE_FAILED;
            }
            break;
        }
        if (!ProcessKVSHandshakeData1(0)) {
            // A failed read on a WebSocket may just mean that the frame is not complete yet. While
            // bytes are held, the socket is open and not refused, and time is left, the state
            // stays at 1 and the next step tries again.
            if (ws && !m_refused && m_descriptor >= 0 && !TimedOut(m_handshakeStart, now) && m_wsHeld > 0) break;
            dbg_csol->Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", m_id);
            Close();
            return KVS_HANDSHAKE_FAILED;
        }
        dbg_csol->Output("Socket(%d): Handshake step 1 completed.\n", m_id);
        // Each step gets the full timeout of its own, so the clock starts again here.
        m_handshakeStart = now;
        m_handshakeState = 3;
        break;
    }
    case 3: {
        const int waiting = Peek();
        dbg_csol->Output("Socket(%d): Waiting for handshake step 2 (have %d, need %d)\n", m_id, waiting, 12);
        if (waiting < kHandshakeConfirmSize && !(m_kind == eSocketType_WebSocket && m_wsHeld > 0)) {
            if (TimedOut(m_handshakeStart, now)) {
                dbg_csol->Output("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", m_id,
                                 (long long)m_handshakeStart, (long long)now);
                Close();
                return KVS_HANDSHAKE_FAILED;
            }
            break;
        }
        uint8_t* got = nullptr;
        // The bytes are already there, so the wait is 0 and the step never blocks.
        int n = WaitForData(0, kHandshakeConfirmSize, &got);
        if (IsConfirmation(got, n)) {
            dbg_csol->Output("ProcessKVSHandshakeData2 returning true %d\n", m_id);
            dbg_csol->Output("Socket(%d): Handshake completed.\n", m_id);
            return KVS_HANDSHAKE_COMPLETE;
        }
        ReportBadConfirmation(got, n);
        dbg_csol->Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", m_id);
        Close();
        return KVS_HANDSHAKE_FAILED;
    }
    case 4: {
        const int waiting = Peek();
        dbg_csol->Output("Socket(%d): Waiting for websocket handshake (have %d, need %d)\n", m_id, waiting, 13);
        // Too few bytes for a reply: stay in this state until more arrive or the time runs out.
        if (waiting < 13) {
            if (TimedOut(m_handshakeStart, now)) {
                dbg_csol->Output("Socket(%d): WebSocket handshake expired (start=%lld, now=%lld).\n", m_id,
                                 (long long)m_handshakeStart, (long long)now);
                Close();
                return KVS_HANDSHAKE_FAILED;
            }
            break;
        }
        int ws = ProcessKVSHandshakeWS(0, m_engineHandshake);
        if (ws == 0) return KVS_HANDSHAKE_FAILED;
        dbg_csol->Output("Socket(%d): WebSocket handshake completed.\n", m_id);
        if (!m_engineHandshake) return KVS_HANDSHAKE_COMPLETE;
        m_handshakeStart = now;
        // As in ConnectWrap, 2 means the greeting has been answered already, so only the
        // confirmation is still to come.
        if (ws == 2) {
            dbg_csol->Output("Socket(%d): Handshake step 1 completed (was after WS handshake).\n", m_id);
            m_handshakeState = 3;
        } else {
            m_handshakeState = 1;
        }
        break;
    }
    default:
        // Any state without a case above ends the handshake instead of leaving it pending for
        // ever.
        Close();
        return KVS_HANDSHAKE_FAILED;
    }
    dbg_csol->Output("ProcessKVSHandshake returning KVS_HANDSHAKE_PENDING %d\n", m_id);
    return KVS_HANDSHAKE_PENDING;
}
