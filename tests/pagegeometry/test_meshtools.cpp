/*
 * Builds meshes of known shape, runs the mesh tools on them and compares the result with values
 * worked out by hand or by brute force. Decimating, noise reduction, unrolling and copying fill a
 * second mesh, while scaling changes its mesh in place and the deviation map paints the scan's own
 * vertex colours. Comparisons pair source and result vertices by number, so they rest on the tool
 * keeping the vertex order. The unroll tests build their tubes with the frame the unroll itself
 * uses. The deviation tests share a fixture holding the preview, the scan and the working chunks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "pagegeometry/meshtools/meshcopy.h"
#include "pagegeometry/meshtools/previewdeviation.h"
#include "pagegeometry/meshtools/reducenoise.h"
#include "pagegeometry/meshtools/scalemesh.h"
#include "pagegeometry/meshtools/unrollmesh.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{

constexpr double kPi = std::numbers::pi;

// A rows x rows grid of cells of the given size in z = 0, each corner lifted by noise of sigma.
void BuildNoisyPlane(cMesh& mesh, unsigned rows, float cell, double sigma)
{
    // A fixed seed restarts the same random sequence for each mesh, so a failure can be repeated.
    // The normal distribution may still give other values in another standard library, which is
    // why the limits on the noise are loose.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, sigma);
    for (unsigned j = 0; j <= rows; ++j)
        for (unsigned i = 0; i <= rows; ++i)
            mesh.AddVertex(double(i * cell), double(j * cell), noise(random), false, 1e-5f);
    // Vertices are numbered row by row with rows + 1 in each row: for rows = 4, at(1, 2) is 2 * 5
    // + 1 = 11.
    const auto at = [rows](unsigned i, unsigned j) { return j * (rows + 1) + i; };
    for (unsigned j = 0; j < rows; ++j)
        for (unsigned i = 0; i < rows; ++i)
        {
            // Both halves share the diagonal from (i, j) to (i + 1, j + 1) and run
            // counterclockwise seen from +z, so neighbouring triangles agree on their front side.
            mesh.AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    mesh.FinishMesh(true);
}

// Root mean square height about z = 0, not about the mean height, so it measures noise only for a
// plane built at z = 0. The mesh must have vertices, as the sum is divided by their count.
double RmsHeight(const cMesh& mesh)
{
    double sum = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        sum += double(mesh.GetVertex(i)->z) * mesh.GetVertex(i)->z;
    return std::sqrt(sum / mesh.GetVertexCount());
}

// Exact comparison without tolerance, for results that must be unchanged copies. A NaN coordinate
// never compares equal.
bool SamePosition(const tVertex<float>& a, const tVertex<float>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A closed tube of radius r around the axis through origin along direction: `bands` bands of
// `segments` quads, the first vertex of each ring a little past the frame's X so no vertex lies on
// the cut.
void BuildTube(cMesh& mesh, const stUnrollCylinder& cylinder, unsigned bands, unsigned segments, double length)
{
    // Points are laid out in the frame's own coordinates, with Z along the axis, and then moved
    // into the world. Any position and tilt of the cylinder thus gives the same tube.
    const tMatrix34d frame = UnrollFrame(cylinder);
    for (unsigned k = 0; k <= bands; ++k)
        for (unsigned j = 0; j < segments; ++j)
        {
            // The quarter step keeps vertices off angle 0, where rounding could put them on either
            // side of the cut. With 64 segments the first lies at about 1.4 degrees and the last
            // at about 355.8, so only the closing quad of each band crosses the cut.
            const double a = 2 * kPi * (j + 0.25) / segments;
            const tVector3d local(cylinder.radius * std::cos(a), cylinder.radius * std::sin(a),
                                  length * k / bands - 0.5 * length);
            const tVector3d p = frame.TransformPoint(local);
            mesh.AddVertex(p.x, p.y, p.z, false, 1e-5f);
        }
    // The modulo closes the ring: with 64 segments, at(k, 64) is at(k, 0). The seam therefore
    // shares its vertices instead of doubling them.
    const auto at = [segments](unsigned k, unsigned j) { return k * segments + j % segments; };
    for (unsigned k = 0; k < bands; ++k)
        for (unsigned j = 0; j < segments; ++j)
        {
            mesh.AddTriangle(at(k, j), at(k, j + 1), at(k + 1, j + 1));
            mesh.AddTriangle(at(k, j), at(k + 1, j + 1), at(k + 1, j));
        }
    mesh.FinishMesh(true);
}

} // namespace

// ---- Decimate ----

TEST(MeshToolsDecimate, AMillionTriangleSphereMeetsItsTargetAndLosesItsSelection)
{
    cMesh sphere;
    meshtest::BuildSphere(sphere, 501, 1000);
    ASSERT_GE(sphere.GetTriangleCount(), 1000000u);
    // Triangles and vertices are both selected first, otherwise the checks below that the
    // reduction clears the scan's selection would pass without proving anything.
    SelectAllTriangles(sphere);
    sphere.SelectAllVertices();
    cMesh preview;
    ASSERT_TRUE(DecimateMesh(sphere, 100000, preview, nullptr));
    EXPECT_LE(preview.GetTriangleCount(), 100000u);
    // The lower limit catches a reduction that goes far past its target: the result must stay
    // within ten percent of the 100000 asked for.
    EXPECT_GT(preview.GetTriangleCount(), 90000u);
    EXPECT_FALSE(HasSelectedTriangle(sphere));
    for (unsigned i = 0; i < sphere.GetVertexCount(); i += 997)
        EXPECT_FALSE(sphere.GetVertex(i)->IsSelected());
}

// Below the smallest target, or at the scan's own count for a tiny scan, the preview is the scan.
TEST(MeshToolsDecimate, SmallTargetsAndTinyScansGiveACopy)
{
    // These targets all lie below 4, the smallest count CanDecimate accepts.
    for (const unsigned target : {0u, 1u, 3u})
    {
        cMesh scan;
        meshtest::BuildWeldedGrid(scan, 4);
        scan.FinishMesh(true);
        SelectAllTriangles(scan);
        // One marked colour shows that the copy carries vertex colours along with positions.
        scan.GetVertex(2)->red = 200;
        cMesh preview;
        ASSERT_TRUE(DecimateMesh(scan, target, preview, nullptr));
        ASSERT_EQ(preview.GetTriangleCount(), scan.GetTriangleCount()) << target;
        ASSERT_EQ(preview.GetVertexCount(), scan.GetVertexCount());
        for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
            EXPECT_TRUE(SamePosition(*preview.GetVertex(i), *scan.GetVertex(i)));
        EXPECT_EQ(preview.GetVertex(2)->red, 200);
        EXPECT_TRUE(HasSelectedTriangle(scan)) << "a copy leaves the scan's selection";
    }
    // A square of two triangles is too small to reduce, even though the target of 100 is itself a
    // usable number.
    cMesh pair;
    for (const auto& p : {std::array{0.0, 0.0}, std::array{1.0, 0.0}, std::array{0.0, 1.0}, std::array{1.0, 1.0}})
        pair.AddVertex(p[0], p[1], 0.0, false, 1e-5f);
    pair.AddTriangle(0u, 1u, 3u);
    pair.AddTriangle(0u, 3u, 2u);
    pair.FinishMesh(true);
    cMesh preview;
    ASSERT_TRUE(DecimateMesh(pair, 100, preview, nullptr));
    EXPECT_EQ(preview.GetTriangleCount(), 2u);
}

// Count and percent are two views of one target, and typing either one recomputes the other. Both
// are truncated and limited to the scan's size.
TEST(MeshToolsDecimate, CountAndShareFollowEachOther)
{
    struct stCase
    {
        // Tells which of the two values was typed; the other is derived from it.
        bool fromCount;
        double typed;
        std::uint32_t count, percent;
    };
    // For 1000 triangles, 999.9 typed as a count becomes 999, and its share of 99.9 percent
    // becomes 99. The limits differ at the low end: a percent of 0, below 0 or NaN becomes 1 and
    // so 10 triangles, while a count of -1 becomes 0 with a share of 0.
    for (const stCase c :
         {stCase{false, 33, 330, 33}, stCase{true, 333, 333, 33}, stCase{false, 0, 10, 1},
          stCase{false, 150, 1000, 100}, stCase{true, 5000, 1000, 100}, stCase{true, 500, 500, 50},
          stCase{false, -4, 10, 1}, stCase{true, -1, 0, 0}, stCase{false, NAN, 10, 1}, stCase{true, 999.9, 999, 99}})
    {
        const stReductionTarget t = c.fromCount ? TargetFromCount(c.typed, 1000) : TargetFromPercent(c.typed, 1000);
        EXPECT_EQ(t.count, c.count) << c.typed;
        EXPECT_EQ(t.percent, c.percent) << c.typed;
    }
    // An empty scan divides by nothing.
    EXPECT_EQ(TargetFromCount(50, 0).count, 0u);
    EXPECT_EQ(TargetFromPercent(50, 0).count, 0u);
    // The two calls pin the boundary from both sides: 3 is refused and 4 is the first count
    // accepted.
    EXPECT_FALSE(CanDecimate(3));
    EXPECT_TRUE(CanDecimate(4));
    // A value past the 32-bit range must stop at the largest count. A plain cast of such a double
    // to an unsigned integer is undefined in C++.
    EXPECT_EQ(TruncateBoxValue(1e12), 0xFFFFFFFFu);
}

// ---- Reduce Noise ----

TEST(MeshToolsReduceNoise, SmoothsANoisyPlaneAndLeavesTheScanAlone)
{
    cMesh scan;
    BuildNoisyPlane(scan, 40, 0.001f, 0.0002);
    scan.GetVertex(5)->green = 123;
    cMesh preview;
    ASSERT_TRUE(ReduceNoise(scan, {3, false, true}, preview, nullptr));
    ASSERT_EQ(preview.GetVertexCount(), scan.GetVertexCount());
    EXPECT_LT(RmsHeight(preview), 0.5 * RmsHeight(scan));
    // The grid has 41 * 41 = 1681 vertices, so the sampled RMS strays from sigma by only about
    // 0.0000035. The margin of 0.00003 allows for that, yet fails if the scan itself were smoothed
    // to half its noise.
    EXPECT_NEAR(RmsHeight(scan), 0.0002, 0.00003) << "the scan keeps its noise";
    EXPECT_EQ(preview.GetVertex(5)->green, 123);
    EXPECT_FALSE(HasSelectedTriangle(preview)) << "the smoothing's own selection is gone";
    // The passes asked are run: one pass leaves more noise than five.
    cMesh once, five;
    ASSERT_TRUE(ReduceNoise(scan, {1, false, false}, once, nullptr));
    ASSERT_TRUE(ReduceNoise(scan, {5, false, false}, five, nullptr));
    EXPECT_LT(RmsHeight(five), RmsHeight(once));
}

TEST(MeshToolsReduceNoise, BoundaryAndSelectionLimitWhatMoves)
{
    cMesh scan;
    BuildNoisyPlane(scan, 20, 0.001f, 0.0002);
    const auto onBoundary = [](const tVertex<float>& v) {
        // The near edges are exactly 0 because 0 * cell is exact. The far edges come from 20 *
        // 0.001f, which may differ from 0.02f in the last bits, so they need a margin, still tiny
        // beside a cell of 0.001.
        return v.x == 0.0f || v.y == 0.0f || std::fabs(v.x - 0.02f) < 1e-6f || std::fabs(v.y - 0.02f) < 1e-6f;
    };
    // The float round trip through millimetres changes the last bits of a vertex that stays.
    const auto stays = [](const tVertex<float>& a, const tVertex<float>& b) {
        // Near 0.02 neighbouring floats lie about 1.9e-9 apart, so 1e-8 allows a few steps of
        // rounding. It is still 20000 times smaller than the noise, so real smoothing is not
        // mistaken for rounding.
        return std::fabs(a.x - b.x) < 1e-8f && std::fabs(a.y - b.y) < 1e-8f && std::fabs(a.z - b.z) < 1e-8f;
    };
    {
        cMesh preview;
        ASSERT_TRUE(ReduceNoise(scan, {5, false, false}, preview, nullptr));
        unsigned boundary = 0, movedInside = 0;
        for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
            if (onBoundary(*scan.GetVertex(i)))
            {
                ++boundary;
                EXPECT_TRUE(stays(*scan.GetVertex(i), *preview.GetVertex(i))) << i;
            }
            else
                movedInside += !stays(*scan.GetVertex(i), *preview.GetVertex(i));
        // Of the 21 * 21 = 441 vertices, 19 * 19 = 361 lie inside and 80 on the edge. The exact
        // count also proves that onBoundary found the whole edge.
        EXPECT_EQ(boundary, 80u);
        // Not all 361 inner vertices have to move, since smoothing may by chance leave one almost
        // where it was.
        EXPECT_GT(movedInside, 300u);
    }
    // Selection only: the selected triangles' vertices move, the others stay; the copy keeps the
    // selection.
    for (unsigned i = 0; i < scan.GetTriangleCount(); ++i)
        if (scan.GetTriangle(i)->corners[0]->x < 0.008f)
        {
            // The first corner decides, so the cells of columns 0 to 7 are selected. Their right
            // corners add vertex column 8, which makes 9 * 21 = 189 selected vertices.
            scan.GetTriangle(i)->Select();
            for (tVertex<float>* v : scan.GetTriangle(i)->corners)
                v->Select();
        }
    cMesh preview;
    ASSERT_TRUE(ReduceNoise(scan, {5, true, true}, preview, nullptr));
    unsigned moved = 0;
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
    {
        const bool same = stays(*scan.GetVertex(i), *preview.GetVertex(i));
        if (!scan.GetVertex(i)->IsSelected())
        {
            EXPECT_TRUE(same) << i;
        }
        moved += !same;
        EXPECT_EQ(preview.GetVertex(i)->IsSelected(), scan.GetVertex(i)->IsSelected());
    }
    // Without this minimum, a call that moved nothing at all would satisfy the checks in the loop.
    EXPECT_GT(moved, 100u);
    EXPECT_TRUE(HasSelectedTriangle(preview));
}

// ---- Unroll ----

TEST(MeshToolsUnroll, LaysACylinderFlatFromTheOriginWithoutTheCut)
{
    constexpr double R = 10.0;
    // The cases cover an axis along +Z through the origin, a shifted and tilted axis whose
    // direction is not of unit length, and an axis along -Z.
    for (const stUnrollCylinder cylinder : {stUnrollCylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 1), R},
                                            stUnrollCylinder{tVector3d(3, -2, 5), tVector3d(1, 2, 0.5), R},
                                            stUnrollCylinder{tVector3d(1, 1, 1), tVector3d(0, 0, -1), R}})
    {
        constexpr unsigned bands = 6, segments = 64;
        cMesh tube;
        BuildTube(tube, cylinder, bands, segments, 30.0);
        cMesh flat;
        ASSERT_TRUE(UnrollMesh(tube, cylinder, flat));
        ASSERT_EQ(flat.GetVertexCount(), tube.GetVertexCount());
        // Each band loses the two triangles of the quad that crosses the cut: 6 * 64 * 2 = 768 in
        // the tube and 768 - 12 = 756 in the strip. The vertices all stay.
        EXPECT_EQ(flat.GetTriangleCount(), tube.GetTriangleCount() - 2 * bands);
        float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
        for (unsigned i = 0; i < flat.GetVertexCount(); ++i)
        {
            const tVertex<float>& v = *flat.GetVertex(i);
            EXPECT_NEAR(v.z, 0.0, 1e-5);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // The strip's X is the position along the axis, shifted so that the lowest vertex lands
        // exactly on 0. The tube's -15 to 15 becomes 0 to 30.
        EXPECT_EQ(minX, 0.0f);
        EXPECT_NEAR(maxX, 30.0, 1e-4);
        EXPECT_LE(maxY, 0.0f);
        // Y is minus the arc length, so the strip runs from 0 down to one circumference, about
        // -62.8.
        EXPECT_GE(minY, -2 * kPi * R);
        // First and last vertex of a ring lie 63 of 64 segments apart, about 61.85. The limit of
        // 1.5 segments short, about 61.36, accepts that but not a strip missing a further column.
        EXPECT_GT(maxY - minY, 2 * kPi * R * (1.0 - 1.5 / segments));
        // No triangle reaches across the strip.
        for (unsigned i = 0; i < flat.GetTriangleCount(); ++i)
        {
            const cMeshTriangle& t = *flat.GetTriangle(i);
            const auto [lo, hi] = std::minmax({t.corners[0]->y, t.corners[1]->y, t.corners[2]->y});
            // A triangle may span one segment, about 0.98. One left across the cut would span
            // about 61.85.
            EXPECT_LT(hi - lo, 2 * kPi * R / segments + 1e-3);
        }
        EXPECT_EQ(meshtest::CountInconsistentLinks(flat), 0u);
    }
}

TEST(MeshToolsUnroll, HeightIsTheDistanceOutsideAndTheFrameFollowsTheAxis)
{
    const stUnrollCylinder cylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 1), 2.0};
    cMesh scan;
    scan.AddVertex(3.0, 0.0001, 1.0, false, 1e-5f); // outside by 1, just past the frame's X
    scan.AddVertex(0.0, 1.5, 4.0, false, 1e-5f);    // inside by 0.5, a quarter turn on
    scan.AddVertex(0.0, 0.0, 2.0, false, 1e-5f);    // on the axis
    scan.AddTriangle(0u, 1u, 2u);
    scan.FinishMesh(true);
    cMesh flat;
    ASSERT_TRUE(UnrollMesh(scan, cylinder, flat));
    // The +Z axis takes the hint (0, 1, 0): the frame's X is world X.
    const tMatrix34d frame = UnrollFrame(cylinder);
    EXPECT_NEAR(frame.TransformPoint(tVector3d(1, 0, 0)).x, 1.0, 1e-12);
    // Height is the distance from the axis minus the radius: 3 - 2 = 1 here, 1.5 - 2 = -0.5 for
    // the next vertex and 0 - 2 = -2 for the one on the axis.
    EXPECT_NEAR(flat.GetVertex(0)->z, 1.0f, 1e-6);
    EXPECT_NEAR(flat.GetVertex(1)->z, -0.5f, 1e-6);
    // A quarter turn at radius 2 is an arc of 2 * pi / 2 = pi, laid out towards negative Y. The
    // arc uses the cylinder's radius, not the vertex's own 1.5.
    EXPECT_NEAR(flat.GetVertex(1)->y, -kPi, 1e-5);
    // The lowest vertex along the axis is at 1, so the one at 4 ends up at 4 - 1 = 3.
    EXPECT_NEAR(flat.GetVertex(1)->x, 3.0f, 1e-6);
    EXPECT_NEAR(flat.GetVertex(2)->z, -2.0f, 1e-6);
    // On the axis the angle is undefined, so only a finite Y is required there, not a certain
    // value.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(flat.GetVertex(i)->y));
    // The -Z axis takes the world axis least aligned with it (X) as its hint.
    const tMatrix34d down = UnrollFrame({tVector3d(0, 0, 0), tVector3d(0, 0, -1), 2.0});
    // The frame's Z follows the given direction, so its local +Z points down in the world.
    EXPECT_NEAR(down.TransformPoint(tVector3d(0, 0, 1)).z, -1.0, 1e-12);
    for (const stUnrollCylinder bad : {stUnrollCylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 0), 2.0},
                                       stUnrollCylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 1), 0.0},
                                       stUnrollCylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 1), NAN}})
    {
        cMesh none;
        // A zero direction, a zero radius and a NaN radius must all be refused, with the output
        // mesh left empty.
        EXPECT_FALSE(UnrollMesh(scan, bad, none));
        EXPECT_EQ(none.GetVertexCount(), 0u);
    }
}

// The preview shows the scan as the user left it: what was hidden stays hidden, what was selected
// stays selected, triangle by triangle (matched by their corners, whose numbers the unroll keeps).
TEST(MeshToolsUnroll, KeepsHiddenAndSelectedTrianglesAndVertices)
{
    const stUnrollCylinder cylinder{tVector3d(0, 0, 0), tVector3d(0, 0, 1), 10.0};
    cMesh tube;
    BuildTube(tube, cylinder, 4, 32, 20.0);
    for (unsigned i = 0; i < tube.GetTriangleCount(); ++i)
    {
        cMeshTriangle& t = *tube.GetTriangle(i);
        // Hiding wins where both rules match, so triangle 15 is hidden and not selected. A
        // triangle never gets both states here.
        if (i % 5 == 0)
            SetTriangleEnabled(t, false);
        else if (i % 3 == 0)
            t.Select();
    }
    // The strides 7 and 11 mix the vertex states: some get neither, some one, and vertex 14 gets
    // both.
    for (unsigned i = 0; i < tube.GetVertexCount(); i += 7)
        tube.GetVertex(i)->flags |= tVertex<float>::FlagHidden;
    for (unsigned i = 3; i < tube.GetVertexCount(); i += 11)
        tube.GetVertex(i)->Select();

    cMesh flat;
    ASSERT_TRUE(UnrollMesh(tube, cylinder, flat));
    ASSERT_EQ(flat.GetVertexCount(), tube.GetVertexCount());
    for (unsigned i = 0; i < flat.GetVertexCount(); ++i)
    {
        EXPECT_EQ(flat.GetVertex(i)->IsVisible(), tube.GetVertex(i)->IsVisible()) << "vertex " << i;
        EXPECT_EQ(flat.GetVertex(i)->IsSelected(), tube.GetVertex(i)->IsSelected()) << "vertex " << i;
    }
    // Triangle numbers cannot pair the two meshes, because the unroll drops those across the cut
    // and later ones move up. The key holds the corner numbers in order, so a triangle with
    // rotated corners would not be found either.
    std::map<std::array<unsigned, 3>, const cMeshTriangle*> source;
    for (unsigned i = 0; i < tube.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *tube.GetTriangle(i);
        source[{t.corners[0]->index, t.corners[1]->index, t.corners[2]->index}] = &t;
    }
    unsigned hidden = 0, selected = 0;
    for (unsigned i = 0; i < flat.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *flat.GetTriangle(i);
        const auto found = source.find({t.corners[0]->index, t.corners[1]->index, t.corners[2]->index});
        ASSERT_NE(found, source.end()) << "triangle " << i;
        EXPECT_EQ(t.IsHidden(), found->second->IsHidden()) << "triangle " << i;
        EXPECT_EQ(t.IsSelected(), found->second->IsSelected()) << "triangle " << i;
        hidden += t.IsHidden();
        selected += t.IsSelected();
    }
    // Guards against an empty proof: of 256 triangles 52 are hidden and 68 selected, and the cut
    // removes only 8, so more than 20 of each must remain.
    EXPECT_GT(hidden, 20u);
    EXPECT_GT(selected, 20u);
}

// ---- Scale ----

TEST(MeshToolsScale, ScalesAboutTheOriginAndRefusesDegenerateFactors)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 3);
    mesh.FinishMesh(true);
    // The copy has to be taken before scaling, which overwrites the mesh, as it supplies the
    // expected positions.
    cMesh kept(mesh);
    ASSERT_TRUE(ScaleMeshAxes(mesh, {2.0, 0.5, 3.0}));
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        // Equality is exact, so the scaling must multiply in double and round to float once, as
        // done here.
        EXPECT_EQ(mesh.GetVertex(i)->x, static_cast<float>(kept.GetVertex(i)->x * 2.0));
        EXPECT_EQ(mesh.GetVertex(i)->y, static_cast<float>(kept.GetVertex(i)->y * 0.5));
    }
    // The grid reaches x = 3, so a factor of 2 gives 6. It also shows that the bounding box
    // follows the scaling.
    EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.x, 6.0f);
    cMesh same(kept);
    // Default factors must leave every position unchanged to the last bit.
    ASSERT_TRUE(ScaleMeshAxes(same, {}));
    for (unsigned i = 0; i < same.GetVertexCount(); ++i)
        EXPECT_TRUE(SamePosition(*same.GetVertex(i), *kept.GetVertex(i)));
    // One unusable axis is enough to refuse the whole call: zero, negative, NaN, or positive but
    // too small, such as 9e-6. The check has to come before any vertex is changed, as the
    // positions below must be untouched.
    for (const stScaleFactors bad : {stScaleFactors{0, 0, 0}, stScaleFactors{1, 0, 1}, stScaleFactors{1, 1, -2},
                                     stScaleFactors{1, 1, 9e-6}, stScaleFactors{NAN, 1, 1}})
    {
        cMesh copy(kept);
        EXPECT_FALSE(ScaleMeshAxes(copy, bad));
        for (unsigned i = 0; i < copy.GetVertexCount(); ++i)
            EXPECT_TRUE(SamePosition(*copy.GetVertex(i), *kept.GetVertex(i)));
    }
}

// ---- The copy and the deviation map ----

TEST(MeshToolsCopy, ThroughMillimetresKeepsColoursAndDropsStates)
{
    cMesh source;
    BuildNoisyPlane(source, 4, 0.013f, 0.001);
    source.GetVertex(3)->blue = 77;
    source.GetVertex(3)->Select();
    SelectAllTriangles(source);
    cMesh copy;
    ASSERT_TRUE(CopyMeshGeometry(source, copy, 1000.0f));
    ASSERT_EQ(copy.GetTriangleCount(), source.GetTriangleCount());
    for (unsigned i = 0; i < source.GetVertexCount(); ++i)
    {
        const tVertex<float>& s = *source.GetVertex(i);
        // The expected value repeats the copy's own steps: multiply in double, round to float,
        // then multiply by 0.001f. Another order could differ in the last bits and fail this exact
        // comparison.
        EXPECT_EQ(copy.GetVertex(i)->x, static_cast<float>(s.x * 1000.0) * 0.001f);
        EXPECT_FALSE(copy.GetVertex(i)->IsSelected());
    }
    EXPECT_EQ(copy.GetVertex(3)->blue, 77);
    EXPECT_FALSE(HasSelectedTriangle(copy));
    EXPECT_EQ(meshtest::CountInconsistentLinks(copy), 0u);
}

// Supplies a flat preview at z = 0 and a row of loose scan vertices at chosen heights above and
// below it, so the right deviation of each vertex is simply its z.
class MeshToolsDeviation : public testing::Test
{
protected:
    // A power of two is exact in float and double alike. The vertices placed at exactly plus and
    // minus the tolerance therefore keep that height when stored as float, and the test of the
    // limit does not depend on rounding.
    static constexpr double kTolerance = 1.0 / 1024;

    void SetUp() override
    {
        cMesh& plane = *m_Preview.GetMesh();
        meshtest::BuildWeldedGrid(plane, 8);
        plane.FinishMesh(true);
        // Shrinks the grid to 0.08 on a side. The scan's x runs from 0.005 to 0.071, so each
        // vertex has its closest point straight above or below it, inside the plane.
        plane.Scale(0.01f);
        // Heights above the preview plane: inside, exactly at +-tolerance, in the bands on both
        // sides, and beyond the search.
        const std::vector<double> heights = {0,       0.0003, -0.0006, kTolerance, -kTolerance, 0.0015,
                                             -0.0025, 0.0045, -0.0048, 0.006,      -0.02,       0.0001};
        for (std::size_t i = 0; i < heights.size(); ++i)
            m_Scan.AddVertex(0.005 + 0.006 * double(i), 0.035, heights[i], false, 0.0f);
        // Marks the alpha channel, so the tests notice if colouring writes more than red, green
        // and blue.
        for (unsigned i = 0; i < m_Scan.GetVertexCount(); ++i)
            m_Scan.GetVertex(i)->alpha = 42;
    }

    std::array<std::uint8_t, 3> ColourOf(unsigned i) const
    {
        const tVertex<float>& v = *m_Scan.GetVertex(i);
        return {v.red, v.green, v.blue};
    }

    cMeshObject m_Preview{ProcessorCount};
    cMesh m_Scan;
    cInspectionColouring m_Colouring;
    // Working storage handed to each colouring call, kept outside it so that the tests can inspect
    // it afterwards.
    std::vector<DeviationChunk> m_Chunks;
};

// The count equals a brute-force count of |height| <= tolerance; the colours are the scale's for
// the flipped distance, times 1.5 and limited; a vertex with nothing in reach is (75, 75, 75).
TEST_F(MeshToolsDeviation, ColoursAndCountsAgainstThePreview)
{
    cPointEvaluator* evaluator = GetPreviewEvaluator(m_Preview);
    ASSERT_NE(evaluator, nullptr);
    EXPECT_EQ(GetPreviewEvaluator(m_Preview), evaluator) << "built once per preview";
    const stDeviationSummary s = ColourByPreviewDeviation(m_Scan, *evaluator, kTolerance, m_Colouring, m_Chunks);
    unsigned bruteForce = 0;
    for (unsigned i = 0; i < m_Scan.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *m_Scan.GetVertex(i);
        bruteForce += std::fabs(double(v.z)) <= kTolerance;
        const stClosestPoint hit = evaluator->FindClosest(tVector3f(v.x, v.y, v.z), kDeviationRangeFactor * kTolerance);
        std::array<std::uint8_t, 3> expected{75, 75, 75};
        // The comparison is strict: a hit at exactly the search range counts as nothing in reach
        // and gets the grey.
        if (hit.triangle && std::fabs(hit.distance) < kDeviationRangeFactor * kTolerance)
        {
            EXPECT_NEAR(std::fabs(hit.distance), std::fabs(v.z), 1e-9);
            std::uint8_t r, g, b;
            // The sign is flipped before the lookup, so leaving it out would swap the colours of
            // the two sides of the preview.
            m_Colouring.GetDeviationColour(float(-hit.distance), kTolerance, kDeviationRangeFactor * kTolerance, r, g,
                                           b);
            // Brightens a channel and stops at 255: 100 becomes 150, 75 becomes 112 after
            // truncation, and 200 would be 300 but becomes 255. Without the limit the value would
            // not fit the byte.
            const auto up = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.5f)); };
            expected = {up(r), up(g), up(b)};
        }
        EXPECT_EQ(ColourOf(i), expected) << i;
        EXPECT_EQ(v.alpha, 42);
    }
    // The heights 0, 0.0003, -0.0006, 0.0001 and the two at exactly the tolerance are inside: 6 of
    // 12, hence the 50 percent below.
    EXPECT_EQ(bruteForce, 6u);
    EXPECT_EQ(s.inTolerance, bruteForce);
    // The test selects no vertex, and the summary then counts the whole scan.
    EXPECT_EQ(s.selected, m_Scan.GetVertexCount());
    EXPECT_DOUBLE_EQ(s.percentage, 50.0);
    EXPECT_EQ(ColourOf(10), (std::array<std::uint8_t, 3>{75, 75, 75}));
    ASSERT_EQ(m_Chunks.size(), ProcessorCount);
    EXPECT_EQ(m_Chunks[1 % ProcessorCount].vertices.front(), m_Scan.GetVertex(1));
}

TEST_F(MeshToolsDeviation, OneWorkerAndAllGiveTheSameMap)
{
    cMesh big;
    // 201 * 201 = 40401 vertices over the preview's 0.08 square. Sigma is a little below the
    // tolerance, so many vertices fall on each side of the limit.
    BuildNoisyPlane(big, 200, 0.0004f, 0.0008);
    cPointEvaluator* evaluator = GetPreviewEvaluator(m_Preview);
    ASSERT_NE(evaluator, nullptr);
    stDeviationSummary serial;
    std::vector<std::array<std::uint8_t, 3>> colours;
    {
        // The limit lasts as long as this object, so the inner block must end before the parallel
        // run starts.
        const cParallelWorkerLimit one(1);
        serial = ColourByPreviewDeviation(big, *evaluator, kTolerance, m_Colouring, m_Chunks);
        // The colours are saved now because the second run paints the same vertices again.
        for (unsigned i = 0; i < big.GetVertexCount(); ++i)
            colours.push_back({big.GetVertex(i)->red, big.GetVertex(i)->green, big.GetVertex(i)->blue});
    }
    const stDeviationSummary parallel = ColourByPreviewDeviation(big, *evaluator, kTolerance, m_Colouring, m_Chunks);
    EXPECT_EQ(parallel.inTolerance, serial.inTolerance);
    EXPECT_GT(serial.inTolerance, 0u);
    EXPECT_LT(serial.inTolerance, big.GetVertexCount());
    // An assertion stops at the first difference, instead of reporting up to 40401 of them.
    for (unsigned i = 0; i < big.GetVertexCount(); ++i)
        ASSERT_EQ((std::array<std::uint8_t, 3>{big.GetVertex(i)->red, big.GetVertex(i)->green, big.GetVertex(i)->blue}),
                  colours[i])
            << i;
}

TEST(MeshToolsTolerance, NonPositiveTolerancesBecomeTheSmallest)
{
    EXPECT_EQ(UsableTolerance(-0.5), 1e-07);
    EXPECT_EQ(UsableTolerance(0.0), 1e-07);
    // NaN fails every ordered comparison, so a plain test for too small a value would let it
    // through; it has to end at the minimum as well.
    EXPECT_EQ(UsableTolerance(NAN), 1e-07);
    // A value above the minimum passes through unchanged.
    EXPECT_EQ(UsableTolerance(2e-05), 2e-05);
}
