// glint_cache: a string of formatted text laid out once into a text element, cached under the
// string and the draw-state values that change its layout. A build that fails part-way leaves
// nothing behind: no cache entry, no buffer, no map, so the next call builds afresh.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "game/text/glint_layout.h"

using namespace glint;

namespace glint {

void Append(const RValue& array, const Value& value)
{
    Value copy(value);
    SET_RValue_Array(const_cast<RValue*>(&array), &copy, nullptr, kvl::Length(array));
}

int64_t Count(const RValue& array) { return kvl::Length(array); }

Value GlyphFor(const Build& b, double code)
{
    if (!IsUndefined(b.glyphArray)) {
        if (!IsNumber(b.lowestCode) || !IsNumber(b.highestCode)) return Value::Undefined();
        double lo = kvl::Real(b.lowestCode), hi = kvl::Real(b.highestCode);
        if (code < lo || code > hi) return Value::Undefined();
        int i = int(code - lo);
        if (i < 0 || i >= kvl::Length(b.glyphArray)) return Value::Undefined();
        return At(b.glyphArray, i);
    }
    if (IsUndefined(b.glyphMap)) return Value::Undefined();
    return MapGet(b.glyphMap, Value(code));
}

bool LoadFont(Build& b, const Value& name)
{
    Value record = MapGet(G(var::__glint_font_data), name);
    Build probe;
    probe.glyphMap = At(record, font_glyph_map);
    probe.glyphArray = At(record, font_glyph_array);
    probe.lowestCode = At(record, font_min_code);
    probe.highestCode = At(record, font_max_code);
    Value space = GlyphFor(probe, 32);
    if (!IsArray(space)) {
        Error("Glint:\nThe space character is missing from font definition for \"" + Str(name) + "\"\n ", true);
        return false;
    }
    b.currentFont = name;
    b.fontRecord = record;
    b.glyphMap = probe.glyphMap;
    b.glyphArray = probe.glyphArray;
    b.lowestCode = probe.lowestCode;
    b.highestCode = probe.highestCode;
    b.spaceWidth = kvl::Real(At(space, glyph_width));
    b.spaceHeight = kvl::Real(At(space, glyph_height));
    return true;
}

}  // namespace glint

