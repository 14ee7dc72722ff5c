// The Extract Primitives page in the host: each kind fitted on a synthetic scan of its shape, the
// constraint and its warning, the show and enable rules of the controls, the preferences, the
// symmetry plane's fine adjustment, creation in the part and what Cancel leaves.
#include "tests/zdforsw/scanfeaturetest.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <tuple>

#include "appservices/cregistrysettings.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/views/cmodelview.h"
#include "platform/host/views/cviewimage.h"
#include "platform/mfc/messagebox.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "tests/support/meshbuilders.h"
#include "tests/zdforsw/shownpageaccess.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

using Page = CPMPPrimitivesPage;
constexpr double kPi = std::numbers::pi;
// Scanner noise of 0.01 mm along the surface normal.
constexpr double kNoise = 1e-05;
// Twice the noise: a right fit leaves a residual near 1e-05, while a shape of the wrong form or
// size would leave far more.
constexpr double kRmsLimit = 2e-05;

// The order is part of the contract: the value is added to the plane button's id to find the
// button of the kind, so Cone, value 2, presses the second button after the plane's.
enum class eShape
{
    Plane,
    Cylinder,
    Cone,
    Sphere
};

// The normal has unit length, so noise multiplied by it is a distance in metres.
struct stSurfacePoint
{
    tVector3d position;
    tVector3d normal;
};

// The shapes in metres, each as a point and its normal at (s, t) in [0, 1]^2.
stSurfacePoint SurfaceOf(eShape shape, double s, double t)
{
    switch (shape)
    {
    case eShape::Plane:
        // The plane lies 1 mm off the front plane, so a test can tell a fitted distance from one
        // that was simply taken over from the reference plane.
        return {{0.04 * s - 0.02, 0.03 * t - 0.015, 0.001}, {0, 0, 1}};
    case eShape::Cylinder: {
        // Three quarters of a turn: the patch stays open, and the first and last columns of the
        // grid do not fall on each other.
        const double a = 1.5 * kPi * s;
        return {{0.012 * std::cos(a), 0.012 * std::sin(a), 0.03 * t}, {std::cos(a), std::sin(a), 0}};
    }
    case eShape::Cone: {
        // Half angle 30 degrees about +z, radius 5 to 15 mm.
        const double a = 1.5 * kPi * s, r = 0.005 + 0.01 * t, h = 0.01 * t / std::tan(kPi / 6);
        // The outward normal is at right angles to the generator. The generator runs (sin 30, cos
        // 30) in radius and height, the normal (cos 30, -sin 30), and their product sums to 0; the
        // negative z is there because the cone widens upwards.
        const tVector3d normal(std::cos(a) * std::cos(kPi / 6), std::sin(a) * std::cos(kPi / 6), -std::sin(kPi / 6));
        return {{r * std::cos(a), r * std::sin(a), h}, normal};
    }
    case eShape::Sphere:
    default: {
        // The polar angle starts at 0.1 and not at 0, where a whole row of the grid would shrink
        // to the pole and its triangles would have no area. It ends at 1.1, so the scan is a cap
        // and not a full ball.
        const double a = 2 * kPi * s, polar = 0.1 + 1.0 * t;
        const tVector3d n(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar));
        return {n * 0.02, n};
    }
    }
}

// An (n + 1) x (n + 1) grid on the shape with seeded noise along the normal.
cMeshObject* MakeScan(eShape shape, unsigned n)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    // The fixed seed makes a run repeatable, so a tolerance that holds once does not fail by
    // chance the next time.
    std::mt19937 random(20261227);
    std::normal_distribution<double> noise(0.0, kNoise);
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
        {
            // i runs fastest, so the vertex of column i and row j has the index j * (n + 1) + i.
            // The mirror test uses this to pick a scan point.
            const stSurfacePoint p = SurfaceOf(shape, double(i) / n, double(j) / n);
            const tVector3d q = p.position + p.normal * noise(random);
            mesh.AddVertex(float(q.x), float(q.y), float(q.z), false, 0.0f);
        }
    // Joins the vertices into n x n cells of two triangles each, so it has to come after all of
    // them were added. For n = 24 that makes 1152 triangles, numbered 0 to 1151.
    meshtest::AddGridTriangles(mesh, 0, n, n);
    mesh.FinishMesh(true);
    object->SetFlag08();
    return object;
}

