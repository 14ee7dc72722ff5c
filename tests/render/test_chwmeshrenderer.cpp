/*
 * Checks the index lists, vertex copy and buffer objects that a mesh renderer derives from its
 * mesh, mostly on grids whose counts can be worked out by hand: MakeGrid(n) has 2 * n * n
 * triangles and (n + 1) * (n + 1) vertices. A test typically hands a mesh to Adopt, sets flags,
 * calls Prepare and reads counts or buffers; the wire frame is built apart, by BuildWireframe
 * after Prepare. Buffer names mean something only in the context that made them, so tests that
 * switch contexts make the fixture's current again before TearDown.
 */
#include "rendertest.h"

#include <algorithm>
#include <vector>

#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "testmeshes.h"

namespace
{

class HWMeshRendererTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested for
        // here; m_Object then stays null, which TearDown tolerates.
        if (IsSkipped())
            return;
        m_Object = std::make_unique<cMeshObject>(2);
    }

    void TearDown() override
    {
        m_Object.reset(); // its renderer's buffers die with the context current
        RenderContextTest::TearDown();
    }

    // The mesh object takes over the mesh and hands back its former one, which is deleted here.
    // The returned renderer belongs to the object and must not be used after m_Object is reset.
    cHWMeshRenderer* Adopt(std::unique_ptr<cMesh> mesh)
    {
        delete m_Object->SetData(mesh.release());
        return cHWMeshRenderer::GetFor(m_Object.get());
    }

    cMesh& Mesh() { return *m_Object->GetMesh(); }

    // Reads a list back from GL. A null buffer gives an empty vector, so empty lists compare
    // without a special case. The entry point is looked up once, on the first call, and
    // wglGetProcAddress needs a current context for that.
    static std::vector<std::uint32_t> Indices(const CIndexBuffer* buffer)
    {
        static const auto getSubData =
            reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(wglGetProcAddress("glGetBufferSubData"));
        std::vector<std::uint32_t> out(buffer ? buffer->GetCount() : 0);
        if (out.empty())
            return out;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->GetName());
        getSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(out.size() * 4), out.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return out;
    }

    // Unlike Indices this takes no null buffer, and the buffer must hold at least n vertices,
    // because the read asks for n * sizeof(tVertex<float>) bytes.
    static std::vector<tVertex<float>> Vertices(const CVertexBuffer* buffer, std::size_t n)
    {
        static const auto getSubData =
            reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(wglGetProcAddress("glGetBufferSubData"));
        std::vector<tVertex<float>> out(n);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetName());
        getSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * sizeof(tVertex<float>)), out.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }

    std::unique_ptr<cMeshObject> m_Object;
};

TEST_F(HWMeshRendererTest, ListsFollowTheTriangleFlags)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(2));
    ASSERT_NE(renderer, nullptr);
    // Of the 8 triangles one is selected and two are hidden, the second of them also selected.
    // Hidden wins, so 5 count as unselected and 1 as selected, at three indices each.
    Mesh().GetTriangle(0)->Select();
    Mesh().GetTriangle(1)->flags |= cMeshTriangle::FlagHidden;
    Mesh().GetTriangle(2)->flags |= cMeshTriangle::FlagHidden | cMeshTriangle::FlagSelected;
    ASSERT_TRUE(renderer->Prepare());
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListUnselected), 5u * 3u);
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListSelected), 3u);
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListVisibleVertices), 9u);
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListWireframe), 0u);
    const cMeshTriangle* first = Mesh().GetTriangle(0);
    EXPECT_EQ(
        Indices(renderer->GetIndexBuffer(cHWMeshRenderer::ListSelected)),
        (std::vector<std::uint32_t>{first->corners[0]->index, first->corners[1]->index, first->corners[2]->index}));
    // Boundary edges of the visible triangles only, two indices each.
    std::uint32_t boundary = 0;
    // An open edge is a null neighbour and adds two indices. An edge shared with a hidden triangle
    // still has a neighbour, so hiding triangles doesn't create boundary there.
    for (unsigned i = 0; i < Mesh().GetTriangleCount(); ++i)
        if (!Mesh().GetTriangle(i)->IsHidden())
            for (const cMeshTriangle* n : Mesh().GetTriangle(i)->neighbours)
                boundary += n ? 0 : 2;
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListBoundary), boundary);
    EXPECT_FALSE(renderer->IsRebuildNeeded());
    // The 6 visible triangles give three edges of two indices each, 36 in all, so an edge shared
    // by two of them is stored twice.
    renderer->BuildWireframe();
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListWireframe), 6u * 6u);
}

