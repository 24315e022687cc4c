// Lines and pages of a build: character classes, word and character wrap carrying quads to the
// next line by rewriting them in place, page breaks copying a line's quads to the new page, then
// the extents, each line's alignment and vertical place, and one vertex buffer per texture batch.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/text/glint_layout.h"

namespace glint {

namespace {

// Lays out text one character at a time: a step sets the advance of what it placed, then
// EndOfCharacter tests width and height, breaks the line or page, and only then moves the pen.
// LineBreak closes the current line record and opens the next; PageBreak moves the current line to
// a fresh page. Quads are kept as raw vertex bytes in texture batches, along with the byte offsets
// where lines start. EndOfText must close the last line before FinishPages, which reads the line
// widths to align the quads and build the vertex buffers.
constexpr int kX = 0, kY = 4, kZ = 8;

// A feed takes no character index of its own, so a delay on it is recorded at the index of the
// next character.
void LineFeed(Build& b, uint8_t byte)
{
    // The break itself waits for EndOfCharacter; the zero advance leaves the pen at 0 on the new
    // line.
    b.newlinePending = true;
    b.advance = 0;
    b.lineWidth = std::max(b.lineWidth, b.penX);
    if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, b.spaceHeight * b.textScale);
    CharacterDelay(b, byte);
}

void Space(Build& b)
{
    b.advance = b.spaceWidth * b.textScale;
    b.spaceOnLine = true;
    // The width is taken before the space's own advance, so a space at the end of a line does not
    // widen it.
    b.lineWidth = std::max(b.lineWidth, b.penX);
    if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, b.spaceHeight * b.textScale);
    b.wordHeight = 0;
    for (Batch& t : b.Page().batches) {
        // Marks where the next word's quads will start in this batch. All batches are marked,
        // since one word may use several textures.
        t.word = t.Tell();
        t.xOffset.reset();
    }
    // Read before the index moves on, so it names the space itself, which a wrap here leaves as
    // the last character of the old line.
    b.wordBreakIndex = b.characterIndex;
    b.characterIndex += 1;
    CharacterDelay(b, 32);
}

// Where a wrap's carried part begins in a batch: after the last space, or the last quad alone;
// never before the batch's start of the current line, so only quads of this line move.
int64_t CarryFrom(const Build& b, const Batch& t)
{
    int64_t from = b.spaceOnLine ? t.word : t.last;
    const size_t line = size_t(b.lineIndex);
    int64_t lineStart = line < t.lineStarts.size() ? t.lineStarts[line] : t.Tell();
    return std::min(std::max(from, lineStart), t.Tell());
}

