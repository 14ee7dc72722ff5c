#pragma once
// Saved blocks of the window's colour and depth buffers, put back later without drawing the scene
// again. Plain records: the renderer reads the pixels into them and draws them back; these
// operations only size, copy and free the blocks.

#include <cstdint>

#include "platform/win32/windows.h"

#ifndef ZYLDOR_WIN32_RECT_DEFINED
#define ZYLDOR_WIN32_RECT_DEFINED
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
#endif

// |(right - left) * (bottom - top)|, without overflow.
std::uint64_t GetPixelCount(const RECT& rect);

// One float per pixel, row after row.
struct stDepthBuffer
{
    float* data = nullptr;
    RECT rect = {0, 0, 0, 0};
    // Where the renderer draws the block back.
    float rasterX = 0.0f;
    float rasterY = 0.0f;
    float rasterZ = 0.0f;

    stDepthBuffer() = default;
    stDepthBuffer(const stDepthBuffer&) = delete;
    stDepthBuffer& operator=(const stDepthBuffer&) = delete;
    ~stDepthBuffer() { Release(); }

    // Resizes to the source's rectangle and copies rectangle, raster position and pixels; false
    // when the block cannot be allocated.
    bool Assign(const stDepthBuffer& source);
    // Frees the pixels and empties the rectangle; the raster position stays.
    void Release();
};

// Four bytes per pixel (red, green, blue, alpha as read), with the OpenGL pixel format they were
// read in.
struct stColourBuffer
{
    std::uint32_t* data = nullptr;
    RECT rect = {0, 0, 0, 0};
    float rasterX = 0.0f;
    float rasterY = 0.0f;
    float rasterZ = 0.0f;
    std::uint32_t format = 0;

    stColourBuffer() = default;
    stColourBuffer(const stColourBuffer&) = delete;
    stColourBuffer& operator=(const stColourBuffer&) = delete;
    ~stColourBuffer() { Release(); }

    bool Assign(const stColourBuffer& source);
    void Release();
};

// The block is kept when the signed pixel product (right - left) * (bottom - top) stays the same
// (only the rectangle is stored); otherwise it is replaced by one of the new size. False when that
// allocation fails (or the block would exceed 2^30 pixels): the buffer then has the new rectangle and no data, and the next resize
// allocates again.
bool ResizePixelBuffer(stColourBuffer& buffer, const RECT& rect);
// As above, but the block is kept only when width and height both stay the same.
bool ResizeDepthBuffer(stDepthBuffer& buffer, const RECT& rect);

struct stFrameSnapshot
{
    stColourBuffer colour;
    stDepthBuffer depth;

    // Both parts to the rectangle; true only when both succeed.
    bool Resize(const RECT& rect);
    // The colour part (a failure is remembered), then the depth part; true only when both succeed.
    bool Assign(const stFrameSnapshot& source);
    void Release();
};
