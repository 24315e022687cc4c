/*
 * Keeps the loader's name tables for built-ins, globals, instance variables and function locals in
 * file-wide containers. Instance ids are 100000 plus the position in s_instanceNames, which keeps
 * them apart from global slots, the plain positions in s_globalNames.
 */
#include "runner/run/load_names.h"

#include <unordered_map>

#include "runner/run/scripts.h"

namespace {
std::vector<std::string> s_builtins;
std::unordered_map<std::string, int> s_builtinIndex;
std::vector<std::string> s_globalNames;
std::vector<std::string> s_instanceNames;
std::unordered_map<std::string, int> s_instanceLookup;
std::vector<std::pair<std::string, std::vector<std::string>>> s_localNames;
}  // namespace

bool Load_FunctionFind(const char* name, int* index)
{
    *index = -1;
    if (!name || !*name) return false;
    // Scripts are asked first, so a script hides a built-in of the same name.
    int script = Script_Find_Id(name);
    if (script >= 0) {
        *index = script;
        return true;
    }
    auto it = s_builtinIndex.find(name);
    if (it == s_builtinIndex.end()) return false;
    *index = it->second;
    return true;
}

int Load_AddBuiltin(const char* name)
{
    s_builtins.emplace_back(name);
    int i = int(s_builtins.size()) - 1;
    // With a repeated name emplace keeps the first index for lookups, though the list still grows
    // and the new index is returned.
    s_builtinIndex.emplace(name, i);
    return i;
}

void Load_ClearBuiltins()
{
    s_builtins.clear();
    s_builtinIndex.clear();
}

void Load_VariableInit(int globals, int instances, int locals)
{
    s_globalNames.clear();
    s_instanceNames.clear();
    s_instanceLookup.clear();
    s_globalNames.reserve(size_t(globals > 0 ? globals : 0));
    s_instanceNames.reserve(size_t(instances > 0 ? instances : 0));
}

int Load_VariableFindSet(const char* name, int kind, int id)
{
    for (size_t i = 0; i < s_globalNames.size(); ++i)
        if (s_globalNames[i] == name) return int(i);
    auto it = s_instanceLookup.find(name);
    // A negative stored id does not count as a slot; such a name gets a new one below.
    if (it != s_instanceLookup.end() && it->second >= 0) return it->second;
    int newId = int(s_instanceNames.size()) + 100000;
    s_instanceNames.emplace_back(name);
    s_instanceLookup[name] = newId;
    return newId;
}

// An unknown name is added, not refused: with two names in the list it gets 100002. Global names
// are not consulted.
int Load_VariableFind(const char* name)
{
    auto it = s_instanceLookup.find(name);
    if (it != s_instanceLookup.end()) return it->second;
    int newId = int(s_instanceNames.size()) + 100000;
    s_instanceNames.emplace_back(name);
    s_instanceLookup[name] = newId;
    return newId;
}

void Load_InsertInstanceVar(const char* name, int id)
{
    if (id >= 100000) {
        size_t at = size_t(id - 100000);
        // Id 100005 on an empty list grows it to six, leaving five blank names. Later new ids
        // follow the list's size, so they start at 100006.
        if (s_instanceNames.size() <= at) s_instanceNames.resize(at + 1);
        s_instanceNames[at] = name;
    }
    s_instanceLookup[name] = id;
}

void Load_SetGlobalNames(const std::vector<std::string>& names) { s_globalNames = names; }
const std::vector<std::string>& Load_GlobalNames() { return s_globalNames; }
const std::vector<std::string>& Load_InstanceNames() { return s_instanceNames; }

void Load_SetLocalNames(std::vector<std::pair<std::string, std::vector<std::string>>> names)
{
    s_localNames = std::move(names);
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& Load_LocalNames() { return s_localNames; }
