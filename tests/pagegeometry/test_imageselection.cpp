// The brush, rectangle and lasso over a triangle-number image, with and without select through,
// the lasso's inside test and the area mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "pagegeometry/selection/brushstroke.h"
#include "pagegeometry/selection/imageselection.h"
#include "selectionmeshes.h"

namespace
{

// A 10 x 10 grid of unit quads seen from above at 10 pixels per unit on a 100 x 100 view: quad
// (i, j) covers pixels x 10 i to 10 i + 10 and y 90 - 10 j to 100 - 10 j.
struct SelectionOnGrid : ::testing::Test
{
    std::unique_ptr<cMesh> mesh = MakeFlatGrid(10, 10);
    cZDWTransformation view = TopView(10.0, 100);
    stCpuPickImage image{*mesh, view, 100, 100};

    stSelectionView Where() const { return {tMatrix34d(), view, image.Pixels()}; }
    static unsigned Quad(unsigned i, unsigned j, bool upper) { return 2 * (j * 10 + i) + (upper ? 1 : 0); }
    std::vector<unsigned> TrianglesAroundVertex(unsigned i, unsigned j) const
    {
        std::vector<unsigned> out;
        for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
            for (const tVertex<float>* c : mesh->GetTriangle(t)->corners)
                if (c->x == float(i) && c->y == float(j))
                    out.push_back(t);
        return out;
    }
};

std::vector<stScreenPoint> Pentagram(stScreenPoint centre, double radius)
{
    std::vector<stScreenPoint> points;
    for (int k = 0; k < 5; ++k)
    {
        const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
        points.push_back({centre.x + std::int32_t(std::lround(radius * std::cos(a))),
                          centre.y + std::int32_t(std::lround(radius * std::sin(a)))});
    }
    return points;
}

// Mouse positions along a wave across a 200 x 120 view, about 1.5 pixels apart for 120 of them.
std::vector<stScreenPoint> WavePath(int count)
{
    std::vector<stScreenPoint> path;
    for (int k = 0; k < count; ++k)
    {
        const double t = k / double(count);
        path.push_back({std::int32_t(10 + 180 * t), std::int32_t(60 + 35 * std::sin(9 * t))});
    }
    return path;
}

// Mouse positions round a circle, closed, the last on the first.
std::vector<stScreenPoint> CirclePath(stScreenPoint centre, double radius, int count)
{
    std::vector<stScreenPoint> path;
    for (int k = 0; k <= count; ++k)
    {
        const double a = 2 * std::numbers::pi * k / count;
        path.push_back({centre.x + std::int32_t(std::lround(radius * std::cos(a))),
                        centre.y + std::int32_t(std::lround(radius * std::sin(a)))});
    }
    return path;
}

} // namespace

TEST(SelectionMask, PaintsDiscsAndEvenOddPolygonsClippedToTheImage)
{
    cSelectionMask mask(40, 30);
    EXPECT_TRUE(mask.IsEmpty());
    mask.PaintDisc({5, 5}, 2);
    int count = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            count += mask.IsSet(x, y);
    EXPECT_EQ(count, 13); // the lattice points within 2 of the centre
    EXPECT_EQ(mask.Left(), 3);
    EXPECT_EQ(mask.Bottom(), 7);

    cSelectionMask square(40, 30);
    square.PaintPolygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_TRUE(square.IsSet(10, 10));
    EXPECT_TRUE(square.IsSet(19, 19));
    EXPECT_FALSE(square.IsSet(20, 15));
    EXPECT_FALSE(square.IsSet(15, 20));

    // Far outside: clipped, nothing outside the image is touched.
    cSelectionMask clipped(40, 30);
    clipped.PaintDisc({-1000000, 15}, 5);
    clipped.PaintPolygon({{-5000000, -5000000}, {5000000, -5000000}, {0, 5000000}});
    clipped.PaintDisc({39, 29}, 1000);
    EXPECT_TRUE(clipped.IsSet(0, 0));
    EXPECT_EQ(clipped.Right(), 39);
    EXPECT_FALSE(clipped.IsSet(40, 0));
}

