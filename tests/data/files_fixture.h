#pragma once
// A game folder and a save folder in a fresh temporary directory, set as the sandbox's folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runner/data/sandbox.h"

// The folders alone, for fixtures that derive from another base.
struct TempGameFolders {
    std::string root, game, save;
    void Make()
    {
        char tmpl[] = "/tmp/vxfilesXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Two levels deep, so that a name climbing two folders would still land under root.
        game = root + "/game/g/";
        save = root + "/save/s/";
        for (const std::string& d : {root + "/game", game, root + "/save", save}) mkdir(d.c_str(), 0755);
        Files_SetFolders(game, game, save);
        option_disablesandbox = false;
    }
    void Remove()
    {
        Files_FreeWhiteLists();
        option_disablesandbox = false;
        Files_SetFolders("", "", "");
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
};

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.Make();
        root = folders.root;
        game = folders.game;
        save = folders.save;
    }
    void TearDown() override { folders.Remove(); }
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    TempGameFolders folders;
    std::string root, game, save;
};
