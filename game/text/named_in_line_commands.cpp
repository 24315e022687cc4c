// Named in-line commands, resolved in a fixed order against the renderer's registries: events,
// effects, effect ends, fonts, sprites, named colours, then colour literals; and the alignment
// tail that applies pending alignments.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/text/glint_layout.h"

namespace glint {

namespace {

// Handles the tags that the parser's own table does not know. NamedCommand tries one registry
// after another and stops at the first match, so a name held by two of them acts as the earlier.
// Most matches only change the state that later characters are placed with, or record an event. A
// sprite is placed like a character and so passes through AlignmentTail and EndOfCharacter, which
// may wrap it to the next line.
constexpr int kAssetSprite = 1;

// The characters of a name as code points, as string_char_at and ord see them.
std::vector<uint32_t> CodePoints(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. C3 A9 gives n = 1, then 3 shifted by 6 plus 29 hex, which is E9. The inner loop
        // stops at the end of a cut-off string.
        int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = n == 0 ? c : c & (0x3F >> n);
        ++i;
        for (int k = 0; k < n && i < s.size(); ++k, ++i) code = (code << 6) | (uint8_t(s[i]) & 0x3F);
        out.push_back(code);
    }
    return out;
}

double CommandRealOf(const std::string& text) { return kvl::Real(Fn(fn::real, {Value(text.c_str())})); }

void TypewriterEvent(Build& b)
{
    // Parameter 0 is the command name, so the arguments start at 1 and are one fewer than the
    // count.
    Value arguments = NewArray(b.tagParameterCount - 1);
    for (int i = 1; i < b.tagParameterCount; ++i) Put(arguments, i - 1, Value(b.parameters[size_t(i)].c_str()));
    Append(At(b.element, element_event_characters), Value(double(b.characterIndex)));
    Append(At(b.element, element_event_names), Value(b.commandName.c_str()));
    Append(At(b.element, element_event_arguments), arguments);
}

void InlineSprite(Build& b)
{
    const std::string& name = b.commandName;
    b.lineWidth = std::max(b.lineWidth, b.penX);
    Value sprite = Fn(fn::asset_get_index, {Value(name.c_str())});
    if (kvl::Truthy(G(var::__glint_sprite_whitelist)) && !MapHas(G(var::__glint_sprite_whitelist_map), sprite)) {
        Error("Glint:\nSprite \"" + name + "\" not whitelisted\n ", true);
        // The caller still runs EndOfCharacter, which would otherwise add the advance left from
        // the previous character.
        b.advance = 0;
        return;
    }
    int frames = kvl::Int(Fn(fn::sprite_get_number, {sprite}));
    if (frames >= 64) {
        Debug("Glint: In-line sprites cannot have more than 64 frames (" + name + ")");
        frames = 64;
    }
    double start = 0, speed = 0.1;
    // The count includes the name. One argument picks a still image; two give a start image and a
    // speed.
    if (b.tagParameterCount == 2) {
        start = CommandRealOf(b.parameters[1]);
        speed = 0;
    } else if (b.tagParameterCount > 2) {
        start = CommandRealOf(b.parameters[1]);
        speed = CommandRealOf(b.parameters[2]);
    }
    if (speed >= 4) {
        Debug("Glint: Image speed cannot be more than 4.0 (" + Str(Value(speed)) + ")");
        speed = 4;
    }
    // A speed that is zero, negative or not a number means a still sprite, for which one frame is
    // enough.
    if (!(speed > 0)) {
        speed = 0;
        frames = 1;
    }
    PlaceSprite(b, sprite, start, speed, frames);
}

void HexColour(Build& b, const std::vector<uint32_t>& chars)
{
    const double lo = kvl::Real(G(var::__glint_hex_min)), hi = kvl::Real(G(var::__glint_hex_max));
    Value table = G(var::__glint_hex_array);
    // Positions count from 1, the marker being 1. A missing digit or one outside the table's range
    // counts as 0, so short colours are accepted.
    auto nibble = [&](size_t p) -> double {
        double c = p <= chars.size() ? double(chars[p - 1]) : 0;
        return c >= lo && c <= hi ? kvl::Real(At(table, int(c - lo))) : 0;
    };
    double red = nibble(3) + 16 * nibble(2), green = nibble(5) + 16 * nibble(4), blue = nibble(7) + 16 * nibble(6);
    // Red is the lowest byte. Digits of value 15, 15, 8, 0, 0, 0 give red 255, green 128 and blue
    // 0, hence 255 + 32768 = 33023.
    b.currentColour = red + 256 * green + 65536 * blue;
}

void DecimalColour(Build& b, const std::vector<uint32_t>& chars)
{
    // Position 3 is the first after the two-character prefix. One non-digit leaves the current
    // colour as it was.
    for (size_t p = 3; p <= chars.size(); ++p)
        if (chars[p - 1] < '0' || chars[p - 1] > '9') {
            Debug("Glint: WARNING! Could not decode [" + b.commandName + "], ensure it is a positive integer");
            return;
        }
    b.currentColour = CommandRealOf(b.commandName.substr(2));
}

}  // namespace

