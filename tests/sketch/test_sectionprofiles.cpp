// The stacked and revolved section profile builders against a recording target, on a unit
// sphere whose triangles form labelled regions.

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "sketch/curves/st_tlinecurve.h"
#include "sketch/profiles/revolvedsectionprofile.h"
#include "sketch/profiles/stackedsectionprofile.h"
#include "sketch/stream/curvetypeguids.h"
#include "tests/sketch/curvefixtures.h"
#include "tests/sketch/evaluatinglinekernel.h"
#include "tests/support/meshbuilders.h"

namespace
{
// Holds the arguments of one CreateCurveFromSections call. The count is kept apart from the
// sections because the two can differ: a revolved profile with count 4 passes five sections.
struct stCurveCall
{
    GUID type;
    tMatrix34d frame;
    std::int32_t count;
    tSectionPolylines sections;
    float weight, smoothing;
    std::uint8_t flagB, flagD;
    std::uint32_t kind;
};

// Stands in for the object that receives the finished profile. It accepts every curve and stores
// what it was given, so the tests can check the builder's output without building a real curve.
class cRecordingTarget : public ISectionCurveTarget
{
public:
    void Update() override { ++updates; }
    bool CreateCurveFromSections(const GUID& type, const tMatrix34d& frame, std::int32_t count,
                                 const tSectionPolylines& sections, float weight, std::uint8_t flagB,
                                 std::uint32_t kind, std::uint8_t flagD, float smoothing) override
    {
        calls.push_back({type, frame, count, sections, weight, smoothing, flagB, flagD, kind});
        return true;
    }
    // Only the user word of the copy is kept, since that is where the section count arrives. The
    // value -1 in the field means that no copy was handed over.
    void AdoptCurveCopy(const ST_ICurve& copy, std::int32_t) override { adoptedUserWord = copy.GetUserWord(); }
    // Returns null until a test sets a curve, which is the case where SectionCurveKeep has nothing
    // to keep.
    ST_ICurve* GetCurve() override { return curve.get(); }
    tVector3d GetReferenceDirection() override { return {1, 0, 0}; }
    void SetSettings(const tSectionCurveSettings& s) override { settings = s; }
    const tSectionCurveSettings& GetSettings() override { return settings; }

    std::vector<stCurveCall> calls;
    std::unique_ptr<ST_ICurve> curve;
    tSectionCurveSettings settings;
    int updates = 0;
    std::int64_t adoptedUserWord = -1;
};

class SectionProfileTest : public ::testing::Test
{
protected:
    // Gives every triangle of the sphere the region label 1 and fills the fit container with all
    // its vertices. Tests that need a smaller region relabel the triangles afterwards.
    void SetUp() override
    {
        meshtest::BuildSphere(mesh, 48, 96);
        mesh.IndexVertices();
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            mesh.GetTriangle(i)->SetRegion(1);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            container.AddPoint(*mesh.GetVertex(i));
    }

    static tSectionProfileParams Given(const tVector3d& direction, const tVector3d& point, std::int32_t type,
                                       std::uint32_t count)
    {
        tSectionProfileParams params;
        params.direction = direction;
        params.point = point;
        // Both flags are set so that the builder takes the direction and point as they are and
        // does not depend on the fit points for them.
        params.directionGiven = params.pointGiven = 1;
        params.curveType = type;
        params.sectionCount = count;
        return params;
    }

