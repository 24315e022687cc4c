// Gamepad button icons, 10x10, drawn in line with text by their names ("[bspr_a]"): face buttons
// as discs with their mark cut out, shoulders and triggers as tabs with their label cut out,
// sticks as rings, the pad as a cross with the pressed arm lit; every pixel placed by hand.
#include <cctype>
#include <iterator>
#include <cstring>
#include <string>

#include "game/assets/pictures/drawings.h"

namespace drawings {

namespace {

// The shapes the marks are cut out of, 10x10.
const char* const kDisc[] = {"...####...", ".########.", ".########.", "##########", "##########",
                             "##########", "##########", ".########.", ".########.", "...####..."};
const char* const kBumper[] = {"..........", "..........", ".########.", "##########", "##########",
                               "##########", "##########", "##########", ".########.", ".........."};
const char* const kTrigger[] = {"..######..", ".########.", "##########", "##########", "##########",
                                "##########", "##########", "##########", "##########", "##########"};

// Hand-placed letters: 4x5 for a face button's one mark, 3x5 for the pairs on shoulders.
struct Letter {
    char ch;
    const char* rows[5];
};
const Letter kWide[] = {
    {'A', {".##.", "#..#", "####", "#..#", "#..#"}}, {'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}}, {'Y', {"#..#", "#..#", ".##.", ".##.", ".##."}},
    {'L', {"#...", "#...", "#...", "#...", "####"}}, {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
};
const Letter kNarrow[] = {
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
};

const Letter* Find(const Letter* table, size_t n, char ch)
{
    for (size_t i = 0; i < n; ++i)
        if (table[i].ch == ch) return &table[i];
    return nullptr;
}

// Clears the letter's pixels at (x, y), so the mark shows whatever lies under the icon.
void Cut(cairo_t* cr, const Letter* letter, int x, int y)
{
    if (!letter) return;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    gameart::Mask(cr, letter->rows, 5, x, y);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void Shoulder(cairo_t* cr, bool trigger, const std::string& label)
{
    gameart::Mask(cr, trigger ? kTrigger : kBumper, 10, 0, 0);
    const int y = trigger ? 4 : 3;
    Cut(cr, Find(kNarrow, std::size(kNarrow), label[0]), 1, y);
    Cut(cr, Find(kNarrow, std::size(kNarrow), label[1]), 5, y);
}

void Pad(cairo_t* cr, char arm)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    gameart::Grey(cr, 0.55);
    cairo_rectangle(cr, 3, 0, 4, 10);
    cairo_rectangle(cr, 0, 3, 10, 4);
    cairo_fill(cr);
    gameart::Grey(cr, 1.0);
    switch (arm) {
    case 'u':
        cairo_rectangle(cr, 3, 0, 4, 4);
        break;
    case 'd':
        cairo_rectangle(cr, 3, 6, 4, 4);
        break;
    case 'l':
        cairo_rectangle(cr, 0, 3, 4, 4);
        break;
    default:
        cairo_rectangle(cr, 6, 3, 4, 4);
        break;
    }
    cairo_fill(cr);
}

std::string Upper(std::string s)
{
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

void pad_icon(cairo_t* cr, const char* sprite, int, int, int)
{
    const std::string name = std::string(sprite).substr(std::strlen("bspr_"));
    gameart::Grey(cr, 1.0);
    if (name == "a" || name == "b" || name == "x" || name == "y") {
        gameart::Mask(cr, kDisc, 10, 0, 0);
        Cut(cr, Find(kWide, std::size(kWide), Upper(name)[0]), 3, 2);
    } else if (name == "circle" || name == "square" || name == "triangle") {
        static const char* const kMarks[3][6] = {
            {".##.", "#..#", "#..#", "#..#", ".##.", ""},
            {"####", "#..#", "#..#", "#..#", "####", ""},
            {"..#..", ".#.#.", ".#.#.", "#...#", "#####", ""},
        };
        const int which = name == "circle" ? 0 : name == "square" ? 1 : 2;
        gameart::Mask(cr, kDisc, 10, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        gameart::Mask(cr, kMarks[which], 5, which == 2 ? 2 : 3, 2);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "lb" || name == "rb" || name == "l1" || name == "r1") {
        Shoulder(cr, false, Upper(name));
    } else if (name == "lt" || name == "rt" || name == "l2" || name == "r2") {
        Shoulder(cr, true, Upper(name));
    } else if (name == "l3" || name == "r3") {
        static const char* const kRing[] = {"...####...", ".##....##.", ".#......#.", "#........#", "#........#",
                                            "#........#", "#........#", ".#......#.", ".##....##.", "...####..."};
        gameart::Mask(cr, kRing, 10, 0, 0);
        const Letter* letter = Find(kWide, std::size(kWide), name == "l3" ? 'L' : 'R');
        gameart::Mask(cr, letter->rows, 5, 3, 2);
    } else if (name.rfind("pad", 0) == 0) {
        Pad(cr, name[3]);
    } else {
        // The small buttons beside the centre, and the centre one: two windows (select), three
        // lines (start and options), a dot in a ring (home).
        static const char* const kWindows[] = {"###.", "#.###", "###.#", "..###", ""};
        static const char* const kLines[] = {"####", "....", "####", "....", "####"};
        gameart::Mask(cr, kDisc, 10, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        if (name == "xbselect") gameart::Mask(cr, kWindows, 4, 3, 3);
        else if (name == "xbstart" || name == "psopt") gameart::Mask(cr, kLines, 5, 3, 2);
        else {
            static const char* const kHome[] = {".##.", "#..#", "#..#", ".##."};
            gameart::Mask(cr, kHome, 4, 3, 3);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

}  // namespace drawings
