// Text measured without drawing it: the unscaled width and height of an element or of one page,
// and the box it would cover drawn at a point with the current box alignment, scale and angle,
// grown by margins in the text's own units. A string is laid out and cached on the way, so a later
// draw of it under the same draw state finds it.
#include <algorithm>

#include "game/text/glint_layout.h"

using namespace glint;

namespace {

constexpr int kBoxSlots = 14;

// An optional argument: given and not undefined.
bool Given(int argc, RValue** args, int i) { return argc > i && !IsUndefined(kvl::Arg(argc, args, i)); }

double Optional(int argc, RValue** args, int i)
{
    return Given(argc, args, i) ? kvl::Real(kvl::Arg(argc, args, i)) : 0;
}

// The element of a text as glint_cache gives it, under the default typewriter.
Value Cached(CInstance* self, CInstance* other, const Value& text)
{
    Value state;
    Value element = CachedElement(text, Value("default"), &state);
    return IsUndefined(element) ? kvl::Script(self, other, scr::glint_cache, {text}) : element;
}

// The element's size, or a page's when one is named; 0 without an element or for a page it lacks.
Value Size(CInstance* self, CInstance* other, int argc, RValue** args, int elementSlot, int pageSlot)
{
    const bool paged = argc > 1 && !IsUndefined(kvl::Arg(argc, args, 1));
    Value element = Cached(self, other, kvl::Arg(argc, args, 0));
    if (IsUndefined(element)) return Value(0);
    if (!paged) return At(element, elementSlot);
    const Value pages = At(element, element_pages);
    const double index = kvl::Real(kvl::Arg(argc, args, 1));
    if (!(index >= 0 && index < kvl::Length(pages))) return Value(0);
    return At(At(pages, int(index)), pageSlot);
}

}  // namespace

KVL_SCRIPT(glint_get_width)
{
    KVL_FRAME();
    return Return(result, Size(self, other, argc, args, element_width, page_width));
}

KVL_SCRIPT(glint_get_height)
{
    KVL_FRAME();
    return Return(result, Size(self, other, argc, args, element_height, page_height));
}

KVL_SCRIPT(glint_get_bbox)
{
    KVL_FRAME();
    const Value& xArg = kvl::Arg(argc, args, 0);
    if (IsString(xArg) || IsArray(xArg)) {
        Error("Glint:\nThe argument order for glint_get_bbox() has changed\nPlease review your code\n ", false);
        return Return(result, kvl::Undefined());
    }
    const double x = kvl::Real(xArg), y = kvl::Real(kvl::Arg(argc, args, 1));
    const double ml = Optional(argc, args, 3), mt = Optional(argc, args, 4);
    const double mr = Optional(argc, args, 5), mb = Optional(argc, args, 6);
    const Value name = Given(argc, args, 7) ? kvl::Arg(argc, args, 7) : Value("default");

    Value element = Cached(self, other, kvl::Arg(argc, args, 2));
    if (IsUndefined(element)) return Return(result, NewArray(kBoxSlots, Value(0)));

    double l, r, w, h;
    if (kvl::Truthy(G(var::glint_state_box_align_page))) {
        // A name the element holds no state for measures the first page.
        const Value state = MapGet(At(element, element_typewriters), name);
        const Value pages = At(element, element_pages);
        int index = IsArray(state) ? kvl::Int(At(state, typewriter_page)) : 0;
        if (index < 0 || index >= kvl::Length(pages)) index = 0;
        const Value page = At(pages, index);
        l = kvl::Real(At(page, page_left));
        r = kvl::Real(At(page, page_right));
        w = kvl::Real(At(page, page_width));
        h = kvl::Real(At(page, page_height));
    } else {
        l = kvl::Real(At(element, element_left));
        r = kvl::Real(At(element, element_right));
        w = kvl::Real(At(element, element_width));
        h = kvl::Real(At(element, element_height));
    }
    const double halign = kvl::Real(G(var::glint_state_box_halign));
    if (halign == 1) l -= Half(w), r -= Half(w);
    else if (halign == 2) l -= w, r -= w;
    // As drawing does, a vertical alignment other than middle or bottom counts as top.
    const double valign = kvl::Real(G(var::glint_state_box_valign));
    double t = 0, b = h;
    if (valign == 1) t = -Half(h), b = Half(h);
    else if (valign == 2) t = -h, b = 0;
    l -= ml, t -= mt, r += mr, b += mb;

    double corners[8];
    const Value xscale = G(var::glint_state_xscale), yscale = G(var::glint_state_yscale),
                angle = G(var::glint_state_angle);
    double left, top, right, bottom;
    if (kvl::Equal(xscale, Value(1)) && kvl::Equal(yscale, Value(1)) && kvl::Equal(angle, Value(0))) {
        left = x + l, top = y + t, right = x + r, bottom = y + b;
        const double plain[8] = {left, top, right, top, left, bottom, right, bottom};
        std::copy(plain, plain + 8, corners);
    } else {
        const Value m =
            Fn(fn::matrix_build, {Value(x), Value(y), Value(0), Value(0), Value(0), angle, xscale, yscale, Value(1)});
        const double local[8] = {l, t, r, t, l, b, r, b};
        for (int c = 0; c < 4; ++c) {
            const Value v =
                Fn(fn::matrix_transform_vertex, {m, Value(local[2 * c]), Value(local[2 * c + 1]), Value(0)});
            corners[2 * c] = kvl::Real(At(v, 0));
            corners[2 * c + 1] = kvl::Real(At(v, 1));
        }
        left = std::min({corners[0], corners[2], corners[4], corners[6]});
        right = std::max({corners[0], corners[2], corners[4], corners[6]});
        top = std::min({corners[1], corners[3], corners[5], corners[7]});
        bottom = std::max({corners[1], corners[3], corners[5], corners[7]});
    }
    Value box = NewArray(kBoxSlots, Value(0));
    const double head[6] = {left, top, right, bottom, 1 + right - left, 1 + bottom - top};
    for (int i = 0; i < 6; ++i) Put(box, i, Value(head[i]));
    for (int i = 0; i < 8; ++i) Put(box, 6 + i, Value(corners[i]));
    return Return(result, box);
}

GLINT_BIND(glint_get_width)
GLINT_BIND(glint_get_height)
GLINT_BIND(glint_get_bbox)