// A stroke is the disc swept along the path between its mouse positions: every pixel clearly
// within the radius of the path is painted and none clearly beyond it, however far apart the
// positions (fast strokes of one or two moves, a bent path, a lone dab, ends far off the image).
TEST(SelectionMask, AStrokePaintsTheDiscSweptAlongItsPath)
{
    struct stCase
    {
        const char* what;
        std::vector<stScreenPoint> path;
        std::int32_t radius;
    };
    const stCase cases[] = {
        {"one fast move", {{20, 30}, {180, 90}}, 20},
        {"two moves", {{20, 30}, {100, 60}, {180, 90}}, 20},
        {"bent path", {{30, 20}, {150, 20}, {60, 100}}, 12},
        {"horizontal", {{10, 50}, {190, 50}}, 7},
        {"vertical", {{100, 5}, {100, 115}}, 9},
        {"steep", {{90, 0}, {97, 119}}, 3},
        {"small brush, ten moves",
         {{10, 10}, {30, 25}, {50, 30}, {70, 50}, {90, 52}, {110, 70}, {130, 71}, {150, 90}, {170, 95}, {190, 110}},
         5},
        {"a dab", {{60, 60}}, 15},
        {"a slow wave, positions a pixel or two apart", WavePath(120), 15},
        {"a slow loop over two edges of the image", CirclePath({5, 112}, 30, 90), 11},
        {"slow, one position at a time", CirclePath({150, 40}, 8, 60), 4},
        {"slow, a broad brush", WavePath(60), 70},
        {"ends far off the image", {{-1000000, -999950}, {1000000, 1000050}}, 25},
    };
    for (const stCase& c : cases)
    {
        cSelectionMask mask(200, 120);
        mask.PaintStroke(c.path, c.radius);
        int painted = 0, wrong = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
            {
                long double nearest = INFINITY;
                for (std::size_t i = 0; i < c.path.size(); ++i)
                {
                    const stScreenPoint a = c.path[i == 0 ? 0 : i - 1], b = c.path[i];
                    const long double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
                    long double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
                    t = std::clamp<long double>(t, 0, 1);
                    nearest = std::min(nearest, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
                }
                const bool set = mask.IsSet(x, y);
                painted += set;
                wrong += (set && nearest > c.radius + 1e-6L) || (!set && nearest < c.radius - 1e-6L);
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_GT(painted, 0) << c.what;
    }
}

// Slow strokes, their positions a few pixels apart, over a sweep of brush sizes, steps and paths
// (waves and loops, running off the image): the mask is exactly the union of the pixels under each
// segment by the exact test, and so the same as painting the segments one by one.
TEST(SelectionMask, SlowStrokesPaintExactlyTheUnionOfTheirSegments)
{
    int wrongPixels = 0;
    for (const std::int32_t radius : {0, 1, 2, 3, 5, 8, 13, 21, 34})
        for (const int step : {1, 2, 3, 5, 8})
            for (const int shape : {0, 1})
            {
                std::vector<stScreenPoint> path =
                    shape == 0 ? WavePath(180 / step) : CirclePath({30, 100}, 40, 250 / step);
                cSelectionMask swept(200, 120), bySegment(200, 120);
                swept.PaintStroke(path, radius);
                for (std::size_t i = 1; i < path.size(); ++i)
                    bySegment.PaintSegment(path[i - 1], path[i], radius);
                for (int y = 0; y < 120; ++y)
                    for (int x = 0; x < 200; ++x)
                    {
                        bool under = false;
                        for (std::size_t i = 1; i < path.size() && !under; ++i)
                            under = IsUnderBrushSegment({x, y}, path[i - 1], path[i], radius);
                        wrongPixels += swept.IsSet(x, y) != under || bySegment.IsSet(x, y) != under;
                    }
            }
    EXPECT_EQ(wrongPixels, 0);
}

TEST(PointInPolygon, CountsCrossingsAndWindings)
{
    tPolyline<tVertex<float>> square;
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
        square.AddPoint3f(tVector3f(float(x), float(y), 0.0f));
    EXPECT_TRUE(PointInPolygon(square, 5, 5, 0.1));
    EXPECT_FALSE(PointInPolygon(square, 15, 5, 0.1));
    EXPECT_FALSE(PointInPolygon(square, -5, 5, 0.1));
    EXPECT_FALSE(PointInPolygon(square, 5, 12, 0.1));

    tPolyline<tVertex<float>> star;
    for (const stScreenPoint& p : Pentagram({50, 50}, 40))
        star.AddPoint3f(tVector3f(float(p.x), float(p.y), 0.0f));
    EXPECT_TRUE(PointInPolygon(star, 50, 50, 0.1)); // wound around twice
    EXPECT_TRUE(PointInPolygon(star, 50, 15, 0.1)); // in a point, once
    EXPECT_FALSE(PointInPolygon(star, 5, 5, 0.1));

    tPolyline<tVertex<float>> line;
    line.AddPoint3f(tVector3f(0, 0, 0));
    line.AddPoint3f(tVector3f(10, 10, 0));
    line.AddPoint3f(tVector3f(0, 0, 0));
    EXPECT_FALSE(PointInPolygon(line, 5, 5, 0.1));
}

TEST_F(SelectionOnGrid, BrushTakesTheTrianglesUnderItsDiscs)
{
    cSelectionMask mask(100, 100);
    mask.PaintDisc({55, 45}, 4); // inside quad (5, 5)
    EXPECT_TRUE(SelectUnderMask(*mesh, mask, true, Where()));
    EXPECT_EQ(SelectedTriangles(*mesh), (std::vector<unsigned>{Quad(5, 5, false), Quad(5, 5, true)}));
    EXPECT_TRUE(mesh->GetTriangle(Quad(5, 5, false))->corners[0]->IsSelected());

    // Unselecting with the same stroke takes them away again; the answer still says it met them.
    EXPECT_TRUE(SelectUnderMask(*mesh, mask, false, Where()));
    EXPECT_TRUE(SelectedTriangles(*mesh).empty());
}

TEST_F(SelectionOnGrid, BrushGrowsOverTrianglesTooSmallToOwnAPixel)
{
    // Only one pixel of the image names a triangle, as when the triangles are far below a pixel.
    stCpuPickImage sparse = image;
    std::fill(sparse.bytes.begin(), sparse.bytes.end(), 0);
    sparse.SetId(57, 43, image.Id(57, 43));
    cSelectionMask mask(100, 100);
    mask.PaintDisc({60, 45}, 15);
    EXPECT_TRUE(SelectUnderMask(*mesh, mask, true, {tMatrix34d(), view, sparse.Pixels()}));
    // Every triangle whose centroid lies under the disc, and nothing else.
    std::vector<unsigned> expected;
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
    {
        stScreenPoint p;
        view.WorldToScreen(tVector3d(mesh->GetTriangle(t)->GetCentroid()), p.x, p.y);
        if (mask.IsSet(p.x, p.y))
            expected.push_back(t);
    }
    EXPECT_EQ(SelectedTriangles(*mesh), expected);
    EXPECT_GT(expected.size(), 10u);

    // A view from below sees the back faces: the growth stops at the picked triangle.
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        mesh->GetTriangle(t)->Deselect();
    tMatrix34d flip;
    flip.At(0, 0) = -1.0; // turned about y: the grid's normals now point away from the viewer
    flip.At(2, 2) = -1.0;
    EXPECT_TRUE(SelectUnderMask(*mesh, mask, true, {flip, view, sparse.Pixels()}));
    EXPECT_EQ(SelectedTriangles(*mesh), std::vector<unsigned>{image.Id(57, 43) - 1});
}

TEST_F(SelectionOnGrid, IdsOfNoTriangleAreIgnored)
{
    const std::uint32_t count = mesh->GetTriangleCount();
    for (std::uint32_t id : {count + 1, count + 100, 0xFFFFFFu})
    {
        stCpuPickImage stale = image;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                stale.SetId(x, y, id);
        cSelectionMask mask(100, 100);
        mask.PaintDisc({50, 50}, 30);
        EXPECT_FALSE(SelectUnderMask(*mesh, mask, true, {tMatrix34d(), view, stale.Pixels()})) << id;
        EXPECT_FALSE(SelectInRectangle(*mesh, {0, 0}, {99, 99}, true, false, {tMatrix34d(), view, stale.Pixels()}));
        EXPECT_TRUE(SelectedTriangles(*mesh).empty()) << id;
    }
    // The last valid id names the last triangle.
    stCpuPickImage last = image;
    std::fill(last.bytes.begin(), last.bytes.end(), 0);
    last.SetId(95, 5, count);
    cSelectionMask mask(100, 100);
    mask.PaintDisc({95, 5}, 0);
    EXPECT_TRUE(SelectUnderMask(*mesh, mask, true, {tMatrix34d(), view, last.Pixels()}));
    EXPECT_EQ(SelectedTriangles(*mesh), std::vector<unsigned>{count - 1});
}

TEST_F(SelectionOnGrid, RectangleReadsItsAreaOrProjectsThroughEverything)
{
    struct stCase
    {
        const char* what;
        stScreenPoint a, b;
        bool through;
        std::vector<unsigned> selected;
    };
    const stCase cases[] = {
        {"dragged over four quads",
         {39, 89},
         {21, 71},
         false,
         {Quad(2, 1, false), Quad(2, 1, true), Quad(3, 1, false), Quad(3, 1, true), Quad(2, 2, false), Quad(2, 2, true),
          Quad(3, 2, false), Quad(3, 2, true)}},
        {"partly outside the view", {-50, -50}, {9, 9}, false, {Quad(0, 9, false), Quad(0, 9, true)}},
        {"a click without a drag reads no pixel", {50, 50}, {50, 50}, false, {}},
        {"a click through takes the triangles with a corner there",
         {50, 50},
         {50, 50},
         true,
         TrianglesAroundVertex(5, 5)},
        {"wholly outside the view", {200, 200}, {300, 300}, false, {}},
    };
    for (const stCase& c : cases)
    {
        auto fresh = MakeFlatGrid(10, 10);
        const bool hit = SelectInRectangle(*fresh, c.a, c.b, true, c.through, Where());
        EXPECT_EQ(hit, !c.selected.empty()) << c.what;
        std::vector<unsigned> expected = c.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SelectedTriangles(*fresh), expected) << c.what;
    }
}

TEST_F(SelectionOnGrid, SelfCrossingLassoTakesTheDoublyWoundAreaOnlyWithSelectThrough)
{
    // The pentagram's inner pentagon is wound around twice; quad (5, 5) lies in it.
    const std::vector<stScreenPoint> star = Pentagram({50, 50}, 45);
    for (bool through : {false, true})
    {
        auto fresh = MakeFlatGrid(10, 10);
        EXPECT_TRUE(SelectInLasso(*fresh, star, true, through, Where())) << through;
        EXPECT_EQ(fresh->GetTriangle(Quad(5, 5, false))->IsSelected(), through);
        EXPECT_EQ(fresh->GetTriangle(Quad(5, 5, true))->IsSelected(), through);
        EXPECT_TRUE(fresh->GetTriangle(Quad(5, 8, false))->IsSelected()) << through; // the top point
        EXPECT_FALSE(fresh->GetTriangle(Quad(0, 0, false))->IsSelected()) << through;
        if (!through)
            continue;
        // Every vertex is marked exactly as the inside test answers for its pixel.
        tPolyline<tVertex<float>> polygon;
        for (const stScreenPoint& p : star)
            polygon.AddPoint3f(tVector3f(float(p.x), float(p.y), 0.0f));
        for (unsigned v = 0; v < fresh->GetVertexCount(); ++v)
        {
            stScreenPoint p;
            view.WorldToScreen(tVector3d(fresh->GetVertex(v)->GetPosition()), p.x, p.y);
            EXPECT_EQ(fresh->GetVertex(v)->IsMarked(), PointInPolygon(polygon, p.x, p.y, 0.1)) << v;
        }
    }
    EXPECT_FALSE(SelectInLasso(*mesh, {{0, 0}, {99, 99}}, true, true, Where()));
    EXPECT_TRUE(SelectedTriangles(*mesh).empty());
}

TEST_F(SelectionOnGrid, SelectThroughSkipsHiddenTrianglesAndVertices)
{
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        if (t % 3 == 0)
            SetTriangleEnabled(mesh->GetTriangle(t), false);
    EXPECT_TRUE(SelectInRectangle(*mesh, {0, 0}, {99, 99}, true, true, Where()));
    EXPECT_TRUE(SelectInLasso(*mesh, {{-1, -1}, {101, -1}, {101, 101}, {-1, 101}}, true, true, Where()));
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        EXPECT_EQ(mesh->GetTriangle(t)->flags & cMeshTriangle::FlagSelected, t % 3 == 0 ? 0 : 1) << t;
}

// The cloud brush takes every visible point under the area, under the cloud's placement, and
// says whether any point's state changed.
TEST(CloudBrush, TakesVisiblePointsUnderTheAreaAndReportsAChange)
{
    const cZDWTransformation view = TopView(10.0, 100);
    cVectorPointCloud cloud;
    for (int i = 0; i < 10; ++i)
        cloud.AddPoint(float(i) + 0.5f, 5.5f, 0.0f); // pixel (10 i + 5, 45)
    cloud.m_Points[2].SetVisible(false);
    cSelectionMask mask(100, 100);
    mask.PaintDisc({35, 45}, 6);
    const auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            if (cloud.m_Points[std::size_t(i)].IsSelected())
                out.push_back(i);
        return out;
    };

    EXPECT_TRUE(SelectCloudUnderMask(cloud, mask, true, tMatrix34d(), view));
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    EXPECT_FALSE(SelectCloudUnderMask(cloud, mask, true, tMatrix34d(), view)) << "nothing changed the second time";

    tMatrix34d shift;
    shift.SetTranslation(1.0, 0.0, 0.0); // ten pixels right: the hidden point 2 comes under the area
    EXPECT_FALSE(SelectCloudUnderMask(cloud, mask, true, shift, view));
    EXPECT_EQ(selected(), (std::vector<int>{3}));

    EXPECT_TRUE(SelectCloudUnderMask(cloud, mask, false, tMatrix34d(), view));
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(SelectCloudUnderMask(cloud, cSelectionMask(100, 100), true, tMatrix34d(), view));
}
