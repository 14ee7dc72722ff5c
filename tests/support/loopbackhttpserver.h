#pragma once
// A small HTTP server of a test's own on 127.0.0.1: one thread accepts connections one at a time,
// reads each request's head and hands the socket to the test's function, which answers as it
// likes (well, slowly, never, or with a flood). The destructor stops it; functions that wait
// should wait through WaitUnlessStopping so that the stop is prompt.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class cLoopbackHttpServer
{
public:
    // serve(socket, request head); the server closes the socket afterwards.
    using tServe = std::function<void(int socket, const std::string& request)>;

    explicit cLoopbackHttpServer(tServe serve) : m_serve(std::move(serve))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~cLoopbackHttpServer()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    cLoopbackHttpServer(const cLoopbackHttpServer&) = delete;
    cLoopbackHttpServer& operator=(const cLoopbackHttpServer&) = delete;

    // 0 when the server could not start.
    std::uint16_t Port() const { return m_port; }
    std::wstring Url(const std::string& path) const
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
        return std::wstring(url.begin(), url.end());
    }
    int Connections() const { return m_connections; }
    bool Stopping() const { return m_stopping; }

    // Sleeps for the time or until the server stops; false when it stops.
    bool WaitUnlessStopping(std::chrono::milliseconds time) const
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!m_stopping)
        {
            if (std::chrono::steady_clock::now() >= end)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Sends all of data unless the peer goes or the server stops; the bytes that went.
    std::size_t Send(int socket, const std::string& data) const
    {
        std::size_t sent = 0;
        while (sent < data.size() && !m_stopping)
        {
            pollfd ready = {socket, POLLOUT, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        return sent;
    }

    // A response head with a body length.
    static std::string Head(std::size_t bodyLength, int status = 200)
    {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(bodyLength) +
               "\r\nConnection: close\r\n\r\n";
    }

private:
    void Run()
    {
        while (!m_stopping)
        {
            pollfd ready = {m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0)
                continue;
            ++m_connections;
            const std::string request = ReadHead(socket);
            m_serve(socket, request);
            ::shutdown(socket, SHUT_RDWR);
            ::close(socket);
        }
    }

    std::string ReadHead(int socket) const
    {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !m_stopping)
        {
            pollfd ready = {socket, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        return head;
    }

    tServe m_serve;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
