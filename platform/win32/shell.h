#pragma once
// The shell calls: the user's local application-data folder and ShellExecuteW.
//
// CSIDL_LOCAL_APPDATA is $XDG_DATA_HOME, else ~/.local/share (the XDG home of per-user data).
//
// ShellExecuteW records every request (see ShellExecuteRequests) and opens nothing, unless the
// environment variable ZYLDOR_SHELL_OPEN is "1": then an "open" (or default) request runs
// xdg-open with the target as its one argument, started directly (never through a shell command
// line, so no character of the target is interpreted). Parameters, folder and show mode are
// recorded only.
#include "platform/win32/windows.h"

#include <string>
#include <vector>

struct HWND__;
using HWND = HWND__*;
using HINSTANCE = struct HINSTANCE__*;

constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr HRESULT E_FOLDER_NOT_FOUND = static_cast<HRESULT>(0x80070002u); // HRESULT of ERROR_FILE_NOT_FOUND

// path receives MAX_PATH characters at most. Only CSIDL_LOCAL_APPDATA, optionally with
// CSIDL_FLAG_CREATE (the folder and its parents are then made); token must be null.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// Above 32 on success, as on Windows: 42 when recorded (and started, when opening is switched
// on); SE_ERR_NOASSOC for a verb other than "open", 2 (file not found) when xdg-open could not start.
constexpr int SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

struct stShellExecuteRequest
{
    HWND owner;
    std::wstring operation; // empty for a null verb
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int showCommand;
};
// Every request of this process so far, oldest first; cleared by ClearShellExecuteRequests.
std::vector<stShellExecuteRequest> ShellExecuteRequests();
void ClearShellExecuteRequests();
