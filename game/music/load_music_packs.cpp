// load_music_packs: the track lists the music selection offers. The built-in list comes first,
// then the player's list, then packs found new in the music folder (archives unpacked once into a
// folder of their own). A player's pack is outside input: it is listed only when its description
// names every part a song needs, and no pack name may reach outside the music folder. The player's list is written back, crash-safe, only when the
// scan changed something.
#include <string>
#include <string_view>

#include "game/music/music_shared.h"

#ifndef VX_GAME_SITE
#error "VX_GAME_SITE, the game's web address, is a build setting"
#endif

namespace {

using music::Find;
using music::Value;

constexpr const char* kModes[] = {"standard", "rush"};
constexpr int kMostNames = 99;
constexpr const char* kHint =
    "This is the folder where you should put soundpacks you've downloaded! For more info, visit " VX_GAME_SITE;
constexpr const char* kNeeded[] = {"drop_groups",  "move_groups",  "clear_groups",
                                   "combo_groups", "progressions", "loops"};

struct Scan {
    CInstance* self;
    CInstance* other;

    Value Call(int fn, std::initializer_list<Value> args = {}) const { return kvl::Call(self, other, fn, args); }
    bool Is(int fn, std::initializer_list<Value> args) const { return kvl::Truthy(Call(fn, args)); }
    int Size(const Value& list) const { return kvl::Int(Call(fn::ds_list_size, {list})); }
};

// The decoded JSON of a file, or undefined when it cannot be read or decodes to no map.
Value ReadMap(const Scan& s, const Value& path)
{
    if (!s.Is(fn::file_exists, {path})) return kvl::Undefined();
    const Value text = kvl::Script(s.self, s.other, scr::load_file_buffer, {path});
    if (!music::IsString(text)) return kvl::Undefined();
    Value map = s.Call(fn::json_decode, {text});
    return music::Exists(s.self, s.other, map, music::kMapType) ? map : kvl::Undefined();
}

// Every mode of a track-list map holds a list the map owns; a value of another kind (a player's
// file may hold anything) gives way to an empty list.
void EnsureLists(const Scan& s, const Value& map)
{
    for (const char* mode : kModes) {
        if (!music::IsUndefined(music::ListIn(s.self, s.other, map, Value(mode)))) continue;
        s.Call(fn::ds_map_delete, {map, Value(mode)});
        s.Call(fn::ds_map_add_list, {map, Value(mode), s.Call(fn::ds_list_create)});
    }
}

// Drops the entries whose pack folder is gone; true when any went.
bool Prune(const Scan& s, const Value& list, const Value& musicDir)
{
    bool changed = false;
    for (int i = 0; i < s.Size(list);) {
        const Value entry = s.Call(fn::ds_list_find_value, {list, Value(i)});
        bool keep = music::IsString(entry) && music::IsPackName(kvl::Text(entry));
        if (keep) {
            Value dir = musicDir;
            dir += entry;
            keep = s.Is(fn::directory_exists, {dir});
        }
        if (keep) {
            ++i;
            continue;
        }
        s.Call(fn::ds_list_delete, {list, Value(i)});
        changed = true;
    }
    return changed;
}

// Whether a description names the six parts a song is made of. Their kinds are not tested here:
// the song's scripts read every part through typed look-ups, so a part of the wrong kind (a drop
// group given as a list, a loop that is no record, no start loop) plays what it can and reports the
// rest in the sound test's error log.
bool Complete(const Scan& s, const Value& data)
{
    for (const char* key : kNeeded)
        if (!s.Is(fn::ds_map_exists, {data, Value(key)})) return false;
    return true;
}

// The list a player's pack belongs to by its info's mode, or nullptr for a mode there is no list of.
const char* ModeOf(const Scan& s, const Value& data)
{
    const Value info = music::MapIn(s.self, s.other, data, Value("info"));
    if (music::IsUndefined(info) || !s.Is(fn::ds_map_exists, {info, Value("mode")})) return kModes[0];
    const Value mode = Find(s.self, s.other, info, Value("mode"));
    if (!music::IsString(mode)) return nullptr;
    for (const char* m : kModes)
        if (std::string_view(kvl::Text(mode)) == m) return m;
    return nullptr;
}

bool Holds(const Scan& s, const Value& list, const Value& entry)
{
    return kvl::Int(s.Call(fn::ds_list_find_index, {list, entry})) >= 0;
}

// One name of the music folder: an archive is unpacked into its folder the first time it is seen;
// a folder holding a complete description not yet listed goes at the end of the player's list of
// its mode. True when the player's list grew.
bool ScanName(const Scan& s, std::string name, const std::string& musicDir, const Value& trackmap, const Value& user)
{
    if (const size_t at = name.find(musicDir); at != std::string::npos) name.erase(at, musicDir.size());
    if (const size_t at = name.find('/'); at != std::string::npos) name.erase(at, 1);
    const std::string pack = music::ReplaceFirst(name, ".zip", "");
    // An archive named ".zip" or "..zip" would otherwise unpack into the music folder itself or
    // beside it, where its files would stand in for the game's own data.
    if (!music::IsPackName(pack)) return false;
    bool valid = true;
    if (name.find(".zip") != std::string::npos) {
        const Value target((musicDir + music::ReplaceFirst(name, ".zip", "/")).c_str());
        if (!s.Is(fn::directory_exists, {target})) {
            s.Call(fn::directory_create, {target});
            const Value archive((musicDir + name).c_str());
            if (kvl::Int(s.Call(fn::zip_unzip, {archive, target})) == 0) {
                valid = false;
                s.Call(fn::directory_destroy, {target});
            }
        }
    }
    const std::string folder = musicDir + pack + "/";
    const Value description((folder + "data.json").c_str());
    if (!valid || !s.Is(fn::directory_exists, {Value(folder.c_str())}) || !s.Is(fn::file_exists, {description}))
        return false;
    const Value text = kvl::Script(s.self, s.other, scr::load_file_buffer, {description});
    if (!music::IsString(text)) return false;
    const Value data = s.Call(fn::json_decode, {text});
    if (!music::Exists(s.self, s.other, data, music::kMapType)) return false;
    bool added = false;
    if (Complete(s, data)) {
        if (const char* mode = ModeOf(s, data)) {
            const Value entry(pack.c_str());
            const Value mine = Find(s.self, s.other, user, Value(mode));
            if (!Holds(s, mine, entry) && !Holds(s, Find(s.self, s.other, trackmap, Value(mode)), entry)) {
                s.Call(fn::ds_list_add, {mine, entry});
                added = true;
            }
        }
    }
    s.Call(fn::ds_map_destroy, {data});
    return added;
}

}  // namespace

