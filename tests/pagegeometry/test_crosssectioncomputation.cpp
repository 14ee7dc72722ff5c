// The Cross Section page's computation: where the section plane goes for plane and axis references,
// single sections, stacks and fans, projected selection boundaries, slabs of point clouds at a
// spacing, the mix of meshes and clouds, the outline leaving the scan untouched, and the slicing
// plane's placement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/section/crosssectioncomputation.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/support/meshbuilders.h"

namespace
{
// Drives ComputeCrossSections and ComputeSectionStackExtents over small scans whose sections can
// be worked out by hand: a cube, a cylinder, a flat grid and a layered point cloud. A test fills
// the fixture's scan and settings, calls Run with a plane or axis reference, and reads the results
// and the slicing plane, which the computation updates in place. Positions are mostly judged in a
// result frame: baseFrame for the reference itself, sectionFrame for the plane after offset or
// rotation. Settings and results persist between the runs of one test, so a later run sees what an
// earlier one left unless it is overwritten.
constexpr double kPi = std::numbers::pi;

// A cube of side 100 about the origin, split into an n x n grid on every face so that no plane
// of the tests runs along an edge.
std::unique_ptr<cMeshObject> MakeCube(unsigned n = 7)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    // Adds one face with vertices of its own. The other two axes follow in cyclic order, so for
    // each axis the grid's i, j and outward directions are right-handed on the positive side.
    const auto face = [&](int axis, float side) {
        // Taken before the face's vertices go in, so that the triangle indices below count from
        // this face's first vertex.
        const unsigned base = mesh.GetVertexCount();
        for (unsigned j = 0; j <= n; ++j)
            for (unsigned i = 0; i <= n; ++i)
            {
                float p[3];
                p[axis] = side;
                // With n = 7 the grid lines fall at ±7.14, ±21.43, ±35.71 and ±50, clear of the
                // cuts at 0, ±5, ±20 and ±40. Another n can break this: n = 10 would put lines
                // right on 0, ±20 and ±40.
                p[(axis + 1) % 3] = -50.0f + 100.0f * float(i) / float(n);
                p[(axis + 2) % 3] = -50.0f + 100.0f * float(j) / float(n);
                mesh.AddVertex(p[0], p[1], p[2], false, 1e-6f);
            }
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                const unsigned a = base + j * (n + 1) + i;
                // The negative side swaps two corners of each triangle. With the same order on
                // both sides, the negative faces would point into the cube.
                if (side > 0)
                {
                    mesh.AddTriangle(a, a + 1, a + n + 2);
                    mesh.AddTriangle(a, a + n + 2, a + n + 1);
                }
                else
                {
                    mesh.AddTriangle(a, a + n + 2, a + 1);
                    mesh.AddTriangle(a, a + n + 1, a + n + 2);
                }
            }
    };
    for (int axis = 0; axis < 3; ++axis)
    {
        face(axis, 50.0f);
        face(axis, -50.0f);
    }
    mesh.FinishMesh(true);
    return object;
}

// A closed-sided cylinder of radius 10 about the world z axis from z = -20 to 20, 24 sides.
std::unique_ptr<cMeshObject> MakeCylinder()
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildOpenTube(*object->GetMesh(), 24, 5, 10.0, -20.0f, 20.0f);
    return object;
}

// A flat n x n grid of unit squares in z = 0 from the origin.
std::unique_ptr<cMeshObject> MakeGrid(unsigned n)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildUnitGrid(*object->GetMesh(), n);
    return object;
}

// Layers of 5 x 5 points at z = -2.5, -2.0, ... 3.5.
std::unique_ptr<cVectorPointCloudObject> MakeLayeredCloud()
{
    // The layers reach further up (3.5) than down (-2.5), so forward and backward slabs differ in
    // number and cannot be confused. The sixth layer lies exactly at z = 0.
    auto object = std::make_unique<cVectorPointCloudObject>(4, 10000000);
    for (int layer = 0; layer <= 12; ++layer)
        for (int i = 0; i < 25; ++i)
            object->GetCloud()->AddPoint(float(i % 5), float(i / 5), -2.5f + 0.5f * float(layer));
    // Has to follow the last AddPoint, as the tree is built from the points present at this
    // moment.
    object->RebuildPointTree();
    return object;
}

