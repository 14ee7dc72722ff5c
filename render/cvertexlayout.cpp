/*
 * Turns a list of vertex attributes into the OpenGL array state that reads them from the buffer
 * bound to GL_ARRAY_BUFFER. The Add calls fill the list, Apply or one of the Enable calls points
 * the arrays, and Disable switches them off after drawing. The list must not change between Apply
 * and Disable, since both derive the generic indices by walking it.
 */
#include "render/cvertexlayout.h"

#include "render/glbufferobjects.h"

namespace
{

// With a buffer bound, OpenGL reads the pointer argument as a byte offset into it, so the number
// travels as an address.
const void* Offset(std::uint64_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

cVertexLayout cVertexLayout::MakeVertexLayout()
{
    cVertexLayout layout;
    layout.AddFloat3(stVertexAttribute::KindPosition, 0);
    layout.AddColourBytes();
    layout.AddFloat3(stVertexAttribute::KindNormal, 16);
    return layout;
}

// Sets the stride to 48 whatever it was before, so a different SetStride has to follow this call.
void cVertexLayout::AddFloat3(std::uint32_t kind, std::uint32_t offset)
{
    m_Attributes.push_back({kind, GL_FLOAT, 3, 0, offset});
    m_Stride = kVertexStride;
}

void cVertexLayout::AddColourBytes()
{
    // glColorPointer scales unsigned bytes itself (255 becomes 1.0), so the normalised field plays
    // no part here.
    m_Attributes.push_back({stVertexAttribute::KindColour, GL_UNSIGNED_BYTE, 3, 0, kColourOffset});
    m_Stride = kVertexStride;
}

void cVertexLayout::ApplyClientArray(const stVertexAttribute& a) const
{
    const GLsizei stride = GLsizei(m_Stride);
    switch (a.kind)
    {
    case stVertexAttribute::KindPosition:
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(GLint(a.count), a.type, stride, Offset(a.offset));
        break;
    case stVertexAttribute::KindColour:
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GLint(a.count), a.type, stride, Offset(a.offset));
        break;
    case stVertexAttribute::KindNormal:
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(a.type, stride, Offset(a.offset));
        break;
    default:
        break;
    }
}

// The running index and offset advance for generic attributes only, whose own offset field is not
// read. Three floats followed by four unsigned bytes get index 0 at byte 0 and index 1 at byte 12.
void cVertexLayout::Apply() const
{
    GLuint index = 0;
    std::uint64_t offset = 0;
    for (const stVertexAttribute& a : m_Attributes)
    {
        if (a.kind != stVertexAttribute::KindGeneric)
        {
            ApplyClientArray(a);
            continue;
        }
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, GLint(a.count), a.type, a.normalised ? GL_TRUE : GL_FALSE, GLsizei(m_Stride),
                              Offset(offset));
        ++index;
        offset += std::uint64_t(GLTypeSize(a.type)) * a.count;
    }
}

void cVertexLayout::EnableFirst(std::uint32_t kind) const
{
    for (const stVertexAttribute& a : m_Attributes)
        if (a.kind == kind)
        {
            ApplyClientArray(a);
            return;
        }
}

void cVertexLayout::EnablePositions() const { EnableFirst(stVertexAttribute::KindPosition); }

void cVertexLayout::EnableNormals() const { EnableFirst(stVertexAttribute::KindNormal); }

void cVertexLayout::EnableColours() const { EnableFirst(stVertexAttribute::KindColour); }

void cVertexLayout::Disable() const
{
    // Counts generic attributes in the same order as Apply, so the indices match.
    GLuint index = 0;
    for (const stVertexAttribute& a : m_Attributes)
    {
        switch (a.kind)
        {
        case stVertexAttribute::KindGeneric:
            glDisableVertexAttribArray(index++);
            break;
        case stVertexAttribute::KindPosition:
            glDisableClientState(GL_VERTEX_ARRAY);
            break;
        case stVertexAttribute::KindColour:
            glDisableClientState(GL_COLOR_ARRAY);
            break;
        case stVertexAttribute::KindNormal:
            glDisableClientState(GL_NORMAL_ARRAY);
            break;
        default:
            break;
        }
    }
}
