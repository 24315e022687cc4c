#pragma once
// The game's pictures drawn at build time: each sprite the manifest gives frames under "art/"
// has a drawing of the same name, called once per frame on a transparent canvas of the sprite's
// declared size. Tinted sprites are drawn in white and greys, since the game colours them.
#include <cairo.h>

#include <cstddef>
#include <string>

namespace gameart {

// Draws frame `frame` of sprite `sprite` onto `cr`, a canvas of width x height pixels (one
// drawing may serve a family of sprites, such as the icons, by their names).
using DrawFrame = void (*)(cairo_t* cr, const char* sprite, int frame, int width, int height);

struct Drawing {
    const char* sprite;
    DrawFrame draw;
};

// gamedata-compatible entry: game_art MANIFEST OUT_FOLDER CONTACT_SHEET.png
// Reads the manifest's sprite slots, draws every "art/" frame into OUT_FOLDER/art/ and writes the
// contact sheet. Returns the process exit code.
int Main(int argc, char** argv, const Drawing* drawings, size_t count);

// Helpers shared by the drawings.
void Grey(cairo_t* cr, double level, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Polygon(cairo_t* cr, const double* xy, int points);
// A pixel mask drawn at (x, y), one string per row: '.' or ' ' leaves the pixel clear, '#' is
// white, '%' '+' '-' ':' are greys from light to dark. Small icons are drawn this way so that
// every pixel is placed by hand and nothing blurs at their size.
void Mask(cairo_t* cr, const char* const* rows, int count, int x, int y);
// Text centred on (cx, cy) in the build's label face, `px` pixels high; bold picks the heavy cut.
void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double px, bool bold);
// The same text left-aligned with its baseline at (x, y); returns its advance.
double TextAt(cairo_t* cr, const std::string& text, double x, double y, double px, bool bold);

}  // namespace gameart