// Drives the page as a user would: a scan is registered, the page opened by its command and its
// controls pressed or set through the host page. The add-in supplies the page, so the tests hold
// plain pointers and do not delete it.
class PrimitivesPageTest : public cScanFeatureTest, protected cShownPageAccess
{
protected:
    void SetUp() override
    {
        // The base sets up the add-in and the part, so it has to run before the page can be looked
        // up.
        cScanFeatureTest::SetUp();
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
        m_Host = static_cast<cPropertyManagerPage*>(m_Page->GetHostPage());
        ASSERT_NE(m_Host, nullptr);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may leave the page open, so it is cancelled
        // before the base takes its surroundings down. m_Host is null when SetUp stopped early.
        if (m_Host && m_Host->IsShown())
            Close(swPropertyManagerPageClose_Cancel);
        cScanFeatureTest::TearDown();
    }
    void AddScan(eShape shape, bool selected = true)
    {
        // 24 cells a side give 625 vertices and 1152 triangles.
        m_Scan = MakeScan(shape, 24);
        Register(m_Scan, L"scan", true);
        // Passing false leaves the scan unselected, which is how tests reach the case of a button
        // pressed with nothing to fit.
        if (selected)
            SelectAllScanTriangles();
    }
    void SelectAllScanTriangles()
    {
        cMesh& mesh = *m_Scan->GetMesh();
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            mesh.GetTriangle(i)->Select();
        // The triangles were marked in the mesh itself, past the scan object, so the object is
        // told afterwards that its status is out of date.
        m_Scan->InvalidateStatus();
    }
    // The user's road: the scan's feature selected, then the command.
    void Open()
    {
        // The command works on what is selected in the part, so the scan's feature has to be
        // selected before it runs.
        Select({L"scan"});
        ASSERT_EQ(m_Addin->OnPrimitives(), S_OK);
        ASSERT_TRUE(m_Host->IsShown());
        ASSERT_TRUE(m_Page->IsActive());
    }
    // Controls are looked up by a name, and an id written as decimal digits serves as one; other
    // tests use such digits or the caption directly.
    bool Shown(long id) { return Named(std::to_wstring(id)).IsVisible(); }
    void SelectInto(long box, const wchar_t* name)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SelectByNames(*m_Part, Named(std::to_wstring(box)), {name}, error)) << error;
    }
    bool HasFeature(const std::wstring& name) const { return m_Part->Features().Find(name) != nullptr; }
    std::size_t FeaturesOfType(const std::wstring& type) const
    {
        std::size_t count = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            count += feature->TypeName() == type;
        return count;
    }
    // A null value removes the entry, which makes a missing preference different from one that
    // holds 0. The settings belong to the application and outlive a test, so tests that write one
    // remove it at the end.
    static void SetPreference(const wchar_t* name, const wchar_t* value)
    {
        if (value)
            theApp.GetSettings()->SetString(L"Preferences", name, value);
        else
            theApp.GetSettings()->DeleteValue(L"Preferences", name);
    }

    Page* m_Page = nullptr;
    cMeshObject* m_Scan = nullptr;
};

// ---- Fitting ----

class PrimitiveKindFitTest : public PrimitivesPageTest, public testing::WithParamInterface<eShape>
{
};

TEST_P(PrimitiveKindFitTest, EachKindFitsItsShapeWithinTheNoise)
{
    const eShape shape = GetParam();
    AddScan(shape);
    Open();
    // Pressing the button runs the fit at once on the selected triangles, so the result can be
    // read straight after it.
    Press(Page::kPlaneButtonId + static_cast<long>(shape));
    ZD_Surface* result = m_Page->GetResult();
    ASSERT_NE(result, nullptr);
    // Stays null when the result is of another class, because the pointer casts below then give
    // null. The single assertion after the switch covers all four kinds.
    const ST_IGeometry* geometry = nullptr;
    switch (shape)
    {
    case eShape::Plane:
        geometry = dynamic_cast<ZD_Plane*>(result);
        break;
    case eShape::Cylinder:
        geometry = dynamic_cast<ZD_Cylinder*>(result);
        if (geometry)
        {
            // Read inside the null check, since an EXPECT does not stop the test and a wrong class
            // would otherwise be followed through a null pointer.
            EXPECT_NEAR(dynamic_cast<ZD_Cylinder*>(result)->GetCylinder().radius, 0.012, 2e-5);
        }
        break;
    case eShape::Cone:
        geometry = dynamic_cast<ZD_Cone*>(result);
        break;
    case eShape::Sphere:
        geometry = dynamic_cast<ZD_Sphere*>(result);
        if (geometry)
        {
            EXPECT_NEAR(dynamic_cast<ZD_Sphere*>(result)->GetSphere().radius, 0.02, 2e-5);
        }
        break;
    }
    ASSERT_NE(geometry, nullptr) << "the result is not of the kind's class";
    EXPECT_LT(geometry->GetRMS(), kRmsLimit);
    EXPECT_FALSE(m_Page->GetPreviewBodies().empty());
    EXPECT_TRUE(Shown(Page::kCreateId));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveKindFitTest,
                         testing::Values(eShape::Plane, eShape::Cylinder, eShape::Cone, eShape::Sphere));

TEST_F(PrimitivesPageTest, AnUnconstrainedPlaneWarnsUntilAReferencePlaneConstrainsIt)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kPlaneButtonId);
    ASSERT_NE(m_Page->GetResult(), nullptr);
    EXPECT_TRUE(Shown(Page::kWarningId));
    EXPECT_EQ(m_Page->GetPreviewColour(), Page::kWarningColour);
    EXPECT_FALSE(m_Page->GetConstraintRecord().valid);

    // Filling the box fits again with the constraint, without another press of the button. The
    // result is therefore fetched anew below and not kept from before.
    SelectInto(Page::kConstrainBoxId, L"Front Plane");
    ASSERT_NE(m_Page->GetResult(), nullptr);
    EXPECT_TRUE(m_Page->IsConstrained());
    EXPECT_FALSE(Shown(Page::kWarningId));
    EXPECT_NE(m_Page->GetPreviewColour(), Page::kWarningColour);
    EXPECT_TRUE(m_Page->GetConstraintRecord().valid);
    EXPECT_EQ(std::wstring(m_Page->GetConstraintRecord().name), L"Front Plane");
    // Constrained to the front plane's direction: exactly parallel to it.
    const cPlane& plane = dynamic_cast<ZD_Plane*>(m_Page->GetResult())->GetPlane();
    // A direction fitted to noisy points would not come within 1e-12 of the Z axis, so this shows
    // that it was taken from the reference plane. Either sign of the normal is accepted.
    EXPECT_NEAR(std::fabs(plane.normal.z), 1.0, 1e-12);
    // The distance is still fitted: the plane settles near the scan's height of 0.001 and not at
    // the front plane's 0.
    EXPECT_NEAR(plane.origin.z, 0.001, 1e-5);
}