void LineBreak(Build& b)
{
    // A newline brings the pen back to 0. A wrap moves left only by the x of the leftmost carried
    // quad: with the pen at 120 and carried quads starting at 80 and 95 in two batches, the shift
    // is -80, and the pen ends at 40, behind the part already placed.
    double shift = -b.penX;
    if (b.newlinePending) {
        b.wordHeight = 0;
    } else {
        for (const Batch& t : b.Page().batches) {
            int64_t from = CarryFrom(b, t);
            if (from < t.Tell()) shift = std::max(shift, -double(t.Peek(from + kX)));
        }
    }
    for (Batch& t : b.Page().batches) {
        if (b.newlinePending) {
            t.lineStarts.push_back(t.Tell());
            continue;
        }
        // Must be worked out before the new start is pushed and lineIndex moves on, as CarryFrom
        // looks up the start of the line being ended.
        const int64_t from = CarryFrom(b, t), end = t.Tell();
        t.lineStarts.push_back(from);
        if (from < end) {
            // With no space on the line the carried quad is the last one, so both marks move past
            // it.
            if (!b.spaceOnLine) t.last = t.word = end;
            const double d = t.xOffset.value_or(0) + shift;
            if (d < 0)
                for (int64_t at = from; at < end; at += kVertexBytes) {
                    // Each carried vertex goes one line further in z; PageBreak later drops this
                    // count.
                    t.Poke(at + kZ, t.Peek(at + kZ) + 1);
                    t.Poke(at + kX, float(t.Peek(at + kX) + d));
                    // Only under fixed line height does y already include the line's place;
                    // otherwise FinishPages adds it.
                    if (b.fixedLineHeight) t.Poke(at + kY, float(t.Peek(at + kY) + b.lineHeight));
                }
        }
        t.xOffset.reset();
    }
    // The pen still stands before the character being carried, so this is the width without it.
    if (!b.newlinePending && !b.spaceOnLine) b.lineWidth = std::max(b.lineWidth, b.penX);
    // A negative lineMaxHeight means no limit.
    if (b.lineMaxHeight >= 0) b.lineHeight = std::min(b.lineHeight, b.lineMaxHeight);
    b.lineCount += 1;
    b.lineIndex += 1;
    // A wrap at a space ends the line with the space; any other wrap carries the character just
    // placed, so the line ends before it.
    const bool atSpace = b.spaceOnLine && !kvl::Truthy(G(var::glint_state_character_wrap));
    // With characters 0 to 4 placed, a newline ends the line at 4. If the space was 5 and the
    // index has reached 9, a wrap there ends at 5 and the new line begins at 6. Without a space,
    // index 9 means character 8 is carried and the line ends at 7.
    const long last = b.newlinePending ? b.characterIndex - 1 : atSpace ? b.wordBreakIndex : b.characterIndex - 2;
    Put(b.currentLine, line_last, Value(double(last)));
    Put(b.currentLine, line_y, Value(b.lineTop + Half(b.lineHeight)));
    Put(b.currentLine, line_width, Value(b.lineWidth));
    Put(b.currentLine, line_height, Value(b.lineHeight));
    Put(b.Page().record, page_height, Value(b.lineTop + b.lineHeight));

    b.penX += shift;
    b.lineTop += b.lineHeight;
    b.spaceOnLine = false;
    b.lineWidth = 0;
    // The carried word brings its height with it; wordHeight was set to 0 above for a newline.
    b.lineHeight = std::max(b.lineMinHeight, b.wordHeight);
    if (b.fixedLineHeight) b.penY += b.lineHeight;
    const double first = double(last + 1);
    // The record is appended now but gets its final last index, y, width and height when the line
    // ends. The alignment is read here, which is how a change made by AlignmentTail reaches the
    // new line.
    b.currentLine = NewArray(kLineSlots);
    const Value line[kLineSlots] = {Value(first),     Value(double(b.characterIndex)), Value(b.lineTop), Value(0),
                                    Value(b.lineHeight), Value(b.currentHalign)};
    for (int i = 0; i < kLineSlots; ++i) Put(b.currentLine, i, line[i]);
    Append(At(b.Page().record, page_lines), b.currentLine);
    b.newlinePending = false;
}

