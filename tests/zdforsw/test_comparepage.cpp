// The Compare page: the scans of a part coloured by their signed distance to its bodies, the share
// of points in tolerance, the tolerance, the colour editor, the reference of an assembly, and the
// scans and bodies given back when the page closes.

#include "tests/zdforsw/addintest.h"
#include "tests/zdforsw/evaluatedtriangle.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <random>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Pnt.hxx>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/cregistrysettings.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/comparedeviation.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/zdforsw/tessellatedbody.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"

namespace
{

// In metres, so 0.05 mm. SetUp writes it to the settings, and the expected colours, shares and
// labels are worked out from it.
constexpr double kTolerance = 5e-05;
// Red, green, blue and alpha of a scan before the page touches it. The restoring tests look for
// the first three again; the alpha must survive even while the page is open.
constexpr std::array<std::uint8_t, 4> kOwnColour = {10, 20, 30, 200};

using tRGB = std::array<std::uint8_t, 3>;

// The scale's colour of the deviation, each channel times 1.4 in single precision, capped.
tRGB Expected(float deviation, double tolerance)
{
    std::uint8_t r = 0, g = 0, b = 0;
    theApp.m_ColourScheme.GetDeviationColour(deviation, tolerance, 5 * tolerance, r, g, b);
    // Truncates instead of rounding: 182 becomes 254.8 and is stored as 254, while 183 becomes
    // 256.2 and is capped. The cap has to come before the cast, since converting a float beyond
    // 255 to a byte is undefined.
    const auto brighten = [](std::uint8_t c) {
        const float bright = c * 1.4f;
        return static_cast<std::uint8_t>(bright > 255.0f ? 255.0f : bright);
    };
    return {brighten(r), brighten(g), brighten(b)};
}

// Leaves the alpha out, because the page recolours three channels and the fourth is checked on its
// own.
tRGB ColourOf(const tVertex<float>& v) { return {v.red, v.green, v.blue}; }

void Paint(tVertex<float>& v)
{
    v.red = kOwnColour[0];
    v.green = kOwnColour[1];
    v.blue = kOwnColour[2];
    v.alpha = kOwnColour[3];
}

// A box body of the host between the two corners.
CComPtr<cBody> MakeBox(const gp_Pnt& low, const gp_Pnt& high)
{
    return MakeHostObject<cBody>(BRepPrimAPI_MakeBox(low, high).Shape());
}

// The box whose top face is the plane z = 0 around the origin, far larger than the deviations.
CComPtr<cBody> MakeTopFaceBox() { return MakeBox(gp_Pnt(-0.05, -0.05, -0.1), gp_Pnt(0.05, 0.05, 0.0)); }

// Scan vertices above the box's top face at heights z, 5 mm apart along x, in the scan's colour.
cMeshObject* MakeScan(const std::vector<float>& heights)
{
    // Created without an owner: the caller hands it to the document's scene, and no test deletes
    // it.
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    // The box's face ends at x = 0.05, and the eighteenth vertex, at 0.045, is the last one inside
    // it. Beyond that the nearest point would no longer lie straight below, and a vertex's z would
    // stop being its signed distance.
    for (std::size_t i = 0; i < heights.size(); ++i)
        Paint(*mesh.AddVertex(-0.04f + 0.005f * float(i), 0.0f, heights[i], false, 0.0f));
    return object;
}

// The tests set up bodies and scans first, open the page through the add-in's command and then
// work its controls through the host page, as a user would. Results are read from the labels, from
// the vertex colours and from the page object itself.
class ComparePageTest : public cGeometryPartTest
{
protected:
    void SetUp() override
    {
        cGeometryPartTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here before the add-in is used.
        if (HasFatalFailure())
            return;
        m_Page = m_Addin->FindPage<CPMPComparePage>();
        ASSERT_NE(m_Page, nullptr);
        // Has to be in the settings before a page opens, since the tests expect the page to start
        // with this tolerance.
        theApp.GetSettings()->SetDouble(L"Preferences", L"GlobalCompareTolerance", kTolerance);
    }

