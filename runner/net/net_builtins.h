// The network built-ins scripts reach the socket table through, in their registration order.
#pragma once

// Empties the socket table and registers the seventeen network built-ins.
void InitNetworkingFunctions();
// Closes every socket and server of the table.
void QuitNetworkingFunctions();

// network_set_config options.
enum : int {
    kNetConfigConnectTimeout = 0,
    kNetConfigAsyncConnect = 1,
    kNetConfigReliableOn = 2,
    kNetConfigReliableOff = 3,
    kNetConfigAvoidTimeWait = 4,
    // Servers and bound sockets listen on every local address instead of loopback alone.
    kNetConfigBindAny = 5,
};
