#include "runner/data/file_find.h"

#include <glob.h>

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

void Collect(const std::string& pattern)
{
    // A refused pattern maps to the empty text and lists nothing.
    if (pattern.empty()) return;
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            std::string path = found.gl_pathv[i];
            while (path.size() > 1 && path.back() == '/') path.pop_back();
            std::string leaf = path.substr(path.find_last_of('/') + 1);
            if (leaf == "." || leaf == ".." || leaf.empty()) continue;
            if (std::find(s_names.begin(), s_names.end(), leaf) == s_names.end()) s_names.push_back(leaf);
        }
    }
    globfree(&found);
}

void Return(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

FIND_BUILTIN(F_FileFindFirst)
{
    s_names.clear();
    s_current = 0;
    s_searching = false;
    const char* mask = (args[0].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[0]) : nullptr;
    if (mask) {
        Collect(LoadSave::SaveFileName(mask));
        Collect(LoadSave::BundleFileName(mask));
    }
    if (s_names.empty()) {
        Return(result, "");
        return;
    }
    s_searching = true;
    Return(result, s_names[0]);
}

FIND_BUILTIN(F_FileFindNext)
{
    (void)args;
    if (!s_searching || s_current + 1 >= s_names.size()) {
        if (s_searching) s_current = s_names.size();
        Return(result, "");
        return;
    }
    Return(result, s_names[++s_current]);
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
