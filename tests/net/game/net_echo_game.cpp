// The compiled code of the network echo game: one instance runs a server, the other connects
// to it with the engine handshake over loopback, and the two exchange 1,000 framed messages,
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

int s_server = -1, s_port = -1, s_connection = -1, s_client = -1;
int s_sent = 0, s_echoed = 0, s_served = 0, s_outOfOrder = 0;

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
    s_server = Net_OpenServer(eSocketType_TCP, 0, 4, false);
    s_port = s_server >= 0 ? Net_Server(s_server)->Port() : -1;
    Trace(self, "server %s", s_server >= 0 && s_port > 0 ? "listening" : "failed");
}

void kvl_Object_obj_server_Other_68(CInstance* self, CInstance*)
{
    const int type = (int)Find(self, "type");
    if (type == 1 && (int)Find(self, "id") == s_server) {
        s_connection = (int)Find(self, "socket");
        Trace(self, "server: a client connected from %s", FindText(self, "ip").c_str());
    } else if (type == 3 && (int)Find(self, "id") == s_connection) {
        // Echo what came, as it came.
        const int buffer = (int)Find(self, "buffer");
        const int size = (int)Find(self, "size");
        IBuffer* b = GetIBuffer(buffer);
        if (b && size == (int)Num(self, fn::buffer_get_size, {buffer})) {
            Net_Socket(s_connection)->SendPacket(b->data, size);
            ++s_served;
        }
    } else if (type == 2 && (int)Find(self, "id") == s_server) {
        Trace(self, "server: the client left after %d messages", s_served);
        FreeSocket(s_server);
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_client_Create_0(CInstance* self, CInstance*)
{
    s_client = Net_OpenSocket(eSocketType_TCP);
    // The synchronous handshake: the server in this process answers while the client waits.
    const int rc = Net_Socket(s_client)->ConnectWrap("127.0.0.1", s_port, true);
    Trace(self, "client: connect %d", rc);
}

void kvl_Object_obj_client_Step_0(CInstance* self, CInstance*)
{
    // A batch at a time: the frames of one batch arrive together and are taken apart again.
    if (s_echoed != s_sent || s_sent >= kMessages) return;
    for (int i = 0; i < kBatch && s_sent < kMessages; ++i, ++s_sent) {
        const std::string m = Message(s_sent);
        Net_Socket(s_client)->SendPacket(m.data(), (int)m.size());
    }
}

void kvl_Object_obj_client_Other_68(CInstance* self, CInstance*)
{
    if ((int)Find(self, "type") != 3 || (int)Find(self, "id") != s_client) return;
    int n = -1;
    std::string text;
    ReadMessage(self, (int)Find(self, "buffer"), &n, &text);
    char expected[32];
    std::snprintf(expected, sizeof expected, "message %d", s_echoed);
    if (n != s_echoed || text != expected) {
        if (s_outOfOrder == 0) Trace(self, "client: message %d came as %d \"%s\"", s_echoed, n, text.c_str());
        ++s_outOfOrder;
    }
    if (++s_echoed == kMessages) {
        Trace(self, "client: %d echoes, %d out of order, last \"%s\"", s_echoed, s_outOfOrder, text.c_str());
        FreeSocket(s_client);
    }
}