TEST_F(HWMeshRendererTest, AllHiddenKeepsTheVisibleVertices)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(3));
    for (unsigned i = 0; i < Mesh().GetTriangleCount(); ++i)
        Mesh().GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    // Hiding triangles doesn't hide their vertices: of the 16 only this one leaves the vertex
    // list. Prepare still succeeds with the triangle lists empty.
    Mesh().GetVertex(5)->flags |= tVertex<float>::FlagHidden;
    ASSERT_TRUE(renderer->Prepare());
    for (auto list : {cHWMeshRenderer::ListUnselected, cHWMeshRenderer::ListSelected, cHWMeshRenderer::ListBoundary})
        EXPECT_EQ(renderer->GetCount(list), 0u);
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListVisibleVertices), 15u);
}

TEST_F(HWMeshRendererTest, BakedColours)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(1));
    const ColorRGBA front(1.0f, 0.5f, 0.0f, 1.0f), selection(0.0f, 0.0f, 1.0f, 0.5f);
    m_Object->GetDrawOptions()->SetFrontColor(&front);
    m_Object->GetDrawOptions()->SetSelectionColor(&selection);
    tVertex<float>* v = Mesh().GetVertex(1);
    v->Select();
    v->red = 10;
    v->green = 20;
    v->blue = 30;
    ASSERT_TRUE(renderer->Prepare());
    auto copy = Vertices(renderer->GetVertexBuffer(), 4);
    // Colours are scaled by 255 and truncated, so 0.5 becomes 127. The unselected vertex gets
    // alpha 0 although the front colour's alpha is 1, while the selected one carries the
    // selection's 0.5, also 127.
    EXPECT_EQ(copy[0].red, 255);
    EXPECT_EQ(copy[0].green, 127);
    EXPECT_EQ(copy[0].alpha, 0);
    EXPECT_EQ(copy[1].blue, 255);
    EXPECT_EQ(copy[1].alpha, 127);
    EXPECT_EQ(copy[1].x, v->x);
    m_Object->GetDrawOptions()->SetVertexColors(true);
    renderer->Invalidate();
    ASSERT_TRUE(renderer->Prepare());
    copy = Vertices(renderer->GetVertexBuffer(), 4);
    EXPECT_EQ(copy[1].red, 10) << "a selected vertex keeps its own colour";
    EXPECT_EQ(copy[1].blue, 30);
    // The third component, 2.0, is clamped to 255; ColorToRGBA puts alpha in the top byte.
    EXPECT_EQ(ColorToRGB(1.0f, 0.5f, 2.0f), 0xFF7FFFu);
    EXPECT_EQ(ColorToRGBA(0.0f, 0.0f, 0.0f, 1.0f), 0xFF000000u);
}

TEST_F(HWMeshRendererTest, SingleOpenTriangle)
{
    auto mesh = std::make_unique<cMesh>();
    mesh->AddVertex(0.0f, 0.0f, 0.0f, false, -1.0f);
    mesh->AddVertex(1.0f, 0.0f, 0.0f, false, -1.0f);
    mesh->AddVertex(0.0f, 1.0f, 0.0f, false, -1.0f);
    mesh->AddTriangle(0u, 1u, 2u);
    mesh->FinishMesh(true);
    cHWMeshRenderer* renderer = Adopt(std::move(mesh));
    ASSERT_TRUE(renderer->Prepare());
    EXPECT_EQ(Indices(renderer->GetIndexBuffer(cHWMeshRenderer::ListBoundary)),
              (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 0}));
    renderer->BuildWireframe();
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListWireframe), 6u);
}

