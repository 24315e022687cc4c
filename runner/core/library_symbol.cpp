/*
 * Opens run-time libraries and reports failures on an optional console.
 */
#include "runner/core/library_symbol.h"

#include "runner/core/console.h"

void* Library_Open(const char* soname, tagIConsole* const* console, const char* lacking)
{
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib && console && *console) (*console)->Output("%s: %s\n", lacking, dlerror());
    return lib;
}

void Library_SayLacks(const char* soname, tagIConsole* const* console, const char* lacking)
{
    if (console && *console) (*console)->Output("%s: %s lacks an entry\n", lacking, soname);
}
