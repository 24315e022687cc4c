/*
 * Turns a JSON manifest into the bytes of a game data file, plus audio group files and other files
 * that are laid beside it. Control runs in two stages: the manifest text is first parsed into a
 * Manifest that keeps its chunk list as JSON text, and a later build parses that list again and
 * hands each chunk to the function its tag selects. These functions read JSON into plain records
 * and pass them to the chunk writers, sharing one BuildContext, so what an early chunk stores
 * there steers later ones. The header must therefore come first and the code chunk before anything
 * that refers to places in the code. Problems are raised with Fail deep inside the readers and
 * come out of the public functions as false with an error text.
 */
#include "tools/gamedata/manifest.h"

#include <json-c/json.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "tools/gamedata/background_writer.h"
#include "tools/gamedata/bytecode_asm.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/effect_writer.h"
#include "tools/gamedata/tag_writer.h"
#include "tools/gamedata/timeline_writer.h"
#include "tools/gamedata/extension_writer.h"
#include "tools/gamedata/objt_writer.h"
#include "tools/gamedata/optn_writer.h"
#include "tools/gamedata/path_writer.h"
#include "tools/gamedata/room_writer.h"
#include "tools/gamedata/sequence_writer.h"
#include "tools/gamedata/shader_writer.h"
#include "tools/gamedata/sound_writer.h"
#include "tools/gamedata/sprite_writer.h"
#include "tools/gamedata/font_writer.h"
#include "tools/gamedata/frame_packer.h"
#include "tools/gamedata/glyph_description.h"
#include "tools/gamedata/manifest_pieces.h"
#include "tools/fontsheet/glyph_sheet.h"
#include "tools/gamedata/texture_group_writer.h"
#include "tools/gamedata/vector_sprite_writer.h"
#include "tools/gamedata/wav_writer.h"

namespace gamedata {

namespace {

// Owns one reference to a parsed JSON tree and gives it back on every way out, including a thrown
// error. Copying is disabled because two owners would release the same reference twice. The bare
// json_object pointers used elsewhere are borrowed from such a tree and must not outlive it.
struct JsonRef {
    json_object* p;
    explicit JsonRef(json_object* o) : p(o) {}
    ~JsonRef() { json_object_put(p); }
    JsonRef(const JsonRef&) = delete;
    JsonRef& operator=(const JsonRef&) = delete;
};

// Leaves any depth of reading with a message. ParseManifest and BuildGameData catch it and turn it
// into their error text, so code that calls Fail must run beneath one of them. Being noreturn, it
// lets a caller use a value right after the check that guards it.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Gives a borrowed pointer, or null. The library represents a JSON null as a null pointer, so
// "key": null looks the same as a missing key here and the readers below fall back to their
// defaults for both.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Accepts true and false as 1 and 0, which is why the flags in a manifest can be written either
// way. A real number such as 1.5 is refused rather than cut to 1. The result is 64 bits wide and
// each caller narrows it to its field.
int64_t Int(json_object* o, const char* key, int64_t def)
{
    json_object* v = Member(o, key);
    if (!v) return def;
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_boolean))
        Fail(std::string("\"") + key + "\" must be an integer");
    return json_object_get_int64(v);
}

// Takes integers too, so 12 and 12.0 mean the same. Unlike Int it refuses true and false.
double Real(json_object* o, const char* key, double def)
{
    json_object* v = Member(o, key);
    if (!v) return def;
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        Fail(std::string("\"") + key + "\" must be a number");
    return json_object_get_double(v);
}

// The library's string belongs to the JSON object; returning a std::string copies it, so the
// result stays valid after the tree is released. Numbers are not turned into text: they fail.
std::string Text(json_object* o, const char* key, const std::string& def)
{
    json_object* v = Member(o, key);
    if (!v) return def;
    if (!json_object_is_type(v, json_type_string)) Fail(std::string("\"") + key + "\" must be a string");
    return json_object_get_string(v);
}

// The array under `key` (an empty one when absent).
std::vector<json_object*> Array(json_object* o, const char* key)
{
    // The items are borrowed from the tree. A JSON null in the list is kept as a null pointer and
    // not skipped, because many lists use it to hold an empty slot whose index still counts.
    std::vector<json_object*> items;
    json_object* v = Member(o, key);
    if (!v) return items;
    if (!json_object_is_type(v, json_type_array)) Fail(std::string("\"") + key + "\" must be an array");
    for (size_t i = 0; i < json_object_array_length(v); ++i) items.push_back(json_object_array_get_idx(v, i));
    return items;
}

// For list elements, where there is no key to name and no default to fall back on: a null element
// fails as a wrong type does. The text in what opens the error message.
std::string AsText(json_object* v, const char* what)
{
    if (!v || !json_object_is_type(v, json_type_string)) Fail(std::string(what) + " must be a string");
    return json_object_get_string(v);
}

// Stricter than Int: a null element or a true/false fails here.
int64_t AsInt(json_object* v, const char* what)
{
    if (!v || !json_object_is_type(v, json_type_int)) Fail(std::string(what) + " must be an integer");
    return json_object_get_int64(v);
}

// A file the manifest names: absolute as it stands, else beside the manifest, else in the first
// search folder that has it.
std::string Resolve(const Manifest& m, const std::string& file)
{
    // Empty names and absolute paths come back unchanged. With folder "game", the name "a.png" is
    // tried as "game/a.png" and then below each search folder in the order given.
    if (file.empty() || file[0] == '/') return file;
    std::string beside = m.folder.empty() ? file : m.folder + "/" + file;
    // Opening the file is the test for its existence, so a file that exists but cannot be read is
    // passed over like a missing one.
    if (std::ifstream(beside).good()) return beside;
    for (const std::string& dir : m.searchFolders) {
        std::string there = dir + "/" + file;
        if (std::ifstream(there).good()) return there;
    }
    // Found nowhere: the path beside the manifest is returned anyway, so a reader's "cannot read"
    // message names the place where the file is first expected.
    return beside;
}

// Loads the whole file at once. A file that cannot be opened fails; an empty one gives an empty
// vector.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    // The empty braces build a default stream iterator, which marks the end of the stream.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The state of one build, passed to each chunk function in turn. It holds references and pointers
// to things owned by BuildGameData or its caller, so it must not outlive that call. BuildGameData
// fills the first members by position, from m through groupFiles: inserting or reordering members
// in that stretch means changing that initializer as well.
struct BuildContext {
    const Manifest& m;
    GameDataWriter& w;
    // Function name to its position in the manifest's "functions" list, complete before the first
    // chunk is read.
    std::unordered_map<std::string, uint32_t> codeIndex;
    // Replaced by the header chunk and then read by the chunks after it to choose layouts.
    int version = 15;
    // True when the header's generation is above 1; handed to the texture and sprite writers.
    bool newGeneration = true;
    // Set once the code chunk is written. Uses tests it before looking up an entry.
    bool haveCode = false;
    // What WriteCode returned, needed again by the function and variable chunks.
    CodeLayout code;
    // Code entry name to its index in the code chunk as written. It differs from codeIndex unless
    // the code chunk is laid out by code index.
    std::unordered_map<std::string, uint32_t> codeEntry;
    // Receives the finished bytes of the audio groups other than 0, by group number. The map
    // belongs to the caller.
    std::map<int, std::vector<uint8_t>>* groupFiles = nullptr;
    // Sprite frames packed by the TPAG chunk's "pack": their entries and pages, and each packed
    // sprite's entries by its index in the SPRT chunk.
    std::vector<TexturePageEntry> packedEntries;
    // Each page is already encoded as PNG, ready to be appended to the texture chunk.
    std::vector<std::vector<uint8_t>> packedPages;
    // The values are indexes into the whole texture-page chunk, counted after the entries the
    // manifest lists itself.
    std::map<size_t, std::vector<int32_t>> packedSprites;
    // File name to contents, for files written next to the game data file. The map belongs to the
    // caller.
    std::map<std::string, std::vector<uint8_t>>* besideFiles = nullptr;
    // Variables the bytecode text names but the manifest does not number, by code entry name:
    // the VARI chunk links their uses for the loader.
    std::vector<std::pair<std::string, BytecodeUse>> asmUses;

    // An unknown name is an error, never -1. Places where a function is optional test for an empty
    // name first and store -1 themselves.
    uint32_t CodeIndexOf(const std::string& name) const
    {
        auto it = codeIndex.find(name);
        if (it == codeIndex.end()) Fail("function \"" + name + "\" is not in the manifest's \"functions\"");
        return it->second;
    }
};

// Serves the tags GEN8, GEN7 and GENL, which is why the tag is passed on in the record. Most
// defaults are the values a fresh HeaderInfo carries, so changing that struct's initial values
// changes what a sparse manifest produces.
void HeaderChunk(json_object* spec, BuildContext& c, uint32_t tag)
{
    HeaderInfo h;
    h.tag = tag;
    h.version = int(Int(spec, "version", h.version));
    h.releaseHeader = Int(spec, "release_header", 0) != 0;
    h.configName = Text(spec, "config", h.configName);
    h.maxInstanceId = uint32_t(Int(spec, "max_instance_id", h.maxInstanceId));
    h.maxTileId = uint32_t(Int(spec, "max_tile_id", h.maxTileId));
    h.gameId = uint32_t(Int(spec, "game_id", h.gameId));
    h.projectName = Text(spec, "project", h.projectName);
    h.generation = uint32_t(Int(spec, "generation", h.generation));
    h.width = uint32_t(Int(spec, "width", h.width));
    h.height = uint32_t(Int(spec, "height", h.height));
    h.flags = uint32_t(Int(spec, "flags", h.flags));
    h.checksum = uint32_t(Int(spec, "checksum", h.checksum));
    h.timeStamp = uint64_t(Int(spec, "time_stamp", 0));
    h.displayName = Text(spec, "display_name", "");
    // The default of -1 becomes a 64-bit value with every bit set.
    h.classificationMask = uint64_t(Int(spec, "classification_mask", -1));
    h.steamAppId = uint32_t(Int(spec, "steam_app_id", 0));
    h.debuggerPort = uint32_t(Int(spec, "debugger_port", h.debuggerPort));
    h.gameSpeed = float(Real(spec, "game_speed", h.gameSpeed));
    // The test for presence matters: without "room_order" the record's own order stays, while an
    // empty list really clears it.
    if (Member(spec, "room_order")) {
        h.roomOrder.clear();
        for (json_object* r : Array(spec, "room_order")) h.roomOrder.push_back(uint32_t(AsInt(r, "a room index")));
    }
    if (h.projectName.empty()) Fail("the header needs a project name");
    // Later chunks choose their layout from these two values, so they must be stored before any
    // other chunk is handled. Generation 1 gives false for newGeneration, generation 2 gives true.
    c.version = h.version;
    c.newGeneration = h.generation > 1;
    WriteHeader(c.w, h);
}

