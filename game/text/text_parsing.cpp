// The scan of a build: the string read byte by byte, tags cut into parameters in place, and the
// built-in in-line commands applied to the layout state.
#include <algorithm>
#include <cstring>

#include "game/text/glint_layout.h"

namespace glint {

namespace {

// Reads the text once from front to back, sending bytes outside tags to CharacterStep and holding
// back those inside until the closing bracket. CloseTag then splits the tag, looks up its name and
// applies it, passing unknown names to NamedCommand. Throughout, pos is one past the byte just
// read, and a tagStart of 0 or more means the scan is inside a tag. Tags that may end a line or
// take up width finish through Tail, so they meet the same wrap and page tests as a character; the
// others only change state for what follows.
enum Case {
    kReset, kStartingFont, kStartingColour, kScaleOne, kSlantOff, kPageBreak, kScale, kSlantOn, kLeft, kCentre,
    kRight, kTop, kMiddle, kBottom, kWithdrawn, kPinLeft, kPinCentre, kPinRight, kNbsp, kCycleOn, kCycleOff,
    kRegular, kBold, kItalic, kBoldItalic, kNone
};

struct Command {
    const char* name;
    Case what;
};
// These names win over all the registries, because NamedCommand is reached only when nothing here
// matches. Matching is exact, including case.
const Command kCommands[] = {
    {"", kReset},           {"/", kReset},          {"/font", kStartingFont},  {"/f", kStartingFont},
    {"/colour", kStartingColour}, {"/color", kStartingColour}, {"/c", kStartingColour}, {"/scale", kScaleOne},
    {"/s", kScaleOne},      {"/slant", kSlantOff},  {"/page", kPageBreak},     {"scale", kScale},
    {"slant", kSlantOn},    {"fa_left", kLeft},     {"fa_center", kCentre},    {"fa_centre", kCentre},
    {"fa_right", kRight},   {"fa_top", kTop},       {"fa_middle", kMiddle},    {"fa_bottom", kBottom},
    {"js_left", kWithdrawn}, {"js_center", kWithdrawn}, {"js_centre", kWithdrawn}, {"js_right", kWithdrawn},
    {"pin_left", kPinLeft}, {"pin_center", kPinCentre}, {"pin_centre", kPinCentre}, {"pin_right", kPinRight},
    {"nbsp", kNbsp},        {"&nbsp", kNbsp},       {"nbsp;", kNbsp},          {"&nbsp;", kNbsp},
    {"cycle", kCycleOn},    {"/cycle", kCycleOff},  {"r", kRegular},           {"/b", kRegular},
    {"/i", kRegular},       {"/bi", kRegular},      {"b", kBold},              {"i", kItalic},
    {"bi", kBoldItalic},
};
// A row added or removed above needs this count changed too.
static_assert(sizeof kCommands / sizeof kCommands[0] == 41);

Case Lookup(const std::string& name)
{
    for (const Command& c : kCommands)
        if (name == c.name) return c.what;
    return kNone;
}

double RealOf(const std::string& text) { return kvl::Real(Fn(fn::real, {Value(text.c_str())})); }

uint64_t EffectBit(int registry, const char* name)
{
    return uint64_t(1) << (uint64_t(kvl::Int(MapGet(G(registry), Value(name)))) & 63);
}

// Swaps the font for another style of its family. When the family, the style or the loaded font is
// missing, it reports that and keeps the current font.
void Style(Build& b, const char* style)
{
    Value family = At(b.fontRecord, font_family);
    if (IsUndefined(family)) {
        Debug("Glint: Font family not found for font \"" + Str(b.currentFont) +
              " (check it's not a spritefont or a procedurally generated font)");
        return;
    }
    Value styles = MapGet(G(var::__glint_font_family_map), family);
    Value font = IsNumber(styles) ? MapGet(styles, Value(style)) : Value::Undefined();
    if (!IsUndefined(font) && MapHas(G(var::__glint_font_data), font)) {
        LoadFont(b, font);
        return;
    }
    Debug(std::string("Glint: \"") + style + "\" style not found for font family \"" + Str(family) + "\"");
}

// Takes width and an index like a space but leaves spaceOnLine and the word marks alone, so a wrap
// does not split the text here. It also raises wordHeight, being part of the word.
void NonBreakingSpace(Build& b)
{
    b.advance = b.spaceWidth * b.textScale;
    b.lineWidth = std::max(b.lineWidth, b.penX);
    if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, b.spaceHeight * b.textScale);
    b.wordHeight = std::max(b.wordHeight, b.spaceHeight * b.textScale);
    b.characterIndex += 1;
    CharacterDelay(b, 32);
    b.glyphPending = false;
}

void Tail(Build& b)
{
    // A false result means the alignment was set on a still empty line, and there is nothing to
    // test for a break.
    if (AlignmentTail(b)) EndOfCharacter(b, ']');
}

void CloseTag(Build& b)
{
    b.glyphPending = false;
    // Commas were counted as they were met; this adds the last parameter, or the only one.
    b.tagParameterCount += 1;
    // Ends the last parameter as a C string. For [scale,2] the bytes are now two strings in a row,
    // "scale" and "2", and the loop steps over each with its terminator, leaving at just past the
    // closing bracket.
    b.text[b.pos - 1] = '\0';
    b.parameters.clear();
    size_t at = size_t(b.tagStart);
    for (int i = 0; i < b.tagParameterCount; ++i) {
        const char* p = b.text.c_str() + at;
        b.parameters.emplace_back(p);
        at += std::strlen(p) + 1;
    }
    b.pos = at;
    b.tagStart = -1;
    b.commandName = b.parameters[0];

    switch (Lookup(b.commandName)) {
    case kReset:
        // An empty tag arrives here as well, since its only parameter is the empty name. Alignment
        // is not reset.
        LoadFont(b, b.startingFont);
        b.currentColour = b.startingColour;
        b.effectFlags = 0;
        b.textScale = 1;
        b.slant = false;
        b.colourCycle = false;
        return;
    case kStartingFont:
        LoadFont(b, b.startingFont);
        return;
    case kStartingColour:
        b.currentColour = b.startingColour;
        return;
    case kScaleOne:
        b.textScale = 1;
        return;
    case kSlantOff:
        b.slant = false;
        return;
    case kPageBreak:
        // The page break needs the newline: LineBreak opens an empty line first, and PageBreak
        // moves that line to the new page.
        b.newlinePending = true;
        b.advance = 0;
        b.pageBreakPending = true;
        return Tail(b);
    case kScale:
        if (b.tagParameterCount > 1) b.textScale = RealOf(b.parameters[1]);
        else Error("Glint:\nNot enough parameters for scale tag!", false);
        return;
    case kSlantOn:
        b.slant = true;
        return;
    case kLeft:
    case kCentre:
    case kRight:
        b.advance = 0;
        // Relies on the three cases standing next to each other in the enum: left, centre and
        // right give 0, 1 and 2, the values Extents and FinishPages test for.
        b.pendingHalign = double(Lookup(b.commandName) - kLeft);
        return Tail(b);
    case kTop:
    case kMiddle:
    case kBottom:
        b.advance = 0;
        // The same holds here: top, middle and bottom must stay consecutive to give 0, 1 and 2.
        b.pendingValign = double(Lookup(b.commandName) - kTop);
        return Tail(b);
    case kWithdrawn:
        b.advance = 0;
        Error("Glint:\n[js_*] tags have been deprecated. Please use [pin_*]\n ", false);
        return Tail(b);
    case kPinLeft:
    case kPinCentre:
    case kPinRight:
        b.advance = 0;
        // The pins follow on as 3, 4 and 5, so they too must stay consecutive.
        b.pendingHalign = double(3 + Lookup(b.commandName) - kPinLeft);
        return Tail(b);
    case kNbsp:
        NonBreakingSpace(b);
        return Tail(b);
    case kCycleOn: {
        // Index 0 is unused, so that k matches the parameter number. A given value is raised to at
        // least 1, which leaves 0 to mean that the parameter was absent.
        uint64_t component[5] = {0, 0, 0, 0, 0};
        for (int k = 1; k <= 4; ++k)
            if (b.tagParameterCount > k) component[k] = uint64_t(int64_t(std::max(1.0, RealOf(b.parameters[k]))));
        b.colourCycle = true;
        // One component per byte, the first lowest: 10 and 20 give 10 + 20 * 256 = 5130.
        b.cycleWord = component[1] | (component[2] << 8) | (component[3] << 16) | (component[4] << 24);
        b.effectFlags |= EffectBit(var::__glint_effects, "cycle");
        return;
    }
    case kCycleOff:
        b.colourCycle = false;
        b.effectFlags &= ~EffectBit(var::__glint_effects_slash, "/cycle");
        return;
    case kRegular:
        return Style(b, "Regular");
    case kBold:
        return Style(b, "Bold");
    case kItalic:
        return Style(b, "Italic");
    case kBoldItalic:
        return Style(b, "Bold Italic");
    case kNone:
        return NamedCommand(b);
    }
}

}  // namespace