    cMeshObject* AddScan(const std::vector<float>& heights)
    {
        cMeshObject* scan = MakeScan(heights);
        EXPECT_TRUE(m_Document->GetScene().AddObject(scan));
        return scan;
    }
    cPropertyManagerPage* Shown() const { return m_App->Pages().Shown(); }
    // A control that cannot be found is recorded as a failure with the host's message. The helpers
    // below dereference the result, so a page must be shown before they are called.
    cPageControl* Control(const std::wstring& name) const
    {
        std::string error;
        cPageControl* control = Shown() ? Shown()->FindControl(name, error) : nullptr;
        EXPECT_NE(control, nullptr) << error;
        return control;
    }
    // The two read-only labels: the result, then the range.
    std::wstring Label(std::size_t which) const
    {
        // Both labels carry the same id, so they can be told apart only by their order on the
        // page.
        std::vector<cPageControl*> labels;
        for (cPageControl* c : Shown()->Controls())
            if (c->Id() == CPMPComparePage::kLabelId)
                labels.push_back(c);
        // The question mark matches no expected text, so a page with a different number of such
        // labels fails in the comparison.
        return labels.size() == 2 ? labels[which]->Caption() : L"?";
    }
    void SetTolerance(double value) const
    {
        char text[32];
        // Writes the shortest text that reads back as the very same double, which the test at an
        // exact tolerance relies on. No terminating zero is written, so the string is built from
        // the returned end.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        std::string error;
        EXPECT_TRUE(Shown()->SetValue(*Control(L"Zero range tolerance"), std::wstring(text, end), error)) << error;
    }
    void PressPageControl(const std::wstring& name) const
    {
        std::string error;
        EXPECT_TRUE(Shown()->Press(*Control(name), error)) << error;
    }
    void ClosePage(long reason) const
    {
        std::string error;
        EXPECT_TRUE(Shown()->UserClose(reason, error)) << error;
    }

    // Borrowed from the add-in, which finds the same page object whether or not it is open.
    CPMPComparePage* m_Page = nullptr;
};

struct stDeviationCase
{
    const char* what;
    double deviation; // in tolerances
    bool inTolerance;
};

TEST_F(ComparePageTest, ColoursEveryPointByItsSignedDistanceAndGivesEverythingBackOnClosing)
{
    const CComPtr<cBody> box = MakeTopFaceBox();
    // Added before the command runs, because the page collects its bodies on opening. The pointer
    // is kept to look at the body's hidden state later.
    cPartGeometry::Of(*m_Part)->AddBody(box.p);
    // Above the top face is outside the box: positive. Beyond five tolerances nothing is found.
    const stDeviationCase cases[] = {
        {"on the face", 0.0, true},         {"half in", 0.5, true},
        {"half below", -0.5, true},         {"two above", 2.0, false},
        {"two below", -2.0, false},         {"four above", 4.0, false},
        {"four below", -4.0, false},        {"beyond five above", 5.5, false},
        {"beyond five below", -7.0, false},
    };
    std::vector<float> heights;
    for (const stDeviationCase& c : cases)
        heights.push_back(static_cast<float>(c.deviation * kTolerance));
    cMeshObject* scan = AddScan(heights);
    // A hidden vertex is coloured and counted all the same.
    scan->GetMesh()->GetVertex(1)->SetVisible(false);

    // A cloud's hidden point keeps its colour and is not counted.
    auto* cloud = new cVectorPointCloudObject(ProcessorCount, 1000);
    // All three points lie exactly on the top face, so the shown ones count as in tolerance, and
    // only visibility can explain a difference between them.
    for (float x : {0.01f, 0.02f, 0.03f})
    {
        tVertex<float> record(x, 0.01f, 0.0f);
        Paint(record);
        cloud->GetCloud()->m_Points.push_back(record);
    }
    cloud->GetCloud()->m_Points[2].SetVisible(false);
    ASSERT_TRUE(m_Document->GetScene().AddObject(cloud));
    // Set before opening, so that the check after closing has a definite mode to find again.
    cloud->SetColourMode(cVectorPointCloud::ColourModeNormals);

    // The command returns S_OK even when no page opens, so the shown page has to be checked
    // separately.
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_TRUE(m_Page->IsComputed());
    ASSERT_EQ(m_Page->GetCompareList().size(), 2u);

    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const tVertex<float>& v = *scan->GetMesh()->GetVertex(unsigned(i));
        // The search reaches five tolerances, 0.25 mm here: 4.0 is found and takes a scale colour,
        // 5.5 and -7.0 are not. What is not found turns a plain grey that skips the brightening by
        // 1.4.
        const bool found = std::fabs(cases[i].deviation) < 5.0;
        const tRGB expected = found ? Expected(heights[i], kTolerance) : tRGB{70, 70, 70};
        EXPECT_EQ(ColourOf(v), expected) << cases[i].what;
        EXPECT_EQ(v.alpha, kOwnColour[3]) << cases[i].what << ": the fourth byte is the scan's";
    }
    const auto& points = cloud->GetCloud()->m_Points;
    EXPECT_EQ(ColourOf(points[0]), Expected(0.0f, kTolerance));
    // Hidden and therefore passed over, in contrast to the mesh's hidden vertex, which the loop
    // above expects to be coloured.
    EXPECT_EQ(ColourOf(points[2]), (tRGB{kOwnColour[0], kOwnColour[1], kOwnColour[2]}));
    // Three of the mesh (one hidden) and the cloud's two shown points, of eleven.
    EXPECT_EQ(Label(0), L"In Tolerance: 45.455%");
    const std::wstring unit = m_Document->GetLengthUnitString();
    EXPECT_FALSE(unit.empty());
    // Five tolerances of 0.05 mm to either side make 0.250. These are the limits of the scale, not
    // the extremes measured: points further out exist.
    EXPECT_EQ(Label(1), L"Min: -0.250" + unit + L" / Max: 0.250" + unit) << "millimetres";
    EXPECT_TRUE(box->IsHidden());
    EXPECT_FALSE(scan->IsVisible()) << "the page draws the compared scans itself";
    EXPECT_TRUE(scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));

    ClosePage(swPropertyManagerPageClose_Okay);
    EXPECT_FALSE(m_Page->IsActive());
    EXPECT_FALSE(box->IsHidden());
    EXPECT_TRUE(scan->IsVisible());
    EXPECT_TRUE(cloud->IsVisible());
    EXPECT_FALSE(scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    // Includes the hidden vertex, which was recoloured like the others and has to get its colour
    // back too.
    for (unsigned i = 0; i < scan->GetMesh()->GetVertexCount(); ++i)
        EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(i)), (tRGB{kOwnColour[0], kOwnColour[1], kOwnColour[2]}));
    EXPECT_EQ(cloud->GetColourMode(), cVectorPointCloud::ColourModeNormals);
    EXPECT_TRUE(m_Page->GetCompareList().empty());
    EXPECT_EQ(m_Page->GetReferenceMesh(), nullptr);
    // Closing hands the page's tolerance over to the document for its instant compare.
    EXPECT_DOUBLE_EQ(m_Document->GetInstantCompareTolerance(), kTolerance);
}

