// labels: gl runner
// The runner process on a writer-made game with an SHDR chunk, headless: the loader's chunk
// dispatch hands the chunk to the shader table, whose records wait, sound, for a GL context.
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;
using test_process::TraceLines;

}  // namespace

TEST(ShaderRun, ShadersAreTabledAtStartUp)
{
    ProcessRun r = RunProcess(std::string(VX_SHADER_GAME_EXE) + " -game \"" VX_SHADER_GAME_FILE "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "shaders 2",
        // The empty slot takes no index; with no context yet nothing compiled or failed.
        "0 sh_tint attributes 3 program -1 waiting",
        "1 sh_broken attributes 0 program -1 waiting",
        "find sh_broken 1, sh_missing -1",
        "sh_tint pixel source has u_tint: yes",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_EQ(r.out.find("Invalid shader"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NOGL2"), std::string::npos) << r.out;
}
