// glint_plain_text: outside text (a player's name from a leaderboard, say) made safe to lay out
// as formatted text, so that nothing in it acts as a command: every "[" is doubled, and "#" and
// control bytes, which would break lines or vanish, become spaces.
#include "game/text/glint_util.h"

using namespace glint;

KVL_SCRIPT(glint_plain_text)
{
    KVL_FRAME();
    const std::string text = Str(kvl::Arg(argc, args, 0));
    std::string safe;
    safe.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '[') safe += "[[";
        else if (c == '#' || (unsigned char)c < 32) safe += ' ';
        else safe += c;
    }
    return Return(result, Value(safe.c_str()));
}

GLINT_BIND(glint_plain_text)
