// A function run in a forked child process, for what needs a game of its own beside others (the
// runner's state is global: one game per process): the text it returns comes back through a
// pipe, or why the child did not end well.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace child_run {

template <typename F>
std::string InChild(F f)
{
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no child process";
    if (pid == 0) {
        close(out[0]);
        const std::string report = f();
        for (size_t at = 0; at < report.size();) {
            const ssize_t n = write(out[1], report.data() + at, report.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        close(out[1]);
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status) + (report.empty() ? "" : ": " + report);
    return report;
}

}  // namespace child_run
