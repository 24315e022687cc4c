// labels: game textlayout
// links: vx_game
// Laying formatted text out in the real game, headless in the real runner: glint_cache's element
// cache, the scan and its in-line commands, the text vertices read back from the vertex buffers,
// lines, wrapping and pages, typewriter states, failed builds that leave nothing behind, and
// glint_plain_text. Elements are read slot by slot; a test font of known metrics sits beside the
// game's own fonts so that positions can be checked exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "runner/core/error.h"
#include "runner/data/buffer_handles.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/glint_vertices.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using namespace glint;

// Builds text elements with glint_cache in one running game and compares their arrays, maps and
// vertex buffers with numbers worked out from fonts of fixed metrics. Those fonts are put into the
// game's font map once, after the game starts; each test then begins from a reset with "tfont"
// selected, changes draw state through SetGlobal and calls Cache. Results are followed from
// element to page to batch to vertex buffer. The global maps are shared by the tests, so an entry
// left in one is seen by those that follow.
Harness* s_glintLayoutGame = nullptr;

using game_harness::Outcome;
using game_harness::RunScript;

Value GlintLayoutGlobal(int v) { return Harness::Global(v); }
void SetGlobal(int v, const Value& value) { kvl::Set(kvl::Global(), v, value); }
Value GlintLayoutCall(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double GlintLayoutNum(const Value& v) { return kvl::Real(v); }
// Gives a marker for a value without text, since a std::string cannot be built from null.
std::string GlintLayoutText(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}
using game_values::Undef;
Value GlintLayoutSlot(const Value& a, int i) { return kvl::Slot(a, i); }

// The array gets its full length first and is then filled by index. The items of an initializer
// list are const, so each is copied to a local whose address can be passed.
Value GlintLayoutMakeArray(std::initializer_list<Value> items)
{
    Value a = GlintLayoutCall("array_create", {Value(int(items.size()))});
    int i = 0;
    for (const Value& v : items) {
        Value copy(v);
        SET_RValue_Array(&a, &copy, nullptr, i++);
    }
    return a;
}

// A test font: every glyph 10 wide and 20 high advancing 10, "W" 16 x 20 advancing 16, in the
// texture of the game's font0; the glyph map form, or the array form from `lowest` up.
void AddTestFont(const char* name, int lowest = 0)
{
    // The test fonts borrow the texture of a real glyph, "A" at element 65 - 32 = 33, so this can
    // run only once the game has loaded font0.
    Value font0 = GlintLayoutCall("ds_map_find_value", {GlintLayoutGlobal(var::__glint_font_data), Value("font0")});
    Value a = kvl::Slot(GlintLayoutSlot(font0, font_glyph_array), 'A' - 32);
    Value texture = GlintLayoutSlot(a, glyph_texture);
    // Fills the glyph slots in their fixed order. The advance equals the width, both offsets are
    // 0, and each glyph has the same texture rectangle, from (0, 0) to (0.25, 0.5), so expected
    // positions are plain sums of widths.
    auto glyph = [&](int code) {
        double w = code == 'W' ? 16 : 10;
        return GlintLayoutMakeArray({Value(std::string(1, char(code)).c_str()), Value(code), Value(w), Value(20),
                                     Value(0), Value(0), Value(w), texture, Value(0.0), Value(0.0), Value(0.25),
                                     Value(0.5)});
    };
    Value record;
    if (lowest == 0) {
        Value map = GlintLayoutCall("ds_map_create", {});
        for (int c = 32; c < 127; ++c) GlintLayoutCall("ds_map_set", {map, Value(c), glyph(c)});
        // These two codes lie outside 32 to 126 and give the UTF-8 checks a two-byte and a
        // four-byte character to find. The second reuses the record of the question mark.
        GlintLayoutCall("ds_map_set", {map, Value(233), glyph(233)});
        GlintLayoutCall("ds_map_set", {map, Value(0x1F600), glyph('?')});
        record = GlintLayoutMakeArray({Value(name), Value(""), Value::Undefined(), Value(0), map, Value::Undefined(),
                                       Value(32), Value(0x1F600), Value(10), Value(""), Value(0)});
    } else {
        // Codes from `lowest` to 57, or to 90 from 32 with a hole at "B".
        const int highest = lowest == 32 ? 90 : 57;
        // Element i holds code lowest + i: "tdigits" has 10 elements for 48 to 57 and so no space,
        // which the scan test relies on, and "tarray" has 59 for 32 to 90.
        Value array = GlintLayoutCall("array_create", {Value(highest + 1 - lowest)});
        for (int c = lowest; c <= highest; ++c) {
            // The element keeps its initial value from array_create and holds no glyph record.
            if (c == 'B' && lowest == 32) continue;
            Value g = glyph(c);
            SET_RValue_Array(&array, &g, nullptr, c - lowest);
        }
        // A record fills either the map slot or the array slot and leaves the other undefined; the
        // lowest and highest codes follow them in both forms.
        record = GlintLayoutMakeArray({Value(name), Value(""), Value::Undefined(), Value(0), Value::Undefined(), array,
                                       Value(lowest), Value(highest), Value(10), Value(""), Value(0)});
    }
    // The name entered here also works as a tag, as in "[tdigits]1".
    GlintLayoutCall("ds_map_set", {GlintLayoutGlobal(var::__glint_font_data), Value(name), record});
}

Outcome Cache(const Value& text, std::initializer_list<Value> more = {})
{
    Outcome o;
    try {
        // With nothing in more the argument is left out altogether, which is a different call from
        // passing undefined. Only the first value, the typewriter name, is passed on.
        if (more.size() == 0) o.result = kvl::Script(nullptr, nullptr, scr::glint_cache, {text});
        else o.result = kvl::Script(nullptr, nullptr, scr::glint_cache, {text, *more.begin()});
    } catch (const VXKVLException& e) {
        o.error = e.what();
        if (o.error.empty()) o.error = "(a script error)";
    }
    return o;
}
Outcome Cache(const std::string& text, std::initializer_list<Value> more = {})
{
    return Cache(Value(text.c_str()), more);
}
// Matches string literals exactly, so they need no choice between the other two overloads.
Outcome Cache(const char* text, std::initializer_list<Value> more = {}) { return Cache(Value(text), more); }

Value Page(const Value& e, int p) { return GlintLayoutSlot(GlintLayoutSlot(e, element_pages), p); }
// The line index counts within its page, not over the whole element.
Value Line(const Value& e, int p, int l) { return GlintLayoutSlot(GlintLayoutSlot(Page(e, p), page_lines), l); }
using game_harness::AllVertices;
using game_harness::BatchCount;
using game_harness::Vertices;
using Vertex = game_harness::TextVertex;

class GlintLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::StartTextSuite(&s_glintLayoutGame);
        // A fatal failure inside StartTextSuite returns only from that function, so without this
        // check the fonts would be added to a game that did not start.
        if (HasFatalFailure()) return;
        AddTestFont("tfont");
        AddTestFont("cd");
        AddTestFont("d");
        AddTestFont("tdigits", 48);
        AddTestFont("tarray", 32);
    }
    static void TearDownTestSuite()
    {
        delete s_glintLayoutGame;
        s_glintLayoutGame = nullptr;
    }
    void SetUp() override
    {
        RunScript(scr::glint_reset);
        // The expected cache keys in the tests are spelt with this font and the values the reset
        // leaves, so the order of these two steps matters.
        SetGlobal(var::glint_state_starting_font, Value("tfont"));
    }
    void TearDown() override
    {
        RunScript(scr::glint_reset);
        EXPECT_EQ(s_glintLayoutGame->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
    // Counts the list of cached elements, which is separate from the map by key; the failed-build
    // test checks both.
    static size_t CacheSize()
    {
        return size_t(
            GlintLayoutNum(GlintLayoutCall("ds_list_size", {GlintLayoutGlobal(var::__glint_global_cache_list)})));
    }
    // Console text printed while f runs.
    static std::string ConsoleOf(const std::function<void()>& f)
    {
        size_t before = s_glintLayoutGame->Console().size();
        f();
        return s_glintLayoutGame->Console().substr(before);
    }
};

// Identity of the underlying array tells a cache hit from a build: the same pointer means that the
// stored element came back.
TEST_F(GlintLayout, TheCacheKeysEightDrawStateValues)
{
    Outcome first = Cache("cached text");
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(kvl::Length(first.result), kElementSlots);
    size_t size = CacheSize();
    Outcome again = Cache("cached text");
    EXPECT_EQ(again.result.pRefArray, first.result.pRefArray);
    EXPECT_EQ(CacheSize(), size) << "a hit builds nothing";
    EXPECT_EQ(Cache(first.result).result.pRefArray, first.result.pRefArray) << "a live element is returned";
    EXPECT_TRUE(Undef(GlintLayoutSlot(first.result, 15)) && Undef(GlintLayoutSlot(first.result, 16)));
    // The text is followed by eight values joined by colons: font, colour (16777215 is white),
    // horizontal alignment, the two line heights and two size limits, all -1 here, and character
    // wrap as 0.
    EXPECT_EQ(GlintLayoutText(GlintLayoutSlot(first.result, element_cache_key)),
              "cached text:tfont:16777215:0:-1:-1:-1:-1:0");

    // With keyed true the change must lead to another element; with false the element is shared,
    // so scale, blend colour and box alignment can change without a new build. The colour row
    // gives the same white by name, and even that makes a new key.
    struct Change {
        int var;
        Value value;
        bool keyed;
    } changes[] = {
        {var::glint_state_starting_font, Value("font1"), true},
        {var::glint_state_starting_color, Value("c_white"), true},
        {var::glint_state_starting_halign, Value(1), true},
        {var::glint_state_line_min_height, Value(5), true},
        {var::glint_state_line_max_height, Value(40), true},
        {var::glint_state_max_width, Value(300), true},
        {var::glint_state_max_height, Value(300), true},
        {var::glint_state_character_wrap, kvl::Bool(true), true},
        {var::glint_state_xscale, Value(2), false},
        {var::glint_state_colour, Value(255), false},
        {var::glint_state_box_halign, Value(2), false},
    };
    for (const Change& c : changes) {
        Value was = GlintLayoutGlobal(c.var);
        SetGlobal(c.var, c.value);
        Outcome o = Cache("cached text");
        EXPECT_EQ(o.error, "") << c.var;
        EXPECT_EQ(o.result.pRefArray != first.result.pRefArray, c.keyed) << "variable " << c.var;
        // Each variable is put back so that the next row differs from the first build in one value
        // only.
        SetGlobal(c.var, was);
    }
    // Every value is separated: "ab" in font "cd" is not "abc" in font "d".
    SetGlobal(var::glint_state_starting_font, Value("cd"));
    Value one = Cache("ab").result;
    SetGlobal(var::glint_state_starting_font, Value("d"));
    Value two = Cache("abc").result;
    // Without separators both keys would begin with "abcd".
    EXPECT_NE(GlintLayoutText(GlintLayoutSlot(one, element_cache_key)),
              GlintLayoutText(GlintLayoutSlot(two, element_cache_key)));

    // One array fails by its length, the other by a different version text in slot 1; both must be
    // refused with the same message before being treated as elements.
    Value short25 = GlintLayoutCall("array_create", {Value(25)});
    Value wrongVersion = GlintLayoutCall("array_create", {Value(26)});
    Value version("6.0.10");
    SET_RValue_Array(&wrongVersion, &version, nullptr, 1);
    for (const Value& bad : {short25, wrongVersion}) {
        Outcome o;
        try {
            o.result = kvl::Script(nullptr, nullptr, scr::glint_cache, {bad});
        } catch (const VXKVLException& e) {
            o.error = e.what();
        }
        EXPECT_NE(o.error.find("Array is not a valid Glint text element"), std::string::npos) << o.error;
    }
}

// What one build of a text gave: its characters, events, first colour word and console lines.
struct Scanned {
    std::string error, console;
    // The -1 stays when the build raises an error, which keeps that apart from an element with no
    // characters.
    double characters = -1, scale = 0;
    std::vector<std::string> events;
    uint32_t firstColour = 0;
    float firstFlags = 0;
    int quads = 0;
};

// Cache turns script errors into text, so the capture is closed on that path too, and a failed
// build returns early with the other fields at their defaults.
Scanned ScanOf(const std::string& text)
{
    Scanned s;
    // The renderer's debug messages go to the standard output.
    ::testing::internal::CaptureStdout();
    Outcome o = Cache(text);
    s.console = ::testing::internal::GetCapturedStdout();
    s.error = o.error;
    if (!o.error.empty()) return s;
    Value e = o.result;
    s.characters = GlintLayoutNum(GlintLayoutSlot(e, element_character_count));
    Value names = GlintLayoutSlot(e, element_event_names), arguments = GlintLayoutSlot(e, element_event_arguments);
    for (int i = 0; i < kvl::Length(names); ++i) {
        // An event is written as name@character followed by its arguments, so "[bell,1,two]" at
        // the start gives "bell@0,1,two".
        std::string ev =
            GlintLayoutText(GlintLayoutSlot(names, i)) + "@" +
            std::to_string(int(GlintLayoutNum(GlintLayoutSlot(GlintLayoutSlot(e, element_event_characters), i))));
        Value a = GlintLayoutSlot(arguments, i);
        for (int k = 0; k < kvl::Length(a); ++k) ev += "," + GlintLayoutText(GlintLayoutSlot(a, k));
        s.events.push_back(ev);
    }
    // Text without any quad has no batch to read. The quads, colour and flags therefore describe
    // the first batch of the first page.
    if (BatchCount(e, 0) > 0) {
        std::vector<Vertex> v = Vertices(e);
        s.quads = int(v.size() / 6);
        if (!v.empty()) {
            s.firstColour = v[0].colour;
            s.firstFlags = v[0].nz;
            // Vertex 0 is the top left corner and vertex 1 the bottom right, so their distance in
            // x is the drawn width.
            s.scale = v[1].x - v[0].x;  // the glyph's width at the text scale
        }
    }
    return s;
}

TEST_F(GlintLayout, TheScanAndItsCommands)
{
    // An event with arguments, and a name both an event and a font.
    GlintLayoutCall("ds_map_set", {GlintLayoutGlobal(var::__glint_autotype_events), Value("bell"), Value(0)});
    // "cd" is also a test font, so the event that "[cd]a" yields shows that an event name wins
    // over a font name.
    GlintLayoutCall("ds_map_set", {GlintLayoutGlobal(var::__glint_autotype_events), Value("cd"), Value(0)});
    struct Case {
        const char* text;
        const char* error;  // a part of the error raised, "" for none
        const char* console;  // a part of what the console shows, "" for nothing asked
        // Characters and quads are counted apart: "Hello [wave" drops the unclosed tag and leaves
        // 6 characters, the last a space, with 5 quads. Likewise "a[[b" is 3 characters because
        // the doubled bracket stands for one.
        double characters;
        int quads;
        // The low byte is red and the top byte is alpha, so "[#ff0000]" gives 0xFF0000FF, while
        // decimal 16711680, which is 0xFF0000, gives 0xFFFF0000. A cycle packs its arguments one
        // byte each from the low end: 100 + 150 x 256 = 38500. Four zeros give 16843009, a 1 in
        // each byte.
        uint32_t colour;  // of the first quad; 0 when not asked
        std::vector<std::string> events;
    } cases[] = {
        {"a[[b", "", "", 3, 3, 0xFFFFFFFF, {}},
        {"[]a", "", "", 1, 1, 0xFFFFFFFF, {}},
        {"[scale]a", "Not enough parameters for scale tag!", "", -1, 0, 0, {}},
        {"[FA_LEFT]a", "", "Unrecognised command tag [FA_LEFT]", 1, 1, 0, {}},
        {"[cycle,100,150]a", "", "", 1, 1, 38500, {}},
        {"[cycle,0,0,0,0]a", "", "", 1, 1, 16843009, {}},
        {"[cycle,10,20,30,40]Hi[/]t", "", "", 3, 3, 0, {}},
        {"Hello [wave", "", "", 6, 5, 0, {}},
        {"a[nbsp]b", "", "", 3, 2, 0, {}},
        {"[b]a", "", "Font family not found for font \"tfont", 1, 1, 0, {}},
        {"[bell,1,two]ab[pause]", "", "", 2, 2, 0, {"bell@0,1,two", "pause@2"}},
        {"[cd]a", "", "", 1, 1, 0, {"cd@0"}},
        {"[c_red]a", "", "", 1, 1, 0xFF0000FF, {}},
        {"[$F00]a", "", "", 1, 1, 0xFF0000F0, {}},
        {"[#ff0000]a", "", "", 1, 1, 0xFF0000FF, {}},
        {"[#GG0000]a", "", "", 1, 1, 0xFF000000, {}},
        {"[#12345678]a", "", "Unrecognised command tag [#12345678]", 1, 1, 0xFFFFFFFF, {}},
        {"[d#16711680]a", "", "", 1, 1, 0xFFFF0000, {}},
        {"[d#12a]a", "", "Could not decode [d#12a]", 1, 1, 0xFFFFFFFF, {}},
        {"[zork,1,2]a", "", "Unrecognised command tag [zork,1,2]", 1, 1, 0, {}},
        {"[js_left]a", "[js_*] tags have been deprecated", "", -1, 0, 0, {}},
        {"[fa_middle]a[fa_middle]", "", "", 1, 1, 0, {}},
        {"[fa_middle]a[fa_bottom]", "In-line vertical alignment cannot be changed more than once", "", -1, 0, 0, {}},
        {"[tdigits]1", "The space character is missing from font definition for \"tdigits\"", "", -1, 0, 0, {}},
        {"[scale,x]a", "", "", -1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Scanned s = ScanOf(c.text);
        // After an expected error there is no element, so the remaining columns of the row are not
        // compared.
        if (*c.error) {
            EXPECT_NE(s.error.find(c.error), std::string::npos) << c.text << ": " << s.error;
            continue;
        }
        // This row pins only that an error is raised, not its wording, so its error column is
        // empty and it must leave the loop before the check for no error.
        if (std::string(c.text) == "[scale,x]a") {
            EXPECT_NE(s.error, "") << "real of a word raises";
            continue;
        }
        EXPECT_EQ(s.error, "") << c.text;
        EXPECT_EQ(s.characters, c.characters) << c.text;
        EXPECT_EQ(s.quads, c.quads) << c.text;
        if (c.colour) {
            EXPECT_EQ(s.firstColour, c.colour) << c.text << std::hex << " got " << s.firstColour;
        }
        if (*c.console) {
            EXPECT_NE(s.console.find(c.console), std::string::npos) << c.text << ": " << s.console;
        }
        EXPECT_EQ(s.events, c.events) << c.text;
    }
    // Registered character delays become "delay" events at the index after the character, the
    // non-breaking space's under the space's code; a line feed's at the next character.
    SetGlobal(var::__glint_character_delay, kvl::Bool(true));
    Value delays = GlintLayoutGlobal(var::__glint_character_delay_map);
    GlintLayoutCall("ds_map_set", {delays, Value(32), Value(100)});
    GlintLayoutCall("ds_map_set", {delays, Value(46), Value(300)});
    GlintLayoutCall("ds_map_set", {delays, Value(10), Value(50)});
    // The characters are a 0, space 1, b 2, full stop 3, c 4 and the non-breaking space 5. The
    // line feed takes no index, so its delay falls at 4, the same place as the delay after the
    // full stop.
    Value delayed = Cache("a b.\nc[nbsp]").result;
    std::vector<std::string> got;
    for (int i = 0; i < kvl::Length(GlintLayoutSlot(delayed, element_event_names)); ++i)
        got.push_back(GlintLayoutText(GlintLayoutSlot(GlintLayoutSlot(delayed, element_event_names), i)) + "@" +
                      std::to_string(
                          int(GlintLayoutNum(GlintLayoutSlot(GlintLayoutSlot(delayed, element_event_characters), i)))) +
                      "," +
                      std::to_string(int(GlintLayoutNum(
                          GlintLayoutSlot(GlintLayoutSlot(GlintLayoutSlot(delayed, element_event_arguments), i), 0)))));
    EXPECT_EQ(got, (std::vector<std::string>{"delay@2,100", "delay@4,300", "delay@4,50", "delay@6,100"}));
    // Later tests compare event counts, which delay events left on would change.
    SetGlobal(var::__glint_character_delay, kvl::Bool(false));
    GlintLayoutCall("ds_map_clear", {delays});

    // [scale,2] doubles the glyph; [wave] sets its bit only inside.
    EXPECT_EQ(ScanOf("[scale,2]a").scale, 20);
    // The wave effect is bit 1 of the word, hence 2.
    EXPECT_EQ(ScanOf("[wave]a").firstFlags, 2);
    EXPECT_EQ(ScanOf("[wave][/wave]a").firstFlags, 0);
}

TEST_F(GlintLayout, TheVertexFieldsOfGlyphsAndSprites)
{
    // 16 x 20, scale 1: the packed corners in the fixed order TL, BR, BL, BR, TL, TR.
    Value e = Cache("W").result;
    std::vector<Vertex> v = Vertices(e);
    ASSERT_EQ(v.size(), 6u);
    // Half the size in tenths, 80 across and 100 down, is added to or taken from 1000, and the
    // vertical part is multiplied by 2000. Top left: 1080 + 2000 x 1100 = 2201080; bottom right:
    // 920 + 2000 x 900 = 1800920. The values stay below 2 to the 24th, so a float holds them
    // exactly.
    const double corners[6] = {2201080, 1800920, 1801080, 1800920, 2201080, 2200920};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[size_t(i)].nx, float(corners[i])) << i;
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[0].y, 0);
    EXPECT_EQ(v[1].x, 16);
    EXPECT_EQ(v[1].y, 20);
    EXPECT_EQ(v[0].z, 0);
    // Vertex 5 is the top right corner and carries the right edge of the texture rectangle; vertex
    // 2 is the bottom left and carries its lower edge.
    EXPECT_EQ(v[5].u, 0.25f);
    EXPECT_EQ(v[2].v, 0.5f);

    // Slant at scale 2 on a glyph 20 high: the top corners 19.2 to the right.
    v = Vertices(Cache("[scale,2][slant]A").result);
    ASSERT_EQ(v.size(), 6u);
    // Vertices 0 and 2 share the glyph's left edge, so without a slant this difference would be 0.
    EXPECT_NEAR(v[0].x - v[2].x, 19.2, 1e-4);

    // UTF-8: C3 A9 is 233, a four-byte character is found in the map; a code with no glyph
    // falls back to "?", and the next character's z counts on.
    struct Decode {
        const char* text;
        double characters;
    } decodes[] = {{"\xC3\xA9", 1}, {"\xF0\x9F\x98\x80", 1}, {"\xA9", 1}, {"\xE2\x82\xAC", 1}};
    // The lone A9 is a continuation byte with no lead byte, and E2 82 AC is code 0x20AC, which the
    // font lacks. Each text must still count as one character, not one per byte.
    for (const Decode& d : decodes) {
        Value el = Cache(d.text).result;
        EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(el, element_character_count)), d.characters) << d.text;
    }
    // The array form: a code above its range draws the question mark; a hole draws nothing,
    // counts nothing, and the pen still moves by the previous advance.
    e = Cache("[tarray]A{B?").result;
    // A is drawn at 0, the brace (code 123, above 90) as a question mark at 10, the hole at 20
    // draws nothing, and the last question mark lands at 30. That makes three characters and three
    // quads.
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_character_count)), 3);
    v = Vertices(e);
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v[6].x, 10) << "{ above the range is drawn as ?";
    EXPECT_EQ(v[12].x, 30) << "the hole at B moved the pen by the advance before it";
    e = Cache("[c_red]x").result;
    EXPECT_EQ(Vertices(e)[0].colour, 0xFF0000FFu);
    e = Cache("ab").result;
    v = Vertices(e);
    ASSERT_EQ(v.size(), 12u);
    // A vertex keeps its character index times 1000 plus its line index in z, so the second
    // character on the first line has 1000.
    EXPECT_EQ(v[6].z, 1000);

    // In-line sprites: a static one writes one quad with the word 64; an animated one of three
    // frames at 0.5 writes three with 2,097,344 and on, effect bit 0 set and the cycle bit clear.
    Value spr = GlintLayoutCall("asset_get_index", {Value("block_spr")});
    // An unknown asset name gives -1, and the sprite checks below would then mean nothing.
    ASSERT_GE(GlintLayoutNum(spr), 0);
    int frames = int(GlintLayoutNum(GlintLayoutCall("sprite_get_number", {spr})));
    e = Cache("[block_spr,1]").result;
    ASSERT_EQ(BatchCount(e, 0), 1);
    v = Vertices(e);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].ny, 64);
    EXPECT_EQ(v[0].nz, 0);
    // The plain form of the packed corners: an 8 x 8 cell gives 40 + 2000 x 40 at the top left.
    EXPECT_EQ(v[0].nx, 80040);
    // The opposite corner has both half extents negated: -40 - 2000 x 40.
    EXPECT_EQ(v[1].nx, -80040);
    // A sprite hides a colour of the same name.
    GlintLayoutCall("ds_map_set", {GlintLayoutGlobal(var::__glint_colours), Value("block_spr"), Value(255)});
    EXPECT_EQ(BatchCount(Cache("[block_spr,2]x").result, 0) >= 1, true);
    // A sprite counts as one character, as a glyph does.
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Cache("[block_spr,2]").result, element_character_count)), 1);
    // The colour map belongs to the whole game, so the entry must not outlive this check.
    GlintLayoutCall("ds_map_delete", {GlintLayoutGlobal(var::__glint_colours), Value("block_spr")});
    // v still holds the vertices of "[block_spr,1]", read before the colour was entered.
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    // The animated check compares three frames, so it is passed over when the sprite has fewer.
    if (frames >= 3) {
        e = Cache("[cycle,1,2][block_spr,0,0.5]").result;
        // Frames can lie on different textures and so in different batches, which is why the
        // vertices of every batch are collected. One quad is written for each frame.
        v = AllVertices(e);
        ASSERT_EQ(v.size(), size_t(6 * frames));
        for (int k = 0; k < 3; ++k) {
            // The word adds 64 times the frame count and the frame's own number: with three
            // frames, 2097152 + 192 + k gives 2097344, 2097345 and 2097346.
            EXPECT_EQ(v[size_t(6 * k)].ny, float(2097152 + 64 * frames + k)) << k;
            EXPECT_EQ(v[size_t(6 * k)].nz, 1) << "bit 0 on, the cycle bit (128) off";
        }
    }
}