void PageBreak(Build& b)
{
    PageBuild& old = b.Page();
    // The current line moves as a whole, so its first character, not the current index, divides
    // the two pages.
    const double firstOfLine = kvl::Real(At(b.currentLine, line_first));
    PageBuild next;
    next.record = NewArray(kPageSlots, Value(0));
    const Value slots[kPageSlots] = {Value(1),
                                     Value(double(b.characterIndex)),
                                     Value(double(b.characterIndex)),
                                     NewArray(0),
                                     NewArray(0),
                                     Value(double(Count(At(b.element, element_event_characters)))),
                                     Value(0),
                                     Value(0),
                                     Value(0),
                                     Value(0)};
    for (int i = 0; i < kPageSlots; ++i) Put(next.record, i, slots[i]);
    Append(At(b.element, element_pages), next.record);
    b.pageCount += 1;

    Put(old.record, page_lines_count, Value(double(b.lineIndex)));
    // The slot is blanked rather than removed; FinishPages skips whatever is not an array.
    Put(At(old.record, page_lines), int(b.lineIndex), Value::Undefined());
    Put(old.record, page_last, Value(firstOfLine - 1));
    Put(next.record, page_first, Value(firstOfLine));

    // A requested page break always comes with a pending newline, so LineBreak has just opened an
    // empty line and there are no quads to move.
    if (b.pageBreakPending) {
        Put(old.record, page_height, Value(b.lineTop + b.lineHeight));
        b.penX = 0;
        b.lineWidth = 0;
        b.lineHeight = b.lineMinHeight;
    } else {
        const size_t line = size_t(b.lineIndex);
        // Under fixed line height the carried quads already hold their final y: they move by the
        // new page's pen y less the one they were placed at.
        const double dy = b.halfLineMin - b.penY;
        for (Batch& t : old.batches) {
            const int64_t start = line < t.lineStarts.size() ? t.lineStarts[line] : t.Tell(), end = t.Tell();
            // A batch without quads on this line stays behind, and the new page gets no empty copy
            // of it.
            if (start >= end) continue;
            Batch moved;
            moved.texture = t.texture;
            moved.bytes.assign(t.bytes.begin() + start, t.bytes.end());
            // Marks are rebased to the copied bytes. One older than this line can turn negative;
            // CarryFrom raises it to the line start, 0.
            moved.last = t.last - start;
            moved.word = t.word - start;
            moved.xOffset = t.xOffset;
            moved.lineStarts = {0};
            moved.record = NewArray(kBatchSlots);
            Put(moved.record, batch_texture, t.texture);
            Put(moved.record, batch_texel_width, At(t.record, batch_texel_width));
            Put(moved.record, batch_texel_height, At(t.record, batch_texel_height));
            // The bytes were copied above, so the old batch can be cut back to the end of its
            // previous line.
            t.bytes.resize(size_t(start));
            t.lineStarts.pop_back();
            for (int64_t at = 0; at < moved.Tell(); at += kVertexBytes) {
                // The moved line is the first of its page, so z returns to the multiple of 1000 at
                // or below it: 3004 becomes 3000.
                moved.Poke(at + kZ, float(std::floor(moved.Peek(at + kZ) / 1000) * 1000));
                if (b.fixedLineHeight) moved.Poke(at + kY, float(moved.Peek(at + kY) + dy));
            }
            Append(At(next.record, page_batches), moved.record);
            next.batches.push_back(std::move(moved));
        }
    }
    Append(At(next.record, page_lines), b.currentLine);
    // Comes after the last use of old, because growing the list may move the page that reference
    // points to.
    b.pages.push_back(std::move(next));

    // lineTop is the top of the line that left, and so the height of the lines that stay.
    b.elementHeight = std::max(b.elementHeight, b.lineTop);
    b.lineIndex = 0;
    b.lineTop = 0;
    // The index referred to a batch of the old page.
    b.currentBatch = -1;
    if (b.fixedLineHeight) b.penY = b.halfLineMin;
    b.pageBreakPending = false;
}

}  // namespace

void CharacterDelay(Build& b, double code)
{
    if (!kvl::Truthy(G(var::__glint_character_delay))) return;
    Value d = MapGet(G(var::__glint_character_delay_map), Value(code));
    // The negated test also turns away a delay that is not a number.
    if (IsUndefined(d) || !(kvl::Real(d) > 0)) return;
    Value arguments = NewArray(1, d);
    // Characters, names and arguments are parallel arrays: an event is one entry at the same
    // position in all three.
    Append(At(b.element, element_event_characters), Value(double(b.characterIndex)));
    Append(At(b.element, element_event_names), Value("delay"));
    Append(At(b.element, element_event_arguments), arguments);
}

void CharacterStep(Build& b, uint8_t byte)
{
    int code = byte;
    if (byte == 10 || byte == 35) {
        LineFeed(b, byte);
    } else if (byte == 13) {
        // pos is already past the carriage return, so this looks at the next byte; a CR LF pair
        // then breaks only once, at the LF.
        if (b.pos < b.text.size() && b.text[b.pos] == '\n') return;
        LineFeed(b, byte);
    } else if (byte == 32) {
        Space(b);
    } else if (byte < 32) {
        // Skips EndOfCharacter, which would otherwise add the previous character's advance again.
        return;
    } else {
        code = PlaceGlyph(b, byte);
        if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, b.spaceHeight * b.textScale);
        b.wordHeight = std::max(b.wordHeight, b.spaceHeight * b.textScale);
        CharacterDelay(b, code);
    }
    EndOfCharacter(b, code);
}

