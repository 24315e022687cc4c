// labels: saves game gameplay
// The players' files survive a kill at any moment: the real runner as a child process on the soak
// variant of the game (tests/game/players/), whose one object saves the player's map, a plain
// counter file, the profile list and both settings files every step and renames its profile
// between two names every tenth step, killed with SIGKILL at moments from a seeded generator,
// then started again on what the last run left. After each kill one of the saves and their twins
// is whole and verifies; after the next start's restore the list is whole and names one of the
// two profiles, whose save and the plain file hold the last counter printed or the next, never a
// fresh save, and whose settings files hold every key. VX_SAVES_KILLS sets the number of kills
// (200 by default), VX_SAVES_LANES how many run side by side (4), VX_SAVES_SEED the seed; a failure
// prints the seed and every kill's time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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
#include "tests/support/tree_path.h"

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
        // Made whole before the fork: the child of a process with threads may only exec.
        const char* const exe = VX_SOAK_EXE;
        const char* const game = VX_SOAK_FILE;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0) dup2(err, 2);
            close(out[0]);
            close(out[1]);
            setenv("XDG_DATA_HOME", saveHome.c_str(), 1);
            execl(exe, exe, "-game", game, "-headless", "-unpaced", "-noaudio",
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
        while (Pump(0) && HasMore()) {}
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

// The start line ("soak start <save counter> <plain counter> <profile> <listed> <settings keys>",
// or "soak start fresh ..."), the last counter printed, and whether the profile list was found
// damaged (the list's reader says so on the console).
struct RunSeen {
    std::optional<std::string> start;
    long long last = -1;
    bool damagedList = false;
};

RunSeen Scan(const std::vector<std::string>& lines)
{
    RunSeen seen;
    for (const std::string& l : lines) {
        if (l.rfind("soak start ", 0) == 0) seen.start = l.substr(11);
        else if (l.rfind("soak ", 0) == 0) seen.last = std::atoll(l.c_str() + 5);
        else if (l.rfind("load_players:", 0) == 0) seen.damagedList = true;
    }
    return seen;
}

// The two profiles the soak renames between, by the file-safe names of their saves.
constexpr const char* kSaves[] = {"soak.sav", "kite.sav"};
constexpr int kSettingsKeys = 15;  // the machine's two, the profile's thirteen

// One lane of kills in a save folder of its own: "" when every kill and start held, else what
// failed, with the lane's seed and kill times.
std::string Lane(const std::string& home, int kills, unsigned seed, long long* counter)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 100);
    const std::string errFile = home + "/stderr.txt";
    std::ostringstream log;
    log << "seed " << seed << ", kill delays in ms after the start line:";
    const auto fail = [&](const std::string& why) { return why + "\n" + log.str(); };

    // Each file's counter: the last one printed for it (a step prints the counter it wrote to
    // both, a start line what it found in each), or the next. A plain file not written yet is
    // missing (-1): the counter 0.
    long long lastSave = 0, lastPlain = 0;
    bool saved = false;  // a copy of the save was on disk after a kill
    for (int run = 0; run <= kills; ++run) {
        Child child(home, errFile);
        if (!child.Started()) return fail("the soak game did not start");
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!Scan(child.Lines()).start && Clock::now() < deadline)
            if (!child.Pump(20)) break;
        const RunSeen opened = Scan(child.Lines());
        if (!opened.start) return fail("run " + std::to_string(run) + " printed no start line");
        std::istringstream in(*opened.start);
        std::string first, plain, profile;
        int listed = -1, keys = -1;
        in >> first >> plain >> profile >> listed >> keys;
        const std::string at = "run " + std::to_string(run) + ": ";
        if (opened.damagedList) return fail(at + "the profile list was found damaged");
        if (profile != "Soak" && profile != "Kite") return fail(at + "the list names \"" + profile + "\"");
        if (run > 0 && listed != 1) return fail(at + "the list holds " + std::to_string(listed) + " profiles");
        const long long p = std::max(0LL, std::atoll(plain.c_str()));
        if (p != lastPlain && p != lastPlain + 1)
            return fail("run " + std::to_string(run) + ": the plain file holds " + plain + ", the last printed " +
                        std::to_string(lastPlain));
        lastPlain = p;
        if (first == "fresh") {
            if (saved) return fail("run " + std::to_string(run) + " found no save, a fresh one made");
        } else {
            const long long s = std::atoll(first.c_str());
            if (s != lastSave && s != lastSave + 1)
                return fail("run " + std::to_string(run) + ": the save holds " + first + ", the last printed " +
                            std::to_string(lastSave));
            // The soak levels the plain file with the save before it goes on.
            lastSave = lastPlain = s;
            // A save is first written after the settings a start writes back: from then on the
            // listed profile's settings are always whole.
            if (keys != kSettingsKeys) {
                std::string files;
                for (const auto& e : fs::recursive_directory_iterator(home))
                    files += " " + e.path().filename().string();
                return fail(at + "the settings files hold " + std::to_string(keys) + " of the " +
                            std::to_string(kSettingsKeys) + " keys (\"" + *opened.start + "\"; files:" + files + ")");
            }
        }
        if (run == kills) break;
        const int ms = delay(random);
        log << " " << ms;
        const auto killAt = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < killAt) child.Pump(1);
        child.Kill();
        child.Drain();
        const RunSeen seen = Scan(child.Lines());
        if (seen.last >= 0) lastSave = lastPlain = seen.last;

        // Some copy of a save (of either name) is whole and signed.
        std::vector<fs::path> copies;
        for (const auto& e : fs::recursive_directory_iterator(home)) {
            const std::string name = e.path().filename().string();
            for (const char* s : kSaves)
                if (name == s || name == std::string(s) + ".temp" || name == std::string(s) + ".backup")
                    copies.push_back(e.path());
        }
        if (copies.empty()) continue;  // killed before its first save
        saved = true;
        bool whole = false;
        for (const fs::path& c : copies) whole = whole || WholeAndVerified(Read(c));
        if (!whole) return fail("after kill " + std::to_string(run) + " no whole signed copy of a save is left");
    }
    *counter = lastSave;
    const std::string err = Read(errFile).value_or("");
    if (err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos)
        return fail("the soak game's standard error holds a sanitizer report:\n" + err.substr(0, 4000));
    return "";
}

