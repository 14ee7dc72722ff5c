// The Cross Section page driven through the host's page: the controls shown and enabled for plane,
// axis and sketch-line references, the special modes that take the stack away, the cloud capture
// preference, the accordion of the two mode groups, and what OK and Cancel leave in the document.
#include "tests/zdforsw/scanfeaturetest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "appkernel/core/system/processorcount.h"
#include "appservices/cregistrysettings.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/pages/ipagehandler.h"
#include "platform/host/views/cmodelview.h"
#include "platform/win32/shell.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "tests/support/meshbuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{
using Page = CPMPCreate2DSketchPage;

// The marker for "no direction": a reference whose first direction component holds this value is
// an axis, and the page then offers a rotation in place of an offset.
constexpr double kUndefined = double(FLT_MAX);

// A cube of side 0.1 about the origin, every face a 4 x 4 grid of quads.
cMeshObject* MakeCube()
{
    // The mesh object is returned as a raw pointer; AddCube hands it to Register and keeps a plain
    // pointer to it.
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    constexpr unsigned n = 4;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.05f, 0.05f})
        {
            // Index of the face's first vertex, taken before its 25 vertices are added, so that
            // AddGridTriangles connects this face's own grid and not that of an earlier face.
            const unsigned base = mesh.GetVertexCount();
            for (unsigned j = 0; j <= n; ++j)
                for (unsigned i = 0; i <= n; ++i)
                {
                    float p[3];
                    // The two remaining coordinates follow cyclically. For axis 1 the side goes
                    // into y, i runs along z and j along x, in steps of 0.1 / 4 = 0.025 from -0.05
                    // to 0.05.
                    p[axis] = side;
                    p[(axis + 1) % 3] = -0.05f + 0.1f * float(i) / n;
                    p[(axis + 2) % 3] = -0.05f + 0.1f * float(j) / n;
                    mesh.AddVertex(p[0], p[1], p[2], false, 1e-7f);
                }
            meshtest::AddGridTriangles(mesh, base, n, n);
        }
    // Finished once after the sixth face, when all vertices and triangles are in.
    mesh.FinishMesh(true);
    return object;
}

// The four arguments of SetSectionReference. The kind of reference is not stored by name: line set
// to 1 means a sketch line, an undefined first direction component an axis, and anything else here
// a plane.
struct stReference
{
    double origin[3];
    double normal[3];
    double direction[3];
    std::uint8_t line;
};

const stReference kPlane{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0};
const stReference kAxis{{0, 0, 0}, {0, 0, 1}, {kUndefined, 0, 0}, 0};
const stReference kLine{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1};

class CrossSectionPageTest : public cScanFeatureTest
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
    }
    void AddCube()
    {
        m_Cube = MakeCube();
        Register(m_Cube, L"cube", true);
    }
    void Open(const stReference& reference)
    {
        // The reference has to be set before the page opens, because opening already computes the
        // preview from it. A failed assertion in this helper leaves the helper and not the calling
        // test, which holds for Set, ExpandGroup and Close too.
        m_Page->SetSectionReference(reference.origin, reference.normal, reference.direction, reference.line);
        ASSERT_TRUE(m_Page->Open());
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }
    cPageControl& Control(long id) const
    {
        for (cPageControl* control : m_Host->Controls())
            if (control->Id() == id)
                return *control;
        ADD_FAILURE() << "no control " << id;
        static cPageControl* none = nullptr;
        return *none;
    }
    void Set(long id, const std::wstring& value)
    {
        // The value goes in through the host's page as a user's edit would, so the page's own
        // handlers run and the dependent controls change with it.
        std::string error;
        ASSERT_TRUE(m_Host->SetValue(Control(id), value, error)) << error;
    }
    void ExpandGroup(const wchar_t* caption)
    {
        std::string error;
        cPageGroup* group = m_Host->FindGroup(caption, error);
        ASSERT_NE(group, nullptr) << error;
        ASSERT_TRUE(m_Host->Expand(*group, true, error)) << error;
    }
    void Close(long reason)
    {
        std::string error;
        ASSERT_TRUE(m_Host->UserClose(reason, error)) << error;
    }
    std::size_t SectionFeatureCount() const
    {
        // Counts features by prefix: rfind with position 0 can match only at the start of the
        // name, so "Cross-Section" elsewhere in a name does not count.
        std::size_t n = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            n += feature->Name().rfind(L"Cross-Section", 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<ZD_SketchObject*> Sketches() const
    {
        // The sketches come out in the order of the scene's list. Tests rely on this when they
        // take index 1 for the second sketch or compare several sketches with a list of offsets.
        std::vector<ZD_SketchObject*> out;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* sketch = dynamic_cast<ZD_SketchObject*>(object))
                out.push_back(sketch);
        return out;
    }
    std::vector<cFeature*> Planes() const
    {
        // The part's own reference planes are included, so tests take the count before opening the
        // page and compare with that. Planes made later are found at the end of the list.
        std::vector<cFeature*> found;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            if (feature->TypeName() == L"RefPlane")
                found.push_back(feature);
        return found;
    }
    static bool IsShown(cFeature* feature)
    {
        // Any state other than hidden counts as shown, including the initial 0 if the call leaves
        // the variable alone.
        long state = 0;
        feature->get_Visible(&state);
        return state != swVisibilityStateHide;
    }

    Page* m_Page = nullptr;
    cPropertyManagerPage* m_Host = nullptr;
    cMeshObject* m_Cube = nullptr;
};

