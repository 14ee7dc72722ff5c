#pragma once
// Module handles and paths, and the version resource of the build's own modules.
//
// A module handle is the load address of a loaded ELF object (the program or a shared library),
// found from any address inside it through dladdr. The version resource is not stored in the
// files: every module of this build answers the version the build gives (the project version of
// CMake, as file and product version), and any other file has none.
#include "platform/win32/windows.h"

using HINSTANCE = struct HINSTANCE__*;
using HMODULE = HINSTANCE;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// Only with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS (moduleName is then an address inside the
// module); reference counts are never changed, whether or not UNCHANGED_REFCOUNT is given.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// The module's full path (module null: the program's). A buffer too small receives as much as fits
// with a terminator; the result is then `size` with ERROR_INSUFFICIENT_BUFFER. Else the length.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; // major << 16 | minor
    DWORD dwFileVersionLS; // patch << 16 | tweak
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;

// The size of the version block of a file, 0 with ERROR_RESOURCE_TYPE_NOT_FOUND when it has none.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Only the root block "\" (a VS_FIXEDFILEINFO inside `block`).
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
