// Station profiles along a path, their span alignment and their resampling into a grid, with
// line curves whose edges evaluate (a host-like kernel).

#include <cfloat>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "sketch/curves/st_tlinecurve.h"
#include "sketch/profiles/profilegridresampling.h"
#include "sketch/profiles/profilespanalignment.h"
#include "sketch/profiles/stationprofiles.h"
#include "sketch/stream/curvetypeguids.h"
#include "tests/sketch/curvefixtures.h"
#include "tests/sketch/evaluatinglinekernel.h"
#include "tests/support/meshbuilders.h"

namespace
{
using curvetest::Points;

// Returns a new curve that the caller must own: the tests pass it to AddStation or hold it in a
// unique_ptr.
ST_ICurve* Line(const tVector3d& a, const tVector3d& b)
{
    auto* line = new ST_TLineCurve;
    tCurvePolyline points = Points({a, b});
    line->SetThroughPoints(points, false);
    return line;
}

// A small host for the builders. It owns the path and the settings, lends them out by pointer and
// reference, and counts the updates so that a test can see how often it was told of a change.
class cStationTarget : public IStationProfileTarget
{
public:
    void Update() override { ++updates; }
    ST_ICurve* GetPath() override { return path.get(); }
    tStationProfileSettings& GetStationSettings() override { return settings; }
    // Just the line type can be created, and any other GUID gives null, so the tests using this
    // target keep to line profiles.
    ST_ICurve* CreateCurve(const GUID& type) override { return type == LineCurveGUID ? new ST_TLineCurve : nullptr; }