TEST(SavesKill, EveryKillLeavesAWholeSignedSaveAndTheNextStartRestoresTheLastCounter)
{
    // The runner's start-up is most of a run, so the kills go in lanes side by side, each in a
    // save folder of its own (on tmpfs when there is one: a kill leaves the page cache whole).
    // The test run kills a few dozen times; `./x fuzz` runs the long soak (VX_SAVES_KILLS=200).
    const int kills = EnvInt("VX_SAVES_KILLS", 24);
    const int lanes = std::max(1, EnvInt("VX_SAVES_LANES", 4));
    const unsigned seed = unsigned(EnvInt("VX_SAVES_SEED", int(std::random_device{}() & 0x7fffffff)));
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    const auto began = Clock::now();

    std::vector<std::string> homes(lanes), failures(lanes);
    std::vector<long long> counters(lanes, 0);
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        std::string pattern = base + "/vx_saves_kill_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        homes[lane] = pattern;
        const int share = kills / lanes + (lane < kills % lanes ? 1 : 0);
        threads.emplace_back(
            [&, lane, share] { failures[lane] = Lane(homes[lane], share, seed + unsigned(lane), &counters[lane]); });
    }
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    long long steps = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        EXPECT_EQ(failures[lane], "") << "lane " << lane << " (VX_SAVES_SEED=" << seed << ")";
        steps += counters[lane];
        std::system(("rm -rf '" + homes[lane] + "'").c_str());
    }
    std::cout << kills << " kills in " << lanes << " lanes in " << seconds << " s, " << steps << " saves\n";
    EXPECT_GT(steps, kills / 2) << "the soak hardly saved between kills";
}

}  // namespace