// The plane z = 0, with world x as the direction within it.
stSectionReference PlaneReference() { return {tVector3d(0, 0, 0), tVector3d(0, 0, 1), tVector3d(1, 0, 0), false}; }

// The world z axis through the origin.
stSectionReference AxisReference()
{
    // Differs from PlaneReference only in the third vector: FLT_MAX in its x marks that there is
    // no direction in a plane, and the computation then treats the second vector as an axis.
    return {tVector3d(0, 0, 0), tVector3d(0, 0, 1), tVector3d(double(FLT_MAX), 0, 0), false};
}

// Signed distance of the vertex from the frame's XY plane, 0 when it lies in that plane.
double LocalZ(const tMatrix34d& frame, const tVertex<float>& v)
{
    return frame.TransformPointInverse(tVector3d(v.GetPosition())).z;
}

// The rounded local z values of all the points (one per planar polyline in a flat frame).
std::set<double> LocalZValues(const tCrossSectionPolylines& sections, const tMatrix34d& frame)
{
    // Rounding to 0.001 merges float noise into one value per plane. Sections without points give
    // an empty set, so a comparison with expected heights fails when nothing was cut.
    std::set<double> values;
    for (const auto& section : sections)
        for (const tVertex<float>& v : section.vertices)
            values.insert(std::round(LocalZ(frame, v) * 1000.0) / 1000.0);
    return values;
}

// Local z of each polyline's own frame origin in the reference frame, in order.
std::vector<double> FrameOffsets(const std::vector<tCrossSectionPolylines>& groups, const tMatrix34d& frame)
{
    std::vector<double> offsets;
    // Only the first polyline of a group is asked for its frame. An empty group yields NAN, which
    // equals nothing, itself included, so it fails a comparison with expected offsets instead of
    // passing as 0.
    for (const auto& group : groups)
        offsets.push_back(group.GetSize()
                              ? std::round(frame.TransformPointInverse(group[0].frame.GetTranslation()).z * 1000.0) /
                                    1000.0
                              : NAN);
    return offsets;
}

// Position and normal of each vertex as raw bits, six words per vertex. Comparing bits also tells
// 0.0 from -0.0 and lets an unchanged NaN match, which comparing floats would not.
std::vector<std::uint32_t> PositionBits(const cMesh& mesh)
{
    std::vector<std::uint32_t> bits;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz})
        {
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            bits.push_back(u);
        }
    }
    return bits;
}

// Points over all polylines; 0 both for no polylines and for polylines without points.
std::uint64_t PointCount(const tCrossSectionPolylines& sections)
{
    std::uint64_t n = 0;
    for (const auto& section : sections)
        n += section.GetCount();
    return n;
}

// GoogleTest builds a new fixture for each test, so meshes, settings and results do not leak
// between tests. The fixture owns the objects, and the scan only gets plain pointers to them.
class CrossSectionComputationTest : public testing::Test
{
protected:
    void Run(const stSectionReference& reference)
    {
        ComputeCrossSections(reference, m_Settings, m_Scan, ProcessorCount, m_Results, m_SlicingPlane);
    }
    // Has to be called before Run where a test checks that the slicing plane keeps its place.
    void ActivatePlane() { m_SlicingPlane.Activate(tVector3d(3, 4, 0), 60.0); }

    std::unique_ptr<cMeshObject> m_Cube = MakeCube();
    std::unique_ptr<cMeshObject> m_Cylinder = MakeCylinder();
    std::unique_ptr<cVectorPointCloudObject> m_Cloud = MakeLayeredCloud();
    stSectionScan m_Scan;
    stSectionSettings m_Settings;
    stSectionResults m_Results;
    ST_CInteractiveSectionPlane m_SlicingPlane;
};

