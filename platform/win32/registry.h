#pragma once
// The Win32 registry calls the system makes, over a store of our own (cRegistryStore).
//
// Behaviour follows the Windows registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are trees of
// keys with typed values; HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes; key and value
// names compare without regard to case and keep the case they were created with; sub-keys enumerate
// in name order, values in the order they were first written. Every call returns ERROR_SUCCESS or a
// Windows error code and never throws.
//
// Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) cross these calls as wchar_t arrays, and their
// byte lengths count sizeof(wchar_t) bytes per character, so a caller sizes its buffers in wchar_t
// as it would on Windows. The store keeps them as UTF-16 (in memory and in its file), so a text
// reads back exactly as written; bytes of a trailing partial wchar_t are dropped.
//
// Persistence: every change is written through to the store file at once (see cRegistryStore for
// where it lives and how it is written), and every call first re-reads the file when another
// process has replaced it, so one process sees what another wrote.
#include "platform/win32/windows.h"

#include <cstdint>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using ULONG_PTR = std::uintptr_t;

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

#ifndef ZYLDOR_WIN32_SECURITY_ATTRIBUTES_DEFINED
#define ZYLDOR_WIN32_SECURITY_ATTRIBUTES_DEFINED
// Completes the declaration in windows.h. Accepted and ignored by the registry calls: the
// stand-in has no security descriptors and no handle inheritance.
struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
#endif

// Predefined keys, as on 64-bit Windows (the 32-bit value sign-extended). Macros, so that static
// initialisers in other files may use them.
#define HKEY_CLASSES_ROOT                                                                                              \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000000u)))))
#define HKEY_CURRENT_USER                                                                                              \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000001u)))))
#define HKEY_LOCAL_MACHINE                                                                                             \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000002u)))))

// Results beyond those of windows.h (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER).
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_KEY_DELETED = 1018;

// Access rights (REGSAM). KEY_WOW64_* are accepted and ignored: there is one view of the store.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Value types. Any other number is stored and returned as raw bytes, as on Windows.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// RegCreateKeyExW options and dispositions. Only non-volatile keys exist.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Names: a key name is 1 to 255 UTF-16 units without a backslash (a sub-key path joins names with
// backslashes; one trailing backslash is allowed); a value name is at most 16383 units, the empty
// or null name being the key's default value.

// Creates the sub-key path below hKey (every missing level) or opens it when it exists. lpSubKey
// must not be null; an empty path opens hKey itself. lpClass, lpSecurityAttributes and Reserved are
// ignored. *phkResult is null on failure.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);

// Opens an existing sub-key (null or empty: a new handle to hKey's own key). ERROR_FILE_NOT_FOUND
// when any level is missing; *phkResult is null on failure.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Releases a handle. Closing a predefined key succeeds and does nothing.
LSTATUS RegCloseKey(HKEY hKey);

// Writes a value (KEY_SET_VALUE), replacing any value of that name and type. lpData may be null
// only when cbData is 0.
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);

// Reads a value (KEY_QUERY_VALUE). lpType, when given, receives the type. With lpData null and
// lpcbData given, *lpcbData receives the size. With lpData given, lpcbData is required and holds the
// buffer size; a buffer smaller than the value gives ERROR_MORE_DATA with the size in *lpcbData and
// the buffer untouched; otherwise the data is copied and *lpcbData is its size. Text is returned as
// stored: no terminator is added. lpReserved must be null.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);

// Deletes one value (KEY_SET_VALUE); ERROR_FILE_NOT_FOUND when there is none of that name.
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);

// Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED when it has some); an
// empty path deletes hKey's own key. Predefined keys cannot be deleted.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

// Deletes a sub-key with everything below it; with lpSubKey null or empty, deletes every sub-key and value
// of hKey's own key but keeps the key. The handle needs DELETE, KEY_ENUMERATE_SUB_KEYS and
// KEY_QUERY_VALUE, and KEY_SET_VALUE when values go.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);

// The dwIndex-th sub-key in name order (KEY_ENUMERATE_SUB_KEYS). *lpcchName holds the buffer size
// in wchar_t, terminator included, and receives the name's length without it; a buffer too small
// gives ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS past the last sub-key. Keys have no class: a class
// buffer receives empty text. lpReserved must be null.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);

// The dwIndex-th value in the order the values were first written (KEY_QUERY_VALUE); the name
// follows RegEnumKeyExW's protocol and the data RegQueryValueExW's.
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Counts and longest lengths of a key (KEY_QUERY_VALUE): sub-keys, the longest sub-key name and
// value name in wchar_t without terminator, values, the largest value in bytes. Every output is
// optional; the class is empty and the security descriptor size 0.
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime);

// Not Win32: the stand-in's registry writes a file, and a registration of hundreds of values
// would write it hundreds of times. Changes made by this process between the two calls are written
// once, at the outermost end (groups nest); other processes see them together then. The end
// answers ERROR_CANTWRITE when that write failed, and then every change of the group is undone.
void RegBeginWriteGroupStandIn();
LSTATUS RegEndWriteGroupStandIn();

// Forgets every open handle and everything loaded, as ending the process would; the next call
// finds the store file again (its location may have changed) and reads it. For tests.
void RegResetStandIn();
