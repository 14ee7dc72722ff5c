#pragma once
// Global memory blocks (HGLOBAL), as streams on memory use them. Blocks are always movable:
// GlobalLock gives the address of the bytes, valid until the block is resized or freed. New bytes
// are zero.
#include "platform/win32/windows.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when out of memory. flags: any combination of the above (all blocks behave as movable).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null when out of memory; the block is then unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null on success, the block itself when it is not one.
HGLOBAL GlobalFree(HGLOBAL block);