TEST_F(GlintLayout, LinesWrapsAndPages)
{
    // Each row sets every limit itself, so the rows do not depend on their order. The line count
    // is the total over all pages.
    struct Case {
        const char* what;
        const char* text;
        // A width or height of -1 means no limit.
        double maxWidth, maxHeight, lineMin, lineMax;
        bool characterWrap;
        double lines, pages, characters;
        // Rows that need only the counts pass nullptr. A failed ASSERT inside a check leaves just
        // that function, and the loop goes on.
        std::function<void(const Value&)> check;
    } cases[] = {
        {"empty", "", -1, -1, 0, -1, false, 1, 1, 0,
         [](const Value& e) {
             // With no character the last index stays at -1, one before the first.
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_last)), -1);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Page(e, 0), page_last)), -1);
             EXPECT_EQ(BatchCount(e, 0), 0);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_valign)), 0);
         }},
        {"spaces only", "   ", -1, -1, 0, -1, false, 1, 1, 3,
         [](const Value& e) {
             EXPECT_EQ(BatchCount(e, 0), 0);
             // Three advances of 10 count towards the width although spaces write no quads.
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_width)), 30);
         }},
        {"line feed", "AB\nCD", -1, -1, 0, -1, false, 2, 1, 4,
         [](const Value& e) {
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 1), line_first)), 2);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_last)), 1);
         }},
        {"carriage return and line feed", "A\r\nB", -1, -1, 0, -1, false, 2, 1, 2, nullptr},
        {"carriage return", "A\rB", -1, -1, 0, -1, false, 2, 1, 2, nullptr},
        {"number sign", "A#B", -1, -1, 0, -1, false, 2, 1, 2, nullptr},
        {"word wrap at 100", "AAAA BBBBBB", 100, -1, 0, -1, false, 2, 1, 11,
         [](const Value& e) {
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_width)), 40);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_last)), 4);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 1), line_first)), 5);
             std::vector<Vertex> v = Vertices(e);
             ASSERT_EQ(v.size(), 60u);
             // The first B was placed at 50 and moved to 0, its line part one up.
             EXPECT_EQ(v[24].x, 0);
             EXPECT_EQ(v[24].z, 5001);
             EXPECT_EQ(v[0].z, 0);
         }},
        {"a long word breaks per glyph", "ABCDEFGHIJKL", 100, -1, 0, -1, false, 2, 1, 12,
         [](const Value& e) {
             // Ten glyphs end exactly at 100 and fit. K, index 10, would end at 110 and opens the
             // next line, with L at 10 beside it.
             std::vector<Vertex> v = Vertices(e);
             ASSERT_EQ(v.size(), 72u);
             EXPECT_EQ(v[60].x, 0) << "K starts the second line";
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_last)), 9);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 1), line_first)), 10);
             EXPECT_EQ(v[60].z, 10001);
             EXPECT_EQ(v[66].x, 10);
         }},
        {"character wrap", "AB CDE", 40, -1, 0, -1, true, 2, 1, 6,
         [](const Value& e) {
             std::vector<Vertex> v = Vertices(e);
             ASSERT_EQ(v.size(), 30u);
             // C runs from 30 to 40 and just fits. It is quad 2 and character 3, as the space
             // before it is counted but not drawn.
             EXPECT_EQ(v[12].x, 30) << "C stays: every glyph is a word start";
             EXPECT_EQ(v[12].z, 3000);
             EXPECT_EQ(v[18].x, 0) << "D starts the second line";
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 0), line_last)), 3);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Line(e, 0, 1), line_first)), 4);
         }},
        {"height 50 breaks the third line", "A\nB\nC", -1, 50, 20, -1, false, 3, 2, 3,
         [](const Value& e) {
             // Two lines of 20 make 40, and a third would reach 60, past the limit of 50.
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Page(e, 0), page_lines_count)), 2);
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Page(e, 0), page_height)), 40);
             std::vector<Vertex> v = Vertices(e, 1);
             ASSERT_EQ(v.size(), 6u);
             // The remainder of z by 1000 is the line index, which starts again at 0 on the new
             // page.
             EXPECT_EQ(int(v[0].z) % 1000, 0);
         }},
        {"page command", "AB[/page]CD", -1, -1, 0, -1, false, 2, 2, 4,
         [](const Value& e) {
             // C is character 2: indices run on through the pages, and the page command takes
             // none.
             EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(Page(e, 1), page_first)), 2);
             EXPECT_EQ(Vertices(e, 1).size(), 12u);
         }},
        {"centred extents", "[fa_center]WWWWWWWWWW\nWWWWWWWWWW", -1, -1, 0, -1, false, 2, 1, 20, nullptr},
        {"pin right at 140", "[pin_right]AAAAAA", 200, -1, 0, -1, false, 1, 1, 6,
         [](const Value& e) { EXPECT_EQ(Vertices(e)[0].x, 140); }},
        // (a): a line mixing the font with an in-line sprite wraps only its own quads.
        {"carry keeps earlier lines", "AA[block_spr,0]\nAAAAAAAAAAAA", 100, -1, 0, -1, false, 3, 1, 15,
         [](const Value& e) {
             // The sprite and the glyphs use different textures, so every batch is searched and
             // the sprite is told apart by its ny of 64. Two glyphs of 10 stand before it, so it
             // is character 2 and starts no further left than 20. Wrapping the long second line
             // must not move it.
             int sprites = 0;
             for (int t = 0; t < BatchCount(e, 0); ++t)
                 for (const Vertex& v : Vertices(e, 0, t))
                     if (v.ny == 64) {
                         ++sprites;
                         EXPECT_EQ(int(v.z), 2000) << "the sprite stays on line 0";
                         EXPECT_GE(v.x, 20);
                     }
             // One quad: the sprite was neither lost nor written twice.
             EXPECT_EQ(sprites, 6);
         }},
        // (b): a line taller than the page breaks once, not at every character.
        {"a line taller than the page", "A\nB[scale,4]CC", -1, 30, 20, -1, false, 2, 2, 4, nullptr},
        // (c): under fixed line height a carried line lands at the new page's pen y.
        {"fixed height carried to a new page", "AB CD", 30, 30, 20, 20, false, 2, 2, 5,
         [](const Value& e) {
             // Width 30 has room for AB and the space, so C moves to a second line. Two lines of
             // 20 exceed the height of 30, so that line goes on to page 1, where its y must start
             // afresh instead of keeping the offset of a second line.
             std::vector<Vertex> first = Vertices(e, 0), second = Vertices(e, 1);
             ASSERT_FALSE(first.empty());
             ASSERT_FALSE(second.empty());
             EXPECT_EQ(second[0].y, first[0].y) << "C sits where A sits on its page";
             EXPECT_EQ(second[0].x, 0);
         }},
    };
    for (const Case& c : cases) {
        SetGlobal(var::glint_state_max_width, Value(c.maxWidth));
        SetGlobal(var::glint_state_max_height, Value(c.maxHeight));
        SetGlobal(var::glint_state_line_min_height, Value(c.lineMin));
        SetGlobal(var::glint_state_line_max_height, Value(c.lineMax));
        SetGlobal(var::glint_state_character_wrap, kvl::Bool(c.characterWrap));
        Outcome o = Cache(c.text);
        ASSERT_EQ(o.error, "") << c.what;
        const Value& e = o.result;
        EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_line_count)), c.lines) << c.what;
        EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_page_count)), c.pages) << c.what;
        EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_character_count)), c.characters) << c.what;
        if (std::string(c.what) == "centred extents") {
            // Two centred lines of 160: -80 .. 80.
            EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_left)), -80);
            // Ten glyphs of 16 make 160, half of it on each side of 0.
            EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_right)), 80);
            EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_width)), 160);
            EXPECT_EQ(Vertices(e)[0].x, -80);
        }
        if (c.check) {
            SCOPED_TRACE(c.what);
            c.check(e);
        }
    }
    // Centred lines of 100 and 60: -50 .. 50, the short one shifted by -30.
    RunScript(scr::glint_reset);
    // The reset before this clears the limits of the last row, and the font has to be chosen again
    // after it.
    SetGlobal(var::glint_state_starting_font, Value("tfont"));
    Value e = Cache("[fa_center]AAAAAAAAAA\nAAAAAA").result;
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_left)), -50);
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_right)), 50);
    std::vector<Vertex> v = Vertices(e);
    // Sixteen glyphs of six vertices. Quad 10 opens the second line, which is 60 wide and so
    // starts at -30.
    ASSERT_EQ(v.size(), 96u);
    EXPECT_EQ(v[60].x, -30);
}

