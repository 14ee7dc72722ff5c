// The 3D Sketch on Scan page's OK: its sketch into the open host 3D sketch or into one 3D sketch
// per entry, and what happens when the host refuses an entity.
#include "tests/zdforsw/sketchonscanpagetest.h"

#include <cmath>
#include <limits>
#include <string>

#include "appservices/cregistrysettings.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/sketch3d/hostsketchcommit.h"

namespace
{
using SketchOnScanCommit = cSketchOnScanPageTest;

gp_Pnt Position(const cSketchPoint& point) { return point.Position(); }

// Three points, a four-point spline starting on the first point, and a two-point spline.
std::vector<cPrimitive> MixedSketch()
{
    return {PointEntry(0.01, 0.0, 0.0), PointEntry(0.02, 0.0, 0.0), PointEntry(0.03, 0.0, 0.0),
            SplineEntry({tVector3d(0.01, 0.0, 0.0), tVector3d(0.02, 0.01, 0.0), tVector3d(0.03, 0.0, 0.001),
                         tVector3d(0.04, 0.01, 0.0)}),
            SplineEntry({tVector3d(0.0, 0.02, 0.0), tVector3d(0.0, 0.03, 0.0)})};
}

std::vector<cFeature*> SketchFeatures(cModelDoc& part)
{
    std::vector<cFeature*> found;
    for (const CComPtr<cFeature>& feature : part.Features().All())
        if (feature->TypeName() == L"3DProfileFeature")
            found.push_back(feature);
    return found;
}
} // namespace

// One sketch: the points, the spline and the two-point spline as a line go into the open 3D sketch
// in order, the point the spline starts on is tied to it (kind 42), the sketch stays open and the
// host's sketch inference comes back as it was.
TEST_F(SketchOnScanCommit, OneSketchModeDrawsIntoTheOpenSketchAndTiesCoincidentPoints)
{
    for (const bool inference : {true, false})
    {
        m_App->Preferences().SetToggle(kSketchInferenceToggle, inference);
        OpenThroughCommand();
        cSketch* open = Sketches().Active();
        ASSERT_NE(open, nullptr);
        SetValue(L"Create as individual sketches", L"off");
        m_Page->GetEditor().GetSketch() = MixedSketch();
        EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));

        EXPECT_EQ(Shown(), nullptr);
        EXPECT_EQ(Sketches().Active(), open);
        ASSERT_EQ(open->Segments().size(), 2u);
        EXPECT_EQ(open->Segments()[0]->Kind(), eSketchSegmentKind::Spline);
        EXPECT_EQ(open->Segments()[0]->Points().size(), 4u);
        EXPECT_EQ(open->Segments()[1]->Kind(), eSketchSegmentKind::Line);
        ASSERT_GE(open->Points().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(Position(*open->Points()[i]).IsEqual(gp_Pnt(0.01 * double(i + 1), 0, 0), 1e-12)) << i;
        ASSERT_EQ(open->RelationCount(), 1u);
        long kind = 0;
        open->Relations()[0]->GetRelationType(&kind);
        EXPECT_EQ(kind, swConstraintType_COINCIDENT);
        EXPECT_EQ(m_App->Preferences().Toggle(kSketchInferenceToggle), inference);
        EXPECT_TRUE(m_Page->GetEditor().GetSketch().empty());
        std::int32_t stored = -1;
        theApp.GetSettings()->GetInt(L"Preferences", L"CreateAsIndividualSketchs", stored);
        EXPECT_EQ(stored, 0);
        Sketches().Insert3DSketch(VARIANT_TRUE);
    }
}