TEST_F(HWMeshRendererTest, WireframeNamesTheRightVerticesAfterOthersUsedTheIndexWords)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(2));
    ASSERT_TRUE(renderer->Prepare());
    // An export elsewhere writes its own numbers into the words.
    for (unsigned i = 0; i < Mesh().GetVertexCount(); ++i)
        Mesh().GetVertex(i)->index = 1000 + i;
    // The wire frame is built later than the other lists, when the vertices' index members may
    // hold anything. It must number the vertices again first, or these values from 1000 up would
    // point beyond the 9 vertices in the buffer.
    renderer->BuildWireframe();
    const auto edges = Indices(renderer->GetIndexBuffer(cHWMeshRenderer::ListWireframe));
    ASSERT_EQ(edges.size(), 8u * 6u);
    EXPECT_TRUE(std::all_of(edges.begin(), edges.end(), [](std::uint32_t i) { return i < 9; }));
}

TEST_F(HWMeshRendererTest, VisibleVerticesStayAscendingOverRanges)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(300));
    std::vector<std::uint32_t> expected;
    for (unsigned i = 0; i < Mesh().GetVertexCount(); ++i)
    {
        // Drops one vertex in seven, with the two flags by turns: 3 is odd and hidden, 10 is even
        // and invalid. The list has to keep the rest in ascending order across 301 * 301 = 90601
        // vertices.
        if (i % 7 == 3)
            Mesh().GetVertex(i)->flags |= (i % 2) ? tVertex<float>::FlagHidden : tVertex<float>::FlagInvalid;
        else
            expected.push_back(i);
    }
    ASSERT_TRUE(renderer->Prepare());
    EXPECT_EQ(Indices(renderer->GetIndexBuffer(cHWMeshRenderer::ListVisibleVertices)), expected);
}

TEST_F(HWMeshRendererTest, AnotherContextRebuildsWithoutTouchingItsBuffers)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(2));
    ASSERT_TRUE(renderer->Prepare());
    const GLuint oldName = renderer->GetVertexBuffer()->GetName();

    HDC otherDC = headless::CreateSurfaceDC(16, 16);
    ASSERT_TRUE(SetPixelFormat(otherDC, ChooseFormat(PFD_DOUBLEBUFFER), nullptr));
    HGLRC otherRC = wglCreateContext(otherDC);
    ASSERT_TRUE(wglMakeCurrent(otherDC, otherRC));
    // The other context has a buffer of its own under the same name.
    GLuint names[8] = {};
    glGenBuffers(8, names);
    // The checks below mean something only if the old name is in use here too, so the test stops
    // when the new context hands out other numbers.
    ASSERT_TRUE(std::find(std::begin(names), std::end(names), oldName) != std::end(names));
    // A generated name becomes a buffer object only when it is first bound; until then glIsBuffer
    // returns false for it.
    for (GLuint name : names)
    {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Prepare meets a different current context and builds new buffers. It must forget the old
    // ones without glDeleteBuffers, which would delete this context's buffer of the same number.
    EXPECT_TRUE(renderer->Prepare());
    EXPECT_EQ(renderer->GetContext(), otherRC);
    static const auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(wglGetProcAddress("glIsBuffer"));
    EXPECT_TRUE(isBuffer(oldName)) << "the other context's buffer survives";
    m_Object.reset();
    EXPECT_TRUE(isBuffer(oldName));
    glDeleteBuffers(8, names);
    wglMakeCurrent(m_dc, m_context);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(otherRC);
    headless::DeleteSurfaceDC(otherDC);
    wglMakeCurrent(m_dc, m_context);
}

TEST_F(HWMeshRendererTest, RefusesGDIFormatsAndMissingContexts)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(2));
    HDC gdiDC = headless::CreateSurfaceDC(16, 16);
    ASSERT_TRUE(SetPixelFormat(gdiDC, ChooseFormat(PFD_SUPPORT_GDI), nullptr));
    HGLRC gdiRC = wglCreateContext(gdiDC);
    ASSERT_TRUE(wglMakeCurrent(gdiDC, gdiRC));
    // Refusal happens before the context is stored, so GetContext stays null, and the renderer can
    // still be prepared once a usable context is current.
    EXPECT_FALSE(renderer->Prepare());
    EXPECT_EQ(renderer->GetContext(), nullptr) << "stored context unchanged";
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_FALSE(renderer->Prepare());
    wglDeleteContext(gdiRC);
    headless::DeleteSurfaceDC(gdiDC);
    wglMakeCurrent(m_dc, m_context);
    EXPECT_TRUE(renderer->Prepare());
}

