// The document calls that make reference geometry and features from the selection: three-point
// and offset planes, axes and points, hiding, planar surfaces and revolves of a named sketch
// line; sketch snapping as the user's preference says; and an assembly editing a part in context.
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "tests/platform_host/hostarrays.h"
#include "tests/platform_host/hosttest.h"

namespace
{
// The base SetUp runs first because it provides m_App. The geometry is installed on the
// application before the part is created, and Geometry() dereferences what cPartGeometry::Of
// returns for that part without a check, so the order of these calls matters to every test that
// uses it.
class DocumentCallsTest : public cHostTest
{
protected:
    void SetUp() override
    {
        cHostTest::SetUp();
        InstallPartGeometry(*m_App);
        m_Part = NewPart();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // use m_Part without a null check of their own.
        ASSERT_NE(m_Part, nullptr);
    }
    cPartGeometry& Geometry() { return *cPartGeometry::Of(*m_Part); }
    // Takes the document as a parameter because the last test asks both the assembly and the part
    // for their manager and compares the two pointers.
    CComPtr<IFeatureManager> Features(cModelDoc& document)
    {
        CComPtr<IDispatch> manager;
        document.get_FeatureManager(&manager);
        return Query<IFeatureManager>(manager);
    }
    // Replaces the selection: it is cleared once, then each name is appended to it. ASSERT_TRUE
    // returns from this helper only, so after a name that is not found the calling test goes on
    // with the names selected before it.
    void Select(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items)
    {
        m_Part->ClearSelection();
        for (const auto& [name, type] : items)
            ASSERT_TRUE(m_Part->SelectByName(name, type, true, 0)) << WideToUtf8(name);
    }
    // Makes a full turn (2 pi) from the current selection. The call has to return S_OK even when
    // it refuses, so a refusal shows only as an empty returned object, and that is what callers
    // test.
    CComPtr<IDispatch> RevolveSelected(bool solid, bool thin = false)
    {
        CComPtr<IDispatch> made;
        EXPECT_EQ(Features(*m_Part)->FeatureRevolve2(VARIANT_TRUE, solid, thin, VARIANT_FALSE, VARIANT_FALSE,
                                                     VARIANT_FALSE, 0, 0, 6.283185307179586, 0, VARIANT_FALSE,
                                                     VARIANT_FALSE, 0.01, 0.01, 0, 0, 0, VARIANT_TRUE, VARIANT_TRUE,
                                                     VARIANT_TRUE, &made),
                  S_OK);
        return made;
    }
    cModelDoc* m_Part = nullptr;
};

TEST_F(DocumentCallsTest, PlanesAxesAndPointsAreMadeFromTheSelection)
{
    // Three points: a feature that is also the plane.
    const double p1[3] = {0, 0, 0.01}, p2[3] = {1, 0, 0.01}, p3[3] = {0, 1, 0.01}, p4[3] = {2, 0, 0.01};
    CComPtr<IDispatch> fixed, collinear;
    ASSERT_EQ(m_Part->CreatePlaneFixed2(p1, p2, p3, VARIANT_FALSE, &fixed), S_OK);
    ASSERT_TRUE(Query<IFeature>(fixed));
    ASSERT_TRUE(Query<IRefPlane>(fixed));
    // p1, p2 and p4 all have y = 0 and z = 0.01, so they lie on one line and fix no plane; the
    // result has to stay empty.
    m_Part->CreatePlaneFixed2(p1, p2, p4, VARIANT_FALSE, &collinear);
    EXPECT_FALSE(collinear);
    // An offset of the selected plane: 264 is against its normal.
    CComPtr<IDispatch> offset, unselected;
    Select({{L"Top Plane", L"PLANE"}});
    Features(*m_Part)->InsertRefPlane(264, 0.02, 0, 0.0, 0, 0.0, &offset);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(cRefPlane::FromInterface(offset)->Frame().Location().Y(), -0.02, 1e-15);
    // The log holds the first two arguments of the call, and exactly one entry may match them.
    EXPECT_EQ(m_App->Log().Count(L"IFeatureManager::InsertRefPlane(264, 0.02)"), 1u);
    m_Part->ClearSelection();
    Features(*m_Part)->InsertRefPlane(8, 0.02, 0, 0.0, 0, 0.0, &unselected);
    EXPECT_FALSE(unselected);
    // The axis where two planes meet, and where it meets a third.
    VARIANT_BOOL axis = VARIANT_FALSE;
    // Nothing is selected since the ClearSelection above, so there are no planes to intersect and
    // no axis is made.
    m_Part->InsertAxis2(VARIANT_TRUE, &axis);
    EXPECT_FALSE(axis);
    Select({{L"Front Plane", L"PLANE"}, {L"Right Plane", L"PLANE"}});
    m_Part->InsertAxis2(VARIANT_TRUE, &axis);
    ASSERT_TRUE(axis);
    // AtReverse(0) is the newest feature. Its name is read from it rather than written out, so the
    // test does not depend on how axes are numbered.
    const cFeature* axisFeature = m_Part->Features().AtReverse(0);
    EXPECT_EQ(axisFeature->TypeName(), L"RefAxis");
    Select({{axisFeature->Name().c_str(), L"AXIS"}, {L"Top Plane", L"PLANE"}});
    CComVariant points;
    Features(*m_Part)->InsertReferencePoint(6, 0, 0.0, 1, &points);
    ASSERT_EQ(Elements<IDispatch>(points).size(), 1u);
    // The axis lies in the Front and Right planes, and the Top Plane cuts it where all three
    // default planes meet, at the origin.
    EXPECT_LT(cRefPoint::FromInterface(Elements<IDispatch>(points).front())->Point().Distance(gp_Pnt(0, 0, 0)), 1e-12);
    // Hiding takes the selected reference geometry.
    m_Part->BlankRefGeom();
    // Nothing is selected anew for the hiding: the axis and the Top Plane picked for the point are
    // still selected. The Front Plane was dropped by the second Select, so it stays visible.
    EXPECT_TRUE(m_Part->Features().Find(L"Top Plane")->Hidden());
    EXPECT_TRUE(m_Part->Features().Find(axisFeature->Name())->Hidden());
    EXPECT_FALSE(m_Part->Features().Find(L"Front Plane")->Hidden());
}

TEST_F(DocumentCallsTest, ASketchLineSelectedByNameIsTheAxisOfASurfaceOrSolidRevolve)
{
    std::string error;
    ASSERT_TRUE(Geometry().OpenSketch(L"Right Plane", error)) << error;
    // The centre line runs along x = 0 and the other line along x = 0.005, both 0.03 long. Turned
    // about the first, the second sweeps a tube open at both ends, hence a sheet and no solid.
    Geometry().Sketches().CreateCenterLine(0, 0, 0, 0, 0.03, 0, nullptr);
    Geometry().Sketches().CreateLine(0.005, 0, 0, 0.005, 0.03, 0, nullptr);
    Geometry().Sketches().InsertSketch(VARIANT_TRUE);
    // The sketch has only two lines, so Line9 names nothing; the next check shows that an existing
    // line is also refused when the type asked for is wrong.
    EXPECT_FALSE(m_Part->SelectByName(L"Line9@Sketch1", L"EXTSKETCHSEGMENT", false, 0));
    EXPECT_FALSE(m_Part->SelectByName(L"Line1@Sketch1", L"PLANE", false, 0));
    ASSERT_TRUE(m_Part->SelectByName(L"Line1@Sketch1", L"EXTSKETCHSEGMENT", false, 0));
    EXPECT_FALSE(RevolveSelected(false, true)) << "thin revolves are not offered";
    // Works on the selection made before the refused thin revolve, so a refusal must leave the
    // selection as it was.
    ASSERT_TRUE(RevolveSelected(false));
    ASSERT_EQ(Geometry().AllBodies().size(), 1u);
    EXPECT_EQ(cBody::FromInterface(Geometry().AllBodies().front())->Type(), swSheetBody);
    // The open profile gives no solid.
    EXPECT_FALSE(RevolveSelected(true));
    m_Part->ClearSelection();
    EXPECT_FALSE(RevolveSelected(false));
}

// "FaceK@BodyN" names a face of a body of the part for a selection box; out of range, nothing.
TEST_F(DocumentCallsTest, AFaceOfABodyIsSelectedByItsNumbers)
{
    CComPtr<IDispatch> modelerObject, cylinder;
    m_App->GetModeler(&modelerObject);
    // Centre (0.02, 0.02, 0.03), axis along Z, radius 0.012 and length 0.015. The solid has three
    // faces, one round side and two caps.
    stOwnedVariant dims({0.02, 0.02, 0.03, 0, 0, 1, 0.012, 0.015});
    ASSERT_EQ(Query<IModeler>(modelerObject)->CreateBodyFromCyl(dims.v, &cylinder), S_OK);
    Geometry().AddBody(Query<IBody2>(cylinder));
    int cylinders = 0;
    // The test does not fix which number belongs to the round side; it only requires that exactly
    // one of the three faces is a cylinder.
    for (const wchar_t* name : {L"Face1@Body1", L"Face2@Body1", L"Face3@Body1"})
    {
        ASSERT_TRUE(m_Part->SelectByName(name, L"", false, 0)) << name;
        ASSERT_EQ(m_Part->Selection().Items().back().type, swSelFACES);
        const CComPtr<IFace2> face = Query<IFace2>(m_Part->Selection().Items().back().object);
        ASSERT_TRUE(face);
        CComPtr<IDispatch> surface;
        face->GetSurface(&surface);
        VARIANT_BOOL yes = VARIANT_FALSE;
        Query<ISurface>(surface)->IsCylinder(&yes);
        cylinders += yes != VARIANT_FALSE;
    }
    EXPECT_EQ(cylinders, 1);
    // Faces count from 1, so 0 and 4 both miss the three faces. There is no second body, and a
    // trailing character after the number spoils the whole name.
    for (const wchar_t* name : {L"Face4@Body1", L"Face0@Body1", L"Face1@Body2", L"Face1@Body1x"})
        EXPECT_FALSE(m_Part->SelectByName(name, L"", false, 0)) << name;
    EXPECT_FALSE(m_Part->SelectByName(L"Face1@Body1", L"PLANE", false, 0));
}

TEST_F(DocumentCallsTest, APlanarSurfaceClosesTheActiveSketchAndCoversItsLoop)
{
    // Starts as true so that the call with no sketch open has to write false itself.
    VARIANT_BOOL made = VARIANT_TRUE;
    m_Part->InsertPlanarRefSurface(&made);
    EXPECT_FALSE(made);
    std::string error;
    ASSERT_TRUE(Geometry().OpenSketch(L"Front Plane", error)) << error;
    // Corners of a 0.02 by 0.01 rectangle. The index (i + 1) % 4 takes the fourth line from (0,
    // 0.01) back to (0, 0), which closes the loop.
    const double c[4][2] = {{0, 0}, {0.02, 0}, {0.02, 0.01}, {0, 0.01}};
    for (int i = 0; i < 4; ++i)
        Geometry().Sketches().CreateLine(c[i][0], c[i][1], 0, c[(i + 1) % 4][0], c[(i + 1) % 4][1], 0, nullptr);
    m_Part->InsertPlanarRefSurface(&made);
    EXPECT_TRUE(made);
    // The test never closes the sketch itself, so an active sketch here would mean that the
    // surface call left it open.
    EXPECT_EQ(Geometry().Sketches().Active(), nullptr);
    EXPECT_EQ(Geometry().AllBodies().size(), 1u);
    // The surface is the newest feature, at 0; the sketch it was made from comes just before it,
    // at 1.
    EXPECT_EQ(m_Part->Features().AtReverse(1)->TypeName(), L"ProfileFeature");
}

TEST_F(DocumentCallsTest, SketchPointsSnapOnlyWhileTheUsersPreferenceIsOn)
{
    for (const bool snapping : {true, false})
    {
        m_App->SetUserPreferenceToggle(swSketchInference, snapping ? VARIANT_TRUE : VARIANT_FALSE);
        std::string error;
        ASSERT_TRUE(Geometry().OpenSketch(L"Front Plane", error)) << error;
        Geometry().Sketches().CreateLine(0, 0, 0, 0.01, 0, 0, nullptr);
        Geometry().Sketches().CreateLine(0.01, 0, 0, 0.01, 0.01, 0, nullptr);
        // The second line's start is made one with the first line's end only while snapping.
        const cSketch& sketch = *Geometry().Sketches().Active();
        // Points are kept in drawing order, two for each line: 1 is the first line's end and 2 the
        // second line's start. Both are at (0.01, 0) in both passes, so only the preference can
        // decide whether they share a group.
        EXPECT_EQ(sketch.Group(*sketch.Points()[2]) == sketch.Group(*sketch.Points()[1]), snapping);
        // Closes the sketch so that the next pass opens a new one and does not add to these lines.
        Geometry().Sketches().InsertSketch(VARIANT_TRUE);
    }
}

TEST_F(DocumentCallsTest, AnAssemblyEditingAPartInContextMakesItsGeometryInThePart)
{
    std::string error;
    ASSERT_TRUE(m_Part->SaveTo(PathOf("plate.sldprt"), true, error)) << error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    cComponent* component = assembly->AddComponent(*m_Part, stMathTransform::Translation(0, 0, 0.1));
    CComPtr<IDispatch> target;
    assembly->GetEditTarget(&target);
    EXPECT_EQ(target.p, assembly->AsModelDoc());
    assembly->EditInContext(component);
    // CComPtr's address-of operator expects an empty pointer, so the old target is released before
    // the variable is filled again.
    target.Release();
    assembly->GetEditTarget(&target);
    EXPECT_EQ(target.p, m_Part->AsModelDoc());
    // During the edit the assembly hands out the part's own feature manager, the same object and
    // not a second one for the same part.
    EXPECT_EQ(Features(*assembly).p, Features(*m_Part).p);
    // A name qualified with the component's select-by-ID string is the part's.
    BSTR qualifier = nullptr;
    component->GetSelectByIDString(&qualifier);
    VARIANT_BOOL selected = VARIANT_FALSE;
    assembly->SelectByID2(CComBSTR((L"Top Plane@" + TextOf(qualifier)).c_str()), CComBSTR(L"PLANE"), 0, 0, 0,
                          VARIANT_FALSE, 0, nullptr, 0, &selected);
    SysFreeString(qualifier);
    EXPECT_TRUE(selected);
    // The selection was asked of the assembly but lands in the part's list, where calls made in
    // context look for it.
    ASSERT_EQ(m_Part->Selection().Items().size(), 1u);
    const double p1[3] = {0, 0, 0.01}, p2[3] = {1, 0, 0.01}, p3[3] = {0, 1, 0.01};
    CComPtr<IDispatch> plane;
    assembly->CreatePlaneFixed2(p1, p2, p3, VARIANT_FALSE, &plane);
    ASSERT_TRUE(plane);
    EXPECT_EQ(m_Part->Features().AtReverse(0)->TypeName(), L"RefPlane");
    // Clearing goes the same way: called on the assembly, it empties the part's selection.
    assembly->ClearSelection2(VARIANT_TRUE);
    EXPECT_TRUE(m_Part->Selection().Items().empty());
}
} // namespace
