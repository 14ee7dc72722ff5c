#pragma once
// A frame-buffer cache keeps copies of the rendered frame (colour and depth) in numbered levels,
// so that the renderer can put a finished picture back without drawing the scene again. Each
// level holds one copy of the renderer's viewport. Levels at or above the level count are
// ignored. Everything runs with the renderer's context current; what a cache holds belongs to
// that context.
#include <string>

#include <GL/gl.h>

class cGLRenderer;

class IFrameBufferCache
{
public:
    IFrameBufferCache() = default;
    IFrameBufferCache(const IFrameBufferCache&) = delete;
    IFrameBufferCache& operator=(const IFrameBufferCache&) = delete;
    virtual ~IFrameBufferCache() = default;

    // Drops what the cache held and makes levelCount empty levels for renderer; false when the
    // cache cannot work in the current context.
    virtual bool Init(cGLRenderer* renderer, unsigned levelCount) = 0;
    virtual void ReleaseAll() = 0;
    // The leading levels that hold a copy; counting stops at the first empty one.
    virtual unsigned CachedLevelCount() = 0;
    // Which cache, its level count and its cached level count, one per line.
    virtual void Describe(std::wstring& out) = 0;
    // Copies the viewport of the back (or front) buffer into the level, or puts it back.
    virtual void SaveLevel(unsigned level, bool back) = 0;
    virtual void RestoreLevel(unsigned level, bool back) = 0;
    // The same with the buffer named by its OpenGL enum.
    virtual void SaveLevelBuffer(unsigned level, GLenum buffer) = 0;
    virtual void RestoreLevelBuffer(unsigned level, GLenum buffer) = 0;
};

// The buffer argument that leaves the read or draw buffer as it is.
inline constexpr GLenum kKeepBuffer = 0xFFFFFFFFu;

// "<name>\nOverlays: <levels>\nCurrent cached level: <cached>".
std::wstring DescribeFrameBufferCache(const wchar_t* name, unsigned levelCount, unsigned cachedLevelCount);
