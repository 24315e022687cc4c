// The compiled code of the font test game: its probe reports the font the runner read from the
// game data, measures and draws text with it into a surface through the built-ins and reads the
// pixels back, draws a number and an array as their text forms, and measures an array.
#include <algorithm>
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/draw/font.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int kW = 96, kH = 32;

// The lit pixels of the surface after `draw` ran on it, one byte each, top row first.
template <typename F>
std::vector<uint8_t> Drawn(int surface, F draw)
{
    std::vector<uint8_t> lit(size_t(kW) * kH);
    if (!VXKVL_surface_set_target_ext(0, surface)) return lit;
    GR_Draw_Clear_Alpha(0, 1);
    VXKVL_draw_set_colour(0xFFFFFF);
    draw();
    Graphics::Flush();
    VXKVL_surface_reset_target();
    uint8_t* p = GR_Surface_Screenshot_Part(surface, 0, 0, kW, kH);
    if (!p) return lit;
    for (size_t i = 0; i < lit.size(); ++i) lit[i] = p[i * 4] > 64;
    MemoryManager::Free(p);
    return lit;
}

// The first and last lit columns, -1 when none is lit.
void Span(const std::vector<uint8_t>& lit, int* first, int* last)
{
    *first = *last = -1;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            if (lit[size_t(y) * kW + size_t(x)]) {
                if (*first < 0) *first = x;
                *last = x;
            }
}

std::string ErrorOf(CInstance* self, int fn, const test_game::Arg& a)
{
    try {
        RValue r = Call(self, fn, {a});
        FREE_RValue(&r);
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

void kvl_Object_obj_font_Create_0(CInstance* self, CInstance*)
{
    const CFontKV* f = Font_Data(0);
    Trace(self, "font 0 exists %g: %s face %s size %g, first %d last %d, %d glyphs, entry %s",
          Num(self, fn::font_exists, {0}), Text(self, fn::font_get_name, {0}).c_str(),
          Text(self, fn::font_get_fontname, {0}).c_str(), Num(self, fn::font_get_size, {0}), f->GetFirst(),
          f->GetLast(), int(f->m_glyphs.size()), f->m_tpe ? "yes" : "no");

    Do(self, fn::draw_set_font, {0});
    const int width = int(Num(self, fn::string_width, {"Hello"}));
    int shifts = 0;
    for (const char* p = "Hello"; *p; ++p) shifts += Font_Data(0)->GetShift(uint32_t(*p));
    Trace(self, "font set %g; Hello is as wide as its advances %d, as tall as the font's line %d",
          Num(self, fn::draw_get_font, {}), int(width == shifts && width > 20),
          int(Num(self, fn::string_height, {"Hello"}) == f->m_lineHeight));

    const int surface = GR_Surface_Create(kW, kH, -1);
    std::vector<uint8_t> hello = Drawn(surface, [&] { Do(self, fn::draw_text, {4, 4, "Hello"}); });
    int first, last;
    Span(hello, &first, &last);
    Trace(self, "graphics %d: Hello lights pixels %d, within its width %d", int(g_GraphicsInitialised),
          int(std::count(hello.begin(), hello.end(), 1) > 40), int(first >= 3 && last <= 4 + width + 1));

    // Right-aligned, the text ends at x instead of starting there.
    Do(self, fn::draw_set_halign, {2});
    std::vector<uint8_t> right = Drawn(surface, [&] { Do(self, fn::draw_text, {90, 4, "Hello"}); });
    Do(self, fn::draw_set_halign, {0});
    Span(right, &first, &last);
    Trace(self, "right-aligned ends by 90: %d", int(last <= 91 && last >= 80 && first >= 90 - width - 1));

    // A number and an array draw as their text forms.
    std::vector<uint8_t> number = Drawn(surface, [&] { Do(self, fn::draw_text, {4, 4, 42}); });
    std::vector<uint8_t> digits = Drawn(surface, [&] { Do(self, fn::draw_text, {4, 4, "42"}); });
    RValue array = Call(self, fn::array_create, {2, 7});
    VXTextBuffer form(64);
    form.append(&array);
    std::vector<uint8_t> drawnArray = Drawn(surface, [&] { Do(self, fn::draw_text, {4, 4, test_game::Arg(array)}); });
    std::vector<uint8_t> drawnForm = Drawn(surface, [&] { Do(self, fn::draw_text, {4, 4, form.c_str()}); });
    Trace(self, "42 draws as \"42\": %d; the array draws as %s: %d", int(number == digits && number != hello),
          form.c_str(), int(drawnArray == drawnForm && std::count(drawnArray.begin(), drawnArray.end(), 1) > 0));
    Trace(self, "string_width of the array: %s", ErrorOf(self, fn::string_width, test_game::Arg(array)).c_str());
    Trace(self, "string_width of 12 is that of \"12\": %d",
          int(Num(self, fn::string_width, {12}) == Num(self, fn::string_width, {"12"})));
    FREE_RValue(&array);

    // The coloured form tints each glyph's corners: red on the left fades to blue on the right.
    std::vector<uint8_t> tinted = Drawn(surface, [&] {
        Do(self, fn::draw_text_colour, {4, 4, "Hello", 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1.0});
    });
    Trace(self, "coloured Hello lights pixels: %d", int(std::count(tinted.begin(), tinted.end(), 1) > 10));
    GR_Surface_Free(surface, true);
}

void kvl_Object_obj_font_Step_0(CInstance* self, CInstance*) { test_game::GameEnd(self); }
