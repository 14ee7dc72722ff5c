/*
 * Wraps buffer names so that construction creates and fills a buffer and destruction deletes it,
 * with free helpers for mapping and for binding with a layout. Creation leaves the buffer bound to
 * its target.
 */
#include "render/glbufferobjects.h"

#include "render/cvertexlayout.h"

namespace
{

GLuint MakeBuffer(GLenum target, const void* data, GLsizeiptr size, GLenum usage)
{
    // Stands for the whole group of buffer entry points; the calls below are not tested
    // separately.
    if (!glGenBuffers)
        return 0;
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name == 0)
        return 0;
    glBindBuffer(target, name);
    glBufferData(target, size, data, usage);
    return name;
}

void DeleteBuffer(GLuint name)
{
    if (name != 0 && glDeleteBuffers)
        glDeleteBuffers(1, &name);
}

} // namespace

CVertexBuffer::CVertexBuffer(const void* data, std::uint32_t size, GLenum usage)
    : m_Name(MakeBuffer(GL_ARRAY_BUFFER, data, GLsizeiptr(size), usage))
{
}

CVertexBuffer::~CVertexBuffer() { DeleteBuffer(m_Name); }

void CVertexBuffer::Bind(bool bind) { glBindBuffer(GL_ARRAY_BUFFER, bind ? m_Name : 0); }

// The count is widened before the multiplication by 4 bytes per index, so 6 indices give 24 bytes
// and large counts do not wrap in 32 bits.
CIndexBuffer::CIndexBuffer(const std::uint32_t* indices, std::uint32_t count, GLenum usage)
    : m_Name(MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, GLsizeiptr(count) * 4, usage)), m_Count(count)
{
}

CIndexBuffer::~CIndexBuffer() { DeleteBuffer(m_Name); }

void CIndexBuffer::Bind(bool bind) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bind ? m_Name : 0); }

void* MapVertexBuffer(CVertexBuffer* buffer, GLint& size)
{
    // Stays bound after the return, because UnmapVertexBuffer unmaps whatever GL_ARRAY_BUFFER then
    // holds. Bind no other vertex buffer in between.
    buffer->Bind(true);
    size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    return glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

void UnmapVertexBuffer(CVertexBuffer* buffer)
{
    glUnmapBuffer(GL_ARRAY_BUFFER);
    buffer->Bind(false);
}

void BindWithLayout(CVertexBuffer* buffer, const cVertexLayout* layout)
{
    // Must come first, as attribute pointers refer to the buffer bound when they are set.
    buffer->Bind(true);
    layout->Apply();
}

std::uint32_t GLTypeSize(GLenum type)
{
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    default:
        return 0;
    }
}