TEST_F(ComparePageTest, TheToleranceBoxRecomputesOnTheSameTree)
{
    const CComPtr<cBody> box = MakeTopFaceBox();
    cPartGeometry::Of(*m_Part)->AddBody(box.p);
    // Exactly at a tolerance a float can hold, straight above a corner of a lone triangle (whose
    // nearest point is the corner itself): counted, yet coloured as the first colour outside.
    const double exact = double(static_cast<float>(kTolerance));
    // Three corners of x, y and z each. The box ends at x = 0.05 and the corner used is at x =
    // 0.2, so the box cannot offer a nearer point and blur the exact distance.
    stFaceCoordinates triangle;
    triangle.values = {0.2, 0.0, 0.0, 0.3, 0.0, 0.0, 0.2, 0.1, 0.0};
    cPartGeometry::Of(*m_Part)->AddBody(MakeHostObject<cTessellatedBody>(std::vector{triangle}).p);
    // The first vertex is moved over the triangle's corner; the second stays on the box's face at
    // deviation 0.
    cMeshObject* scan = AddScan({0.0f, 0.0f});
    scan->GetMesh()->GetVertex(0)->SetPosition(t3DPoint<float>(0.2f, 0.0f, static_cast<float>(exact)));
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);
    // Kept to compare addresses: a new tolerance must not build the reference mesh again.
    const cMesh* reference = m_Page->GetReferenceMesh();
    ASSERT_NE(reference, nullptr);

    // The default 5e-05 is not representable as a float. Typing the widened float instead makes
    // deviation and tolerance equal to the last bit, so this checks that the limit itself counts
    // as in tolerance.
    SetTolerance(exact);
    EXPECT_EQ(m_Page->GetTolerance(), exact);
    EXPECT_EQ(m_Page->GetReferenceMesh(), reference);
    EXPECT_EQ(Label(0), L"In Tolerance: 100.000%");
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(0)), Expected(static_cast<float>(exact), exact));
    EXPECT_NE(Expected(static_cast<float>(exact), exact), Expected(0.0f, exact)) << "Min positive, not in tolerance";
    EXPECT_TRUE(box->IsHidden()) << "the bodies stay hidden";

    // Zero: nothing lies strictly within a radius of 0.
    SetTolerance(0.0);
    EXPECT_EQ(Label(0), L"In Tolerance: 0.000%");
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(1)), (tRGB{70, 70, 70}));

    // A host box that lets a negative value through: the page puts the smallest tolerance in.
    VARIANT_BOOL ranged = VARIANT_FALSE;
    Control(L"Zero range tolerance")->SetRange2(swNumberBox_Length, -1.0, 1e8, VARIANT_TRUE, 1e-5, 1e-5, 1e-5, &ranged);
    SetTolerance(-1.0);
    // The correction appears in the box itself and not just inside the page.
    EXPECT_EQ(Control(L"Zero range tolerance")->NumberValue(), 1e-07);
    wchar_t stored[cRegistrySettings::kTextChars] = L"";
    EXPECT_TRUE(theApp.GetSettings()->GetString(L"Preferences", L"GlobalCompareTolerance", stored));
    // The setting is held as text, so its written form is compared too.
    EXPECT_EQ(std::wstring(stored), L"1e-07");
    ClosePage(swPropertyManagerPageClose_Cancel);
    // Closing with Cancel still passes the tolerance on; it does not bring back the one from
    // before.
    EXPECT_DOUBLE_EQ(m_Document->GetInstantCompareTolerance(), 1e-07);
}

