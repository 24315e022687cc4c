/*
 * Measures and draws text of several lines using one current font and one pair of alignments, kept
 * in file-level state that callers set beforehand. Measuring and drawing both build a Block, which
 * picks the font, splits the text and settles the line step. The two DrawBlock templates then
 * place each line and pass it to a lambda that calls the matching font method. The default font is
 * made on first need and kept until FINALIZE_Graphics_Text.
 */
#include "runner/draw/text.h"

#include <cmath>

#include "runner/draw/font.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/texture_table.h"

STextHooks g_TextHooks = {};

namespace {

// -1 means no font is chosen, so SetFont falls back to the default.
int s_fontid = -1;
int s_halign = 0, s_valign = 0;
// Owned here and deleted in FINALIZE_Graphics_Text; s_thefont only points at the font SetFont last
// picked.
CFontKV* s_deffont = nullptr;
CFontKV* s_thefont = nullptr;

// Values outside 0..2 become 0, so 3 and -1 both mean left or top.
int Align(int v) { return v < 0 || v > 2 ? 0 : v; }

// The font, the text's lines and the line step of one measuring or drawing call.
struct Block {
    CFontKV* font;
    TStringList lines;
    int step;
    Block(const char* text, int separation, int wrapWidth)
    {
        // The font must be set before the split, which measures characters with it when wrapping.
        font = SetFont();
        Split_TextBlock(text, wrapWidth < 0 ? -1 : wrapWidth, &lines, font, Sprite_NewGeneration());
        // A negative separation means the font's own text height; 0 is kept and puts all lines at
        // one place.
        step = separation < 0 ? font->TextHeight(nullptr) : separation;
    }
};

}  // namespace

CFontKV* MakeDefaultFont()
{
    if (s_deffont) return s_deffont;
    Texture* texture = nullptr;
    const uint8_t* boxes = nullptr;
    // The debug font is used only for the older generation, and only when its hook is set,
    // succeeds and gives a texture. Otherwise the built-in font serves.
    if (!Sprite_NewGeneration() && g_TextHooks.debugFont && g_TextHooks.debugFont(&texture, &boxes) && texture) {
        int id = GR_Texture_Add(texture, 256, 128);
        s_deffont = new CFontKV(boxes, 32, 136, id);
    } else {
        s_deffont = new CFontKV(&Font_builtin);
    }
    return s_deffont;
}

CFontKV* SetFont()
{
    // The id is looked up on every call, so a chosen font that Font_Data no longer finds gives way
    // to the default while s_fontid stays the same.
    CFontKV* f = Font_Data(s_fontid);
    s_thefont = f ? f : MakeDefaultFont();
    return s_thefont;
}

void GR_Text_Set_Font(int font)
{
    s_fontid = Font_Exists(font) ? font : -1;
    if (s_fontid < 0) MakeDefaultFont();
}

int GR_Text_Get_Font() { return s_fontid; }
// Returns the value stored after Align, which may differ from the one passed.
int GR_Text_Set_HAlign(int value) { return s_halign = Align(value); }
int GR_Text_Set_VAlign(int value) { return s_valign = Align(value); }
int GR_Text_Get_HAlign() { return s_halign; }
int GR_Text_Get_VAlign() { return s_valign; }

int GR_Text_Width(const char* text, int, int wrapWidth)
{
    if (!text) return 0;
    Block b(text, -1, wrapWidth);
    int w = 0;
    // The widest line decides; separation plays no part in a width.
    for (int i = 0; i < b.lines.Count(); ++i) w = std::max(w, b.font->TextWidth(b.lines.Line(i)));
    return w;
}

int GR_Text_Height(const char* text, int separation, int wrapWidth)
{
    if (!text) return 0;
    Block b(text, separation, wrapWidth);
    if (b.lines.Count() == 0) return 0;
    // The last line counts with its text height, not the step: three lines of height 20 and step
    // 30 give 20 + 60 = 80.
    return b.font->TextHeight(nullptr) + b.step * (b.lines.Count() - 1);
}

