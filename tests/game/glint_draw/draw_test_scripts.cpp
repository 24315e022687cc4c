// The draw test game's scripts: each records its call; the pause script also pauses the default
// reveal of the element it was called for, as a game's event script may.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "tests/game/glint_draw/draw_test_log.h"

namespace draw_test {

std::vector<Call>& Log()
{
    static std::vector<Call> log;
    return log;
}

}  // namespace draw_test

namespace {

void Record(const char* script, int argc, RValue** args, int position)
{
    draw_test::Call c;
    c.script = script;
    const kvl::Value& arguments = kvl::Arg(argc, args, 1);
    if (position == 2 && KIND_RValue(&arguments) == VALUE_ARRAY && kvl::Length(arguments) > 0) {
        const char* t = kvl::Text(kvl::Slot(arguments, 0));
        c.argument = t ? t : "";
    }
    c.position = kvl::Real(kvl::Arg(argc, args, position));
    draw_test::Log().push_back(c);
}

}  // namespace

KVL_SCRIPT(draw_test_event)
{
    KVL_FRAME();
    Record("event", argc, args, 2);
    return result;
}

KVL_SCRIPT(draw_test_character)
{
    KVL_FRAME();
    Record("character", argc, args, 1);
    return result;
}

KVL_SCRIPT(draw_test_pause)
{
    KVL_FRAME();
    Record("pause", argc, args, 2);
    kvl::Script(self, other, scr::glint_autotype_set_pause, {kvl::Arg(argc, args, 0), kvl::Bool(true)});
    return result;
}