// Every tolerance colours the scan as a first run at that tolerance would, whether it is wider or
// narrower than those before (the deviations found before are used again); a scan changed while
// the page is open is measured again.
TEST_F(ComparePageTest, EveryToleranceColoursAsAFirstRunAndAChangedScanIsMeasuredAgain)
{
    cPartGeometry::Of(*m_Part)->AddBody(MakeTopFaceBox().p);
    // Heights in default tolerances: found at once, found only at wider radii, never within 0.5 mm.
    std::vector<float> heights;
    // At 0.05 mm the search reaches 0.25 mm. The height of 7 tolerances, 0.35 mm, is therefore
    // missed in the first run and found at a tolerance of 2e-4, whose radius is 1 mm.
    for (double step : {0.0, 0.5, -0.8, 2.0, -4.0, 7.0, -12.0, 30.0, -45.0, 150.0})
        heights.push_back(static_cast<float>(step * kTolerance));
    cMeshObject* scan = AddScan(heights);
    auto* cloud = new cVectorPointCloudObject(ProcessorCount, 1000);
    // The cloud takes part with heights of 0.2, 0.9 and -3 mm, so remembered deviations are tested
    // for both kinds of scan.
    for (float z : {0.0002f, 0.0009f, -0.003f})
        cloud->GetCloud()->m_Points.emplace_back(0.01f, 0.01f, z);
    ASSERT_TRUE(m_Document->GetScene().AddObject(cloud));
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);

    // Works out the expected result from the current heights alone, without any of the page's
    // stored deviations. That holds because the face is the plane z = 0 and the points stay over
    // it, so z is the signed distance.
    auto check = [&](double tolerance, const char* what) {
        std::vector<const tVertex<float>*> compared;
        for (unsigned i = 0; i < scan->GetMesh()->GetVertexCount(); ++i)
            compared.push_back(scan->GetMesh()->GetVertex(i));
        // Hidden cloud points leave both the colour check and the total, whereas a mesh's vertices
        // are taken regardless of visibility.
        for (const tVertex<float>& p : cloud->GetCloud()->m_Points)
            if (p.IsVisible())
                compared.push_back(&p);
        std::size_t in = 0;
        for (std::size_t i = 0; i < compared.size(); ++i)
        {
            const float z = compared[i]->z;
            // The search limit is exclusive and the tolerance inclusive. At a tolerance of 0 a
            // point on the face is therefore not found, turns grey and is not counted.
            const bool found = std::fabs(double(z)) < 5.0 * tolerance;
            in += found && std::fabs(double(z)) <= tolerance ? 1 : 0;
            const tRGB expected = found ? Expected(z, tolerance) : tRGB{70, 70, 70};
            EXPECT_EQ(ColourOf(*compared[i]), expected) << what << ", point " << i;
        }
        wchar_t share[64];
        std::swprintf(share, 64, L"In Tolerance: %.3f%%", double(in) * 100.0 / double(compared.size()));
        EXPECT_EQ(Label(0), share) << what;
    };
    check(kTolerance, "the first run");
    // Goes wider than the first run, back to it, narrower, then wider than anything before, to 0
    // where nothing is found, and up again. Each step would show deviations wrongly kept or
    // wrongly dropped by the one before.
    for (double tolerance : {2e-4, 5e-5, 1e-5, 1.5e-3, 0.0, 3e-4})
    {
        SetTolerance(tolerance);
        check(tolerance, "a typed tolerance");
    }
    // Nothing has changed since the last typed tolerance, so measuring anew must give the same
    // picture.
    PressPageControl(L"Update");
    check(3e-4, "Update");

    // A vertex moved, then a point hidden: Update measures again.
    scan->GetMesh()->GetVertex(7)->SetPosition(t3DPoint<float>(-0.04f + 0.005f * 7.0f, 0.0f, 0.0001f));
    // From 1.5 mm down to 0.1 mm, which is within the current tolerance of 0.3 mm, so both colour
    // and share have to change. The x position is kept, so the vertex stays over the face.
    PressPageControl(L"Update");
    check(3e-4, "a vertex moved");
    // Shrinks the total from thirteen compared points to twelve.
    cloud->GetCloud()->m_Points[1].SetVisible(false);
    PressPageControl(L"Update");
    check(3e-4, "a point hidden");
    ClosePage(swPropertyManagerPageClose_Okay);
}

