#include "platform/wininet/wininet.h"

#include "platform/win32/textconvert.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using tClock = std::chrono::steady_clock;

// Of a body the caller has not read yet, at most this much (and one more piece from libcurl) is
// held before the transfer waits.
constexpr std::size_t kHeldBytes = 64 * 1024;
constexpr long kMaxRedirects = 10;
// The slice one wait for network activity lasts, so that deadlines are met closely.
constexpr int kPollSliceMs = 50;

struct stTimeouts
{
    DWORD connectMs = 60000;
    DWORD receiveMs = 30000;
    DWORD sendMs = 30000;
    DWORD connectRetries = 5;
};

struct stSession
{
    std::string agent;
    bool direct = false;
    stTimeouts timeouts;
};

// One URL's transfer, driven by the calls that wait on it.
class cTransfer
{
public:
    cTransfer() : m_easy(curl_easy_init()), m_multi(curl_multi_init()) {}
    ~cTransfer()
    {
        if (m_multi != nullptr && m_easy != nullptr && m_added)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy != nullptr)
            curl_easy_cleanup(m_easy);
        if (m_multi != nullptr)
            curl_multi_cleanup(m_multi);
        curl_slist_free_all(m_headers);
    }
    cTransfer(const cTransfer&) = delete;
    cTransfer& operator=(const cTransfer&) = delete;

    bool Valid() const { return m_easy != nullptr && m_multi != nullptr; }
    CURL* Easy() { return m_easy; }
    void AddHeader(const std::string& line) { m_headers = curl_slist_append(m_headers, line.c_str()); }
    curl_slist* Headers() const { return m_headers; }

    bool Start()
    {
        m_added = curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
        return m_added;
    }

    // Drives the transfer until ready() holds, it ends, or the deadline passes; true when
    // ready() holds at the end.
    template <typename Ready>
    bool DriveUntil(tClock::time_point deadline, Ready ready)
    {
        while (!ready() && !m_done)
        {
            int running = 0;
            if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            {
                Finish(CURLE_OUT_OF_MEMORY);
                break;
            }
            CollectEnd();
            if (ready() || m_done)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - tClock::now());
            if (left.count() <= 0)
                break;
            curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), kPollSliceMs)),
                            nullptr);
        }
        return ready();
    }

    // Takes up to count bytes of the held body.
    std::size_t Take(void* out, std::size_t count)
    {
        const std::size_t n = std::min(count, m_held.size());
        std::memcpy(out, m_held.data(), n);
        m_held.erase(0, n);
        if (m_paused && m_held.size() < kHeldBytes)
        {
            m_paused = false;
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
        }
        return n;
    }

    std::size_t Held() const { return m_held.size(); }
    // The held window is full: the transfer waits for the caller to read.
    bool Waiting() const { return m_paused; }
    bool HeadersDone() const { return m_headersDone; }
    long Status() const
    {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    bool Done() const { return m_done; }
    CURLcode Result() const { return m_result; }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        cTransfer& transfer = *static_cast<cTransfer*>(self);
        const std::size_t bytes = size * count;
        if (!transfer.m_held.empty() && transfer.m_held.size() + bytes > kHeldBytes)
        {
            // libcurl keeps this piece and hands it over again once the transfer goes on.
            transfer.m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.m_held.append(data, bytes);
        transfer.m_headersDone = true;
        return bytes;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        cTransfer& transfer = *static_cast<cTransfer*>(self);
        const std::string_view line(data, size * count);
        // The blank line after the final response's headers (not after a 1xx or a redirect).
        if (line == "\r\n" || line == "\n")
        {
            long status = 0;
            curl_easy_getinfo(transfer.m_easy, CURLINFO_RESPONSE_CODE, &status);
            const bool redirect = status >= 300 && status < 400;
            if (status >= 200 && !redirect)
                transfer.m_headersDone = true;
        }
        return size * count;
    }

private:
    void CollectEnd()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
                Finish(message->data.result);
    }
    void Finish(CURLcode result)
    {
        m_done = true;
        m_result = result;
    }

    CURL* m_easy;
    CURLM* m_multi;
    curl_slist* m_headers = nullptr;
    bool m_added = false;
    std::string m_held;
    bool m_paused = false;
    bool m_headersDone = false;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
};

