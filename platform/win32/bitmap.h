#pragma once
// Device-independent bitmaps behind GDI handles: loading one from a module's bitmap resources or
// from a file (LoadImageW), its description (GetObjectW) and its deletion (DeleteObject).
//
// A module's bitmap resource n is the file "n.bmp" in the module's folder (a name that is not a
// number: "name.bmp"), installed there by the build; the null module is the program. Only
// uncompressed 24- and 32-bit files load; every size in the file is checked against its length,
// so a short or inconsistent file fails with ERROR_INVALID_DATA before anything is allocated.
#include "platform/win32/bitmaphandle.h"
#include "platform/win32/module.h"
#include "platform/win32/windows.h"

constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// An integer resource id in the place of a resource name.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// The description GetObjectW gives of a bitmap; bmBits points to the handle's top row.
struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Only IMAGE_BITMAP, at the file's own size (cx and cy must be 0). With LR_LOADFROMFILE, name is the
// file's path and module is not used. Null on failure (GetLastError: ERROR_FILE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_DATA, ERROR_INVALID_PARAMETER).
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// Fills a BITMAP of a bitmap LoadImageW made: the bytes written, or 0 for another handle or a
// buffer smaller than a BITMAP.
int GetObjectW(HBITMAP bitmap, int size, LPVOID out);
// Frees a bitmap LoadImageW made; FALSE for any other handle.
BOOL DeleteObject(HBITMAP bitmap);
