// The pick images read back pixel by pixel: the triangle-id image of a 100k-triangle mesh with
// hidden triangles and an occluded layer, its culling, ids beyond 24 bits, and the selection box's
// handle spheres; and that each leaves the GL state as it found it.
#include "overlaytest.h"

#include <cmath>
#include <memory>

#include "glstatesnapshot.h"
#include "render/glstateguards.h"
#include "render/pick/pickcolourstate.h"
#include "render/pick/selectionboxpick.h"
#include "render/pick/triangleidimage.h"
#include "render/view/czdwtransformation.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{

// Two layers of one n x n grid over [x0, x0 + width] x [y0, y0 + height]: the near one at z = 1
// (triangles 0 to T - 1), the far one at z = -1 (T to 2T - 1). Cell (i, j) holds triangle 2 (j n
// + i) below its diagonal and the next one above it, both counter-clockwise seen from +z. Cells of
// 1.25 x 1.5 pixels from (0.125, 10.1875): every corner is exact in float and on the rasterizer's
// sub-pixel grid, and no pixel centre comes nearer than 0.024 pixels to an edge.
struct stLayeredGrid
{
    static constexpr unsigned n = 159;
    static constexpr double x0 = 0.125, y0 = 10.1875, width = 1.25 * n, height = 1.5 * n;
    static constexpr unsigned layerTriangles = 2 * n * n;

    static std::unique_ptr<cMesh> Make()
    {
        auto mesh = std::make_unique<cMesh>();
        for (const float z : {1.0f, -1.0f})
        {
            const unsigned base = mesh->GetVertexCount();
            for (unsigned j = 0; j <= n; ++j)
                for (unsigned i = 0; i <= n; ++i)
                    mesh->AddVertex(float(x0 + width * i / n), float(y0 + height * j / n), z, false, -1.0f);
            meshtest::AddGridTriangles(*mesh, base, n, n);
        }
        mesh->FinishMesh(true);
        return mesh;
    }

    // The triangle of a layer under the point, -1 outside; ambiguous is set when the point lies
    // within a hundredth of a pixel of an edge.
    static long TriangleAt(double x, double y, bool& ambiguous)
    {
        const double u = (x - x0) / width * n, v = (y - y0) / height * n;
        if (u < 0 || v < 0 || u >= n || v >= n)
            return -1;
        const double i = std::floor(u), j = std::floor(v), fu = u - i, fv = v - j;
        const double cellW = width / n, cellH = height / n, eps = 1e-2;
        ambiguous |= std::min(fu, 1 - fu) * cellW < eps || std::min(fv, 1 - fv) * cellH < eps ||
                     std::fabs(fu - fv) * cellW * cellH / std::hypot(cellW, cellH) < eps;
        return long(2 * (j * n + i) + (fv > fu ? 1 : 0));
    }
};

// One triangle, counter-clockwise seen from the viewer, over the lower left of the image.
std::unique_ptr<cMesh> OneTriangle()
{
    auto mesh = std::make_unique<cMesh>();
    mesh->AddVertex(10.0f, 10.0f, 0.0f, false, -1.0f);
    mesh->AddVertex(200.0f, 10.0f, 0.0f, false, -1.0f);
    mesh->AddVertex(10.0f, 200.0f, 0.0f, false, -1.0f);
    mesh->AddTriangle(0u, 1u, 2u);
    mesh->FinishMesh(true);
    return mesh;
}

class PickImageTest : public tOverlayTest<256, 256>
{
protected:
    cMeshObject& MakeObject(std::unique_ptr<cMesh> mesh)
    {
        m_Object = std::make_unique<cMeshObject>(2);
        delete m_Object->SetData(mesh.release());
        return *m_Object;
    }

    std::unique_ptr<cMeshObject> m_Object;
};

