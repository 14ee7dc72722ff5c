// The section builders of the Cross Section page: a single cut, stacks of parallel planes and fans
// of half-planes with their bucket order, multiple sections by a spacing, the outline, and the
// triangle marks they leave.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/section/crosssectionpolylines.h"
#include "polylines/cmeshplanesection.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{

constexpr unsigned kSegments = 16;
constexpr unsigned kRings = 8;
constexpr float kRadius = 1.0f;
// The distance of the middle of a side from the axis.
const double kApothem = std::cos(std::numbers::pi / kSegments);

// A tube of 16 sides about the world z axis, its corners at radius 1 half a side off the x axis,
// its rings at z = -12 + k 24 / 7 (none on a whole number or a multiple of 0.5), facing outwards:
// no plane of the tests runs through a vertex. Band b holds triangles 32 b to 32 b + 31.
std::unique_ptr<cMeshObject> MakeTube()
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildOpenTube(*object->GetMesh(), kSegments, kRings, kRadius, -12.0f, 12.0f);
    return object;
}

// A flat n x n grid of unit squares in z = 0 from the origin.
std::unique_ptr<cMeshObject> MakeGrid(unsigned n)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildUnitGrid(*object->GetMesh(), n);
    return object;
}

// The slicing frame whose Y axis is the world z axis (the tube's axis) and whose plane is y = 0.
tMatrix34d AxisFrame()
{
    tMatrix34d frame;
    frame.SetAxis(0, tVector3d(1, 0, 0));
    frame.SetAxis(1, tVector3d(0, 0, 1));
    frame.SetAxis(2, tVector3d(0, -1, 0));
    return frame;
}

// Local z of every point of the section (they all share one when the section is planar).
double PlaneOffset(const tFramePolyline<tVertex<float>>& section, const tMatrix34d& frame)
{
    tMatrix34d toLocal = frame;
    toLocal.Invert();
    double offset = toLocal.TransformPoint(tVector3d(section.vertices.front().GetPosition())).z;
    for (const tVertex<float>& v : section.vertices)
        EXPECT_NEAR(toLocal.TransformPoint(tVector3d(v.GetPosition())).z, offset, 1e-5);
    return offset;
}

std::vector<double> Offsets(const tCrossSectionPolylines& sections, const tMatrix34d& frame)
{
    std::vector<double> offsets;
    for (const auto& section : sections)
        offsets.push_back(std::round(PlaneOffset(section, frame) * 1000.0) / 1000.0);
    return offsets;
}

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

class CrossSectionTest : public testing::Test
{
protected:
    std::unique_ptr<cMeshObject> m_Tube = MakeTube();
    std::vector<cMeshObject*> m_Meshes{m_Tube.get()};
    tMatrix34d m_Frame; // the plane z = 0
};

TEST_F(CrossSectionTest, ALinearStackCutsCountPlusOnePlanesFromStartToEnd)
{
    struct stCase
    {
        std::int32_t count;
        double start, end;
        std::vector<double> offsets;
    };
    const stCase cases[] = {
        {10, 0.0, 10.0, {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9}},
        {4, 0.0, 4.0, {0, 2, 4, 1, 3}},
        {10, 3.0, 3.0, {3}},
        {10, 3.0, 2.0, {}},
        {0, 3.0, 5.0, {3}},
    };
    for (const stCase& c : cases)
    {
        tCrossSectionPolylines carried, sections;
        SectionStackToSketches(m_Meshes, m_Frame, c.count, c.start, c.end, false, false, 2, carried, sections);
        // Each plane cuts the tube in one closed ring, listed by bucket: even planes, then odd.
        EXPECT_EQ(Offsets(sections, m_Frame), c.offsets) << c.count << " " << c.start << " " << c.end;
        ASSERT_EQ(carried.GetSize(), sections.GetSize());
        for (std::uint32_t i = 0; i < carried.GetSize(); ++i)
        {
            EXPECT_NEAR(PlaneOffset(carried[i], m_Frame), 0.0, 1e-5);
            EXPECT_EQ(carried[i].GetCount(), sections[i].GetCount());
            EXPECT_GE(sections[i].GetCount(), kSegments);
        }
    }
}