TEST_F(ComparePageTest, ConfirmedColoursGoToTheScaleTheRegistryAndTheScan)
{
    cPartGeometry::Of(*m_Part)->AddBody(MakeTopFaceBox().p);
    cMeshObject* scan = AddScan({0.0f});
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    // Copies, so they keep their values while the scale is edited. Index 3 is the middle of the
    // seven colours and index 0 an outermost one.
    const ColorRGBA outer = theApp.m_ColourScheme.GetColour(0);
    const ColorRGBA inTolerance = theApp.m_ColourScheme.GetColour(3);

    // The third row, "In tolerance", through its "Edit ..." button and the colour chooser.
    m_Answers.Push(stAnswer{16007, {}, L"", 0});
    m_Answers.Push(stAnswer{IDOK, {}, L"", RGB(0, 100, 0)});
    // Queued before the button is pressed, because the dialogs run inside that call. The answers
    // are taken in turn: the editor's row button, the colour chooser with the new green, then OK
    // in the editor.
    m_Answers.Push(stAnswer{IDOK, {}, L"", 0});
    PressPageControl(L"Edit colours ...");
    EXPECT_FLOAT_EQ(theApp.m_ColourScheme.GetColour(3).g, 100.0f / 255.0f);
    EXPECT_EQ(theApp.m_ColourScheme.GetColour(3).r, 0.0f);
    // Taken after the edit, so it follows the changed scale; the scan must already show it without
    // pressing Update.
    const tRGB edited = Expected(0.0f, kTolerance);
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(0)), edited);
    EXPECT_EQ(edited[0], 0);
    // Brightened by 1.4, a green of 100 comes out near 140.
    EXPECT_GT(edited[1], 100);
    std::array<std::uint32_t, 7> packed{};
    // Passed in as the room available and returned as the bytes stored: seven colours of four
    // bytes each are 28.
    DWORD length = sizeof packed;
    ASSERT_TRUE(theApp.GetSettings()->GetBinary(L"Preferences", L"CompareColours", packed.data(), &length));
    EXPECT_EQ(length, 28u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(packed[std::size_t(i)], theApp.m_ColourScheme.GetPackedColours()[i]) << i;
    EXPECT_EQ(packed[3] & 0x0000FFu, 0u);
    EXPECT_EQ(theApp.m_ColourScheme.GetColour(0).r, outer.r) << "the outer colours are not edited";

    // Cancel changes nothing.
    m_Answers.Push(stAnswer{IDCANCEL, {}, L"", 0});
    PressPageControl(L"Edit colours ...");
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(0)), edited);
    // The scale belongs to the application and outlives this test, so the old middle colour is put
    // back for the tests after it.
    theApp.m_ColourScheme.SetColour(3, inTolerance);
    ClosePage(swPropertyManagerPageClose_Okay);
}

TEST_F(ComparePageTest, WithoutBodiesTheScansShowTheirObjectColourAndNoShare)
{
    cMeshObject* scan = AddScan({0.0f, 0.001f});
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);
    // Having no body still counts as a finished computation; it ends in a message instead of a
    // share.
    EXPECT_TRUE(m_Page->IsComputed());
    EXPECT_TRUE(m_Page->GetComparedBodies().empty());
    // Channels run from 0 to 1, and adding 0.5 rounds to the nearest byte. Neither the scale nor
    // the brightening takes part here.
    const ColorRGBA& front = *scan->GetDrawOptions()->GetFrontColor();
    const tRGB object = {std::uint8_t(front.r * 255.0f + 0.5f), std::uint8_t(front.g * 255.0f + 0.5f),
                         std::uint8_t(front.b * 255.0f + 0.5f)};
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(1)), object);
    EXPECT_EQ(Label(0), L"Nothing to compare against: there is no visible body.");
    ClosePage(swPropertyManagerPageClose_Okay);
    EXPECT_EQ(ColourOf(*scan->GetMesh()->GetVertex(1)), (tRGB{kOwnColour[0], kOwnColour[1], kOwnColour[2]}));
}

