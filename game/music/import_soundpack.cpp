// import_soundpack: a pack chosen anywhere on the computer through the open dialog is unpacked
// into a folder of the music folder named after the archive, and the game restarts so that the
// pack scan tests and lists it. An archive whose name leaves no pack name ("..zip", ".zip")
// would unpack into the music folder itself or beside it, shadowing the game's own data: it is
// refused and nothing is written.
#include <string>

#include "game/music/music_shared.h"

KVL_SCRIPT(import_soundpack)
{
    KVL_FRAME();
    using music::Value;
    const Value chosen = kvl::Call(self, other, fn::get_open_filename, {Value("zip file|*.zip"), Value("")});
    if (!music::IsString(chosen) || !kvl::Text(chosen)[0]) return result;
    const std::string path = kvl::Text(chosen);
    const size_t slash = path.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!music::IsPackName(music::ReplaceFirst(base, ".zip", ""))) return result;

    Value musicDir = kvl::Get(kvl::Global(), var::working_directory);
    musicDir += "data/music/";
    if (!music::Is(self, other, fn::directory_exists, {musicDir}))
        kvl::Call(self, other, fn::directory_create, {musicDir});
    Value target = musicDir;
    target += music::ReplaceFirst(base, ".zip", "/").c_str();
    if (!music::Is(self, other, fn::directory_exists, {target})) kvl::Call(self, other, fn::directory_create, {target});
    if (kvl::Int(kvl::Call(self, other, fn::zip_unzip, {chosen, target})) != 0)
        kvl::Call(self, other, fn::game_restart);
    return result;
}

KVL_GLOBAL_SCRIPT(import_soundpack)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::import_soundpack, kvl::Method(&kvl_Script_import_soundpack, self));
    return result;
}
