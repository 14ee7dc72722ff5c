#pragma once
// The WinINet calls of the add-in's update check: a session handle (InternetOpenW) with its
// time-outs, a URL handle (InternetOpenUrlW) that fetches one HTTP or HTTPS address, reads of
// its body, and closing. libcurl does the transfer.
//
// Bounds, as WinINet's own time-outs give them: opening a URL takes at most the connect time-out
// plus the receive time-out (the response's headers must have arrived by then), and one read
// takes at most the receive time-out. A read waits until it can fill the caller's buffer, the body
// ends or the held window is full; when the time-out passes first it returns what has arrived, or
// fails with ERROR_INTERNET_TIMEOUT when nothing has. Of a body the caller does not read, at most
// a small window is held in memory: the transfer waits until the caller reads on.
//
// Only the http and https schemes are fetched (redirects too); certificates are verified. As in
// WinINet, an HTTP error status still opens the URL: its body is what the reads return.
// Every failure answers null or FALSE with the reason in GetLastError. A handle that is not open
// (never made, or closed) fails with ERROR_INVALID_HANDLE; closing a session closes its URL
// handles as well.
#include "platform/win32/windows.h"

#include <cstdint>

using HINTERNET = void*;
using DWORD_PTR = std::uintptr_t;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0; // the system's proxy settings (the environment's)
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;    // no proxy

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_CONNECT_RETRIES = 3;
constexpr DWORD INTERNET_OPTION_SEND_TIMEOUT = 5;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
constexpr DWORD INTERNET_OPTION_DATA_SEND_TIMEOUT = 7;
constexpr DWORD INTERNET_OPTION_DATA_RECEIVE_TIMEOUT = 8;

constexpr DWORD INTERNET_FLAG_TRANSFER_ASCII = 0x00000001; // FTP only; HTTP ignores it
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100; // asks proxies for a fresh copy
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000; // there is no cache to write here
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;         // nor one to read

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_BAD_OPTION_LENGTH = 12010;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_INVALID_CERT = 12169;

// flags must be 0; a proxy name or bypass list is refused (nothing here sets one up).
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);

// The time-outs (milliseconds) and the connect retries of a session, each a 4-byte value; URL
// handles opened afterwards use them. The send time-outs are kept and not needed: a request here is
// one small GET that goes out with the connection. The connect retries are kept too: libcurl tries
// each address a name resolves to once, which is what the count governs in WinINet.
BOOL InternetSetOptionW(HINTERNET session, DWORD option, LPVOID buffer, DWORD length);

// headers: extra request header lines separated by CR LF; length (DWORD)-1 when they are
// NUL-terminated. context is unused: there are no status callbacks.
HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);

// *read is 0 (with TRUE) once the body has ended.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);

constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
// Only HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER: the final response's status as a 4-byte
// number (a body-less answer that opened gives its status too). index is unused and may be null.
BOOL HttpQueryInfoW(HINTERNET file, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);

BOOL InternetCloseHandle(HINTERNET handle);