// The list position of a script is its id, and each script's function must sit at that same
// position in "functions".
void ScriptsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<ScriptRecord> scripts;
    for (json_object* s : Array(spec, "scripts")) {
        ScriptRecord r;
        if (!s || json_object_is_type(s, json_type_null)) {
            // A null holds its slot, so the scripts after it keep their ids.
            r.present = false;
        } else {
            r.name = Text(s, "name", "");
            if (r.name.empty()) Fail("a script needs a name");
            // Null slots count in the comparison below: in the list [null, {"name": "s",
            // "function": "f"}], f has to be the second name in "functions", index 1.
            r.codeIndex = c.CodeIndexOf(Text(s, "function", ""));
            // The runner reaches a script both through its code index and through its place in
            // the script table (calls by script id); only when the two are one number do both
            // find the same function.
            if (r.codeIndex != scripts.size())
                Fail("script \"" + r.name + "\" is at slot " + std::to_string(scripts.size()) +
                     " of SCPT but its function at " + std::to_string(r.codeIndex) +
                     " of \"functions\": list the scripts' functions first, in slot order");
        }
        scripts.push_back(r);
    }
    WriteScripts(c.w, scripts);
}

// Shared by the GLOB and KVEN chunks, which differ in the tag alone. Names become code indexes and
// keep the order of the manifest.
void CodeListChunk(json_object* spec, BuildContext& c, uint32_t tag)
{
    std::vector<int32_t> codes;
    for (json_object* f : Array(spec, "functions"))
        codes.push_back(int32_t(c.CodeIndexOf(AsText(f, "a function name"))));
    WriteCodeIndexList(c.w, tag, codes);
}

// Writes the entries the manifest lists, followed by those PackSprites prepared.
void TexturePagesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<TexturePageEntry> entries;
    for (json_object* e : Array(spec, "entries")) {
        if (!json_object_is_type(e, json_type_array) || json_object_array_length(e) != 11)
            Fail("a texture-page entry is an array of 11 numbers");
        TexturePageEntry t{};
        // Each field is narrowed to 16 bits. The last one, index 10, is the number of the texture
        // the entry lies on, the field PackSprites shifts for packed pages.
        for (size_t i = 0; i < 11; ++i) t[i] = uint16_t(AsInt(json_object_array_get_idx(e, i), "a texture-page field"));
        entries.push_back(t);
    }
    // Packed entries must follow the listed ones, because PackSprites numbered them from the count
    // of listed entries. Any other order would point the sprites at wrong images.
    entries.insert(entries.end(), c.packedEntries.begin(), c.packedEntries.end());
    WriteTexturePages(c.w, entries);
}

// A glyph sheet described by {"file", "size", "first", "last", "width", "height", "mono"}: the same
// description gives the same sheet, so a texture and a font can each name it.
fontsheet::GlyphSheet Sheet(json_object* o, const BuildContext& c)
{
    std::string file = Text(o, "file", "");
    if (file.empty()) Fail("a glyph sheet needs a \"file\"");
    // A relative sheet file is taken beside the manifest; the search folders are not consulted.
    // With an empty manifest folder the name stays as written.
    if (file[0] != '/' && !c.m.folder.empty()) file = c.m.folder + "/" + file;
    fontsheet::GlyphSheet sheet;
    std::string error;
    // Font repeats the defaults for size (12), first (32) and last (127) when it reads the same
    // description. Change them in both places, or a font's header would disagree with the glyphs
    // drawn here.
    if (!fontsheet::RenderGlyphSheet(file, float(Real(o, "size", 12)), int(Int(o, "first", 32)),
                                     int(Int(o, "last", 127)), int(Int(o, "width", 256)), int(Int(o, "height", 256)),
                                     &sheet, &error, Int(o, "mono", 0) != 0))
        Fail(error);
    return sheet;
}

// Gathers the listed textures first and the packed pages after them; a texture's position in this
// list is the number that texture-page entries refer to.
void TexturesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<TextureRecord> textures;
    for (json_object* t : Array(spec, "textures")) {
        TextureRecord r;
        r.flags = uint32_t(Int(t, "flags", 0));
        r.extra = uint32_t(Int(t, "extra", 0));
        std::string file = Text(t, "file", "");
        // A "sheet" wins over a "file" when both are given.
        if (json_object* sheet = Member(t, "sheet")) {
            fontsheet::GlyphSheet g = Sheet(sheet, c);
            // Font draws the same description a second time for its glyph boxes. The picture and
            // the boxes match because equal descriptions give equal sheets; nothing else ties the
            // two together.
            r.data = fontsheet::EncodePNG(g.width, g.height, g.rgba);
        } else {
            if (file.empty()) Fail("a texture needs a \"file\" or a \"sheet\"");
            r.data = ReadFile(Resolve(c.m, file));
        }
        textures.push_back(std::move(r));
    }
    // Appended last because PackSprites added the number of listed textures to the page numbers of
    // its entries: with 2 listed textures, the first packed page is texture 2.
    for (const std::vector<uint8_t>& page : c.packedPages) {
        TextureRecord r;
        r.data = page;
        textures.push_back(std::move(r));
    }
    WriteTextures(c.w, textures, c.newGeneration);
}

// Without "layout" the header's version decides: 14 and below take the old layout, 15 and above
// the current one. The code, function and variable chunks each read their own "layout" key, so an
// override has to be repeated in all three.
bool CurrentLayout(json_object* spec, const BuildContext& c)
{
    std::string layout = Text(spec, "layout", c.version > 14 ? "current" : "old");
    if (layout != "current" && layout != "old") Fail("\"layout\" is \"current\" or \"old\"");
    return layout == "current";
}

// An entry's bytecode: its "words", or its "asm" text (a string or an array of lines) with the
// manifest's variables known by name.
std::vector<uint32_t> EntryWords(json_object* e, BuildContext& c, const std::string& name)
{
    // An "asm" text takes precedence over "words". A word may be written as a negative number: -1
    // is stored as 0xFFFFFFFF.
    std::vector<uint32_t> words;
    json_object* text = Member(e, "asm");
    if (!text) {
        for (json_object* word : Array(e, "words")) words.push_back(uint32_t(AsInt(word, "a bytecode word")));
        return words;
    }
    std::string source;
    if (json_object_is_type(text, json_type_array)) {
        // Each array element becomes one line, so the line numbering of the text follows the
        // array.
        for (size_t i = 0; i < json_object_array_length(text); ++i)
            source += AsText(json_object_array_get_idx(text, i), "a bytecode line") + "\n";
    } else {
        source = AsText(text, "bytecode text");
    }
    std::string error;
    // Answers the assembler's question about a name. A variable is given out only when its id is
    // 100000 or more; one numbered lower, such as "id": 5, counts as unknown here even though the
    // manifest lists it. The first match wins.
    auto variable = [&c](const std::string& v, int* id) {
        for (const ManifestVariable& mv : c.m.variables)
            if (mv.name == v && mv.id >= 100000) {
                *id = mv.id;
                return true;
            }
        return false;
    };
    // Names the lookup could not answer do not stop assembly; their places are collected here for
    // the variable chunk.
    std::vector<BytecodeUse> unresolved;
    if (!AssembleBytecode(source, words, error, variable, &unresolved)) Fail("code entry \"" + name + "\": " + error);
    // Remembered by entry name and not by index, because CodeChunk may still move the entries to
    // other places.
    for (BytecodeUse& u : unresolved) c.asmUses.emplace_back(name, std::move(u));
    return words;
}

// Works in three passes: read the entries, lay them out by code index if any of them is given as
// text, then turn the "shares" names into indexes. The last pass has to come after the layout,
// since only then are the indexes final.
void CodeChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<CodeEntry> entries;
    std::vector<std::string> shares;
    bool byCodeIndex = false;
    for (json_object* e : Array(spec, "entries")) {
        CodeEntry ce;
        ce.name = Text(e, "name", "");
        // Packs two counts into one word, args in the upper 16 bits and locals in the lower: args
        // 2 and locals 3 give 0x00020003. The mask keeps a large locals value from spilling into
        // args.
        ce.argsWord = uint32_t(Int(e, "args", 0)) << 16 | (uint32_t(Int(e, "locals", 0)) & 0xffff);
        ce.words = EntryWords(e, c, ce.name);
        // A single entry with "asm" switches the whole chunk to the layout by code index,
        // including entries written as "words".
        byCodeIndex = byCodeIndex || Member(e, "asm") != nullptr;
        // The entry has not been appended yet, so the current size is the index it is about to
        // get. A second entry of the same name fails, since names are how uses and shares find it.
        if (!c.codeEntry.emplace(ce.name, uint32_t(entries.size())).second)
            Fail("code entry \"" + ce.name + "\" appears twice");
        // Kept parallel to entries: shares[i] belongs to entries[i].
        shares.push_back(Text(e, "shares", ""));
        entries.push_back(std::move(ce));
    }
    if (byCodeIndex) {
        // Entry i is the bytecode of code index i: each function gets an entry, empty unless
        // the chunk gives it one.
        std::vector<CodeEntry> laidOut(c.m.functions.size());
        // Functions without an entry still get one carrying their name and no words, so that the
        // positions stay in step with the code indexes.
        for (size_t i = 0; i < laidOut.size(); ++i) laidOut[i].name = c.m.functions[i];
        for (CodeEntry& ce : entries) {
            // codeEntry still maps to the order in which the entries were listed, the order shares
            // is in. It must not be rebuilt before this loop is done.
            if (!shares[c.codeEntry[ce.name]].empty())
                Fail("code entry \"" + ce.name + "\": entries by code index share nothing");
            // Also requires each entry to be named in "functions". With functions [f, g, h] and
            // one entry for h, the result is two empty entries and h at index 2.
            laidOut[c.CodeIndexOf(ce.name)] = std::move(ce);
        }
        // The entries have moved, so the map is rebuilt. Uses and VariablesChunk would otherwise
        // write references to the old places.
        c.codeEntry.clear();
        for (size_t i = 0; i < laidOut.size(); ++i) c.codeEntry.emplace(laidOut[i].name, uint32_t(i));
        entries = std::move(laidOut);
        // No shares remain in this layout; the list is resized to match the new entries so that
        // the loop below can index it.
        shares.assign(entries.size(), "");
    }
    // Runs after every entry is known, so an entry can share with one listed further down.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (shares[i].empty()) continue;
        auto it = c.codeEntry.find(shares[i]);
        if (it == c.codeEntry.end()) Fail("code entry \"" + shares[i] + "\" to share does not exist");
        entries[i].sharesWith = int(it->second);
    }
    // The function and variable chunks need both the returned layout and codeEntry, which is why
    // they must follow this chunk whenever they refer to code.
    c.code = WriteCode(c.w, entries, CurrentLayout(spec, c));
    c.haveCode = true;
}