struct stUrlFile
{
    HINTERNET session = nullptr;
    stTimeouts timeouts;
    std::unique_ptr<cTransfer> transfer;
};

struct stHandle
{
    std::mutex mutex;
    std::unique_ptr<stSession> session;
    std::unique_ptr<stUrlFile> file;
};

// Handles are numbers that index this table, so a stale or made-up handle is refused, never
// followed.
class cHandleTable
{
public:
    static cHandleTable& Instance()
    {
        static cHandleTable table;
        return table;
    }

    HINTERNET Add(std::shared_ptr<stHandle> handle)
    {
        std::lock_guard lock(m_mutex);
        const HINTERNET key = reinterpret_cast<HINTERNET>(++m_last);
        m_handles[key] = std::move(handle);
        return key;
    }

    std::shared_ptr<stHandle> Find(HINTERNET key)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(key);
        return it == m_handles.end() ? nullptr : it->second;
    }

    // The handle and, for a session, the URL handles opened on it; the closed handles, for
    // freeing outside the table's lock.
    std::vector<std::shared_ptr<stHandle>> Remove(HINTERNET key)
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<stHandle>> removed;
        const auto it = m_handles.find(key);
        if (it == m_handles.end())
            return removed;
        removed.push_back(it->second);
        const bool session = it->second->session != nullptr;
        m_handles.erase(it);
        if (session)
            for (auto child = m_handles.begin(); child != m_handles.end();)
            {
                const stUrlFile* file = child->second->file.get();
                if (file != nullptr && file->session == key)
                {
                    removed.push_back(child->second);
                    child = m_handles.erase(child);
                }
                else
                    ++child;
            }
        return removed;
    }

private:
    std::mutex m_mutex;
    std::uintptr_t m_last = 0x1000;
    std::map<HINTERNET, std::shared_ptr<stHandle>> m_handles;
};