// One kind of reference with what the page must show for it. The offset flag stands for several
// controls, since Flip, spacing and direction appear and vanish together with the offset box.
struct stOpeningCase
{
    const char* name;
    stReference reference;
    const wchar_t* caption;
    bool offsetShown, rotationShown, onSlicingPlaneEnabled;
};

class CrossSectionOpeningTest : public CrossSectionPageTest, public testing::WithParamInterface<stOpeningCase>
{
};

TEST_P(CrossSectionOpeningTest, ControlsFollowTheReference)
{
    const stOpeningCase& c = GetParam();
    AddCube();
    Open(c.reference);
    EXPECT_EQ(Control(Page::kIdOffsetLabel).Caption(), c.caption);
    EXPECT_EQ(Control(Page::kIdOffset).IsVisible(), c.offsetShown);
    EXPECT_EQ(Control(Page::kIdFlip).IsVisible(), c.offsetShown);
    EXPECT_EQ(Control(Page::kIdRotation).IsVisible(), c.rotationShown);
    EXPECT_EQ(Control(Page::kIdOnSlicingPlane).IsEnabled(), c.onSlicingPlaneEnabled);
    // Spacing and direction belong to parallel sections, so they share the offset's visibility;
    // around an axis these four are hidden while the rotation box is shown.
    for (long id : {Page::kIdSpacingLabel, Page::kIdSpacing, Page::kIdDirectionLabel, Page::kIdDirection})
        EXPECT_EQ(Control(id).IsVisible(), c.offsetShown) << id;
    EXPECT_TRUE(Control(Page::kIdCaptureLabel).IsVisible());
    EXPECT_TRUE(Control(Page::kIdStack).IsEnabled());
    EXPECT_FALSE(Control(Page::kIdCount).IsEnabled()) << "the count waits for Stack";
    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_TRUE(m_Page->IsSingleSection());
    EXPECT_TRUE(m_Page->GetSlicingPlane().IsActive());
    EXPECT_GT(m_Page->GetResults().sketchPolylines.GetSize(), 0u) << "the sections preview at once";
}

// The lambda turns the case name into part of the test name. Google Test accepts only letters,
// digits and underscores there, which is why "sketchline" is written as one word.
INSTANTIATE_TEST_SUITE_P(
    References, CrossSectionOpeningTest,
    testing::Values(stOpeningCase{"plane", kPlane, L"Offset from reference", true, false, true},
                    stOpeningCase{"axis", kAxis, L"Rotated around axis", false, true, true},
                    stOpeningCase{"sketchline", kLine, L"Offset from reference", true, false, false}),
    [](const testing::TestParamInfo<stOpeningCase>& info) { return std::string(info.param.name); });

