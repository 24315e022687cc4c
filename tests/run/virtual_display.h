#pragma once
// What tests of the whole runner need of a real X display: a virtual X server of the test's own,
// and whether a program is installed.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace test_process {

// A virtual X server on a display number of its own: the server itself takes the first free one
// (its lock file is made exclusively) and writes it back once it accepts connections, so tests run
// side by side never share one, nor take another's server for their own.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const char* screen = "640x480x24")
    {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The X server and its keymap compiler are not this build's programs: the
            // sanitizer runtime the tests preload would fail them on their own leaks.
            unsetenv("LD_PRELOAD");
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid < 0) {
            close(ready[0]);
            return;
        }
        // The number, newline-ended, once the server is up; nothing if it ends first. A loaded
        // machine may take long to start it: a minute at most.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        for (char c = 0;
             number.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0 && read(ready[0], &c, 1) == 1;)
            number += c;
        close(ready[0]);
        if (number.empty() || number.back() != '\n') {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        m_pid = pid;
        m_display = std::atoi(number.c_str());
    }
    ~VirtualDisplay()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    bool Up() const { return m_pid > 0; }
    std::string Name() const { return ":" + std::to_string(m_display); }

private:
    pid_t m_pid = -1;
    int m_display = -1;
};

inline bool Found(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0;
}

}  // namespace test_process
