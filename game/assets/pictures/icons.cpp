// The game mode icons, the leaderboard screen's icon strip and the icons drawn in line with text
// (remapping, profiles and the on-screen keyboard).
#include <cmath>
#include <cstring>

#include "game/assets/pictures/drawings.h"

namespace drawings {

namespace {

// Draws one icon per call into the cairo context it is given, by two methods. The mode icons are
// stroked and filled paths, while the other two functions hand rows of characters to
// gameart::Mask. The mode and leaderboard icons are chosen by frame number, the text icons by
// sprite name. Line serves the mode icons and strokes with whatever width, cap and colour the
// context holds, so those are set before it is called; the stroke also clears the path, so the
// next shape starts afresh.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

}  // namespace

// 24x24 around the centre: 0 the highlight behind the chosen icon, then marathon (a flag on a
// winding road), endless (a loop that never closes), rush (a stopwatch), intense (a flame),
// relaxed (a calm wave) and impossible (a cracked diamond).
void mode_icons_spr(cairo_t* cr, const char*, int frame, int width, int height)
{
    // At 24x24 the centre is (12, 12). Many points below are plain numbers that assume this size,
    // so another size would move only the parts written with cx and cy.
    const double cx = width / 2.0, cy = height / 2.0;
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gameart::Grey(cr, 1.0);
    switch (frame) {
    case 0: {
        // The white fades from 0.9 at radius 2 to nothing at radius 12. The diamond's tips lie at
        // 12 and vanish, but the middles of its sides lie at about 8.5, where roughly 0.32 is
        // left, so the sides still show.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 2, cx, cy, 12);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, g);
        const double d[] = {cx, 0, double(width), cy, cx, double(height), 0, cy};
        gameart::Polygon(cr, d, 4);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up only the one made
        // above.
        cairo_pattern_destroy(g);
        break;
    }
    case 1:
        cairo_move_to(cr, 4, 20);
        cairo_curve_to(cr, 10, 20, 8, 13, 13, 13);
        cairo_curve_to(cr, 17, 13, 16, 9, 16, 9);
        cairo_stroke(cr);
        Line(cr, 16, 9, 16, 2);
        {
            // The block keeps the array out of the scope of the case labels that follow, since a
            // switch may not jump past its initialisation. The flag hangs from the top of the
            // pole, which rises from the point where the road ends.
            const double flag[] = {16, 2, 22, 4.5, 16, 7};
            gameart::Polygon(cr, flag, 3);
            cairo_fill(cr);
        }
        break;
    case 2:
        // One path runs from the centre round the right lobe, back through the centre and round
        // the left, so a single stroke draws the whole figure.
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + 4, cy - 7, cx + 10, cy - 6, cx + 10, cy);
        cairo_curve_to(cr, cx + 10, cy + 6, cx + 4, cy + 7, cx, cy);
        cairo_curve_to(cr, cx - 4, cy - 7, cx - 10, cy - 6, cx - 10, cy);
        cairo_curve_to(cr, cx - 10, cy + 6, cx - 4, cy + 7, cx, cy);
        cairo_stroke(cr);
        break;
    case 3:
        // The ring's centre is 2 below the middle to leave room for the crown. Its outer edge is
        // at y = 14 - 8 - 1 = 5, just where the round cap of the stem, drawn down to 4, ends.
        cairo_arc(cr, cx, cy + 2, 8, 0, 2 * M_PI);
        cairo_stroke(cr);
        Line(cr, cx, cy + 2, cx, cy - 3);
        Line(cr, cx, cy + 2, cx + 4, cy + 2);
        Line(cr, cx - 2, 2, cx + 2, 2);
        Line(cr, cx, 2, cx, 4);
        break;
    case 4:
        cairo_move_to(cr, cx, 2);
        cairo_curve_to(cr, cx + 9, 10, cx + 9, 16, cx + 6, 20);
        cairo_curve_to(cr, cx + 3, 23, cx - 3, 23, cx - 6, 20);
        cairo_curve_to(cr, cx - 9, 16, cx - 6, 10, cx - 3, 8);
        // This curve dips back into the body as far as (13, 13) before the last one climbs to the
        // tip, which cuts a small side tongue off from the main one.
        cairo_curve_to(cr, cx - 2, 11, cx - 1, 12, cx + 1, 13);
        cairo_curve_to(cr, cx + 1, 9, cx, 6, cx, 2);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 5:
        for (int k = 0; k < 2; ++k) {
            const double y = 10 + 6 * k;
            cairo_move_to(cr, 3, y);
            // With both control points 4 away, a cubic curve rises only three quarters of that, 3
            // units. The second wave is the same curve 6 lower, so the two never touch.
            cairo_curve_to(cr, 7, y - 4, 9, y - 4, 12, y);
            cairo_curve_to(cr, 15, y + 4, 17, y + 4, 21, y);
            cairo_stroke(cr);
        }
        break;
    // Takes frame 6 and any number without a case of its own, so a new icon needs a case above or
    // it shows as the diamond.
    default: {
        const double d[] = {cx, 2, 22, cy, cx, 22, 2, cy};
        gameart::Polygon(cr, d, 4);
        cairo_stroke(cr);
        // The thinner line lasts beyond this call unless the context is restored; the next call
        // sets the width to 2 again before it draws.
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, cx - 1, 4);
        cairo_line_to(cr, cx + 2, 10);
        cairo_line_to(cr, cx - 2, 14);
        cairo_line_to(cr, cx + 1, 20);
        cairo_stroke(cr);
        break;
    }
    }
}

