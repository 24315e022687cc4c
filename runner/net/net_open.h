// Opening sockets and servers in the socket table: what the creating network built-ins do once
// their arguments are checked, and how native code and tests open them.
#pragma once

#include "runner/net/net_socket.h"

// A socket in a new entry with a 64 KiB receive buffer; datagram kinds get their OS socket now,
// stream kinds when they connect. Answers the id, or -1 when the table is full.
int Net_OpenSocket(eSocketType kind);
// A server in a new entry listening at port (0 lets the system choose; vxServer::Port says
// which). Answers the id, or -1 when the table is full or the server cannot start.
int Net_OpenServer(eSocketType kind, int port, int maxClients, bool raw);
// The entry's socket, or a server entry's main socket; null for a free or bad id.
vxSocket* Net_Socket(int id);
vxServer* Net_Server(int id);