KVL_SCRIPT(load_music_packs)
{
    KVL_FRAME();
    const Scan s{self, other};
    const Value working = kvl::Get(kvl::Global(), var::working_directory);
    const Value musicValue = music::Var(self, var::music_directory);
    const std::string musicDir = music::IsString(musicValue) ? kvl::Text(musicValue) : "";

    Value hint = working;
    hint += "data/music/SOUNDPACKS_GO_HERE.txt";
    if (!s.Is(fn::file_exists, {hint})) kvl::Script(self, other, scr::save_file_buffer, {hint, Value(kHint)});

    Value builtIn = working;
    builtIn += "data/tracklist.json";
    Value trackmap = ReadMap(s, builtIn);
    if (music::IsUndefined(trackmap)) trackmap = s.Call(fn::ds_map_create);
    EnsureLists(s, trackmap);
    music::SetVar(self, var::trackmap, trackmap);

    Value userFile = working;
    userFile += "user_tracklist.json";
    Value user = ReadMap(s, userFile);
    if (music::IsUndefined(user)) user = s.Call(fn::ds_map_create);
    EnsureLists(s, user);

    bool changed = false;
    for (const Value& map : {user, trackmap})
        for (const char* mode : kModes) changed |= Prune(s, Find(self, other, map, Value(mode)), musicValue);

    Value pattern = musicValue;
    pattern += "*";
    Value name = s.Call(fn::file_find_first, {pattern, Value(0)});
    for (int examined = 0; examined < kMostNames && music::IsString(name) && kvl::Text(name)[0]; ++examined) {
        changed |= ScanName(s, kvl::Text(name), musicDir, trackmap, user);
        name = s.Call(fn::file_find_next);
    }
    s.Call(fn::file_find_close);

    for (const char* mode : kModes) {
        const Value mine = Find(self, other, user, Value(mode));
        const Value listed = Find(self, other, trackmap, Value(mode));
        for (int i = 0; i < s.Size(mine);) {
            const Value entry = s.Call(fn::ds_list_find_value, {mine, Value(i)});
            changed = true;
            if (Holds(s, listed, entry)) {
                s.Call(fn::ds_list_delete, {mine, Value(i)});
                continue;
            }
            s.Call(fn::ds_list_add, {listed, entry});
            ++i;
        }
    }
    if (changed) kvl::Script(self, other, scr::file_save_and_backup, {userFile, s.Call(fn::json_encode, {user})});
    // Freed whether or not it was written: every entry of it now stands in the track lists.
    s.Call(fn::ds_map_destroy, {user});
    return result;
}

KVL_GLOBAL_SCRIPT(load_music_packs)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_music_packs, kvl::Method(&kvl_Script_load_music_packs, self));
    return result;
}
