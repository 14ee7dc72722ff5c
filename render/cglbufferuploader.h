#pragma once
// The renderer's side of the geometry core's display buffers: IGLBufferUploader over
// CreateGLBuffer, UpdateGLBuffer and glDeleteBuffers. Install it once the extension entry points
// are loaded (after LoadGLExtensions with a context current); the core's point-cloud buffers go
// through it from then on.
#include "appkernel/core/interfaces/iglbufferuploader.h"

class cGLBufferUploader : public IGLBufferUploader
{
public:
    std::uint32_t CreateBuffer(const void* data, std::uint64_t bytes, bool elements) override;
    bool UpdateBuffer(std::uint32_t name, const void* data, std::uint64_t bytes) override;
    void DeleteBuffer(std::uint32_t name) override;
};

// Makes the process-wide uploader the renderer's (one instance for the whole process).
void InstallGLBufferUploader();
