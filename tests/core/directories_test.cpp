// labels: core files
// The process's current folder as a copy, and a folder tree removed whole: nested folders and
// files, a plain file, a link whose target stays, and paths that name nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runner/core/directories.h"
#include "runner/core/memory.h"

namespace {

namespace fs = std::filesystem;

TEST(Directories, CurrentDirIsACopyOfTheProcesssFolder)
{
    char* dir = GetCurrentDir();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(fs::path(dir), fs::current_path());
    VXFree(dir);
}

TEST(Directories, DeleteRemovesTheTreeButNotWhatALinkLeadsTo)
{
    const fs::path root = fs::path(::testing::TempDir()) / "vx_delete_tree";
    const fs::path kept = fs::path(::testing::TempDir()) / "vx_delete_kept";
    fs::remove_all(root);
    fs::remove_all(kept);
    fs::create_directories(root / "a" / "b");
    fs::create_directories(kept);
    std::ofstream(root / "a" / "b" / "deep.txt") << "x";
    std::ofstream(root / "top.txt") << "y";
    std::ofstream(kept / "target.txt") << "z";
    fs::create_directory_symlink(kept, root / "a" / "link");

    iDeleteDirectory(root.c_str());
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(kept / "target.txt"));

    // A plain file goes the same way; a missing path, an empty one and none do nothing.
    std::ofstream(kept / "alone.txt") << "w";
    iDeleteDirectory((kept / "alone.txt").c_str());
    EXPECT_FALSE(fs::exists(kept / "alone.txt"));
    iDeleteDirectory((kept / "missing").c_str());
    iDeleteDirectory("");
    iDeleteDirectory(nullptr);
    EXPECT_TRUE(fs::exists(kept / "target.txt"));
    fs::remove_all(kept);
}

}  // namespace
