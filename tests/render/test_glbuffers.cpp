/*
 * Tests CreateGLBuffer and UpdateGLBuffer by reading the stores back from the driver and by
 * drawing from them. Creation takes 0 to make a new buffer or an existing name to refill it, while
 * updating only overwrites a store that already has the given size. The last test runs both in the
 * order a renderer would: create, draw, change the vertices, update in place and draw again.
 */
#include "rendertest.h"

#include "render/glbuffers.h"

#include <array>
#include <cstring>

namespace
{

// Reads buffers back and makes recognisable contents for the tests below.
class GLBuffersTest : public RenderContextTest
{
protected:
    std::vector<std::uint8_t> Content(GLuint id, GLsizeiptr size)
    {
        static const auto getSubData =
            reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(wglGetProcAddress("glGetBufferSubData"));
        std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
        // Any buffer can be read through GL_ARRAY_BUFFER, whatever target it was created for, so
        // this also serves index buffers. It leaves that target unbound.
        glBindBuffer(GL_ARRAY_BUFFER, id);
        getSubData(GL_ARRAY_BUFFER, 0, size, bytes.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return bytes;
    }

    // Gives consecutive values from `first`, so a shifted or partly written store differs from the
    // expected one. Bytes(48, 100) runs from 100 to 147.
    static std::vector<std::uint8_t> Bytes(size_t count, std::uint8_t first)
    {
        std::vector<std::uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<std::uint8_t>(first + i);
        return bytes;
    }

    GLint Binding(GLenum binding)
    {
        GLint name = -1;
        glGetIntegerv(binding, &name);
        return name;
    }
};

TEST_F(GLBuffersTest, CreateUploadsAndUnbinds)
{
    const auto data = Bytes(96, 1);
    for (auto [target, binding] : {std::pair{GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING},
                                   std::pair{GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING}})
    {
        const GLuint id = CreateGLBuffer(0, data.data(), 96, target);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Binding(binding), 0);
        EXPECT_EQ(Content(id, 96), data);
        glDeleteBuffers(1, &id);
    }
}

TEST_F(GLBuffersTest, CreateRefillsAGivenBufferOrDeletesItWhenTheStoreIsWrong)
{
    const auto first = Bytes(96, 1);
    const auto second = Bytes(48, 100);
    const GLuint id = CreateGLBuffer(0, first.data(), 96, GL_ARRAY_BUFFER);
    ASSERT_NE(id, 0u);
    // Passing a name keeps that name but replaces its store, here shrinking it from 96 to 48
    // bytes.
    EXPECT_EQ(CreateGLBuffer(id, second.data(), 48, GL_ARRAY_BUFFER), id);
    EXPECT_EQ(Content(id, 48), second);

    // A size the driver refuses leaves a store of another size: the buffer goes.
    EXPECT_EQ(CreateGLBuffer(id, second.data(), -1, GL_ARRAY_BUFFER), 0u);
    const auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(wglGetProcAddress("glIsBuffer"));
    ASSERT_NE(isBuffer, nullptr);
    // OpenGL rejects the negative size and keeps the 48-byte store. As 48 is not -1, the name is
    // deleted, and the caller must drop its copy of it.
    EXPECT_FALSE(isBuffer(id));
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(GLBuffersTest, CreateWithoutBufferObjectsGivesNoBuffer)
{
    const auto data = Bytes(48, 1);
    // The pointer is a global shared with the other tests, so it is put back at the end. The
    // checks in between are EXPECT and not ASSERT, because a failed ASSERT would return before
    // that.
    const PFNGLGENBUFFERSPROC offered = glGenBuffers;
    glGenBuffers = nullptr;
    EXPECT_EQ(CreateGLBuffer(0, data.data(), 48, GL_ARRAY_BUFFER), 0u);
    // A given name needs no glGenBuffers, yet the missing pointer still counts as having no buffer
    // objects at all.
    EXPECT_EQ(CreateGLBuffer(7, data.data(), 48, GL_ARRAY_BUFFER), 0u);
    glGenBuffers = offered;
}

TEST_F(GLBuffersTest, UpdateOnlyOverwritesAStoreOfTheSameSize)
{
    const auto first = Bytes(96, 1);
    const auto second = Bytes(96, 50);
    const auto shorter = Bytes(48, 200);
    const GLuint id = CreateGLBuffer(0, first.data(), 96, GL_ELEMENT_ARRAY_BUFFER);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(UpdateGLBuffer(id, second.data(), 96)) << "also for an index buffer";
    EXPECT_EQ(Content(id, 96), second);
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);

    // The store holds 96 bytes, so 48 are refused rather than written over its first half. Null
    // data and the name 0 are refused too, and the contents stay as they were.
    EXPECT_FALSE(UpdateGLBuffer(id, shorter.data(), 48));
    EXPECT_FALSE(UpdateGLBuffer(id, nullptr, 96));
    EXPECT_FALSE(UpdateGLBuffer(0, second.data(), 96));
    EXPECT_EQ(Content(id, 96), second);
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    glDeleteBuffers(1, &id);
}

// The display code's records: position at 0, normal at 16, RGBA colour bytes at 40, 48 bytes.
struct stRecord
{
    float position[3];
    // Fills bytes 12 to 15 so that the normal starts at 16; `word` does the same at 28 and lets
    // the double start at 32, which puts the colour at 40.
    std::uint32_t flags;
    float normal[3];
    std::uint32_t word;
    double value;
    std::uint8_t colour[4];
    std::uint32_t last;
};
// 12 + 4 + 12 + 4 + 8 + 4 + 4 = 48, with no padding. The draw below passes the colour offset as a
// plain 40, so a changed member has to be matched there.
static_assert(sizeof(stRecord) == 48);

TEST_F(GLBuffersTest, BuffersDrawAndRefill)
{
    // Two triangles covering the drawable.
    std::array<stRecord, 4> vertices{};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        vertices[i].position[0] = corners[i][0];
        vertices[i].position[1] = corners[i][1];
        const std::uint8_t green[4] = {0, 255, 0, 255};
        std::memcpy(vertices[i].colour, green, 4);
    }
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    const GLsizeiptr vertexBytes = sizeof(vertices);
    GLuint vertexBuffer = CreateGLBuffer(0, vertices.data(), vertexBytes, GL_ARRAY_BUFFER);
    GLuint indexBuffer = CreateGLBuffer(0, indices, sizeof(indices), GL_ELEMENT_ARRAY_BUFFER);
    ASSERT_NE(vertexBuffer, 0u);
    ASSERT_NE(indexBuffer, 0u);