// Translates a list of {"code", "at"} into entry index and position within that entry. Shared by
// functions and variables.
std::vector<CodeUse> Uses(json_object* o, const BuildContext& c)
{
    std::vector<CodeUse> uses;
    for (json_object* u : Array(o, "uses")) {
        // Tested inside the loop, so a chunk that lists no uses may stand before the code chunk.
        if (!c.haveCode) Fail("code uses need a CODE chunk before them");
        std::string entry = Text(u, "code", "");
        auto it = c.codeEntry.find(entry);
        if (it == c.codeEntry.end()) Fail("code entry \"" + entry + "\" does not exist");
        uses.push_back(CodeUse{it->second, uint32_t(Int(u, "at", 0))});
    }
    return uses;
}

// Holds two independent lists: the functions with the places that refer to them, and the names of
// local variables grouped under a name.
void FunctionsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<FunctionRecord> funcs;
    for (json_object* f : Array(spec, "functions")) funcs.push_back(FunctionRecord{Text(f, "name", ""), Uses(f, c)});
    std::vector<FunctionLocals> locals;
    for (json_object* l : Array(spec, "locals")) {
        FunctionLocals fl{Text(l, "name", ""), {}};
        for (json_object* n : Array(l, "locals")) fl.locals.push_back(AsText(n, "a local name"));
        locals.push_back(std::move(fl));
    }
    WriteFunctions(c.w, c.code, funcs, locals, CurrentLayout(spec, c));
}

// Joins the listed variables with the uses noted while the code chunk was assembled, so it has to
// come after that chunk.
void VariablesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // The three counts are taken from the manifest as given; they are not worked out from the list
    // of variables.
    VariableCounts counts{uint32_t(Int(spec, "globals", 0)), uint32_t(Int(spec, "instances", 0)),
                          uint32_t(Int(spec, "locals", 0))};
    std::vector<VariableRecord> vars;
    for (json_object* v : Array(spec, "variables")) {
        // "uses" given as an empty list counts as present and switches off the automatic
        // collection below. Leaving the key out is what turns it on.
        VariableRecord r{Text(v, "name", ""), int32_t(Int(v, "kind", -1)), int32_t(Int(v, "id", -1)), Uses(v, c)};
        // Without its own "uses", a variable takes every use the bytecode text made of its name.
        if (!Member(v, "uses"))
            for (const auto& [entry, use] : c.asmUses)
                if (use.name == r.name) r.uses.push_back(CodeUse{c.codeEntry.at(entry), use.at});
        vars.push_back(std::move(r));
    }
    WriteVariables(c.w, c.code, counts, vars, CurrentLayout(spec, c));
}

// An object's position in the list is its index, which parents, rooms and collision references
// count on.
void ObjectsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<ObjectRecord> objects;
    for (json_object* o : Array(spec, "objects")) {
        ObjectRecord r;
        if (!o || json_object_is_type(o, json_type_null)) {
            // A null keeps the slot, so the objects after it keep their indexes.
            r.present = false;
            objects.push_back(r);
            continue;
        }
        r.name = Text(o, "name", "");
        if (r.name.empty()) Fail("an object needs a name");
        r.sprite = int32_t(Int(o, "sprite", r.sprite));
        // A sparse object is visible and awake, but not solid, persistent or physical. Fields
        // defaulting to their own r value keep what a fresh ObjectRecord holds.
        r.visible = Int(o, "visible", 1) != 0;
        r.solid = Int(o, "solid", 0) != 0;
        r.depth = int32_t(Int(o, "depth", 0));
        r.persistent = Int(o, "persistent", 0) != 0;
        r.parent = int32_t(Int(o, "parent", -1));
        r.mask = int32_t(Int(o, "mask", -1));
        r.usesPhysics = Int(o, "physics", 0) != 0;
        r.sensor = Int(o, "sensor", 0) != 0;
        r.shape = int32_t(Int(o, "physics_shape", r.shape));
        r.density = float(Real(o, "density", r.density));
        r.restitution = float(Real(o, "restitution", r.restitution));
        r.group = int32_t(Int(o, "group", r.group));
        r.linearDamping = float(Real(o, "linear_damping", r.linearDamping));
        r.angularDamping = float(Real(o, "angular_damping", r.angularDamping));
        r.friction = float(Real(o, "friction", r.friction));
        r.awake = Int(o, "awake", 1) != 0;
        r.kinematic = Int(o, "kinematic", 0) != 0;
        // Each point must be exactly a pair; a longer or shorter list fails and names the object.
        for (json_object* pt : Array(o, "physics_points")) {
            if (!json_object_is_type(pt, json_type_array) || json_object_array_length(pt) != 2)
                Fail("a physics point of object " + r.name + " is not [x, y]");
            r.points.emplace_back(float(json_object_get_double(json_object_array_get_idx(pt, 0))),
                                  float(json_object_get_double(json_object_array_get_idx(pt, 1))));
        }
        // Events stay in manifest order. An event without a function gets -1; one naming an
        // unknown function stops the build.
        for (json_object* e : Array(o, "events")) {
            ObjectEvent ev;
            ev.type = int(Int(e, "type", 0));
            ev.subtype = int(Int(e, "subtype", 0));
            std::string f = Text(e, "function", "");
            ev.codeIndex = f.empty() ? -1 : int32_t(c.CodeIndexOf(f));
            r.events.push_back(ev);
        }
        objects.push_back(r);
    }
    WriteObjects(c.w, objects, c.version);
}

// A code word of a room: the function named under `key`, or -1 for none.
int32_t CodeWord(json_object* o, const char* key, const BuildContext& c)
{
    // A missing key is allowed and gives -1, but a misspelt name still fails in CodeIndexOf.
    std::string f = Text(o, key, "");
    return f.empty() ? -1 : int32_t(c.CodeIndexOf(f));
}

// Reads a layer's "tiles", "sprites" and "sequences" alike. An entry may carry any of these keys
// whichever list it is in, and what it leaves out keeps the record's default or 0.
std::vector<RoomLayerAsset> LayerAssets(json_object* o, const char* key)
{
    std::vector<RoomLayerAsset> out;
    for (json_object* a : Array(o, key)) {
        RoomLayerAsset e;
        e.name = Text(a, "name", "");
        e.index = int32_t(Int(a, "index", e.index));
        e.x = int32_t(Int(a, "x", 0));
        e.y = int32_t(Int(a, "y", 0));
        e.xscale = float(Real(a, "xscale", e.xscale));
        e.yscale = float(Real(a, "yscale", e.yscale));
        e.colour = uint32_t(Int(a, "colour", e.colour));
        e.speed = float(Real(a, "speed", e.speed));
        e.speedType = int32_t(Int(a, "speed_type", 0));
        e.frame = float(Real(a, "frame", 0));
        e.angle = float(Real(a, "angle", 0));
        e.sourceX = int32_t(Int(a, "source_x", 0));
        e.sourceY = int32_t(Int(a, "source_y", 0));
        e.width = int32_t(Int(a, "width", e.width));
        e.height = int32_t(Int(a, "height", e.height));
        e.depth = int32_t(Int(a, "depth", 0));
        e.id = int32_t(Int(a, "id", 0));
        out.push_back(e);
    }
    return out;
}

// A room layer: "type" is 1 background, 2 instances, 3 assets, 4 tilemap, 6 effect.
RoomLayer Layer(json_object* o)
{
    // Every key is read whatever "type" says, so keys that belong to another layer type are simply
    // stored in the record. New keys need no branch here.
    RoomLayer l;
    l.name = Text(o, "name", "");
    l.id = int32_t(Int(o, "id", 0));
    l.type = int32_t(Int(o, "type", 0));
    l.depth = int32_t(Int(o, "depth", 0));
    l.xoffset = float(Real(o, "x", 0));
    l.yoffset = float(Real(o, "y", 0));
    l.hspeed = float(Real(o, "hspeed", 0));
    l.vspeed = float(Real(o, "vspeed", 0));
    l.visible = Int(o, "visible", 1) != 0;
    l.bgVisible = Int(o, "bg_visible", 1) != 0;
    l.bgForeground = Int(o, "foreground", 0) != 0;
    l.bgSprite = int32_t(Int(o, "sprite", -1));
    // Tiling is off unless asked for, the reverse of the room's older "backgrounds" list, where it
    // is on by default.
    l.bgHTiled = Int(o, "tile_h", 0) != 0;
    l.bgVTiled = Int(o, "tile_v", 0) != 0;
    l.bgStretch = Int(o, "stretch", 0) != 0;
    l.bgColour = uint32_t(Int(o, "colour", l.bgColour));
    l.bgFrame = float(Real(o, "frame", 0));
    l.bgSpeed = float(Real(o, "speed", 0));
    l.bgSpeedType = int32_t(Int(o, "speed_type", 0));
    // Plain numbers, unlike the room's own "instances" list, whose elements are full descriptions.
    for (json_object* i : Array(o, "instances")) l.instances.push_back(int32_t(json_object_get_int64(i)));
    l.tiles = LayerAssets(o, "tiles");
    l.sprites = LayerAssets(o, "sprites");
    l.sequences = LayerAssets(o, "sequences");
    l.tileset = int32_t(Int(o, "tileset", 0));
    l.mapWidth = int32_t(Int(o, "map_width", 0));
    l.mapHeight = int32_t(Int(o, "map_height", 0));
    // The cells form one flat list kept in manifest order, each stored as a 32-bit value.
    for (json_object* c : Array(o, "cells")) l.cells.push_back(uint32_t(json_object_get_int64(c)));
    l.effectType = Text(o, "effect", "");
    // Values are text: a number has to be written in quotes, as "0.5", because Text refuses
    // anything that is not a string. The order of the parameters is kept.
    for (json_object* e : Array(o, "parameters")) {
        RoomLayerEffectEntry en;
        en.kind = int32_t(Int(e, "kind", 0));
        en.name = Text(e, "name", "");
        en.value = Text(e, "value", "");
        l.effectEntries.push_back(en);
    }
    return l;
}