TEST_F(ComparePageTest, ClosingWhileTheInstantCompareIsOnKeepsTheVertexColoursDrawn)
{
    cPartGeometry::Of(*m_Part)->AddBody(MakeTopFaceBox().p);
    cMeshObject* scan = AddScan({0.0f});
    // Switched on before the page opens. On closing, the flag for vertex colours then stays set,
    // while without the instant compare closing clears it.
    m_Document->SetInstantCompare(true);
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ClosePage(swPropertyManagerPageClose_Okay);
    EXPECT_TRUE(scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    // Leaves the document without instant compare before the fixture takes it down.
    m_Document->SetInstantCompare(false);
}

TEST_F(ComparePageTest, HidingTheBodiesPassesOverABodyTheHostRefuses)
{
    const CComPtr<cBody> first = MakeTopFaceBox();
    const CComPtr<cBody> last = MakeBox(gp_Pnt(0.2, 0, 0), gp_Pnt(0.3, 0.1, 0.1));
    // A body of someone else's that answers every hide with an error.
    const CComPtr<cTessellatedBody> refusing = MakeHostObject<cTessellatedBody>(std::vector<stFaceCoordinates>{});
    // The refusing body stands in the middle on purpose: a loop that gave up at the first error
    // would leave the last box shown. The casts bring the two body classes to the one interface
    // the list needs.
    for (IBody2* body : {static_cast<IBody2*>(first.p), static_cast<IBody2*>(refusing.p), static_cast<IBody2*>(last.p)})
        cPartGeometry::Of(*m_Part)->AddBody(body);
    AddScan({0.0f});
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    // The refusing body is still a compared body; its error affects hiding alone.
    ASSERT_EQ(m_Page->GetComparedBodies().size(), 3u);
    EXPECT_TRUE(first->IsHidden());
    EXPECT_TRUE(last->IsHidden());
    ClosePage(swPropertyManagerPageClose_Okay);
    // Giving the bodies back has to get past the refusing one as well.
    EXPECT_FALSE(first->IsHidden());
    EXPECT_FALSE(last->IsHidden());
}

TEST_F(ComparePageTest, ThePageHoldsTheAnalysisGroupAndItsSevenControls)
{
    AddScan({0.0f});
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Title(), L"Compare");
    ASSERT_EQ(Shown()->Groups().size(), 1u);
    EXPECT_EQ(Shown()->Groups()[0]->Caption(), L"Analysis");
    // One row per control, in the order the page creates them. The id 21 occurs twice, for the
    // result and the range, so the rows are matched by position and not by id.
    struct stControl
    {
        long id;
        short type;
        const wchar_t* caption;
        short leftAlign;
    };
    const stControl expected[] = {
        {17, swControlType_Label, L"Tolerance (+/-)", 1},   {18, swControlType_Numberbox, L"Zero range tolerance", 1},
        {19, swControlType_Button, L"Update", 2},           {21, swControlType_Label, L"", 1},
        {20, swControlType_Bitmap, L"Inspection bar", 1},   {21, swControlType_Label, L"", 2},
        {24, swControlType_Button, L"Edit colours ...", 2},
    };
    const std::vector<cPageControl*> controls = Shown()->Controls();
    // Fatal, because the loop below indexes the table by the page's own number of controls.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        EXPECT_EQ(controls[i]->Id(), expected[i].id) << i;
        EXPECT_EQ(controls[i]->Type(), expected[i].type) << i;
        EXPECT_EQ(controls[i]->LeftAlign(), expected[i].leftAlign) << i;
        // The first label has a fixed text. The two others show the result and the range, which
        // depend on the scan, so their captions are left out.
        if (controls[i]->Type() != swControlType_Label || i == 0)
        {
            EXPECT_EQ(controls[i]->Caption(), expected[i].caption) << i;
        }
        EXPECT_TRUE(controls[i]->IsVisible() && controls[i]->IsEnabled()) << i;
    }
    EXPECT_EQ(Control(L"Zero range tolerance")->Units(), swNumberBox_Length);
    EXPECT_FALSE(Control(L"Inspection bar")->Bitmaps().empty());
    ClosePage(swPropertyManagerPageClose_Okay);
}

