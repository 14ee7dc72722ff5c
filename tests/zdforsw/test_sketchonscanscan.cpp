// The part document as the 3D sketch sees it: the scan meshes in use, the scan point under a view
// pixel, the nearest scan point, the host sketches' points to snap to, and the real-time deviation
// display with its range text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/pages/cpagecontrol.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "render/view/czdwtransformation.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"
#include "tests/zdforsw/addintest.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/sketch3d/csketchdeviationdisplay.h"
#include "zdforsw/pages/sketch3d/hostsketchsnappoints.h"
#include "zdforsw/pages/sketch3d/scanmeshesinuse.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{
// A part with scans that are 10 cm squares (100 x 100 grid cells of 1 mm) facing +z.
class SketchOnScanScan : public cPartDocumentTest
{
protected:
    cMeshObject* AddScan(float height, bool shown = true, bool transparent = false)
    {
        auto* object = new cMeshObject(ProcessorCount);
        cMesh& mesh = *object->GetMesh();
        meshtest::BuildWeldedGrid(mesh, 100);
        mesh.Scale(0.001f);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->z = height;
        mesh.FinishMesh(true);
        EXPECT_TRUE(m_Document->GetScene().AddObject(object));
        object->SetVisible(shown);
        object->GetDrawOptions()->SetTransparent(transparent);
        return object;
    }

    // A view from +z, 10 pixels per millimetre, the world origin at pixel (0, 1000).
    static cZDWTransformation FrontView()
    {
        tMatrix34d front;
        front.At(1, 1) = -1.0;
        front.At(2, 2) = -1.0;
        front.SetTranslation(tVector3d(0.0, 1000.0, 0.0));
        cZDWTransformation view;
        view.Set(front, 10000.0);
        return view;
    }
};
} // namespace

// Through the evaluators' trees and triangle by triangle the same point; the hidden mesh and, while
// transparent meshes are ignored, the transparent one in front are passed.
TEST_F(SketchOnScanScan, PickingFindsTheNearestScanInUse)
{
    AddScan(0.0f);
    cMeshObject* hidden = AddScan(0.03f, false);
    cMeshObject* transparent = AddScan(0.02f, true, true);
    const cZDWTransformation view = FrontView();

    const std::vector<stScanMeshInUse> ignoring = CollectScanMeshesInUse(*m_Document, true);
    ASSERT_EQ(ignoring.size(), 1u);
    ASSERT_NE(ignoring[0].evaluator, nullptr);
    EXPECT_TRUE(ignoring[0].evaluator->IsReady());
    const tVertex<float> throughTree = PickScanAtPixel(ignoring, view, 437, 571);
    std::vector<stScanMeshInUse> bruteForce = ignoring;
    bruteForce[0].evaluator = nullptr;
    const tVertex<float> oneByOne = PickScanAtPixel(bruteForce, view, 437, 571);
    EXPECT_NEAR(throughTree.x, 0.0437, 1e-6);
    EXPECT_NEAR(throughTree.y, 0.0429, 1e-6);
    EXPECT_EQ(throughTree.z, 0.0f);
    EXPECT_EQ(throughTree.x, oneByOne.x);
    EXPECT_EQ(throughTree.y, oneByOne.y);
    EXPECT_EQ(throughTree.z, oneByOne.z);

    const std::vector<stScanMeshInUse> all = CollectScanMeshesInUse(*m_Document, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].object, transparent);
    EXPECT_FLOAT_EQ(PickScanAtPixel(all, view, 437, 571).z, 0.02f);
    for (const stScanMeshInUse& m : all)
        EXPECT_NE(m.object, hidden);

    EXPECT_EQ(PickScanAtPixel(all, view, 1200, 571).x, FLT_MAX); // beside the scans
    tVector3d closest;
    ASSERT_TRUE(FindClosestScanPoint(ignoring, tVector3d(0.15, 0.05, 0.01), closest));
    EXPECT_NEAR(closest.x, 0.1, 1e-6);
    EXPECT_NEAR(closest.z, 0.0, 1e-6);
    EXPECT_FALSE(FindClosestScanPoint({}, tVector3d(0, 0, 0), closest));
}

