// Small drawing helpers over cairo, and the label face: a fixed file of the system's font package
// loaded through FreeType, so that the same build machine always draws the same pixels.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "tools/gameart/art.h"

namespace gameart {

namespace {

// FreeType handles and the cairo face built on them, for one weight. cairo draws through ft
// without owning it, so ft and lib must stay open as long as face is in use.
struct Face {
    FT_Library lib = nullptr;
    FT_Face ft = nullptr;
    cairo_font_face_t* face = nullptr;
};

// Loads a weight on its first call and hands out the same face afterwards. The cache keeps
// ownership, so callers must not destroy the result; null means that FreeType could not start or
// open the file.
cairo_font_face_t* LabelFace(bool bold)
{
    static Face faces[2];
    Face& f = faces[bold ? 1 : 0];
    if (!f.face) {
        const char* file = bold ? VX_ART_FONT_DIR "/DejaVuSans-Bold.ttf" : VX_ART_FONT_DIR "/DejaVuSans.ttf";
        if (FT_Init_FreeType(&f.lib) || FT_New_Face(f.lib, file, 0, &f.ft)) return nullptr;
        f.face = cairo_ft_font_face_create_for_ft_face(f.ft, 0);
    }
    return f.face;
}

void UseFace(cairo_t* cr, double px, bool bold)
{
    // Without a face the context keeps the one it has, but the size still applies.
    if (cairo_font_face_t* face = LabelFace(bold)) cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, px);
}

}  // namespace

void Grey(cairo_t* cr, double level, double alpha) { cairo_set_source_rgba(cr, level, level, level, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Corners may not take more than half the shorter side: w 10, h 4, r 5 gives r 2.
    r = std::fmin(r, std::fmin(w, h) / 2);
    // Starts apart from any earlier current point, which the first arc would otherwise be joined
    // to. cairo_arc draws a line from the previous arc's end, and that makes the straight edges.
    // The path is left for the caller to fill or stroke.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Polygon(cairo_t* cr, const double* xy, int points)
{
    cairo_new_sub_path(cr);
    // With no current point yet, the first cairo_line_to acts as a move.
    for (int i = 0; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr);
}

void Mask(cairo_t* cr, const char* const* rows, int count, int x, int y)
{
    // Rows end at their terminator and may differ in length. Characters outside the switch leave
    // the pixels below untouched.
    for (int r = 0; r < count; ++r)
        for (int k = 0; rows[r][k]; ++k) {
            double level = -1;
            switch (rows[r][k]) {
            case '#':
                level = 1.0;
                break;
            case '%':
                level = 0.85;
                break;
            case '+':
                level = 0.7;
                break;
            case '-':
                level = 0.55;
                break;
            case ':':
                level = 0.4;
                break;
            default:
                break;
            }
            if (level < 0) continue;
            Grey(cr, level);
            cairo_rectangle(cr, x + k, y + r, 1, 1);
            cairo_fill(cr);
        }
}

void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double px, bool bold)
{
    UseFace(cr, px, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box, not the advance: cx 50, width 20 and x_bearing 2 start the text at
    // 38, so the ink spans 40 to 60.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

double TextAt(cairo_t* cr, const std::string& text, double x, double y, double px, bool bold)
{
    UseFace(cr, px, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    // The advance lets a caller continue at x plus this result.
    return e.x_advance;
}

}  // namespace gameart