namespace {

// Draws each line of a block at its aligned place; `line` draws one line at (x, y).
template <typename DrawLine>
void DrawBlock(float x, float y, const char* text, int separation, int wrapWidth, DrawLine line)
{
    if (!text) return;
    Block b(text, separation, wrapWidth);
    const int n = b.lines.Count();
    // Integer division keeps the shift whole: step 15 and three lines move y up by 22, not 22.5.
    if (s_valign == 1) y -= float((b.step * n) / 2);
    else if (s_valign == 2) y -= float(b.step * n);
    for (int i = 0; i < n; ++i) {
        const uint32_t* l = b.lines.Line(i);
        // An empty line draws nothing but still moves y down by one step.
        if (*l) {
            int offset = 0;
            if (s_halign == 1) offset = -(b.font->TextWidth(l) / 2);
            else if (s_halign == 2) offset = -b.font->TextWidth(l);
            line(b.font, x + float(offset), y, l);
        }
        y += float(b.step);
    }
}

template <typename DrawLine>
void DrawBlockTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale, float yscale,
                          float angle, DrawLine line)
{
    if (!text) return;
    Block b(text, separation, wrapWidth);
    const int n = b.lines.Count();
    const float a = 3.1415927f * angle / 180.0f, sn = std::sin(a), cs = std::cos(a);
    // The step from line to line turns with the text. At angle 90 a step of 20 becomes about (20,
    // 0), so lines follow each other to the right.
    const float stepX = float(b.step) * yscale * sn, stepY = float(b.step) * yscale * cs;
    float ox = x, oy = y;
    // The comma keeps both shifts under the one condition. Halves are kept here, unlike in
    // DrawBlock.
    if (s_valign == 1) ox -= 0.5f * float(n) * stepX, oy -= 0.5f * float(n) * stepY;
    else if (s_valign == 2) ox -= float(n) * stepX, oy -= float(n) * stepY;
    for (int i = 0; i < n; ++i) {
        const uint32_t* l = b.lines.Line(i);
        if (*l) {
            float offset = 0;
            if (s_halign == 1) offset = -0.5f * float(b.font->TextWidth(l)) * xscale;
            else if (s_halign == 2) offset = -float(b.font->TextWidth(l)) * xscale;
            // The alignment offset runs along the turned baseline, whose direction is (cs, -sn)
            // because y grows downwards.
            line(b.font, ox + offset * cs, oy - offset * sn, l);
        }
        ox += stepX;
        oy += stepY;
    }
}

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int separation, int wrapWidth)
{
    PerfBlock timing(0x00FFFF00, "Text");
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = GR_Draw_Get_Alpha();
    DrawBlock(x, y, text, separation, wrapWidth,
              [&](CFontKV* f, float lx, float ly, const uint32_t* l) { f->Draw_String(lx, ly, l, colour, alpha); });
}

void GR_Text_Draw_Color(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha)
{
    DrawBlock(x, y, text, separation, wrapWidth, [&](CFontKV* f, float lx, float ly, const uint32_t* l) {
        f->Draw_String_Color(lx, ly, l, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_Draw_Transformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                              float yscale, float angle)
{
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = GR_Draw_Get_Alpha();
    DrawBlockTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                         [&](CFontKV* f, float lx, float ly, const uint32_t* l) {
                             // The font's own m_sx and m_sy enter only at this point; the line
                             // placement used the caller's scales alone.
                             f->Draw_String_Transformed(lx, ly, l, xscale * f->m_sx, yscale * f->m_sy, angle, colour,
                                                        alpha);
                         });
}

void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha)
{
    DrawBlockTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                         [&](CFontKV* f, float lx, float ly, const uint32_t* l) {
                             f->Draw_String_Transformed_Color(lx, ly, l, xscale * f->m_sx, yscale * f->m_sy, angle, c1,
                                                              c2, c3, c4, alpha);
                         });
}

void GR_Text_ResetToDefault()
{
    // The default font is kept, so the next draw can use it without building it again.
    s_fontid = -1;
    s_halign = s_valign = 0;
    VXKVL_draw_set_colour(0);
    VXKVL_draw_set_alpha(1);
}

void FINALIZE_Graphics_Text()
{
    delete s_deffont;
    s_deffont = nullptr;
    // Cleared as well, since it may point at the default font just deleted.
    s_thefont = nullptr;
    GR_Text_ResetToDefault();
}