// Individual sketches: every entry gets a 3D sketch of its own, closed; the manager adds entities
// as given only meanwhile. The empty sketch the command opened takes the first entry, so none is
// left empty; a sketch that holds the user's work is closed first and kept as it was.
class SketchOnScanIndividualCommit : public cSketchOnScanPageTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SketchOnScanIndividualCommit, MakesOneClosedSketchPerEntry)
{
    const bool openHoldsAPoint = GetParam();
    OpenThroughCommand();
    ASSERT_NE(Sketches().Active(), nullptr);
    if (openHoldsAPoint)
    {
        CComPtr<ISketchPoint> users;
        Sketches().CreatePoint(0.0, 0.05, 0.0, &users);
    }
    std::vector<cPrimitive> sketch = MixedSketch();
    sketch.pop_back();
    m_Page->GetEditor().GetSketch() = sketch;
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));

    EXPECT_EQ(Sketches().Active(), nullptr);
    std::vector<cFeature*> features = SketchFeatures(*m_Part);
    ASSERT_EQ(features.size(), openHoldsAPoint ? 5u : 4u);
    if (openHoldsAPoint)
    {
        const cSketch* users = cSketch::FromInterface(features[0]->Specific());
        ASSERT_EQ(users->Points().size(), 1u);
        EXPECT_TRUE(Position(*users->Points()[0]).IsEqual(gp_Pnt(0.0, 0.05, 0.0), 1e-12));
        features.erase(features.begin());
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        const cSketch* own = cSketch::FromInterface(features[i]->Specific());
        ASSERT_EQ(own->Points().size(), 1u) << i;
        EXPECT_TRUE(own->Segments().empty()) << i;
        EXPECT_TRUE(Position(*own->Points()[0]).IsEqual(gp_Pnt(0.01 * double(i + 1), 0, 0), 1e-12)) << i;
    }
    const cSketch* spline = cSketch::FromInterface(features[3]->Specific());
    ASSERT_EQ(spline->Segments().size(), 1u);
    EXPECT_EQ(spline->Segments()[0]->Kind(), eSketchSegmentKind::Spline);
    VARIANT_BOOL asGiven = VARIANT_TRUE;
    Sketches().get_AddToDB(&asGiven);
    EXPECT_EQ(asGiven, VARIANT_FALSE);
}

INSTANTIATE_TEST_SUITE_P(OpenSketch, SketchOnScanIndividualCommit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("HoldingTheUsersPoint") : std::string("Empty");
                         });

// A spline the host refuses is reported with the count, and the page opens again holding it alone;
// what the host made stays made.
TEST_F(SketchOnScanCommit, RefusedEntitiesAreReportedAndStayOnThePage)
{
    OpenThroughCommand();
    cSketch* open = Sketches().Active();
    SetValue(L"Create as individual sketches", L"off");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    m_Page->GetEditor().GetSketch() = {
        PointEntry(0.01, 0.0, 0.0),
        SplineEntry({tVector3d(0.0, 0.0, 0.0), tVector3d(nan, 0.01, 0.0), tVector3d(0.02, 0.0, 0.0)}),
        PointEntry(0.02, 0.01, 0.0)};
    Answer(IDOK);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));

    const std::vector<stPrompt> shown = m_Answers.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind(L"1 ", 0), 0u) << shown[0].text.c_str();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Page->IsActive());
    ASSERT_EQ(m_Page->GetEditor().GetSketch().size(), 1u);
    EXPECT_EQ(m_Page->GetEditor().GetSketch()[0].type, cPrimitive::TypeSpline);
    EXPECT_EQ(open->Points().size(), 2u);
    EXPECT_TRUE(open->Segments().empty());
}

// Clicked on the scan: five points, a double click and OK give one spline through five points of
// the scan.
TEST_F(SketchOnScanCommit, ClickedSplineLandsOnTheScan)
{
    AddScan();
    OpenThroughCommand();
    SetValue(L"Create as individual sketches", L"off");
    cModelView& view = m_Part->View();
    for (int i = 0; i < 5; ++i)
    {
        const auto [x, y] = PixelOf(tVector3d(-0.03 + 0.015 * i, 0.01 * (i % 2), 0.0));
        view.Mouse(eMouseAction::Move, x, y);
        view.Mouse(eMouseAction::LeftClick, x, y);
        if (i == 4)
            view.Mouse(eMouseAction::LeftDoubleClick, x, y);
    }
    ASSERT_EQ(m_Page->GetEditor().GetSketch().size(), 1u);
    cSketch* open = Sketches().Active();
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    ASSERT_EQ(open->Segments().size(), 1u);
    const cSketchSegment& spline = *open->Segments()[0];
    EXPECT_EQ(spline.Kind(), eSketchSegmentKind::Spline);
    ASSERT_EQ(spline.Points().size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const gp_Pnt p = spline.Points()[static_cast<std::size_t>(i)]->Position();
        EXPECT_NEAR(p.Z(), 0.0, 1e-5) << i;
        EXPECT_NEAR(p.X(), -0.03 + 0.015 * i, m_Part->View().Scale()) << i;
    }
}