void NamedCommand(Build& b)
{
    const Value name(b.commandName.c_str());
    if (MapHas(G(var::__glint_autotype_events), name)) return TypewriterEvent(b);
    if (MapHas(G(var::__glint_effects), name)) {
        // The registry gives a bit number; the mask keeps the shift within 64 bits.
        b.effectFlags |= uint64_t(1) << (uint64_t(kvl::Int(MapGet(G(var::__glint_effects), name))) & 63);
        return;
    }
    if (MapHas(G(var::__glint_effects_slash), name)) {
        // The closing names have a registry of their own, which gives the bit to clear.
        b.effectFlags &= ~(uint64_t(1) << (uint64_t(kvl::Int(MapGet(G(var::__glint_effects_slash), name))) & 63));
        return;
    }
    if (MapHas(G(var::__glint_font_data), name)) {
        LoadFont(b, name);
        return;
    }
    if (kvl::Int(Fn(fn::asset_get_type, {name})) == kAssetSprite) {
        InlineSprite(b);
        // The bracket's code is above 32, so a sprite that crosses the width limit wraps like a
        // glyph.
        if (AlignmentTail(b)) EndOfCharacter(b, ']');
        return;
    }
    if (MapHas(G(var::__glint_colours), name)) {
        b.currentColour = kvl::Real(MapGet(G(var::__glint_colours), name));
        return;
    }
    // Decoded first so that the length limit of 7 counts characters, not bytes.
    const std::vector<uint32_t> chars = CodePoints(b.commandName);
    if (!chars.empty() && chars.size() <= 7 && (chars[0] == '$' || chars[0] == '#')) return HexColour(b, chars);
    if (chars.size() >= 2 && (chars[0] == 'd' || chars[0] == 'D') && (chars[1] == '$' || chars[1] == '#'))
        return DecimalColour(b, chars);
    std::string text = b.commandName;
    for (int i = 1; i < b.tagParameterCount; ++i) text += "," + b.parameters[size_t(i)];
    Debug("Glint: WARNING! Unrecognised command tag [" + text + "]");
}

// Returns whether the caller should go on to EndOfCharacter.
bool AlignmentTail(Build& b)
{
    if (b.pendingHalign) {
        const double pending = *b.pendingHalign;
        b.pendingHalign.reset();
        if (pending != b.currentHalign) {
            b.currentHalign = pending;
            // Nothing is on the line yet, so the open record takes the new alignment and no empty
            // line is made.
            if (b.penX <= 0) {
                Put(b.currentLine, line_halign, Value(pending));
                return false;
            }
            // A line has one alignment, so the current one ends here; LineBreak opens the next
            // with currentHalign, already updated.
            b.newlinePending = true;
            b.advance = 0;
            b.lineWidth = std::max(b.lineWidth, b.penX);
            if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, b.spaceHeight * b.textScale);
        }
    }
    if (b.pendingValign) {
        Value valign = At(b.element, element_valign);
        // The vertical alignment belongs to the whole element: the first tag sets it, and
        // repeating the same value changes nothing.
        if (IsUndefined(valign)) {
            Put(b.element, element_valign, Value(*b.pendingValign));
        } else if (kvl::Real(valign) != *b.pendingValign) {
            b.pendingValign.reset();
            Error("Glint:\nIn-line vertical alignment cannot be changed more than once in a string\n ", false);
        }
        b.pendingValign.reset();
    }
    return true;
}

}  // namespace glint
