// labels: gl runner
// The runner process on a writer-made game with an SHDR chunk, headless: the loader's chunk
// dispatch hands the chunk to the shader table; the shell's context (the off-screen driver's,
// headless) is up by then, so the good shader builds and the broken one reports its error.
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;
using test_process::TraceLines;

}  // namespace

TEST(ShaderRun, ShadersAreTabledAtStartUp)
{
    ProcessRun r = RunProcess(std::string(VX_SHADER_GAME_EXE) + " -game \"" + VX_SHADER_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "shaders 2",
        // The empty slot takes no index; the program's slot is the shader manager's, which the
        // built-in programs, built on first use, no longer fill first.
        "0 sh_tint attributes 3 program N built",
        "1 sh_broken attributes 0 program -1 error",
        "find sh_broken 1, sh_missing -1",
        "sh_tint pixel source has u_tint: yes",
    };
    std::vector<std::string> trace = TraceLines(r.out);
    for (std::string& line : trace)
        line = std::regex_replace(line, std::regex("program [0-9]+ built"), "program N built");
    EXPECT_EQ(trace, expected) << r.out;
    EXPECT_EQ(r.out.find("Invalid shader"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NOGL2"), std::string::npos) << r.out;
}
