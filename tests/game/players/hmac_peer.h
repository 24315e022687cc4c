#pragma once
// HMAC-SHA1 (RFC 2104) in plain C++ over the runner's SHA-1, as 40 lower-case hexadecimal digits:
// what the tests check the game's signed files against, and the bench's peer.
#include <cstdio>
#include <string>

#include "runner/core/checksum.h"

namespace hmac_peer {

inline std::string Sha1Bytes(const std::string& data)
{
    SHA1Context c;
    SHA1Reset(&c);
    SHA1Input(&c, reinterpret_cast<const unsigned char*>(data.data()), unsigned(data.size()));
    SHA1Result(&c);
    std::string out(20, '\0');
    for (int i = 0; i < 20; ++i) out[i] = char(c.Message_Digest[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

inline std::string HmacSha1Hex(std::string key, const std::string& message)
{
    if (key.size() > 64) key = Sha1Bytes(key);
    key.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (int i = 0; i < 64; ++i) inner[i] = char(key[i] ^ 0x36), outer[i] = char(key[i] ^ 0x5C);
    const std::string digest = Sha1Bytes(outer + Sha1Bytes(inner + message));
    std::string hex;
    char two[3];
    for (unsigned char b : digest) std::snprintf(two, sizeof two, "%02x", b), hex += two;
    return hex;
}

}  // namespace hmac_peer