TEST_F(PrimitivesPageTest, TheSymmetryButtonWithoutASelectionAsksForOneAndKeepsNoResult)
{
    AddScan(eShape::Plane, false);
    Open();
    // The answer is queued before the press, because the message appears while the press is still
    // being handled.
    Answer(IDOK);
    Press(Page::kSymmetryButtonId);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    // The text is compared in full, so a change of the wording in the page has to be made here
    // too.
    EXPECT_EQ(m_Answers.Shown().front().text,
              L"Select part of the mesh that defines roughly the starting symmetry plane.");
    EXPECT_EQ(m_Page->GetResult(), nullptr);
    // The kind stays: its adjustment controls show, the creation does not.
    EXPECT_EQ(m_Page->GetPrimitiveKind(), PrimitiveSymmetryPlane);
    EXPECT_TRUE(Shown(Page::kRebuildId));
    EXPECT_FALSE(Shown(Page::kCreateId));
}

TEST_F(PrimitivesPageTest, ThePreviewMeshSharesTheCornersOfNeighbouringFaces)
{
    AddScan(eShape::Cylinder);
    Open();
    Press(Page::kPlaneButtonId + 1);
    const cMesh& preview = m_Page->GetPreviewMesh();
    ASSERT_GT(preview.GetTriangleCount(), 0u);
    // Every position once: the faces' common corners are one vertex.
    std::set<std::tuple<long long, long long, long long>> positions;
    for (unsigned i = 0; i < preview.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *const_cast<cMesh&>(preview).GetVertex(i);
        // Positions are rounded to a grid of 1e-7 m before they are compared, so tiny differences
        // between the corners of two faces do not hide a double vertex.
        positions.emplace(std::llround(v.x * 1e7), std::llround(v.y * 1e7), std::llround(v.z * 1e7));
    }
    EXPECT_EQ(positions.size(), preview.GetVertexCount());
    // Unshared corners would give three vertices per triangle, and the limit is half of that: 100
    // triangles would have 300 separate corners and must come out below 150.
    EXPECT_LT(preview.GetVertexCount(), preview.GetTriangleCount() * 3 / 2);
}

// ---- The show and enable rules ----

struct stControlRule
{
    // One row of the table below: a kind, whether it has a result, and what the controls must then
    // show. The rows are filled by position, so the order of the fields must match the table's
    // columns.
    std::int32_t kind;
    bool fitted;
    bool constrain, coincident, folder, creation, solidEnabled, fineAdjustment, selectionExpanded;
};

class PrimitiveControlRuleTest : public PrimitivesPageTest, public testing::WithParamInterface<stControlRule>
{
};

TEST_P(PrimitiveControlRuleTest, TheKindAndItsFitDecideWhichControlsShow)
{
    const stControlRule rule = GetParam();
    // Indexed by the kind, from 0 for none to 5 for the symmetry plane; both of these use the flat
    // scan.
    const eShape shapes[] = {eShape::Plane, eShape::Plane,  eShape::Cylinder,
                             eShape::Cone,  eShape::Sphere, eShape::Plane};
    // The fitted flag decides whether the scan starts selected, since without selected triangles
    // the button has nothing to fit.
    AddScan(shapes[rule.kind], rule.fitted);
    Open();
    // The symmetry plane is the one kind for which a message is expected when nothing is selected,
    // so an answer is queued for that row.
    if (rule.kind == PrimitiveSymmetryPlane && !rule.fitted)
        Answer(IDOK);
    // The kinds start at 1 and the button ids at the plane's: the cylinder, kind 2, is the button
    // one after the plane's.
    if (rule.kind != PrimitiveNone)
        Press(Page::kPlaneButtonId + rule.kind - 1);
    // Makes sure that the row's state was really reached before the controls are judged. Kind none
    // has no result even with a selected scan, as no button was pressed.
    ASSERT_EQ(m_Page->GetResult() != nullptr, rule.fitted && rule.kind != PrimitiveNone);
    EXPECT_EQ(Shown(Page::kConstrainLabelId), rule.constrain);
    EXPECT_EQ(Shown(Page::kConstrainBoxId), rule.constrain);
    EXPECT_EQ(Shown(Page::kCoincidentId), rule.coincident);
    EXPECT_EQ(Shown(Page::kGroupInFolderId), rule.folder);
    for (long id : {Page::kCreateCaptionId, Page::kReferenceOnlyId, Page::kSurfaceId, Page::kSolidId, Page::kCreateId})
        EXPECT_EQ(Shown(id), rule.creation) << "control " << id;
    // The solid option is switched off for a fitted plane and a fitted symmetry plane, which
    // enclose nothing. It is checked while hidden too, which is why the unfitted rows say true.
    EXPECT_EQ(Named(L"7").IsEnabled(), rule.solidEnabled);
    for (long id : {35L, 42L, 43L, 36L, 37L, 38L, 39L, 40L, 41L, 44L})
        EXPECT_EQ(Shown(id), rule.fineAdjustment) << "control " << id;
    std::string error;
    EXPECT_EQ(m_Host->FindGroup(L"Mesh Selection", error)->IsExpanded(), rule.selectionExpanded);
    // The group and the selecting go together: picking on the scan is possible while no kind is
    // chosen and stops as soon as a button is pressed.
    EXPECT_EQ(m_Page->GetSelectionMode() != IZDPage::SelectionNone, rule.selectionExpanded);
}

