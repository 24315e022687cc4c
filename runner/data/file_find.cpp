#include "runner/data/file_find.h"

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/sandbox.h"

namespace {

#define FIND_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

std::vector<std::string> s_names;
size_t s_current = 0;
bool s_searching = false;

// Only the last part of a pattern may hold wildcards, and it is matched against the names of
// the one folder before it: a wildcard among the folders (".?" matches "..") could climb out of
// the sandbox, and the folder itself must really lie inside it.
void Collect(const std::string& pattern, const std::string& root)
{
    // A refused pattern maps to the empty text and lists nothing.
    if (pattern.empty()) return;
    const size_t cut = pattern.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
    const std::string leaf = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    if (folder.find_first_of("*?[") != std::string::npos || leaf.empty()) return;
    if (!option_disablesandbox && !root.empty() && !Files_ResolvesInside(folder, root)) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || Files_IsTemporaryName(name)) continue;
        // As the shell's patterns: a leading dot is matched only by a leading dot.
        if (fnmatch(leaf.c_str(), name.c_str(), FNM_PERIOD) == 0) found.push_back(name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (const std::string& name : found)
        if (std::find(s_names.begin(), s_names.end(), name) == s_names.end()) s_names.push_back(name);
}

void ReturnFound(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

FIND_BUILTIN(F_FileFindFirst)
{
    s_names.clear();
    s_current = 0;
    s_searching = false;
    const char* mask = (args[0].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[0]) : nullptr;
    if (mask) {
        Collect(LoadSave::SaveFileName(mask), g_pSavePrePend);
        Collect(LoadSave::BundleFileName(mask), g_pFilePrePend.empty() ? g_pWorkingDirectory : g_pFilePrePend);
    }
    if (s_names.empty()) {
        ReturnFound(result, "");
        return;
    }
    s_searching = true;
    ReturnFound(result, s_names[0]);
}

FIND_BUILTIN(F_FileFindNext)
{
    (void)args;
    if (!s_searching || s_current + 1 >= s_names.size()) {
        if (s_searching) s_current = s_names.size();
        ReturnFound(result, "");
        return;
    }
    ReturnFound(result, s_names[++s_current]);
}

FIND_BUILTIN(F_FileFindClose)
{
    (void)args;
    FINALIZE_FileFind();
}

// Attributes do not exist on this platform, for any file.
FIND_BUILTIN(F_FileAttributes)
{
    (void)args;
    result = MakeReal(0);
}

}  // namespace

void InitFileFindFunctions()
{
    Function_Add("file_find_first", F_FileFindFirst, 2, false);
    Function_Add("file_find_next", F_FileFindNext, 0, false);
    Function_Add("file_find_close", F_FileFindClose, 0, false);
    Function_Add("file_attributes", F_FileAttributes, 2, false);
}

void FINALIZE_FileFind()
{
    s_names.clear();
    s_current = 0;
    s_searching = false;
}