// Builds one room, from its settings through backgrounds, views, instances and tiles to its
// layers. Code is referred to by function name and resolved at once, so an unknown name fails
// while the room is being read.
RoomRecord Room(json_object* o, const BuildContext& c)
{
    RoomRecord r;
    r.name = Text(o, "name", "");
    if (r.name.empty()) Fail("a room needs a name");
    r.caption = Text(o, "caption", "");
    r.width = int32_t(Int(o, "width", r.width));
    r.height = int32_t(Int(o, "height", r.height));
    r.speed = int32_t(Int(o, "speed", r.speed));
    r.persistent = Int(o, "persistent", 0) != 0;
    r.colour = uint32_t(Int(o, "colour", r.colour));
    r.showColour = Int(o, "show_colour", 1) != 0;
    r.creationCode = CodeWord(o, "creation_code", c);
    r.flags = uint32_t(Int(o, "flags", 0));
    // The room's own sequences (read from version 0x30000 of the room flags): a layer of them.
    if (std::vector<json_object*> list = Array(o, "sequence_list"); !list.empty()) {
        // The words are the number of ids followed by the ids: [7, 9] becomes 2, 7, 9. An absent
        // or empty list adds no words at all, not even a zero count.
        r.sequenceWords = {uint32_t(list.size())};
        // Going through int32_t keeps the bit pattern of a negative id, so -1 becomes 0xFFFFFFFF.
        for (json_object* id : list) r.sequenceWords.push_back(uint32_t(int32_t(AsInt(id, "a room sequence id"))));
    }
    r.physics = Int(o, "physics", 0) != 0;
    r.gravityX = float(Real(o, "gravity_x", r.gravityX));
    r.gravityY = float(Real(o, "gravity_y", r.gravityY));
    r.pixelsToMetres = float(Real(o, "pixels_to_metres", r.pixelsToMetres));
    for (json_object* b : Array(o, "backgrounds")) {
        RoomBackground e;
        e.visible = Int(b, "visible", 0) != 0;
        e.foreground = Int(b, "foreground", 0) != 0;
        e.index = int32_t(Int(b, "index", e.index));
        e.x = int32_t(Int(b, "x", 0));
        e.y = int32_t(Int(b, "y", 0));
        // An older-style background repeats in both directions unless the manifest turns that off.
        e.tileH = Int(b, "tile_h", 1) != 0;
        e.tileV = Int(b, "tile_v", 1) != 0;
        e.hspeed = int32_t(Int(b, "hspeed", 0));
        e.vspeed = int32_t(Int(b, "vspeed", 0));
        e.stretch = Int(b, "stretch", 0) != 0;
        r.backgrounds.push_back(e);
    }
    for (json_object* v : Array(o, "views")) {
        RoomView e;
        e.visible = Int(v, "visible", 0) != 0;
        e.viewX = int32_t(Int(v, "x", e.viewX));
        e.viewY = int32_t(Int(v, "y", e.viewY));
        e.viewW = int32_t(Int(v, "width", e.viewW));
        e.viewH = int32_t(Int(v, "height", e.viewH));
        e.portX = int32_t(Int(v, "port_x", e.portX));
        e.portY = int32_t(Int(v, "port_y", e.portY));
        e.portW = int32_t(Int(v, "port_width", e.portW));
        e.portH = int32_t(Int(v, "port_height", e.portH));
        e.borderX = int32_t(Int(v, "border_x", e.borderX));
        e.borderY = int32_t(Int(v, "border_y", e.borderY));
        e.speedX = int32_t(Int(v, "speed_x", e.speedX));
        e.speedY = int32_t(Int(v, "speed_y", e.speedY));
        e.object = int32_t(Int(v, "object", e.object));
        r.views.push_back(e);
    }
    for (json_object* i : Array(o, "instances")) {
        RoomInstance e;
        e.x = int32_t(Int(i, "x", 0));
        e.y = int32_t(Int(i, "y", 0));
        // Presence is tested, not value, so object 0 and id 0 are valid. Neither has a default
        // that could be right for every room, hence the failure.
        if (!Member(i, "object") || !Member(i, "id")) Fail("a room instance needs an \"object\" and an \"id\"");
        e.object = int32_t(Int(i, "object", 0));
        e.id = int32_t(Int(i, "id", 0));
        e.creationCode = CodeWord(i, "creation_code", c);
        e.preCreateCode = CodeWord(i, "pre_create_code", c);
        e.xscale = float(Real(i, "xscale", e.xscale));
        e.yscale = float(Real(i, "yscale", e.yscale));
        e.imageSpeed = float(Real(i, "image_speed", e.imageSpeed));
        e.imageIndex = int32_t(Int(i, "image_index", 0));
        e.colour = uint32_t(Int(i, "colour", e.colour));
        e.rotation = float(Real(i, "rotation", 0));
        r.instances.push_back(e);
    }
    for (json_object* t : Array(o, "tiles")) {
        RoomTile e;
        e.x = int32_t(Int(t, "x", 0));
        e.y = int32_t(Int(t, "y", 0));
        // In the manifest a tile's image is called "background"; it lands in the field index.
        e.index = int32_t(Int(t, "background", e.index));
        e.sourceX = int32_t(Int(t, "source_x", 0));
        e.sourceY = int32_t(Int(t, "source_y", 0));
        e.width = int32_t(Int(t, "width", e.width));
        e.height = int32_t(Int(t, "height", e.height));
        e.depth = int32_t(Int(t, "depth", 0));
        // As with instances, an id is demanded because no default could tell two tiles apart.
        if (!Member(t, "id")) Fail("a room tile needs an \"id\"");
        e.id = int32_t(Int(t, "id", 0));
        e.xscale = float(Real(t, "xscale", e.xscale));
        e.yscale = float(Real(t, "yscale", e.yscale));
        e.colour = uint32_t(Int(t, "colour", e.colour));
        r.tiles.push_back(e);
    }
    // Layers come without the build context: they hold ids and text but no function names to
    // resolve.
    for (json_object* l : Array(o, "layers")) r.layers.push_back(Layer(l));
    return r;
}

// A room's position is the index that the header's "room_order" uses, so null entries hold their
// place and are written as absent.
void RoomsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<RoomRecord> rooms;
    for (json_object* o : Array(spec, "rooms")) {
        if (!o || json_object_is_type(o, json_type_null)) {
            RoomRecord empty;
            empty.present = false;
            rooms.push_back(empty);
        } else {
            rooms.push_back(Room(o, c));
        }
    }
    WriteRooms(c.w, rooms);
}

// Reads one pair of sources per shader, each as text in the manifest or from a file of its own.
void ShadersChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<ShaderRecord> shaders;
    for (json_object* s : Array(spec, "shaders")) {
        ShaderRecord r;
        if (!s || json_object_is_type(s, json_type_null)) {
            r.present = false;
            shaders.push_back(r);
            continue;
        }
        r.name = Text(s, "name", "");
        if (r.name.empty()) Fail("a shader needs a name");
        r.type = uint32_t(Int(s, "type", r.type));
        // The desktop GLSL pair, as text or from files beside the manifest.
        const char* keys[2] = {"vertex", "pixel"};
        // The vertex source goes to sources[2] and the pixel source to sources[3]; the other slots
        // keep what a fresh record has. For each half, "vertex_file" or "pixel_file" wins over the
        // text under the plain key.
        for (int k = 0; k < 2; ++k) {
            std::string file = Text(s, (std::string(keys[k]) + "_file").c_str(), "");
            if (!file.empty()) {
                std::vector<uint8_t> bytes = ReadFile(Resolve(c.m, file));
                r.sources[size_t(2 + k)] = std::string(bytes.begin(), bytes.end());
            } else {
                r.sources[size_t(2 + k)] = Text(s, keys[k], "");
            }
        }
        for (json_object* a : Array(s, "attributes")) r.attributes.push_back(AsText(a, "an attribute name"));
        // The mere presence of "version" makes the record extended, even with the value 0. Leaving
        // it out is different from writing 0.
        if (Member(s, "version")) {
            r.extended = true;
            r.version = int32_t(Int(s, "version", 0));
        }
        shaders.push_back(std::move(r));
    }
    WriteShaders(c.w, shaders);
}

void EffectDefsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // "json" is an object written out as JSON text, or a string written as it stands.
    std::vector<EffectDefRecord> defs;
    for (json_object* o : Array(spec, "effects")) {
        EffectDefRecord r;
        r.name = Text(o, "name", "");
        if (r.name.empty()) Fail("an effect definition needs a name");
        // A string is taken as it stands, so its spacing survives. Any other value is written out
        // again in compact form, which drops the manifest's spacing. Without "json" the record
        // keeps its initial text.
        json_object* j = Member(o, "json");
        if (j && json_object_is_type(j, json_type_string)) r.json = json_object_get_string(j);
        else if (j) r.json = json_object_to_json_string_ext(j, JSON_C_TO_STRING_PLAIN);
        defs.push_back(std::move(r));
    }
    WriteEffectDefs(c.w, defs);
}

// Collects tag texts from two sources into one list without duplicates, then writes it with the
// tagged assets.
void TagsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // Every tag an asset names is listed once among the texts, after any listed on their own.
    std::vector<std::string> texts;
    // Keeps the order of first appearance: with "tags" ["a"] and an asset tagged ["b", "a"], the
    // texts are a, b. The search is linear, which also keeps the result independent of any hash
    // order.
    auto note = [&texts](const std::string& t) {
        for (const std::string& have : texts)
            if (have == t) return;
        texts.push_back(t);
    };
    // Noted before the assets so that a manifest can fix the order of the texts by listing them
    // here.
    for (json_object* t : Array(spec, "tags")) note(AsText(t, "a tag"));
    std::vector<TaggedAssetRecord> assets;
    for (json_object* o : Array(spec, "assets")) {
        TaggedAssetRecord r;
        r.type = int(Int(o, "type", 0));
        r.index = int(Int(o, "index", 0));
        for (json_object* t : Array(o, "tags")) {
            r.tags.push_back(AsText(t, "a tag"));
            note(r.tags.back());
        }
        assets.push_back(std::move(r));
    }
    WriteTags(c.w, uint32_t(Int(spec, "version", 1)), texts, assets);
}

// Null entries keep the indexes of the paths behind them. A path is closed unless "closed" is
// false.
void PathsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<PathRecord> paths;
    for (json_object* o : Array(spec, "paths")) {
        PathRecord r;
        if (!o || json_object_is_type(o, json_type_null)) {
            r.present = false;
            paths.push_back(r);
            continue;
        }
        r.name = Text(o, "name", "");
        if (r.name.empty()) Fail("a path needs a name");
        r.kind = int32_t(Int(o, "kind", r.kind));
        r.closed = Int(o, "closed", 1) != 0;
        r.precision = int32_t(Int(o, "precision", r.precision));
        for (json_object* p : Array(o, "points")) {
            PathPointRecord pt;
            pt.x = float(Real(p, "x", 0));
            pt.y = float(Real(p, "y", 0));
            pt.speed = float(Real(p, "speed", pt.speed));
            r.points.push_back(pt);
        }
        paths.push_back(r);
    }
    WritePaths(c.w, paths);
}