TEST_F(ComparePageTest, CompareOpensOnlyOnShownScansAndAPageThatCannotOpenKeepsNone)
{
    cMeshObject* scan = AddScan({0.0f});
    // Hidden after it was added, so the document does contain a scan, but none that the command
    // may take.
    scan->SetVisible(false);
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(m_Page->GetCompareList().empty());

    // A page whose host page is gone cannot open: the scans it was given go back.
    scan->SetVisible(true);
    // Takes the host page away while the page object itself stays, so opening fails only after the
    // scans have been handed over.
    m_Page->ReleasePage();
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(m_Page->GetCompareList().empty());
    // The switch to vertex colours must not be left behind on a scan that no page is showing.
    EXPECT_FALSE(scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
}

TEST_F(ComparePageTest, ADocumentClearedUnderTheOpenPageLeavesItNoScanToReach)
{
    cPartGeometry::Of(*m_Part)->AddBody(MakeTopFaceBox().p);
    AddScan({0.0f});
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_EQ(m_Page->GetCompareList().size(), 1u);
    // The page's list refers to scans of the document, so it must be empty once they are cleared;
    // closing afterwards has nothing left to restore and still has to work.
    m_Document->Reset();
    EXPECT_TRUE(m_Page->GetCompareList().empty());
    ClosePage(swPropertyManagerPageClose_Okay);
    EXPECT_FALSE(m_Page->IsActive());
}

TEST_F(ComparePageTest, AnAssemblyComparesItsPartComponentsAtTheirPlacements)
{
    std::string error;
    // Both parts get the same 10 mm box at their own origin, so any difference in position comes
    // from the placements given below.
    cModelDoc* left = NewPart();
    cModelDoc* right = NewPart();
    const gp_Pnt low(0, 0, 0), high(0.01, 0.01, 0.01);
    cPartGeometry::Of(*left)->AddBody(MakeBox(low, high).p);
    cPartGeometry::Of(*right)->AddBody(MakeBox(low, high).p);
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    cComponent* leftComponent = assembly->AddComponent(*left, stMathTransform::Translation(1, 0, 0));
    assembly->AddComponent(*right, stMathTransform::Translation(0, 2, 0));

    // Called directly: neither a scan nor an open page is needed to build the reference.
    m_Page->BuildReferenceMesh();
    ASSERT_NE(m_Page->GetReferenceMesh(), nullptr);
    EXPECT_EQ(m_Page->GetComparedBodies().size(), 2u);
    // Asks the page for its mesh on every call, because building again may replace it.
    auto bounds = [&] {
        tAlignedBBox<float> b;
        const cMesh& mesh = *m_Page->GetReferenceMesh();
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            b.AddPoint(mesh.GetVertex(i)->GetPosition());
        return b;
    };
    // The left box spans x from 1 to 1.01 and y up to 0.01, the right one x from 0 to 0.01 and y
    // from 2 to 2.01. Together they reach from x = 0 to 1.01 and up to y = 2.01.
    tAlignedBBox<float> both = bounds();
    EXPECT_NEAR(both.min.x, 0.0f, 1e-6f);
    EXPECT_NEAR(both.max.x, 1.01f, 1e-6f);
    // Near 2 neighbouring floats are about 2.4e-7 apart, so the allowance of 1e-6 covers a few
    // rounding steps.
    EXPECT_NEAR(both.max.y, 2.01f, 1e-6f);

    // Edited in context: only that part's bodies.
    assembly->EditInContext(leftComponent);
    m_Page->BuildReferenceMesh();
    EXPECT_EQ(m_Page->GetComparedBodies().size(), 1u);
    const tAlignedBBox<float> own = bounds();
    // Still at x = 1: the part is compared at its place in the assembly, not in its own
    // coordinates. The upper limit of y shows that the right box is gone.
    EXPECT_NEAR(own.min.x, 1.0f, 1e-6f);
    EXPECT_NEAR(own.max.y, 0.01f, 1e-6f);
    assembly->EditInContext(nullptr);
}

TEST_F(ComparePageTest, HelpAsksForTheCompareTopicInAPlainLanguageCode)
{
    const std::wstring language = theApp.m_LanguageCode;
    // The code set, then the one expected in the address. One with an ampersand would add a
    // parameter of its own, so it falls back to English, as do the empty one and the one of nine
    // letters; "zh2" shows that digits are accepted.
    const std::pair<const wchar_t*, const wchar_t*> codes[] = {
        {L"de", L"de"}, {L"de&what=x", L"en"}, {L"", L"en"}, {L"abcdefghi", L"en"}, {L"zh2", L"zh2"}};
    for (const auto& [code, expected] : codes)
    {
        // Forgets the request of the round before, so that exactly one is expected in every round.
        ClearShellExecuteRequests();
        theApp.m_LanguageCode = code;
        VARIANT_BOOL handled = VARIANT_FALSE;
        EXPECT_EQ(m_Page->OnHelp(&handled), S_OK);
        EXPECT_EQ(handled, VARIANT_TRUE);
        ASSERT_EQ(ShellExecuteRequests().size(), 1u);
        // Compares the end of the address, so nothing may follow the language code.
        EXPECT_TRUE(ShellExecuteRequests()[0].file.ends_with(std::wstring(L"?what=compare&lang=") + expected))
            << std::string(code, code + std::wcslen(code));
    }
    theApp.m_LanguageCode = language;
    ClearShellExecuteRequests();
}

// The colouring alone: as many chunks as asked for, each point in exactly one, the same colours
// whatever the count.
// A scan of a cylinder's side with Gaussian noise on its radius, compared against host cylinders
// of the same and of a larger radius: the share in tolerance is the Gaussian's, so the host's
// tessellation adds no bias a user would see in the result.
struct stCylinderShareCase
{
    const char* what;
    double bodyRadius; // metres
    // The noise has a deviation of 0.03 mm. At the same radius the tolerance of 0.05 mm is 1.667
    // deviations to each side, which holds 90.44 %. With the body 0.05 mm larger, the noise has to
    // lie between 0 and 0.1 mm, which is just under half.
    double trueShare;  // percent
    // Drawing 20000 points scatters the share by about 0.2 and 0.35 points in the two cases, so
    // these limits leave room for that and little for a bias.
    double allowed;    // percentage points
};

// Joins the page fixture with the case parameter; set-up runs anew for each case, so the two
// bodies do not meet in one part.
class CylinderShareTest : public ComparePageTest, public ::testing::WithParamInterface<stCylinderShareCase>
{
};

TEST_P(CylinderShareTest, TheShareInToleranceIsTheNoisesOwn)
{
    const stCylinderShareCase& c = GetParam();
    constexpr double kScanRadius = 0.0085, kNoise = 3e-5, kHeight = 0.02;
    cPartGeometry::Of(*m_Part)->AddBody(
        MakeHostObject<cBody>(
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -kHeight / 2), gp_Dir(0, 0, 1)), c.bodyRadius, kHeight)
                .Shape())
            .p);
    // A fixed seed gives the same scan in every run, so the result does not flicker around the
    // allowed limit.
    std::mt19937_64 random(20261228);
    std::normal_distribution<double> noise(0.0, kNoise);
    // The points keep to 8 mm on either side of the middle while the cylinder reaches 10 mm. The
    // end faces are then at least 2 mm away and the side is the nearest surface.
    std::uniform_real_distribution<double> turn(0.0, 2 * std::numbers::pi), along(-0.4 * kHeight, 0.4 * kHeight);
    auto* scan = new cMeshObject(ProcessorCount);
    for (int i = 0; i < 20000; ++i)
    {
        // Angle, radius and height are drawn from one generator, so changing their order changes
        // the whole sample.
        const double a = turn(random), r = kScanRadius + noise(random);
        Paint(*scan->GetMesh()->AddVertex(float(r * std::cos(a)), float(r * std::sin(a)), float(along(random)), false,
                                          0.0f));
    }
    ASSERT_TRUE(m_Document->GetScene().AddObject(scan));
    ASSERT_EQ(m_Addin->OnCompare(), S_OK);
    ASSERT_NE(Shown(), nullptr);
    const std::wstring label = Label(0);
    const std::wstring prefix = L"In Tolerance: ";
    // Makes sure that the label shows a share and not a message before the number is read from it.
    ASSERT_EQ(label.rfind(prefix, 0), 0u) << std::string(label.begin(), label.end());
    // Reading stops by itself at the percent sign.
    const double share = std::wcstod(label.c_str() + prefix.size(), nullptr);
    EXPECT_NEAR(share, c.trueShare, c.allowed) << c.what;
    ClosePage(swPropertyManagerPageClose_Cancel);
}