TEST_F(GlintLayout, AFreedElementIsRebuiltInPlaceAndTheFlagsActOnlyWhenBuilding)
{
    Value e = Cache("kept", {Value::Undefined()}).result;
    ASSERT_EQ(kvl::Length(e), kElementSlots);
    // Expiry false and freeze true at the build: the vertex buffers are frozen.
    Value frozen = kvl::Script(nullptr, nullptr, scr::glint_cache,
                               {Value("frozen text"), Value::Undefined(), kvl::Bool(false), kvl::Bool(true)});
    // After the text and the typewriter name, the third argument sets whether the element expires
    // and the fourth whether its buffers are frozen.
    EXPECT_FALSE(kvl::Truthy(GlintLayoutSlot(frozen, element_expires)));
    Value vb = GlintLayoutSlot(GlintLayoutSlot(GlintLayoutSlot(Page(frozen, 0), page_batches), 0), batch_vertex_buffer);
    EXPECT_EQ(GlintLayoutNum(GlintLayoutCall("vertex_get_number", {vb})), 6 * 10)
        << "ten glyphs; the space has no quad";
    Value again = kvl::Script(nullptr, nullptr, scr::glint_cache,
                              {Value("frozen text"), Value::Undefined(), kvl::Bool(true), kvl::Bool(false)});
    EXPECT_EQ(again.pRefArray, frozen.pRefArray);
    EXPECT_FALSE(kvl::Truthy(GlintLayoutSlot(frozen, element_expires))) << "a hit changes no flag";

    // Freed as the flush does: its map and buffers gone, marked freed; passed back, the same
    // array is laid out again under its own snapshot and the caller's state comes back.
    Value batches = GlintLayoutSlot(Page(e, 0), page_batches);
    // Each batch owns a vertex buffer. They are deleted here because the rebuild makes new ones
    // and would leave these without an owner.
    for (int t = 0; t < kvl::Length(batches); ++t)
        GlintLayoutCall("vertex_delete_buffer", {GlintLayoutSlot(GlintLayoutSlot(batches, t), batch_vertex_buffer)});
    GlintLayoutCall("ds_map_destroy", {GlintLayoutSlot(e, element_typewriters)});
    GlintLayoutCall("ds_map_delete",
                    {GlintLayoutGlobal(var::__glint_global_cache_map), GlintLayoutSlot(e, element_cache_key)});
    Value freed = kvl::Bool(true);
    SET_RValue_Array(&e, &freed, nullptr, element_freed);
    // A width of 5 is narrower than one glyph, so a rebuild that used the current draw state
    // instead of the snapshot would not stay on one line.
    SetGlobal(var::glint_state_max_width, Value(5));
    Value rebuilt = Cache(e).result;
    EXPECT_EQ(rebuilt.pRefArray, e.pRefArray);
    EXPECT_FALSE(kvl::Truthy(GlintLayoutSlot(e, element_freed)));
    EXPECT_TRUE(kvl::Truthy(GlintLayoutSlot(e, element_expires)));
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(e, element_line_count)), 1)
        << "laid out under its snapshot, with no max width";
    EXPECT_EQ(GlintLayoutNum(GlintLayoutGlobal(var::glint_state_max_width)), 5) << "the caller's draw state is back";
    EXPECT_EQ(Vertices(e).size(), 24u);
    // The maximum width is part of the key, so it must be back at -1 for the same text to find
    // this element.
    SetGlobal(var::glint_state_max_width, Value(-1));
    EXPECT_EQ(Cache("kept").result.pRefArray, e.pRefArray) << "registered again under its key";
}

