#pragma once
// IStream over memory (CreateStreamOnHGlobal) and over a file (SHCreateStreamOnFileW).
//
// Read and Write move the position; Read past the end reads what is there (a short count, S_OK),
// Write past the end grows the stream. Seek answers the new position; a position before the start
// is refused with STG_E_INVALIDFUNCTION. Stat answers the size (STATFLAG_NONAME is implied: no name
// is returned).
#include "platform/com/unknown.h"
#include "platform/win32/files.h"
#include "platform/win32/globalmemory.h"

union LARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGTY_STREAM = 2;

struct STATSTG
{
    LPOLESTR pwcsName; // always null here
    DWORD type;        // STGTY_STREAM
    ULARGE_INTEGER cbSize;
    DWORD grfMode;
};

struct ISequentialStream : IUnknown
{
    virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* bytesRead) = 0;
    virtual HRESULT Write(const void* buffer, ULONG bytes, ULONG* bytesWritten) = 0;
};
ZYLDOR_DECLARE_IID(ISequentialStream, "0C733A30-2A1C-11CE-ADE5-00AA0044773D");

struct IStream : ISequentialStream
{
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};
ZYLDOR_DECLARE_IID(IStream, "0000000C-0000-0000-C000-000000000046");
using LPSTREAM = IStream*;

// A stream on a global block (null: a new empty one). Its size starts as the block's size; the
// block grows with the stream. fDeleteOnRelease: the block is freed with the stream.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL fDeleteOnRelease, LPSTREAM* stream);
// The block under a stream made by CreateStreamOnHGlobal.
HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* block);
// STGM_READ, STGM_WRITE or STGM_READWRITE, with STGM_CREATE to create or truncate the file.
HRESULT SHCreateStreamOnFileW(LPCWSTR file, DWORD mode, LPSTREAM* stream);
