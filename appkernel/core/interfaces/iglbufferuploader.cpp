/*
 * Holds the installed uploader in one atomic pointer, which Release and Refill fetch anew on each
 * call.
 */
#include "appkernel/core/interfaces/iglbufferuploader.h"

#include <atomic>

namespace
{

std::atomic<IGLBufferUploader*> g_Uploader{nullptr};

} // namespace

IGLBufferUploader* GetGLBufferUploader() { return g_Uploader.load(); }

void SetGLBufferUploader(IGLBufferUploader* uploader) { g_Uploader.store(uploader); }

namespace glbuffers
{

void Release(std::uint32_t& name)
{
    if (name != 0)
        if (IGLBufferUploader* uploader = GetGLBufferUploader())
            uploader->DeleteBuffer(name);
    name = 0;
}

void Refill(std::uint32_t& name, const void* data, std::uint64_t bytes, bool elements)
{
    IGLBufferUploader* uploader = GetGLBufferUploader();
    // A 1200-byte buffer given 1200 bytes keeps its name; given 1600, UpdateBuffer answers false
    // and the code below replaces it.
    if (uploader && name != 0 && uploader->UpdateBuffer(name, data, bytes))
        return;
    // Zeroes name first, so with no uploader the caller sees 0, not a deleted buffer's name.
    Release(name);
    if (uploader)
        name = uploader->CreateBuffer(data, bytes, elements);
}

} // namespace glbuffers