namespace {

const int kKeyVars[] = {var::glint_state_starting_font,   var::glint_state_starting_color,
                        var::glint_state_starting_halign, var::glint_state_line_min_height,
                        var::glint_state_line_max_height, var::glint_state_max_width,
                        var::glint_state_max_height,      var::glint_state_character_wrap};

// A draw-state value as the key last wrote it: `string` gives the same text for the same real,
// bool or string, so the key's tail is written again only when one of those changed (any other
// kind is always written afresh).
struct KeyPart {
    int kind = -1;
    uint64_t bits = 0;
    std::string text;
};

bool Keeps(const KeyPart& part, const RValue& v)
{
    const int kind = KIND_RValue(&v);
    if (kind != part.kind) return false;
    if (kind == VALUE_STRING) {
        const char* t = kvl::Text(v);
        return t && part.text == t;
    }
    if (kind != VALUE_REAL && kind != VALUE_BOOL) return false;
    const double d = kvl::Real(v);
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits == part.bits;
}

KeyPart Note(const RValue& v)
{
    KeyPart part;
    part.kind = KIND_RValue(&v);
    if (part.kind == VALUE_STRING) {
        const char* t = kvl::Text(v);
        part.text = t ? t : "";
    } else if (part.kind == VALUE_REAL || part.kind == VALUE_BOOL) {
        const double d = kvl::Real(v);
        std::memcpy(&part.bits, &d, sizeof part.bits);
    } else {
        part.kind = -1;
    }
    return part;
}

// The key's draw-state tail, written again only when a value in it changed.
const std::string& KeyTail()
{
    static KeyPart parts[std::size(kKeyVars)];
    static std::string tail;
    static bool written = false;
    bool same = written;
    for (size_t i = 0; i < std::size(kKeyVars) && same; ++i) same = Keeps(parts[i], G(kKeyVars[i]));
    if (!same) {
        tail.clear();
        for (size_t i = 0; i < std::size(kKeyVars); ++i) {
            const Value v = G(kKeyVars[i]);
            parts[i] = Note(v);
            tail += ":" + Str(v);
        }
        written = true;
    }
    return tail;
}

std::string CacheKey(const std::string& text) { return text + KeyTail(); }

// The key of a look-up, written into storage kept from one look-up to the next: a look-up that
// finds its text would otherwise make and release two strings (the text's copy and the key) only
// to read one. Valid until the next call.
const std::string& LookUpKey(const char* text, size_t length)
{
    static std::string key;
    const std::string& tail = KeyTail();
    key.assign(text, length);
    key += tail;
    return key;
}

bool IsElement(const Value& v)
{
    if (kvl::Length(v) != kElementSlots) return false;
    Value version = At(v, element_version);
    const char* t = kvl::Text(version);
    return t && std::strcmp(t, kVersion) == 0;
}

Value Now() { return kvl::Get(kvl::Global(), var::current_time); }

// Takes a failed build's element out of the cache and releases what the build made.
void Abandon(Build& b, const std::string& key)
{
    Value map = G(var::__glint_global_cache_map), list = G(var::__glint_global_cache_list);
    if (b.registered && MapHas(map, Value(key.c_str()))) {
        Value held = MapGet(map, Value(key.c_str()));
        if (IsArray(held) && held.pRefArray == b.element.pRefArray) Fn(fn::ds_map_delete, {map, Value(key.c_str())});
    }
    while (b.registered) {
        Value at = Fn(fn::ds_list_find_index, {list, b.element});
        if (kvl::Real(at) < 0) break;
        Fn(fn::ds_list_delete, {list, at});
    }
    if (!IsUndefined(b.typewriters)) Fn(fn::ds_map_destroy, {b.typewriters});
    for (const Value& v : b.buffers) {
        if (kvl::Truthy(Fn(fn::buffer_exists, {v}))) Fn(fn::buffer_delete, {v});
    }
    for (PageBuild& p : b.pages)
        for (Batch& t : p.batches) {
            Value vb = At(t.record, batch_vertex_buffer);
            if (IsNumber(vb)) Fn(fn::vertex_delete_buffer, {vb});
            Put(t.record, batch_vertex_buffer, Value::Undefined());
        }
    if (b.registered) Put(b.element, element_freed, kvl::Bool(true));
}

// The set-up and the layout; false when a set-up check refused the draw state.
bool BuildElement(Build& b, const std::string& text, const std::string& key, const Value& expires, bool rebuild)
{
    // 5. Build values from the draw state.
    b.maxWidth = kvl::Real(G(var::glint_state_max_width));
    b.maxHeight = kvl::Real(G(var::glint_state_max_height));
    b.lineMinHeight = kvl::Real(G(var::glint_state_line_min_height));
    b.lineMaxHeight = kvl::Real(G(var::glint_state_line_max_height));
    Value colour = G(var::glint_state_starting_color);
    b.startingFont = G(var::glint_state_starting_font);
    b.startingHalign = G(var::glint_state_starting_halign);
    if (!MapHas(G(var::__glint_font_data), b.startingFont)) {
        Error("Glint:\nDefault font \"" + Str(b.startingFont) + "\" not recognised\n ", false);
        return false;
    }
    if (!LoadFont(b, b.startingFont)) return false;
    if (b.lineMinHeight < 0) b.lineMinHeight = 0;
    if (b.lineMaxHeight >= 0 && b.lineMaxHeight <= b.lineMinHeight) {
        b.fixedLineHeight = true;
        b.halfLineMin = Half(b.lineMinHeight);
    }
    if (IsString(colour)) {
        Value colours = G(var::__glint_colours);
        if (MapHas(colours, colour)) {
            b.startingColour = kvl::Real(MapGet(colours, colour));
        } else {
            Error("Glint:\nThe starting colour (\"" + Str(colour) +
                      "\") has not been added as a custom colour. Defaulting to c_white.\n ",
                  false);
            b.startingColour = 16777215;
        }
    } else {
        b.startingColour = kvl::Real(colour);
    }

    // 6. The element, registered before the layout runs (a failure takes it out again).
    if (!rebuild) b.element = Fn(fn::array_create, {Value(kElementSlots)});
    Value pages = NewArray(0);
    b.typewriters = Fn(fn::ds_map_create);
    const Value slots[kElementSlots] = {
        Value("-- Parameters --"), Value(kVersion), Value(text.c_str()), Value(key.c_str()),
        kvl::Script(nullptr, nullptr, scr::glint_get_state, {kvl::Bool(true)}), expires, Value("-- Statistics --"), Value(0), Value(0), Value(0),
        Value(0), Value::Undefined(), Value(0), Value(0), Value(0), Value::Undefined(), Value::Undefined(),
        Value("-- State --"), Now(), kvl::Bool(false), b.typewriters, Value("-- Data --"), pages, NewArray(0),
        NewArray(0), NewArray(0)};
    for (int i = 0; i < kElementSlots; ++i) Put(b.element, i, slots[i]);
    MapSet(G(var::__glint_global_cache_map), Value(key.c_str()), b.element);
    Fn(fn::ds_list_add, {G(var::__glint_global_cache_list), b.element});
    b.registered = true;

    // 7. The first page and line, then the scan and the layout.
    PageBuild first;
    first.record = NewArray(kPageSlots, Value(0));
    Put(first.record, page_lines, NewArray(0));
    Put(first.record, page_batches, NewArray(0));
    Append(pages, first.record);
    b.pages.push_back(first);
    b.pageCount = 1;
    b.lineHeight = b.lineMinHeight;
    b.penY = b.fixedLineHeight ? b.halfLineMin : 0;
    b.currentColour = b.startingColour;
    b.currentHalign = kvl::Real(b.startingHalign);
    b.currentLine = NewArray(kLineSlots, Value(0));
    Put(b.currentLine, line_width, Value(b.lineWidth));
    Put(b.currentLine, line_height, Value(b.lineHeight));
    Put(b.currentLine, line_halign, b.startingHalign);
    Append(At(first.record, page_lines), b.currentLine);

    b.text = text;
    b.text.push_back('\0');
    Scan(b);
    EndOfText(b);
    FinishPages(b);
    return true;
}

}  // namespace

