// Pages of a text element laid out under a maximum height: how many there are, which one a
// typewriter state shows, whether that is the last, and a move to another page, which restarts a
// started reveal there.
#include "game/text/glint_typewriter.h"

using namespace glint;

KVL_SCRIPT(glint_page_count)
{
    KVL_FRAME();
    Value element = kvl::Script(self, other, scr::glint_cache, {kvl::Arg(argc, args, 0)});
    if (IsUndefined(element)) return Return(result, kvl::Undefined());
    return Return(result, At(element, element_page_count));
}

// The second argument is not read: the state name comes third.
KVL_SCRIPT(glint_page_get)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 2, &r)) return Return(result, kvl::Undefined());
    return Return(result, At(r.state, typewriter_page));
}

KVL_SCRIPT(glint_page_set)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 2, &r)) return Return(result, kvl::Undefined());
    Value last = At(r.element, element_page_count);
    last -= 1;
    const Value page = Fn(fn::clamp, {kvl::Arg(argc, args, 1), Value(0), last});
    Put(r.state, typewriter_page, page);
    const Value method = At(r.state, typewriter_method);
    if (!kvl::Equal(method, Value(0))) {
        const Value perLine(kvl::Equal(method, Value(2)) ? 1 : 0);
        kvl::Script(self, other, scr::glint_autotype_fade_in,
                    {r.element, At(r.state, typewriter_speed), At(r.state, typewriter_smoothness), perLine, r.name});
    }
    return Return(result, page);
}

KVL_SCRIPT(glint_page_on_last)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 1, &r)) return Return(result, kvl::Undefined());
    Value last = At(r.element, element_page_count);
    last -= 1;
    const Value page = At(r.state, typewriter_page);
    // An index that does not compare with the count (-2) is not on the last page.
    const int order = VXCompareVal(&page, &last, g_KVLMathEpsilon, false);
    return Return(result, Value(order == 0 || order == 1 ? 1 : 0));
}

GLINT_BIND(glint_page_count)
GLINT_BIND(glint_page_get)
GLINT_BIND(glint_page_set)
GLINT_BIND(glint_page_on_last)
