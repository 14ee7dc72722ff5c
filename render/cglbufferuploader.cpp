/*
 * Passes buffer requests on to the OpenGL helpers after checking that the 64-bit size fits the
 * signed type they take.
 */
#include "render/cglbufferuploader.h"

#include <limits>

#include "render/glbuffers.h"

namespace
{

// Sizes beyond what the buffer calls take are refused rather than truncated.
bool FitsBufferSize(std::uint64_t bytes)
{
    // In a 32-bit build GLsizeiptr ends at 2147483647, so a 3 GB request is refused.
    return bytes <= static_cast<std::uint64_t>(std::numeric_limits<GLsizeiptr>::max());
}

} // namespace

std::uint32_t cGLBufferUploader::CreateBuffer(const void* data, std::uint64_t bytes, bool elements)
{
    if (!FitsBufferSize(bytes))
        return 0;
    return CreateGLBuffer(0, data, static_cast<GLsizeiptr>(bytes),
                          elements ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER);
}

bool cGLBufferUploader::UpdateBuffer(std::uint32_t name, const void* data, std::uint64_t bytes)
{
    return FitsBufferSize(bytes) && UpdateGLBuffer(name, data, static_cast<GLsizeiptr>(bytes));
}

void cGLBufferUploader::DeleteBuffer(std::uint32_t name)
{
    // The entry point is a pointer that stays null until the extensions are loaded.
    if (name != 0 && glDeleteBuffers)
    {
        const GLuint id = name;
        glDeleteBuffers(1, &id);
    }
}

void InstallGLBufferUploader()
{
    // Static, because the address handed over must outlive this call.
    static cGLBufferUploader uploader;
    SetGLBufferUploader(&uploader);
}
