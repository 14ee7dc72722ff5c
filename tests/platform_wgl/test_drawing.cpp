/*
 * Draws small scenes with OpenGL on headless surfaces and compares exact pixel colours read back
 * from them. A test gets a current surface from the base fixture, issues GL calls, then calls
 * Read, which fills the pixel vector and the size that Pixel uses for indexing, so Read has to
 * come before Pixel. The colours drawn use only the components 0 and 1, which become exactly 0 or
 * 255 in eight bits, so the comparisons need no tolerance.
 */
#include "headlesstest.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace
{

using tRGBA = std::array<int, 4>;

class DrawingTest : public HeadlessTest
{
protected:
    // Pixel (x, y) counted from the top left, as ReadSurfacePixels gives it.
    tRGBA Pixel(int x, int y) const
    {
        // Four bytes a pixel, rows packed without padding: on a 64 wide surface Pixel(2, 45)
        // starts at (45 * 64 + 2) * 4 = 11528. The casts come before the multiplication, so it is
        // done in size_t. Coordinates are not range-checked.
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        return {m_pixels[at], m_pixels[at + 1], m_pixels[at + 2], m_pixels[at + 3]};
    }

    // Returns void because the ASSERT macros return from the enclosing function without a value.
    // The size check is what makes the index arithmetic in Pixel valid for coordinates inside the
    // surface.
    void Read(HDC dc)
    {
        ASSERT_TRUE(headless::ReadSurfacePixels(dc, m_pixels, m_width, m_height));
        ASSERT_EQ(m_pixels.size(), static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    }

    std::vector<std::uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

TEST_F(DrawingTest, ImmediateModeTriangleOverClearColour)
{
    HDC dc = MakeCurrentSurface(64, 48);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With both matrices at identity, vertex coordinates are clip coordinates: -1 to 1 spans the
    // whole drawable whatever its size.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The lower-left half of the drawable.
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    EXPECT_TRUE(SwapBuffers(dc));
    Read(dc);
    EXPECT_EQ(m_width, 64);
    EXPECT_EQ(m_height, 48);
    // GL's y axis points up and Pixel's points down, so a pixel is inside when (x + 0.5) / 64 +
    // (47.5 - y) / 48 is below 1. For (2, 8) that is 0.04 + 0.82 = 0.86, inside; for (40, 20) it
    // is 0.63 + 0.57 = 1.20, outside. An image read upside down would fail the corner checks.
    EXPECT_EQ(Pixel(2, 45), (tRGBA{255, 0, 0, 255})) << "bottom left is inside";
    EXPECT_EQ(Pixel(61, 2), (tRGBA{0, 0, 255, 255})) << "top right is outside";
    EXPECT_EQ(Pixel(2, 8), (tRGBA{255, 0, 0, 255})) << "near the top left corner";
    EXPECT_EQ(Pixel(52, 45), (tRGBA{255, 0, 0, 255})) << "near the bottom right corner";
    EXPECT_EQ(Pixel(40, 20), (tRGBA{0, 0, 255, 255})) << "just beyond the diagonal";

    // A swap keeps the frame readable through either buffer, as the frame caches expect.
    for (GLenum buffer : {GL_FRONT, GL_BACK})
    {
        std::uint8_t rgba[4] = {};
        glReadBuffer(buffer);
        // glReadPixels counts rows from the bottom, so (2, 2) here is the red pixel that Pixel(2,
        // 45) names.
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(rgba[0], 255) << buffer;
        EXPECT_EQ(rgba[2], 0) << buffer;
    }
}

TEST_F(DrawingTest, DisplayListAndDepthTest)
{
    HDC dc = MakeCurrentSurface(32, 32);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint list = 50;
    glNewList(list, GL_COMPILE);
    // The list records geometry but no colour, so each glCallList draws with the colour current at
    // the time of the call. That lets one list serve as both the green and the red quad.
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glEndList();
    ASSERT_TRUE(glIsList(list));
    glColor3f(0, 1, 0);
    glCallList(list);
    // A farther quad in red is hidden by the depth test.
    glPushMatrix();
    // Without a projection, z = 0 lands at window depth 0.5 and z = 0.5 at 0.75. Since 0.75 is not
    // less than or equal to the stored 0.5, GL_LEQUAL rejects the red quad even though it is drawn
    // last.
    glTranslatef(0, 0, 0.5f);
    glColor3f(1, 0, 0);
    glCallList(list);
    glPopMatrix();
    glDeleteLists(list, 1);
    Read(dc);
    EXPECT_EQ(Pixel(16, 16), (tRGBA{0, 255, 0, 255}));
}

TEST_F(DrawingTest, Glsl330ShaderDraws)
{
    HDC dc = MakeCurrentSurface(16, 16);
    // These entry points are newer than the GL 1.1 functions that can be linked directly, so they
    // are looked up at run time, after a context has been made current.
    auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(wglGetProcAddress("glCreateShader"));
    auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(wglGetProcAddress("glShaderSource"));
    auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(wglGetProcAddress("glCompileShader"));
    auto getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(wglGetProcAddress("glGetShaderiv"));
    auto createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(wglGetProcAddress("glCreateProgram"));
    auto attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(wglGetProcAddress("glAttachShader"));
    auto linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(wglGetProcAddress("glLinkProgram"));
    auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(wglGetProcAddress("glUseProgram"));
    auto deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(wglGetProcAddress("glDeleteProgram"));
    auto deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(wglGetProcAddress("glDeleteShader"));
    ASSERT_TRUE(createShader && shaderSource && compileShader && getShaderiv && createProgram && attachShader &&
                linkProgram && useProgram && deleteProgram && deleteShader);

    // Compatibility GLSL: the fixed-function vertex input beside a 3.30 fragment output.
    const char* vertex = "#version 330 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n";
    const char* fragment =
        "#version 330 compatibility\nout vec4 colour;\nvoid main() { colour = vec4(1.0, 1.0, 0.0, 1.0); }\n";
    GLuint program = createProgram();
    GLuint shaders[2] = {createShader(GL_VERTEX_SHADER), createShader(GL_FRAGMENT_SHADER)};
    const char* sources[2] = {vertex, fragment};
    for (int i = 0; i < 2; ++i)
    {
        shaderSource(shaders[i], 1, &sources[i], nullptr);
        compileShader(shaders[i]);
        GLint compiled = 0;
        getShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
        // EXPECT rather than ASSERT, so a shader that does not compile is reported with its source
        // and the loop still tries the other one.
        EXPECT_TRUE(compiled) << sources[i];
        attachShader(program, shaders[i]);
    }
    linkProgram(program);
    useProgram(program);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    // The program is released from use first: deleting one that is still current only marks it for
    // deletion. Deleting the program also detaches the shaders, so the two deletes after it can
    // free them.
    useProgram(0);
    deleteProgram(program);
    deleteShader(shaders[0]);
    deleteShader(shaders[1]);
    Read(dc);
    EXPECT_EQ(Pixel(8, 8), (tRGBA{255, 255, 0, 255}));
}

TEST_F(DrawingTest, ReadBackLeavesPixelStateAlone)
{
    HDC dc = MakeCurrentSurface(8, 8);
    // Each setting differs from its GL default or would spoil the result: a red scale of 0 applied
    // during the read would turn white into (0, 255, 255). The checks below then show that the
    // read-back put all three values back.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelTransferf(GL_RED_SCALE, 0.0f);
    glReadBuffer(GL_FRONT);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Read(dc);
    EXPECT_EQ(Pixel(0, 0), (tRGBA{255, 255, 255, 255})) << "the caller's transfer state is not applied";
    // The starting values differ from the expected ones, so a query that wrote nothing could not
    // pass.
    GLint alignment = 0;
    GLfloat redScale = 1.0f;
    GLint readBuffer = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetFloatv(GL_RED_SCALE, &redScale);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(redScale, 0.0f);
    EXPECT_EQ(readBuffer, GL_FRONT);
}

} // namespace
