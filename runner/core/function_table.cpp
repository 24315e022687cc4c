#include "runner/core/function_table.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/name_map.h"

RFunction* the_functions = nullptr;
int32_t the_numb = 0;
int32_t the_capacity = 0;
RFunction* g_pFunction = nullptr;

namespace {

// Routine -> index of the record with the lowest count for it, built on first use after the
// table last changed. The table is filled once at start-up, so this is built once and then only
// read, without the lock.
std::mutex s_byRoutineLock;
std::atomic<std::unordered_map<TRoutine, int32_t>*> s_byRoutine{nullptr};

void ForgetRoutines()
{
    std::lock_guard<std::mutex> lock(s_byRoutineLock);
    delete s_byRoutine.exchange(nullptr);
}

int32_t RecordOfRoutine(TRoutine routine)
{
    auto* map = s_byRoutine.load(std::memory_order_acquire);
    if (!map) {
        std::lock_guard<std::mutex> lock(s_byRoutineLock);
        map = s_byRoutine.load(std::memory_order_relaxed);
        if (!map) {
            map = new std::unordered_map<TRoutine, int32_t>();
            for (int32_t i = 0; i < the_numb; ++i) {
                auto [it, added] = map->emplace(the_functions[i].f_routine, i);
                if (!added && the_functions[i].f_argnumb < the_functions[it->second].f_argnumb) it->second = i;
            }
            s_byRoutine.store(map, std::memory_order_release);
        }
    }
    auto it = map->find(routine);
    return it == map->end() ? -1 : it->second;
}

// Name -> index of the first record of that name. The loader resolves every name the compiled game
// calls, a few thousand against a few thousand records: a scan of the table for each was most of
// the load's own time. Kept up to date as records are added, so that a lookup between two adds
// costs no rebuild.
using NameIndex = NameMap<int32_t>;
std::mutex s_byNameLock;
NameIndex* s_byName = nullptr;

NameIndex& NamesLocked()
{
    if (!s_byName) {
        s_byName = new NameIndex();
        s_byName->reserve(size_t(the_numb));
        for (int32_t i = 0; i < the_numb; ++i) s_byName->emplace(the_functions[i].f_name, i);
    }
    return *s_byName;
}

int32_t RecordOfName(const char* name)
{
    std::lock_guard<std::mutex> lock(s_byNameLock);
    auto& names = NamesLocked();
    auto it = names.find(std::string_view(name));
    return it == names.end() ? -1 : it->second;
}

void ForgetNames()
{
    std::lock_guard<std::mutex> lock(s_byNameLock);
    delete s_byName;
    s_byName = nullptr;
}

}  // namespace

bool Function_Add(const char* name, TRoutine function, int argc, bool /*flag*/)
{
    if (!name) return false;
    size_t len = strlen(name);
    // Cutting a long name could make it collide with another; refusing keeps names exact.
    if (len >= static_cast<size_t>(kFunctionNameSize)) return false;
    if (the_numb >= the_capacity) {
        int32_t cap = the_capacity + kFunctionTableGrowth;
        the_functions = static_cast<RFunction*>(VXRealloc(the_functions, sizeof(RFunction) * static_cast<size_t>(cap)));
        the_capacity = cap;
    }
    RFunction* rec = &the_functions[the_numb++];
    memset(rec->f_name, 0, sizeof rec->f_name);
    memcpy(rec->f_name, name, len + 1);
    rec->f_routine = function;
    rec->f_argnumb = argc;
    rec->f_usage = -1;
    {
        std::lock_guard<std::mutex> lock(s_byNameLock);
        if (s_byName) s_byName->emplace(rec->f_name, the_numb - 1);
    }
    ForgetRoutines();
    return true;
}

void Function_Replace(const char* name, TRoutine function)
{
    if (!name) return;
    const int32_t i = RecordOfName(name);
    if (i < 0) return;
    the_functions[i].f_routine = function;
    ForgetRoutines();
}

bool Code_Function_Find(const char* name, int* id)
{
    *id = -1;
    if (!name || !*name) return false;
    if (g_ScriptHooks.find) {
        int s = g_ScriptHooks.find(name);
        if (s >= 0) {
            *id = s + kFunctionIdScriptBase;
            return true;
        }
    }
    if (g_ExtensionHooks.getId) {
        int e = g_ExtensionHooks.getId(name);
        if (e >= 0) {
            *id = e + kFunctionIdExtensionBase;
            return true;
        }
    }
    const int32_t i = RecordOfName(name);
    if (i < 0) return false;
    *id = i;
    return true;
}

int Function_GetArguments(int id)
{
    if (id >= kFunctionIdExtensionBase)
        return g_ExtensionHooks.getArguments ? g_ExtensionHooks.getArguments(id - kFunctionIdExtensionBase) : -100;
    if (id >= kFunctionIdScriptBase) return -1;
    if (id < 0 || id >= the_numb) return -100;
    return the_functions[id].f_argnumb;
}

void Code_Function_GET_the_function(int index, const char** name, void** function, int* argc)
{
    if (index < 0 || index >= the_numb) return;
    *name = the_functions[index].f_name;
    *function = reinterpret_cast<void*>(the_functions[index].f_routine);
    *argc = the_functions[index].f_argnumb;
}

void FINALIZE_Code_Function()
{
    VXFree(the_functions);
    the_functions = nullptr;
    the_numb = 0;
    the_capacity = 0;
    g_pFunction = nullptr;
    ForgetRoutines();
    ForgetNames();
}

bool Function_ArgumentsEnough(const RFunction* rec, int argc)
{
    if (rec->f_argnumb < 0 || argc >= rec->f_argnumb) return true;
    VXError("incorrect number of arguments to %s: it takes %d, %d given", rec->f_name, int(rec->f_argnumb), argc);
    return false;
}

bool Function_RoutineArgumentsEnough(TRoutine routine, int argc)
{
    int32_t i = RecordOfRoutine(routine);
    return i < 0 || Function_ArgumentsEnough(&the_functions[i], argc);
}
