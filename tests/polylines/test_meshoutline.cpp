// The projected mesh outline: hidden-line removal of single edges, the join of pieces, and whole
// outlines of closed meshes seen along an axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/outline/coutlinepolylinejoiner.h"
#include "polylines/outline/outlineclipping.h"
#include "tests/polylines/meshfixtures.h"
#include "tests/support/meshbuilders.h"

namespace
{
using tElement = PointerTo2DTriangleComparator::cInspectionElement;

// A bucket over covering triangles (by default the one (0,0)-(10,0)-(0,10)) and the tree that
// files them.
struct ClipFixture
{
    explicit ClipFixture(std::vector<tElement> triangles = {tElement(tVector3f(0, 0, 0), tVector3f(10, 0, 0),
                                                                     tVector3f(0, 10, 0))})
        : covers(std::move(triangles)), tree(true)
    {
        tAlignedBBox<float> box;
        box.Reset();
        for (const tElement& t : covers)
            box.AddBox(t.box);
        box.min = box.min - tVector3f(1, 1, 1);
        box.max = box.max + tVector3f(1, 1, 1);
        tree.Initialise(box, 0.5f);
        for (const tElement& t : covers)
            tree.Insert(&t);
        tree.SplitAll();
        buckets[0].points.BeginVertexMerging();
    }
    void AddEdge(float ax, float ay, float bx, float by)
    {
        stOutlineBucket& bucket = buckets[0];
        stEdgePair e;
        e.first = bucket.points.AddVertex(ax, ay, 0.0f, true, 1e-5f)->index;
        e.second = bucket.points.AddVertex(bx, by, 0.0f, true, 1e-5f)->index;
        e.inUse = 1;
        bucket.candidates.push_back(e);
    }
    // The visible pieces as (x0, x1) along y = const edges, sorted.
    std::vector<std::pair<float, float>> Run()
    {
        RefineOutlineBucket(buckets[0], tree);
        tOutlinePolylineCollection polylines;
        ChainOutlineEdges(buckets, tMatrix34d(), polylines);
        std::vector<std::pair<float, float>> out;
        for (const tOutlinePolyline& p : polylines)
        {
            float lo = p.vertices.front().x, hi = p.vertices.back().x;
            if (lo > hi)
                std::swap(lo, hi);
            out.emplace_back(lo, hi);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<tElement> covers;
    tOutlineTriangleTree tree;
    std::vector<stOutlineBucket> buckets = std::vector<stOutlineBucket>(1);
};

void ExpectVisible(const std::vector<std::pair<float, float>>& visible,
                   const std::vector<std::pair<float, float>>& expected, const char* what)
{
    ASSERT_EQ(visible.size(), expected.size()) << what;
    for (std::size_t i = 0; i < visible.size(); ++i)
    {
        EXPECT_NEAR(visible[i].first, expected[i].first, 1e-4) << what;
        EXPECT_NEAR(visible[i].second, expected[i].second, 1e-4) << what;
    }
}

TEST(OutlineClipping, HidesCoveredPartsOnly)
{
    struct Case
    {
        float ax, ay, bx, by;
        std::vector<std::pair<float, float>> visible;
    } cases[] = {
        {1, 1, 3, 1, {}},                   // both ends inside: hidden
        {-5, 1, 3, 1, {{-5, 0}}},           // crosses one side: the outer piece stays
        {-5, 1, 15, 1, {{-5, 0}, {9, 15}}}, // crosses two sides: both outer pieces stay
        {0, 0, 10, 0, {{0, 10}}},           // runs along a side: never hidden by that triangle
        {-5, 20, 5, 20, {{-5, 5}}},         // beside the triangle: untouched
    };
    for (const Case& c : cases)
    {
        ClipFixture f;
        f.AddEdge(c.ax, c.ay, c.bx, c.by);
        ExpectVisible(f.Run(), c.visible, (std::to_string(c.ax) + ", " + std::to_string(c.ay)).c_str());
    }
}

// An edge under a side that two covering triangles share, one on either side of it, is hidden
// where both cover it; under the side of triangles that lie on one side only (a fold), it stays.
TEST(OutlineClipping, EdgeUnderASharedSideIsHiddenByThePair)
{
    const tElement above(tVector3f(0, 0, 0), tVector3f(10, 0, 0), tVector3f(0, 10, 0));
    const tElement below(tVector3f(0, 0, 0), tVector3f(0, -10, 0), tVector3f(10, 0, 0));
    const tElement foldedBack(tVector3f(0, 0, 0), tVector3f(10, 0, 0), tVector3f(5, 3, 0));
    // Two half-length triangles below, (0..5) and (5..10): together they cover the side.
    const tElement belowLeft(tVector3f(0, 0, 0), tVector3f(0, -10, 0), tVector3f(5, 0, 0));
    const tElement belowRight(tVector3f(5, 0, 0), tVector3f(5, -10, 0), tVector3f(10, 0, 0));
    struct Case
    {
        const char* what;
        std::vector<tElement> covers;
        float ax, bx;
        std::vector<std::pair<float, float>> visible;
    } cases[] = {
        {"the shared side itself", {above, below}, 0, 10, {}},
        {"longer than the side", {above, below}, -5, 15, {{-5, 0}, {10, 15}}},
        {"inside the side", {above, below}, 2, 7, {}},
        {"half under a single triangle", {above, belowLeft}, 0, 10, {{5, 10}}},
        {"under two neighbours below", {above, belowLeft, belowRight}, -2, 10, {{-2, 0}}},
        {"a fold: both on one side", {above, foldedBack}, 0, 10, {{0, 10}}},
        {"one triangle only", {below}, 0, 10, {{0, 10}}},
    };
    for (const Case& c : cases)
    {
        ClipFixture f(c.covers);
        f.AddEdge(c.ax, 0, c.bx, 0);
        ExpectVisible(f.Run(), c.visible, c.what);
    }
}

TEST(OutlineClipping, PointAndRectanglePredicates)
{
    const tVector3f a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    EXPECT_TRUE(PointInTriangle2D(1, 1, a, b, c, 0.001));
    EXPECT_TRUE(PointInTriangle2D(5, 5, a, b, c, 0.001)); // on the long side, inside the margin
    EXPECT_FALSE(PointInTriangle2D(5.1, 5.1, a, b, c, 0.001));
    EXPECT_FALSE(PointInTriangle2D(1, 1, a, b, b, 0.001)); // degenerate
    // Rectangle centred at (0, 0) with half extents 1.
    EXPECT_TRUE(SegmentTouchesRectangle2D(-3, 0.5, 3, 0.5, 0, 0, 1, 1, 1e-7)); // horizontal across
    EXPECT_TRUE(SegmentTouchesRectangle2D(-3, -3, 3, 3, 0, 0, 1, 1, 1e-7));    // diagonal through
    EXPECT_FALSE(SegmentTouchesRectangle2D(-3, 2, 3, 2, 0, 0, 1, 1, 1e-7));    // above
    EXPECT_FALSE(SegmentTouchesRectangle2D(0.5, 3, 3, 0.5, 0, 0, 1, 1, 1e-7)); // cuts past the corner
    EXPECT_TRUE(SegmentTouchesRectangle2D(0, 2, 2, 0, 0, 0, 1, 1, 1e-7));      // through the corner
}

tOutlinePolyline Line(std::initializer_list<std::pair<float, float>> points)
{
    tOutlinePolyline p;
    for (const auto& [x, y] : points)
        p.AddPoint3f(tVector3f(x, y, 0));
    return p;
}

std::vector<std::pair<float, float>> Points(const tOutlinePolyline& p)
{
    std::vector<std::pair<float, float>> out;
    for (const auto& v : p.vertices)
        out.emplace_back(v.x, v.y);
    return out;
}

TEST(OutlineJoiner, JoinsLastToFirstAndLastToLastOnly)
{
    using P = std::vector<std::pair<float, float>>;
    struct Case
    {
        std::vector<tOutlinePolyline> in;
        std::vector<P> out;
    } cases[] = {
        // A's last meets B's first, in either order of the collection.
        {{Line({{0, 0}, {1, 0}}), Line({{1, 0}, {2, 0}})}, {P{{0, 0}, {1, 0}, {2, 0}}}},
        {{Line({{1, 0}, {2, 0}}), Line({{0, 0}, {1, 0}})}, {P{{0, 0}, {1, 0}, {2, 0}}}},
        // Last meets last: the first absorbs the other reversed.
        {{Line({{0, 0}, {1, 0}}), Line({{2, 0}, {1, 0}})}, {P{{0, 0}, {1, 0}, {2, 0}}}},
        // First meets first: they stay apart.
        {{Line({{1, 0}, {0, 0}}), Line({{1, 0}, {2, 0}})}, {P{{1, 0}, {0, 0}}, P{{1, 0}, {2, 0}}}},
        // Within the tolerance per axis though farther apart: still joined.
        {{Line({{0, 0}, {1, 0}}), Line({{1.008f, 0.008f}, {2, 0}})}, {P{{0, 0}, {1, 0}, {2, 0}}}},
        // A closed polyline is never joined.
        {{Line({{0, 0}, {1, 0}, {0, 1}, {0, 0}}), Line({{0, 0}, {-1, 0}})},
         {P{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, P{{0, 0}, {-1, 0}}}},
        // Three pieces of a loop in mixed orientations: one polyline back at its start.
        {{Line({{0, 0}, {1, 0}}), Line({{0, 1}, {1, 0}}), Line({{0, 1}, {0, 0}})}, {P{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k)
    {
        tOutlinePolylineCollection c;
        for (const auto& p : cases[k].in)
            c.Add(p);
        cOutlinePolylineJoiner().Join(c, 0.01f);
        ASSERT_EQ(c.GetSize(), cases[k].out.size()) << k;
        for (std::uint32_t i = 0; i < c.GetSize(); ++i)
            EXPECT_EQ(Points(c[i]), cases[k].out[i]) << k;
    }
}

// Marks every triangle and outlines along the z axis.
tOutlinePolylineCollection OutlineAlongZ(cMesh& mesh, int buckets, float scale, bool join = true)
{
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->SetMark();
    cMeshPlaneSection section;
    section.SetScale(scale);
    section.SetOutlineJoin(join);
    tOutlinePolylineCollection out;
    section.ComputeOutline(mesh, tMatrix34d(), out, 0, buckets);
    return out;
}

std::vector<std::tuple<float, float, float>> SortedPoints(const tOutlinePolylineCollection& c)
{
    std::vector<std::tuple<float, float, float>> out;
    for (const tOutlinePolyline& p : c)
        for (const auto& v : p.vertices)
            out.emplace_back(v.x, v.y, v.z);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double TotalLength(const tOutlinePolylineCollection& out)
{
    double length = 0;
    for (const tOutlinePolyline& p : out)
        for (std::size_t i = 1; i < p.vertices.size(); ++i)
            length += (tVector3d(p.vertices[i].GetPosition()) - tVector3d(p.vertices[i - 1].GetPosition())).Length();
    return length;
}

// The summed length of outline segments whose middle lies well inside a projected triangle of the
// mesh (seen along z): lines that a covering surface should have hidden.
double LengthInsideTheProjection(const tOutlinePolylineCollection& out, const cMesh& mesh)
{
    double length = 0;
    for (const tOutlinePolyline& p : out)
        for (std::size_t i = 1; i < p.vertices.size(); ++i)
        {
            const tVector3d a(p.vertices[i - 1].GetPosition()), b(p.vertices[i].GetPosition());
            const tVector3d m = (a + b) * 0.5;
            for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
            {
                const cMeshTriangle& tri = *mesh.GetTriangle(t);
                const auto outside = [&](auto coordinate, double at) {
                    const double a = coordinate(tri.corners[0]), b = coordinate(tri.corners[1]),
                                 c = coordinate(tri.corners[2]);
                    return at < std::min({a, b, c}) || at > std::max({a, b, c});
                };
                if (outside([](const tVertex<float>* v) { return double(v->x); }, m.x) ||
                    outside([](const tVertex<float>* v) { return double(v->y); }, m.y))
                    continue;
                if (PointInTriangle2D(m.x, m.y, tri.corners[0]->GetPosition(), tri.corners[1]->GetPosition(),
                                      tri.corners[2]->GetPosition(), -0.05))
                {
                    length += (b - a).Length();
                    break;
                }
            }
        }
    return length;
}

// A sphere of radius 20 (millimetres, as a scan comes) whose vertices are moved by Gaussian
// noise: many small folds.
constexpr float NoisySphereRadius = 20.0f;
std::unique_ptr<cMesh> NoisySphere(float radius = NoisySphereRadius)
{
    auto mesh = std::make_unique<cMesh>();
    meshtest::BuildSphere(*mesh, 60, 80);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.012f * radius);
    for (unsigned i = 0; i < mesh->GetVertexCount(); ++i)
    {
        tVertex<float>* v = mesh->GetVertex(i);
        v->x = v->x * radius + noise(random);
        v->y = v->y * radius + noise(random);
        v->z = v->z * radius + noise(random);
    }
    mesh->FinishMesh(true);
    return mesh;
}

TEST(MeshOutline, SphereIsOneCircleForAnyBucketCount)
{
    cMesh mesh;
    meshtest::BuildSphere(mesh, 100, 120);
    mesh.FinishMesh(true);
    std::vector<std::tuple<float, float, float>> first;
    for (int buckets : {2, 4, 16})
    {
        const tOutlinePolylineCollection out = OutlineAlongZ(mesh, buckets, 100.0f);
        ASSERT_EQ(out.GetSize(), 1u) << buckets;
        const auto points = SortedPoints(out);
        EXPECT_EQ(points.size(), 120u) << buckets;
        for (const auto& [x, y, z] : points)
        {
            EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-5);
            EXPECT_NEAR(z, 0.0, 1e-6);
        }
        const auto& v = out[0].vertices;
        EXPECT_LE((tVector3d(v.front().GetPosition()) - tVector3d(v.back().GetPosition())).Length(), 1e-3);
        if (first.empty())
            first = points;
        EXPECT_EQ(points, first) << buckets;
    }
}

TEST(MeshOutline, TorusAlongItsAxisIsItsTwoSilhouetteCircles)
{
    // 500 x 200 x 2 = 200 000 triangles.
    cMesh mesh;
    const double major = 1.0, minor = 0.4;
    meshtest::BuildTorus(mesh, major, minor, 500, 200);
    mesh.FinishMesh(true);
    const tOutlinePolylineCollection out = OutlineAlongZ(mesh, 4, 100.0f);
    ASSERT_EQ(out.GetSize(), 2u);
    unsigned outer = 0, inner = 0;
    for (const auto& [x, y, z] : SortedPoints(out))
    {
        const double r = std::hypot(x, y);
        outer += std::abs(r - (major + minor)) < 1e-5;
        inner += std::abs(r - (major - minor)) < 1e-5;
    }
    EXPECT_EQ(outer, 500u);
    EXPECT_EQ(inner, 500u);
    EXPECT_EQ(SortedPoints(out).size(), 1000u);
}

TEST(MeshOutline, IsTheBorderOfTheProjectedUnion)
{
    // A 4 x 4 sheet at z = 0 and a 2 x 2 sheet at z = 1 over [2.5, 4.5] x [1.5, 3.5]: each hides
    // the part of the other's border that its projection covers, whatever lies in front.
    auto lower = MakeGrid(4);
    auto upper = MakeGrid(2);
    cMesh mesh;
    mesh.Append(*lower);
    const unsigned first = mesh.GetVertexCount();
    mesh.Append(*upper);
    for (unsigned i = first; i < mesh.GetVertexCount(); ++i)
    {
        tVertex<float>* v = mesh.GetVertex(i);
        v->x += 2.5f;
        v->y += 1.5f;
        v->z = 1.0f;
    }
    mesh.FinishMesh(true);
    const tOutlinePolylineCollection out = OutlineAlongZ(mesh, 3, 1.0f);
    const auto inLower = [](double x, double y) { return x > 0.001 && x < 3.999 && y > 0.001 && y < 3.999; };
    const auto inUpper = [](double x, double y) { return x > 2.501 && x < 4.499 && y > 1.501 && y < 3.499; };
    double length = 0;
    for (const tOutlinePolyline& p : out)
        for (std::size_t i = 1; i < p.vertices.size(); ++i)
        {
            const tVector3d a(p.vertices[i - 1].GetPosition()), b(p.vertices[i].GetPosition());
            const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            EXPECT_FALSE(inLower(mx, my) || inUpper(mx, my)) << mx << ", " << my;
            length += (b - a).Length();
        }
    // The lower perimeter 16 less the 2 units of its right side under the upper sheet, plus the
    // upper sheet's right side and the two half units of its top and bottom beyond x = 4.
    EXPECT_NEAR(length, 17.0, 1e-3);
    EXPECT_EQ(out.GetSize(), 1u);
}

// The polylines as a set: each as its points in order, in either direction.
std::vector<std::vector<std::tuple<float, float, float>>> PolylineSet(const tOutlinePolylineCollection& c)
{
    std::vector<std::vector<std::tuple<float, float, float>>> out;
    for (const tOutlinePolyline& p : c)
    {
        std::vector<std::tuple<float, float, float>> points;
        for (const auto& v : p.vertices)
            points.emplace_back(v.x, v.y, v.z);
        if (std::lexicographical_compare(points.rbegin(), points.rend(), points.begin(), points.end()))
            std::reverse(points.begin(), points.end());
        out.push_back(std::move(points));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Outlines of real scans must not depend on the processor count: the same noisy sphere gives
// the same polylines for any bucket count, and none of them lies inside the projected surface.
TEST(MeshOutline, NoisyScanGivesTheSameOutlineForAnyBucketCount)
{
    auto mesh = NoisySphere();
    for (const bool join : {false, true})
    {
        double first = -1;
        std::vector<std::vector<std::tuple<float, float, float>>> firstSet;
        for (int buckets : {1, 2, 4, 8, 16})
        {
            const tOutlinePolylineCollection out = OutlineAlongZ(*mesh, buckets, 1.0f, join);
            const double length = TotalLength(out);
            if (first < 0)
            {
                first = length;
                firstSet = PolylineSet(out);
            }
            EXPECT_NEAR(length, first, 1e-4 * first) << buckets << " buckets, join " << join;
            EXPECT_EQ(out.GetSize(), firstSet.size()) << buckets << " buckets, join " << join;
            EXPECT_TRUE(PolylineSet(out) == firstSet) << buckets << " buckets, join " << join;
            EXPECT_LT(LengthInsideTheProjection(out, *mesh), 0.01 * length) << buckets << " buckets";
        }
        // The silhouette of the sphere and what little the noise adds to it.
        EXPECT_GT(first, 2 * std::numbers::pi * NoisySphereRadius * 0.95);
        EXPECT_LT(first, 2 * std::numbers::pi * NoisySphereRadius * 1.5);
    }
}

// A fine scan's triangles hide as a coarse scan's do: the same noisy sphere at a millimetre gives
// its silhouette and no lines inside it, for any bucket count. Tests of area or of parallel lines
// in absolute units let small triangles hide nothing (twice the silhouette, half of it inside).
TEST(MeshOutline, SmallTrianglesHideLikeLargeOnes)
{
    constexpr float radius = 1.0f;
    auto mesh = NoisySphere(radius);
    double first = -1;
    for (int buckets : {1, 8})
    {
        const tOutlinePolylineCollection out = OutlineAlongZ(*mesh, buckets, 1.0f, false);
        const double length = TotalLength(out);
        if (first < 0)
            first = length;
        EXPECT_NEAR(length, first, 1e-4 * first) << buckets << " buckets";
        EXPECT_LT(length, 2 * std::numbers::pi * radius * 1.1) << buckets << " buckets";
        EXPECT_LT(LengthInsideTheProjection(out, *mesh), 0.03 * length) << buckets << " buckets";
    }
}

// A long edge behind many small triangles comes out hidden, also when it lies exactly under a
// row of the grid's sides, which the triangles above and below the row share: a quad under an
// n x n grid whose long sides run under rows or between them, each behind some 3n triangle sides.
TEST(MeshOutline, LongEdgeBehindManyTrianglesIsHidden)
{
    struct Case
    {
        unsigned n;
        float x0, y0, x1, y1;
        double total;
    } cases[] = {
        // The grid's border less the 2 x 60 under the quad, plus the quad's parts beyond the grid.
        {100, -50, 20.5f, 150, 80.5f, 600.0},
        {100, -50, 20, 150, 80, 600.0},
        {200, -100, 40, 300, 160, 1200.0},
        {200, -100, 40.5f, 300, 160.5f, 1200.0},
    };
    for (const Case& c : cases)
    {
        auto grid = MakeGrid(c.n);
        auto quad =
            MakeMesh({{c.x0, c.y0, 0}, {c.x1, c.y0, 0}, {c.x1, c.y1, 0}, {c.x0, c.y1, 0}}, {{0, 1, 2}, {0, 2, 3}});
        cMesh mesh;
        mesh.Append(*grid);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->z = 1.0f;
        mesh.Append(*quad);
        mesh.FinishMesh(true);
        const tOutlinePolylineCollection out = OutlineAlongZ(mesh, 1, 1.0f);
        const double n = c.n;
        double inside = 0;
        for (const tOutlinePolyline& p : out)
            for (std::size_t i = 1; i < p.vertices.size(); ++i)
            {
                const tVector3d a(p.vertices[i - 1].GetPosition()), b(p.vertices[i].GetPosition());
                const tVector3d m = (a + b) * 0.5;
                if (m.x > 0.001 && m.x < n - 0.001 && m.y > 0.001 && m.y < n - 0.001)
                    inside += (b - a).Length();
            }
        EXPECT_NEAR(TotalLength(out), c.total, 1e-3) << c.n << " grid, quad from y = " << c.y0;
        EXPECT_NEAR(inside, 0.0, 1e-6) << c.n << " grid, quad from y = " << c.y0;
    }
}

// The bundled sample scan seen along z (vertical walls seen edge-on, a boss, a dome, holes): its
// joined outline is one set of a few polylines for any bucket count.
TEST(MeshOutline, SampleScanGivesTheSameOutlineForAnyBucketCount)
{
    cMesh mesh;
    cSTLFile stl;
    const std::wstring path = std::filesystem::path(ZYLDOR_SAMPLE_DIR "/part.stl").wstring();
    ASSERT_TRUE(stl.ImportSTLFile(&mesh, path.c_str(), nullptr)) << stl.GetError();
    const tOutlinePolylineCollection two = OutlineAlongZ(mesh, 2, 1.0f);
    const tOutlinePolylineCollection sixteen = OutlineAlongZ(mesh, 16, 1.0f);
    EXPECT_EQ(two.GetSize(), sixteen.GetSize());
    EXPECT_TRUE(PolylineSet(two) == PolylineSet(sixteen));
    EXPECT_LT(two.GetSize(), 150u);
}

TEST(MeshOutline, LeavesTheMeshAsItWas)
{
    cMesh mesh;
    meshtest::BuildSphere(mesh, 20, 24);
    mesh.FinishMesh(true);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); i += 2)
        mesh.GetTriangle(i)->SetMark();
    mesh.GetTriangle(1)->flags |= cMeshTriangle::FlagHidden;
    std::vector<std::uint8_t> flags;
    std::vector<std::uint32_t> words;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        flags.push_back(mesh.GetTriangle(i)->flags);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        words.push_back(mesh.GetVertex(i)->index);
    cMeshPlaneSection section;
    tOutlinePolylineCollection out;
    EXPECT_GT(section.ComputeOutline(mesh, tMatrix34d(), out, 0, 2), 0u);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->flags, flags[i]);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_EQ(mesh.GetVertex(i)->index, words[i]);
}

TEST(MeshOutline, EmptyAndUnmarkedMeshesGiveNothing)
{
    cMeshPlaneSection section;
    tOutlinePolylineCollection out;
    cMesh empty;
    EXPECT_EQ(section.ComputeOutline(empty, tMatrix34d(), out, 0, 4), 0u);
    auto cube = MakeCube();
    EXPECT_EQ(section.ComputeOutline(*cube, tMatrix34d(), out, 0, 4), 0u);
    EXPECT_EQ(out.GetSize(), 0u);
}

TEST(MeshOutline, MinimumPointCountAppliesOnlyWithTheJoin)
{
    // One marked triangle: its three edges chained in one bucket into a closed polyline of 4 points.
    auto single = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    single->GetTriangle(0)->SetMark();
    for (const auto& [join, minimum, expected] :
         {std::tuple{true, 5, 0u}, std::tuple{true, 4, 1u}, std::tuple{true, -1, 1u}, std::tuple{false, 50, 1u}})
    {
        cMeshPlaneSection section;
        section.SetOutlineJoin(join);
        tOutlinePolylineCollection out;
        EXPECT_EQ(section.ComputeOutline(*single, tMatrix34d(), out, minimum, 1), expected) << join << minimum;
    }
}
} // namespace