TEST_F(CrossSectionPageTest, OutlineAndProjectedBoundariesTakeTheStackAway)
{
    AddCube();
    Open(kPlane);
    for (long special : {Page::kIdOutline, Page::kIdProjectBoundaries})
    {
        Set(special, L"on");
        for (long id : {Page::kIdStack, Page::kIdCountLabel, Page::kIdCount})
            EXPECT_FALSE(Control(id).IsEnabled()) << special << " " << id;
        // Leaving a special mode gives Stack back, but the count stays disabled because it depends
        // on Stack being on, which it is not at this point.
        Set(special, L"off");
        EXPECT_TRUE(Control(Page::kIdStack).IsEnabled());
        EXPECT_FALSE(Control(Page::kIdCount).IsEnabled());
        Set(Page::kIdStack, L"on");
        EXPECT_TRUE(Control(Page::kIdCount).IsEnabled());
        // Stack is switched off again so that the second special mode starts from the same state
        // as the first.
        Set(Page::kIdStack, L"off");
    }
}

// The capture band defaults to 0.1 mm (the box is a length in metres): points near the slicing
// plane, as its tip says. A value stored before, whatever it is, stays.
TEST_F(CrossSectionPageTest, CloudCaptureIsAPreference)
{
    cRegistrySettings* settings = theApp.GetSettings();
    // The stored value is removed first, otherwise a value left in the settings would hide the
    // default.
    settings->DeleteValue(L"Preferences", L"CloudCapture");
    Open(kPlane);
    EXPECT_DOUBLE_EQ(Control(Page::kIdCapture).NumberValue(), 0.0001);
    double stored = 0.0;
    // Opening the page writes the default back to the settings, so the value exists from then on
    // even if the user changes nothing and cancels.
    ASSERT_TRUE(settings->GetDouble(L"Preferences", L"CloudCapture", stored));
    EXPECT_DOUBLE_EQ(stored, 0.0001);
    Close(swPropertyManagerPageClose_Cancel);
    // A value a thousand times the default is stored while the page is closed; the next opening
    // must show it unchanged and not replace it.
    settings->SetDouble(L"Preferences", L"CloudCapture", 0.1);
    Open(kPlane);
    EXPECT_DOUBLE_EQ(Control(Page::kIdCapture).NumberValue(), 0.1);
    std::int32_t arrow = 0;
    EXPECT_TRUE(settings->GetInt(L"Preferences", L"Dynamic Section Arrow", arrow));
    EXPECT_EQ(arrow, 1);

    // The edit reaches the settings at once and not on OK, so the Cancel below does not take it
    // back and the third opening shows 0.25.
    Set(Page::kIdCapture, L"0.25");
    ASSERT_TRUE(settings->GetDouble(L"Preferences", L"CloudCapture", stored));
    EXPECT_DOUBLE_EQ(stored, 0.25);
    Close(swPropertyManagerPageClose_Cancel);
    Open(kPlane);
    EXPECT_DOUBLE_EQ(Control(Page::kIdCapture).NumberValue(), 0.25);
}

TEST_F(CrossSectionPageTest, TheModeGroupsActAsAnAccordion)
{
    AddCube();
    Open(kPlane);
    // Opening has already computed a preview, so the counts below are relative to this one: one
    // more for the change to multiple sections, none for expanding the same group again, one more
    // for the change back.
    const std::uint64_t start = m_Page->GetComputeCount();
    ExpandGroup(L"Multiple sections");
    EXPECT_FALSE(m_Page->IsSingleSection());
    EXPECT_EQ(m_Page->GetComputeCount(), start + 1);
    EXPECT_EQ(m_Page->GetResults().sketchPolylines.GetSize(), 0u) << "meshes give no sketch in this mode";
    ExpandGroup(L"Multiple sections");
    EXPECT_EQ(m_Page->GetComputeCount(), start + 1) << "no recompute when already active";
    ExpandGroup(L"Single section");
    EXPECT_TRUE(m_Page->IsSingleSection());
    EXPECT_EQ(m_Page->GetComputeCount(), start + 2);
}

