#pragma once
// What tests of the whole runner need of a real X display: a virtual X server of the test's own,
// and whether a program is installed.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace test_process {

// A virtual X server on the first free display number from a start of this process's own, so
// tests run side by side never share one.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const char* screen = "640x480x24")
    {
        for (int n = 90 + getpid() % 100, tries = 0; tries < 40; ++n, ++tries) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (stat(lock.c_str(), &st) == 0) continue;
            pid_t pid = fork();
            if (pid == 0) {
                // The X server and its keymap compiler are not this build's programs: the
                // sanitizer runtime the tests preload would fail them on their own leaks.
                unsetenv("LD_PRELOAD");
                setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
                const std::string display = ":" + std::to_string(n);
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid < 0) return;
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int wait = 0; wait < 100; ++wait) {
                int status;
                if (waitpid(pid, &status, WNOHANG) == pid) break;  // it did not start (number taken)
                if (stat(socket.c_str(), &st) == 0) {
                    m_pid = pid;
                    m_display = n;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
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
