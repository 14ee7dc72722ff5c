/*
 * Checks that LoadGLExtensions fills the global table of OpenGL entry points from whichever
 * context is current, and that it clears what that context does not offer. The tests compare the
 * whole table after each load: with a driver context, with none, with a generic one, and with the
 * driver context again. As the table is global while the pointers come from one context, every
 * switch of context has to be followed by a new load.
 */
#include "rendertest.h"

#include "render/glbuffers.h"

#include <cstdint>
#include <utility>

namespace
{

// Every pointer of the table, to check all of them at once.
std::vector<std::pair<const char*, const void*>> Table()
{
    // The pointers are copied at the time of the call, so Table has to be called again after each
    // load. The casts bring the different function types into one list; an entry point not listed
    // here is not checked.
    return {
        {"glGenBuffers", reinterpret_cast<const void*>(glGenBuffers)},
        {"glBindBuffer", reinterpret_cast<const void*>(glBindBuffer)},
        {"glBufferData", reinterpret_cast<const void*>(glBufferData)},
        {"glDeleteBuffers", reinterpret_cast<const void*>(glDeleteBuffers)},
        {"glGetBufferParameteriv", reinterpret_cast<const void*>(glGetBufferParameteriv)},
        {"glMapBuffer", reinterpret_cast<const void*>(glMapBuffer)},
        {"glUnmapBuffer", reinterpret_cast<const void*>(glUnmapBuffer)},
        {"glEnableVertexAttribArray", reinterpret_cast<const void*>(glEnableVertexAttribArray)},
        {"glDisableVertexAttribArray", reinterpret_cast<const void*>(glDisableVertexAttribArray)},
        {"glVertexAttribPointer", reinterpret_cast<const void*>(glVertexAttribPointer)},
        {"glGenVertexArrays", reinterpret_cast<const void*>(glGenVertexArrays)},
        {"glDeleteVertexArrays", reinterpret_cast<const void*>(glDeleteVertexArrays)},
        {"glBindVertexArray", reinterpret_cast<const void*>(glBindVertexArray)},
        {"glCreateShader", reinterpret_cast<const void*>(glCreateShader)},
        {"glDeleteShader", reinterpret_cast<const void*>(glDeleteShader)},
        {"glShaderSource", reinterpret_cast<const void*>(glShaderSource)},
        {"glCompileShader", reinterpret_cast<const void*>(glCompileShader)},
        {"glGetShaderiv", reinterpret_cast<const void*>(glGetShaderiv)},
        {"glGetShaderInfoLog", reinterpret_cast<const void*>(glGetShaderInfoLog)},
        {"glCreateProgram", reinterpret_cast<const void*>(glCreateProgram)},
        {"glAttachShader", reinterpret_cast<const void*>(glAttachShader)},
        {"glLinkProgram", reinterpret_cast<const void*>(glLinkProgram)},
        {"glValidateProgram", reinterpret_cast<const void*>(glValidateProgram)},
        {"glUseProgram", reinterpret_cast<const void*>(glUseProgram)},
        {"glDeleteProgram", reinterpret_cast<const void*>(glDeleteProgram)},
        {"glGetUniformLocation", reinterpret_cast<const void*>(glGetUniformLocation)},
        {"glUniformMatrix4fv", reinterpret_cast<const void*>(glUniformMatrix4fv)},
        {"glUniform1i", reinterpret_cast<const void*>(glUniform1i)},
        {"glUniform1f", reinterpret_cast<const void*>(glUniform1f)},
        {"glUniform4f", reinterpret_cast<const void*>(glUniform4f)},
        {"glUniform4fv", reinterpret_cast<const void*>(glUniform4fv)},
        {"wglSwapIntervalEXT", reinterpret_cast<const void*>(wglSwapIntervalEXT)},
    };
}

class GLExtensionsTest : public RenderContextTest
{
};

TEST_F(GLExtensionsTest, EveryEntryPointResolvesInADriverContext)
{
    // EXPECT lets the loop run on, so one run names every entry point that is missing.
    for (const auto& [name, pointer] : Table())
        EXPECT_NE(pointer, nullptr) << name;
    // Calls through one pointer as well, since a nonnull value alone does not show that it works.
    // An interval of 0 means that swaps do not wait for the vertical blank.
    EXPECT_TRUE(wglSwapIntervalEXT(0));
}

TEST_F(GLExtensionsTest, ReloadingOverwritesTheWholeTable)
{
    // Without a current context nothing resolves, and the table says so.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // wglGetProcAddress gives null without a current context. The load has to store those nulls
    // over the earlier pointers, or stale ones would look usable.
    LoadGLExtensions();
    for (const auto& [name, pointer] : Table())
        EXPECT_EQ(pointer, nullptr) << name;

    // A context on a generic format offers OpenGL 1.1 only.
    HDC generic = headless::CreateSurfaceDC(8, 8);
    // A device context needs its pixel format before wglCreateContext accepts it.
    ASSERT_TRUE(SetPixelFormat(generic, ChooseFormat(PFD_SUPPORT_GDI), nullptr));
    HGLRC context = wglCreateContext(generic);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(generic, context));
    LoadGLExtensions();
    for (const auto& [name, pointer] : Table())
        EXPECT_EQ(pointer, nullptr) << name;
    // The buffer helpers then report no buffer instead of calling through null.
    const std::uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(CreateGLBuffer(0, data, 4, GL_ARRAY_BUFFER), 0u);
    // The name 1 is not 0, so the refusal does not come from the check for an empty name.
    EXPECT_FALSE(UpdateGLBuffer(1, data, 4));
    // Undone in reverse order: the context is released, then deleted, and its surface goes last.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    headless::DeleteSurfaceDC(generic);

    ASSERT_TRUE(wglMakeCurrent(m_dc, m_context));
    // Making the fixture's context current again does not refill the table, which still holds the
    // nulls of the generic load.
    LoadGLExtensions();
    for (const auto& [name, pointer] : Table())
        EXPECT_NE(pointer, nullptr) << name;
}

} // namespace
