// A test debugger: the runner started as a child process with its output collected as it comes,
// and a client on a loopback port that shakes hands, sends the token and speaks the debugger's
// packets.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/http_server.h"

extern char** environ;

namespace test_debugger {

using Clock = std::chrono::steady_clock;

// The runner with its standard output and error on one pipe, read by a thread of its own.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& argv)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
        m_reader = std::thread([this] {
            char buf[4096];
            for (;;) {
                const ssize_t n = read(m_fd, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_out.append(buf, size_t(n));
            }
        });
    }
    ~GameProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            Wait(10000);
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_fd >= 0) close(m_fd);
    }
    pid_t Pid() const { return m_pid; }
    // The process's processor time so far (all its threads), in seconds.
    double CpuSeconds() const
    {
        FILE* f = std::fopen(("/proc/" + std::to_string(m_pid) + "/stat").c_str(), "r");
        if (!f) return -1;
        char text[2048] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = 0;
        // The fields after the command's closing parenthesis: state is the third, utime the 14th.
        const char* p = std::strrchr(text, ')');
        if (!p) return -1;
        unsigned long long utime = 0, stime = 0;
        if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
        return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    std::string Output()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_out;
    }
    // The first match of the pattern's group 1 in the output, waiting up to ms for it.
    std::string WaitFor(const std::string& pattern, int ms = 20000)
    {
        const std::regex re(pattern);
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            std::smatch m;
            const std::string out = Output();
            if (std::regex_search(out, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }
    // The exit status, or -1 when the process has not ended within ms.
    int Wait(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (m_pid > 0 && !m_exited) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_exited = true;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_reader.joinable()) m_reader.join();
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_exited = false;
    int m_status = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_out;
};

// A port nobody listens on now (the kernel's choice, let go again).
inline int FreePort() { return test_http::Server::ClosedPort(); }

// Little-endian bytes of a request or reply.
struct Bytes {
    std::vector<uint8_t> b;
    template <typename T>
    Bytes& Put(T v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& U32(uint32_t v) { return Put(v); }
    Bytes& S32(int32_t v) { return Put(v); }
    Bytes& U64(uint64_t v) { return Put(v); }
    Bytes& F64(double v) { return Put(v); }
    Bytes& Str(const std::string& s)
    {
        U32(uint32_t(s.size() + 1));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// Reads a reply field by field; a read past the end sets `over` and gives 0.
struct Reader {
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    bool over = false;
    template <typename T>
    T Get()
    {
        T v{};
        if (pos + sizeof v > b.size()) {
            over = true;
            pos = b.size();
            return v;
        }
        std::memcpy(&v, b.data() + pos, sizeof v);
        pos += sizeof v;
        return v;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint16_t U16() { return Get<uint16_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    std::string Str()
    {
        const uint32_t n = U32();
        if (n == 0 || pos + n > b.size()) {
            over = true;
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(b.data() + pos), n - 1);
        pos += n;
        return s;
    }
    void Skip(size_t n) { pos = pos + n > b.size() ? (over = true, b.size()) : pos + n; }
    // A value record; reals as their number, strings as their text, others by kind only.
    struct Value {
        uint32_t kind = 0;
        double real = 0;
        std::string text;
    };
    Value Val()
    {
        Value v;
        v.kind = U32();
        switch (v.kind & 0xFFFFFF) {
        case 0:
        case 13:
            v.real = F64();
            break;
        case 1:
            v.text = Str();
            break;
        case 2:
        case 3:
        case 10:
            U64();
            break;
        case 6:
            U64();
            S32();
            break;
        case 7:
            v.real = S32();
            break;
        default:
            break;
        }
        return v;
    }
};

constexpr uint32_t kMagic = 0xBE11C0DE;

class Client {
public:
    bool Connect(int port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client()
    {
        if (m_fd >= 0) close(m_fd);
    }
    void Close()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    // Exactly n bytes within ms, or fewer when the peer closed or time ran out.
    std::vector<uint8_t> Read(size_t n, int ms = 10000)
    {
        std::vector<uint8_t> out;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n && Clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[65536];
            const size_t want = std::min(sizeof buf, n - out.size());
            const ssize_t got = recv(m_fd, buf, want, 0);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    // Whether the peer closed the connection within ms.
    bool Closed(int ms = 10000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[256];
            if (recv(m_fd, buf, sizeof buf, 0) <= 0) return true;
        }
        return false;
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The engine handshake: the greeting, the two signature words, the confirmation.
    bool Handshake()
    {
        const std::vector<uint8_t> greeting = Read(18);
        if (greeting.size() != 18 || std::memcmp(greeting.data(), "KV:Ormuth-Connect", 18) != 0) return false;
        Send(Bytes().U32(0x5EC0A11D).U32(0x0B5E55ED).U32(16).U32(0).b);
        const std::vector<uint8_t> confirm = Read(12);
        Reader r{confirm};
        return confirm.size() == 12 && r.U32() == 0xC0FF1A7E && r.U32() == 0x1DEA1A7E && r.U32() == 12;
    }
    bool Request(uint32_t command, const std::vector<uint8_t>& payload = {})
    {
        return Send(Bytes().U32(kMagic).U32(44).U32(uint32_t(16 + payload.size())).U32(command).Raw(payload).b);
    }
    bool Token(const std::string& token) { return Request(0, Bytes().Str(token).b); }
    // One reply: its bytes after the length word (the command word first, but for command 21).
    std::vector<uint8_t> Reply(int ms = 10000)
    {
        const std::vector<uint8_t> head = Read(8, ms);
        if (head.size() != 8) return {};
        Reader r{head};
        if (r.U32() != kMagic) return {};
        const uint32_t length = r.U32();
        if (length < 8) return {};
        return Read(length - 8, ms);
    }
    std::vector<uint8_t> Ask(uint32_t command, const std::vector<uint8_t>& payload = {})
    {
        Request(command, payload);
        return Reply();
    }

private:
    int m_fd = -1;
};

}  // namespace test_debugger