TEST_F(CrossSectionPageTest, OkOnAPlaneReferenceMakesOneSketchAndAHiddenPlaneOnlyWhenAsked)
{
    AddCube();
    // The number of planes the part has by itself; a sketch in the reference plane must leave it
    // unchanged.
    const std::size_t planes = Planes().size();
    Open(kPlane);
    Set(Page::kIdOffset, L"0.01");
    Close(swPropertyManagerPageClose_Okay);
    ASSERT_EQ(Sketches().size(), 1u);
    EXPECT_EQ(SectionFeatureCount(), 1u);
    EXPECT_EQ(Planes().size(), planes) << "the sketch lies in the reference plane";
    ZD_Sketch* sketch = Sketches()[0]->GetSketch();
    EXPECT_TRUE(sketch->IsSectionSketch());
    // The cut is made at 0.01, yet both the frame and the polyline points lie at z = 0: without
    // the slicing plane option the section is laid into the reference plane.
    EXPECT_NEAR(sketch->GetFrame().GetTranslation().z, 0.0, 1e-12);
    ASSERT_GT(sketch->GetPolylines().GetSize(), 0u);
    EXPECT_NEAR(sketch->GetPolylines()[0].vertices[0].z, 0.0, 1e-6);

    Open(kPlane);
    Set(Page::kIdOffset, L"0.01");
    Set(Page::kIdOnSlicingPlane, L"on");
    Close(swPropertyManagerPageClose_Okay);
    EXPECT_EQ(SectionFeatureCount(), 2u);
    const std::vector<cFeature*> after = Planes();
    // The size is asserted before back() and the loop below use the list; with one plane added,
    // the last entry is the new one and the entries before it are the part's own.
    ASSERT_EQ(after.size(), planes + 1);
    EXPECT_FALSE(IsShown(after.back())) << "the new plane is hidden";
    for (std::size_t i = 0; i < planes; ++i)
        EXPECT_TRUE(IsShown(after[i])) << "the part's own planes stay shown";
    ZD_Sketch* onPlane = Sketches()[1]->GetSketch();
    EXPECT_NEAR(onPlane->GetFrame().GetTranslation().z, 0.0, 1e-12) << "still the reference frame";
    // With the option on, the points stay at the height of the cut, 0.01, while the frame is still
    // that of the reference. The two checks together tell this case from the one above, where both
    // were 0.
    EXPECT_NEAR(onPlane->GetPolylines()[0].vertices[0].z, 0.01, 1e-6);
}

TEST_F(CrossSectionPageTest, OkAroundAnAxisAndInMultipleSectionsMakesPlanes)
{
    AddCube();
    const std::size_t planes = Planes().size();
    // An axis off the part's planes, so that the plane around its section is a new one.
    const stReference axis{{0.01, 0.02, 0}, {0, 0, 1}, {kUndefined, 0, 0}, 0};
    Open(axis);
    Close(swPropertyManagerPageClose_Okay);
    EXPECT_EQ(Sketches().size(), 1u);
    ASSERT_EQ(Planes().size(), planes + 1) << "a plane fitted around the sections";
    EXPECT_FALSE(IsShown(Planes().back()));

    // Planes at 0.01 + k 0.025 within the cube (z from -0.05 to 0.05), none on a plane of the part.
    Open(kPlane);
    Set(Page::kIdOffset, L"0.01");
    ExpandGroup(L"Multiple sections");
    Set(Page::kIdSpacing, L"0.025");
    // From 0.01 upwards 0.035 still lies in the cube and 0.060 does not; downwards -0.015 and
    // -0.04 do and -0.065 does not. That makes four groups.
    ASSERT_EQ(m_Page->GetResults().sectionGroups.size(), 4u);
    Close(swPropertyManagerPageClose_Okay);
    const std::vector<ZD_SketchObject*> sketches = Sketches();
    // The sketch of the axis section made earlier in this test plus the four new ones; the same
    // sum gives the five features and the five added planes.
    ASSERT_EQ(sketches.size(), 5u);
    EXPECT_EQ(SectionFeatureCount(), 5u);
    const std::vector<cFeature*> after = Planes();
    ASSERT_EQ(after.size(), planes + 5);
    // Starts one past the part's own planes, because the first added plane is the hidden one from
    // the axis section.
    for (std::size_t i = planes + 1; i < after.size(); ++i)
        EXPECT_TRUE(IsShown(after[i])) << "multiple-section planes stay shown";
    // The groups are ordered from the offset forwards first and then backwards, not by height, and
    // the sketches keep that order after the first one.
    const double offsets[] = {0.01, 0.035, -0.015, -0.04};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(sketches[1 + i]->GetSketch()->GetFrame().GetTranslation().z, offsets[i], 1e-9)
            << "each group's own frame";
}