void Scan(Build& b)
{
    // Fixed at the start, so the loop ends after that many steps even though the calls inside move
    // pos themselves.
    const size_t steps = b.text.size();
    b.pos = 0;
    for (size_t step = 0; step < steps && b.pos < b.text.size(); ++step) {
        const uint8_t c = uint8_t(b.text[b.pos++]);
        // A zero byte ends the text early.
        if (c == 0) break;
        b.glyphPending = true;
        if (b.tagStart < 0) {
            if (c == '[') {
                // The first byte after the bracket, where CloseTag begins cutting parameters.
                b.tagStart = long(b.pos);
                b.tagParameterCount = 0;
                b.parameters.clear();
                continue;
            }
            CharacterStep(b, c);
            continue;
        }
        // Other bytes inside a tag are passed over and stay in the text for CloseTag. A tag that
        // is never closed therefore draws nothing from its bracket on.
        if (c == ']') {
            CloseTag(b);
        } else if (c == ',') {
            b.tagParameterCount += 1;
            // The comma becomes the terminator of the parameter before it.
            b.text[b.pos - 1] = '\0';
        } else if (c == '[' && long(b.pos) - b.tagStart == 1) {
            // "[[" is a bracket to draw.
            b.tagStart = -1;
            CharacterStep(b, c);
        }
    }
}

}  // namespace glint