TEST_F(PickImageTest, TriangleIdImageDecodesToTheVisibleTriangleUnderEveryPixel)
{
    cMeshObject& object = MakeObject(stLayeredGrid::Make());
    cMesh& mesh = *object.GetMesh();
    ASSERT_GE(mesh.GetTriangleCount(), 100000u);
    const unsigned T = stLayeredGrid::layerTriangles;
    auto hidden = [T](unsigned t) { return t < T ? t % 7 == 3 : (t - T) % 11 == 5; };
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        if (hidden(t))
            mesh.GetTriangle(t)->flags |= cMeshTriangle::FlagHidden;

    DrawTriangleIdImageGL(&object, false);
    const std::vector<std::uint8_t> image = ReadImage();
    int checked = 0, ambiguousPixels = 0, background = 0, farLayer = 0;
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px)
        {
            bool ambiguous = false;
            const long near = stLayeredGrid::TriangleAt(px + 0.5, py + 0.5, ambiguous);
            if (ambiguous)
            {
                ++ambiguousPixels;
                continue;
            }
            std::uint32_t expected = 0;
            if (near >= 0 && !hidden(unsigned(near)))
                expected = unsigned(near) + 1;
            else if (near >= 0 && !hidden(unsigned(near) + T))
                expected = unsigned(near) + T + 1, ++farLayer;
            background += expected == 0;
            const std::uint8_t* p = &image[(std::size_t(py) * W + px) * 4];
            ASSERT_EQ(PickIdFromColour(p[0], p[1], p[2]), expected) << px << ", " << py;
            ++checked;
        }
    EXPECT_EQ(ambiguousPixels, 0);
    // The far layer shows through the hidden near triangles, and the uncovered margin reads as nothing.
    EXPECT_GT(farLayer, 1000);
    EXPECT_GT(background, 10000);
    EXPECT_EQ(checked, W * H);
}

// Two layers of a grid of cells about a third of a pixel wide (most triangles hold no pixel centre),
// every fifth near triangle hidden: the image, whole or of a box only, holds what drawing each
// triangle in turn gives, and the box's image nothing outside the box.
TEST_F(PickImageTest, ImageLeavesOutOnlyTrianglesThatWriteNoPixel)
{
    constexpr unsigned n = 480;
    auto mesh = std::make_unique<cMesh>();
    for (const float z : {1.0f, -1.0f})
    {
        const unsigned base = mesh->GetVertexCount();
        for (unsigned j = 0; j <= n; ++j)
            for (unsigned i = 0; i <= n; ++i)
                mesh->AddVertex(20.3f + 0.37f * float(i), 30.7f + 0.41f * float(j) + 0.05f * float(i % 3), z, false,
                                -1.0f);
        meshtest::AddGridTriangles(*mesh, base, n, n);
    }
    mesh->FinishMesh(true);
    for (unsigned t = 0; t < 2 * n * n; t += 5)
        mesh->GetTriangle(t)->flags |= cMeshTriangle::FlagHidden;
    cMeshObject& object = MakeObject(std::move(mesh));
    const cMesh& drawn = *object.GetMesh();
    {
        const cGLPickColourState colours;
        const cGLEnableState depth(GL_DEPTH_TEST, true);
        glShadeModel(GL_FLAT);
        glBegin(GL_TRIANGLES);
        for (unsigned t = 0; t < drawn.GetTriangleCount(); ++t)
        {
            const cMeshTriangle& triangle = *drawn.GetTriangle(t);
            if (triangle.IsHidden())
                continue;
            SetPickColourGL(t + 1);
            for (const tVertex<float>* corner : triangle.corners)
                glVertex3f(corner->x, corner->y, corner->z);
        }
        glEnd();
        glShadeModel(GL_SMOOTH);
    }
    const std::vector<std::uint8_t> expected = ReadImage();
    Clear();
    DrawTriangleIdImageGL(&object, false);
    EXPECT_TRUE(ReadImage() == expected) << "the whole image";
    Clear();
    const stPickBox box{60, 50, 140, 120};
    DrawTriangleIdImageGL(&object, false, &box);
    const std::vector<std::uint8_t> image = ReadImage();
    int inside = 0, wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const std::size_t i = (std::size_t(y) * W + x) * 4;
            const bool in = x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
            inside += in;
            for (int c = 0; c < 3; ++c)
                wrong += image[i + c] != (in ? expected[i + c] : 0);
        }
    EXPECT_EQ(inside, 81 * 71);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PickImageTest, CullingRemovesTheFacesTheWindingCallsFront)
{
    cMeshObject& object = MakeObject(OneTriangle());
    DrawTriangleIdImageGL(&object, true);
    EXPECT_EQ(PickId(50, 50), 0u);
    glFrontFace(GL_CW);
    DrawTriangleIdImageGL(&object, true);
    EXPECT_EQ(PickId(50, 50), 1u);
    glFrontFace(GL_CCW);
    Clear();
    DrawTriangleIdImageGL(&object, false);
    EXPECT_EQ(PickId(50, 50), 1u);
    DrawTriangleIdImageGL(nullptr, false);
}