    std::unique_ptr<ST_ICurve> path;
    tStationProfileSettings settings;
    int updates = 0;
};

class StationProfileTest : public ::testing::Test
{
protected:
    // Being a member, the kernel scope is set up before each test body and ends after it, so the
    // edges can be evaluated throughout the test.
    curvetest::cEvaluatingKernelScope kernel;
};

TEST(StationProfileSettings, StationListAndItsBounds)
{
    tStationProfileSettings settings;
    // AddStation returns the index of the new station, 0 for the first and 3 for the fourth. A
    // null profile is a valid, empty station.
    EXPECT_EQ(settings.AddStation(nullptr, 0.0), 0);
    settings.AddStation(nullptr, 0.5);
    settings.AddStation(new ST_TLineCurve, 1.0);
    EXPECT_EQ(settings.AddStation(nullptr, 1.0), 3);
    // With four stations the valid indices are 0 to 3, so both neighbours of that range must
    // throw. The setter is given null, so no curve is left without an owner when it throws.
    EXPECT_THROW(settings.GetStationProfile(-1), std::out_of_range);
    EXPECT_THROW(settings.GetStationProfile(4), std::out_of_range);
    EXPECT_THROW(settings.SetStationProfile(nullptr, 4), std::out_of_range);
    EXPECT_EQ(CountStationProfiles(settings), 1u);
    settings.SetStationProfile(new ST_TLineCurve, 2); // the old profile is deleted
    settings.ClearProfiles();
    // Clearing deletes the profiles but keeps the stations, while Reset below drops the stations
    // too and restores the default values.
    EXPECT_EQ(settings.GetStationCount(), 4u);
    EXPECT_EQ(CountStationProfiles(settings), 0u);
    settings.sampleCount = 3;
    settings.Reset();
    EXPECT_EQ(settings.GetStationCount(), 0u);
    EXPECT_EQ(settings.sampleCount, 10u);
    EXPECT_EQ(settings.extension, 0.2);
}

TEST(StationProfileSettings, SnapDirectionToAxis)
{
    // Modes 1, 2 and 3 keep the sign of z, x and y and return a unit axis whatever the input's
    // length. In mode 1 a z of 0 gives -1. Modes 0 and 9 return the input unchanged.
    struct
    {
        std::uint8_t mode;
        tVector3d in, expected;
    } cases[] = {{0, {0.3, 0.4, 0.5}, {0.3, 0.4, 0.5}}, {1, {1, 1, 0}, {0, 0, -1}}, {1, {0, 0, 2}, {0, 0, 1}},
                 {2, {-1, 5, 5}, {-1, 0, 0}},           {3, {0, 2, 0}, {0, 1, 0}},  {9, {1, 2, 3}, {1, 2, 3}}};
    for (const auto& c : cases)
    {
        tVector3d out;
        curvetest::ExpectNear(SnapDirectionToAxis(out, c.mode, c.in), c.expected);
    }
}

TEST_F(StationProfileTest, ProfilesAtStationsAlongAPath)
{
    cMesh sphere;
    meshtest::BuildSphere(sphere, 32, 64);
    sphere.IndexVertices();
    for (unsigned i = 0; i < sphere.GetTriangleCount(); ++i)
        sphere.GetTriangle(i)->SetRegion(1);
    cStationTarget target;
    // The path is 1 long, so parameter t lies at z = -0.5 + t: the stations at 0, 0.5 and 1 cut
    // the sphere at -0.5, 0 and 0.5, and the one at 5 lies at 4.5.
    target.path.reset(Line({0, 0, -0.5}, {0, 0, 0.5}));
    target.settings.profileType = tStationProfileSettings::ProfileLine;
    for (double t : {0.0, 0.5, 1.0})
        target.settings.AddStation(nullptr, t);
    target.settings.AddStation(nullptr, 5.0); // beyond the sphere: no section, no profile
    BuildStationProfiles(sphere, target, {0}, 0.001, 0.3);
    EXPECT_EQ(target.settings.extension, 0.3);
    // The whole build reports once to its target, not once for each station.
    EXPECT_EQ(target.updates, 1);
    ASSERT_EQ(CountStationProfiles(target.settings), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const ST_ICurve* profile = target.settings.GetStationProfile(i);
        EXPECT_EQ(profile->GetAttribute(), 2u);
        EXPECT_EQ(profile->GetUserWord(), 1u);
        // A line profile is fitted to world points in the section's frame: its plane is normal to the path.
        EXPECT_NEAR(std::fabs(profile->GetFrame().GetAxisZ().z), 1.0, 1e-9);
        EXPECT_NEAR(profile->GetFrame().GetTranslation().z, -0.5 + 0.5 * i, 1e-9);
    }
    EXPECT_EQ(target.settings.GetStationProfile(3), nullptr);

    // Without force, stations that hold a profile stay as they are.
    const ST_ICurve* kept = target.settings.GetStationProfile(1);
    UpdateStationProfiles(sphere, target, {0}, false);
    EXPECT_EQ(target.settings.GetStationProfile(1), kept);
    // With force the profiles are built anew. The old pointer is used for its address alone from
    // here on, since replacing a profile deletes the old one.
    UpdateStationProfiles(sphere, target, {0}, true);
    EXPECT_NE(target.settings.GetStationProfile(1), kept);
}

TEST_F(StationProfileTest, SpansAlignToTheCommonRange)
{
    cStationTarget target;
    // The x ranges are 0 to 2, 0.5 to 1 and 0 to 1.5, so the common range is 0 to 2. The second
    // profile has to grow at both ends and the third just at its right end.
    target.settings.AddStation(Line({0, 0, 0}, {2, 0, 0}), 0.0);
    target.settings.AddStation(Line({0.5, 1, 0}, {1, 1, 0}), 0.5);
    target.settings.AddStation(Line({0, 2, 0}, {1.5, 2, 0}), 1.0);
    AlignProfileSpans(target, 0.0);
    for (int i = 0; i < 3; ++i)
    {
        double lo = 0, hi = 0;
        GetPolylineXRange(target.settings.GetStationProfile(i)->GetPolyline(), lo, hi);
        EXPECT_NEAR(lo, 0.0, 1e-9) << i;
        EXPECT_NEAR(hi, 2.0, 1e-9) << i;
    }
    // A widening fraction moves every end out by the same share of the span.
    AlignProfileSpans(target, 0.25);
    double lo = 0, hi = 0;
    GetPolylineXRange(target.settings.GetStationProfile(1)->GetPolyline(), lo, hi);
    EXPECT_NEAR(lo, -0.5, 1e-9);
    EXPECT_NEAR(hi, 2.5, 1e-9);
}

TEST_F(StationProfileTest, EndsWithoutTangentGetNoExtension)
{
    cStationTarget target;
    // Profiles along y: their tangents have no x, so nothing can carry them along x.
    target.settings.AddStation(Line({0, 0, 0}, {0, 2, 0}), 0.0);
    target.settings.AddStation(Line({1, 0, 0}, {1, 1, 0}), 1.0);
    AlignProfileSpans(target, 0.0);
    // Reaching a given x along a tangent means dividing by its x part, which is zero here. Finite
    // coordinates show that no such division got into the points.
    for (int i = 0; i < 2; ++i)
        for (const tVertex<double>& v : target.settings.GetStationProfile(i)->GetPolyline().vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    double lo = 0, hi = 0;
    GetPolylineXRange(target.settings.GetStationProfile(1)->GetPolyline(), lo, hi);
    // The common range would begin at 0, but this profile cannot be carried there and stays
    // exactly at x = 1.
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
}

TEST_F(StationProfileTest, ResamplingRebuildsEvenStations)
{
    // Fills the settings afresh, because a resampling without an output overwrites its source. The
    // rows lie at y = 0, 1 and 2 with parameters 0, 0.5 and 1, matching the path from y = 0 to 2.
    const auto fill = [](tStationProfileSettings& settings, double extension) {
        settings.Reset();
        settings.sampleCount = 5;
        settings.extension = extension;
        for (int row = 0; row < 3; ++row)
            settings.AddStation(Line({0, double(row), 0}, {4, double(row), 0}), row / 2.0);
        settings.AddStation(nullptr, 0.9); // a station without a profile gives no row
    };
    std::unique_ptr<ST_ICurve> path(Line({0, 0, 0}, {0, 2, 0}));
    tStationProfileSettings source, output;
    fill(source, 0.0);
    ASSERT_TRUE(ResampleStationProfiles(*path, source, &output));
    // Four stations went in, but the one without a profile gives no row, so three evenly spaced
    // ones come out.
    ASSERT_EQ(output.GetStationCount(), 3u);
    EXPECT_EQ(output.GetStationParameter(1), 0.5);
    curvetest::ExpectNear(output.GetStationProfile(2)->GetStart(), {0, 2, 0});

    // With an extension the grid grows by a border line on every side, d = size * extension / 2,
    // the size being the larger of the path's (2) and the profiles' mean (4).
    fill(source, 0.2);
    // Without an output the result replaces the source's own stations: three rows and two border
    // lines make five, spaced 0.25 apart.
    ASSERT_TRUE(ResampleStationProfiles(*path, source, nullptr));
    ASSERT_EQ(source.GetStationCount(), 5u);
    const double parameters[] = {0, 0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(source.GetStationParameter(i), parameters[i]);
    // d is 0.4, so the grid's corners move from (0, 0) to (-0.4, -0.4) and from (4, 2) to (4.4,
    // 2.4).
    const double d = 4 * 0.2 * 0.5;
    curvetest::ExpectNear(source.GetStationProfile(0)->GetStart(), {-d, -d, 0}, 1e-5);
    curvetest::ExpectNear(source.GetStationProfile(4)->GetEnd(), {4 + d, 2 + d, 0}, 1e-5);

    tStationProfileSettings single;
    single.AddStation(Line({0, 0, 0}, {1, 0, 0}), 0.0);
    single.AddStation(nullptr, 1.0);
    // One profile is too few to resample. The call fails and leaves both stations in place.
    EXPECT_FALSE(ResampleStationProfiles(*path, single, nullptr));
    EXPECT_EQ(single.GetStationCount(), 2u);
}
} // namespace