TEST_F(CrossSectionComputationTest, AFlippedOffsetCutsBelowTheReferenceAndTheSketchLiesInIt)
{
    m_Scan.meshes = {m_Cube.get()};
    m_Settings.offset = 5.0;
    m_Settings.flip = true;
    ActivatePlane();
    for (bool onSlicingPlane : {false, true})
    {
        m_Settings.onSlicingPlane = onSlicingPlane;
        Run(PlaneReference());
        EXPECT_EQ(LocalZValues(m_Results.sectionPolylines, m_Results.baseFrame), std::set<double>{-5.0});
        ASSERT_EQ(m_Results.sketchPolylines.GetSize(), m_Results.sectionPolylines.GetSize());
        // The section is at -5 in both passes. Only the sketch moves: it is carried back to the
        // reference at 0 unless it is asked to stay on the slicing plane.
        EXPECT_EQ(LocalZValues(m_Results.sketchPolylines, m_Results.baseFrame),
                  std::set<double>{onSlicingPlane ? -5.0 : 0.0});
        const auto& section = m_Results.sectionPolylines[0];
        const auto& sketch = m_Results.sketchPolylines[0];
        ASSERT_EQ(sketch.GetCount(), section.GetCount());
        for (std::uint32_t i = 0; i < section.GetCount(); ++i)
        {
            // World x and y can be compared directly because the two planes differ only by a shift
            // along z.
            EXPECT_NEAR(sketch.vertices[i].x, section.vertices[i].x, 1e-4) << "same in-plane shape";
            EXPECT_NEAR(sketch.vertices[i].y, section.vertices[i].y, 1e-4);
        }
        EXPECT_NEAR(sketch.frame.GetTranslation().z, onSlicingPlane ? -5.0 : 0.0, 1e-12);
    }
    // The slicing plane keeps its place within the plane and follows the offset.
    EXPECT_NEAR(m_SlicingPlane.GetThroughPoint().x, 3.0, 1e-12);
    EXPECT_NEAR(m_SlicingPlane.GetThroughPoint().y, 4.0, 1e-12);
    // Two runs with the same offset end at -5, not -10: the offset counts from the reference and
    // does not add up from run to run.
    EXPECT_NEAR(m_SlicingPlane.GetThroughPoint().z, -5.0, 1e-12);
}

TEST_F(CrossSectionComputationTest, AStackOfFourCutsFivePlanesBetweenTheExtents)
{
    m_Scan.meshes = {m_Cube.get()};
    m_Settings.stack = true;
    // The fraction is cut off, not rounded: 4 steps over 80 give planes 20 apart, while 5 steps
    // would put them 16 apart, at -40, -24, -8 and so on.
    m_Settings.sectionCount = 4.9;
    m_Settings.extentMin = -40.0;
    m_Settings.extentMax = 40.0;
    Run(PlaneReference());
    EXPECT_EQ(LocalZValues(m_Results.sectionPolylines, m_Results.baseFrame),
              (std::set<double>{-40.0, -20.0, 0.0, 20.0, 40.0}));
    EXPECT_EQ(m_Results.sectionPolylines.GetSize(), 5u);
    EXPECT_EQ(LocalZValues(m_Results.sketchPolylines, m_Results.baseFrame), std::set<double>{0.0});

    // Extents never computed, a count below 2, or no stack: one plane.
    struct stCase
    {
        bool stack;
        double count, low, high;
    };
    // 1.9 is cut to 1 and so falls below 2; rounded up to 2 it would give planes at -40, 0 and 40.
    for (const stCase& c : {stCase{true, 4, 0, 0}, stCase{true, 1.9, -40, 40}, stCase{false, 4, -40, 40}})
    {
        m_Settings.stack = c.stack;
        m_Settings.sectionCount = c.count;
        m_Settings.extentMin = c.low;
        m_Settings.extentMax = c.high;
        Run(PlaneReference());
        EXPECT_EQ(LocalZValues(m_Results.sectionPolylines, m_Results.baseFrame), std::set<double>{0.0})
            << c.stack << " " << c.count;
    }
}

