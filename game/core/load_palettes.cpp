// load_palettes(), run once by the game controller's start-up: the game's palettes from
// data/palettes.ini, then the player's from user_palettes.ini in the save folder, each file read
// from section "0" up to its first missing number. The player's file is written with a one-palette
// template when it is missing (a save folder that cannot be written simply keeps none, and the
// next start tries again); an existing one is never rewritten. When neither file gives a palette,
// the list holds the default one, so that a palette index always finds colours.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// Web order, red first: background, the four block colours (the first also the particles'
// tint), the alert colour.
constexpr const char* kDefaultColours[] = {"000000", "1d2b53", "ffffff", "ffec27", "29adff", "ff004d"};
constexpr int kEntries = 6;
constexpr const char* kTemplateAuthor = "Olvantira";
constexpr const char* kTemplateName = "Default Template";

Value Path(const char* file)
{
    Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += Value(file);
    return path;
}

Value Colour(CInstance* self, CInstance* other, const Value& text)
{
    return kvl::Script(self, other, scr::rgb_to_bgr, {kvl::Script(self, other, scr::hex, {text})});
}

void WriteTemplate(CInstance* self, CInstance* other, const Value& path)
{
    kvl::Call(self, other, fn::ini_open, {path});
    // The INI writer puts a section's newest key first: written last to first, the file reads
    // name, author, then the colours in entry order.
    for (int i = kEntries - 1; i >= 0; --i)
        kvl::Call(self, other, fn::ini_write_string,
                  {Value("0"), Value(std::to_string(i).c_str()), Value(kDefaultColours[i])});
    kvl::Call(self, other, fn::ini_write_string, {Value("0"), Value("author"), Value(kTemplateAuthor)});
    kvl::Call(self, other, fn::ini_write_string, {Value("0"), Value("name"), Value(kTemplateName)});
    kvl::Call(self, other, fn::ini_close);
}

struct Lists {
    Value palettes, names, authors;
    int count = 0;
};

void Add(CInstance* self, Lists& to, const Value& colours, const Value& name, const Value& author)
{
    kvl::SetSlot(to.palettes, to.count, colours, self);
    kvl::SetSlot(to.names, to.count, name, self);
    kvl::SetSlot(to.authors, to.count, author, self);
    ++to.count;
}

// A palette file is a few hundred bytes a palette: beyond this bound it is no file of the game's
// and is not read.
constexpr int kPaletteFileBound = 1 << 20;

// The file's sections "0", "1", ... up to the first gap, appended to the lists. A file past its
// bound (refused with a line) or without text gives none, and is not opened.
void ReadFile(CInstance* self, CInstance* other, const Value& path, Lists& to)
{
    if (!kvl::Text(kvl::Script(self, other, scr::load_file_buffer, {path, Value(kPaletteFileBound)}))) return;
    kvl::Call(self, other, fn::ini_open, {path});
    for (int n = 0;; ++n) {
        const Value section(std::to_string(n).c_str());
        if (!kvl::Truthy(kvl::Call(self, other, fn::ini_section_exists, {section}))) break;
        const Value name = kvl::Call(self, other, fn::ini_read_string, {section, Value("name"), Value("default")});
        const Value author = kvl::Call(self, other, fn::ini_read_string, {section, Value("author"), Value("")});
        Value colours = kvl::Call(self, other, fn::NewKVLArray);
        for (int i = 0; i < kEntries; ++i) {
            const Value text = kvl::Call(self, other, fn::ini_read_string,
                                         {section, Value(std::to_string(i).c_str()), Value(kDefaultColours[i])});
            kvl::SetSlot(colours, i, Colour(self, other, text), self);
        }
        Add(self, to, colours, name, author);
    }
    kvl::Call(self, other, fn::ini_close);
}

}  // namespace

KVL_SCRIPT(load_palettes)
{
    KVL_FRAME();
    const Value user = Path("user_palettes.ini");
    if (!kvl::Truthy(kvl::Call(self, other, fn::file_exists, {user}))) WriteTemplate(self, other, user);
    Lists lists{kvl::Call(self, other, fn::NewKVLArray), kvl::Call(self, other, fn::NewKVLArray),
                kvl::Call(self, other, fn::NewKVLArray)};
    ReadFile(self, other, Path("data/palettes.ini"), lists);
    ReadFile(self, other, user, lists);
    if (lists.count == 0) {
        Value colours = kvl::Call(self, other, fn::NewKVLArray);
        for (int i = 0; i < kEntries; ++i)
            kvl::SetSlot(colours, i, Colour(self, other, Value(kDefaultColours[i])), self);
        Add(self, lists, colours, Value("default"), Value(""));
    }
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::palettes, lists.palettes);
    kvl::Set(me, var::palette_names, lists.names);
    kvl::Set(me, var::palette_authors, lists.authors);
    return result;
}

KVL_GLOBAL_SCRIPT(load_palettes)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_palettes, kvl::Method(&kvl_Script_load_palettes, self));
    return result;
}
