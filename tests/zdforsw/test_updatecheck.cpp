// The update check: the maker's addresses from the settings, and the check itself against
// servers of the test's own on 127.0.0.1 that answer, never answer, trickle or flood.
#include "appservices/cregistrysettings.h"
#include "tests/support/loopbackhttpserver.h"
#include "tests/support/scratchregistry.h"
#include "tests/support/utf16lebytes.h"
#include "zdforsw/updates/csoftwareupdateschecker.h"
#include "zdforsw/updates/updateendpoints.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>

namespace
{

using namespace std::chrono_literals;
using tClock = std::chrono::steady_clock;
using eOutcome = cSoftwareUpdatesChecker::eOutcome;

// A fresh registry, and no proxy between the check and the loopback servers.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // A proxy configured in the environment would otherwise be sent the requests meant for the
    // loopback servers. The last argument replaces a value that is already set.
    void SetUp() override { ::setenv("no_proxy", "127.0.0.1", 1); }
    void TearDown() override { ::unsetenv("no_proxy"); }

    // The default running version is one step behind the 2|1|22|0 the servers offer, so an answer
    // that is read correctly comes out as Newer.
    static eOutcome Check(const std::wstring& url, tSoftwareVersion running = {2, 1, 21, 0})
    {
        cSoftwareUpdatesChecker checker;
        return checker.CheckVersion(url.c_str(), running);
    }

    cScratchRegistry registry;
};

TEST_F(UpdateCheckTest, TheOfferedVersionIsFetchedAndCompared)
{
    // Declared before the server, whose handler writes to it by reference, so it is destroyed
    // after the server. Each request overwrites the last one.
    std::string request;
    cLoopbackHttpServer server([&](int socket, const std::string& head) {
        request = head;
        const std::string body = Utf16LEBytes(u"2|1|22|0");
        server.Send(socket, cLoopbackHttpServer::Head(body.size()) + body);
    });
    cSoftwareUpdatesChecker checker;
    EXPECT_TRUE(checker.IsNewerVersionAvailable(server.Url("/v").c_str(), 2, 1, 21, 0));
    EXPECT_FALSE(checker.IsNewerVersionAvailable(server.Url("/v").c_str(), 2, 1, 22, 0));
    EXPECT_EQ(Check(server.Url("/v"), {2, 1, 22, 0}), eOutcome::NotNewer);
    EXPECT_NE(request.find("User-Agent: Update check\r\n"), std::string::npos);
}

TEST_F(UpdateCheckTest, NoAnswerIsUnknownAndNeverNewer)
{
    // The handler names the server it belongs to. That works because it is captured by reference
    // and runs only once a request has come in, after construction.
    cLoopbackHttpServer empty(
        [&](int socket, const std::string&) { empty.Send(socket, cLoopbackHttpServer::Head(0)); });
    EXPECT_EQ(Check(empty.Url("/v")), eOutcome::Unknown);
    EXPECT_EQ(Check(L"http://127.0.0.1:1/v"), eOutcome::Unknown);
    EXPECT_EQ(Check(L"file:///etc/hostname"), eOutcome::Unknown);
    cSoftwareUpdatesChecker checker;
    EXPECT_FALSE(checker.IsNewerVersionAvailable(nullptr, 0, 0, 0, 0));
}

// A server without the version file (404) or with a fault (500) answers with an error page: the
// check failed, whatever that page's bytes read as, and the user is never told the version is the
// latest.
TEST_F(UpdateCheckTest, AnErrorStatusIsAFailedCheck)
{
    for (const int status : {404, 500})
        for (const std::string& body : {std::string("<html>Not Found</html>"), Utf16LEBytes(u"9|0|0|0")})
        {
            cLoopbackHttpServer server([&](int socket, const std::string&) {
                server.Send(socket, cLoopbackHttpServer::Head(body.size(), status) + body);
            });
            EXPECT_EQ(Check(server.Url("/v")), eOutcome::NoVersion) << status << " " << body.size();
        }
}