TEST_F(CrossSectionComputationTest, AnAxisStackTurnsHalfPlanesAboutTheAxis)
{
    m_Scan.meshes = {m_Cylinder.get()};
    m_Settings.stack = true;
    m_Settings.sectionCount = 4;
    Run(AxisReference());
    const tMatrix34d& base = m_Results.baseFrame;
    // The absolute value allows the frame's Y to run either way along the axis.
    EXPECT_NEAR(std::fabs(base.GetAxisY().z), 1.0, 1e-12) << "the axis is the frame's Y";
    std::multiset<long> angles;
    for (const auto& section : m_Results.sectionPolylines)
    {
        // Each section lies at radius 10 on the half-plane turned by its angle about Y.
        const tVector3d x = section.frame.GetAxisX();
        // A turn by a about Y takes X to cos(a) X - sin(a) Z, hence the minus sign. For 90 degrees
        // x is -Z and atan2(1, 0) gives 90 back; for 270 the result is -90, which the next line
        // brings into 0 to 360.
        const double angle = std::atan2(-x.Dot(base.GetAxisZ()), x.Dot(base.GetAxisX()));
        angles.insert(std::lround(std::fmod(angle * 180.0 / kPi + 360.0, 360.0)));
        for (const tVertex<float>& v : section.vertices)
            EXPECT_GT(section.frame.TransformPointInverse(tVector3d(v.GetPosition())).x, 9.0);
    }
    // Four steps of 90 degrees, without the half-plane at 0. A multiset is used so that a
    // half-plane cut twice would show up.
    EXPECT_EQ(angles, (std::multiset<long>{90, 180, 270}));
    for (const auto& sketch : m_Results.sketchPolylines)
        for (const tVertex<float>& v : sketch.vertices)
        {
            EXPECT_NEAR(LocalZ(base, v), 0.0, 1e-4) << "turned back into the reference orientation";
            EXPECT_GT(base.TransformPointInverse(tVector3d(v.GetPosition())).x, 9.0);
        }
}

TEST_F(CrossSectionComputationTest, ARotationCutsTheTurnedHalfPlaneAndCentresTheSlicingPlane)
{
    m_Scan.meshes = {m_Cylinder.get()};
    m_Settings.rotation = kPi / 2.0;
    Run(AxisReference());
    const tMatrix34d& base = m_Results.baseFrame;
    // Turned by -pi/2 about Y: the section frame's X is the base frame's Z.
    const tVector3d x = m_Results.sectionFrame.GetAxisX();
    // The opposite sense to the stack's angles, where a quarter turn takes X to -Z.
    EXPECT_NEAR(x.Dot(base.GetAxisZ()), 1.0, 1e-12);
    ASSERT_GT(m_Results.sectionPolylines.GetSize(), 0u);
    for (const auto& section : m_Results.sectionPolylines)
        for (const tVertex<float>& v : section.vertices)
        {
            const tVector3d q = m_Results.sectionFrame.TransformPointInverse(tVector3d(v.GetPosition()));
            EXPECT_NEAR(q.z, 0.0, 1e-4);
            EXPECT_GT(q.x, 9.0) << "only the half-plane on the slicing plane's side";
        }
    // The slicing plane sits at the vertices' mean radius and height and is that large.
    const double radius = 10.0; // every vertex lies at radius 10
    // This test never activates the slicing plane, so its size and place come from the computation
    // alone. The cylinder's vertices are all at radius 10 and spread evenly from z = -20 to 20,
    // hence mean height 0.
    EXPECT_NEAR(m_SlicingPlane.GetSize(), radius, 1e-5);
    const tVector3d centre = m_Results.sectionFrame.TransformPointInverse(m_SlicingPlane.GetThroughPoint());
    EXPECT_NEAR(centre.x, radius, 1e-5);
    EXPECT_NEAR(centre.y, 0.0, 1e-5);
    EXPECT_NEAR(m_SlicingPlane.GetPlane().GetNormal().Dot(m_Results.sectionFrame.GetAxisZ()), 1.0, 1e-9);
}