namespace glint {

Value CachedElement(const Value& text, const Value& name, Value* state)
{
    if (IsArray(text)) {
        if (!IsElement(text) || kvl::Truthy(At(text, element_freed))) return kvl::Undefined();
        *state = EnsureTypewriter(text, name);
        return text;
    }
    // `string` of a string is the string itself.
    const char* plain = IsString(text) ? kvl::Text(text) : nullptr;
    std::string written;
    if (!plain) written = Str(text);
    const std::string& key = plain ? LookUpKey(plain, std::strlen(plain)) : LookUpKey(written.data(), written.size());
    // The cache holds only elements (arrays): anything else found is no entry.
    Value element = MapGet(G(var::__glint_global_cache_map), Value(key.c_str()));
    if (!IsArray(element)) return kvl::Undefined();
    *state = EnsureTypewriter(element, name);
    return element;
}

}  // namespace glint

KVL_SCRIPT(glint_cache)
{
    KVL_FRAME();
    Value text = kvl::Arg(argc, args, 0);
    Value name = kvl::Arg(argc, args, 1);
    Value expires = kvl::Arg(argc, args, 2);
    Value freeze = kvl::Arg(argc, args, 3);
    if (IsUndefined(name)) name = Value("default");
    if (IsUndefined(expires)) expires = kvl::Bool(true);
    const bool frozen = !IsUndefined(freeze) && kvl::Truthy(freeze);
    Value state;
    Value held = CachedElement(text, name, &state);
    if (!IsUndefined(held)) return Return(result, held);

    Build b;
    b.freeze = frozen;
    bool rebuild = false;
    Value saved;
    if (IsArray(text)) {
        if (!IsElement(text)) {
            Error("Glint:\nArray is not a valid Glint text element\n ", false);
            return Return(result, kvl::Undefined());
        }
        rebuild = true;
        b.element = text;
        saved = kvl::Script(self, other, scr::glint_get_state, {kvl::Bool(true)});
        kvl::Script(self, other, scr::glint_set_state, {At(text, element_draw_state)});
        text = At(text, element_string);
        expires = kvl::Bool(true);
    }
    // `string` of a string is the string itself.
    const char* plain = IsString(text) ? kvl::Text(text) : nullptr;
    const std::string source = plain ? std::string(plain) : Str(text);
    const std::string key = CacheKey(source);
    bool built = false;
    try {
        built = BuildElement(b, source, key, expires, rebuild);
    } catch (...) {
        Abandon(b, key);
        if (rebuild) kvl::Script(self, other, scr::glint_set_state, {saved});
        throw;
    }
    if (built) EnsureTypewriter(b.element, name);
    if (rebuild) kvl::Script(self, other, scr::glint_set_state, {saved});
    return Return(result, built ? b.element : kvl::Undefined());
}

GLINT_BIND(glint_cache)
