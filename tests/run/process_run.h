// Runs a command as a child process and keeps what it printed and its exit status; the trace
// lines are the ones a test game prints with the "trace: " prefix.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace test_process {

struct Result {
    std::string out;
    int code = -1;
};

inline Result RunProcess(const std::string& command)
{
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::vector<std::string> TraceLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace: ", 0) == 0) lines.push_back(line.substr(7));
    return lines;
}

}  // namespace test_process