//                                 kind fit   constr coinc  folder create solid  adjust select
INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveControlRuleTest,
                         testing::Values(stControlRule{0, true, false, false, false, false, true, false, true},
                                         stControlRule{1, false, false, false, false, false, true, false, false},
                                         stControlRule{1, true, true, false, false, true, false, false, false},
                                         stControlRule{2, false, false, false, false, false, true, false, false},
                                         stControlRule{2, true, true, true, true, true, true, false, false},
                                         stControlRule{3, false, false, false, false, false, true, false, false},
                                         stControlRule{3, true, true, true, true, true, true, false, false},
                                         stControlRule{4, false, false, false, false, false, true, false, false},
                                         stControlRule{4, true, false, false, true, true, true, false, false},
                                         stControlRule{5, false, false, false, false, false, true, true, false},
                                         stControlRule{5, true, false, false, false, true, false, true, false}),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so a row reads like Kind2Fitted or Kind2NotFitted.
                             return "Kind" + std::to_string(info.param.kind) +
                                    (info.param.fitted ? "Fitted" : "NotFitted");
                         });

TEST_F(PrimitivesPageTest, ASecondPressOfTheCheckedButtonReturnsToSelecting)
{
    AddScan(eShape::Cylinder);
    Open();
    Press(Page::kPlaneButtonId + 1);
    ASSERT_TRUE(Named(L"26").IsChecked());
    EXPECT_EQ(m_Page->GetSelectionMode(), IZDPage::SelectionNone);
    // Another button switches straight over: one button checked at a time (the plane refused on
    // the cylinder, which holds none).
    Answer(IDOK);
    // The refusal brings up a message, for which the answer was queued just above. The plane's
    // button stays checked all the same.
    Press(Page::kPlaneButtonId);
    EXPECT_FALSE(Named(L"26").IsChecked());
    EXPECT_TRUE(Named(L"25").IsChecked());
    // The second press goes by the checked button and not by a result: the plane had none here,
    // and the press still returns the page to selecting.
    Press(Page::kPlaneButtonId);
    EXPECT_EQ(m_Page->GetPrimitiveKind(), PrimitiveNone);
    EXPECT_FALSE(Named(L"25").IsChecked());
    EXPECT_EQ(m_Page->GetResult(), nullptr);
    EXPECT_FALSE(Shown(Page::kCreateId));
    std::string error;
    EXPECT_TRUE(m_Host->FindGroup(L"Mesh Selection", error)->IsExpanded());
    EXPECT_EQ(m_Page->GetSelectionMode(), IZDPage::SelectionWand);
}

// ---- Preferences and the deviation controls ----

TEST_F(PrimitivesPageTest, ApplyHoldsTheToleranceAboveZeroAndStoresIt)
{
    AddScan(eShape::Plane);
    Open();
    Set(Page::kDeviationCheckId, L"on");
    for (const wchar_t* typed : {L"-1", L"0"})
    {
        SCOPED_TRACE(testing::Message() << "typed " << typed);
        // Typing alone makes Apply available; the value counts once Apply is pressed, which then
        // disables the button again until the next change.
        Set(Page::kToleranceBoxId, typed);
        EXPECT_TRUE(Named(L"20").IsEnabled());
        Press(Page::kApplyId);
        // Both -1 and 0 are raised to 1e-07, the smallest tolerance, and the box shows the value
        // in use and not the one typed.
        EXPECT_DOUBLE_EQ(Named(L"19").NumberValue(), 1e-07);
        // The tolerance has passed through a float, so the expected value is rounded the same way;
        // compared with the plain double 1e-07 it would differ in the last digits.
        EXPECT_DOUBLE_EQ(m_Page->GetTolerance(), double(float(1e-07)));
        double stored = 0;
        ASSERT_TRUE(theApp.GetSettings()->GetDouble(L"Preferences", L"PrimitivesCompareTolerance", stored));
        EXPECT_NEAR(stored, 1e-07, 1e-13);
        EXPECT_FALSE(Named(L"20").IsEnabled());
    }
    // The next activation reads the applied value; this one's close resets it.
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    // Closing puts back the default in the page alone. The stored value remains, and the next
    // opening reads it.
    EXPECT_DOUBLE_EQ(m_Page->GetTolerance(), Page::kDefaultTolerance);
    Open();
    EXPECT_NEAR(m_Page->GetTolerance(), 1e-07, 1e-13);
    // Removed so that later tests open the page with the default tolerance.
    theApp.GetSettings()->DeleteValue(L"Preferences", L"PrimitivesCompareTolerance");
}