// Covers both forms of null: the null pointer the library gives for a JSON null, and an object
// whose type is null.
bool IsNull(json_object* o) { return !o || json_object_is_type(o, json_type_null); }

// Does not insist on a name, because curves inside keyframes and tracks may go without one.
// CurvesChunk makes its own check for curves that stand alone.
CurveRecord Curve(json_object* o)
{
    CurveRecord r;
    r.name = Text(o, "name", "");
    for (json_object* ch : Array(o, "channels")) {
        CurveChannelRecord c;
        c.name = Text(ch, "name", "");
        c.type = int32_t(Int(ch, "type", c.type));
        c.iterations = int32_t(Int(ch, "iterations", c.iterations));
        for (json_object* p : Array(ch, "points")) {
            if (!json_object_is_type(p, json_type_array) || json_object_array_length(p) < 2)
                Fail("a curve point is [x, value] or [x, value, in x, in y, out x, out y]");
            // Missing numbers stay 0 and those beyond the sixth are ignored: [1, 5] gives x 1 and
            // value 5 with all four handle numbers 0.
            float v[6] = {0, 0, 0, 0, 0, 0};
            for (size_t i = 0; i < 6 && i < json_object_array_length(p); ++i)
                v[i] = float(json_object_get_double(json_object_array_get_idx(p, i)));
            c.points.push_back(CurvePointRecord{v[0], v[1], v[2], v[3], v[4], v[5]});
        }
        r.channels.push_back(std::move(c));
    }
    return r;
}

// The default length depends on the caller: Track passes 1 for its keyframes, while Sequence
// passes 0 for messages and moments.
KeyframeRecord Keyframe(json_object* o, float defaultLength)
{
    KeyframeRecord k;
    k.frame = float(Real(o, "frame", 0));
    k.length = float(Real(o, "length", defaultLength));
    k.stretch = Int(o, "stretch", 0) != 0;
    k.disabled = Int(o, "disabled", 0) != 0;
    // One key record has room for the data of every kind of track. The function does not know the
    // track it reads for, so it takes whichever fields are there and leaves the rest at their
    // defaults.
    for (json_object* ch : Array(o, "channels")) {
        KeyRecord key;
        key.channel = int32_t(Int(ch, "channel", 0));
        key.index = int32_t(Int(ch, "index", key.index));
        key.emitter = int32_t(Int(ch, "emitter", key.emitter));
        key.mode = int32_t(Int(ch, "mode", key.mode));
        key.value = float(Real(ch, "value", 0));
        key.colour = uint32_t(Int(ch, "colour", int64_t(key.colour)));
        key.flag = Int(ch, "flag", 0) != 0;
        key.text = Text(ch, "text", "");
        key.curveIndex = int32_t(Int(ch, "curve_index", key.curveIndex));
        // An inline curve is marked by hasCurve. Null or a missing key leaves the mark off, and
        // curve_index still carries whatever was given.
        if (json_object* c = Member(ch, "curve"); !IsNull(c)) {
            key.hasCurve = true;
            key.curve = Curve(c);
        }
        for (json_object* m : Array(ch, "messages")) key.messages.push_back(AsText(m, "a message"));
        key.function = Text(ch, "function", "");
        k.channels.push_back(std::move(key));
    }
    return k;
}

// Calls itself for nested tracks, so a tree of any depth is read with the same checks at each
// level.
TrackRecord Track(json_object* o)
{
    TrackRecord t;
    t.model = Text(o, "model", "");
    // TrackTypeOfModel answers 0 for a name it does not know. Failing here gives a message with
    // the offending text, before anything of the track is used.
    if (TrackTypeOfModel(t.model) == 0) Fail("a track needs a known \"model\", not \"" + t.model + "\"");
    t.name = Text(o, "name", "");
    t.builtin = int32_t(Int(o, "builtin", 0));
    t.traits = int32_t(Int(o, "traits", 0));
    t.creation = Int(o, "creation", 0) != 0;
    for (json_object* g : Array(o, "tags"))
        t.tags.push_back(TrackTagRecord{int32_t(Int(g, "type", 0)), int32_t(Int(g, "link", 0))});
    for (json_object* c : Array(o, "curves")) t.curves.push_back(Curve(c));
    for (json_object* s : Array(o, "tracks")) t.subTracks.push_back(Track(s));
    t.interpolation = int32_t(Int(o, "interpolation", t.interpolation));
    for (json_object* k : Array(o, "keyframes")) t.keyframes.push_back(Keyframe(k, 1));
    return t;
}

// Used for the sequence chunk and for a sequence embedded in a sprite; both need a name.
SequenceRecord Sequence(json_object* o)
{
    SequenceRecord r;
    r.name = Text(o, "name", "");
    if (r.name.empty()) Fail("a sequence needs a name");
    r.loop = int32_t(Int(o, "loop", r.loop));
    r.speed = float(Real(o, "speed", r.speed));
    r.speedType = int32_t(Int(o, "speed_type", r.speedType));
    r.length = float(Real(o, "length", r.length));
    r.volume = float(Real(o, "volume", r.volume));
    std::vector<json_object*> origin = Array(o, "origin");
    // An origin with any number of elements other than two is passed over, and the record's own
    // origin stays.
    if (origin.size() == 2) {
        r.xorigin = int32_t(AsInt(origin[0], "an origin"));
        r.yorigin = int32_t(AsInt(origin[1], "an origin"));
    }
    for (json_object* k : Array(o, "messages")) r.messages.push_back(Keyframe(k, 0));
    for (json_object* t : Array(o, "tracks")) r.tracks.push_back(Track(t));
    // The function is kept as a name, unlike the events of objects and the moments of timelines,
    // which are stored as code indexes. It is therefore not checked against "functions" here.
    for (json_object* e : Array(o, "events"))
        r.events.push_back(SequenceEventRecord{int32_t(Int(e, "event", -1)), Text(e, "function", "")});
    for (json_object* k : Array(o, "moments")) r.moments.push_back(Keyframe(k, 0));
    return r;
}

// A null is written as an absent sequence, so that references by index stay right.
void SequencesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<SequenceRecord> sequences;
    for (json_object* o : Array(spec, "sequences")) {
        SequenceRecord r;
        if (IsNull(o)) {
            r.present = false;
            sequences.push_back(std::move(r));
            continue;
        }
        r = Sequence(o);
        sequences.push_back(std::move(r));
    }
    WriteSequences(c.w, sequences);
}

// Timelines: {"name", "moments": [{"step", "function"}]}, null for an empty id.
void TimelinesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<TimelineRecord> timelines;
    for (json_object* o : Array(spec, "timelines")) {
        TimelineRecord r;
        if (IsNull(o)) {
            r.present = false;
            timelines.push_back(std::move(r));
            continue;
        }
        r.name = Text(o, "name", "");
        for (json_object* m : Array(o, "moments")) {
            TimelineMomentRecord moment;
            moment.step = int32_t(Int(m, "step", 0));
            std::string f = Text(m, "function", "");
            // A moment without a function gets -1. Moments are written in manifest order; they are
            // not sorted by step here.
            moment.codeIndex = f.empty() ? -1 : int32_t(c.CodeIndexOf(f));
            r.moments.push_back(moment);
        }
        timelines.push_back(std::move(r));
    }
    WriteTimelines(c.w, timelines);
}

// Extension packages: {"folder", "name", "class", "files": [{"file", "init", "final", "kind",
// "functions": [{"name", "external", "id", "kind", "return", "args": [types]}]}, null]}, null for
// an empty slot.
void ExtensionsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // Three nested levels: packages, their files, and the functions of each file. Null is allowed
    // for the first two and holds the slot.
    std::vector<ExtensionPackageRecord> packages;
    for (json_object* o : Array(spec, "packages")) {
        ExtensionPackageRecord p;
        if (IsNull(o)) {
            p.present = false;
            packages.push_back(std::move(p));
            continue;
        }
        p.folder = Text(o, "folder", "");
        p.name = Text(o, "name", "");
        p.className = Text(o, "class", "");
        for (json_object* f : Array(o, "files")) {
            ExtensionFileRecord file;
            if (IsNull(f)) {
                file.present = false;
                p.files.push_back(std::move(file));
                continue;
            }
            file.fileName = Text(f, "file", "");
            file.init = Text(f, "init", "");
            file.final = Text(f, "final", "");
            file.kind = int32_t(Int(f, "kind", 1));
            for (json_object* g : Array(f, "functions")) {
                ExtensionFunctionRecord fn;
                fn.name = Text(g, "name", "");
                // The external name falls back to the name just read, so "external" is needed only
                // where the two differ. The name must therefore be read first.
                fn.externalName = Text(g, "external", fn.name);
                fn.id = int32_t(Int(g, "id", 0));
                fn.kind = int32_t(Int(g, "kind", 12));
                fn.returnType = int32_t(Int(g, "return", 2));
                for (json_object* t : Array(g, "args")) fn.argTypes.push_back(int32_t(json_object_get_int64(t)));
                file.functions.push_back(std::move(fn));
            }
            p.files.push_back(std::move(file));
        }
        packages.push_back(std::move(p));
    }
    WriteExtensions(c.w, packages);
}

// Unlike curves nested in sequences, each curve here must have a name, unless it is null and
// merely keeps its index.
void CurvesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<CurveRecord> curves;
    for (json_object* o : Array(spec, "curves")) {
        if (IsNull(o)) {
            CurveRecord r;
            r.present = false;
            curves.push_back(std::move(r));
            continue;
        }
        CurveRecord r = Curve(o);
        if (r.name.empty()) Fail("a curve needs a name");
        curves.push_back(std::move(r));
    }
    WriteCurves(c.w, curves);
}

// The flags are the one setting taken from the manifest; everything else in the record keeps its
// initial value.
void OptionsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    OptionsRecord o;
    // The 64-bit flags pass through a signed integer and back. The bits survive, so a default with
    // the top bit set comes out unchanged.
    o.flags = uint64_t(Int(spec, "flags", int64_t(o.flags)));
    WriteOptions(c.w, o);
}

