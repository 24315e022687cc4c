#include "runner/files/file_builtins.h"

#include <string>

#include "runner/files/hiscore.h"
#include "runner/files/ini_builtins.h"
#include "runner/files/sandbox.h"

void InitFileFunctions()
{
    // The other file built-ins take their places before and after these as they are built.
    InitIniFunctions();
}

void FINALIZE_Function_File()
{
    Ini_CloseCurrent();
    FINALIZE_Score();
    Files_FreeWhiteLists();
}

void Files_InitForGame(const char* gameFile)
{
    std::string name = gameFile ? gameFile : "";
    for (char& c : name)
        if (c == '\\') c = '/';
    size_t slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    if (!folder.empty() && folder[0] != '/') folder = GetFullPathName(folder.c_str());
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = leaf.find_last_of('.');
    if (dot != std::string::npos && dot > 0) leaf.resize(dot);
    Files_SetFolders(folder, folder, Files_UserSaveFolder(leaf));
    INITIALIZE_Score();
}
