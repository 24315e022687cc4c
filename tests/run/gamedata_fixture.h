#pragma once

// Builds small game data files with the writer and loads them, resetting the loader between tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/interp/vm_exec.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/game_file/header.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/game_file/load_names.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/game_file/scripts.h"
#include "tools/gamedata/chunks.h"

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Header_Reset();
        g_pLLVMVars = nullptr;
        FINALIZE_Code_Function();
        Script_Init();
        Script_InstallHooks();
        GameData_ClearError();
        console.clear();
        Run_CaptureConsole(&console);
    }
    void TearDown() override
    {
        VM_FreeCodeBuffers();
        Script_Init();
        Run_CaptureConsole(nullptr);
        g_pLLVMVars = nullptr;
    }

    // Registers a built-in that does nothing; its index is its place in registration order.
    static void AddBuiltin(const char* name)
    {
        Function_Add(
            name, [](RValue&, CInstance*, CInstance*, int, RValue*) {}, -1, false);
    }

    // A header every file starts with unless a test writes its own.
    static gamedata::HeaderInfo Header(int version = 15)
    {
        gamedata::HeaderInfo h;
        h.version = version;
        h.projectName = "test";
        return h;
    }

    bool Load(std::vector<uint8_t> bytes)
    {
        file = std::move(bytes);
        return GetResolution(file.data(), file.size()) && LoadGameData(file.data(), file.size());
    }

    std::vector<uint8_t> file;
    std::string console;
};
