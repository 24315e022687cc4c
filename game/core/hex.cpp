// hex(text): the text read as a hexadecimal number, one place per character. A character that is
// no hexadecimal digit still takes its place as a 0, and the places wrap in 64 bits, so a long
// text keeps only its last sixteen digits (its last six are all a colour uses).
#include <cstdint>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(hex)
{
    KVL_FRAME();
    const char* text = kvl::Text(kvl::Arg(argc, args, 0));
    uint64_t value = 0;
    for (const char* c = text ? text : ""; *c; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if ((ch & 0xC0) == 0x80) continue;  // the rest of a character already counted
        value <<= 4;
        if (ch >= '0' && ch <= '9') value += ch - '0';
        else if (ch >= 'A' && ch <= 'F') value += ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f') value += ch - 'a' + 10;
    }
    result = kvl::Value(static_cast<long long>(value));
    return result;
}

KVL_GLOBAL_SCRIPT(hex)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::hex, kvl::Method(&kvl_Script_hex, self));
    return result;
}
