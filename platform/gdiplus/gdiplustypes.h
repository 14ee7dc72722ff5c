#pragma once
// The GDI+ value types the system's image code uses: status codes, pixel formats, lock modes,
// rectangles, locked pixel data, codec descriptions and the start-up records.

#include <cstdint>

#include "platform/win32/bitmaphandle.h"
#include "platform/win32/windows.h"

using ULONG_PTR = std::uintptr_t;
using INT = int;

namespace Gdiplus
{

enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};
using GpStatus = Status;

using PixelFormat = INT;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

// Bytes a pixel of the formats this layer holds; 0 for any other format.
constexpr UINT GetPixelFormatBytes(PixelFormat format)
{
    return format == PixelFormat24bppRGB                                       ? 3
           : (format == PixelFormat32bppRGB || format == PixelFormat32bppARGB) ? 4
                                                                               : 0;
}

enum ImageLockMode
{
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004
};

struct Rect
{
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;

    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};
using GpRect = Rect;

// Pixels of a locked rectangle: Scan0 is its top row, Stride the bytes from one row to the next.
struct BitmapData
{
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    Gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    ULONG_PTR Reserved = 0;
};

// One installed encoder or decoder. The texts point into the block the description came in.
struct ImageCodecInfo
{
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// Encoder parameters are accepted and ignored: every encoder here writes with fixed settings.
struct EncoderParameters;

using DebugEventProc = void (*)(INT level, char* message);

struct GdiplusStartupInput
{
    std::uint32_t GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

struct GdiplusStartupOutput
{
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

} // namespace Gdiplus