void EndOfCharacter(Build& b, int code)
{
    // The pen is still at the left of the character just placed. With a limit of 100, a pen at 92
    // and an advance of 8 fit exactly, while 93 wraps. Codes up to 32 never wrap by width, so
    // spaces may run past the edge. The line break goes first because the page test measures the
    // line it opens.
    if (b.newlinePending || (b.maxWidth >= 0 && b.penX + b.advance > b.maxWidth && code > 32)) LineBreak(b);
    // A line that is already its page's first stays: breaking again would only repeat.
    if (b.pageBreakPending || (b.maxHeight >= 0 && b.lineTop + b.lineHeight > b.maxHeight && b.lineIndex > 0))
        PageBreak(b);
    b.penX += b.advance;
}

void EndOfText(Build& b)
{
    // Closes the line that no break has closed, with the same fields LineBreak writes.
    b.lineWidth = std::max(b.lineWidth, b.penX);
    if (b.lineMaxHeight >= 0) b.lineHeight = std::min(b.lineHeight, b.lineMaxHeight);
    Put(b.currentLine, line_last, Value(double(b.characterIndex - 1)));
    Put(b.currentLine, line_y, Value(b.lineTop + Half(b.lineHeight)));
    Put(b.currentLine, line_width, Value(b.lineWidth));
    Put(b.currentLine, line_height, Value(b.lineHeight));
    b.lineIndex += 1;
    b.lineCount += 1;
    // The element is as tall as its tallest page.
    b.elementHeight = std::max(b.elementHeight, b.lineTop + b.lineHeight);
    Put(b.Page().record, page_lines_count, Value(double(b.lineIndex)));
    Put(b.Page().record, page_last, Value(double(b.characterIndex - 1)));
    Put(b.Page().record, page_height, Value(b.lineTop + b.lineHeight));
    Put(b.element, element_line_count, Value(double(b.lineCount)));
    Put(b.element, element_character_count, Value(double(b.characterIndex)));
    Put(b.element, element_page_count, Value(double(b.pageCount)));
    Put(b.element, element_height, Value(b.elementHeight));
    if (IsUndefined(At(b.element, element_valign))) Put(b.element, element_valign, Value(0));
}

namespace {

// Horizontal reach around the anchor at 0: left-aligned lines extend to the right of it,
// right-aligned ones to the left, centred ones both ways. Pinned lines (3 to 5) have no anchor
// side, so only their greatest width is kept.
struct Extents {
    double minimum = 0, maximum = 0, pin = 0;
    void Add(double align, double w)
    {
        if (align == 0) {
            maximum = std::max(maximum, w);
        } else if (align == 1) {
            minimum = std::min(minimum, -Half(w));
            maximum = std::max(maximum, Half(w));
        } else if (align == 2) {
            minimum = std::min(minimum, -w);
        } else if (align >= 3 && align <= 5) {
            pin = std::max(pin, w);
        }
    }
    // Widens the span to hold the widest pinned line, on the sides already in use. Centred lines
    // from -50 to 50 with a pin of 160 become -80 to 80; right-aligned ones from -100 to 0 become
    // -160 to 0.
    void Settle()
    {
        const double span = maximum - minimum;
        if (pin <= span) return;
        const double extra = pin - span;
        if (minimum < 0 && maximum > 0) {
            minimum -= Half(extra);
            maximum += Half(extra);
        } else if (minimum < 0 && maximum <= 0) {
            minimum -= extra;
        } else if (minimum == 0) {
            maximum += extra;
        }
    }
};

// The bytes of a batch as a vertex buffer of the text format, through a buffer of those bytes.
Value ToVertexBuffer(Build& b, const Batch& t)
{
    const int n = int(t.bytes.size());
    Value buffer = Fn(fn::buffer_create, {Value(std::max(n, 1)), Value(0), Value(1)});
    // Listed for as long as the buffer exists, and taken off again once it is deleted.
    b.buffers.push_back(buffer);
    const int handle = kvl::Int(buffer);
    for (int at = 0; at + 4 <= n; at += 4) {
        // The bytes are copied as 32-bit words. A double holds each of them exactly, so the bits
        // of the floats come through unchanged.
        uint32_t word;
        std::memcpy(&word, t.bytes.data() + at, 4);
        RValue v = MakeReal(double(word));
        VXKVL_BUFFER_Write(handle, 5, &v);  // buffer_u32
    }
    Value vb = Fn(fn::vertex_create_buffer_from_buffer_ext,
                  {buffer, G(var::__glint_vertex_format), Value(0), Value(n / kVertexBytes)});
    Put(t.record, batch_vertex_buffer, vb);
    if (b.freeze && IsNumber(vb)) Fn(fn::vertex_freeze, {vb});
    Fn(fn::buffer_delete, {buffer});
    b.buffers.pop_back();
    return vb;
}

}  // namespace