TEST_F(PrimitivesPageTest, TheFolderPreferenceChecksGroupInAFolderFromOneUp)
{
    AddScan(eShape::Plane);
    // The number counts as a threshold: 1 and 7 check the box, 0 and -3 leave it clear, and a
    // missing value acts like 1.
    const std::pair<const wchar_t*, bool> cases[] = {
        {nullptr, true}, {L"1", true}, {L"7", true}, {L"0", false}, {L"-3", false}};
    for (const auto& [value, checked] : cases)
    {
        SCOPED_TRACE(testing::Message() << "preference " << (value ? value : L"missing"));
        // Written before the page opens, since the box takes its state from the preference at that
        // moment.
        SetPreference(L"CreatePrimitiveAsAFolder", value);
        Open();
        EXPECT_EQ(Named(L"Group in a folder").IsChecked(), checked);
        // Each round closes the page, so the next one opens it anew and reads the changed value.
        ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    }
    SetPreference(L"CreatePrimitiveAsAFolder", nullptr);
}

TEST_F(PrimitivesPageTest, TheDeviationSwitchShowsItsControlsAndHidesThePreviewBodies)
{
    AddScan(eShape::Sphere);
    Open();
    Press(Page::kPlaneButtonId + 3);
    ASSERT_NE(m_Page->GetResult(), nullptr);
    // Remembered because showing the deviation changes no tolerance and so must leave Apply as it
    // was.
    const bool applyBefore = Named(L"20").IsEnabled();
    Set(Page::kDeviationCheckId, L"on");
    EXPECT_TRUE(m_Page->IsDeviationShown());
    // The deviation is worked out as soon as it is switched on, without a press of Apply.
    EXPECT_TRUE(m_Page->IsDeviationUpToDate());
    EXPECT_TRUE(Named(L"18").IsEnabled());
    EXPECT_TRUE(Named(L"19").IsEnabled());
    EXPECT_TRUE(Shown(Page::kInspectionBarId));
    EXPECT_TRUE(Named(L"Edit colours ...").IsVisible());
    EXPECT_EQ(Named(L"20").IsEnabled(), applyBefore);
    // Most vertices lie within the default 0.05 mm of the sphere: the in-tolerance colour.
    EXPECT_TRUE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    Set(Page::kDeviationCheckId, L"off");
    EXPECT_FALSE(Named(L"18").IsEnabled());
    EXPECT_FALSE(Shown(Page::kInspectionBarId));
    EXPECT_FALSE(Named(L"Edit colours ...").IsVisible());
}

// ---- The symmetry plane ----

TEST_F(PrimitivesPageTest, TheOffsetBoxMovesTheSymmetryPlaneFromItsFittedPlace)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kSymmetryButtonId);
    ZD_Plane* plane = m_Page->GetSymmetryPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(Shown(Page::kWarningId));
    // A copy and not a reference, because the plane it is compared with later has moved on by
    // then.
    const cPlane fitted = plane->GetPlane();
    Set(Page::kOffsetId, L"0.001");
    // The second value replaces the first: the plane ends 2 mm from its fitted place and not 3 mm,
    // because the offset counts from the fit and not from the last position.
    Set(Page::kOffsetId, L"0.002");
    const cPlane& moved = m_Page->GetSymmetryPlane()->GetPlane();
    // The shift is measured along the fitted normal; the next line shows that the plane was moved
    // without being turned.
    EXPECT_NEAR((moved.origin - fitted.origin).Dot(fitted.normal), 0.002, 1e-9);
    EXPECT_NEAR(moved.normal.Dot(fitted.normal), 1.0, 1e-12);
    EXPECT_FALSE(m_Page->GetPreviewBodies().empty());
}

TEST_F(PrimitivesPageTest, ADragStepFoldsTheTypedAdjustmentIntoTheFrame)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kSymmetryButtonId);
    ASSERT_NE(m_Page->GetSymmetryPlane(), nullptr);
    // Turned before the drag, so that the step meets an adjustment that is still in the boxes.
    Set(Page::kRotationXId, L"0.1");
    // Copied before the drag, as the state to which the step must add just its 3 mm along z.
    const cPlane turned = m_Page->GetSymmetryPlane()->GetPlane();
    tMatrix34d step;
    step.SetTranslation(0.0, 0.0, 0.003);
    m_Page->DragSymmetryPlane(step);
    const cPlane& dragged = m_Page->GetSymmetryPlane()->GetPlane();
    // Both changes stay and the boxes read 0 again.
    EXPECT_NEAR(dragged.normal.Dot(turned.normal), 1.0, 1e-12);
    EXPECT_NEAR(dragged.origin.z - turned.origin.z, 0.003, 1e-12);
    // The turn now belongs to the frame. If it also stayed in the box, it would be applied a
    // second time with the next change.
    EXPECT_DOUBLE_EQ(Named(L"37").NumberValue(), 0.0);
    EXPECT_NEAR(m_Page->GetSymmetryFrame().GetAxisZ().Dot(turned.normal), 1.0, 1e-12);
}

// ---- Creating in the part ----

