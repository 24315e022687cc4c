// The title logo, the default album cover, the menu frame's quarter, the arrows and the tutorial
// picture.
#include <cmath>

#include "game/assets/pictures/drawings.h"

namespace drawings {

namespace {

void Diamond(cairo_t* cr, double cx, double cy, double r)
{
    const double d[] = {cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy};
    gameart::Polygon(cr, d, 4);
}

}  // namespace

// The game's name in heavy capitals between two rows of small diamonds, a staggered block of
// cells on either side; white, tinted by the menu colour.
void title_spr(cairo_t* cr, const char*, int, int width, int height)
{
    const double cx = width / 2.0, cy = height / 2.0;
    gameart::Grey(cr, 1.0);
    gameart::CentredText(cr, "OLVANTIRA", cx, cy, 22, true);
    for (int i = -7; i <= 7; ++i) {
        gameart::Grey(cr, i % 2 ? 0.6 : 1.0);
        Diamond(cr, cx + 9 * i, 5, 2.5);
        Diamond(cr, cx + 9 * i, height - 5, 2.5);
        cairo_fill(cr);
    }
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 4; ++k) {
            gameart::Grey(cr, 1.0 - 0.15 * k);
            const double x = cx + side * (86 + 4 * (k % 2)), y = cy - 12 + 8 * k;
            Diamond(cr, x, y, 4);
            cairo_fill(cr);
        }
}

// A 96x96 grey picture the cover shader maps onto two palette colours: a field of diamonds
// whose brightness runs from the dark corner to the light one, with a bright ring in the middle.
void default_cover_spr(cairo_t* cr, const char*, int, int width, int height)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, height, width, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.05, 0.05);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.45, 0.45);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    for (int r = 0; r < 13; ++r)
        for (int i = 0; i < 13; ++i) {
            const double x = i * 8 + (r % 2) * 4, y = r * 8;
            const double t = (x + (height - y)) / (width + height);
            gameart::Grey(cr, 0.2 + 0.7 * t, 0.8);
            Diamond(cr, x, y, 3.2);
            cairo_fill(cr);
        }
    cairo_set_line_width(cr, 5);
    gameart::Grey(cr, 1.0);
    cairo_arc(cr, width / 2.0, height / 2.0, 24, 0, 2 * M_PI);
    cairo_stroke(cr);
    gameart::Grey(cr, 0.0);
    cairo_arc(cr, width / 2.0, height / 2.0, 8, 0, 2 * M_PI);
    cairo_fill(cr);
}

// One quarter of the frame around a menu, its outer tip at the origin: a line down and inwards
// at 45 degrees, then straight down, ending in a small diamond. Mirrored four times around.
void menu_frame_spr(cairo_t* cr, const char*, int, int width, int height)
{
    cairo_set_line_width(cr, 1);
    gameart::Grey(cr, 1.0);
    cairo_move_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 20.5, 20.5);
    cairo_line_to(cr, 20.5, height - 9.5);
    cairo_stroke(cr);
    Diamond(cr, 20.5, height - 5, 3.5);
    cairo_fill(cr);
    gameart::Grey(cr, 0.6);
    cairo_move_to(cr, 6.5, 0.5);
    cairo_line_to(cr, width - 0.5, 0.5);
    cairo_stroke(cr);
}

// A left-pointing arrow around its centre (3, 4); the right one is this one mirrored.
void menu_arrow_spr(cairo_t* cr, const char*, int, int, int)
{
    static const char* const kArrow[] = {"....##.", "...###.", "..###..", ".###...", "###....",
                                         ".###...", "..###..", "...###.", "....##."};
    gameart::Mask(cr, kArrow, 9, 0, 0);
}

// The mark beside a row that turns the page back: a small double chevron.
void page_turn_spr(cairo_t* cr, const char*, int, int, int)
{
    static const char* const kMark[] = {"..#..#.", ".##.##.", "###.##.", "##.##..", "###.##.", ".##.##.", "..#..#."};
    gameart::Mask(cr, kMark, 7, 0, 0);
}

// How to play, without words: a falling four-cell piece with the moves around it (left and
// right, the two spins, the drop) and, below, a row of same-coloured cells bursting.
void tutorial_spr(cairo_t* cr, const char*, int, int width, int)
{
    const double cx = width / 2.0, cy = 24;
    auto piece = [&](double x, double y, double level) {
        const double at[4][2] = {{0, 0}, {-4, 4}, {4, 4}, {0, 8}};
        for (const auto& p : at) {
            gameart::Grey(cr, level);
            Diamond(cr, x + p[0], y + p[1], 3.5);
            cairo_fill(cr);
        }
    };
    piece(cx, cy - 4, 1.0);
    cairo_set_line_width(cr, 2);
    gameart::Grey(cr, 0.85);
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * 16;
        cairo_move_to(cr, x, cy);
        cairo_line_to(cr, x + side * 10, cy);
        cairo_stroke(cr);
        const double head[] = {x + side * 14, cy, x + side * 9, cy - 4, x + side * 9, cy + 4};
        gameart::Polygon(cr, head, 3);
        cairo_fill(cr);
        // The spins: quarter arcs above the piece with their heads.
        cairo_arc(cr, cx, cy, 22, side < 0 ? M_PI * 1.15 : M_PI * 1.6, side < 0 ? M_PI * 1.4 : M_PI * 1.85);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx, cy + 12);
    cairo_line_to(cr, cx, cy + 22);
    cairo_stroke(cr);
    const double down[] = {cx, cy + 27, cx - 4, cy + 21, cx + 4, cy + 21};
    gameart::Polygon(cr, down, 3);
    cairo_fill(cr);
    // A cleared row: cells with rays.
    for (int i = -5; i <= 5; ++i) {
        const double x = cx + 8 * i, y = 62;
        piece(x, y - 4, i % 2 ? 0.55 : 0.8);
        if (i == -1 || i == 1 || i == 3) {
            gameart::Grey(cr, 1.0);
            cairo_set_line_width(cr, 1);
            for (int ray = 0; ray < 4; ++ray) {
                const double a = M_PI / 4 + ray * M_PI / 2;
                cairo_move_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a));
                cairo_line_to(cr, x + 8 * std::cos(a), y + 8 * std::sin(a));
                cairo_stroke(cr);
            }
        }
    }
}

}  // namespace drawings
