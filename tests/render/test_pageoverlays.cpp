// The page overlays: the selection box with its arrow handles, the section polylines and plane,
// the mirrored scan points (caught with feedback mode), the single-colour and see-through meshes
// with their open boundary; and that each leaves the GL state as it found it.
#include "overlaytest.h"

#include <functional>
#include <memory>

#include "appkernel/core/math/cplane.h"
#include "glfeedback.h"
#include "glstatesnapshot.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "render/pageoverlays/meshoverlays.h"
#include "render/pageoverlays/sectionoverlays.h"
#include "render/pageoverlays/selectionboxoverlay.h"
#include "render/view/czdwtransformation.h"
#include "testmeshes.h"

namespace
{

using PageOverlayTest = tOverlayTest<128, 128>;
using tRGB = std::array<std::uint8_t, 3>;

// The colours the handles are expected in: red along x, green along y, and yellow for the
// highlighted one.
constexpr tRGB kRed{230, 0, 0}, kGreen{0, 230, 0}, kYellow{255, 255, 0};

cZDWTransformation ZoomedView(double scale)
{
    cZDWTransformation view;
    view.Set(tMatrix34d(), scale);
    return view;
}

// A 60 x 40 x 20 box about the image centre.
cScene::stClippingBox CentredBox()
{
    // Half extents are measured from the centre at (64, 64), so the x faces lie at 34 and 94 and
    // the y faces at 44 and 84. The pixel positions probed below follow from these numbers.
    cScene::stClippingBox box;
    box.active = true;
    box.frame.SetTranslation(64, 64, 0);
    box.halfExtents[0] = 30;
    box.halfExtents[1] = 20;
    box.halfExtents[2] = 10;
    return box;
}

// The last two arguments of Set are the same for every plane here; the reflections expected below
// depend on the origin and the normal alone.
cPlane PlaneThrough(const tVector3d& origin, const tVector3d& normal, const tVector3d& x)
{
    cPlane plane;
    plane.Set(origin, normal, x, 30.0, 20.0);
    return plane;
}

TEST_F(PageOverlayTest, SelectionBoxDrawsItsEdgesAndColouredHandlesThatKeepTheirScreenSize)
{
    cScene::stClippingBox box = CentredBox();
    // An inactive box must draw nothing, whatever its extents.
    box.active = false;
    DrawMeshSelectionBoxGL(box, ZoomedView(4), false);
    EXPECT_EQ(CountLit(), 0);

    // At scale 4 a handle is 30 world units (pixels here) long, starting 3 inside the face.
    box.active = true;
    DrawMeshSelectionBoxGL(box, ZoomedView(4), false);
    // The +x face is at 94 and the -x face at 34, so 96 and 32 lie just outside the box, where
    // only an arrow can colour the pixel. The y handles are probed likewise, 4 pixels beyond the
    // faces at 84 and 44.
    EXPECT_EQ(Pixel(96, 64), kRed);
    EXPECT_EQ(Pixel(32, 64), kRed);
    EXPECT_EQ(Pixel(64, 88), kGreen);
    EXPECT_EQ(Pixel(64, 40), kGreen);
    // x = 50 keeps the probe on the edge at y = 44 clear of the -y handle, which sits at x = 64.
    EXPECT_EQ(Pixel(50, 44), (tRGB{30, 30, 30})); // the bottom edge
    EXPECT_EQ(Pixel(64, 64)[2], 230);             // +z and -z point at the viewer and away from it

    // Handles count from 1, and 3 is the +y one probed at (64, 88). The values 0 and 7 match none
    // of the six, so the arrow must stay green; -1 stands for no yellow pixel.
    for (const auto& [highlighted, yellowAt] : {std::pair{3u, 88}, {7u, -1}, {0u, -1}})
    {
        Clear();
        box.highlightedHandle = highlighted;
        DrawMeshSelectionBoxGL(box, ZoomedView(4), true);
        EXPECT_EQ(Pixel(64, 88), yellowAt == 88 ? kYellow : kGreen) << highlighted;
        EXPECT_EQ(Pixel(96, 64), kRed) << highlighted;
        // The last argument of the draw call switches the edges from dark (30) to light (250) and
        // must not affect the handle colours.
        EXPECT_EQ(Pixel(50, 44), (tRGB{250, 250, 250})) << highlighted;
    }

    // Zoomed in twice as far the arrows are half as long in the world.
    Clear();
    box.highlightedHandle = 0;
    DrawMeshSelectionBoxGL(box, ZoomedView(4), false);
    // x = 99 is covered at scale 4 but no longer at scale 8, while x = 93, just inside the face,
    // is covered still.
    EXPECT_EQ(Pixel(99, 64), kRed);
    Clear();
    DrawMeshSelectionBoxGL(box, ZoomedView(8), false);
    EXPECT_EQ(Pixel(99, 64), (tRGB{0, 0, 0}));
    EXPECT_EQ(Pixel(93, 64), kRed);
}

TEST_F(PageOverlayTest, FlaggedSectionPolylinesStayPoints)
{
    // An empty list has to be accepted and draw nothing.
    tSectionPolylines sections;
    DrawCrossSectionsGL(sections, RGB(255, 0, 0), 3.6f, false);
    EXPECT_EQ(CountLit(), 0);
    tFramePolyline<tVertex<float>> lines, points;
    for (int i = 0; i < 4; ++i)
    {
        lines.AddPoint3f(tVector3f(10.0f + 20 * i, 30, 0));
        points.AddPoint3f(tVector3f(10.0f + 20 * i, 90, 0));
    }
    points.flag = 1;
    sections.Add(lines);
    sections.Add(points);
    // Feedback mode returns the primitives and writes no pixels, so it can count points and lines
    // exactly.
    const auto both = CaptureFeedback([&] { DrawCrossSectionsGL(sections, RGB(255, 0, 0), 3.6f, false); });
    // Each polyline has 4 vertices, and all 8 are drawn as points. Only the unflagged one is
    // joined up, and being open it gives 4 - 1 = 3 segments.
    EXPECT_EQ(CountKind(both, stFeedbackPrimitive::Point), 8u);
    ASSERT_EQ(CountKind(both, stFeedbackPrimitive::Line), 3u);
    for (const stFeedbackPrimitive& p : both)
    {
        if (p.kind == stFeedbackPrimitive::Line)
        {
            // The unflagged polyline lies at y = 30 and the flagged one at y = 90, so the height
            // tells which of them a segment belongs to.
            EXPECT_FLOAT_EQ(p.vertices[0][1], 30.0f);
        }
    }
    // With the last argument true even the unflagged polyline is reduced to its points.
    const auto only = CaptureFeedback([&] { DrawCrossSectionsGL(sections, RGB(255, 0, 0), 4.5f, true); });
    EXPECT_EQ(CountKind(only, stFeedbackPrimitive::Point), 8u);
    EXPECT_EQ(CountKind(only, stFeedbackPrimitive::Line), 0u);
    // Drawn once more outside feedback mode so that there are pixels to read. x = 40 is midway
    // between the vertices at 30 and 50, so only a connecting line can light it.
    DrawCrossSectionsGL(sections, RGB(255, 0, 0), 3.6f, false);
    EXPECT_EQ(Pixel(40, 30), (tRGB{255, 0, 0}));
    EXPECT_EQ(Pixel(40, 90), (tRGB{0, 0, 0}));
}

TEST_F(PageOverlayTest, SectionPlaneWithoutHandleSizeIsTheQuadAlone)
{
    ST_CInteractiveSectionPlane section;
    // The size counts from the centre to each side: 64 - 30 = 34 and 64 + 30 = 94 are the limits
    // expected below.
    ASSERT_TRUE(section.Activate(tVector3d(64, 64, 0), 30.0));
    section.SetHandleBase(tVector3d(64, 64, 0));
    const auto quad = CaptureFeedback([&] { DrawSectionPlaneGL(section, RGB(0, 0, 255), 0.0f); });
    // Both start beyond any window coordinate in use, so the first vertex replaces them; if
    // nothing were drawn they would fail the checks below.
    float minX = 1e9f, maxX = -1e9f;
    for (const stFeedbackPrimitive& p : quad)
        for (const auto& v : p.vertices)
            minX = std::min(minX, v[0]), maxX = std::max(maxX, v[0]);
    EXPECT_NEAR(minX, 34.0f, 1e-3);
    EXPECT_NEAR(maxX, 94.0f, 1e-3);
    EXPECT_EQ(CountKind(quad, stFeedbackPrimitive::Line), 4u);
    const std::size_t quadPolygons = CountKind(quad, stFeedbackPrimitive::Polygon);
    // Feedback may report the quad whole or as two triangles, so an upper bound is checked instead
    // of an exact count.
    EXPECT_LE(quadPolygons, 2u);
    const auto arrow = CaptureFeedback([&] { DrawSectionPlaneGL(section, RGB(0, 0, 255), 20.0f); });
    // The arrow is recognised by its many extra polygons; the margin of 20 does not tie the test
    // to an exact tessellation.
    EXPECT_GT(CountKind(arrow, stFeedbackPrimitive::Polygon), quadPolygons + 20);
}

TEST_F(PageOverlayTest, MirroredPointsAreReflectedAcrossThePlane)
{
    cPointCloud points;
    const tVector3f where[] = {{10, 20, 30}, {40, 50, -25}, {70, 80, 0}, {100, 110, 45}};
    for (const tVector3f& p : where)
        points.AddVertex(p.x, p.y, p.z, false, -1.0f);
    // These two vertices must be left out, which the count of drawn points shows: 4, though the
    // cloud holds 6.
    points.AddVertex(1.0f, 2.0f, 3.0f, false, -1.0f)->flags |= tVertex<float>::FlagHidden;
    points.AddVertex(4.0f, 5.0f, 6.0f, false, -1.0f)->flags |= tVertex<float>::FlagInvalid;

    // Window depth of eye z under this projection: 0.5 - z / 200.
    const auto depth = [](double z) { return float(0.5 - z / 200.0); };
    struct stCase
    {
        cPlane plane;
        std::function<tVector3f(const tVector3f&)> mirror;
    };
    // Reflection across x = 64 maps x to 2 * 64 - x, so 10 becomes 118. Across z = 10 it maps z to
    // 20 - z, so 30 becomes -10, and the normal pointing down there must make no difference.
    const stCase cases[] = {
        {PlaneThrough({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), [](const tVector3f& p) { return tVector3f(p.x, p.y, -p.z); }},
        {PlaneThrough({64, 0, 0}, {1, 0, 0}, {0, 1, 0}),
         [](const tVector3f& p) { return tVector3f(128 - p.x, p.y, p.z); }},
        {PlaneThrough({0, 0, 10}, {0, 0, -1}, {0, 1, 0}),
         [](const tVector3f& p) { return tVector3f(p.x, p.y, 20 - p.z); }},
    };
    for (const stCase& c : cases)
    {
        const auto drawn = CaptureFeedback([&] { DrawMirroredScanPointsGL(points, c.plane, RGB(255, 255, 0), 3.5f); });
        // Fatal because the loop indexes the drawn points; they are expected in the order of the
        // cloud.
        ASSERT_EQ(drawn.size(), std::size(where));
        for (std::size_t i = 0; i < std::size(where); ++i)
        {
            const tVector3f m = c.mirror(where[i]);
            EXPECT_NEAR(drawn[i].vertices[0][0], m.x, 1e-3) << i;
            EXPECT_NEAR(drawn[i].vertices[0][1], m.y, 1e-3) << i;
            EXPECT_NEAR(drawn[i].vertices[0][2], depth(m.z), 1e-5) << i;
        }
    }
}

TEST_F(PageOverlayTest, SeeThroughMeshDrawsTheOpenBoundaryOfItsShownPart)
{
    auto sphere = MakeSphere(16, 10, 40.0f, 64, 64, 0);
    const auto lines = [&](bool boundary) {
        return CountKind(CaptureFeedback([&] { DrawSeeThroughMeshGL(*sphere, RGB(255, 255, 255), boundary); }),
                         stFeedbackPrimitive::Line);
    };
    // A closed sphere has no open edge, so asking for the boundary adds no line.
    EXPECT_EQ(lines(true), 0u);
    // Hiding one triangle opens the three edges it shares with its shown neighbours: the boundary
    // is that of the shown part, not of the whole mesh.
    sphere->GetTriangle(40)->flags |= cMeshTriangle::FlagHidden;
    EXPECT_EQ(lines(true), 3u);
    EXPECT_EQ(lines(false), 0u);
    const auto shaded = CaptureFeedback([&] { DrawMeshSingleColourGL(*sphere, true, RGB(255, 255, 255)); });
    // Every triangle but the hidden one is drawn, hence the difference of 1.
    EXPECT_EQ(CountKind(shaded, stFeedbackPrimitive::Polygon) + 1, sphere->GetTriangleCount());
    // An open 4 x 4 grid: its 16 border edges.
    auto grid = MakeGrid(4, 100.0f);
    // 4 sides of 4 cells each give 16 edges; edges inside the grid belong to two triangles and are
    // not drawn.
    EXPECT_EQ(CountKind(CaptureFeedback([&] { DrawSeeThroughMeshGL(*grid, RGB(255, 255, 255), true); }),
                        stFeedbackPrimitive::Line),
              16u);
}

TEST_F(PageOverlayTest, PageOverlaysLeaveTheStateAsTheyFoundIt)
{
    const cScene::stClippingBox box = CentredBox();
    tSectionPolylines sections;
    tFramePolyline<tVertex<float>> line;
    line.AddPoint3f(tVector3f(1, 1, 0));
    line.AddPoint3f(tVector3f(50, 50, 0));
    sections.Add(line);
    ST_CInteractiveSectionPlane section;
    section.Activate(tVector3d(64, 64, 0), 30.0);
    auto sphere = MakeSphere(8, 6, 40.0f, 64, 64, 0);
    const cPlane plane = PlaneThrough({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    // Set after the inputs are built and right before the draws. An overlay that put back GL
    // defaults instead of the values it found would go unnoticed if the state were the default
    // one.
    SetUnusualState();
    // The arguments are chosen so that the optional parts run too: the box is active, the section
    // plane has a handle size, and the see-through mesh asks for its boundary. The names tell
    // which overlay changed the state.
    ExpectEachKeepsTheState({
        {"selection box", [&] { DrawMeshSelectionBoxGL(box, ZoomedView(4), false); }},
        {"sections", [&] { DrawCrossSectionsGL(sections, RGB(255, 0, 0), 3.6f, false); }},
        {"section plane", [&] { DrawSectionPlaneGL(section, RGB(0, 0, 255), 20.0f); }},
        {"mirrored points", [&] { DrawMirroredScanPointsGL(*sphere, plane, RGB(255, 255, 0), 3.5f); }},
        {"single colour", [&] { DrawMeshSingleColourGL(*sphere, false, RGB(200, 200, 200)); }},
        {"see-through", [&] { DrawSeeThroughMeshGL(*sphere, RGB(200, 200, 200), true); }},
    });
}

} // namespace