// Each misbehaving server is left within the one-second time-outs of the steps.
TEST_F(UpdateCheckTest, MisbehavingServersDoNotHoldTheCheck)
{
    const std::string version = Utf16LEBytes(u"2|1|22|0");
    // The wait ends early when the server is being stopped, so the 60 seconds hold up the check's
    // connection but not the end of the test.
    cLoopbackHttpServer silent([&](int, const std::string&) { silent.WaitUnlessStopping(60s); });
    cLoopbackHttpServer late([&](int socket, const std::string&) {
        // True means the full five seconds went by; when the server is stopping the answer is
        // dropped.
        if (late.WaitUnlessStopping(5s))
            late.Send(socket, cLoopbackHttpServer::Head(version.size()) + version);
    });
    cLoopbackHttpServer trickle([&](int socket, const std::string&) {
        trickle.Send(socket, cLoopbackHttpServer::Head(version.size()));
        // Each gap of 300 ms is shorter than a one-second time-out, so a limit on the single wait
        // would not end this. Eight characters at two bytes each take 4.8 s, past the 3.5 s
        // allowed, so the time must be limited as a whole.
        for (char byte : version)
            if (trickle.Send(socket, std::string(1, byte)) != 1 || !trickle.WaitUnlessStopping(300ms))
                break;
    });
    // The valid version comes first and the filler after it. Read two bytes at a time the filler
    // holds no digits, and 22 against 21 decides the comparison before the last field matters.
    const std::string flood = version + std::string(10 * 1024 * 1024, '7');
    cLoopbackHttpServer flooding([&](int socket, const std::string&) {
        flooding.Send(socket, cLoopbackHttpServer::Head(flood.size()) + flood);
    });

    const struct
    {
        const char* server;
        std::wstring url;
        std::chrono::milliseconds bound;
        bool answersNewer; // the first 1024 bytes hold the whole version
    } cases[] = {
        {"never answers", silent.Url("/v"), 4s, false},
        {"answers after 5 s", late.Url("/v"), 4s, false},
        {"trickles", trickle.Url("/v"), 3500ms, false},
        {"sends 10 MB", flooding.Url("/v"), 3s, true},
    };
    for (const auto& c : cases)
    {
        // Only the check is timed; all four servers are already running by now.
        const auto start = tClock::now();
        const eOutcome outcome = Check(c.url);
        EXPECT_LT(tClock::now() - start, c.bound) << c.server;
        // For the other three servers only the time counts here, not which outcome is reported.
        if (c.answersNewer)
        {
            EXPECT_EQ(outcome, eOutcome::Newer) << c.server;
        }
    }
}

TEST_F(UpdateCheckTest, AddressesComeFromTheSettingsWhenWellFormed)
{
    cRegistrySettings settings(L"ZYLDOR Test", L"Updates");
    // Read before anything is written to the settings, so this is the fallback that the malformed
    // addresses below must lead back to.
    const std::wstring builtIn = GetUpdateCheckAddress(settings);
    EXPECT_TRUE(builtIn.starts_with(L"https://"));
    EXPECT_TRUE(builtIn.ends_with(L"/updatecheck/zirozeduzerederereriv2.txt"));
    EXPECT_TRUE(GetDownloadPageAddress(settings).ends_with(L"/?p=download_halvenor_solidworks"));

    settings.SetString(L"Preferences", L"UpdateServer", L"http://127.0.0.1:8080");
    EXPECT_EQ(GetUpdateCheckAddress(settings), L"http://127.0.0.1:8080/updatecheck/zirozeduzerederereriv2.txt");
    // The two settings are independent: UpdateServer moves the version file, WebSite moves the
    // download page.
    settings.SetString(L"Preferences", L"WebSite", L"https://example.org");
    EXPECT_EQ(GetDownloadPageAddress(settings), L"https://example.org/?p=download_halvenor_solidworks");

    for (const wchar_t* bad :
         {L"", L"example.org", L"file:///etc", L"https://", L"https://a.org/x?y", L"https://a.org:",
          L"https://a.org:123456", L"https://a b", L"https://.a", L"javascript:alert(1)", L"https://user@a.org"})
    {
        EXPECT_FALSE(IsSiteAddress(bad)) << std::string(bad, bad + std::wcslen(bad)).c_str();
        // Each malformed value replaces the one before it, the first one the working loopback
        // address. The result must be the built-in address, not the last good one.
        settings.SetString(L"Preferences", L"UpdateServer", bad);
        EXPECT_EQ(GetUpdateCheckAddress(settings), builtIn);
    }
}

// The language code comes from a file name in the add-in's folder: only a plain code reaches the
// help address.
TEST_F(UpdateCheckTest, HelpAddressTakesOnlyAPlainLanguageCode)
{
    cRegistrySettings settings(L"ZYLDOR Test", L"Updates");
    settings.SetString(L"Preferences", L"WebSite", L"https://example.org");
    const std::wstring page = L"https://example.org/onlinehelp/vuzivozezadadozizovaz.php?what=freeform&lang=";
    for (const wchar_t* plain : {L"en", L"de", L"jp", L"zh2"})
        EXPECT_EQ(GetOnlineHelpAddress(settings, L"freeform", plain), page + plain);
    // A code that is not plain is replaced as a whole by en, not trimmed: en&what=x would
    // otherwise add a second what parameter to the address. Digits are accepted, as zh2 shows, but
    // not an accented letter or eleven characters.
    for (const wchar_t* crafted : {L"", L"en&what=x", L"en#x", L"en/../..", L"a b", L"abcdefghijk", L"d\u00e9"})
        EXPECT_EQ(GetOnlineHelpAddress(settings, L"freeform", crafted), page + L"en")
            << std::string(crafted, crafted + std::wcslen(crafted)).c_str();
}

} // namespace