TEST_F(SketchOnScanScan, InspectionBarShowsTheRangeAndANegativeToleranceBecomesZero)
{
    AddScan(0.0f);
    int redraws = 0;
    cSketchDeviationDisplay display([this] { return m_Document; }, [&] { ++redraws; });
    const CComPtr<cPageControl> box = MakeHostObject<cPageControl>(nullptr, 28, 8, L"", 2, 3, L"");
    const CComPtr<cPageControl> label = MakeHostObject<cPageControl>(nullptr, 30, 1, L"", 1, 3, L"");
    const CComPtr<cPageControl> bar = MakeHostObject<cPageControl>(nullptr, 29, 14, L"", 2, 3, L"");
    VARIANT_BOOL ranged = VARIANT_FALSE;
    box->SetRange2(3, -1.0, 1.0, VARIANT_TRUE, 1e-5, 1e-4, 1e-6, &ranged);
    display.SetControls({static_cast<IPropertyManagerPageNumberbox*>(box.p),
                         static_cast<IPropertyManagerPageControl*>(bar.p),
                         static_cast<IPropertyManagerPageLabel*>(label.p), nullptr});
    theApp.GetSettings()->DeleteValue(cSketchDeviationDisplay::ToleranceKey, cSketchDeviationDisplay::ToleranceName);
    display.LoadTolerance();
    EXPECT_EQ(box->NumberValue(), 5e-05);

    // A millimetre part: the numbers in millimetres, each followed by the unit's name.
    const std::wstring unit = m_Document->GetLengthUnitString();
    ASSERT_FALSE(unit.empty());
    const std::wstring range = L"Min: -0.250" + unit + L" / Max: 0.250" + unit;
    display.UpdateInspectionBar(true, true);
    EXPECT_EQ(label->Caption(), range);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(box->IsEnabled());
    display.UpdateInspectionBar(false, true);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(label->Caption(), range); // kept while off
    const int before = redraws;
    display.UpdateInspectionBar(false, false);
    EXPECT_EQ(redraws, before + 1);

    std::vector<cPrimitive> sketch;
    box->SetNumberValue(-0.1);
    display.OnToleranceChanged(sketch);
    EXPECT_EQ(box->NumberValue(), 0.0);
    EXPECT_EQ(display.GetTolerance(), 0.0);
    double stored = 1.0;
    ASSERT_TRUE(theApp.GetSettings()->GetDouble(cSketchDeviationDisplay::ToleranceKey,
                                                cSketchDeviationDisplay::ToleranceName, stored));
    EXPECT_EQ(stored, 0.0);
    theApp.GetSettings()->DeleteValue(cSketchDeviationDisplay::ToleranceKey, cSketchDeviationDisplay::ToleranceName);
}

// On: a point on the scan takes the in-tolerance colour brightened by 1.3, one far above it the
// grey; off: nothing is measured and the colours stay.
TEST_F(SketchOnScanScan, RealTimeDeviationColoursTheSketchPointsOnlyWhileOn)
{
    AddScan(0.0f);
    cSketchDeviationDisplay display([this] { return m_Document; }, [] {});
    std::vector<cPrimitive> sketch(2);
    for (cPrimitive& p : sketch)
        p.type = cPrimitive::TypePoint;
    sketch[0].vertex[0].SetPosition(tVector3d(0.05, 0.05, 0.0));
    sketch[1].vertex[0].SetPosition(tVector3d(0.05, 0.05, 0.01));

    display.Measure(sketch, nullptr);
    EXPECT_EQ(sketch[0].vertex[0].red, 0);
    display.OnRealTimeSwitched(true, sketch);
    ASSERT_TRUE(display.IsOn());
    std::uint8_t red = 0, green = 0, blue = 0;
    theApp.m_ColourScheme.GetDeviationColour(0.0f, display.GetTolerance(), 5.0 * display.GetTolerance(), red, green,
                                             blue);
    auto brightened = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.3f)); };
    EXPECT_EQ(sketch[0].vertex[0].red, brightened(red));
    EXPECT_EQ(sketch[0].vertex[0].green, brightened(green));
    EXPECT_EQ(sketch[0].vertex[0].blue, brightened(blue));
    EXPECT_EQ(sketch[1].vertex[0].red, 65);

    display.OnRealTimeSwitched(false, sketch);
    sketch[1].vertex[0].SetPosition(tVector3d(0.05, 0.05, 0.0));
    display.Measure(sketch, &sketch[1]);
    EXPECT_EQ(sketch[1].vertex[0].red, 65);
}

