// labels: gl runner
// The runner process on a writer-made game with an SHDR chunk, headless: the loader's chunk
// dispatch hands the chunk to the shader table, whose records wait, sound, for a GL context.
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    std::string out;
    int code = -1;
};

ProcessRun RunProcess(const std::string& command)
{
    ProcessRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> TraceLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace: ", 0) == 0) lines.push_back(line.substr(7));
    return lines;
}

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
