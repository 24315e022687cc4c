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

// How to play, without words, in the strip above the warning's text and left of the next piece's
// top-left place, where no page and no play screen draws: on the left a four-cell piece with its
// moves (left and right, the two spins, the drop), on the right a pile whose same-coloured
// diamond bursts. The first columns stay clear of the menu frame's line.
void tutorial_spr(cairo_t* cr, const char*, int, int, int)
{
    // A cell one pixel short of touching its neighbours, so that the four of a piece show.
    auto cell = [&](double x, double y, double level) {
        gameart::Grey(cr, level);
        Diamond(cr, x, y, 3);
        cairo_fill(cr);
    };
    auto piece = [&](double x, double y, double level) {
        cell(x, y - 4, level);
        cell(x - 4, y, level);
        cell(x + 4, y, level);
        cell(x, y + 4, level);
    };
    auto line = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    };
    const double cx = 20, cy = 16;
    piece(cx, cy, 1.0);
    gameart::Grey(cr, 0.85);
    cairo_set_line_width(cr, 2);
    for (int side = -1; side <= 1; side += 2) {
        line(cx + side * 9, cy, cx + side * 12, cy);
        const double head[] = {cx + side * 16, cy, cx + side * 12, cy - 3, cx + side * 12, cy + 3};
        gameart::Polygon(cr, head, 3);
        cairo_fill(cr);
        // The spins: arcs over the piece.
        const double from = side < 0 ? M_PI * 1.15 : M_PI * 1.6, to = side < 0 ? M_PI * 1.4 : M_PI * 1.85;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 10, from, to);
        cairo_stroke(cr);
    }
    line(cx, cy + 9, cx, cy + 12);
    const double down[] = {cx, cy + 16, cx - 3, cy + 12, cx + 3, cy + 12};
    gameart::Polygon(cr, down, 3);
    cairo_fill(cr);

    // The pile on the board's staggered cells, rows 4 apart and odd rows shifted by 4.
    const double pile[][2] = {{46, 28}, {62, 28}, {66, 24}, {46, 20}, {62, 20}, {66, 16}};
    for (const auto& p : pile) cell(p[0], p[1], 0.45);
    const double gx = 54, gy = 24;
    piece(gx, gy, 1.0);
    gameart::Grey(cr, 1.0);
    cairo_set_line_width(cr, 1);
    line(gx, gy - 9, gx, gy - 12);
    line(gx - 4, gy - 8, gx - 7, gy - 11);
    line(gx + 4, gy - 8, gx + 7, gy - 11);
    const double sparks[][2] = {{48, 7}, {54, 5}, {60, 7}};
    for (const auto& p : sparks) {
        Diamond(cr, p[0], p[1], 1.2);
        cairo_fill(cr);
    }
}

}  // namespace drawings
