#pragma once
// One build of glint_cache: the parse and layout state every step of the build shares, and the
// steps themselves, one source each (the scan, the named commands, glyph placement, lines and
// pages, the typewriter state). A build lives inside one call; its quads stay in byte arrays of
// its own until the end, where each page's texture batches become vertex buffers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/text/glint_util.h"

namespace glint {

// Text element slots.
enum ElementSlot {
    element_parameters_marker = 0,
    element_version = 1,
    element_string = 2,
    element_cache_key = 3,
    element_draw_state = 4,
    element_expires = 5,
    element_statistics_marker = 6,
    element_width = 7,
    element_left = 8,
    element_right = 9,
    element_height = 10,
    element_valign = 11,
    element_character_count = 12,
    element_line_count = 13,
    element_page_count = 14,
    element_state_marker = 17,
    element_last_drawn = 18,
    element_freed = 19,
    element_typewriters = 20,
    element_data_marker = 21,
    element_pages = 22,
    element_event_characters = 23,
    element_event_names = 24,
    element_event_arguments = 25,
};
constexpr const char* kVersion = "1.6.0";

// Page, line and texture batch slots.
enum PageSlot { page_lines_count = 0, page_first = 1, page_last = 2, page_lines = 3, page_batches = 4,
                page_event_start = 5, page_right = 6, page_left = 7, page_width = 8, page_height = 9 };
enum LineSlot { line_first = 0, line_last = 1, line_y = 2, line_width = 3, line_height = 4, line_halign = 5 };
enum BatchSlot { batch_buffer = 0, batch_vertex_buffer = 1, batch_texture = 2, batch_last_quad = 3,
                 batch_word_start = 4, batch_x_offset = 5, batch_line_starts = 6, batch_texel_width = 7,
                 batch_texel_height = 8 };

constexpr int kVertexBytes = 36, kQuadBytes = 216;

// half(v): truncated toward zero to an integer, then halved with truncation toward zero.
inline double Half(double v) { return double(static_cast<long long>(v) / 2); }

// The quads of one texture on one page while the page is built.
struct Batch {
    Value record;  // the 9-slot record the page keeps
    Value texture;
    std::vector<uint8_t> bytes;
    int64_t last = 0;  // where the last quad begins
    int64_t word = 0;  // where the current word begins
    std::optional<double> xOffset;  // of the first glyph since the last reset
    std::vector<int64_t> lineStarts;
    int64_t Tell() const { return int64_t(bytes.size()); }
    float Peek(int64_t at) const;
    void Poke(int64_t at, float f);
};

struct PageBuild {
    Value record;
    std::vector<Batch> batches;
};

struct Build {
    // The build values, from the draw state.
    double maxWidth = -1, maxHeight = -1, lineMinHeight = 0, lineMaxHeight = -1;
    Value startingFont, startingHalign;
    double startingColour = 16777215;
    bool fixedLineHeight = false;
    double halfLineMin = 0;
    bool freeze = false;
    Value element;
    // What the build made that a failure must release.
    Value typewriters;
    bool registered = false;
    std::vector<Value> buffers;

    // The string, cut into parameters in place.
    std::string text;
    size_t pos = 0;  // read position: the offset after the byte just read

    // Parse state.
    long tagStart = -1;
    int tagParameterCount = 0;
    std::vector<std::string> parameters;
    std::string commandName;
    bool glyphPending = true;

    // Font.
    Value currentFont, fontRecord, glyphMap, glyphArray, lowestCode, highestCode;
    double spaceWidth = 0, spaceHeight = 0;

    // Format.
    double currentColour = 16777215;
    double currentHalign = 0;
    std::optional<double> pendingHalign, pendingValign;
    double textScale = 1;
    bool slant = false;
    uint64_t effectFlags = 0;
    bool colourCycle = false;
    uint64_t cycleWord = 0;

    // Layout.
    bool newlinePending = false, pageBreakPending = false;
    double advance = 0;
    long characterIndex = 0;
    double lineWidth = 0, lineHeight = 0, wordHeight = 0;
    double penX = 0, penY = 0, lineTop = 0;
    long lineIndex = 0, wordBreakIndex = 0;
    bool spaceOnLine = false;
    long lineCount = 0, pageCount = 0;
    double elementHeight = 0;
    int currentBatch = -1;  // in the current page, -1 for no current texture
    std::vector<PageBuild> pages;
    Value currentLine;

    PageBuild& Page() { return pages.back(); }
};

// Appends to a record in place.
void Append(const RValue& array, const Value& value);
int64_t Count(const RValue& array);

// The glyph of a font for a code: the array form with its range check, else the map; undefined
// when there is none.
Value GlyphFor(const Build& b, double code);
// Makes a font current (F8: the space glyph is looked up within the array's range); false, after
// the report, when the font has no space glyph: the font then stays as it was.
bool LoadFont(Build& b, const Value& name);

// The steps.
void Scan(Build& b);  // the whole text, to its end
void NamedCommand(Build& b);  // a closing tag that no built-in command matched
// After the alignment, page, sprite and non-breaking space commands: true when the line-break
// test, the page-break test and the pen advance follow.
bool AlignmentTail(Build& b);
void CharacterStep(Build& b, uint8_t byte);  // a byte outside any tag
void EndOfCharacter(Build& b, int code);  // the line-break and page-break tests, the pen advance
// Decodes the character and writes its quad; answers the code it went on with (63 when it fell
// back to the question mark).
int PlaceGlyph(Build& b, uint8_t lead);
void PlaceSprite(Build& b, const Value& sprite, double startImage, double speed, int frames);
void CharacterDelay(Build& b, double code);
void EndOfText(Build& b);
void FinishPages(Build& b);  // extents, alignment, vertical placement and the vertex buffers
// The element's typewriter state under the name, made when it has none.
Value EnsureTypewriter(const Value& element, const Value& name);
// What glint_cache answers for a text it holds already (a cached string, or a live element),
// with the typewriter state under the name ensured and given in `state`; undefined when
// glint_cache has more to do (a build, a rebuild, an error), which the caller then calls.
Value CachedElement(const Value& text, const Value& name, Value* state);

}  // namespace glint