    cMesh mesh;
    cFitContainer container;
    cRecordingTarget target;
    // Holds a triangle index, not a label. Triangle 0 carries label 1 after SetUp, so by default
    // the selected region is the whole sphere.
    const sectionprofiles::tTriangleSelection selection{0};
};

// Mean distance of a polyline's points from the z axis.
double MeanRadius(const tSectionPolyline& polyline)
{
    double sum = 0;
    for (const tVertex<float>& v : polyline.vertices)
        sum += std::hypot(v.x, v.y);
    // An empty section gives 0 / 0, which is NaN and fails the EXPECT_NEAR of the caller, so a
    // missing cut cannot pass as radius 0.
    return sum / polyline.vertices.size();
}

TEST_F(SectionProfileTest, StackedSectionsSpanTheDepthAndLandOnTheFirstPlane)
{
    ASSERT_TRUE(BuildStackedSectionProfile(container, mesh, target, selection,
                                           Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 4), 1.0, true));
    ASSERT_EQ(target.calls.size(), 1u);
    const stCurveCall& call = target.calls[0];
    EXPECT_EQ(call.type, LineCurveGUID);
    EXPECT_EQ(call.count, 4);
    EXPECT_EQ(call.kind, 2u);
    EXPECT_EQ(call.flagD, 1);
    EXPECT_FLOAT_EQ(call.weight, 1.0f);
    ASSERT_EQ(call.sections.GetSize(), 4u);
    // Depth 2: cuts at range/50 above the bottom, (range - range/25)/n apart.
    const double heights[] = {-0.96, -0.48, 0.0, 0.48};
    // With range 2 the first cut is at -1 + 2/50 = -0.96 and the step is (2 - 0.08) / 4 = 0.48.
    for (int k = 0; k < 4; ++k)
    {
        const tSectionPolyline& section = call.sections[k];
        // The radius shows at which height a section was really cut, since its z no longer does:
        // at -0.96 it is sqrt(1 - 0.9216) = 0.28. The tolerance of 0.01 allows for the flat
        // triangles of the mesh.
        EXPECT_NEAR(MeanRadius(section), std::sqrt(1 - heights[k] * heights[k]), 0.01) << k;
        // All sections are moved along the direction onto the plane at the bottom of the sphere,
        // so they lie on top of each other there. The frame of each section moves with them.
        for (const tVertex<float>& v : section.vertices)
            ASSERT_NEAR(v.z, -1.0, 1e-5);
        EXPECT_EQ(section.frame.GetTranslation().z, -1.0);
    }
    EXPECT_FLOAT_EQ(float(target.settings.extent), 2.0f);
    EXPECT_EQ(target.updates, 1);
}

TEST_F(SectionProfileTest, AnAngleModeCutsOneSectionThroughTheMiddle)
{
    // The count of 7 is overruled by the angle mode: a single section is cut.
    tSectionProfileParams params = Given({0, 0, 1}, {0, 0, 0}, SectionCurveSpline, 7);
    params.angleMode = 2;
    params.angle = 0.3;
    ASSERT_TRUE(BuildStackedSectionProfile(container, mesh, target, selection, params, 1.0, true));
    ASSERT_EQ(target.calls.size(), 1u);
    const stCurveCall& call = target.calls[0];
    EXPECT_EQ(call.type, SplineCurveGUID);
    EXPECT_EQ(call.count, 1);
    EXPECT_EQ(call.kind, 3u);
    EXPECT_FLOAT_EQ(call.smoothing, 10.0f);
    ASSERT_EQ(call.sections.GetSize(), 1u);
    // A radius of 1 occurs only at the equator, so the one section was cut halfway through the
    // depth.
    EXPECT_NEAR(MeanRadius(call.sections[0]), 1.0, 0.01);
    // The mode and the angle must also reach the target's settings, not just steer the cut.
    EXPECT_EQ(target.settings.angleMode, 2u);
    EXPECT_EQ(target.settings.angle, 0.3);
}

TEST_F(SectionProfileTest, AutomaticTypeTakesTheArcOfCircularSections)
{
    // Each cut across the z axis is a circle, so the automatic choice settles on the arc type.
    ASSERT_TRUE(BuildStackedSectionProfile(container, mesh, target, selection,
                                           Given({0, 0, 1}, {0, 0, 0}, SectionCurveAutomatic, 3), 1.0, true));
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].type, ArcCurveGUID);
}

TEST_F(SectionProfileTest, AutomaticTypeTakesTheLineOfStraightSections)
{
    cMesh grid;
    meshtest::BuildWeldedGrid(grid, 8);
    grid.IndexVertices();
    // Label 3 instead of 1 shows that the region is read from the selected triangle and is not a
    // fixed number.
    for (unsigned i = 0; i < grid.GetTriangleCount(); ++i)
        grid.GetTriangle(i)->SetRegion(3);
    // Cuts across x through a flat grid are straight, so the automatic choice must be the line.
    ASSERT_TRUE(BuildStackedSectionProfile(container, grid, target, selection,
                                           Given({1, 0, 0}, {0, 0, 0}, SectionCurveAutomatic, 2), 1.0, true));
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].type, LineCurveGUID);
}