TEST_F(CrossSectionPageTest, CancelCreatesNothingAndTheSelectionFiltersComeBack)
{
    AddCube();
    VARIANT filters = MakeLongArray({1, 2, 4});
    m_App->SetSelectionFilters(filters, VARIANT_TRUE);
    // The variant holds an array that belongs to this test, so it is released here; the results of
    // GetSelectionFilters are cleared for the same reason.
    VariantClear(&filters);
    Open(kPlane);
    VARIANT during;
    m_App->GetSelectionFilters(&during);
    EXPECT_EQ(during.vt, VT_EMPTY) << "off while the page is open";
    VariantClear(&during);
    Close(swPropertyManagerPageClose_Cancel);
    EXPECT_TRUE(Sketches().empty());
    EXPECT_EQ(SectionFeatureCount(), 0u);
    EXPECT_FALSE(m_Page->IsActive());
    EXPECT_EQ(m_Page->GetResults().sketchPolylines.GetSize(), 0u);
    VARIANT after;
    m_App->GetSelectionFilters(&after);
    EXPECT_NE(after.vt, VT_EMPTY) << "on again after closing";
    VariantClear(&after);
}

TEST_F(CrossSectionPageTest, HelpOpensTheCrossSectionTopicMaximised)
{
    Open(kPlane);
    // Requests are collected outside the page, so the list is emptied before the press for the
    // count of one to hold, and again at the end for the tests that follow.
    ClearShellExecuteRequests();
    std::string error;
    ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
    const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    const stShellExecuteRequest& request = requests[0];
    EXPECT_EQ(request.file.rfind(L"https://", 0), 0u);
    EXPECT_NE(request.file.find(L"onlinehelp/vuzivozezadadozizovaz.php?what=crosssection&lang="), std::wstring::npos);
    EXPECT_EQ(request.operation, L"open");
    EXPECT_EQ(request.showCommand, 3);
    ClearShellExecuteRequests();
}

// The page over the cube in a view 800 x 600 pixels large (front: the plane face-on; top: the
// plane edge-on with its arrow across the screen), with its pick image at hand.
class CrossSectionViewTest : public CrossSectionPageTest
{
protected:
    void OpenInView(const stReference& reference, const wchar_t* view)
    {
        AddCube();
        m_Part->View().SetSize(800, 600);
        m_Part->View().ShowNamedView(view);
        // The box reaches 0.2 from the origin, four times the half side of the cube, which leaves
        // room around the cube. Size, view and zoom are settled before the page opens, and pixels
        // are worked out from the result.
        m_Part->View().ZoomToFit({-0.2, -0.2, -0.2, 0.2, 0.2, 0.2});
        Open(reference);
    }
    const cZDWTransformation& View() const { return m_Document->GetActiveDocView()->GetTransformation(); }
    std::pair<int, int> Pixel(const tVector3d& p) const
    {
        std::int32_t x = 0, y = 0;
        View().WorldToScreen(p, x, y);
        return {x, y};
    }
    // A pixel on the plane's arrow, a little way up its shaft.
    std::pair<int, int> ArrowPixel() const
    {
        const ST_CInteractiveSectionPlane& plane = m_Page->GetSlicingPlane();
        // Ten pixels are turned into a world length at the current zoom, so the point sits at the
        // same distance up the arrow on screen however large the view shows the cube.
        return Pixel(plane.GetHandleBase() + tVector3d(plane.GetPlane().GetNormal()) * View().PixelsToWorldLength(10));
    }
    void Mouse(eMouseAction action, std::pair<int, int> at) { m_Part->View().Mouse(action, at.first, at.second); }
};