void FinishPages(Build& b)
{
    Extents whole;
    std::vector<Extents> pages(b.pages.size());
    for (size_t p = 0; p < b.pages.size(); ++p) {
        Value lines = At(b.pages[p].record, page_lines);
        for (int i = 0, n = kvl::Length(lines); i < n; ++i) {
            Value line = At(lines, i);
            if (!IsArray(line)) continue;
            const double align = kvl::Real(At(line, line_halign)), w = kvl::Real(At(line, line_width));
            pages[p].Add(align, w);
            whole.Add(align, w);
        }
        pages[p].Settle();
        Put(b.pages[p].record, page_left, Value(pages[p].minimum));
        Put(b.pages[p].record, page_right, Value(pages[p].maximum));
        Put(b.pages[p].record, page_width, Value(pages[p].maximum - pages[p].minimum));
    }
    whole.Settle();
    Put(b.element, element_left, Value(whole.minimum));
    Put(b.element, element_right, Value(whole.maximum));
    Put(b.element, element_width, Value(whole.maximum - whole.minimum));
    // Pinned lines are placed in a box shared by all pages: 0 to the width limit if there is one,
    // else the whole element's extents, which must be settled first.
    const double boxLeft = b.maxWidth >= 0 ? 0 : whole.minimum, boxRight = b.maxWidth >= 0 ? b.maxWidth : whole.maximum;

    for (PageBuild& page : b.pages) {
        Value lines = At(page.record, page_lines);
        const int lineCount = kvl::Length(lines);
        for (Batch& t : page.batches) {
            // A closing entry, so that line n runs from start n to start n + 1 for the last line
            // too.
            t.lineStarts.push_back(t.Tell());
            for (size_t n = 0; n + 1 < t.lineStarts.size(); ++n) {
                if (int(n) >= lineCount) break;
                Value line = At(lines, int(n));
                const int64_t from = t.lineStarts[n], to = t.lineStarts[n + 1];
                if (!IsArray(line) || to - from <= 0) continue;
                const double align = kvl::Real(At(line, line_halign)), w = kvl::Real(At(line, line_width));
                double dx = 0;
                if (align == 1) dx = -Half(w);
                else if (align == 2) dx = -w;
                else if (align == 3) dx = boxLeft;
                else if (align == 4) dx = Half(boxLeft + boxRight) - Half(w);
                else if (align == 5) dx = boxRight - w;
                // Quads were placed relative to the middle of their line, so they move down by
                // line_y; under fixed line height y is already final.
                const double dy = b.fixedLineHeight ? 0 : kvl::Real(At(line, line_y));
                for (int64_t at = from; at < to; at += kVertexBytes) {
                    if (dx != 0) t.Poke(at + kX, float(t.Peek(at + kX) + dx));
                    if (dy != 0) t.Poke(at + kY, float(t.Peek(at + kY) + dy));
                }
            }
            t.lineStarts.clear();
            ToVertexBuffer(b, t);
        }
    }
}

}  // namespace glint