// 11x11 around the centre: 0 the up marker (mirrored for down), 1 the page list, 2 to 4 the
// filters (top scores, my score, friends), 5 to 11 the boards.
void leaderboard_icons_spr(cairo_t* cr, const char*, int frame, int, int)
{
    static const char* const kIcons[12][11] = {
        {"...........", "...........", "...........", ".....#.....", "....###....", "...#####...", "..#######..",
         "...........", "...........", "...........", "..........."},
        {"...........", ".#.#######.", "...........", ".#.#######.", "...........", ".#.#######.", "...........",
         ".#.#######.", "...........", ".#.#######.", "..........."},
        {"...........", ".#########.", ".#.#####.#.", ".#.#####.#.", "..#.###.#..", "...#####...", ".....#.....",
         ".....#.....", "....###....", "...#####...", "..........."},
        {"...........", "....###....", "...#####...", "...#####...", "....###....", "...........", "..#######..",
         ".#########.", ".#########.", ".#########.", "..........."},
        {"...........", "..##...##..", ".####.####.", ".####.####.", "..##...##..", "...........", "#####.#####",
         "#####.#####", "#####.#####", "...........", "..........."},
        {"...........", "..#######..", "..#.....#..", "..#..#..#..", "..#.###.#..", "..#######..", "..#.....#..",
         "..#.....#..", "..#.....#..", "..#.....#..", "..........."},
        {"...........", "...........", "..##...##..", ".#..#.#..#.", "#....#....#", "#....#....#", ".#..#.#..#.",
         "..##...##..", "...........", "...........", "..........."},
        {"....###....", ".....#.....", "...#####...", "..#.....#..", ".#...#...#.", ".#...#...#.", ".#...###.#.",
         ".#.......#.", "..#.....#..", "...#####...", "..........."},
        {".....#.....", ".....##....", "....####...", "...#####...", "...######..", "..#######..", "..###.###..",
         "..##...##..", "...#...#...", "....###....", "..........."},
        {"...........", "...........", ".##...##...", "#..#.#..#.#", "....#....#.", "...........", ".##...##...",
         "#..#.#..#.#", "....#....#.", "...........", "..........."},
        {".##........", ".####......", ".######....", ".####......", ".##.....#..", ".#.....###.", ".#....#.#.#",
         ".#....#.###", ".#....#...#", ".......###.", "..........."},
        {".....#.....", "....#.#....", "...#...#...", "..#.....#..", ".#...#...#.", "#...#.#...#", ".#...#...#.",
         "..#.....#..", "...#...#...", "....#.#....", ".....#....."},
    };
    // Frame 12 wraps round to icon 0. A negative frame would give a negative index, so frames must
    // start at 0. A new icon changes both the array's first dimension and this divisor.
    gameart::Mask(cr, kIcons[frame % 12], 11, 0, 0);
}

// Icons of 10x10 shown inside text: remap buttons (plus, trash), the profile pages (edit, new
// player) and the on-screen keyboard's command keys.
void text_icon(cairo_t* cr, const char* sprite, int, int, int)
{
    // The rows are plain pointers that carry no count, so each icon must fill all 10, the number
    // given to Mask below.
    struct Icon {
        const char* name;
        const char* rows[10];
    };
    static const Icon kIcons[] = {
        {"plus_spr",
         {"..........", "....##....", "....##....", "....##....", ".########.", ".########.", "....##....",
          "....##....", "....##....", ".........."}},
        {"trash_spr",
         {"...####...", ".########.", "..........", "..######..", "..#.##.#..", "..#.##.#..", "..#.##.#..",
          "..#.##.#..", "..######..", ".........."}},
        {"edit_spr",
         {"......##..", ".....####.", "....#####.", "...#####..", "..#####...", ".#####....", ".####.....",
          ".##.......", "..........", ".#######.."}},
        {"new_player_spr",
         {"...###....", "..#####...", "..#####...", "...###..#.", "........#.", ".#####.###", "#######.#.",
          "#######.#.", "#######...", ".........."}},
        {"delete_icon_spr",
         {"..........", "...######.", "..#......#", ".#..#..#.#", "#....##..#", "#....##..#", ".#..#..#.#",
          "..#......#", "...######.", ".........."}},
        {"caps_off_icon_spr",
         {"....##....", "...#..#...", "..#....#..", ".#......#.", "###....###", "..#....#..", "..#....#..",
          "..#....#..", "..######..", ".........."}},
        {"caps_on_icon_spr",
         {"....##....", "...####...", "..######..", ".########.", "##########", "..######..", "..######..",
          "..######..", "..######..", ".........."}},
        {"ok_icon_spr",
         {"..........", ".........#", "........##", ".......##.", "#.....##..", "##...##...", ".##.##....",
          "..###.....", "...#......", ".........."}},
    };
    // Compares the text of the names, not their addresses. The loop doesn't stop at a match, so
    // two entries with one name would be drawn over each other; a name that isn't in the table
    // draws nothing.
    for (const Icon& icon : kIcons)
        if (!std::strcmp(icon.name, sprite)) gameart::Mask(cr, icon.rows, 10, 0, 0);
}

}  // namespace drawings