TEST_F(CrossSectionComputationTest, ProjectedSelectionBoundariesAreClosedLoopsInThePlane)
{
    auto grid = MakeGrid(6);
    cMesh& mesh = *grid->GetMesh();
    // A 2 x 2 patch of squares (8 triangles) in the middle, and one hidden selected triangle.
    for (unsigned y = 2; y < 4; ++y)
        for (unsigned x = 2; x < 4; ++x)
            for (unsigned k = 0; k < 2; ++k)
                mesh.GetTriangle(2 * (y * 6 + x) + k)->flags |= cMeshTriangle::FlagSelected;
    // Were hidden triangles considered, this one in the corner square would add a second loop with
    // x below 2.
    mesh.GetTriangle(0)->flags |= cMeshTriangle::FlagSelected | cMeshTriangle::FlagHidden;
    m_Scan.meshes = {grid.get()};
    m_Settings.projectBoundaries = true;
    // The stack is switched on as well, yet a single loop is expected, at the offset.
    m_Settings.stack = true;
    m_Settings.offset = 3.0;
    Run(PlaneReference());
    ASSERT_EQ(m_Results.sectionPolylines.GetSize(), 1u);
    const auto& loop = m_Results.sectionPolylines[0];
    // The patch has 3 x 3 vertices; the one in the middle, (3, 3), is not on the rim.
    ASSERT_EQ(loop.GetCount(), 9u) << "eight rim vertices and the first again";
    EXPECT_EQ(loop.vertices.front().GetPosition(), loop.vertices.back().GetPosition());
    for (const tVertex<float>& v : loop.vertices)
    {
        EXPECT_NEAR(LocalZ(m_Results.sectionFrame, v), 0.0, 1e-6);
        EXPECT_GE(v.x, 2.0f);
        EXPECT_LE(v.x, 4.0f);
    }
    ASSERT_EQ(m_Results.sketchPolylines.GetSize(), 1u);
    EXPECT_NEAR(LocalZ(m_Results.baseFrame, m_Results.sketchPolylines[0].vertices[0]), 0.0, 1e-6);
}

TEST_F(CrossSectionComputationTest, CloudSlabsAtASpacingFollowTheDirection)
{
    m_Scan.clouds = {m_Cloud.get()};
    m_Settings.singleSection = false;
    m_Settings.spacing = 1.0;
    struct stCase
    {
        std::int32_t direction;
        std::vector<double> offsets;
    };
    for (const stCase& c :
         {stCase{SectionDirectionForward, {0, 1, 2, 3}}, stCase{SectionDirectionBoth, {0, 1, 2, 3, -1, -2}},
          stCase{SectionDirectionBackward, {0, -1, -2}}})
    {
        m_Settings.direction = c.direction;
        Run(PlaneReference());
        EXPECT_EQ(FrameOffsets(m_Results.sectionGroups, m_Results.baseFrame), c.offsets) << c.direction;
        for (const auto& group : m_Results.sectionGroups)
            EXPECT_EQ(PointCount(group), 25u) << "one layer per slab";
        EXPECT_EQ(m_Results.sectionPolylines.GetSize(), c.offsets.size());
        EXPECT_EQ(m_Results.sketchPolylines.GetSize(), 0u);
    }

    // Nothing capturable: only the empty capture at the plane itself.
    m_Settings.throughSelection = true;
    Run(PlaneReference());
    ASSERT_EQ(m_Results.sectionGroups.size(), 1u);
    // Counting points, not polylines, accepts an empty group as well as one holding a polyline
    // without points.
    EXPECT_EQ(PointCount(m_Results.sectionGroups[0]), 0u);
}

TEST_F(CrossSectionComputationTest, WithoutASpacingMeshesAreCutOnlyAndCloudsMakeSketches)
{
    m_Scan.meshes = {m_Cube.get()};
    m_Settings.singleSection = false;
    m_Settings.spacing = 0.0;
    // Seven empty groups serve as a marker: a run that cleared or refilled the groups would change
    // their number.
    m_Results.sectionGroups.assign(7, {});
    Run(PlaneReference());
    EXPECT_EQ(m_Results.sectionPolylines.GetSize(), 1u);
    EXPECT_EQ(m_Results.sketchPolylines.GetSize(), 0u);
    EXPECT_EQ(m_Results.sectionGroups.size(), 7u) << "left as it was";

    m_Scan.clouds = {m_Cloud.get()};
    Run(PlaneReference());
    ASSERT_EQ(m_Results.sketchPolylines.GetSize(), 1u);
    // Flag 1 marks a polyline captured from a cloud, flag 0 one that comes from a mesh.
    EXPECT_EQ(m_Results.sketchPolylines[0].flag, 1u);
    EXPECT_EQ(PointCount(m_Results.sectionPolylines), 25u) << "the cloud capture replaces the mesh cut";
}

