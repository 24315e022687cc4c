// labels: saves game
// The players' files survive a kill at any moment: the real runner as a child process on the soak
// variant of the game (tests/game/players/), whose one object saves the player's map and a plain
// counter file every step, killed with SIGKILL at moments from a seeded generator, then started
// again on what the last run left. After each kill one of the save and its twins is whole and
// verifies; after the next start's restore both files hold the last counter printed or the next,
// never a fresh save. VX_SAVES_KILLS sets the number of kills (200 by default), VX_SAVES_SEED the
// seed; both are printed on a failure with every kill's time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/players/hmac_peer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::optional<std::string> Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whole (ending in its zero byte) and signed with the game's key: "json#signature#".
bool WholeAndVerified(const std::optional<std::string>& bytes)
{
    if (!bytes || bytes->size() < 43 || bytes->back() != '\0') return false;
    const std::string text = bytes->substr(0, bytes->size() - 1);
    const std::string json = text.substr(0, text.size() - 42);
    return text.substr(text.size() - 41, 40) == hmac_peer::HmacSha1Hex(SaveSigningKey(), json);
}

// One run of the soak game: its output lines as they come.
class Child {
public:
    explicit Child(const std::string& saveHome, const std::string& errFile)
    {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0) dup2(err, 2);
            close(out[0]);
            close(out[1]);
            setenv("XDG_DATA_HOME", saveHome.c_str(), 1);
            execl(VX_SOAK_EXE, VX_SOAK_EXE, "-game", VX_SOAK_FILE, "-headless", "-unpaced", "-noaudio",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        m_fd = out[0];
        fcntl(m_fd, F_SETFL, O_NONBLOCK);
    }
    ~Child()
    {
        Kill();
        if (m_fd >= 0) close(m_fd);
    }
    bool Started() const { return m_pid > 0 && m_fd >= 0; }

    // Reads what has arrived within `ms`; false at the end of the output.
    bool Pump(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0) return n < 0;
        m_pending.append(buf, size_t(n));
        for (size_t nl; (nl = m_pending.find('\n')) != std::string::npos;) {
            m_lines.push_back(m_pending.substr(0, nl));
            m_pending.erase(0, nl + 1);
        }
        return true;
    }
    void Kill()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Everything the killed process had written.
    void Drain()
    {
        while (Pump(0) && HasMore()) {
        }
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    bool HasMore()
    {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
};

// The start line ("soak start <save counter> <plain counter>" or "soak start fresh ...") and the
// last counter printed.
struct RunSeen {
    std::optional<std::string> start;
    long long last = -1;
};

RunSeen Scan(const std::vector<std::string>& lines)
{
    RunSeen seen;
    for (const std::string& l : lines) {
        if (l.rfind("soak start ", 0) == 0) seen.start = l.substr(11);
        else if (l.rfind("soak ", 0) == 0) seen.last = std::atoll(l.c_str() + 5);
    }
    return seen;
}

TEST(SavesKill, EveryKillLeavesAWholeSignedSaveAndTheNextStartRestoresTheLastCounter)
{
    const int kills = EnvInt("VX_SAVES_KILLS", 200);
    const unsigned seed = unsigned(EnvInt("VX_SAVES_SEED", int(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 40);

    char dir[] = "/tmp/vx_saves_kill_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string home = dir;
    const std::string errFile = home + "/stderr.txt";
    std::ostringstream log;
    log << "seed " << seed << " (VX_SAVES_SEED), kill delays in ms after the start line:";
    const auto began = Clock::now();

    long long lastPrinted = -1;
    fs::path save;
    for (int run = 0; run <= kills; ++run) {
        Child child(home, errFile);
        ASSERT_TRUE(child.Started()) << log.str();
        // Up to the start line, then a while of saving.
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!Scan(child.Lines()).start && Clock::now() < deadline) ASSERT_TRUE(child.Pump(20)) << log.str();
        const RunSeen opened = Scan(child.Lines());
        ASSERT_TRUE(opened.start) << "run " << run << " printed no start line\n" << log.str();
        if (run == 0) {
            EXPECT_EQ(opened.start->rfind("fresh", 0), 0u) << *opened.start;
        } else {
            // Both files: the last counter printed or the next, never a fresh save.
            std::istringstream in(*opened.start);
            std::string saved, plain;
            in >> saved >> plain;
            ASSERT_NE(saved, "fresh") << "run " << run << " found no save\n" << log.str();
            const long long s = std::atoll(saved.c_str()), p = std::atoll(plain.c_str());
            EXPECT_TRUE(s == lastPrinted || s == lastPrinted + 1)
                << "run " << run << ": save holds " << s << ", last printed " << lastPrinted << "\n"
                << log.str();
            EXPECT_TRUE(p == lastPrinted || p == lastPrinted + 1)
                << "run " << run << ": plain file holds " << plain << ", last printed " << lastPrinted << "\n"
                << log.str();
            if (HasFailure()) break;
        }
        if (run == kills) break;
        const int ms = delay(random);
        log << " " << ms;
        const auto killAt = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < killAt) child.Pump(1);
        child.Kill();
        child.Drain();
        const RunSeen seen = Scan(child.Lines());
        lastPrinted = seen.last >= 0 ? seen.last : std::atoll(opened.start->c_str());
        if (run == 0 && seen.last < 0) lastPrinted = 0;

        if (save.empty())
            for (const auto& e : fs::recursive_directory_iterator(home))
                if (e.path().filename() == "soak.sav" || e.path().filename() == "soak.sav.temp" ||
                    e.path().filename() == "soak.sav.backup")
                    save = e.path().parent_path() / "soak.sav";
        if (save.empty()) continue;  // killed before its first save
        const bool one = WholeAndVerified(Read(save)) || WholeAndVerified(Read(save.string() + ".temp")) ||
                         WholeAndVerified(Read(save.string() + ".backup"));
        ASSERT_TRUE(one) << "after kill " << run << " no whole signed copy is left\n" << log.str();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::cout << kills << " kills in " << seconds << " s, the last counter " << lastPrinted << "\n";
    EXPECT_GT(lastPrinted, kills / 2) << "the soak hardly saved between kills\n" << log.str();

    const std::string err = Read(errFile).value_or("");
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err.substr(0, 4000);
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err.substr(0, 4000);
    std::system(("rm -rf '" + home + "'").c_str());
}

}  // namespace