TEST_F(PrimitivesPageTest, TwoPlanesGetTheBaseNameAndThenItsFirstNumber)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kPlaneButtonId);
    Set(Page::kSurfaceId, L"");
    Press(Page::kCreateId);
    EXPECT_TRUE(HasFeature(L"Plane"));
    // The page is back to selecting, without a scan selection, and still in use.
    EXPECT_EQ(m_Page->GetPrimitiveKind(), PrimitiveNone);
    EXPECT_EQ(m_Page->GetResult(), nullptr);
    EXPECT_FALSE(m_Scan->HasSelection());
    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_TRUE(m_Host->IsShown());

    // The creation cleared the scan's selection, so it has to be made again before a second plane
    // can be fitted.
    SelectAllScanTriangles();
    Press(Page::kPlaneButtonId);
    Press(Page::kCreateId);
    // The surface option was not set again, and the second plane is still created; its name gets a
    // number because the plain one is taken.
    EXPECT_TRUE(HasFeature(L"Plane 1"));
    // The folder option is not offered for a plane, and none is made for one.
    EXPECT_EQ(FeaturesOfType(L"FtrFolder"), 0u);
}

TEST_F(PrimitivesPageTest, AGroupedCylinderGoesIntoAFolderOfItsUniqueName)
{
    AddScan(eShape::Cylinder);
    // The runs share one part, so the expected folder counts add up: none after the ungrouped run,
    // then one, then two.
    const std::pair<bool, std::size_t> runs[] = {{false, 0}, {true, 1}, {true, 2}};
    for (const auto& [group, folders] : runs)
    {
        SCOPED_TRACE(group ? "grouped" : "not grouped");
        // Done in each round, because a creation leaves the scan without a selection.
        SelectAllScanTriangles();
        Open();
        Press(Page::kPlaneButtonId + 1);
        Set(Page::kGroupInFolderId, group ? L"on" : L"off");
        Press(Page::kCreateId);
        EXPECT_EQ(FeaturesOfType(L"FtrFolder"), folders);
        ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    }
    // The second folder finds the first one's name taken.
    EXPECT_EQ(m_Part->Features().Find(L"Cylinder")->TypeName(), L"FtrFolder");
    EXPECT_EQ(m_Part->Features().Find(L"Cylinder 1")->TypeName(), L"FtrFolder");
    SetPreference(L"CreatePrimitiveAsAFolder", nullptr);
}

TEST_F(PrimitivesPageTest, AFailedCreationKeepsTheResultAndTheSelectionAndSaysSo)
{
    AddScan(eShape::Cylinder);
    Open();
    Press(Page::kPlaneButtonId + 1);
    ASSERT_NE(m_Page->GetResult(), nullptr);
    // An assembly that edits no part is no target for a primitive.
    std::string error;
    // The new assembly becomes the target after the fit is done, so the creation and not the
    // fitting is what fails.
    ASSERT_NE(m_App->NewDocument(kAssemblyTemplate, error), nullptr) << error;
    Answer(IDOK);
    Press(Page::kCreateId);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown().front().text,
              L"The primitive could not be created in the part. The fitted primitive and the selection are kept.");
    // After the failure the page must be in the state it had before the press, so that the user
    // can try again: same kind, result, selection, preview and button.
    EXPECT_NE(dynamic_cast<ZD_Cylinder*>(m_Page->GetResult()), nullptr);
    EXPECT_EQ(m_Page->GetPrimitiveKind(), PrimitiveCylinder);
    EXPECT_TRUE(m_Scan->HasSelection());
    EXPECT_FALSE(m_Page->GetPreviewBodies().empty());
    EXPECT_TRUE(Shown(Page::kCreateId));
    // Checks that the refused creation did not leave an axis behind in the part.
    EXPECT_FALSE(HasFeature(L"Axis1"));
}

TEST_F(PrimitivesPageTest, RebuildSearchesTheSymmetryFromTheCurrentPlane)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kSymmetryButtonId);
    // Kept to compare the pointers afterwards: the search must leave the very same object in
    // place, not an equal one made anew.
    ZD_Plane* start = m_Page->GetSymmetryPlane();
    ASSERT_NE(start, nullptr);
    // A flat scan mirrored across its own plane faces away from itself everywhere: the search
    // scores nothing, says so, and the plane the user had stays.
    Answer(IDOK);
    Press(Page::kRebuildId);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown().front().text, L"No symmetry plane was found near the present one; it is kept.");
    ZD_Plane* plane = m_Page->GetSymmetryPlane();
    ASSERT_EQ(plane, start);
    EXPECT_TRUE(plane->IsSymmetryPlane());
    EXPECT_FALSE(m_Page->GetPreviewBodies().empty());
    EXPECT_TRUE(m_Page->GetPageWidget().IsShown());
}

