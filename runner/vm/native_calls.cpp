#include "runner/vm/native_calls.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

bool ExtDisabled = false;
std::string (*g_pfnResolveLibraryPath)(const char* name) = nullptr;
void* g_DLLCallbacks[4] = {};

namespace {

enum : int { CALL_C = 0, CALL_STD = 1, CALL_BUILTIN = 2 };

struct DLL_RFunction {
    std::string path;
    void* handle = nullptr;
    std::string symbol;
    void* entry = nullptr;
    int callKind = CALL_C;
    int argc = 0;
    bool argIsString[DLL_MAX_ARGUMENTS + 1] = {};
    bool resultIsString = false;
};

std::vector<DLL_RFunction> s_functions;

using BuiltinEntry = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);
using RegisterCallbacksEntry = void (*)(void*, void*, void*, void*);

void* TryLoadModule(const char* name, std::string* path)
{
    *path = g_pfnResolveLibraryPath ? g_pfnResolveLibraryPath(name) : std::string();
    if (path->empty()) {
        rel_csol->Output("error trying to load %s - %s\n", name, "no place to look for it");
        return nullptr;
    }
    // A library already open under this path is shared; a freed one is opened afresh.
    for (auto it = s_functions.rbegin(); it != s_functions.rend(); ++it)
        if (it->path == *path) {
            if (it->handle) return it->handle;
            break;
        }
    void* handle = dlopen(path->c_str(), RTLD_LAZY);
    if (!handle) rel_csol->Output("error trying to load %s - %s\n", path->c_str(), dlerror());
    return handle;
}

// Fills the argument in position order from the reals or the texts, by its kind, and calls.
// The shapes are made by the compiler: each one is the exact prototype of a native function of
// up to four mixed arguments.
template <typename R, typename... Done>
R CallMixed(void* entry, const DLL_RFunction& f, const double* reals, const char* const* texts, Done... done)
{
    constexpr int i = int(sizeof...(Done));
    if constexpr (i == DLL_MAX_MIXED_ARGUMENTS) {
        return reinterpret_cast<R (*)(Done...)>(entry)(done...);
    } else {
        if (f.argc == i) return reinterpret_cast<R (*)(Done...)>(entry)(done...);
        if (f.argIsString[i]) return CallMixed<R>(entry, f, reals, texts, done..., texts[i]);
        return CallMixed<R>(entry, f, reals, texts, done..., reals[i]);
    }
}

template <typename R, size_t... I>
R CallRealsExactly(void* entry, const double* reals, std::index_sequence<I...>)
{
    using Entry = R (*)(decltype(I, 0.0)...);
    return reinterpret_cast<Entry>(entry)(reals[I]...);
}

template <typename R, int N = DLL_MAX_MIXED_ARGUMENTS + 1>
R CallReals(void* entry, int argc, const double* reals)
{
    if constexpr (N > DLL_MAX_ARGUMENTS) {
        return R();
    } else {
        if (argc == N) return CallRealsExactly<R>(entry, reals, std::make_index_sequence<size_t(N)>());
        return CallReals<R, N + 1>(entry, argc, reals);
    }
}

template <typename R>
R Dispatch(const DLL_RFunction& f, const double* reals, const char* const* texts)
{
    if (f.argc > DLL_MAX_MIXED_ARGUMENTS) return CallReals<R>(f.entry, f.argc, reals);
    return CallMixed<R>(f.entry, f, reals, texts);
}

// The names a library is looked for under, in order: itself, then for base.ext base.so and
// libbase.so.
std::vector<std::string> LibraryNames(const char* library)
{
    std::vector<std::string> names{library};
    if (const char* dot = std::strrchr(library, '.')) {
        std::string base(library, size_t(dot - library));
        names.push_back(base + ".so");
        names.push_back("lib" + base + ".so");
    }
    return names;
}

void* DefineOne(const char* library, std::string* path)
{
    for (const std::string& name : LibraryNames(library))
        if (void* h = TryLoadModule(name.c_str(), path)) return h;
    return nullptr;
}

// Finds the entry by the symbol's name, else by the mangled name of a function with the built-in
// signature name(RValue&, CInstance*, CInstance*, int, RValue*), which is then called as a built-in.
bool Resolve(DLL_RFunction* f)
{
    f->entry = dlsym(f->handle, f->symbol.c_str());
    if (f->entry) return true;
    std::string mangled = "_Z" + std::to_string(f->symbol.size()) + f->symbol + "R6RValueP9CInstanceS2_iPS_";
    f->entry = dlsym(f->handle, mangled.c_str());
    f->callKind = CALL_BUILTIN;
    return f->entry != nullptr;
}

}  // namespace

