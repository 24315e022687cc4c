// The cells, the board's backdrop, the 1x1 bar and the settings preview's backdrop pair: white
// and greys, tinted by the palette when drawn.
#include <cmath>

#include "game/assets/pictures/drawings.h"

namespace drawings {

using gameart::Mask;

// Five 8x8 cells around (4, 4): the empty cell's outline, then four block styles. Style 3 also
// marks the selected menu row, so it reads well on its own.
void block_spr(cairo_t* cr, const char*, int frame, int, int)
{
    static const char* const kCells[5][8] = {
        {"...::...", "..:..:..", ".:....:.", ":......:", ":......:", ".:....:.", "..:..:..", "...::..."},
        {"...##...", "..####..", ".######.", "########", "########", ".######.", "..####..", "...##..."},
        {"...##...", "..#%%#..", ".#%%%%+.", "#%%%%%++", "#%%%%++-", ".++++--.", "..+---..", "...--..."},
        {"...##...", "..####..", ".##..##.", "##....##", "##....##", ".##..##.", "..####..", "...##..."},
        {"...##...", "..#++#..", ".#+##+#.", "#+####+#", "#+####+#", ".#+##+#.", "..#++#..", "...##..."},
    };
    Mask(cr, kCells[frame % 5], 8, 0, 0);
}

// The union of the board's cells: 8 columns of 29 staggered rows, odd rows 4 px to the left,
// as a solid shape with a 1 px lighter rim so the edge reads against the background.
void board_spr(cairo_t* cr, const char*, int, int, int)
{
    const double ox = 20, oy = 124;
    auto cells = [&](double grow) {
        for (int r = 0; r < 29; ++r)
            for (int i = 0; i < 8; ++i) {
                const double cx = ox - 12 + 8 * i - 4 * (r % 2), cy = oy - 8 - 4 * r;
                const double d[] = {cx, cy - 4 - grow, cx + 4 + grow, cy, cx, cy + 4 + grow, cx - 4 - grow, cy};
                gameart::Polygon(cr, d, 4);
            }
    };
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    gameart::Grey(cr, 1.0);
    cells(0.5);
    cairo_fill(cr);
    gameart::Grey(cr, 0.82);
    cells(-0.5);
    cairo_fill(cr);
}

void bar_spr(cairo_t* cr, const char*, int, int, int)
{
    gameart::Grey(cr, 1.0);
    cairo_paint(cr);
}

// Drawn over settings_preview_front_spr in the background colour: the inner panel.
void settings_preview_back_spr(cairo_t* cr, const char*, int, int width, int height)
{
    gameart::Grey(cr, 1.0);
    gameart::RoundedRect(cr, 2, 2, width - 4, height - 4, 3);
    cairo_fill(cr);
}

// Drawn first in the ornament colour: the frame around the preview.
void settings_preview_front_spr(cairo_t* cr, const char*, int, int width, int height)
{
    gameart::Grey(cr, 1.0);
    gameart::RoundedRect(cr, 0, 0, width, height, 5);
    cairo_fill(cr);
}

// "0123456789,:." in a thin 4x7 face, left-aligned in 5x7 frames (the sprite font measures each
// frame's pixels, so the figures are proportional).
void thin_numbers_spr(cairo_t* cr, const char*, int frame, int, int)
{
    static const char* const kGlyphs[13][7] = {
        {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
        {".#", "##", ".#", ".#", ".#", ".#", ".#"},
        {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
        {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
        {"#..#", "#..#", "#..#", "####", "...#", "...#", "...#"},
        {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
        {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
        {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
        {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
        {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
        {"..", "..", "..", "..", "..", ".#", "#."},
        {".", ".", "#", ".", ".", "#", "."},
        {".", ".", ".", ".", ".", ".", "#"},
    };
    Mask(cr, kGlyphs[frame % 13], 7, 0, 0);
}

}  // namespace drawings