TEST_F(HWMeshRendererTest, MeshObjectsCreateAndDirtyIt)
{
    cHWMeshRenderer::InstallFactory();
    cMeshObject object(2);
    auto* renderer = dynamic_cast<cHWMeshRenderer*>(object.GetHardwareRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(cHWMeshRenderer::GetFor(&object), renderer) << "asking twice gives the same one";
    EXPECT_FALSE(renderer->Prepare()) << "an empty mesh has nothing to draw";
    // The failed Prepare still clears the rebuild flag, so the flag seen after UpdateStatus was
    // raised by that call.
    EXPECT_FALSE(renderer->IsRebuildNeeded());
    object.UpdateStatus();
    EXPECT_TRUE(renderer->IsRebuildNeeded());
    EXPECT_TRUE(renderer->IsWireframeRebuildNeeded());
    // The factory is static and outlasts the object. Clearing it makes the next object start with
    // the plain property class.
    cHWMeshRendererProperty::SetFactory(nullptr);
    // A property of the scene's own class under the key is replaced by a renderer.
    cMeshObject plain(2);
    ASSERT_NE(plain.GetHardwareRenderer(), nullptr);
    EXPECT_EQ(dynamic_cast<cHWMeshRenderer*>(plain.GetHardwareRenderer()), nullptr);
    EXPECT_NE(cHWMeshRenderer::GetFor(&plain), nullptr);
    EXPECT_NE(dynamic_cast<cHWMeshRenderer*>(plain.GetProperty(cMeshObject::kHardwareRendererKey)), nullptr);
}

TEST_F(HWMeshRendererTest, DrawsTheLists)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(4, 2.0f));
    ASSERT_TRUE(renderer->Prepare());
    glViewport(0, 0, 32, 32);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The grid is 2 units wide from the origin, so moving it by -1 makes it span -1 to 1 and fill
    // the 32 by 32 viewport.
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    renderer->DrawListsFlat(true, true, false, false, false);
    std::uint8_t rgba[4] = {};
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << "arrays disabled afterwards";
    GLint bound = -1;
    // A buffer left bound would turn the next client array pointer into an offset into that
    // buffer.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // Coloured lists: lighting supplies the material colour.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float green[4] = {0, 1, 0, 1};
    // Nothing is cleared in between, so red 0 proves that green painted over the first draw. Green
    // is only compared with 100, since its brightness depends on the light.
    renderer->DrawListsColoured(green, nullptr, nullptr, nullptr, nullptr);
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[1], 100);
    EXPECT_EQ(rgba[0], 0);
    glDisable(GL_LIGHTING);
}

// Without buffer objects the rebuild keeps its copies, and the lists are drawn from client memory in
// the colours given; once buffers can be made again the copies go and the fallback draws nothing.
TEST_F(HWMeshRendererTest, DrawsFromMemoryWithBufferObjectsSwitchedOff)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(4, 2.0f));
    const auto genBuffers = pfn_glGenBuffers;
    // A null entry point stands for a driver without buffer objects. The pointer is global, so it
    // is put back further down. Prepare reports false here even though the copies for drawing from
    // memory exist.
    pfn_glGenBuffers = nullptr;
    EXPECT_FALSE(renderer->Prepare());
    EXPECT_FALSE(renderer->AreBuffersValid());
    EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);
    renderer->BuildWireframe();
    EXPECT_FALSE(renderer->IsWireframeRebuildNeeded());
    pfn_glGenBuffers = genBuffers;

    glViewport(0, 0, 32, 32);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const auto countPixels = [](int channel) {
        std::vector<std::uint8_t> rgba(32 * 32 * 4);
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i + channel] > 200 ? 1 : 0;
        return count;
    };
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->DrawListsFromMemory(red, red, nullptr, nullptr, nullptr);
    EXPECT_EQ(countPixels(0), 32 * 32) << "the triangles cover the view";
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));

    glClear(GL_COLOR_BUFFER_BIT);
    // Only the fifth colour, the wire frame's, is set. The bounds on its pixels are loose, as line
    // rasterisation varies: more than one row of 32, less than half of the 1024.
    renderer->DrawListsFromMemory(nullptr, nullptr, nullptr, nullptr, blue);
    const int wire = countPixels(2);
    EXPECT_GT(wire, 32) << "the wire frame is drawn";
    EXPECT_LT(wire, 32 * 32 / 2) << "as lines, not faces";
    EXPECT_EQ(countPixels(0), 0) << "lists without a colour stay undrawn";

    renderer->Invalidate();
    ASSERT_TRUE(renderer->Prepare());
    glClear(GL_COLOR_BUFFER_BIT);
    // All five lists get a colour, so a copy that had survived the rebuild would show up as red
    // pixels.
    renderer->DrawListsFromMemory(red, red, red, red, red);
    EXPECT_EQ(countPixels(0), 0) << "with buffers the copies are released";
}

