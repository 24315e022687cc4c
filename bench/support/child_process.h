// A program run by a bench in a child process: fork, exec, read the child's end of one pipe to its
// close, wait. The bench's `prepare(fd)` runs in the child before the exec, with `fd` the pipe's
// writing end: it sets the environment and decides where the child's output goes (its stdout
// onto the pipe, or the pipe's number handed on for a probe to write to).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vx_bench {

// Answers whether the program ran and ended with status 0; `out` holds what came down the pipe.
template <class Prepare>
bool RunChild(const std::vector<std::string>& args, Prepare&& prepare, std::string& out)
{
    out.clear();
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prepare(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vx_bench
