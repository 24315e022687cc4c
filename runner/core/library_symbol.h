#pragma once
// Finding the functions of a library opened at run time (dlopen) rather than linked.
#include <dlfcn.h>

// The function `name` of the library `lib` into `out`, typed as `out` is; false when the library
// has none of that name.
template <typename Fn>
bool Library_Find(void* lib, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(dlsym(lib, name));
    return *out != nullptr;
}
