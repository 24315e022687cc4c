#pragma once
// What the profile, selection, settings and score scripts share: the profiles folder and the
// names of a player's files in it, the game controller's variables, the menu controller when one
// is shown, and the file calls guarded by an existence test.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace players {

using kvl::Value;

inline Value& Out(RValue& result) { return static_cast<Value&>(result); }
using kvl::IsUndefined;

inline kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
inline Value Game(int v) { return kvl::Get(GameObj(), v); }
inline void SetGame(int v, const Value& value) { kvl::Set(GameObj(), v, value); }

inline bool Is(CInstance* self, CInstance* other, int fn, std::initializer_list<Value> args)
{
    return kvl::Truthy(kvl::Call(self, other, fn, args));
}

// A number naming a live data-structure map.
inline bool IsMap(CInstance* self, CInstance* other, const Value& v)
{
    constexpr int kMapType = 1;
    return Is(self, other, fn::is_numeric, {v}) && kvl::Real(v) >= 0 &&
           Is(self, other, fn::ds_exists, {v, Value(kMapType)});
}

inline Value Joined(const Value& a, const char* b)
{
    Value v = a;
    v += b;
    return v;
}

// working_directory + "/profiles/", as the save file's own path is built (the file layer drops the
// doubled separator).
inline Value ProfilesFolder()
{
    Value folder = kvl::Get(kvl::Global(), var::working_directory);
    folder += "/profiles/";
    return folder;
}

inline void EnsureProfilesFolder(CInstance* self, CInstance* other)
{
    const Value folder = ProfilesFolder();
    if (!Is(self, other, fn::directory_exists, {folder})) kvl::Call(self, other, fn::directory_create, {folder});
}

inline bool IsPlayerName(CInstance* self, CInstance* other, const Value& name)
{
    return kvl::Truthy(kvl::Script(self, other, scr::is_player_name, {name}));
}

// A save holds a few dozen numbers and six lists of ten scores, about 2 KB: beyond this bound a
// file is no save of the game's and is not read.
constexpr int kSaveFileBound = 256 * 1024;

// The profiles folder + the file-safe name + suffix: ".sav", "_settings.ini".
inline Value PlayerFile(CInstance* self, CInstance* other, const Value& name, const char* suffix)
{
    Value file = ProfilesFolder();
    file += kvl::Script(self, other, scr::format_player_name, {name});
    file += suffix;
    return file;
}

inline std::string FileSafe(CInstance* self, CInstance* other, const Value& name)
{
    const Value safe = kvl::Script(self, other, scr::format_player_name, {name});
    return kvl::Text(safe) ? kvl::Text(safe) : "";
}

inline bool Exists(CInstance* self, CInstance* other, const Value& file)
{
    return Is(self, other, fn::file_exists, {file});
}

inline void DeleteIfThere(CInstance* self, CInstance* other, const Value& file)
{
    if (Exists(self, other, file)) kvl::Call(self, other, fn::file_delete, {file});
}

inline void Say(CInstance* self, CInstance* other, const std::string& line)
{
    kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
}

// A file as the player finds it: the game names its files under working_directory, which the
// file layer places in the save folder (game_save_id), so that is the folder a message names.
inline std::string InSaveFolder(const Value& file)
{
    const char* name = kvl::Text(file);
    std::string shown = name ? name : "";
    const Value working = kvl::Get(kvl::Global(), var::working_directory);
    const std::string prefix = kvl::Text(working) ? kvl::Text(working) : "";
    if (!prefix.empty() && shown.compare(0, prefix.size(), prefix) == 0) shown.erase(0, prefix.size());
    while (!shown.empty() && shown[0] == '/') shown.erase(0, 1);
    const Value saves = kvl::Get(kvl::Global(), var::game_save_id);
    return std::string(kvl::Text(saves) ? kvl::Text(saves) : "") + shown;
}

// A file proper: not missing, and no folder in its place.
inline bool IsFile(CInstance* self, CInstance* other, const Value& file)
{
    return Exists(self, other, file) && !Is(self, other, fn::directory_exists, {file});
}

// At most bound + 1 bytes of a file in a new buffer, which the caller deletes: what lies beyond
// a file's bound is never read, however large the file. Its size is 0 for a missing, empty or
// unreadable file (a folder, a pipe) and bound + 1 for one beyond its bound.
inline Value ReadBounded(CInstance* self, CInstance* other, const Value& file, int bound, int* size)
{
    constexpr int kBufferGrow = 1;
    const Value buffer = kvl::Call(self, other, fn::buffer_create, {Value(0), Value(kBufferGrow), Value(1)});
    kvl::Call(self, other, fn::buffer_load_partial, {buffer, file, Value(0), Value(double(bound) + 1), Value(0)});
    *size = kvl::Int(kvl::Call(self, other, fn::buffer_get_size, {buffer}));
    return buffer;
}

// Whether a file holds no more than its bound (a missing file does).
inline bool Fits(CInstance* self, CInstance* other, const Value& file, int bound)
{
    int size = 0;
    kvl::Call(self, other, fn::buffer_delete, {ReadBounded(self, other, file, bound, &size)});
    return size <= bound;
}

// Whether CopyToRead gave the backup: the file itself is then out of use, and no other copy is left.
inline bool ReadsTheBackup(const Value& read, const Value& file)
{
    return kvl::Text(read) && kvl::Text(file) && std::string(kvl::Text(read)) != kvl::Text(file);
}

// What a reader reads once file_restore has run: the file, or its backup when the file could not
// be put back (a link that leads out of the save folder or nowhere, a folder in its place).
inline Value CopyToRead(CInstance* self, CInstance* other, const Value& file)
{
    if (IsFile(self, other, file)) return file;
    const Value backup = Joined(file, ".backup");
    if (!IsFile(self, other, backup)) return file;
    Say(self, other, InSaveFolder(file) + " cannot be read or put back; its backup is read");
    return backup;
}

// The copy a reader turns to once the file it read proved damaged: the file goes and its backup is
// put back in its place; when the file cannot go (an unwritable file, a folder that is not empty),
// the backup itself.
inline Value SecondCopy(CInstance* self, CInstance* other, const Value& file, int bound)
{
    if (Exists(self, other, file)) kvl::Call(self, other, fn::file_delete, {file});
    const Value backup = Joined(file, ".backup");
    if (Exists(self, other, file)) return backup;
    kvl::Script(self, other, scr::file_restore, {file, Value(bound)});
    return CopyToRead(self, other, file);
}

inline Value PlayerList(CInstance* self, CInstance* other)
{
    return kvl::Call(self, other, fn::ds_map_find_value, {Game(var::profile_map), Value("player_list")});
}

inline bool MenuShown(CInstance* self, CInstance* other)
{
    return Is(self, other, fn::instance_exists, {Value(int(obj::menu_obj))});
}

// A page builder of the screens, run as the menu controller, which holds the pages; nothing while
// no menu is shown.
inline void AsMenu(CInstance* self, CInstance* other, int script)
{
    for (kvl::With w(self, other, obj::menu_obj); w.Next();) kvl::Script(self, other, script);
}

// The menu controller's page, both entries of its selection at 0 (the row first, then the column).
inline void TurnMenu(CInstance* self, CInstance* other, int page)
{
    if (!MenuShown(self, other)) return;
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    kvl::Set(menu, var::page, Value(page));
    kvl::Set(menu, var::selected, Value(0), 1);
    kvl::Set(menu, var::selected, Value(0), 0);
}

}  // namespace players