// A name that stays in the folder it is written to.
bool PlainFileName(const std::string& name)
{
    // "a.ogg" passes; "", "x/a.ogg" and "../a.ogg" do not. A name with two dots in a row anywhere,
    // like "a..ogg", is refused as well.
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

// Reads the sound records and, for streamed sounds with a "source", also loads the file that will
// lie beside the game.
void SoundsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<SoundRecord> sounds;
    for (json_object* o : Array(spec, "sounds")) {
        SoundRecord r;
        if (!o || json_object_is_type(o, json_type_null)) {
            r.present = false;
            sounds.push_back(r);
            continue;
        }
        r.name = Text(o, "name", "");
        if (r.name.empty()) Fail("a sound needs a name");
        r.kind = int32_t(Int(o, "kind", r.kind));
        r.fileName = Text(o, "file", "");
        r.volume = float(Real(o, "volume", r.volume));
        r.group = int32_t(Int(o, "group", 0));
        r.audioIndex = int32_t(Int(o, "audio", 0));
        // "source" is where the bytes are now, "file" the name they get beside the game data file.
        // Without a "source" nothing is copied and "file" is only recorded. If two sounds use the
        // same "file", the later source replaces the earlier one.
        std::string source = Text(o, "source", "");
        if (!source.empty()) {
            if (r.kind != 100) Fail("only a streamed sound (kind 100) has a \"source\" to lay beside the game");
            // The name is appended to the output folder later, so it must not lead out of it.
            if (!PlainFileName(r.fileName)) Fail("the streamed file of \"" + r.name + "\" needs a plain file name");
            if (!c.besideFiles) Fail("streamed files are laid only beside a game data file");
            (*c.besideFiles)[r.fileName] = ReadFile(Resolve(c.m, source));
        }
        sounds.push_back(r);
    }
    WriteSounds(c.w, sounds);
}

void AudioGroupsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<std::string> names;
    for (json_object* n : Array(spec, "groups")) names.push_back(AsText(n, "an audio group name"));
    WriteAudioGroups(c.w, names);
}

// A WAV image made here from its samples ("samples" repeated "repeat" times), or read from a
// file beside the manifest.
AudioEntry Audio(json_object* o, const BuildContext& c)
{
    AudioEntry e;
    if (!o || json_object_is_type(o, json_type_null)) {
        // A null entry is kept as an absent one, so that sounds, which refer to audio by index,
        // still find the right data.
        e.present = false;
        return e;
    }
    // A file is taken byte for byte, whatever its format, and wins over a "wav" description.
    std::string file = Text(o, "file", "");
    if (!file.empty()) {
        e.data = ReadFile(Resolve(c.m, file));
        return e;
    }
    json_object* wav = Member(o, "wav");
    if (!wav) Fail("audio data needs a \"file\" or a \"wav\"");
    std::vector<int16_t> samples;
    for (json_object* v : Array(wav, "samples")) samples.push_back(int16_t(AsInt(v, "a sample")));
    std::vector<int16_t> all;
    // Counts down from "repeat": samples [1, 2] with repeat 3 give 1, 2, 1, 2, 1, 2. Zero or a
    // negative count gives no samples.
    for (int64_t k = Int(wav, "repeat", 1); k > 0; --k) all.insert(all.end(), samples.begin(), samples.end());
    // Defaults to one channel at 44100 samples per second. For more channels the samples are
    // passed on as one list, in the order given.
    e.data = WavImage16(int(Int(wav, "channels", 1)), uint32_t(Int(wav, "rate", 44100)), all);
    return e;
}

// Group 0's data goes into the game data file, any other group's into its own file.
void AudioDataChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // For a group other than 0 nothing is added to the game data file: the chunk's position in the
    // manifest then has no effect on it, and a second chunk for the same group replaces the first.
    std::vector<AudioEntry> entries;
    for (json_object* o : Array(spec, "entries")) entries.push_back(Audio(o, c));
    int group = int(Int(spec, "group", 0));
    if (group == 0) {
        WriteAudioData(c.w, entries);
    } else {
        if (!c.groupFiles) Fail("audio group files are written only beside a game data file");
        (*c.groupFiles)[group] = AudioGroupFile(entries);
    }
}

// A skeleton sprite's sources: {"json": file, "atlas": file, "images": [PNG files, one per atlas
// page], "version": 0 to 3 (3)}.
SkeletonBlock Skeleton(json_object* k, const BuildContext& c)
{
    // The order of the images has to follow the order of the atlas pages, since they are matched
    // by position.
    std::vector<std::string> images;
    for (json_object* f : Array(k, "images")) images.push_back(Resolve(c.m, AsText(f, "a skeleton page image")));
    return LoadSkeletonBlock(Resolve(c.m, Text(k, "json", "")), Resolve(c.m, Text(k, "atlas", "")), images,
                             int32_t(Int(k, "version", 3)));
}

// Frames are PNG files already placed on texture pages ("entries" name their TPAG entries); the
// masks and the automatic box are made from the same files' alpha.
SpriteRecord Sprite(json_object* o, size_t index, const BuildContext& c)
{
    // Gathers the size, entries, box and masks of one sprite. Later sources override earlier ones:
    // values derived from the frame files come first, then explicit keys. A vector sprite sets its
    // own size and box and returns early.
    SpriteRecord r;
    if (!o || json_object_is_type(o, json_type_null)) {
        r.present = false;
        return r;
    }
    r.name = Text(o, "name", "");
    if (r.name.empty()) Fail("a sprite needs a name");
    // One mask per frame, with one byte per pixel: 1 where the pixel is visible, otherwise 0. Box
    // and masks are both made from it.
    std::vector<std::vector<uint8_t>> solid;
    for (json_object* f : Array(o, "frames")) {
        std::string file = AsText(f, "a sprite frame file");
        int w = 0, h = 0;
        std::vector<uint8_t> px = ReadPNGPixels(Resolve(c.m, file), &w, &h);
        // An empty solid marks the first frame, which sets the size; every further frame must
        // match it.
        if (solid.empty()) r.width = w, r.height = h;
        if (w != r.width || h != r.height) Fail("the frames of sprite \"" + r.name + "\" differ in size");
        std::vector<uint8_t> m(size_t(w) * size_t(h));
        // Pixels are four bytes each with alpha last, so the alpha of pixel 2 is byte 11. Any
        // alpha above 0 counts as visible, however faint.
        for (size_t i = 0; i < m.size(); ++i) m[i] = px[i * 4 + 3] != 0;
        solid.push_back(std::move(m));
    }
    r.width = int32_t(Int(o, "width", r.width));
    r.height = int32_t(Int(o, "height", r.height));
    for (json_object* e : Array(o, "entries")) r.entries.push_back(int32_t(AsInt(e, "a texture-page entry index")));
    // Without "entries" of its own, the sprite takes the ones PackSprites stored under its index.
    // A sprite that was not packed finds nothing, and the check below then fails if it has frames.
    if (!Member(o, "entries"))
        if (auto it = c.packedSprites.find(index); it != c.packedSprites.end()) r.entries = it->second;
    if (!solid.empty() && r.entries.size() != solid.size()) Fail("sprite \"" + r.name + "\" needs one entry per frame");
    // As for sequences, an origin that is not a pair is passed over.
    std::vector<json_object*> origin = Array(o, "origin");
    if (origin.size() == 2)
        r.xorigin = int32_t(AsInt(origin[0], "origin x")), r.yorigin = int32_t(AsInt(origin[1], "origin y"));
    r.collision = int32_t(Int(o, "collision", 1));
    r.bboxMode = int32_t(Int(o, "bbox_mode", 0));
    r.transparent = Int(o, "transparent", 1) != 0;
    r.smooth = Int(o, "smooth", 0) != 0;
    r.preload = Int(o, "preload", 1) != 0;
    // Decides whether the versioned fields, such as speed, nine-slice and sequence, belong to the
    // record. They are read in either case; r.versioned carries the choice to the writer.
    std::string form = Text(o, "form", "versioned");
    if (form != "versioned" && form != "plain") Fail("a sprite's \"form\" is \"versioned\" or \"plain\"");
    r.versioned = form == "versioned";
    r.version = int32_t(Int(o, "version", 1));
    r.speed = float(Real(o, "speed", 30.0));
    r.speedType = int32_t(Int(o, "speed_type", 0));
    for (json_object* v : Array(o, "nineslice")) r.nineSlice.push_back(int32_t(AsInt(v, "a nine-slice setting")));
    if (json_object* q = Member(o, "sequence"); !IsNull(q)) r.sequence = std::make_shared<SequenceRecord>(Sequence(q));
    if (json_object* k = Member(o, "skeleton"); !IsNull(k)) r.skeleton = std::make_shared<SkeletonBlock>(Skeleton(k, c));
    // The box of the visible pixels of every frame, the whole frame when none is visible.
    int l = r.width, t = r.height, rt = -1, bt = -1;
    // The box starts inside out, so the first visible pixel sets all four sides. A single visible
    // pixel at x 3, y 5 gives 3, 5, 3, 5: right and bottom are inclusive.
    for (const std::vector<uint8_t>& m : solid)
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (m[size_t(y) * size_t(r.width) + size_t(x)])
                    l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x), bt = std::max(bt, y);
    // rt is still -1 only if no visible pixel was found, or there were no frames. A sprite of 64
    // by 64 then gets the box 0, 0, 63, 63.
    if (rt < 0) l = 0, t = 0, rt = r.width - 1, bt = r.height - 1;
    r.bboxLeft = l, r.bboxTop = t, r.bboxRight = rt, r.bboxBottom = bt;
    std::vector<json_object*> box = Array(o, "bbox");
    // An explicit box of four numbers replaces the measured one; a list of any other length leaves
    // it as measured.
    if (box.size() == 4) {
        r.bboxLeft = int32_t(AsInt(box[0], "bbox left"));
        r.bboxTop = int32_t(AsInt(box[1], "bbox top"));
        r.bboxRight = int32_t(AsInt(box[2], "bbox right"));
        r.bboxBottom = int32_t(AsInt(box[3], "bbox bottom"));
    }
    // "vector": a source file of the vector sprite writer; its shapes are the sprite's frames.
    if (std::string source = Text(o, "vector", ""); !source.empty()) {
        if (r.skeleton) Fail("sprite \"" + r.name + "\" is either a skeleton or a vector sprite");
        const VectorSprite v = ReadVectorSprite(Resolve(c.m, source));
        r.vectorData = v.data;
        // The bounds come in the order left, right, top, bottom. Size is taken from right and
        // bottom, and kept at 1 or more so that an empty drawing still has a size.
        r.width = std::max(1, int32_t(v.bounds[1]));
        r.height = std::max(1, int32_t(v.bounds[3]));
        r.bboxLeft = int32_t(v.bounds[0]), r.bboxRight = int32_t(v.bounds[1]);
        r.bboxTop = int32_t(v.bounds[2]), r.bboxBottom = int32_t(v.bounds[3]);
        // Leaves before the masks are built: a vector sprite gets none, and its "masks" key is not
        // looked at.
        return r;
    }
    // The default follows "collision": 1, itself the default, asks for one mask per frame, any
    // other value for none.
    std::string masks = Text(o, "masks", r.collision == 1 ? "separate" : "none");
    if (masks == "separate") {
        r.masks = solid;
    } else if (masks == "one") {
        if (!solid.empty()) {
            // Merges the frames by OR, so a pixel visible in any one of them is set in the single
            // mask. With no frames there is no mask at all, rather than an empty one.
            std::vector<uint8_t> all(solid[0].size(), 0);
            for (const std::vector<uint8_t>& m : solid)
                for (size_t i = 0; i < all.size(); ++i) all[i] |= m[i];
            r.masks.push_back(std::move(all));
        }
    } else if (masks != "none") {
        Fail("a sprite's \"masks\" is \"separate\", \"one\" or \"none\"");
    }
    return r;
}