INSTANTIATE_TEST_SUITE_P(CompareAgainstHostCylinders, CylinderShareTest,
                         ::testing::Values(stCylinderShareCase{"same radius", 0.0085, 90.44, 1.0},
                                           stCylinderShareCase{"0.05 mm larger", 0.00855, 49.98, 2.0}));

TEST(CompareDeviation, TwoAndSixteenChunksGiveTheSameColours)
{
    cMeshObject reference(ProcessorCount);
    cPointEvaluator* evaluator = EvaluateOneTriangle(reference);
    ASSERT_NE(evaluator, nullptr);

    std::vector<tVector3f> points;
    // Heights run from -0.15 to 0.149 mm in steps of a micrometre, so they fall on both sides of
    // the 0.05 mm tolerance and within the search radius of 0.25 mm.
    for (int i = 0; i < 3000; ++i)
        points.emplace_back(0.0005f * float(i % 40) - 0.01f, 0.0003f * float(i % 17), 1e-6f * float(i % 300 - 150));
    std::vector<stCompareChunk> chunks;
    std::vector<stCompareColour> colours;
    std::vector<tRGB> first;
    std::uint64_t firstIn = 0;
    // The chunk and colour vectors are used again for the second count, so the calls have to bring
    // them to the right size themselves.
    for (unsigned count : {2u, 16u})
    {
        // New in each round, so the second count really searches and cannot take over deviations
        // found with the first.
        cCompareDeviations deviations;
        deviations.Search(1, points, *evaluator, 5 * 5e-5, chunks, count);
        ASSERT_EQ(chunks.size(), count);
        // Chunk 0 takes the first run of points, so chunk 1 begins with the point one run length
        // in. This needs more points than fit into a single run, or the chunk would be empty.
        EXPECT_EQ(chunks[1].points.front(), stCompareChunk::RunLength) << "run k goes to chunk k mod N";
        const std::uint64_t in = deviations.Colour(5e-5, kDeviationRangeFactor * 5e-5, theApp.m_ColourScheme, colours);
        std::vector<tRGB> rgb;
        for (const stCompareColour& c : colours)
            rgb.push_back({c.red, c.green, c.blue});
        if (first.empty())
        {
            // The round with two chunks supplies the colours and the count that the one with
            // sixteen has to repeat exactly.
            first = rgb;
            firstIn = in;
        }
        else
        {
            EXPECT_EQ(rgb, first);
            EXPECT_EQ(in, firstIn);
        }
    }
    // Keeps the comparison meaningful: with none or all of the points in tolerance, equal counts
    // would prove little.
    EXPECT_GT(firstIn, 0u);
    EXPECT_LT(firstIn, points.size());
}

} // namespace