// Edited colours go into the scale's five editable entries and into "CompareColours", also while
// real-time deviation is off.
TEST_F(SketchOnScanScan, EditedColoursAreStoredInTheScaleAndTheSettings)
{
    cSketchDeviationDisplay display([this] { return m_Document; }, [] {});
    const cInspectionColouring saved = theApp.m_ColourScheme;
    std::vector<cPrimitive> sketch;
    display.ApplyEditedColours({0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x102030}, sketch);
    EXPECT_EQ(theApp.m_ColourScheme.GetColour(1).r, 1.0f);
    EXPECT_EQ(theApp.m_ColourScheme.GetColour(3).b, 1.0f);
    EXPECT_NEAR(theApp.m_ColourScheme.GetColour(5).r, 0x30 / 255.0, 1e-6);
    std::uint32_t stored[cInspectionColouring::kColourCount] = {};
    DWORD length = sizeof stored;
    ASSERT_TRUE(theApp.GetSettings()->GetBinary(L"Preferences", L"CompareColours", stored, &length));
    EXPECT_EQ(length, sizeof stored);
    EXPECT_EQ(stored[2] & 0xFFFFFFu, 0x00FF00u);
    theApp.m_ColourScheme = saved;
    theApp.m_ColourScheme.PackColours();
    theApp.GetSettings()->SetBinary(L"Preferences", L"CompareColours", theApp.m_ColourScheme.GetPackedColours(),
                                    sizeof stored);
}

namespace
{
// A part with the host's sketch geometry.
class SketchOnScanHostSketches : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        InstallPartGeometry(*m_App);
        ASSERT_NE(LoadThroughHost(), nullptr);
        m_Part = NewPart();
        CComPtr<IDispatch> manager, utility;
        m_Part->get_SketchManager(&manager);
        m_Manager = manager;
        m_App->GetMathUtility(&utility);
        m_Utility = utility;
        ASSERT_TRUE(m_Manager && m_Utility);
    }
    // A sketch on the plane with one point at (x, y) of the sketch; left open when asked.
    void PointSketch(const wchar_t* plane, double x, double y, bool close = true)
    {
        std::string error;
        ASSERT_TRUE(cPartGeometry::Of(*m_Part)->OpenSketch(plane, error)) << error;
        CComPtr<ISketchPoint> point;
        ASSERT_EQ(m_Manager->CreatePoint(x, y, 0.0, &point), S_OK);
        if (close)
            m_Manager->InsertSketch(VARIANT_TRUE);
    }
    void Show(const wchar_t* name, bool shown)
    {
        for (const CComPtr<IFeature>& feature : GetModelFeatures(static_cast<IModelDoc2*>(m_Part)))
        {
            CComBSTR featureName;
            feature->get_Name(&featureName);
            if (std::wstring(featureName) == name)
                feature->put_Visible(shown ? swVisibilityStateShown : swVisibilityStateHide);
        }
    }
    std::vector<tVector3d> Collect()
    {
        CComPtr<ISketch> active;
        m_Manager->get_ActiveSketch(&active);
        return CollectHostSketchSnapPoints(static_cast<IModelDoc2*>(m_Part), m_Utility, active);
    }

    cModelDoc* m_Part = nullptr;
    CComQIPtr<ISketchManager> m_Manager;
    CComQIPtr<IMathUtility> m_Utility;
};

void ExpectPoint(const tVector3d& a, const tVector3d& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}
} // namespace

// The sketch open for drawing is a feature of the tree like the others and is mapped as they are.
TEST_F(SketchOnScanHostSketches, OnlyShownSketchesCountMappedThroughTheirFramesTheOpenOneToo)
{
    PointSketch(L"Top Plane", 0.01, 0.02);
    PointSketch(L"Front Plane", 0.03, 0.04);
    Show(L"Sketch1", false);
    std::vector<tVector3d> points = Collect();
    ASSERT_EQ(points.size(), 1u);
    ExpectPoint(points[0], tVector3d(0.03, 0.04, 0.0));

    Show(L"Sketch1", true);
    points = Collect();
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], tVector3d(0.01, 0.0, -0.02)); // the Top plane's sketch y runs along the model's -z

    PointSketch(L"Right Plane", 0.05, 0.06, false);
    points = Collect();
    ASSERT_EQ(points.size(), 3u);
    ExpectPoint(points[2], tVector3d(0.0, 0.06, -0.05)); // the Right plane's sketch x runs along the model's -z
    m_Manager->InsertSketch(VARIANT_TRUE);
}