// {"version": 1, "images": [{"name": "spark", "entry": 0}]}: named texture-page entries.
void EmbeddedImagesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // An image without an "entry" is stored with -1.
    std::vector<EmbeddedImageRecord> images;
    for (json_object* o : Array(spec, "images")) {
        EmbeddedImageRecord r;
        r.name = Text(o, "name", "");
        r.entry = int32_t(Int(o, "entry", -1));
        images.push_back(r);
    }
    WriteEmbeddedImages(c.w, images, uint32_t(Int(spec, "version", 1)));
}

// {"version": 1, "groups": [{"name": "g", "textures": [0], "sprites": [], "skeletons": [],
//  "fonts": [], "tilesets": []}]}
void TextureGroupsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    // The position of a key here is the slot of r.lists it fills, so reordering the names would
    // put the numbers into other lists. The names also serve in the error message.
    static const char* const kLists[5] = {"textures", "sprites", "skeletons", "fonts", "tilesets"};
    std::vector<TextureGroupRecord> groups;
    for (json_object* o : Array(spec, "groups")) {
        TextureGroupRecord r;
        r.name = Text(o, "name", "");
        for (int k = 0; k < 5; ++k)
            for (json_object* v : Array(o, kLists[k])) r.lists[k].push_back(int32_t(AsInt(v, kLists[k])));
        groups.push_back(r);
    }
    WriteTextureGroups(c.w, groups, uint32_t(Int(spec, "version", 1)));
}

void SpritesChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<SpriteRecord> sprites;
    // The current size is the index this sprite is about to get. Null sprites are appended too, so
    // this index equals the position PackSprites counted in the same JSON list.
    for (json_object* o : Array(spec, "sprites")) sprites.push_back(Sprite(o, sprites.size(), c));
    WriteSprites(c.w, sprites, c.newGeneration);
}

// Images are texture-page entries ("entry"); tilesets add their geometry and tile ids.
BackgroundRecord Background(json_object* o)
{
    // The same record covers a plain image and a tileset. For a plain image the tile fields simply
    // stay 0.
    BackgroundRecord r;
    if (!o || json_object_is_type(o, json_type_null)) {
        r.present = false;
        return r;
    }
    r.name = Text(o, "name", "");
    if (r.name.empty()) Fail("a background needs a name");
    r.transparent = Int(o, "transparent", 0) != 0;
    r.smooth = Int(o, "smooth", 0) != 0;
    r.preload = Int(o, "preload", 1) != 0;
    r.entry = int32_t(Int(o, "entry", -1));
    r.tilesetVersion = int32_t(Int(o, "version", 2));
    r.tileWidth = int32_t(Int(o, "tile_width", 0));
    r.tileHeight = int32_t(Int(o, "tile_height", 0));
    r.hBorder = int32_t(Int(o, "border_x", 0));
    r.vBorder = int32_t(Int(o, "border_y", 0));
    r.tileColumns = int32_t(Int(o, "columns", 0));
    r.framesPerTile = int32_t(Int(o, "frames_per_tile", 0));
    r.tileCount = int32_t(Int(o, "tile_count", 0));
    // Kept in full 64-bit width, unlike its neighbours.
    r.frameTime = Int(o, "frame_time", 0);
    for (json_object* id : Array(o, "tile_ids")) r.tileIds.push_back(int32_t(AsInt(id, "a tile id")));
    return r;
}

void BackgroundsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<BackgroundRecord> backgrounds;
    for (json_object* o : Array(spec, "backgrounds")) backgrounds.push_back(Background(o));
    WriteBackgrounds(c.w, backgrounds);
}

FontRecord Font(json_object* o, const BuildContext& c)
{
    FontRecord r;
    // The library reports a null pointer as being of type null, so this one test covers an empty
    // slot.
    if (json_object_is_type(o, json_type_null)) {
        r.present = false;
        return r;
    }
    r.name = Text(o, "name", "");
    if (r.name.empty()) Fail("a font needs a name");
    r.face = Text(o, "face", r.name);
    json_object* sheet = Member(o, "sheet");
    // The font's own "size" comes first, then the size of its sheet, then 12. "first" and "last"
    // below fall back in the same way, so a font drawn from a sheet need not repeat them.
    r.size = float(Real(o, "size", sheet ? Real(sheet, "size", 12) : 12));
    r.bold = Int(o, "bold", 0) != 0;
    r.italic = Int(o, "italic", 0) != 0;
    const uint32_t first = uint32_t(Int(o, "first", sheet ? Int(sheet, "first", 32) : 32));
    // Packs three values into one word: the first character in bits 0 to 15, the charset in 16 to
    // 23, and antialias plus one in the top byte. First 32, charset 1 and antialias 1 give
    // 0x02010020; the default antialias of -1 gives a top byte of 0.
    r.rangeWord = (first & 0xFFFF) | uint32_t(Int(o, "charset", 0) & 0xFF) << 16 |
                  uint32_t((Int(o, "antialias", -1) + 1) & 0xFF) << 24;
    r.last = int32_t(Int(o, "last", sheet ? Int(sheet, "last", 127) : 127));
    r.entry = int32_t(Int(o, "entry", -1));
    r.xscale = float(Real(o, "xscale", 1));
    r.yscale = float(Real(o, "yscale", 1));
    r.ascenderOffset = int32_t(Int(o, "ascender_offset", 0));
    if (sheet) {
        fontsheet::GlyphSheet drawn = Sheet(sheet, c);
        // Writing the description is a side effect of the build and happens when a glyph folder
        // was set. The folder has to exist already, since opening the file does not create it;
        // failure to write stops the build.
        if (!c.m.glyphFolder.empty()) {
            std::string path = c.m.glyphFolder + "/" + GlyphDescriptionFile(r.name);
            std::string text = GlyphDescription(r.face, r.size, Text(o, "style", "Regular"), drawn.glyphs);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out.write(text.data(), std::streamsize(text.size()))) Fail("cannot write " + path);
        }
        for (const fontsheet::GlyphBox& g : drawn.glyphs) {
            // Copies the boxes as drawn, so the texture showing this sheet must be made from the
            // same description.
            FontGlyph fg{g.ch, g.x, g.y, g.w, g.h, g.shift, g.offset, {}};
            for (const fontsheet::Kerning& k : g.kerning) fg.kerning.push_back(FontKerning{k.other, k.amount});
            r.glyphs.push_back(std::move(fg));
        }
    }
    // Glyphs given as [char, x, y, w, h, shift, offset, [[before, amount], ...]].
    for (json_object* g : Array(o, "glyphs")) {
        // The pairs are optional: seven elements are enough. [65, 0, 0, 8, 10, 9, 1, [[86, -1]]]
        // describes character 65, 8 wide and 10 high, with a shift of 9, an offset of 1 and a
        // kerning of -1 after character 86.
        if (!json_object_is_type(g, json_type_array) || json_object_array_length(g) < 7)
            Fail("a font glyph is [char, x, y, w, h, shift, offset, pairs]");
        FontGlyph fg;
        // The order of these pointers is the order of the columns in the manifest. Column 0 is the
        // character, so field k is read from column k + 1.
        int16_t* fields[] = {&fg.x, &fg.y, &fg.w, &fg.h, &fg.shift, &fg.offset};
        fg.ch = uint16_t(AsInt(json_object_array_get_idx(g, 0), "a glyph character"));
        for (size_t k = 0; k < 6; ++k)
            *fields[k] = int16_t(AsInt(json_object_array_get_idx(g, k + 1), "a glyph field"));
        if (json_object_array_length(g) > 7) {
            json_object* pairs = json_object_array_get_idx(g, 7);
            // An eighth element that is not an array is passed over, which lets null stand for no
            // pairs.
            for (size_t k = 0; json_object_is_type(pairs, json_type_array) && k < json_object_array_length(pairs);
                 ++k) {
                json_object* pr = json_object_array_get_idx(pairs, k);
                fg.kerning.push_back(
                    FontKerning{uint16_t(AsInt(json_object_array_get_idx(pr, 0), "a kerning character")),
                                int16_t(AsInt(json_object_array_get_idx(pr, 1), "a kerning amount"))});
            }
        }
        // Added after the glyphs of the sheet, so a font can have both. They are not sorted or
        // checked for repeats here.
        r.glyphs.push_back(std::move(fg));
    }
    return r;
}

void FontsChunk(json_object* spec, BuildContext& c, uint32_t)
{
    std::vector<FontRecord> fonts;
    for (json_object* o : Array(spec, "fonts")) fonts.push_back(Font(o, c));
    WriteFonts(c.w, fonts, c.version);
}

