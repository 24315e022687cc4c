// A function run in a forked child process, for what needs a game of its own beside others (the
// runner's state is global: one game per process): the text it returns comes back through a
// pipe, or why the child did not end well. Started children run side by side until their
// answers are read.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace child_run {

// A child running, or why none started.
struct Child {
    pid_t pid = -1;
    int out = -1;  // the read end of its pipe
    std::string error;
};

template <typename F>
Child Start(F f)
{
    int out[2];
    if (pipe(out) != 0) return {-1, -1, "no pipe"};
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return {-1, -1, "no child process"};
    }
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
    return {pid, out[0], ""};
}

// The child's text once it has ended.
inline std::string Answer(const Child& child)
{
    if (child.pid < 0) return child.error;
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = read(child.out, buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status) + (report.empty() ? "" : ": " + report);
    return report;
}

template <typename F>
std::string InChild(F f)
{
    return Answer(Start(f));
}

}  // namespace child_run
