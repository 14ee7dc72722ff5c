/*
 * Creates buffer stores and overwrites them in place, reading the stored size back from the driver
 * both to confirm an allocation and to decide whether an update fits.
 */
#include "render/glbuffers.h"

#include <climits>
#include <cstring>

namespace
{

// The bound buffer holds exactly size bytes.
bool BoundStoreHasSize(GLenum target, GLsizeiptr size)
{
    // A failed query leaves -1, which matches no accepted size.
    GLint stored = -1;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &stored);
    return size >= 0 && size <= INT_MAX && stored == static_cast<GLint>(size);
}

} // namespace

GLuint CreateGLBuffer(GLuint id, const void* data, GLsizeiptr size, GLenum target)
{
    if (!glGenBuffers)
        return 0;
    if (id == 0)
    {
        glGenBuffers(1, &id);
        if (id == 0)
            return 0;
    }
    glBindBuffer(target, id);
    glBufferData(target, size, data, GL_DYNAMIC_DRAW);
    // glBufferData returns no result, so a refused allocation is recognised by the size read back.
    if (!BoundStoreHasSize(target, size))
    {
        glDeleteBuffers(1, &id);
        id = 0;
    }
    glBindBuffer(target, 0);
    return id;
}

bool UpdateGLBuffer(GLuint id, const void* data, GLsizeiptr size)
{
    if (id == 0 || !glBindBuffer)
        return false;
    // The upload does not depend on the target, so index buffers go through GL_ARRAY_BUFFER too.
    glBindBuffer(GL_ARRAY_BUFFER, id);
    bool updated = false;
    // The exact match keeps the copy below within the mapping and leaves no old bytes behind it.
    if (data && BoundStoreHasSize(GL_ARRAY_BUFFER, size))
    {
        if (void* mapped = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY))
        {
            std::memcpy(mapped, data, static_cast<size_t>(size));
            glUnmapBuffer(GL_ARRAY_BUFFER);
            updated = true;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return updated;
}
