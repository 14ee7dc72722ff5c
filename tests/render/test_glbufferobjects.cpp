/*
 * Checks the index and vertex buffer classes, the vertex layout and GLTypeSize against a live
 * OpenGL context. The buffer tests create an object, then ask OpenGL itself for bindings, sizes
 * and contents instead of trusting the object's own getters. The layout tests apply a layout over
 * a bound buffer and read back the array pointers, which OpenGL then reports as byte offsets. The
 * tests unbind and disable what they turned on, since bindings and array switches are state of the
 * context and not of the objects.
 */
#include "rendertest.h"

#include <cstring>
#include <vector>

#include "render/cvertexlayout.h"
#include "render/glbufferobjects.h"

namespace
{

using GLBufferObjectsTest = RenderContextTest;

// The start value -1 is neither a buffer name nor the 0 of an empty binding, so a query that
// writes nothing cannot pass for either.
GLint Binding(GLenum binding)
{
    GLint name = -1;
    glGetIntegerv(binding, &name);
    return name;
}

TEST_F(GLBufferObjectsTest, BuffersAreCreatedBoundAndDeleted)
{
    const std::uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    GLuint indexName = 0;
    {
        CIndexBuffer buffer(indices, 6, GL_DYNAMIC_DRAW);
        indexName = buffer.GetName();
        ASSERT_NE(indexName, 0u);
        EXPECT_EQ(buffer.GetCount(), 6u);
        EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(indexName)) << "left bound";
        GLint size = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // Six indices of 4 bytes each. The query goes to whichever buffer is bound, so it relies
        // on the constructor's binding and has to come before Bind(false).
        EXPECT_EQ(size, 24);
        buffer.Bind(false);
        EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    }
    static const auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(wglGetProcAddress("glIsBuffer"));
    // The buffer's scope has ended, so its destructor must have deleted the name.
    EXPECT_FALSE(isBuffer(indexName));

    // An empty buffer still owns a name, so a nonzero name does not mean that there is anything to
    // draw; GetCount tells that.
    CIndexBuffer empty(nullptr, 0, GL_DYNAMIC_DRAW);
    EXPECT_NE(empty.GetName(), 0u);
    EXPECT_EQ(empty.GetCount(), 0u);

    GLuint kept = 0;
    {
        CIndexBuffer abandoned(indices, 6, GL_DYNAMIC_DRAW);
        kept = abandoned.GetName();
        abandoned.Abandon();
    }
    EXPECT_TRUE(isBuffer(kept)) << "an abandoned name is not deleted";
    // After Abandon the destructor leaves the name alone, so whoever kept the name has to delete
    // it.
    glDeleteBuffers(1, &kept);
}

TEST_F(GLBufferObjectsTest, MapWritesTheVertexBuffer)
{
    // Filled with 7 so that a 9 read back can only come from the write through the mapping.
    std::vector<std::uint8_t> bytes(96, 7);
    CVertexBuffer buffer(bytes.data(), 96, GL_DYNAMIC_DRAW);
    ASSERT_NE(buffer.GetName(), 0u);
    GLint size = 0;
    void* mapped = MapVertexBuffer(&buffer, size);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(size, 96);
    std::memset(mapped, 9, 96);
    // Unmapping comes before the read: OpenGL refuses glGetBufferSubData on a buffer mapped in the
    // ordinary way.
    UnmapVertexBuffer(&buffer);
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    static const auto getSubData = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(wglGetProcAddress("glGetBufferSubData"));
    buffer.Bind(true);
    getSubData(GL_ARRAY_BUFFER, 0, 96, bytes.data());
    buffer.Bind(false);
    EXPECT_EQ(bytes[50], 9);
}

TEST_F(GLBufferObjectsTest, VertexLayoutOfTheVertexRecord)
{
    const cVertexLayout layout = cVertexLayout::MakeVertexLayout();
    ASSERT_EQ(layout.GetAttributes().size(), 3u);
    EXPECT_EQ(layout.GetStride(), 48u);
    std::vector<std::uint8_t> bytes(48 * 4);
    CVertexBuffer buffer(bytes.data(), std::uint32_t(bytes.size()), GL_DYNAMIC_DRAW);
    BindWithLayout(&buffer, &layout);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    void* pointer = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    // With a buffer bound, the pointer is an offset into it: colour starts at byte 40 of each
    // 48-byte record and the normal at byte 16.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), 40u);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &pointer);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), 16u);
    GLint colourSize = 0, stride = 0;
    glGetIntegerv(GL_COLOR_ARRAY_SIZE, &colourSize);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
    EXPECT_EQ(colourSize, 3) << "alpha is never given to OpenGL";
    EXPECT_EQ(stride, 48);
    layout.Disable();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    // Switches on the normal array alone; the position array has to stay off.
    layout.EnableNormals();
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    layout.Disable();
    buffer.Bind(false);
}

TEST_F(GLBufferObjectsTest, GenericAttributesArePacked)
{
    cVertexLayout layout;
    // The declared offsets 32 and 0 are ignored for generic attributes. The first lands at 0 and
    // the second after its three floats, at 3 * 4 = 12.
    layout.AddFloat3(stVertexAttribute::KindGeneric, 32);
    layout.AddFloat3(stVertexAttribute::KindGeneric, 0);
    std::vector<std::uint8_t> bytes(48 * 2);
    CVertexBuffer buffer(bytes.data(), std::uint32_t(bytes.size()), GL_DYNAMIC_DRAW);
    layout.Apply();
    static const auto getPointer =
        reinterpret_cast<PFNGLGETVERTEXATTRIBPOINTERVPROC>(wglGetProcAddress("glGetVertexAttribPointerv"));
    // Starts nonnull because the expected answer is 0, which an unwritten null would also give.
    void* first = reinterpret_cast<void*>(1);
    void* second = nullptr;
    getPointer(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &first);
    getPointer(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &second);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), 0u) << "placed by the running offset, not its own";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), 12u);
    layout.Disable();
    buffer.Bind(false);
}

TEST(GLTypeSize, Table)
{
    EXPECT_EQ(GLTypeSize(GL_UNSIGNED_BYTE), 1u);
    EXPECT_EQ(GLTypeSize(GL_UNSIGNED_INT), 4u);
    EXPECT_EQ(GLTypeSize(GL_FLOAT), 4u);
    // A type that the function does not handle gives 0, not its real size, so a caller must not
    // take 0 for a usable stride.
    EXPECT_EQ(GLTypeSize(GL_SHORT), 0u);
}

} // namespace
