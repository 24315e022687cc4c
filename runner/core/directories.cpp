/*
 * Finds the working directory, falling back to "/", and deletes whole directory trees.
 */
#include "runner/core/directories.h"

#include <ftw.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>

#include "runner/core/memory.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

}  // namespace

char* GetCurrentDir()
{
    char buf[PATH_MAX];
    return VXStrDup(getcwd(buf, sizeof buf) ? buf : "/");
}

void iDeleteDirectory(const char* path)
{
    if (!path || !*path) return;
    // Depth-first order empties each directory before its own removal; symbolic links are removed,
    // not followed.
    nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
