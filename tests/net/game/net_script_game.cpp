// The compiled code of the network script game: everything goes through the network built-ins.
// One instance opens a server, another connects to it over loopback with the engine handshake,
// the two exchange a greeting and a reply through network_send_packet, and the client leaves;
// a third sends two reliable datagrams between two UDP sockets. Each reads the network events'
// maps and prints what it found. Scripts cannot ask a server which port it took, so the server
// tries ports upward from a base until one is free, as a game would.
#include <string>

#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int kBufferGrow = 1;
constexpr int kBufferString = 11;
constexpr int kFirstPort = 47310;
constexpr int kPortTries = 200;

int s_server = -1, s_port = -1, s_client = -1, s_connection = -1;
int s_udpA = -1, s_udpB = -1, s_udpPort = -1, s_udpSeen = 0;
bool s_tcpDone = false;

double Find(CInstance* self, const char* key)
{
    return Num(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

std::string FindText(CInstance* self, const char* key)
{
    return Text(self, fn::ds_map_find_value, {test_game::Get(self, var::async_load), key});
}

// A buffer holding the text with its zero, and its size.
int TextBuffer(CInstance* self, const char* text, int* size)
{
    const int b = (int)Num(self, fn::buffer_create, {16, kBufferGrow, 1});
    Do(self, fn::buffer_write, {b, kBufferString, text});
    *size = (int)Num(self, fn::buffer_tell, {b});
    return b;
}

int SendText(CInstance* self, int socket, const char* text)
{
    int size = 0;
    const int b = TextBuffer(self, text, &size);
    const int sent = (int)Num(self, fn::network_send_packet, {socket, b, size});
    Do(self, fn::buffer_delete, {b});
    return sent;
}

std::string Payload(CInstance* self) { return Text(self, fn::buffer_read, {Find(self, "buffer"), kBufferString}); }

void EndWhenDone(CInstance* self)
{
    if (s_tcpDone && s_udpSeen == 2) test_game::GameEnd(self);
}

}  // namespace

void kvl_Object_obj_server_Create_0(CInstance* self, CInstance*)
{
    for (int i = 0; i < kPortTries && s_server < 0; ++i) {
        s_server = (int)Num(self, fn::network_create_server, {0, kFirstPort + i, 4});
        if (s_server >= 0) s_port = kFirstPort + i;
        // The runner's word for a taken port ends without a newline: the line is ended here, or
        // the next trace would start inside it.
        else test_game::Print(self, "");
    }
    Trace(self, "server %d %s", s_server, s_server >= 0 ? "listening" : "failed");
}

void kvl_Object_obj_server_Other_68(CInstance* self, CInstance*)
{
    const int type = (int)Find(self, "type");
    if (type == 1 && (int)Find(self, "id") == s_server) {
        s_connection = (int)Find(self, "socket");
        Trace(self, "server: connect event socket %d, port %s, other port %s, ip %s", s_connection,
              (int)Find(self, "port") == s_port ? "the server's" : "wrong",
              Find(self, "other_port") > 0 ? "set" : "missing", FindText(self, "ip").c_str());
        Trace(self, "server: greeting sent %d", SendText(self, s_connection, "hello client"));
    } else if (type == 3 && (int)Find(self, "id") == s_connection) {
        Trace(self, "server: data event size %d, ip %s: \"%s\"", (int)Find(self, "size"), FindText(self, "ip").c_str(),
              Payload(self).c_str());
    } else if (type == 2 && (int)Find(self, "id") == s_server) {
        Trace(self, "server: disconnect event socket %s, ip %s",
              (int)Find(self, "socket") == s_connection ? "the client's" : "wrong", FindText(self, "ip").c_str());
        Do(self, fn::network_destroy, {s_server});
        s_tcpDone = true;
        EndWhenDone(self);
    }
}

void kvl_Object_obj_client_Create_0(CInstance* self, CInstance*)
{
    s_client = (int)Num(self, fn::network_create_socket, {0});
    // The server in this process answers the handshake while the connect waits.
    Trace(self, "client: connect %d", (int)Num(self, fn::network_connect, {s_client, "127.0.0.1", s_port}));
}

void kvl_Object_obj_client_Other_68(CInstance* self, CInstance*)
{
    if ((int)Find(self, "type") != 3 || (int)Find(self, "id") != s_client) return;
    Trace(self, "client: data event size %d, ip %s, port %s: \"%s\"", (int)Find(self, "size"),
          FindText(self, "ip").c_str(), (int)Find(self, "port") == s_port ? "the server's" : "wrong",
          Payload(self).c_str());
    SendText(self, s_client, "thanks, bye");
    Do(self, fn::network_destroy, {s_client});
}

void kvl_Object_obj_udp_Create_0(CInstance* self, CInstance*)
{
    for (int i = 0; i < kPortTries && s_udpA < 0; ++i) {
        s_udpA = (int)Num(self, fn::network_create_socket_ext, {1, kFirstPort + i});
        if (s_udpA >= 0) s_udpPort = kFirstPort + i;
    }
    s_udpB = (int)Num(self, fn::network_create_socket, {1});
    Do(self, fn::network_set_config, {2, s_udpA});
    Do(self, fn::network_set_config, {2, s_udpB});
    for (const char* text : {"first reliable", "second reliable"}) {
        int size = 0;
        const int b = TextBuffer(self, text, &size);
        Trace(self, "udp: reliable send %s",
              (int)Num(self, fn::network_send_udp, {s_udpB, "127.0.0.1", s_udpPort, b, size}) == size ? "took the size"
                                                                                                      : "failed");
        Do(self, fn::buffer_delete, {b});
    }
}

void kvl_Object_obj_udp_Other_68(CInstance* self, CInstance*)
{
    if ((int)Find(self, "type") != 3 || (int)Find(self, "id") != s_udpA) return;
    ++s_udpSeen;
    Trace(self, "udp: data event size %d, ip %s: \"%s\"", (int)Find(self, "size"), FindText(self, "ip").c_str(),
          Payload(self).c_str());
    EndWhenDone(self);
}
