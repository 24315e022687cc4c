/*
 * Lets scripts test for, delete, rename and copy files, and make or remove folders. Names go
 * through the LoadSave mapping, which gives an empty path for a refused name, so an empty path has
 * to be caught before it reaches a disk call. Changes are made in the save area, while existence
 * tests and the source of a copy may also use the game's own files.
 */
#include "runner/data/file_system.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/directories.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"

namespace {

#define FS_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

const char* StringOrNull(RValue* args, int n)
{
    return (args[n].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

// The empty path of a refused name counts as no folder. stat follows symbolic links, so a link to
// a folder counts as one.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Stops at one character, so the root "/" does not become an empty path.
std::string NoTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

FS_BUILTIN(F_FileExists)
{
    const char* name = StringOrNull(args, 0);
    result = MakeReal(name && (LoadSave::BundleFileExists(name) || LoadSave::SaveFileExists(name)) ? 1 : 0);
}

// Only the save area's files can go; the game's own files stay.
FS_BUILTIN(F_FileDelete)
{
    const char* name = StringOrNull(args, 0);
    // The tests run from left to right, so the removal is tried only for a name that exists in the
    // save area.
    result = MakeReal(name && LoadSave::SaveFileExists(name) && LoadSave::RemoveSaveFile(name) ? 1 : 0);
}

FS_BUILTIN(F_FileRename)
{
    const char* from = StringOrNull(args, 0);
    const char* to = StringOrNull(args, 1);
    if (!from || !LoadSave::SaveFileExists(from)) return;
    std::string target = LoadSave::SaveFileName(to);
    // rename puts the source in place of an existing file of the target name. A refused target is
    // empty and gives 0 without a call.
    bool ok = !target.empty() && std::rename(LoadSave::SaveFileName(from).c_str(), target.c_str()) == 0;
    result = MakeReal(ok ? 1 : 0);
}

FS_BUILTIN(F_FileCopy)
{
    // Failure is the starting value, so both early returns below report -1; only a finished copy
    // sets 0.
    result = MakeReal(-1);
    const char* from = StringOrNull(args, 0);
    const char* to = StringOrNull(args, 1);
    int length = 0;
    uint8_t* bytes = nullptr;
    // The save area comes first, so a saved version of a file is copied in preference to the
    // bundled one.
    if (from && LoadSave::SaveFileExists(from)) bytes = LoadSave::ReadSaveFile(from, &length);
    else if (from && LoadSave::BundleFileExists(from)) bytes = LoadSave::ReadBundleFile(from, &length);
    if (!bytes) {
        rel_csol->Output("Unable to open source file %s\n", Files_ShownName(from).c_str());
        return;
    }
    // The copy is written whole and renamed into place, so a failed copy leaves the old target.
    bool ok = LoadSave::WriteFile(to, bytes, length);
    // Freed before the outcome is tested, so the failure path does not leak the bytes.
    std::free(bytes);
    if (!ok) {
        rel_csol->Output("Unable to open destination file %s\n", Files_ShownName(to).c_str());
        return;
    }
    result = MakeReal(0);
}

FS_BUILTIN(F_DirectoryExists)
{
    const char* name = StringOrNull(args, 0);
    bool found = name && (IsFolder(LoadSave::SaveFileName(name)) || IsFolder(LoadSave::BundleFileName(name)));
    result = MakeReal(found ? 1 : 0);
}

FS_BUILTIN(F_DirectoryCreate)
{
    const char* name = StringOrNull(args, 0);
    std::string path = name ? NoTrailingSlash(LoadSave::SaveFileName(name)) : "";
    result = MakeReal(!path.empty() && ForceDirectories(path) ? 1 : 0);
}

FS_BUILTIN(F_DirectoryDestroy)
{
    const char* name = StringOrNull(args, 0);
    // Trailing slashes are taken off both sides of the comparison below. With one left on,
    // "/s/game/" would not equal "/s/game", and the whole save folder would be deleted.
    std::string path = name ? NoTrailingSlash(LoadSave::SaveFileName(name)) : "";
    // An empty or "." name maps to the save folder itself, which holds every save of the game.
    if (path.empty() || path == NoTrailingSlash(g_pSavePrePend)) return;
    iDeleteDirectory(path.c_str());
}

}  // namespace

void InitFileSystemFunctions()
{
    Function_Add("file_exists", F_FileExists, 1, false);
    Function_Add("file_delete", F_FileDelete, 1, false);
    Function_Add("file_rename", F_FileRename, 2, false);
    Function_Add("file_copy", F_FileCopy, 2, false);
    Function_Add("directory_exists", F_DirectoryExists, 1, false);
    Function_Add("directory_create", F_DirectoryCreate, 1, false);
    Function_Add("directory_destroy", F_DirectoryDestroy, 1, false);
}