TEST_F(PickImageTest, IdsBeyondTwentyFourBitsReadAsNothing)
{
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0xFFFFFF, 0xFFFFFF}, {0x1000000, 0}, {0x123456789ull, 0}, {0x0A0B0C, 0x0A0B0C}};
    for (const auto& [id, expected] : cases)
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SetPickColourGL(id);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(8, 0);
        glVertex2f(8, 8);
        glVertex2f(0, 8);
        glEnd();
        EXPECT_EQ(PickId(4, 4), expected) << id;
    }
}

TEST_F(PickImageTest, HandleSpheresCarryBasePlusHandleOverEverything)
{
    cScene::stClippingBox box;
    box.frame.SetTranslation(128, 128, 0);
    box.halfExtents[0] = 70;
    box.halfExtents[1] = 45;
    box.halfExtents[2] = 30;
    box.basePickId = 500;
    cZDWTransformation view; // one world unit a pixel: the spheres are 22 pixels wide in radius
    DrawSelectionBoxHandlePickGL(box, view);
    EXPECT_EQ(CountLit(), 0);

    box.active = true;
    // Something nearer than the box first: the handles are drawn without depth test.
    glEnable(GL_DEPTH_TEST);
    glColor3ub(1, 2, 3);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 50);
    glVertex3f(256, 0, 50);
    glVertex3f(256, 256, 50);
    glVertex3f(0, 256, 50);
    glEnd();
    DrawSelectionBoxHandlePickGL(box, view);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(PickId(198, 128), 501u);
    EXPECT_EQ(PickId(58, 128), 502u);
    EXPECT_EQ(PickId(128, 173), 503u);
    EXPECT_EQ(PickId(128, 83), 504u);
    // +z and -z fall on the centre in this view; the one drawn last covers it.
    EXPECT_EQ(PickId(128, 128), 506u);
    EXPECT_EQ(PickId(198 + 20, 128), 501u);
    EXPECT_EQ(PickId(198 + 25, 128), PickIdFromColour(1, 2, 3));

    // Zoomed out four times, a 22-pixel radius is four times the world length.
    cZDWTransformation zoomed;
    zoomed.Set(tMatrix34d(), 4.0);
    Clear();
    DrawSelectionBoxHandlePickGL(box, zoomed);
    EXPECT_EQ(PickId(198 + 4, 128), 501u);
    EXPECT_EQ(PickId(198 + 8, 128), 0u);
}

TEST_F(PickImageTest, PickImagesLeaveTheStateAsTheyFoundIt)
{
    cMeshObject& object = MakeObject(OneTriangle());
    cScene::stClippingBox box;
    box.active = true;
    box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 20;
    SetUnusualState();
    glEnable(GL_DITHER);
    ExpectEachKeepsTheState({
        {"triangles", [&] { DrawTriangleIdImageGL(&object, true); }},
        {"handles", [&] { DrawSelectionBoxHandlePickGL(box, cZDWTransformation()); }},
    });
}

} // namespace
