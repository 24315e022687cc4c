#pragma once
// A test's paths into the build and source trees are compiled in relative to the build tree
// (see cmake/test_paths.cmake), so that two checkouts of one commit compile every test file
// alike and share their compiler-cache entries; they are made whole here, against the build
// tree this executable was linked into. Included into every test file, so kept light.
#include <cstddef>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vx_test {

// The nearest folder above this executable that holds CMakeCache.txt, or, for a copy of a test
// run from outside the tree, the folder VX_BUILD_TREE names.
inline const std::string& BuildTreeRoot()
{
    static const std::string root = [] {
        if (const char* named = std::getenv("VX_BUILD_TREE"); named && *named) return std::string(named);
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
        for (size_t slash = dir.rfind('/'); slash != std::string::npos && slash > 0; slash = dir.rfind('/')) {
            dir.resize(slash);
            struct stat st;
            if (stat((dir + "/CMakeCache.txt").c_str(), &st) == 0) return dir;
        }
        return std::string(".");
    }();
    return root;
}

// A path relative to the build tree, made absolute and without ".." where the tree allows, so
// tests that compare folders see the same spelling as before. The strings live as long as the
// process: callers keep the pointer as they kept a literal.
inline const char* TreePath(const char* relative)
{
    static std::mutex lock;
    static auto* kept = new std::map<std::string, std::string>;
    std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = kept->try_emplace(relative);
    if (added) {
        std::string path = BuildTreeRoot();
        std::string rest = relative;
        for (size_t up = path.rfind('/'); rest.starts_with("../") && up != std::string::npos && up > 0;
             up = path.rfind('/')) {
            path.resize(up);
            rest.erase(0, 3);
        }
        it->second = rest.empty() ? path : path + "/" + rest;
    }
    return it->second.c_str();
}

}  // namespace vx_test