TEST_F(GlintLayout, TypewriterStatesPerName)
{
    Value e = Cache("typed", {Value::Undefined()}).result;
    Value states = GlintLayoutSlot(e, element_typewriters);
    // An undefined typewriter name creates the state called "default".
    Value state = GlintLayoutCall("ds_map_find_value", {states, Value("default")});
    ASSERT_EQ(kvl::Length(state), kTypewriterSlots);
    EXPECT_EQ(GlintLayoutText(GlintLayoutSlot(state, 0)), "Tracking");
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(state, 1)), 0);
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(state, 2)), -1);
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(state, 7)), 0);
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(state, 10)), -1);
    EXPECT_EQ(kvl::Length(GlintLayoutSlot(state, 6)), 8);
    EXPECT_EQ(kvl::Length(GlintLayoutSlot(state, 26)), 0);
    const double now = GlintLayoutNum(GlintLayoutGlobal(var::current_time));
    // The slot holds the time the state was made, in milliseconds, so it is compared with a margin
    // of one second.
    EXPECT_NEAR(GlintLayoutNum(GlintLayoutSlot(state, 21)), now, 1000);
    // A later call leaves the state as changed; a second name is its own.
    Value paused = kvl::Bool(true);
    // Changes one slot by hand; if the later calls made the state anew, this value would be lost.
    SET_RValue_Array(&state, &paused, nullptr, 16);
    Cache("typed", {Value("default")});
    Cache(e, {Value("other")});
    // Looked up again by name, so a state replaced in the map would be noticed as well.
    EXPECT_TRUE(kvl::Truthy(GlintLayoutSlot(GlintLayoutCall("ds_map_find_value", {states, Value("default")}), 16)));
    Value other = GlintLayoutCall("ds_map_find_value", {states, Value("other")});
    ASSERT_EQ(kvl::Length(other), kTypewriterSlots);
    EXPECT_FALSE(kvl::Truthy(GlintLayoutSlot(other, 16)));
    // An element with events gets one done flag per event.
    Value withEvents = Cache("a[pause]b[pause]").result;
    // Compare the first element above, which has no events and an empty array in this slot.
    EXPECT_EQ(
        kvl::Length(GlintLayoutSlot(
            GlintLayoutCall("ds_map_find_value", {GlintLayoutSlot(withEvents, element_typewriters), Value("default")}),
            26)),
        2);
}

