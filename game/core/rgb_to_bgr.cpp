// rgb_to_bgr(colour): a colour in web order (0xRRGGBB) in the drawing built-ins' order
// (0xBBGGRR); bits above the low three bytes are dropped.
#include <cstdint>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(rgb_to_bgr)
{
    KVL_FRAME();
    const uint64_t c = static_cast<uint64_t>(INT64_RValue(&kvl::Arg(argc, args, 0)));
    const uint64_t bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    result = kvl::Value(static_cast<long long>(bgr));
    return result;
}

KVL_GLOBAL_SCRIPT(rgb_to_bgr)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::rgb_to_bgr, kvl::Method(&kvl_Script_rgb_to_bgr, self));
    return result;
}