// Another device context on the same rendering context: new index buffers with the same indices,
// the vertex buffer kept, the wire frame to be built again; the same pair again changes nothing.
TEST_F(HWMeshRendererTest, RecreateIndexBuffersKeepsTheVertexBuffer)
{
    cHWMeshRenderer* renderer = Adopt(MakeGrid(3));
    Mesh().GetTriangle(4)->Select();
    ASSERT_TRUE(renderer->Prepare());
    renderer->BuildWireframe();
    const GLuint vertexName = renderer->GetVertexBuffer()->GetName();
    std::vector<std::uint32_t> before[cHWMeshRenderer::ListCount];
    std::uint32_t counts[cHWMeshRenderer::ListCount];
    for (unsigned list = 0; list < cHWMeshRenderer::ListCount; ++list)
    {
        before[list] = Indices(renderer->GetIndexBuffer(cHWMeshRenderer::eList(list)));
        counts[list] = renderer->GetCount(cHWMeshRenderer::eList(list));
    }
    const CIndexBuffer* unselected = renderer->GetIndexBuffer(cHWMeshRenderer::ListUnselected);
    renderer->RecreateIndexBuffers();
    EXPECT_EQ(renderer->GetIndexBuffer(cHWMeshRenderer::ListUnselected), unselected) << "same pair: nothing";
    wglMakeCurrent(nullptr, nullptr);
    renderer->RecreateIndexBuffers();
    EXPECT_EQ(renderer->GetIndexBuffer(cHWMeshRenderer::ListUnselected), unselected) << "no context: nothing";

    HDC otherDC = headless::CreateSurfaceDC(16, 16);
    ASSERT_TRUE(SetPixelFormat(otherDC, ChooseFormat(PFD_DOUBLEBUFFER), nullptr));
    // wglMakeCurrent accepts another device context only if its pixel format matches the one the
    // rendering context was made with.
    ASSERT_TRUE(wglMakeCurrent(otherDC, m_context));
    for (unsigned i = 0; i < Mesh().GetVertexCount(); ++i)
        Mesh().GetVertex(i)->index = 0; // other code used the index words meanwhile
    // The lists must come from freshly numbered vertices; with the zeros just written, their
    // indices would all be 0.
    renderer->RecreateIndexBuffers();
    EXPECT_EQ(renderer->GetVertexBuffer()->GetName(), vertexName);
    // The loop ends before ListWireframe, which isn't recreated here but left empty and flagged
    // for BuildWireframe.
    for (unsigned list = 0; list < cHWMeshRenderer::ListWireframe; ++list)
    {
        EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::eList(list)), counts[list]) << list;
        EXPECT_EQ(Indices(renderer->GetIndexBuffer(cHWMeshRenderer::eList(list))), before[list]) << list;
    }
    EXPECT_EQ(counts[cHWMeshRenderer::ListSelected], 3u);
    EXPECT_EQ(renderer->GetCount(cHWMeshRenderer::ListWireframe), 0u);
    EXPECT_TRUE(renderer->IsWireframeRebuildNeeded());
    EXPECT_TRUE(renderer->Prepare()) << "no rebuild: the pair is the stored one";
    EXPECT_EQ(renderer->GetVertexBuffer()->GetName(), vertexName);
    renderer->BuildWireframe();
    EXPECT_EQ(Indices(renderer->GetIndexBuffer(cHWMeshRenderer::ListWireframe)),
              before[cHWMeshRenderer::ListWireframe]);

    // The other device context must no longer be current when it is deleted, and TearDown releases
    // the buffers with m_context current.
    wglMakeCurrent(m_dc, m_context);
    headless::DeleteSurfaceDC(otherDC);
}

} // namespace