TEST_F(GlintLayout, AFailedBuildLeavesNothingAndTheNextBuildsAfresh)
{
    // The texts fail at different points: the first after a glyph has been placed, the third at a
    // second vertical alignment, the last only because the whitelist is on.
    const char* bad[] = {"a[scale]b", "[js_right]x", "[fa_top]a[fa_bottom]b", "[scale,x]y", "[block_spr]"};
    for (const char* text : bad) {
        // A sprite off an active whitelist.
        SetGlobal(var::__glint_sprite_whitelist, kvl::Bool(std::string(text) == "[block_spr]"));
        size_t cached = CacheSize();
        // The handles the build takes next: a map and buffers made now show where they start.
        Value probeMap = GlintLayoutCall("ds_map_create", {});
        Value probeBuffer = GlintLayoutCall("buffer_create", {Value(1), Value(1), Value(1)});
        GlintLayoutCall("ds_map_destroy", {probeMap});
        GlintLayoutCall("buffer_delete", {probeBuffer});
        // The probes are already freed, so the build can take their handles.
        Outcome first = Cache(text);
        EXPECT_NE(first.error, "") << text;
        EXPECT_EQ(CacheSize(), cached) << text << ": the element is out of the list";
        EXPECT_FALSE(kvl::Truthy(
            GlintLayoutCall("ds_map_exists", {GlintLayoutGlobal(var::__glint_global_cache_map),
                                              Value((std::string(text) + ":tfont:16777215:0:-1:-1:-1:-1:0").c_str())})))
            << text;
        // Anything that exists at the probe handles or the three after them was left by the failed
        // build. The second argument, 1, asks ds_exists about maps.
        for (int k = 0; k < 4; ++k) {
            EXPECT_FALSE(kvl::Truthy(GlintLayoutCall("ds_exists", {Value(GlintLayoutNum(probeMap) + k), Value(1)})))
                << text << " map " << k;
            EXPECT_FALSE(kvl::Truthy(GlintLayoutCall("buffer_exists", {Value(GlintLayoutNum(probeBuffer) + k)})))
                << text << " buffer " << k;
        }
        // A half-built element still registered under its key would now come back as a hit with no
        // error.
        Outcome second = Cache(text);
        EXPECT_NE(second.error, "") << text << ": built afresh, failing the same way";
    }
    SetGlobal(var::__glint_sprite_whitelist, kvl::Bool(false));
    // The text that just failed twice builds once the whitelist is off, so its failures are not
    // remembered.
    EXPECT_EQ(Cache("[block_spr]").error, "");
}

