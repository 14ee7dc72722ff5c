#pragma once
// The OpenGL buffer objects of the point-cloud display, as the geometry core sees them. The core
// sits below the renderer, so it never calls OpenGL itself: the renderer installs an uploader
// (over its buffer helpers and entry points) once it has a context, and the core's display
// buffers go through it. Without an uploader every creation fails (name 0), which the callers
// handle as a buffer that cannot be made.
//
// Every call needs the renderer's context current on the calling thread.

#include <cstdint>

class IGLBufferUploader
{
public:
    virtual ~IGLBufferUploader() = default;

    // A new buffer holding bytes bytes from data, as vertex data or as index data (elements);
    // 0 when it cannot be made at that size.
    virtual std::uint32_t CreateBuffer(const void* data, std::uint64_t bytes, bool elements) = 0;
    // Overwrites buffer name in place when it holds exactly bytes bytes; false otherwise (the
    // buffer is then unchanged).
    virtual bool UpdateBuffer(std::uint32_t name, const void* data, std::uint64_t bytes) = 0;
    // Deletes one buffer; name 0 is ignored.
    virtual void DeleteBuffer(std::uint32_t name) = 0;
};

// The process-wide uploader, or null; installing null removes it.
IGLBufferUploader* GetGLBufferUploader();
void SetGLBufferUploader(IGLBufferUploader* uploader);

// Buffer name handling shared by the display buffers, following the refill rule of the renderer:
// refill in place when the size matches, otherwise replace the buffer by a new one.
namespace glbuffers
{

// Deletes the buffer (when the name is not 0) and zeroes the name.
void Release(std::uint32_t& name);
// name holds the data afterwards (refilled, or a new buffer replacing the old one), or is 0.
void Refill(std::uint32_t& name, const void* data, std::uint64_t bytes, bool elements);

} // namespace glbuffers