void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD ErrorOf(CURLcode code)
{
    switch (code)
    {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return ERROR_INTERNET_SEC_INVALID_CERT;
    default:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

tClock::time_point After(DWORD milliseconds) { return tClock::now() + std::chrono::milliseconds(milliseconds); }

HINTERNET Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

BOOL Refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The extra header lines, CR LF separated.
void AddHeaderLines(cTransfer& transfer, std::wstring_view headers)
{
    while (!headers.empty())
    {
        const std::size_t end = headers.find(L"\r\n");
        const std::wstring_view line = headers.substr(0, end);
        if (!line.empty())
            transfer.AddHeader(WideToUtf8(line));
        if (end == std::wstring_view::npos)
            break;
        headers.remove_prefix(end + 2);
    }
}

// http:// or https:// (in any case), the only schemes fetched.
bool HasWebScheme(std::string_view url)
{
    const auto starts = [url](std::string_view scheme) {
        return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    return starts("http://") || starts("https://");
}

} // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags)
{
    if ((accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) || flags != 0 ||
        (proxy != nullptr && *proxy != 0) || (proxyBypass != nullptr && *proxyBypass != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    EnsureCurl();
    auto handle = std::make_shared<stHandle>();
    handle->session = std::make_unique<stSession>();
    handle->session->agent = agent != nullptr ? WideToUtf8(agent) : std::string();
    handle->session->direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
    return cHandleTable::Instance().Add(std::move(handle));
}

BOOL InternetSetOptionW(HINTERNET session, DWORD option, LPVOID buffer, DWORD length)
{
    const std::shared_ptr<stHandle> handle = cHandleTable::Instance().Find(session);
    if (handle == nullptr)
        return Refuse(ERROR_INVALID_HANDLE);
    std::lock_guard lock(handle->mutex);
    if (handle->session == nullptr)
        return Refuse(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    if (buffer == nullptr || length != sizeof(DWORD))
        return Refuse(ERROR_INTERNET_BAD_OPTION_LENGTH);
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof value);
    stTimeouts& timeouts = handle->session->timeouts;
    switch (option)
    {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        timeouts.connectMs = value;
        break;
    case INTERNET_OPTION_CONNECT_RETRIES:
        timeouts.connectRetries = value;
        break;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
        timeouts.sendMs = value;
        break;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
        timeouts.receiveMs = value;
        break;
    default:
        return Refuse(ERROR_INVALID_PARAMETER);
    }
    return TRUE;
}

HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags, DWORD_PTR)
{
    const std::shared_ptr<stHandle> owner = cHandleTable::Instance().Find(session);
    if (owner == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    stSession settings;
    {
        std::lock_guard lock(owner->mutex);
        if (owner->session == nullptr)
            return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        settings = *owner->session;
    }
    if (url == nullptr)
        return Fail(ERROR_INTERNET_INVALID_URL);
    const std::string address = WideToUtf8(url);
    if (!HasWebScheme(address))
        return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);

    auto file = std::make_unique<stUrlFile>();
    file->session = session;
    file->timeouts = settings.timeouts;
    file->transfer = std::make_unique<cTransfer>();
    cTransfer& transfer = *file->transfer;
    if (!transfer.Valid())
        return Fail(ERROR_INTERNET_INTERNAL_ERROR);
    if (headers != nullptr)
        AddHeaderLines(transfer, headersLength == DWORD(-1) ? std::wstring_view(headers)
                                                            : std::wstring_view(headers, headersLength));
    if (flags & INTERNET_FLAG_PRAGMA_NOCACHE)
        transfer.AddHeader("Pragma: no-cache");

    CURL* easy = transfer.Easy();
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<DWORD>(1, settings.timeouts.connectMs)));
    if (settings.direct)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.Headers());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &cTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &cTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (!transfer.Start())
        return Fail(ERROR_INTERNET_INTERNAL_ERROR);

    transfer.DriveUntil(After(settings.timeouts.connectMs) + std::chrono::milliseconds(settings.timeouts.receiveMs),
                        [&transfer] { return transfer.HeadersDone(); });
    if (!transfer.HeadersDone())
    {
        // A body-less answer that ended well still opens.
        if (!transfer.Done())
            return Fail(ERROR_INTERNET_TIMEOUT);
        if (transfer.Result() != CURLE_OK)
            return Fail(ErrorOf(transfer.Result()));
    }
    auto handle = std::make_shared<stHandle>();
    handle->file = std::move(file);
    return cHandleTable::Instance().Add(std::move(handle));
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    if (read == nullptr || (buffer == nullptr && toRead != 0))
        return Refuse(ERROR_INVALID_PARAMETER);
    *read = 0;
    const std::shared_ptr<stHandle> handle = cHandleTable::Instance().Find(file);
    if (handle == nullptr)
        return Refuse(ERROR_INVALID_HANDLE);
    std::lock_guard lock(handle->mutex);
    if (handle->file == nullptr)
        return Refuse(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    cTransfer& transfer = *handle->file->transfer;
    transfer.DriveUntil(After(handle->file->timeouts.receiveMs),
                        [&] { return transfer.Held() >= toRead || transfer.Waiting(); });
    if (transfer.Held() == 0 && toRead != 0)
    {
        if (!transfer.Done())
            return Refuse(ERROR_INTERNET_TIMEOUT);
        if (transfer.Result() != CURLE_OK)
            return Refuse(ErrorOf(transfer.Result()));
    }
    *read = static_cast<DWORD>(transfer.Take(buffer, toRead));
    return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET file, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    if (infoLevel != (HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER) || bufferLength == nullptr)
        return Refuse(ERROR_INVALID_PARAMETER);
    if (buffer == nullptr || *bufferLength < sizeof(DWORD))
    {
        *bufferLength = sizeof(DWORD);
        return Refuse(ERROR_INSUFFICIENT_BUFFER);
    }
    const std::shared_ptr<stHandle> handle = cHandleTable::Instance().Find(file);
    if (handle == nullptr)
        return Refuse(ERROR_INVALID_HANDLE);
    std::lock_guard lock(handle->mutex);
    if (handle->file == nullptr)
        return Refuse(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    const long status = handle->file->transfer->Status();
    if (status <= 0)
        return Refuse(ERROR_HTTP_HEADER_NOT_FOUND);
    const DWORD value = static_cast<DWORD>(status);
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof value;
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    if (cHandleTable::Instance().Remove(handle).empty())
        return Refuse(ERROR_INVALID_HANDLE);
    return TRUE;
}