TEST_F(GlintLayout, PlainTextActsOnNothing)
{
    Value plain = kvl::Script(nullptr, nullptr, scr::glint_plain_text, {Value("[scale,x]#[pause]\x01")});
    // Opening brackets are doubled, and the number sign and the control character each become a
    // space.
    EXPECT_EQ(GlintLayoutText(plain), "[[scale,x] [[pause] ");
    Outcome o = Cache(GlintLayoutText(plain));
    ASSERT_EQ(o.error, "");
    // A number sign left in the text would have broken the line.
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(o.result, element_line_count)), 1);
    EXPECT_EQ(kvl::Length(GlintLayoutSlot(o.result, element_event_names)), 0);
    // "[scale,x]" gives 9 characters, "[pause]" gives 7 and the two spaces make 18; each doubled
    // bracket counts once.
    EXPECT_EQ(GlintLayoutNum(GlintLayoutSlot(o.result, element_character_count)), 18);
}

// The game's fonts and an icon sprite laid out and drawn as they stand: a wrapped, centred and
// coloured paragraph with an in-line sprite, and outside text made plain, its vertex buffers
// submitted with the plain textured shader at a world offset (z flattened: the layout keeps the
// character and line numbers there).
TEST_F(GlintLayout, AParagraphDrawsAsStored)
{
    constexpr int kMatrixWorld = 2;
    SetGlobal(var::glint_state_starting_font, Value("font1"));
    // The surface is 160 wide and the text is drawn from 8, so 144 leaves the same margin on the
    // right.
    SetGlobal(var::glint_state_max_width, Value(144));
    Outcome paragraph = Cache("[pin_center]Stack the [c_yellow]falling blocks[/c] to the beat: press "
                              "[ok_icon_spr] and [#4cc9f0]clear[/c] four in a row!");
    ASSERT_EQ(paragraph.error, "");
    EXPECT_GE(GlintLayoutNum(GlintLayoutSlot(paragraph.result, element_line_count)), 3);
    // Lifts the limit so that the plain text below stays on one line near the bottom of the
    // picture.
    SetGlobal(var::glint_state_max_width, Value(-1));
    Value plain = kvl::Script(nullptr, nullptr, scr::glint_plain_text, {Value("[scale,x]#[pause]")});
    Outcome outside = Cache(GlintLayoutText(plain));
    ASSERT_EQ(outside.error, "");

    const Value surface = GlintLayoutCall("surface_create", {Value(160), Value(96)});
    // Stops before the target is switched if there is no surface, as there would be nothing to
    // draw on.
    ASSERT_GE(kvl::Int(surface), 0);
    GlintLayoutCall("surface_set_target", {surface});
    GlintLayoutCall("draw_clear", {Value(0x201008)});
    GlintLayoutCall("shader_set", {Value(int(shader::shd_glint_effects))});
    // Moves the element by setting the world matrix to a translation with z scaled by 0; without
    // that, a z such as 5001 would be taken as depth. Only page 0 is drawn.
    const auto submit = [](const Value& element, double x, double y) {
        GlintLayoutCall(
            "matrix_set",
            {Value(kMatrixWorld), GlintLayoutCall("matrix_build", {Value(x), Value(y), Value(0), Value(0), Value(0),
                                                                   Value(0), Value(1), Value(1), Value(0)})});
        Value batches = GlintLayoutSlot(Page(element, 0), page_batches);
        // Each batch goes out with its own texture as a triangle list, primitive type 4, which
        // fits the six vertices per quad.
        for (int t = 0; t < kvl::Length(batches); ++t)
            GlintLayoutCall("vertex_submit", {GlintLayoutSlot(GlintLayoutSlot(batches, t), batch_vertex_buffer),
                                              Value(4), GlintLayoutSlot(GlintLayoutSlot(batches, t), batch_texture)});
    };
    submit(paragraph.result, 8, 8);
    submit(outside.result, 8, 76);
    // Shader, world matrix and target belong to the running game and would affect later drawing,
    // so all three are put back before the surface is read.
    GlintLayoutCall("shader_reset", {Value(0)});
    GlintLayoutCall("matrix_set", {Value(kMatrixWorld), GlintLayoutCall("matrix_build_identity", {})});
    GlintLayoutCall("surface_reset_target", {});
    game_harness::Picture p;
    p.width = 160, p.height = 96;
    uint8_t* px = GR_Surface_Screenshot_Part(kvl::Int(surface), 0, 0, 160, 96);
    ASSERT_NE(px, nullptr);
    // The pixels are copied, four bytes each, 61440 in all, because the returned block is released
    // on the next line and the surface after it.
    p.rgba.assign(px, px + 160 * 96 * 4);
    MemoryManager::Free(px);
    GlintLayoutCall("surface_free", {surface});

    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(p, "glint_paragraph", 8, ::testing::TempDir(), &report)) << report;
}

}  // namespace
