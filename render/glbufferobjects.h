#pragma once
// OpenGL buffer objects with one owner each. They need a current context whose buffer entry
// points LoadGLExtensions resolved, and check nothing: a failed creation shows as name 0, which
// the owner tests. A buffer's name belongs to the context it was made in; destroying the object
// deletes the name in whatever context is current, so an owner that finds another context current
// abandons the name instead.
#include <cstdint>

#include "render/glextensions.h"

class cVertexLayout;

class IGLBuffer
{
public:
    virtual ~IGLBuffer() = default;
    // Binds the buffer to its target, or name 0 to that target when bind is false.
    virtual void Bind(bool bind) = 0;
};

class CVertexBuffer : public IGLBuffer
{
public:
    // A new GL_ARRAY_BUFFER filled with size bytes of data; left bound.
    CVertexBuffer(const void* data, std::uint32_t size, GLenum usage);
    ~CVertexBuffer() override;
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    void Bind(bool bind) override;
    GLuint GetName() const { return m_Name; }
    // Forgets the name without deleting it (it belongs to a context that is not current).
    void Abandon() { m_Name = 0; }

private:
    GLuint m_Name = 0;
};

class CIndexBuffer : public IGLBuffer
{
public:
    // A new GL_ELEMENT_ARRAY_BUFFER of count 32-bit indices (null with count 0 gives a valid empty
    // buffer); left bound.
    CIndexBuffer(const std::uint32_t* indices, std::uint32_t count, GLenum usage);
    ~CIndexBuffer() override;
    CIndexBuffer(const CIndexBuffer&) = delete;
    CIndexBuffer& operator=(const CIndexBuffer&) = delete;

    void Bind(bool bind) override;
    GLuint GetName() const { return m_Name; }
    std::uint32_t GetCount() const { return m_Count; }
    void Abandon() { m_Name = 0; }

private:
    GLuint m_Name = 0;
    std::uint32_t m_Count;
};

// Binds the buffer and maps it write-only; size receives GL_BUFFER_SIZE. Null on failure.
void* MapVertexBuffer(CVertexBuffer* buffer, GLint& size);
// Unmaps and unbinds.
void UnmapVertexBuffer(CVertexBuffer* buffer);
// Binds the buffer, then points the layout's arrays at it.
void BindWithLayout(CVertexBuffer* buffer, const cVertexLayout* layout);
// Bytes of one component: 1 for GL_UNSIGNED_BYTE, 4 for GL_UNSIGNED_INT and GL_FLOAT, else 0.
std::uint32_t GLTypeSize(GLenum type);
