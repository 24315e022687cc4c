// The compiled code of the network echo game: one instance runs two servers, the other connects
// to them with the engine handshake over loopback, plainly and inside WebSocket messages, and
// over each connection the two exchange 1,000 framed messages,
// each a counter and a text, read back by the scripts from the network events' maps and
// buffers. The sockets are opened through the socket layer itself until the network built-ins
// exist; everything else (the per-step pass, the events, their maps and buffers) is the runner's.
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/data/buffer_handles.h"
#include "runner/net/net_open.h"
#include "runner/net/net_server.h"
#include "runner/net/net_table.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kMessages = 1000;
constexpr int kBatch = 50;
constexpr int kBufferU32 = 5;
constexpr int kBufferString = 11;

// One pair over plain TCP and one inside WebSocket messages, side by side.
struct SPair {
    const char* name;
    eSocketType kind;
    int server = -1, port = -1, connection = -1, client = -1;
    int sent = 0, echoed = 0, served = 0, outOfOrder = 0;
};
SPair s_pairs[2] = {{"tcp", eSocketType_TCP}, {"websocket", eSocketType_WebSocket}};
int s_left = 0;

int Send(int id, const void* data, int size)
{
    vxSocket* s = Net_Socket(id);
    if (!s) return -1;
    return s->m_kind == eSocketType_WebSocket ? s->SendWSPacket(data, size, true) : s->SendPacket(data, size);
}

double Find(CInstance* self, const char* key)
{
    return Num(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

std::string FindText(CInstance* self, const char* key)
{
    RValue r = Call(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
    const char* t = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r) : nullptr;
    std::string out = t ? t : "";
    FREE_RValue(&r);
    return out;
}

// The message: its number as a u32, then a text with its terminating zero.
std::string Message(int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "message %d", n);
    std::string m(4, '\0');
    for (int b = 0; b < 4; ++b) m[(size_t)b] = (char)((n >> (b * 8)) & 0xFF);
    return m + text + std::string(1, '\0');
}

// Reads the number and the text of a received message through the buffer built-ins.
bool ReadMessage(CInstance* self, int buffer, int* n, std::string* text)
{
    RValue number = Call(self, fn::buffer_read, {buffer, kBufferU32});
    *n = (int)kvl::Real(number);
    FREE_RValue(&number);
    RValue r = Call(self, fn::buffer_read, {buffer, kBufferString});
    const char* t = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r) : nullptr;
    *text = t ? t : "";
    FREE_RValue(&r);
    return t != nullptr;
}

}  // namespace

void kvl_Object_obj_server_Create_0(CInstance* self, CInstance*)
{
    for (SPair& p : s_pairs) {
        p.server = Net_OpenServer(p.kind, 0, 4, false);
        p.port = p.server >= 0 ? Net_Server(p.server)->Port() : -1;
        Trace(self, "%s server %s", p.name, p.server >= 0 && p.port > 0 ? "listening" : "failed");
    }
}

void kvl_Object_obj_server_Other_68(CInstance* self, CInstance*)
{
    const int type = (int)Find(self, "type");
    const int id = (int)Find(self, "id");
    for (SPair& p : s_pairs) {
        if (type == 1 && id == p.server) {
            p.connection = (int)Find(self, "socket");
            Trace(self, "%s server: a client connected from %s", p.name, FindText(self, "ip").c_str());
        } else if (type == 3 && id == p.connection) {
            // Echo what came, as it came.
            const int buffer = (int)Find(self, "buffer");
            const int size = (int)Find(self, "size");
            IBuffer* b = GetIBuffer(buffer);
            if (b && size == (int)Num(self, fn::buffer_get_size, {buffer}) && Send(p.connection, b->data, size) > 0)
                ++p.served;
        } else if (type == 2 && id == p.server) {
            Trace(self, "%s server: the client left after %d messages", p.name, p.served);
            FreeSocket(p.server);
            if (++s_left == 2) test_game::GameEnd(self);
        }
    }
}

void kvl_Object_obj_client_Create_0(CInstance* self, CInstance*)
{
    for (SPair& p : s_pairs) {
        p.client = Net_OpenSocket(p.kind);
        // The synchronous handshake: the server in this process answers while the client waits.
        const int rc = Net_Socket(p.client)->ConnectWrap("127.0.0.1", p.port, true);
        Trace(self, "%s client: connect %d", p.name, rc);
    }
}

void kvl_Object_obj_client_Step_0(CInstance* self, CInstance*)
{
    // A batch at a time: the frames of one batch arrive together and are taken apart again.
    for (SPair& p : s_pairs) {
        if (p.echoed != p.sent || p.sent >= kMessages) continue;
        for (int i = 0; i < kBatch && p.sent < kMessages; ++i, ++p.sent) {
            const std::string m = Message(p.sent);
            Send(p.client, m.data(), (int)m.size());
        }
    }
}

void kvl_Object_obj_client_Other_68(CInstance* self, CInstance*)
{
    if ((int)Find(self, "type") != 3) return;
    const int id = (int)Find(self, "id");
    for (SPair& p : s_pairs) {
        if (id != p.client) continue;
        int n = -1;
        std::string text;
        ReadMessage(self, (int)Find(self, "buffer"), &n, &text);
        char expected[32];
        std::snprintf(expected, sizeof expected, "message %d", p.echoed);
        if (n != p.echoed || text != expected) {
            if (p.outOfOrder == 0)
                Trace(self, "%s client: message %d came as %d \"%s\"", p.name, p.echoed, n, text.c_str());
            ++p.outOfOrder;
        }
        if (++p.echoed == kMessages) {
            Trace(self, "%s client: %d echoes, %d out of order, last \"%s\"", p.name, p.echoed, p.outOfOrder,
                  text.c_str());
            FreeSocket(p.client);
        }
    }
}
