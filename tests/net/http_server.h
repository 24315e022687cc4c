// A small HTTP server on the loopback interface for the HTTP tests: it listens on a port the
// system picks, answers one request at a time on a thread of its own and closes the connection after
// one answer. Nothing leaves the machine. Routes:
//   GET /hello      200 "hello world" with the header "X-Test: yes"
//   *   /echo       200 "<method> <content-type> <body>"
//   GET /file       200 "file contents\n"
//   GET /missing    404 "not here"
//   GET /to-file    302 to a file: address
//   GET /to-hello   302 to /hello
//   GET /big        200, 4096 bytes of "x"
//   GET /pixels.png 200, a PNG image of two pixels, red then blue
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace test_http {

class Server {
public:
    Server()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 16) != 0) return;
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~Server()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        close(m_fd);
    }
    int Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Served() const { return m_served; }

    // A loopback port with nothing listening on it: a connection there is refused.
    static int ClosedPort()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        return ntohs(a.sin_port);
    }

private:
    void Loop()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) continue;
            timeval tv{5, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            Serve(c);
            close(c);
            ++m_served;
        }
    }

    static std::string Header(const std::string& head, const char* name)
    {
        const std::string key = std::string("\r\n") + name + ": ";
        size_t at = head.find(key);
        if (at == std::string::npos) return "";
        at += key.size();
        return head.substr(at, head.find("\r\n", at) - at);
    }

    void Serve(int c)
    {
        std::string in;
        char buf[4096];
        size_t end;
        while ((end = in.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, size_t(n));
        }
        const std::string head = in.substr(0, end + 2);
        std::string body = in.substr(end + 4);
        const std::string length = Header(head, "Content-Length");
        const size_t want = length.empty() ? 0 : std::stoul(length);
        while (body.size() < want) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            body.append(buf, size_t(n));
        }
        const std::string method = head.substr(0, head.find(' '));
        const size_t p0 = head.find(' ') + 1;
        const std::string path = head.substr(p0, head.find(' ', p0) - p0);
        std::string status = "200 OK", extra, out;
        if (path == "/hello") {
            out = "hello world";
            extra = "X-Test: yes\r\n";
        } else if (path == "/echo") {
            out = method + " " + Header(head, "Content-Type") + " " + body;
        } else if (path == "/file") {
            out = "file contents\n";
        } else if (path == "/to-file") {
            status = "302 Found";
            extra = "Location: file:///etc/hostname\r\n";
        } else if (path == "/to-hello") {
            status = "302 Found";
            extra = "Location: /hello\r\n";
        } else if (path == "/big") {
            out.assign(4096, 'x');
        } else if (path == "/pixels.png") {
            static const char kPng[] =
                "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                "\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f"
                "\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
                "\x42\xff\x01\x0f\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49"
                "\x45\x4e\x44\xae\x42\x60\x82";
            out.assign(kPng, sizeof kPng - 1);
        } else {
            status = "404 Not Found";
            out = "not here";
        }
        const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(out.size()) +
                                  "\r\nConnection: close\r\n" + extra + "\r\n" + out;
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::thread m_thread;
};

}  // namespace test_http