TEST_F(PrimitivesPageTest, OkCreatesTheResultAndCancelCreatesNothingAndRestoresTheFilters)
{
    AddScan(eShape::Plane);
    const std::size_t before = m_Part->Features().All().size();
    Select({L"scan"});
    const CComVariant filters = Owned(MakeLongArray({swSelFACES, swSelDATUMPLANES}));
    // Set before the command runs, as the page takes the filters away on opening and has to know
    // which ones to give back.
    m_App->SetSelectionFilters(filters, VARIANT_TRUE);
    ASSERT_EQ(m_Addin->OnPrimitives(), S_OK);
    ASSERT_TRUE(m_Host->IsShown());
    CComVariant during;
    m_App->GetSelectionFilters(&during);
    // An empty variant means that no filter is active while the page is open.
    EXPECT_EQ(during.vt, VT_EMPTY);
    Press(Page::kPlaneButtonId);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    // The plane was fitted but not created, so cancelling must leave the feature count as it was.
    EXPECT_EQ(m_Part->Features().All().size(), before);
    CComVariant after;
    m_App->GetSelectionFilters(&after);
    std::vector<long> restored;
    ASSERT_TRUE(ReadLongArray(after, restored));
    EXPECT_EQ(restored, (std::vector<long>{swSelFACES, swSelDATUMPLANES}));
    EXPECT_FALSE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));

    // Takes the filters off again, so the second half of the test starts without them.
    m_App->SetSelectionFilters(filters, VARIANT_FALSE);
    SelectAllScanTriangles();
    Open();
    Press(Page::kPlaneButtonId);
    // Create was not pressed here: closing with OK creates the fitted plane by itself.
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_TRUE(HasFeature(L"Plane"));
}

// ---- The view ----

// The plane scan seen from the front in a 200 x 200 view.
class PrimitivesViewTest : public PrimitivesPageTest
{
protected:
    void SetUp() override
    {
        PrimitivesPageTest::SetUp();
        // The size and the direction are set before the zoom, which depends on both. The view has
        // 400 pixels each way, so the last valid pixel is 399.
        m_Part->View().SetSize(400, 400);
        m_Part->View().ShowNamedView(L"*Front");
        // The box is larger than the 40 x 30 mm scan, which leaves an empty margin around it.
        m_Part->View().ZoomToFit({-0.025, -0.02, -0.01, 0.025, 0.02, 0.01});
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
    }
    // Goes through the view's present transformation, so a pixel is valid until the view is
    // turned, zoomed or resized.
    POINT PixelOf(const tVector3d& world) const
    {
        std::int32_t x = 0, y = 0;
        m_View->GetTransformation().WorldToScreen(world, x, y);
        return POINT{LONG(x), LONG(y)};
    }
    // The centroid lies well inside the triangle, so its pixel does not fall on an edge shared
    // with a neighbour.
    tVector3d Centroid(unsigned triangle) const
    {
        cMesh& mesh = *m_Scan->GetMesh();
        tVector3d sum(0, 0, 0);
        for (int corner = 0; corner < 3; ++corner)
        {
            const tVertex<float>& v = *mesh.GetTriangle(triangle)->corners[corner];
            sum = sum + tVector3d(v.x, v.y, v.z);
        }
        return sum * (1.0 / 3.0);
    }
    void Mouse(eMouseAction action, POINT at) { m_Part->View().Mouse(action, int(at.x), int(at.y)); }
    std::size_t SelectedTriangles() const
    {
        std::size_t count = 0;
        cMesh& mesh = *m_Scan->GetMesh();
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            count += mesh.GetTriangle(i)->IsSelected();
        return count;
    }

    CDocView* m_View = nullptr;
};

TEST_F(PrimitivesViewTest, ThePickImageGivesTheTriangleIndexPlusOneAndNothingOutside)
{
    AddScan(eShape::Plane, false);
    Open();
    // The first triangle, one from the middle and the last of the 24 * 24 * 2 = 1152.
    for (const unsigned triangle : {0u, 377u, 1151u})
    {
        const POINT p = PixelOf(Centroid(triangle));
        m_Page->PickAt(p.x, p.y);
        // The index is shifted by one because 0 stands for a pixel with nothing under it;
        // otherwise triangle 0 could not be told from the background.
        EXPECT_EQ(m_Page->GetLastPickColour(), triangle + 1) << "triangle " << triangle;
    }
    // The pixel just past the right or the bottom edge reads nothing.
    EXPECT_TRUE(m_Page->PickAt(400, 200));
    EXPECT_EQ(m_Page->GetLastPickColour(), 0u);
    // A pick on the scan comes in between, so the 0 read below the bottom edge is not simply left
    // over from the pick before.
    m_Page->PickAt(200, 200);
    m_Page->PickAt(200, 400);
    EXPECT_EQ(m_Page->GetLastPickColour(), 0u);
}

TEST_F(PrimitivesViewTest, ALassoOfFewerThanThreePointsSelectsNothing)
{
    AddScan(eShape::Plane, false);
    Open();
    Press(1001); // the lasso
    const POINT a = PixelOf({-0.01, -0.01, 0.001}), b = PixelOf({0.01, -0.01, 0.001}), c = PixelOf({0, 0.01, 0.001});
    Mouse(eMouseAction::LeftClick, a);
    // The double click adds its own point and closes the lasso, so this one has two points and
    // surrounds no area. It must also be cleared, or its points would join the next lasso.
    Mouse(eMouseAction::LeftDoubleClick, b);
    EXPECT_EQ(SelectedTriangles(), 0u);
    EXPECT_TRUE(m_Page->GetLassoPoints().empty());
    // Three corners close a lasso that selects what it surrounds.
    Mouse(eMouseAction::LeftClick, a);
    Mouse(eMouseAction::LeftClick, b);
    Mouse(eMouseAction::LeftDoubleClick, c);
    EXPECT_GT(SelectedTriangles(), 0u);
}