TEST_F(CrossSectionTest, TheStackOrderDoesNotDependOnTheWorkersButOnTheBucketCount)
{
    tCrossSectionPolylines carried, sections;
    SectionStackToSketches(m_Meshes, m_Frame, 6, -3.0, 3.0, false, false, 3, carried, sections);
    EXPECT_EQ(Offsets(sections, m_Frame), (std::vector<double>{-3, 0, 3, -2, 1, -1, 2}));
    SectionStackToSketches(m_Meshes, m_Frame, 6, -3.0, 3.0, false, false, 0, carried, sections);
    EXPECT_EQ(Offsets(sections, m_Frame), (std::vector<double>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(CrossSectionTest, AFanOfFourCutsTheHalfPlanesAtQuarterTurnsOnlyAndCarriesThemBack)
{
    const tMatrix34d frame = AxisFrame();
    tCrossSectionPolylines carried, sections;
    SectionStackToSketches(m_Meshes, frame, 4, 0.0, 0.0, false, true, 2, carried, sections);
    // Bucket 0 holds the turns by 90 and 270 degrees, bucket 1 the turn by 180.
    const double angles[] = {90, 270, 180};
    ASSERT_EQ(sections.GetSize(), 3u);
    ASSERT_EQ(carried.GetSize(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const double a = angles[i] * std::numbers::pi / 180.0;
        // The half-plane turned by a meets the tube in the middle line of a side, along X'.
        const tVector3d wall(kApothem * std::cos(a), kApothem * std::sin(a), 0.0);
        for (const tVertex<float>& v : sections[i].vertices)
        {
            EXPECT_NEAR(v.x, wall.x, 1e-5) << angles[i];
            EXPECT_NEAR(v.y, wall.y, 1e-5) << angles[i];
        }
        for (const tVertex<float>& v : carried[i].vertices)
        {
            EXPECT_NEAR(v.x, kApothem, 1e-5);
            EXPECT_NEAR(v.y, 0.0, 1e-5);
        }
        EXPECT_NEAR(sections[i].vertices.front().z, carried[i].vertices.front().z, 1e-5);
    }
}

TEST_F(CrossSectionTest, ASingleSectionAroundTheAxisKeepsItsHalfWithPositiveU)
{
    const tMatrix34d frame = AxisFrame();
    tCrossSectionPolylines whole, half;
    SectionsToSketchByOffset(m_Meshes, frame, false, false, 2, whole);
    SectionsToSketchByOffset(m_Meshes, frame, true, false, 2, half);
    ASSERT_EQ(whole.GetSize(), 2u); // the middle lines of the sides at x = -0.98 and x = +0.98
    ASSERT_EQ(half.GetSize(), 1u);
    for (const tVertex<float>& v : half[0].vertices)
        EXPECT_NEAR(v.x, kApothem, 1e-5);
    EXPECT_EQ(half[0].frameSet, 1);
}

TEST_F(CrossSectionTest, MultipleSectionsReachAsFarAsTheConsideredTrianglesInTheChosenDirection)
{
    struct stCase
    {
        std::int32_t direction;
        double spacing;
        std::vector<double> offsets;
    };
    const stCase cases[] = {
        {SectionDirectionForward, 5.0, {0, 5, 10}},
        {SectionDirectionBackward, 5.0, {0, -5, -10}},
        {SectionDirectionBoth, 5.0, {0, 5, 10, -5, -10}},
        {SectionDirectionBoth, -5.0, {0}},
        {SectionDirectionBoth, 0.0, {0}},
    };
    for (const stCase& c : cases)
    {
        std::vector<tCrossSectionPolylines> perSection;
        tCrossSectionPolylines all;
        MultipleSectionsToSketches(m_Meshes, m_Frame, c.spacing, c.direction, false, 2, perSection, all);
        EXPECT_EQ(Offsets(all, m_Frame), c.offsets) << c.direction << " " << c.spacing;
        ASSERT_EQ(perSection.size(), c.offsets.size());
        for (std::size_t i = 0; i < perSection.size(); ++i)
        {
            ASSERT_EQ(perSection[i].GetSize(), 1u);
            EXPECT_NEAR(PlaneOffset(perSection[i][0], m_Frame), c.offsets[i], 1e-4);
        }
    }
}

TEST_F(CrossSectionTest, ThroughTheSelectionMultipleSectionsReachAsFarAsTheSelectedTriangles)
{
    // Band 4 runs from z 1.71 to 5.14: sections at 0.5 to 1.5 find nothing and are dropped, the
    // main one stays (empty).
    cMesh& mesh = *m_Tube->GetMesh();
    for (unsigned i = 4 * 2 * kSegments; i < 5 * 2 * kSegments; ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagSelected;
    std::vector<tCrossSectionPolylines> perSection;
    tCrossSectionPolylines all;
    MultipleSectionsToSketches(m_Meshes, m_Frame, 0.5, SectionDirectionBoth, true, 2, perSection, all);
    EXPECT_EQ(Offsets(all, m_Frame), (std::vector<double>{2, 2.5, 3, 3.5, 4, 4.5, 5}));
    ASSERT_EQ(perSection.size(), 8u);
    EXPECT_EQ(perSection[0].GetSize(), 0u);
}

TEST_F(CrossSectionTest, SelectionOnlyWithNothingSelectedGivesNothingAndMarksNothing)
{
    tCrossSectionPolylines out, carried;
    std::vector<tCrossSectionPolylines> perSection;
    SectionsToSketchByOffset(m_Meshes, m_Frame, false, true, 2, out);
    EXPECT_EQ(out.GetSize(), 0u);
    SectionStackToSketches(m_Meshes, m_Frame, 4, -4.0, 4.0, true, false, 2, carried, out);
    EXPECT_EQ(out.GetSize() + carried.GetSize(), 0u);
    SectionStackToSketches(m_Meshes, AxisFrame(), 4, 0.0, 0.0, true, true, 2, carried, out);
    EXPECT_EQ(out.GetSize() + carried.GetSize(), 0u);
    MultipleSectionsToSketches(m_Meshes, m_Frame, 5.0, SectionDirectionBoth, true, 2, perSection, out);
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_TRUE(perSection.empty());
    SectionToSketchInSlicingFrame(m_Meshes, m_Frame, out, 5, 2, 0.0001f, false, true);
    EXPECT_EQ(out.GetSize(), 0u);
    const cMesh& mesh = *m_Tube->GetMesh();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->flags & cMeshTriangle::FlagMark, 0) << i;
}

TEST_F(CrossSectionTest, MarksStayOnExactlyTheVisibleSelectedTrianglesAndTheirCornersAsEachBuilderSays)
{
    cMesh& mesh = *m_Tube->GetMesh();
    const unsigned n = mesh.GetTriangleCount();
    for (unsigned i = 0; i < n; ++i)
    {
        if (i % 3 == 0)
            mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagSelected;
        if (i % 5 == 0)
            mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    }
    const auto expectTriangleMarks = [&](bool selectionOnly) {
        for (unsigned i = 0; i < n; ++i)
        {
            const std::uint8_t f = mesh.GetTriangle(i)->flags;
            const bool considered =
                !(f & cMeshTriangle::FlagHidden) && (!selectionOnly || (f & cMeshTriangle::FlagSelected));
            EXPECT_EQ((f & cMeshTriangle::FlagMark) != 0, considered) << i;
        }
    };
    // Vertex marks: every corner for the single and stack builders, corners of considered
    // triangles for the others.
    const auto expectVertexMarks = [&](bool everyCorner) {
        std::vector<bool> corner(mesh.GetVertexCount(), false);
        for (unsigned i = 0; i < n; ++i)
            if (everyCorner || (mesh.GetTriangle(i)->flags & cMeshTriangle::FlagMark))
                for (const tVertex<float>* v : mesh.GetTriangle(i)->corners)
                    corner[v->index] = true;
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            EXPECT_EQ((mesh.GetVertex(i)->flags & tVertex<float>::FlagMark) != 0, corner[i]) << i;
    };
    // Band 0 is wholly hidden, so its first ring's vertices belong to no considered triangle.
    for (unsigned i = 0; i < 2 * kSegments; ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    tCrossSectionPolylines out;
    std::vector<tCrossSectionPolylines> perSection;
    MultipleSectionsToSketches(m_Meshes, m_Frame, 0.0, SectionDirectionBoth, true, 2, perSection, out);
    expectTriangleMarks(true);
    expectVertexMarks(false);
    EXPECT_FALSE(mesh.GetVertex(0)->flags & tVertex<float>::FlagMark);
    SectionsToSketchByOffset(m_Meshes, m_Frame, false, true, 2, out);
    expectTriangleMarks(true);
    expectVertexMarks(true);
    SectionsToSketchByOffset(m_Meshes, m_Frame, false, false, 2, out);
    expectTriangleMarks(false);
    // Hidden triangles are not cut: the ring at z = 0 has gaps, so it comes in several pieces.
    EXPECT_GT(out.GetSize(), 1u);
}

TEST_F(CrossSectionTest, TheOutlineLiesInTheSlicingPlaneAndLeavesTheMeshAsItWas)
{
    auto grid = MakeGrid(4);
    const std::vector<cMeshObject*> meshes{grid.get()};
    const std::vector<std::uint32_t> before = PositionBits(*grid->GetMesh());
    tMatrix34d frame;
    frame.SetTranslation(0.0, 0.0, 0.5);
    for (const bool aroundAxis : {false, true})
    {
        tCrossSectionPolylines out;
        SectionToSketchInSlicingFrame(meshes, frame, out, 5, 2, 0.0001f, aroundAxis, false);
        ASSERT_GT(out.GetSize(), 0u) << aroundAxis;
        double length = 0.0;
        for (const auto& polyline : out)
        {
            EXPECT_EQ(polyline.frameSet, 1);
            EXPECT_EQ(polyline.frame.GetTranslation().z, 0.5);
            for (std::uint64_t i = 0; i < polyline.GetCount(); ++i)
            {
                const tVertex<float>& v = polyline.vertices[i];
                EXPECT_NEAR(v.z, 0.5, 1e-5);
                EXPECT_GE(v.x, (aroundAxis ? 0.5 : 0.0) - 1e-4);
                EXPECT_LE(v.x, (aroundAxis ? std::sqrt(16.25) : 4.0) + 1e-4);
                if (i > 0)
                    length += (tVector3d(v.GetPosition()) - tVector3d(polyline.vertices[i - 1].GetPosition())).Length();
            }
        }
        // The square's rim is 16 long. Turned about the frame's y axis, x becomes the distance
        // sqrt(x^2 + 0.5^2) from it, so the rim's sides along x run from 0.5 to sqrt(16.25).
        EXPECT_NEAR(length, aroundAxis ? 8.0 + 2.0 * (std::sqrt(16.25) - 0.5) : 16.0, 1e-3) << aroundAxis;
        EXPECT_EQ(PositionBits(*grid->GetMesh()), before) << aroundAxis;
    }
}

// The outline builder keeps every piece of the outline as the sectioner traces it: its outline
// join (and with it the filter of polylines shorter than the minimum point count) is off. A noisy
// tube of radius 5 mm (in metres) seen along its axis, its wall edge-on as a scan's walls are, has
// many small folds whose pieces the join would put together.
TEST(CrossSectionOutline, IsTheUnjoinedOutlineWithEveryShortPiece)
{
    auto tube = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *tube->GetMesh();
    meshtest::BuildOpenTube(mesh, 120, 12, 0.005, 0.0f, 0.01f);
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 2e-5f);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        tVertex<float>* v = mesh.GetVertex(i);
        v->x += noise(random);
        v->y += noise(random);
        v->z += noise(random);
    }
    mesh.FinishMesh(true);
    tCrossSectionPolylines out;
    SectionToSketchInSlicingFrame({tube.get()}, tMatrix34d(), out, 5, 2, 0.0001f, false, false);

    // The same outline traced in millimetres with and without the join.
    cMesh millimetres(mesh);
    millimetres.Scale(1000.0f);
    for (unsigned i = 0; i < millimetres.GetTriangleCount(); ++i)
        millimetres.GetTriangle(i)->SetMark();
    std::uint32_t counts[2] = {};
    unsigned shortPieces = 0;
    for (const bool join : {false, true})
    {
        cMeshPlaneSection section;
        section.SetOutlineJoin(join);
        tCrossSectionPolylines traced;
        counts[join] = section.ComputeOutline(millimetres, tMatrix34d(), traced, 5, 2);
        if (!join)
            for (const auto& polyline : traced)
                shortPieces += polyline.GetCount() < 5;
    }
    ASSERT_NE(counts[0], counts[1]);
    EXPECT_GT(shortPieces, 0u);
    EXPECT_EQ(out.GetSize(), counts[0]);
}

} // namespace
