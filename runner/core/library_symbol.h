#pragma once
// Libraries opened at run time (dlopen) the first time something needs them, rather than linked:
// a linked library is mapped and relocated at every start and searched for every symbol the GL
// driver's load looks up, in games that never use it.
#include <dlfcn.h>

#include <mutex>

class tagIConsole;

// The function `name` of the library `lib` into `out`, typed as `out` is; false when the library
// has none of that name.
template <typename Fn>
bool Library_Find(void* lib, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(dlsym(lib, name));
    return *out != nullptr;
}

// The library `soname`, opened for the rest of the process (what it gives out may be used on any
// thread until the end); null when it cannot be, which is said on *console (when console is not
// null) after `lacking`, what the game then goes without.
void* Library_Open(const char* soname, tagIConsole* const* console, const char* lacking);
// Says on *console (when console is not null), after `lacking`, that `soname` lacks an entry.
void Library_SayLacks(const char* soname, tagIConsole* const* console, const char* lacking);

// The table `find` fills from the library `soname`, made once for the process on the first call
// from any thread; null when the library is missing or `find` fails (each said as above). Each
// library has a table type of its own, which keeps its own table here.
template <typename Table>
const Table* Library_Load(const char* soname, tagIConsole* const* console, const char* lacking,
                          bool (*find)(void* lib, Table* table))
{
    static std::once_flag s_opened;
    static Table s_table;
    static const Table* s_loaded = nullptr;
    std::call_once(s_opened, [&] {
        void* lib = Library_Open(soname, console, lacking);
        if (!lib) return;
        if (find(lib, &s_table)) s_loaded = &s_table;
        else Library_SayLacks(soname, console, lacking);
    });
    return s_loaded;
}