TEST_F(SectionProfileTest, RefusalsCallNoTarget)
{
    cFitContainer two;
    two.AddPoint(0, 0, 0, 0, 0, 1);
    two.AddPoint(1, 0, 0, 0, 0, 1);
    // Two points with direction and point given are enough; with only the direction they are not.
    EXPECT_TRUE(BuildStackedSectionProfile(two, mesh, target, selection,
                                           Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 2), 1.0, true));
    tSectionProfileParams onlyDirection = Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 2);
    // The direction is still given, so the builder now lacks only the point, and two fit points
    // are not enough to supply it.
    onlyDirection.pointGiven = 0;
    EXPECT_FALSE(BuildStackedSectionProfile(two, mesh, target, selection, onlyDirection, 1.0, true));
    EXPECT_FALSE(BuildStackedSectionProfile(container, mesh, target, selection,
                                            Given({0, 0, 1}, {0, 0, 0}, SectionCurveNone, 2), 1.0, true));
    EXPECT_FALSE(
        BuildStackedSectionProfile(container, mesh, target, selection, Given({0, 0, 1}, {0, 0, 0}, 42, 2), 1.0, true));
    // Keeping the curve needs a curve.
    EXPECT_FALSE(BuildStackedSectionProfile(container, mesh, target, selection,
                                            Given({0, 0, 1}, {0, 0, 0}, SectionCurveKeep, 2), 1.0, true));
    // The one call comes from the accepted build at the top of the test. None of the refusals may
    // have added another.
    EXPECT_EQ(target.calls.size(), 1u);
    // A region whose label no triangle carries gives no section.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->SetRegion(2);
    // The selection is empty, so there is no triangle to read a label from. With triangle 0
    // selected the label would be 2 and the whole sphere would be found again.
    const sectionprofiles::tTriangleSelection none{};
    EXPECT_FALSE(BuildStackedSectionProfile(container, mesh, target, none,
                                            Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 2), 1.0, true));
}

// The copy records the parameters' section count, also when an angle mode cuts a single section.
TEST_F(SectionProfileTest, KeepHandsOverACopyWithTheSectionCount)
{
    for (const std::uint32_t angleMode : {0u, 1u, 2u})
    {
        target.curve = std::make_unique<ST_TLineCurve>();
        // Reset in every round, otherwise the 5 from the round before would hide a missing
        // hand-over.
        target.adoptedUserWord = -1;
        tSectionProfileParams params = Given({0, 0, 1}, {0, 0, 0}, SectionCurveKeep, 5);
        params.angleMode = angleMode;
        ASSERT_TRUE(BuildStackedSectionProfile(container, mesh, target, selection, params, 1.0, true)) << angleMode;
        // Keeping the curve replaces the creation from sections, so no create call may be made in
        // any angle mode.
        EXPECT_TRUE(target.calls.empty()) << angleMode;
        EXPECT_EQ(target.adoptedUserWord, 5) << angleMode;
    }
}

