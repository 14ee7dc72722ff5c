#pragma once
// Files and folders by path: create, write, read, delete, times, the temporary folder.
//
// Paths are wchar_t text, turned into UTF-8 file names with '\' read as '/' (paths of the system
// accept both separators). Share modes are accepted and not enforced: POSIX has no mandatory
// file locks, and the system opens its files one writer at a time.
#include "platform/win32/windows.h"

#include <filesystem>

#ifndef ZYLDOR_WIN32_FILETIME_DEFINED
#define ZYLDOR_WIN32_FILETIME_DEFINED
// 100-nanosecond intervals since 1 January 1601 (UTC), split in two halves as on Windows.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;
#endif
using LPFILETIME = FILETIME*;

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD MAX_PATH = 260;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;

// The file name that a Windows-style path stands for here.
std::filesystem::path PathFromWide(LPCWSTR path);

// Makes one folder; its parent must exist. ERROR_ALREADY_EXISTS when the path exists.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
// INVALID_HANDLE_VALUE on failure. With CREATE_ALWAYS or OPEN_ALWAYS on an existing file,
// GetLastError() answers ERROR_ALREADY_EXISTS after success. Attributes and the template are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous only: overlapped must be null.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL DeleteFileW(LPCWSTR path);
// Creation time is the status-change time (POSIX keeps no birth time everywhere).
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime);
// In the local time zone of the process (TZ), daylight saving included for that moment.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);

// $TMPDIR, else /tmp, with a trailing '/'. Returns the length without terminator, or the size
// needed (terminator included) when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
