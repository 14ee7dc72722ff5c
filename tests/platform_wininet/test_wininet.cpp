// The WinINet stand-in against servers of the test's own on 127.0.0.1: what a request carries,
// whole bodies in pieces, and the bounds that keep a caller from hanging or filling its memory
// when the server never answers, trickles, or floods.
#include "platform/wininet/wininet.h"
#include "tests/support/loopbackhttpserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using tClock = std::chrono::steady_clock;

// Short, so that the tests which run into a time-out finish quickly. Their upper limits are
// computed from this value, so they move with it.
constexpr DWORD kTimeoutMs = 300;

// A session with every time-out at kTimeoutMs.
class WinInetTest : public ::testing::Test
{
protected:
    // The assertions stop a test whose session can't be set up. m_session may then still be null,
    // which TearDown allows for.
    void SetUp() override
    {
        m_session = InternetOpenW(L"Update check", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        ASSERT_NE(m_session, nullptr);
        for (DWORD option :
             {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
        {
            DWORD value = kTimeoutMs;
            ASSERT_TRUE(InternetSetOptionW(m_session, option, &value, sizeof value));
        }
    }
    void TearDown() override
    {
        // A test that closes the session itself must set m_session to null, or this would close
        // the handle a second time.
        if (m_session != nullptr)
            InternetCloseHandle(m_session);
    }

    HINTERNET Open(const std::wstring& url, LPCWSTR headers = nullptr)
    {
        return InternetOpenUrlW(m_session, url.c_str(), headers, DWORD(-1), INTERNET_FLAG_PRAGMA_NOCACHE, 0);
    }

    // Every byte of the body, read in pieces of the given size.
    static std::string ReadAll(HINTERNET file, DWORD piece)
    {
        std::string body;
        std::vector<char> buffer(piece);
        DWORD read = 0;
        // Ends on a failed read as well as on the end of the body, so a failure shows only as a
        // body that is too short; callers compare with the full text.
        while (InternetReadFile(file, buffer.data(), piece, &read) && read > 0)
            body.append(buffer.data(), read);
        return body;
    }

    HINTERNET m_session = nullptr;
};

// Text in which a lost or doubled block shows. The letters step by 7 and shift by one more for
// each 4096 bytes: index 0 gives 'a', 1 gives 'h', and index 4096 gives (28672 + 1) % 26 = 21,
// 'v', where the plain step would give 'u'.
std::string Pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return data;
}

TEST_F(WinInetTest, ABodyIsReadWholeAndTheRequestCarriesAgentAndHeaders)
{
    std::string request;
    const std::string body = Pattern(5000);
    // The handler refers to the server that is still being constructed here; that works because it
    // first runs for a request, and the test sends one only after this statement.
    cLoopbackHttpServer server([&](int socket, const std::string& head) {
        request = head;
        server.Send(socket, cLoopbackHttpServer::Head(body.size()) + body);
    });
    HINTERNET file = Open(server.Url("/v.txt"), L"X-One: 1\r\nX-Two: 2");
    ASSERT_NE(file, nullptr) << GetLastError();
    // 5000 is no multiple of 1024, so a short piece has to be handled as well as full ones.
    EXPECT_EQ(ReadAll(file, 1024), body);
    // Starts at 7 so that the 0 checked below must have been written by the call. The end of the
    // body is a successful read of no bytes, which is the condition ReadAll stops on.
    DWORD read = 7;
    char byte = 0;
    EXPECT_TRUE(InternetReadFile(file, &byte, 1, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(InternetCloseHandle(file));

    EXPECT_NE(request.find("GET /v.txt HTTP/1.1\r\n"), std::string::npos) << request;
    // Each line is searched for by itself, so the order of the headers is left open. The caller's
    // block has no line break at its end, yet X-Two must arrive with one.
    for (const char* line : {"User-Agent: Update check\r\n", "Pragma: no-cache\r\n", "X-One: 1\r\n", "X-Two: 2\r\n"})
        EXPECT_NE(request.find(line), std::string::npos) << line;
}

TEST_F(WinInetTest, ALargeBodyComesThroughTheHeldWindowIntact)
{
    const std::string body = Pattern(10 * 1024 * 1024);
    cLoopbackHttpServer server(
        [&](int socket, const std::string&) { server.Send(socket, cLoopbackHttpServer::Head(body.size()) + body); });
    HINTERNET file = Open(server.Url("/big"));
    ASSERT_NE(file, nullptr);
    // The piece size divides neither the body nor its 4096-byte pattern blocks, so reads cross the
    // block borders at changing offsets.
    const std::string got = ReadAll(file, 100000);
    EXPECT_EQ(got.size(), body.size());
    // Compared as a bool so that a mismatch does not print two texts of 10 MiB.
    EXPECT_TRUE(got == body);
    InternetCloseHandle(file);
}

TEST_F(WinInetTest, AnErrorStatusStillOpensWithItsBody)
{
    cLoopbackHttpServer server(
        [&](int socket, const std::string&) { server.Send(socket, cLoopbackHttpServer::Head(9, 404) + "not found"); });
    // A status of 404 is an answer, not a failed call: the handle opens, and the 9 bytes announced
    // in the head can be read.
    HINTERNET file = Open(server.Url("/missing"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file, 64), "not found");
    InternetCloseHandle(file);
}

TEST_F(WinInetTest, AServerThatNeverAnswersTimesOut)
{
    cLoopbackHttpServer server([&](int, const std::string&) { server.WaitUnlessStopping(60s); });
    const auto start = tClock::now();
    EXPECT_EQ(Open(server.Url("/")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    // The limit is 2 x 300 ms + 1 s = 1.6 s, far below the 60 s for which the handler holds back
    // its answer.
    EXPECT_LT(tClock::now() - start, 2 * kTimeoutMs * 1ms + 1s);
}

TEST_F(WinInetTest, AReadOfATrickleReturnsWhatCameWithinTheTimeout)
{
    cLoopbackHttpServer server([&](int socket, const std::string&) {
        server.Send(socket, cLoopbackHttpServer::Head(1000));
        // One byte each 40 ms would need about 40 s for the 1000 announced, while 300 ms let only
        // about seven through. The loop ends early once a byte can't be sent.
        for (int i = 0; i < 1000 && server.Send(socket, "x") == 1 && server.WaitUnlessStopping(40ms); ++i)
        {
        }
    });
    HINTERNET file = Open(server.Url("/slow"));
    ASSERT_NE(file, nullptr);
    char buffer[1024];
    DWORD read = 0;
    const auto start = tClock::now();
    // The read must succeed with part of the data: more than nothing, less than the body, and
    // without starting the time-out afresh for each byte that arrives.
    EXPECT_TRUE(InternetReadFile(file, buffer, sizeof buffer, &read));
    EXPECT_LT(tClock::now() - start, kTimeoutMs * 1ms + 1s);
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, 1000u);
    InternetCloseHandle(file);
}

TEST_F(WinInetTest, AFloodThatIsNotReadIsNotDownloaded)
{
    constexpr std::size_t kFlood = 10 * 1024 * 1024;
    // Written by the handler and polled by the test, hence atomic. It stays 0 until Send has
    // returned, so 0 means that the handler is still sending.
    std::atomic<std::size_t> sent{0};
    const std::string body = Pattern(kFlood);
    cLoopbackHttpServer server(
        [&](int socket, const std::string&) { sent = server.Send(socket, cLoopbackHttpServer::Head(kFlood) + body); });
    HINTERNET file = Open(server.Url("/flood"));
    ASSERT_NE(file, nullptr);
    char buffer[1024];
    DWORD read = 0;
    EXPECT_TRUE(InternetReadFile(file, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, sizeof buffer);
    // Give the server time to push whatever the connection will take.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(InternetCloseHandle(file));
    // Sending can go on for a moment after the close, so give the handler up to 5 s to store its
    // count before it is compared.
    for (const auto end = tClock::now() + 5s; sent == 0 && tClock::now() < end;)
        std::this_thread::sleep_for(10ms);
    EXPECT_LT(sent.load(), kFlood);
}

TEST_F(WinInetTest, RefusedCallsSayWhy)
{
    cLoopbackHttpServer server(
        [&](int socket, const std::string&) { server.Send(socket, cLoopbackHttpServer::Head(0)); });
    // A valid URL handle, needed by the case that sets a session option on the wrong type of
    // handle.
    HINTERNET file = Open(server.Url("/"));
    ASSERT_NE(file, nullptr);
    DWORD value = 1;
    char byte;
    DWORD read;
    const struct
    {
        const char* call;
        // Held as a function so that the call runs inside the loop, after the last error has been
        // cleared, and not while the table is built.
        std::function<bool()> succeeds;
        DWORD error;
    } cases[] = {
        {"scheme file", [&] { return Open(L"file:///etc/passwd") != nullptr; }, ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"scheme ftp", [&] { return Open(L"ftp://127.0.0.1/") != nullptr; }, ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"closed port", [&] { return Open(L"http://127.0.0.1:1/") != nullptr; }, ERROR_INTERNET_CANNOT_CONNECT},
        {"option length", [&] { return InternetSetOptionW(m_session, INTERNET_OPTION_CONNECT_TIMEOUT, &value, 2); },
         ERROR_INTERNET_BAD_OPTION_LENGTH},
        {"unknown option", [&] { return InternetSetOptionW(m_session, 9999, &value, 4); }, ERROR_INVALID_PARAMETER},
        {"option on a URL handle", [&] { return InternetSetOptionW(file, INTERNET_OPTION_CONNECT_TIMEOUT, &value, 4); },
         ERROR_INTERNET_INCORRECT_HANDLE_TYPE},
        {"read of a session", [&] { return InternetReadFile(m_session, &byte, 1, &read); },
         ERROR_INTERNET_INCORRECT_HANDLE_TYPE},
        {"made-up handle", [&] { return InternetReadFile(reinterpret_cast<HINTERNET>(0x42), &byte, 1, &read); },
         ERROR_INVALID_HANDLE},
        {"proxy name",
         [&] { return InternetOpenW(L"a", INTERNET_OPEN_TYPE_PRECONFIG, L"proxy:8080", nullptr, 0) != nullptr; },
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
    {
        // Without the reset an error left by the case before could pass for this one; the two
        // scheme cases expect the same code.
        SetLastError(0);
        EXPECT_FALSE(c.succeeds()) << c.call;
        EXPECT_EQ(GetLastError(), c.error) << c.call;
    }
    InternetCloseHandle(file);
}

TEST_F(WinInetTest, ClosingTheSessionClosesItsUrlHandles)
{
    cLoopbackHttpServer server(
        [&](int socket, const std::string&) { server.Send(socket, cLoopbackHttpServer::Head(0)); });
    HINTERNET file = Open(server.Url("/"));
    ASSERT_NE(file, nullptr);
    // Closing the session must also end the URL handle that is still open, so the later close of
    // file fails as an invalid handle, just like a second close of the session.
    EXPECT_TRUE(InternetCloseHandle(m_session));
    EXPECT_FALSE(InternetCloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetCloseHandle(m_session));
    // Keeps TearDown from closing the session again.
    m_session = nullptr;
}

} // namespace