    // Captures by reference and undoes its bindings and array switches, so each call draws the
    // buffers' present contents from the same starting state.
    auto drawAndRead = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // The vertex buffer must be bound before the pointers are set: that binding is what turns
        // 0 and 40 into offsets instead of addresses. The null index pointer below likewise means
        // the start of the index buffer.
        glVertexPointer(3, GL_FLOAT, sizeof(stRecord), reinterpret_cast<const void*>(0));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(stRecord), reinterpret_cast<const void*>(40));
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        std::vector<std::uint8_t> pixels;
        int width = 0;
        int height = 0;
        // EXPECT is needed here, since ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(headless::ReadSurfacePixels(m_dc, pixels, width, height));
        return std::array<int, 3>{pixels[0], pixels[1], pixels[2]};
    };
    EXPECT_EQ(drawAndRead(), (std::array<int, 3>{0, 255, 0}));

    // The refresh pattern of the display code: refill in place, recreate only on a size change.
    for (stRecord& vertex : vertices)
        vertex.colour[0] = 255;
    // Only red went from 0 to 255, so green turns to yellow. The size is still 4 * 48 = 192 bytes,
    // which is why the update is accepted.
    ASSERT_TRUE(UpdateGLBuffer(vertexBuffer, vertices.data(), vertexBytes));
    EXPECT_EQ(drawAndRead(), (std::array<int, 3>{255, 255, 0}));

    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

} // namespace