TEST_F(CrossSectionComputationTest, MeshSectionsComeBeforeCloudCapturesInTheSketch)
{
    m_Scan.meshes = {m_Cube.get()};
    m_Scan.clouds = {m_Cloud.get()};
    Run(PlaneReference());
    ASSERT_EQ(m_Results.sectionPolylines.GetSize(), 1u);
    EXPECT_EQ(m_Results.sectionPolylines[0].flag, 1u) << "the cloud capture only";
    ASSERT_EQ(m_Results.sketchPolylines.GetSize(), 2u);
    EXPECT_EQ(m_Results.sketchPolylines[0].flag, 0u);
    EXPECT_EQ(m_Results.sketchPolylines[1].flag, 1u);
    EXPECT_EQ(m_Results.sketchPolylines[1].GetCount(), 25u);

    // A slab narrower than the layer spacing and one wide enough for three layers.
    m_Settings.cloudCapture = 1.2;
    Run(PlaneReference());
    // 75 points are three layers. The capture is thus the slab's whole thickness: reaching 1.2 to
    // each side would take the five layers from -1 to 1, 125 points.
    EXPECT_EQ(m_Results.sketchPolylines[1].GetCount(), 75u);
}

TEST_F(CrossSectionComputationTest, TheOutlineIgnoresCloudsAndLeavesTheScanUntouched)
{
    m_Scan.meshes = {m_Cube.get()};
    m_Scan.clouds = {m_Cloud.get()};
    m_Settings.outline = true;
    m_Settings.offset = 7.0;
    const std::vector<std::uint32_t> before = PositionBits(*m_Cube->GetMesh());
    // Repeated so that any rounding error left in the vertices by a run could pile up; the bits
    // must still match exactly.
    for (int i = 0; i < 10; ++i)
        Run(PlaneReference());
    EXPECT_EQ(PositionBits(*m_Cube->GetMesh()), before);
    ASSERT_GT(m_Results.sectionPolylines.GetSize(), 0u);
    for (const auto& outline : m_Results.sectionPolylines)
    {
        EXPECT_EQ(outline.flag, 0u);
        for (const tVertex<float>& v : outline.vertices)
        {
            EXPECT_NEAR(LocalZ(m_Results.sectionFrame, v), 0.0, 1e-4);
            // The larger of |x| and |y| is 50 just on the rim of the square, so points inside the
            // silhouette, such as from inner grid edges, would fail.
            EXPECT_NEAR(std::max(std::fabs(v.x), std::fabs(v.y)), 50.0f, 1e-3) << "the cube's square silhouette";
        }
    }
}

TEST_F(CrossSectionComputationTest, StackExtentsSpanTheConsideredTrianglesAlongTheNormal)
{
    double low = 1.0, high = 2.0;
    ASSERT_TRUE(ComputeSectionStackExtents(PlaneReference(), 10.0, false, {m_Cube.get()}, low, high));
    // Extents are measured from the plane at offset 10, not from the reference: -50 - 10 = -60 and
    // 50 - 10 = 40.
    EXPECT_DOUBLE_EQ(low, -60.0);
    EXPECT_DOUBLE_EQ(high, 40.0);
    EXPECT_FALSE(ComputeSectionStackExtents(AxisReference(), 0.0, false, {m_Cube.get()}, low, high));
    EXPECT_FALSE(ComputeSectionStackExtents(PlaneReference(), 0.0, true, {m_Cube.get()}, low, high))
        << "nothing selected: no extents rather than an inside-out box";
    // The failed calls must leave the caller's values alone, so the result of the first call is
    // still there.
    EXPECT_DOUBLE_EQ(low, -60.0);
}
} // namespace