TEST_F(CrossSectionViewTest, ThePickImageTellsThePlaneFromTheStackLimits)
{
    OpenInView(kPlane, L"*Front");
    const ST_CInteractiveSectionPlane& plane = m_Page->GetSlicingPlane();
    const tVector3d n(plane.GetPlane().GetNormal());
    const tVector3d u(plane.GetPlane().GetXDirection());
    // A pixel away from the through point along the plane's own x direction. The same pixel is
    // tried before and after Stack is switched on, so the change in its pick colour comes from the
    // limits alone.
    const auto inside = Pixel(plane.GetThroughPoint() + u * (0.5 * plane.GetPlane().GetWidth()));
    // The pick colour belongs to the last pointer move, so a move has to come before each reading
    // of it.
    Mouse(eMouseAction::Move, inside);
    EXPECT_EQ(m_Page->GetPickColour(), Page::kPickPlane);
    Mouse(eMouseAction::Move, {1, 1});
    EXPECT_EQ(m_Page->GetPickColour(), 0u) << "the background";

    // With the stack's limits the face-on view shows the upper limit over everything: its
    // rectangle over the plane's, its sphere over the lower one at the handle's pixel.
    Set(Page::kIdStack, L"on");
    ASSERT_TRUE(m_Page->AreExtentsValid());
    // The limits are the cube's extent along the plane's normal, here z from -0.05 to 0.05,
    // measured from the reference at the origin.
    EXPECT_NEAR(m_Page->GetExtentMin(), -0.05, 1e-6);
    EXPECT_NEAR(m_Page->GetExtentMax(), 0.05, 1e-6);
    Mouse(eMouseAction::Move, Pixel(plane.GetHandleBase() + n * m_Page->GetExtentMax()));
    EXPECT_EQ(m_Page->GetPickColour(), Page::kPickUpper);
    Mouse(eMouseAction::Move, inside);
    EXPECT_EQ(m_Page->GetPickColour(), Page::kPickUpper);
    // The press turns the pick colour under the pointer into a picked handle; the release below
    // ends the drag so that the page is not left in the middle of one.
    Mouse(eMouseAction::LeftDown, inside);
    EXPECT_EQ(m_Page->GetPickedHandle(), Page::kHandleUpper);
    Mouse(eMouseAction::LeftUp, inside);
}

TEST_F(CrossSectionViewTest, DraggingThePlaneMovesTheOffsetAndRecomputesOnlyOnRelease)
{
    OpenInView(kPlane, L"*Top");
    const ST_CInteractiveSectionPlane& plane = m_Page->GetSlicingPlane();
    const double start = plane.GetThroughPoint().z;
    auto at = ArrowPixel();
    Mouse(eMouseAction::Move, at);
    ASSERT_EQ(m_Page->GetPickColour(), Page::kPickPlane);
    // Taken before the press, so that any section computed during the drag would show up in the
    // comparisons below.
    const std::uint64_t computed = m_Page->GetComputeCount();
    Mouse(eMouseAction::LeftDown, at);
    ASSERT_TRUE(m_Page->IsDragging());

    // The arrow's direction on screen, and a move of 30 pixels along it and 40 across: the plane
    // moves by the world length of all 50 pixels, forward.
    const auto base = Pixel(tVector3d()), tip = Pixel(tVector3d(0, 0, 1));
    // The world z axis as a vector in pixels. Its length s divides the steps in the lambda below,
    // so it is asserted to be positive first; it would be 0 if the view looked along the normal.
    const double sx = tip.first - base.first, sy = tip.second - base.second, s = std::hypot(sx, sy);
    ASSERT_GT(s, 0.0);
    // Steps along the arrow and at right angles to it, rounded to whole pixels. If the arrow
    // points straight up the screen, sx is 0 and sy is -s, so move(30, 40) lands 40 pixels to the
    // right and 30 up, 50 pixels from the start.
    const auto move = [&](double along, double across) {
        return std::pair<int, int>{at.first + int(std::lround((along * sx - across * sy) / s)),
                                   at.second + int(std::lround((along * sy + across * sx) / s))};
    };
    // Forward about 0.02 (but 30 pixels at most), then back about 0.04: both inside the cube.
    const double pixel = View().PixelsToWorldLength(1000) / 1000.0;
    // With a pixel of 0.001, ahead is 20 and behind 60. The first step is hypot(20, 40) = 44.7
    // pixels and the second 60 back, which leaves the plane at about -0.0153, beyond the reference
    // but inside the cube.
    const double ahead = std::min(30.0, std::round(0.02 / pixel)), behind = ahead + std::round(0.04 / pixel);
    const auto forward = move(ahead, 40);
    // The length is taken from the rounded pixels and not from the requested 40 and ahead, because
    // the page sees whole pixels and the tolerance of 1e-6 leaves no room for the rounding.
    const double length1 = std::hypot(forward.first - at.first, forward.second - at.second);
    Mouse(eMouseAction::DragMove, forward);
    EXPECT_NEAR(plane.GetThroughPoint().z - start, length1 * pixel, 1e-6);
    EXPECT_NEAR(Control(Page::kIdOffset).NumberValue(), plane.GetThroughPoint().z, 1e-9);
    EXPECT_FALSE(Control(Page::kIdFlip).IsChecked());

    // Back across the reference: the box shows the distance, Flip the side.
    const auto back = move(ahead - behind, 40);
    // Both positions have the same step across the arrow, so this move runs purely along it,
    // backwards. That is why its length is subtracted from the first one below.
    const double length2 = std::hypot(back.first - forward.first, back.second - forward.second);
    Mouse(eMouseAction::DragMove, back);
    EXPECT_NEAR(plane.GetThroughPoint().z - start, (length1 - length2) * pixel, 1e-6);
    ASSERT_LT(plane.GetThroughPoint().z, 0.0);
    // The box holds a magnitude and Flip the sign: a plane at -0.0153 reads 0.0153 with Flip
    // checked.
    EXPECT_NEAR(Control(Page::kIdOffset).NumberValue(), -plane.GetThroughPoint().z, 1e-9);
    EXPECT_TRUE(Control(Page::kIdFlip).IsChecked());
    EXPECT_EQ(m_Page->GetComputeCount(), computed) << "nothing is cut during the drag";

    Mouse(eMouseAction::LeftUp, back);
    EXPECT_FALSE(m_Page->IsDragging());
    EXPECT_EQ(m_Page->GetComputeCount(), computed + 1);
    const auto& sections = m_Page->GetResults().sectionPolylines;
    ASSERT_GT(sections.GetSize(), 0u);
    // The polylines come from the one computation on release, so their height must match the
    // plane's final position and not one passed during the drag.
    EXPECT_NEAR(sections[0].vertices[0].z, plane.GetThroughPoint().z, 1e-6) << "cut where the plane was left";
}