TEST_F(SectionProfileTest, RevolvedHalfPlanesFanOverTheRegionOnly)
{
    // Only the half of the sphere with y > 0 is the region: the fan must turn through it.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->SetRegion(mesh.GetTriangle(i)->GetCentroid().y > 0 ? 1 : 2);
    cFitContainer half;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertex(i)->y > 0.05f)
            half.AddPoint(*mesh.GetVertex(i));
    sectionprofiles::tTriangleSelection region;
    // The loop stops at the first triangle with label 1. One index is enough, because the label
    // stands for the whole region.
    for (unsigned i = 0; i < mesh.GetTriangleCount() && region.empty(); ++i)
        if (mesh.GetTriangle(i)->GetRegion() == 1)
            region.push_back(i);
    ASSERT_TRUE(BuildRevolvedSectionProfile(half, mesh, target, region,
                                            Given({0, 0, 1}, {0, 0, 0}, SectionCurveArcOrCircle, 4), true));
    ASSERT_EQ(target.calls.size(), 1u);
    const stCurveCall& call = target.calls[0];
    EXPECT_EQ(call.type, CircleCurveGUID);
    EXPECT_EQ(call.count, 4);
    // Four steps of the fan have five half-planes, as both the first and the last one are cut.
    ASSERT_EQ(call.sections.GetSize(), 5u);
    // Every meridian is turned back onto the first half-plane: local z 0, local x >= 0.
    for (const tSectionPolyline& section : call.sections)
        for (const tVertex<float>& v : section.vertices)
        {
            // The vertices are brought into the frame passed with the call. Local z 0 puts them on
            // its plane, and local x not below 0 puts them on one side of the axis, so a section
            // turned by half a circle too much would fail.
            const tVector3d local = call.frame.TransformPointInverse(tVector3d(v.GetPosition()));
            ASSERT_NEAR(local.z, 0.0, 1e-5);
            ASSERT_GE(local.x, -1e-5);
        }
}

TEST_F(SectionProfileTest, RevolvedRefusesAZeroCountAndAnEmptyFan)
{
    // The selection is good here, so the zero count alone causes the refusal.
    EXPECT_FALSE(BuildRevolvedSectionProfile(container, mesh, target, selection,
                                             Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 0), true));
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->SetRegion(2);
    // The count is good this time, but the empty selection names no region and no half-plane finds
    // anything to cut.
    EXPECT_FALSE(BuildRevolvedSectionProfile(container, mesh, target, {},
                                             Given({0, 0, 1}, {0, 0, 0}, SectionCurveLine, 3), true));
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(SectionProfileTest, SectionLineAnglesAlongACurve)
{
    curvetest::cEvaluatingKernelScope kernel;
    // A flat strip tilted by 0.25 rad about x: sections across it along y are lines at that angle.
    cMesh strip;
    meshtest::BuildWeldedGrid(strip, 10);
    tMatrix34d tilt;
    tilt.RotateAxisAngle(0.25, tVector3d(1, 0, 0));
    strip.TransformVertices(tilt);
    strip.IndexVertices();
    // The measuring call takes no selection, so the triangles are marked to take part.
    for (unsigned i = 0; i < strip.GetTriangleCount(); ++i)
        strip.GetTriangle(i)->SetMark();
    // The sum and the count are added to by the call and must start at 0. The caller can then form
    // a mean over several planes.
    double sum = 0;
    std::uint32_t count = 0;
    cPlane plane;
    plane.Set(tVector3d(5, 4, 1), tVector3d(1, 0, 0), tVector3d(0, 1, 0), 1.0, 1.0);
    MeasureSectionLineAngle(strip, plane, sum, count);
    ASSERT_EQ(count, 1u);
    // Only the size of the angle is checked, since its sign depends on which way the section line
    // runs.
    EXPECT_NEAR(std::fabs(sum), 0.25, 1e-4);
    // A curve with no section anywhere measures nothing, and the stored angle becomes 0.
    target.curve = std::make_unique<ST_TLineCurve>();
    tCurvePolyline far = curvetest::Points({{100, 100, 100}, {101, 100, 100}});
    ASSERT_TRUE(target.curve->SetThroughPoints(far, false));
    // -FLT_MAX means that nothing was measured. It cannot be confused with an angle, whereas 0
    // would be a real result for a level strip.
    EXPECT_EQ(MeasureMeanSectionLineAngle(strip, target), -FLT_MAX);
    // A value other than 0 is stored first, so the 0 expected below must have been written by the
    // call.
    target.settings.angle = 1.0;
    ApplySectionAngleSettings({}, strip, target, 1, 0.5);
    EXPECT_EQ(target.settings.angle, 0.0);
    // The target belongs to the fixture and outlives the local kernel scope. The curve is dropped
    // here so that it is destroyed while the kernel it was made with is still there.
    target.curve.reset();
}
} // namespace