TEST_F(PrimitivesViewTest, DraggingTheManipulatorMovesTheSymmetryPlaneByTheDragStrength)
{
    AddScan(eShape::Plane);
    Open();
    Press(Page::kSymmetryButtonId);
    ASSERT_NE(m_Page->GetSymmetryPlane(), nullptr);
    ASSERT_TRUE(m_Page->GetPageWidget().IsActive());
    // Drags the manipulator's first in-plane arrow, found in the page's pick image, 20 pixels
    // further out along it.
    const auto dragBy = [&](std::int32_t strength) {
        Set(Page::kDragStrengthId, std::to_wstring(strength));
        // Picking once, at any pixel, brings the view's pick image up to date for the search
        // below. The arrow is looked for anew on each call because the drag before has moved it.
        m_Page->PickAt(0, 0);
        POINT arrow{-1, -1};
        {
            // The lock ends with this block, before the mouse events make the page use the image
            // again.
            const cLockedPickImage locked(m_View->GetImage());
            // Stops at the first matching pixel from the top; an x of -1 means that none was found
            // yet.
            for (std::int32_t y = 0; y < locked.Pixels().height && arrow.x < 0; ++y)
                for (std::int32_t x = 0; x < locked.Pixels().width && arrow.x < 0; ++x)
                {
                    std::uint32_t id = 0;
                    if (ReadPickId(locked.Pixels(), x, y, id) && id == kWidgetPickBase + 4)
                        arrow = POINT{LONG(x), LONG(y)};
                }
        }
        EXPECT_GE(arrow.x, 0) << "no arrow in the pick image";
        const tVector3d before = m_Page->GetSymmetryPlane()->GetPlane().origin;
        const POINT centre = PixelOf(before);
        const double dx = arrow.x - centre.x, dy = arrow.y - centre.y, length = std::hypot(dx, dy);
        // Goes 20 pixels further along the line from the centre to the arrow: an arrow 30 right
        // and 40 down of the centre, at length 50, gives a step of 12 and 16.
        const POINT end{LONG(arrow.x + std::lround(20 * dx / length)), LONG(arrow.y + std::lround(20 * dy / length))};
        Mouse(eMouseAction::Move, arrow);
        Mouse(eMouseAction::LeftDown, arrow);
        Mouse(eMouseAction::DragMove, end);
        Mouse(eMouseAction::LeftUp, end);
        return (m_Page->GetSymmetryPlane()->GetPlane().origin - before).Length();
    };
    // Strength 0 must leave the plane exactly where it was, so no tolerance is given.
    EXPECT_EQ(dragBy(0), 0.0);
    const double full = dragBy(100);
    ASSERT_GT(full, 0.0);
    // Half the strength moves the plane half as far. The 5 per cent allow for end points rounded
    // to whole pixels and for an arrow found at a slightly different place.
    EXPECT_NEAR(dragBy(50), full / 2, full * 0.05);
}

TEST_F(PrimitivesViewTest, TheSymmetryPlaneShowsTheScanMirroredInItInYellow)
{
    AddScan(eShape::Plane);
    Open();
    const auto pixel = [&](const tVector3d& world) {
        const POINT p = PixelOf(world);
        std::uint8_t rgb[3] = {0, 0, 0};
        std::string error;
        EXPECT_TRUE(ReadViewPixel(m_Part->View(), int(p.x), int(p.y), rgb, error)) << error;
        return std::array<int, 3>{rgb[0], rgb[1], rgb[2]};
    };
    constexpr std::array<int, 3> kYellow{255, 255, 0};
    // A scan point off the plane's centre, where the manipulator is drawn.
    const tVertex<float>& corner = *m_Scan->GetMesh()->GetVertex(2 * 25 + 2);
    const tVector3d point(corner.x, corner.y, corner.z);
    EXPECT_NE(pixel(point), kYellow) << "no plane, no mirror";

    Press(Page::kSymmetryButtonId);
    ASSERT_NE(m_Page->GetSymmetryPlane(), nullptr);
    // Moved 4 mm towards the viewer, the plane mirrors the scan 8 mm in front of it.
    const double towardsViewer = m_Page->GetSymmetryPlane()->GetPlane().normal.z > 0 ? 0.004 : -0.004;
    Set(Page::kOffsetId, std::to_wstring(towardsViewer));
    const cPlane& plane = m_Page->GetSymmetryPlane()->GetPlane();
    // Reflects the point by going back twice its distance along the normal: the scan is at z =
    // 0.001 and the plane at 0.005, so the image is at 0.009.
    const tVector3d mirrored = point - plane.normal * (2.0 * (point - plane.origin).Dot(plane.normal));
    ASSERT_NEAR(mirrored.z - point.z, 0.008, 1e-4);
    // In the front view the mirrored point covers the scan point it came from, so this pixel was
    // not yellow before and the mirror must be drawn in front of the scan.
    EXPECT_EQ(pixel(mirrored), kYellow);

    Set(Page::kDeviationCheckId, L"on");
    ASSERT_TRUE(m_Page->IsDeviationShown());
    EXPECT_NE(pixel(mirrored), kYellow) << "the deviation colours take the mirror's place";
}

} // namespace