TEST_F(CrossSectionViewTest, TurningAboutAnAxisKeepsTheRotationWithinATurn)
{
    // The world x axis, seen end-on from the right: the plane turns with the pointer around it.
    const stReference axis{{0, 0, 0}, {1, 0, 0}, {kUndefined, 0, 0}, 0};
    OpenInView(axis, L"*Right");
    const ST_CInteractiveSectionPlane& plane = m_Page->GetSlicingPlane();
    auto at = ArrowPixel();
    Mouse(eMouseAction::Move, at);
    ASSERT_EQ(m_Page->GetPickColour(), Page::kPickPlane);
    Mouse(eMouseAction::LeftDown, at);
    const auto centre = Pixel(tVector3d());
    // Forty steps of a sixteenth of a turn, 22.5 degrees each, make 900 degrees or two and a half
    // turns, so the rotation has to wrap twice in the loop.
    for (int k = 0; k < 40; ++k)
    {
        // Twice and a half round the axis's pixel, over the axis itself once.
        const double a = 2.0 * std::numbers::pi * (k + 1) / 16.0;
        // At k = 7 the pointer sits exactly on the axis, where it has no angle around it. The
        // rotation must still stay in range there, and the next step continues from that position.
        const int r = k == 7 ? 0 : 60;
        // The sine is subtracted because screen y grows downwards, which makes the pointer go
        // round anticlockwise as seen on the screen.
        at = {centre.first + int(std::lround(r * std::cos(a))), centre.second - int(std::lround(r * std::sin(a)))};
        Mouse(eMouseAction::DragMove, at);
        const double rotation = Control(Page::kIdRotation).NumberValue();
        EXPECT_TRUE(rotation >= 0.0 && rotation <= 2.0 * std::numbers::pi) << k << " " << rotation;
        // The axis is the world x axis, so a plane that contains it has a normal without an x
        // component; a drift here would mean the plane tilts off its axis.
        EXPECT_NEAR(tVector3d(plane.GetPlane().GetNormal()).x, 0.0, 1e-9) << "the plane keeps holding the axis";
    }
    Mouse(eMouseAction::LeftUp, at);
    EXPECT_FALSE(m_Page->IsDragging());
}
} // namespace
