/*
 * Opens a WinINet session, limits its waits, fetches the address and compares the version at the
 * start of the reply with the running one. A step that fails ends the check at once, and the
 * outcome tells a missing answer from an error status. The handles are closed by their wrappers on
 * every return path.
 */
#include "zdforsw/updates/csoftwareupdateschecker.h"

#include "platform/wininet/wininet.h"

namespace
{

constexpr DWORD kReadBytes = 1024;
constexpr DWORD kTimeoutMs = 1000;
constexpr DWORD kConnectRetries = 4;
// These flags go round the local cache and ask proxies for a fresh copy, since a cached file could
// hide a newer version.
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_TRANSFER_ASCII;

// Closes the handle when it leaves scope.
class cInternetHandle
{
public:
    explicit cInternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~cInternetHandle()
    {
        if (m_handle != nullptr)
            InternetCloseHandle(m_handle);
    }
    // Copying is forbidden because two owners would close the same handle twice.
    cInternetHandle(const cInternetHandle&) = delete;
    cInternetHandle& operator=(const cInternetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

} // namespace

bool cSoftwareUpdatesChecker::IsNewerVersionAvailable(const wchar_t* address, std::uint16_t major, std::uint16_t minor,
                                                      std::uint16_t build, std::uint16_t revision)
{
    return CheckVersion(address, {major, minor, build, revision}) == eOutcome::Newer;
}

cSoftwareUpdatesChecker::eOutcome cSoftwareUpdatesChecker::CheckVersion(const wchar_t* address,
                                                                        const tSoftwareVersion& running)
{
    if (address == nullptr)
        return eOutcome::Unknown;
    const cInternetHandle session(InternetOpenW(L"Update check", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (session.Get() == nullptr)
        return eOutcome::Unknown;
    const struct
    {
        DWORD option;
        DWORD value;
    } options[] = {
        {INTERNET_OPTION_CONNECT_TIMEOUT, kTimeoutMs},   {INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, kTimeoutMs},
        {INTERNET_OPTION_DATA_SEND_TIMEOUT, kTimeoutMs}, {INTERNET_OPTION_SEND_TIMEOUT, kTimeoutMs},
        {INTERNET_OPTION_RECEIVE_TIMEOUT, kTimeoutMs},   {INTERNET_OPTION_CONNECT_RETRIES, kConnectRetries},
    };
    // The options are set on the session before the URL is opened, because handles opened from it
    // inherit them. Results are ignored: a refused option leaves its default and the check goes
    // on.
    for (const auto& option : options)
    {
        DWORD value = option.value;
        InternetSetOptionW(session.Get(), option.option, &value, sizeof value);
    }
    // Declared after the session, so it is destroyed first and the request closes before its
    // parent.
    const cInternetHandle file(InternetOpenUrlW(session.Get(), address, nullptr, DWORD(-1), kOpenFlags, 0));
    if (file.Get() == nullptr)
        return eOutcome::Unknown;
    // An error status (no version file, a server fault) still opens the URL: its body is the
    // server's error page, not a version.
    DWORD status = 0, length = sizeof status;
    if (!HttpQueryInfoW(file.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr))
        return eOutcome::Unknown;
    // A 404, for example, ends here as NoVersion, while a 200 goes on to the body.
    if (status < 200 || status >= 300)
        return eOutcome::NoVersion;

    // The two spare bytes stay zero, so even a full read of 1024 bytes is followed by a zero wide
    // character.
    std::uint8_t buffer[kReadBytes + 2] = {};
    DWORD read = 0;
    // A successful read of 0 bytes means an empty body, which counts as no answer.
    if (!InternetReadFile(file.Get(), buffer, kReadBytes, &read) || read == 0)
        return eOutcome::Unknown;
    const tSoftwareVersion offered = ParseVersionText(buffer, read);
    return IsNewerVersion(offered, running) ? eOutcome::Newer : eOutcome::NotNewer;
}
