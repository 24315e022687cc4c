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
inline bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }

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