int DLL_Define(const char* library, const char* symbol, int callKind, int argc, const bool* argIsString,
               bool resultIsString)
{
    // A negative count is kept: only a function with the built-in signature can then be called.
    if (argc > DLL_MAX_ARGUMENTS) return -1;
    if (argc > DLL_MAX_MIXED_ARGUMENTS)
        for (int i = 0; i < argc; ++i)
            if (argIsString && argIsString[i]) return -1;
    std::string path;
    void* handle = DefineOne(library ? library : "", &path);
    if (!handle) return -1;

    int index = -1;
    for (int i = int(s_functions.size()) - 1; i >= 0; --i)
        if (s_functions[size_t(i)].path == path && s_functions[size_t(i)].symbol == symbol) {
            index = i;
            break;
        }
    if (index >= 0 && !s_functions[size_t(index)].handle) {
        // Defined again after its library was freed: it takes the library opened now, or it
        // could never be called again.
        DLL_RFunction& old = s_functions[size_t(index)];
        old.handle = handle;
        if (!Resolve(&old)) return -1;
    }
    if (index < 0) {
        DLL_RFunction f;
        f.path = path;
        f.handle = handle;
        f.symbol = symbol;
        f.callKind = callKind;
        if (!Resolve(&f)) return -1;
        s_functions.push_back(std::move(f));
        index = int(s_functions.size()) - 1;
    }
    DLL_RFunction& f = s_functions[size_t(index)];
    f.argc = argc;
    for (int i = 0; i < argc; ++i) f.argIsString[i] = argIsString && argIsString[i];
    f.resultIsString = resultIsString;
    if (std::strstr(symbol, "RegisterCallbacks"))
        reinterpret_cast<RegisterCallbacksEntry>(f.entry)(g_DLLCallbacks[0], g_DLLCallbacks[1], g_DLLCallbacks[2],
                                                          g_DLLCallbacks[3]);
    return index;
}

void DLL_Call(CInstance* self, CInstance* other, int index, int argc, RValue* args, RValue* result)
{
    FREE_RValue(result);
    *result = MakeReal(0);
    if (index < 0 || size_t(index) >= s_functions.size()) return;
    const DLL_RFunction& f = s_functions[size_t(index)];
    if (!f.handle) return;
    if (f.callKind == CALL_BUILTIN) {
        reinterpret_cast<BuiltinEntry>(f.entry)(*result, self, other, argc, args);
        return;
    }
    if ((f.callKind != CALL_C && f.callKind != CALL_STD) || argc != f.argc || ExtDisabled) return;

    double reals[DLL_MAX_ARGUMENTS + 1] = {};
    const char* texts[DLL_MAX_ARGUMENTS + 1] = {};
    for (int i = 0; i < argc; ++i) {
        uint32_t kind = KIND_RValue(&args[i]);
        if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL)
            reals[i] = VXGetReal(args, i);
        // A pointer reaches a native function only through an argument declared as a string.
        if (kind == VALUE_PTR) texts[i] = static_cast<const char*>(args[i].ptr);
        else if (kind == VALUE_STRING) texts[i] = VXStringText(&args[i]);
    }
    // This platform has one native calling convention: both call kinds go the same way.
    if (f.resultIsString) {
        const char* text = Dispatch<const char*>(f, reals, texts);
        VXCreateString(result, text);
    } else {
        result->val = Dispatch<double>(f, reals, texts);
    }
}

void DLL_Free(const char* path)
{
    void* closed = nullptr;
    for (DLL_RFunction& f : s_functions) {
        if (!f.handle || f.path != path) continue;
        if (!closed) {
            closed = f.handle;
            dlclose(closed);
        }
        f.handle = nullptr;
    }
}

void DLL_FreeLibrary(const char* name)
{
    if (!name) return;
    for (const std::string& candidate : LibraryNames(name)) {
        std::string path = g_pfnResolveLibraryPath ? g_pfnResolveLibraryPath(candidate.c_str()) : std::string();
        if (!path.empty() && path != name) DLL_Free(path.c_str());
    }
    DLL_Free(name);
}

void* DLL_GetEntry(int index)
{
    if (index < 0 || size_t(index) >= s_functions.size() || !s_functions[size_t(index)].handle) return nullptr;
    return s_functions[size_t(index)].entry;
}

void DLL_Free_All()
{
    for (size_t i = 0; i < s_functions.size(); ++i)
        if (s_functions[i].handle) DLL_Free(s_functions[i].path.c_str());
    s_functions.clear();
}
