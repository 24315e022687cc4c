// Runs a command as a child process and keeps what it printed and its exit status; the trace
// lines are the ones a test game prints with the "trace: " prefix. Whatever the command does with
// its own streams, the child's standard error is read too: a run whose output holds a sanitizer
// or leak report fails the test that ran it, whatever its exit status says (an address error and
// an uncaught script error both end with status 1).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_process {

struct Result {
    std::string out;  // standard output, and standard error where the command sends it there
    std::string err;  // standard error the command did not send elsewhere
    int code = -1;
};

// The first line of a sanitizer's report in text, or an empty text when there is none.
inline std::string SanitizerReport(const std::string& text)
{
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "UndefinedBehaviorSanitizer", ": runtime error: "};
    for (const char* mark : kMarks) {
        size_t at = text.find(mark);
        if (at == std::string::npos) continue;
        size_t begin = text.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return text.substr(begin, text.find('\n', at) - begin);
    }
    return "";
}

inline Result RunProcess(const std::string& command)
{
    Result r;
    std::string errName = testing::TempDir() + "/process_run_stderr_XXXXXX";
    const int fd = mkstemp(errName.data());
    if (fd < 0) {
        ADD_FAILURE() << "no file for the child's standard error";
        return r;
    }
    close(fd);
    // The command's own redirections come first, so `2>&1` inside still reaches the pipe.
    const std::string wrapped = "( " + command + " ) 2>'" + errName + "'";
    FILE* p = popen(wrapped.c_str(), "r");
    if (!p) {
        std::remove(errName.c_str());
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    {
        std::ifstream in(errName, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(errName.c_str());
    for (const std::string* text : {&r.out, &r.err}) {
        const std::string report = SanitizerReport(*text);
        if (!report.empty()) {
            ADD_FAILURE() << "sanitizer report from `" << command << "`: " << report << "\n" << text->substr(0, 8000);
            break;
        }
    }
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