// The TPAG chunk's "pack": the frames of every sprite without "entries" onto new pages, done
// before any chunk is written since the entries and pages come before the sprites in the file.
void PackSprites(json_object* chunks, BuildContext& c)
{
    // Looks through the whole chunk list first, because the sprites to pack and the listed entries
    // and textures that shift their numbers are in different chunks. If a tag appears more than
    // once, its last chunk counts.
    json_object *pack = nullptr, *sprites = nullptr;
    size_t listedEntries = 0, listedTextures = 0;
    for (size_t i = 0; i < json_object_array_length(chunks); ++i) {
        json_object* spec = json_object_array_get_idx(chunks, i);
        std::string tag = Text(spec, "tag", "");
        if (tag == "TPAG") pack = Member(spec, "pack"), listedEntries = Array(spec, "entries").size();
        if (tag == "TXTR") listedTextures = Array(spec, "textures").size();
        if (tag == "SPRT") sprites = Member(spec, "sprites");
    }
    // Packing is asked for by the "pack" key; without it, or without sprites, the context stays as
    // it was.
    if (!pack || !sprites) return;
    std::vector<FrameImage> frames;
    std::vector<std::pair<size_t, size_t>> owners;  // sprite index, frame count
    for (size_t i = 0; i < json_object_array_length(sprites); ++i) {
        json_object* o = json_object_array_get_idx(sprites, i);
        // Skipped sprites still use up an index, so the keys stored below stay equal to the
        // positions in the sprite list. An "entries" key, even an empty list, keeps a sprite out
        // of the packing.
        if (IsNull(o) || Member(o, "entries")) continue;
        std::vector<json_object*> files = Array(o, "frames");
        for (json_object* f : files) {
            FrameImage img;
            img.rgba = ReadPNGPixels(Resolve(c.m, AsText(f, "a sprite frame file")), &img.width, &img.height);
            frames.push_back(std::move(img));
        }
        // The frames of all sprites are in one list; the count kept here is what cuts that list
        // back into sprites.
        owners.emplace_back(i, files.size());
    }
    PackedFrames packed;
    std::string error;
    if (!PackFrames(frames, int(Int(pack, "width", 1024)), int(Int(pack, "height", 1024)), &packed, &error))
        Fail(error);
    // Entries name their texture in 16 bits, and sprites name their entries as signed 32-bit
    // numbers. Beyond these limits the shifted numbers would wrap, so the build stops.
    if (listedTextures + packed.pages.size() > 0xFFFF || listedEntries + packed.entries.size() > 0x7FFFFFFF)
        Fail("too many texture pages");
    // Walks the packed entries in the order the frames were handed in. With 4 listed entries, a
    // first sprite of 2 frames and a second of 1, they get 4, 5 and 6.
    size_t next = 0;
    for (const auto& [sprite, count] : owners) {
        std::vector<int32_t>& entries = c.packedSprites[sprite];
        for (size_t k = 0; k < count; ++k) entries.push_back(int32_t(listedEntries + next++));
    }
    // The packer counts pages from 0; adding the number of listed textures gives the page's place
    // in the texture chunk. The loop works on a copy, so packed itself is unchanged.
    for (TexturePageEntry e : packed.entries) {
        e[10] = uint16_t(e[10] + listedTextures);
        c.packedEntries.push_back(e);
    }
    for (const FrameImage& page : packed.pages)
        c.packedPages.push_back(fontsheet::EncodePNG(page.width, page.height, page.rgba));
}

// One row per chunk kind the manifest can describe. A new kind: its writer in chunks.cpp, a
// small function here that reads its JSON, and a row.
struct ChunkSpecWriter {
    const char* tag;
    // The tag is passed along for functions that serve several tags, HeaderChunk and
    // CodeListChunk; the others leave the parameter unnamed.
    void (*write)(json_object* spec, BuildContext& c, uint32_t tag);
};
// clang-format off
const ChunkSpecWriter kChunkWriters[] = {
    {"GEN8", HeaderChunk},   {"GEN7", HeaderChunk},      {"GENL", HeaderChunk},       {"SCPT", ScriptsChunk},
    {"GLOB", CodeListChunk}, {"KVEN", CodeListChunk},    {"TPAG", TexturePagesChunk}, {"TXTR", TexturesChunk},
    {"CODE", CodeChunk},     {"FUNC", FunctionsChunk},   {"VARI", VariablesChunk},    {"OBJT", ObjectsChunk},
    {"ROOM", RoomsChunk},    {"SHDR", ShadersChunk},     {"PATH", PathsChunk},        {"OPTN", OptionsChunk},
    {"SOND", SoundsChunk},   {"AGRP", AudioGroupsChunk}, {"AUDO", AudioDataChunk},    {"SPRT", SpritesChunk},
    {"EMBI", EmbeddedImagesChunk}, {"TGIN", TextureGroupsChunk},
    {"BGND", BackgroundsChunk},
    {"FONT", FontsChunk},
    {"FEDS", EffectDefsChunk},
    {"TAGS", TagsChunk},
    {"SEQN", SequencesChunk}, {"ACRV", CurvesChunk}, {"TMLN", TimelinesChunk},
    {"EXTN", ExtensionsChunk},
};
// clang-format on

}  // namespace

// Reads the lists the manifest declares and checks that a "chunks" array is there, without looking
// into the chunks: their errors appear in BuildGameData. A failure may leave out partly filled, so
// it must not be used then.
bool ParseManifest(const std::string& text, const std::string& folder, Manifest& out, std::string& error)
{
    json_tokener_error jerr = json_tokener_success;
    JsonRef root(json_tokener_parse_verbose(text.c_str(), &jerr));
    if (!root.p) {
        error = std::string("manifest is not JSON: ") + json_tokener_error_desc(jerr);
        return false;
    }
    try {
        if (!json_object_is_type(root.p, json_type_object)) Fail("manifest must be a JSON object");
        std::string pieceError;
        // Pieces are merged into the tree before anything is read from it, so names and chunks
        // that come from them are treated like those of the main manifest.
        if (!MergeManifestPieces(root.p, folder, pieceError)) Fail(pieceError);
        // Wipes whatever the caller had put into out. Settings that do not come from the manifest,
        // such as the search folders and the glyph folder, must therefore be set after parsing.
        out = Manifest{};
        out.folder = folder;
        for (json_object* f : Array(root.p, "functions")) out.functions.push_back(AsText(f, "a function name"));
        // A bare name takes the next number. ["a", {"name": "b", "id": 100010}, "c"] gives 100000,
        // 100010 and 100011.
        int32_t nextId = 100000;
        for (json_object* v : Array(root.p, "variables")) {
            if (json_object_is_type(v, json_type_string)) {
                out.variables.push_back(ManifestVariable{json_object_get_string(v), nextId++});
            } else {
                ManifestVariable mv{Text(v, "name", ""), int32_t(Int(v, "id", nextId))};
                // An explicit id moves the counter past itself only when it is not below it, so
                // low ids do not pull later automatic ones down onto numbers already used.
                if (mv.id >= nextId) nextId = mv.id + 1;
                out.variables.push_back(mv);
            }
        }
        for (json_object* b : Array(root.p, "builtins")) out.builtins.push_back(AsText(b, "a built-in name"));
        for (json_object* f : Array(root.p, "interpreted")) {
            out.interpreted.push_back(AsText(f, "an interpreted function name"));
            // An interpreted function must also be in "functions", because that list is what gives
            // it a code index.
            bool listed = false;
            for (const std::string& name : out.functions) listed = listed || name == out.interpreted.back();
            if (!listed) Fail("interpreted function \"" + out.interpreted.back() + "\" is not in \"functions\"");
        }
        for (json_object* v : Array(root.p, "vector_files")) {
            const std::string file = Text(v, "file", ""), source = Text(v, "vector", "");
            // The name is later used as a file beside the game data file, so it has to stay in
            // that folder. If a name is listed twice, the later source wins.
            if (!PlainFileName(file)) Fail("a vector file needs a plain \"file\" name");
            if (source.empty()) Fail("vector file \"" + file + "\" needs a \"vector\" source");
            out.vectorFiles[file] = source;
        }
        json_object* chunks = Member(root.p, "chunks");
        if (!chunks || !json_object_is_type(chunks, json_type_array)) Fail("manifest needs a \"chunks\" array");
        // Stored as text so that the Manifest owns no JSON tree: root is released when this
        // function returns, and the build parses the text anew.
        out.chunksJson = json_object_to_json_string_ext(chunks, JSON_C_TO_STRING_PLAIN);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Reads the whole file and derives the folder that relative names are resolved against:
// "games/a.json" gives "games", and a bare "a.json" gives ".".
bool LoadManifest(const std::string& path, Manifest& out, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    size_t slash = path.find_last_of('/');
    return ParseManifest(ss.str(), slash == std::string::npos ? "." : path.substr(0, slash), out, error);
}

// For callers that want just the game data file: audio groups other than 0 are still built, then
// dropped.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::string& error)
{
    std::map<int, std::vector<uint8_t>> groupFiles;
    return BuildGameData(m, out, groupFiles, error);
}

// Drops the files laid beside the game data file, such as streamed sounds, and keeps the audio
// groups.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::map<int, std::vector<uint8_t>>& groupFiles,
                   std::string& error)
{
    std::map<std::string, std::vector<uint8_t>> besideFiles;
    return BuildGameData(m, out, groupFiles, besideFiles, error);
}

// The overload that does the work. On false the output and both maps may be partly filled and must
// not be written. Entries already in the maps are not cleared, so callers should pass empty ones.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::map<int, std::vector<uint8_t>>& groupFiles,
                   std::map<std::string, std::vector<uint8_t>>& besideFiles, std::string& error)
{
    try {
        GameDataWriter w;
        // Filled by position, in the order the members are declared; besideFiles comes after
        // members that are left to their defaults and is set on its own.
        BuildContext c{m, w, {}, 15, true, false, {}, {}, &groupFiles};
        c.besideFiles = &besideFiles;
        // A name must lead to one index, so a repeated function is an error rather than a silent
        // choice between two.
        for (size_t i = 0; i < m.functions.size(); ++i)
            if (!c.codeIndex.emplace(m.functions[i], uint32_t(i)).second)
                Fail("function \"" + m.functions[i] + "\" appears twice");
        // Keeps the tree alive until the end of the try block; the specs handed out below are
        // borrowed from it.
        JsonRef chunks(json_tokener_parse(m.chunksJson.c_str()));
        if (!chunks.p) Fail("manifest chunks are not JSON");
        // Must run before the loop: the texture-page and texture chunks add the packed results
        // when they are written, and these may come before the sprites in the manifest.
        PackSprites(chunks.p, c);
        for (size_t i = 0; i < json_object_array_length(chunks.p); ++i) {
            json_object* spec = json_object_array_get_idx(chunks.p, i);
            std::string tag = Text(spec, "tag", "");
            const ChunkSpecWriter* row = nullptr;
            for (const auto& r : kChunkWriters)
                if (tag == r.tag) row = &r;
            // An unknown tag stops the build instead of being skipped, so a misspelt one cannot
            // leave a chunk out unnoticed.
            if (!row) Fail("no writer for chunk \"" + tag + "\"");
            // Tested before the chunk is written, because the header sets the version and
            // generation the others rely on. rfind with position 0 asks whether the tag starts
            // with GEN.
            if (i == 0 && tag.rfind("GEN", 0) != 0) Fail("the header chunk must come first");
            // Chunks are written in the order of the manifest; nothing here sorts them.
            row->write(spec, c, TagFromText(tag));
        }
        out = w.Finish();
        // Vector files do not go into the game data. They are added after the chunks, so one with
        // the same name as a streamed sound's file would replace it.
        for (const auto& [file, source] : m.vectorFiles) besideFiles[file] = ReadVectorSprite(Resolve(m, source)).data;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace gamedata
