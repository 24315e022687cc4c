// Gamepad button icons, 10x10, drawn in line with text by their names ("[bspr_a]"): face buttons
// as discs with their mark cut out, shoulders and triggers as tabs with their label, sticks as
// rings, the pad as a cross with the pressed arm lit.
#include <cmath>
#include <cstring>
#include <string>

#include "game/assets/pictures/drawings.h"

namespace drawings {

namespace {

void Disc(cairo_t* cr) { cairo_arc(cr, 5, 5, 4.7, 0, 2 * M_PI); }

void CutText(cairo_t* cr, const std::string& text, double px)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    gameart::CentredText(cr, text, 5, 5, px, true);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void Tab(cairo_t* cr, bool trigger, const std::string& label)
{
    gameart::Grey(cr, 1.0);
    if (trigger) {
        cairo_move_to(cr, 1, 9.5);
        cairo_line_to(cr, 1, 3);
        cairo_curve_to(cr, 1, 0.5, 9, 0.5, 9, 3);
        cairo_line_to(cr, 9, 9.5);
        cairo_close_path(cr);
    } else {
        gameart::RoundedRect(cr, 0.5, 2, 9, 6.5, 2);
    }
    cairo_fill(cr);
    CutText(cr, label, label.size() > 1 ? 5.5 : 7);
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

}  // namespace

void pad_icon(cairo_t* cr, const char* sprite, int, int, int)
{
    const std::string name = std::string(sprite).substr(std::strlen("bspr_"));
    gameart::Grey(cr, 1.0);
    if (name == "a" || name == "b" || name == "x" || name == "y") {
        Disc(cr);
        cairo_fill(cr);
        std::string label = name;
        label[0] = char(label[0] - 'a' + 'A');
        CutText(cr, label, 7.5);
    } else if (name == "circle" || name == "square" || name == "triangle") {
        Disc(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, 1.2);
        if (name == "circle") cairo_arc(cr, 5, 5, 2.3, 0, 2 * M_PI);
        else if (name == "square") cairo_rectangle(cr, 3, 3, 4, 4);
        else {
            const double t[] = {5, 2.4, 7.5, 6.6, 2.5, 6.6};
            gameart::Polygon(cr, t, 3);
        }
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "lb" || name == "rb" || name == "l1" || name == "r1") {
        std::string label = name;
        for (char& ch : label) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        Tab(cr, false, label);
    } else if (name == "lt" || name == "rt" || name == "l2" || name == "r2") {
        std::string label = name;
        for (char& ch : label) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        Tab(cr, true, label);
    } else if (name == "l3" || name == "r3") {
        cairo_set_line_width(cr, 1.3);
        cairo_arc(cr, 5, 5, 4.2, 0, 2 * M_PI);
        cairo_stroke(cr);
        gameart::CentredText(cr, name == "l3" ? "L" : "R", 5, 5, 6, true);
    } else if (name.rfind("pad", 0) == 0) {
        Pad(cr, name[3]);
    } else if (name == "xbselect" || name == "psopt") {
        // The small button left of the centre: two overlapping windows, or three lines.
        Disc(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, 1);
        if (name == "xbselect") {
            cairo_rectangle(cr, 2.5, 2.5, 3.5, 3);
            cairo_rectangle(cr, 4.5, 4.5, 3.5, 3);
            cairo_stroke(cr);
        } else {
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 2.5, 3.5 + 1.6 * k);
                cairo_line_to(cr, 7.5, 3.5 + 1.6 * k);
            }
            cairo_stroke(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "xbstart") {
        Disc(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, 1);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 2.5, 3.5 + 1.6 * k);
            cairo_line_to(cr, 7.5, 3.5 + 1.6 * k);
        }
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        // The centre button: a ring around a dot.
        cairo_set_line_width(cr, 1.3);
        cairo_arc(cr, 5, 5, 4.2, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, 5, 5, 1.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

}  // namespace drawings
