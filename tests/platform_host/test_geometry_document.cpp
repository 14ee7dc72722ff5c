// A part's geometry in its document: the standard planes, bodies, sketch and revolve features,
// and a part file that reopens with them.
#include "platform/host/core/variantarrays.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/win32/textconvert.h"
#include "tests/platform_host/hostarrays.h"
#include "tests/platform_host/hostbodies.h"
#include "tests/platform_host/hosttest.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <sstream>

namespace
{
// The fixture installs part geometry in the host application before a test makes its first part,
// and keeps a modeler from which the body helpers build the bodies that tests add directly.
class PartGeometryTest : public cHostTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use m_App.
        cHostTest::SetUp();
        InstallPartGeometry(*m_App);
        CComPtr<IDispatch> modeler;
        m_App->GetModeler(&modeler);
        m_Modeler = Query<IModeler>(modeler);
        // A fatal failure in SetUp keeps the test body from running, so the tests hand m_Modeler
        // on without checking it again.
        ASSERT_TRUE(m_Modeler);
    }
    void TearDown() override
    {
        // The modeler came from the application, so its reference is dropped before the base
        // fixture tears down.
        m_Modeler.Release();
        cHostTest::TearDown();
    }

    // The action as one user action of its own, as a command of the user's would be.
    void Act(const std::function<void()>& action)
    {
        // The boundary is marked before the action runs, which keeps its changes apart from those
        // of the Act before it. There is no closing call here: the next Act marks the next
        // boundary.
        m_App->BeginUserAction();
        action();
    }

    // A half section against a centre line on the Right plane: a rectangle of radius r and
    // height h, its left side on the axis.
    static void DrawHalfSection(cPartGeometry& part, double r, double h)
    {
        // The ASSERT macros need a function returning void, and a failed one leaves only this
        // helper, so the calling test still goes on to its next line.
        std::string error;
        ASSERT_TRUE(part.OpenSketch(L"Right Plane", error)) << error;
        cSketchManager& sketches = part.Sketches();
        // The centre line is drawn first and is therefore segment 0; the base, the outer side and
        // the top follow as segments 1, 2 and 3. A later test relates segments by these positions.
        ASSERT_EQ(sketches.CreateCenterLine(0, 0, 0, 0, h, 0, nullptr), S_OK);
        ASSERT_EQ(sketches.CreateLine(0, 0, 0, r, 0, 0, nullptr), S_OK);
        ASSERT_EQ(sketches.CreateLine(r, 0, 0, r, h, 0, nullptr), S_OK);
        // No solid line runs along the axis: the profile is open there and the centre line bounds
        // it. Turned fully, the three lines sweep three faces: bottom, side and top.
        ASSERT_EQ(sketches.CreateLine(r, h, 0, 0, h, 0, nullptr), S_OK);
        // InsertSketch works as a toggle: with the sketch open, this call closes it, and the
        // sketch stays in the part as a feature that a revolve can name.
        sketches.InsertSketch(VARIANT_TRUE);
    }

    // Gives null with the reason in error when the open fails. The part passed in is closed on the
    // way, so a caller must not use it afterwards and compares with values or counted references
    // taken before the call. A failed save is reported by EXPECT, because ASSERT cannot be used in
    // a function that returns a value.
    cModelDoc* Reopen(cModelDoc* part, const std::string& name, std::string& error)
    {
        EXPECT_TRUE(part->SaveTo(PathOf(name), true, error)) << error;
        m_App->Close(*part);
        return m_App->Open(PathOf(name), error);
    }

    CComPtr<IModeler> m_Modeler;
};

// Counts through GetBodies2, so bodies held by features are included along with the part's own,
// which Bodies() alone would not show. The VARIANT_FALSE asks for hidden bodies too, and a part
// without bodies counts as 0.
long BodyCount(cModelDoc& part, long type)
{
    CComVariant bodies;
    part.GetBodies2(type, VARIANT_FALSE, &bodies);
    return static_cast<long>(Elements<IBody2>(bodies).size());
}
} // namespace

TEST_F(PartGeometryTest, ANewPartHasItsStandardPlanesAndOnlyPartsHaveGeometry)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    ASSERT_NE(geometry, nullptr);
    for (const wchar_t* name : {L"Front Plane", L"Top Plane", L"Right Plane"})
    {
        CComPtr<IDispatch> specific;
        part->Features().Find(name)->GetSpecificFeature2(&specific);
        EXPECT_TRUE(Query<IRefPlane>(specific)) << name;
    }
    // The Top Plane's normal is the model's +Y; the offsets and sketch frames checked in later
    // tests build on this.
    EXPECT_DOUBLE_EQ(geometry->Plane(L"Top Plane")->Frame().Direction().Y(), 1.0);
    CComVariant bodies;
    part->GetBodies2(swAllBodies, VARIANT_FALSE, &bodies);
    // With no bodies the variant stays VT_EMPTY instead of holding an array of length zero, so a
    // caller has to test the type before reading it as an array.
    EXPECT_EQ(bodies.vt, VT_EMPTY);

    std::string error;
    cModelDoc* assembly = m_App->NewDocument(m_App->Preferences().String(swDefaultTemplateAssembly), error);
    ASSERT_NE(assembly, nullptr) << error;
    // For a document that is not a part, Of answers null, so its result needs a check wherever the
    // document's type is not known.
    EXPECT_EQ(cPartGeometry::Of(*assembly), nullptr);
}

TEST_F(PartGeometryTest, APartReopensWithItsBodiesPlanesAndFeatures)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    // These two bodies are added directly and belong to the part itself, while the revolve further
    // down brings a third that belongs to its feature. The reopened part must keep that
    // difference.
    geometry->AddBody(FittedCylinder(m_Modeler));
    geometry->AddBody(BSplineSheet(m_Modeler));
    // The last argument puts the plane on the side against the normal: from the Top Plane at y = 0
    // with its normal along +Y, an offset of 0.02 lands at y = -0.02.
    const CComPtr<cRefPlane> offset = cRefPlane::Offset(*geometry->Plane(L"Top Plane"), 0.02, true);
    geometry->AddPlane(offset);
    // The Front and Right planes meet along the Y axis. That axis crosses the offset plane at (0,
    // -0.02, 0), which is where the reopened Point1 is expected.
    const CComPtr<cRefAxis> axis =
        cRefAxis::WherePlanesMeet(*geometry->Plane(L"Front Plane"), *geometry->Plane(L"Right Plane"));
    geometry->AddAxis(axis);
    geometry->AddPoint(cRefPoint::WhereAxisMeetsPlane(*axis, *offset));
    // The first sketch of the part gets the name Sketch1, by which the revolve finds it.
    DrawHalfSection(*geometry, 0.01, 0.04);
    std::string error;
    ASSERT_NE(geometry->AddRevolve(L"Sketch1", 2 * std::numbers::pi, error), nullptr) << error;

    cModelDoc* reopened = Reopen(part, "shaft.SLDPRT", error);
    ASSERT_NE(reopened, nullptr) << error;
    cPartGeometry* read = cPartGeometry::Of(*reopened);
    ASSERT_NE(read, nullptr);
    // Bodies() holds just the two bodies added directly, whereas AllBodies() below also takes in
    // the revolve's and gives three.
    ASSERT_EQ(read->Bodies().size(), 2u) << "the revolve's body is its feature's";
    const std::vector<CComPtr<IBody2>> bodies = read->AllBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // The order matters here: the part's own bodies come first, in the order they were added, then
    // the feature's. So the cylinder has 3 faces, the sheet 1 and the revolve 3.
    const int faces[] = {3, 1, 3};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(cBody::FromInterface(bodies[i])->FaceCount(), faces[i]) << i;
    EXPECT_EQ(BodyCount(*reopened, swSolidBody), 2);
    EXPECT_EQ(BodyCount(*reopened, swSheetBody), 1);
    stOwnedVariant mass;
    bodies[2]->GetMassProperties(1.0, &mass.v);
    // Element 3 of the result is compared with the cylinder's volume: pi * 0.01 * 0.01 * 0.04 is
    // about 1.2566e-5, so the tolerance of 1e-9 allows roughly one part in 12,500.
    EXPECT_NEAR(mass.Doubles()[3], std::numbers::pi * 0.01 * 0.01 * 0.04, 1e-9);

    // The plane, the axis and the point were added without a name; each is found under its kind's
    // name with the number 1, and the file must bring these names back.
    const cRefPlane* plane = read->Plane(L"Plane1");
    ASSERT_NE(plane, nullptr);
    EXPECT_NEAR(plane->Frame().Location().Y(), -0.02, 1e-12);
    EXPECT_TRUE(plane->Frame().Direction().IsEqual(offset->Frame().Direction(), 1e-12));
    for (const auto& [name, type] : {std::pair{L"Sketch1", L"ProfileFeature"}, std::pair{L"Revolve1", L"Revolve"}})
    {
        const cFeature* feature = reopened->Features().Find(name);
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(feature->TypeName(), type);
    }
    const cRefAxis* readAxis = read->Axis(L"Axis1");
    ASSERT_NE(readAxis, nullptr);
    // Summing the two distances lets one comparison bound both ends. At 1e-15 there is practically
    // no room for rounding on the way through the file.
    EXPECT_LT(readAxis->Start().Distance(axis->Start()) + readAxis->End().Distance(axis->End()), 1e-15);
    const cRefPoint* point = cRefPoint::FromInterface(reopened->Features().Find(L"Point1")->Specific());
    ASSERT_NE(point, nullptr);
    EXPECT_LT(point->Point().Distance(gp_Pnt(0, -0.02, 0)), 1e-12);
    const stStepContents step = read->StepContents();
    EXPECT_EQ(step.bodies.size(), 3u);
    // Four planes are the three standard ones and Plane1; the three bodies are the part's own two
    // and the revolve's.
    EXPECT_EQ(step.planes.size(), 4u);
    EXPECT_EQ(step.axes.size(), 1u);
    EXPECT_EQ(step.points.size(), 1u);
}

// A revolve's body goes with its feature: deleted, its insertion undone or suppressed, the part
// neither has nor exports it; redone, it is back, and it is saved and reopened with its feature.
// A part saved with the body among the part's own still opens with it.
TEST_F(PartGeometryTest, ARevolvesBodyGoesWithItsFeature)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    DrawHalfSection(*geometry, 0.01, 0.04);
    std::string error;
    cFeature* revolve = geometry->AddRevolve(L"Sketch1", 2 * std::numbers::pi, error);
    ASSERT_NE(revolve, nullptr) << error;
    // The counted reference keeps the body alive through the undo and lets the redo be checked
    // against this very object.
    const CComPtr<IBody2> body = geometry->AllBodies().at(0);
    EXPECT_EQ(BodyCount(*part, swSolidBody), 1);

    // UndoStep answers the changes it took back. This step holds the revolve alone, so the sketch
    // it was made from is not part of it.
    EXPECT_EQ(part->UndoStep(), std::vector<std::wstring>{L"insert Revolve1"});
    EXPECT_EQ(BodyCount(*part, swAllBodies), 0);
    EXPECT_TRUE(geometry->StepContents().bodies.empty());
    EXPECT_EQ(part->RedoStep(), std::vector<std::wstring>{L"insert Revolve1"});
    // The pointers are compared, so redo has to give back the same body object; an equal one built
    // anew would fail.
    ASSERT_EQ(geometry->AllBodies(), std::vector<CComPtr<IBody2>>{body});

    VARIANT_BOOL done = VARIANT_FALSE;
    revolve->SetSuppression2(swSuppressFeature, 0, CComVariant(), &done);
    ASSERT_EQ(done, VARIANT_TRUE);
    // A suppressed feature keeps its place in the part, but its body must not reach the STEP
    // contents.
    EXPECT_TRUE(geometry->StepContents().bodies.empty());
    // The feature is unsuppressed before the save, since the checks after the reopen expect the
    // body to be there.
    revolve->SetSuppression2(swUnSuppressFeature, 0, CComVariant(), &done);

    cModelDoc* reopened = Reopen(part, "revolve.SLDPRT", error);
    ASSERT_NE(reopened, nullptr) << error;
    cPartGeometry* read = cPartGeometry::Of(*reopened);
    // The body must come back inside its feature. Were it read as the part's own as well, the part
    // would show it twice and deleting the feature would leave one behind.
    EXPECT_TRUE(read->Bodies().empty());
    ASSERT_EQ(read->AllBodies().size(), 1u);
    cFeature* readRevolve = reopened->Features().Find(L"Revolve1");
    ASSERT_NE(readRevolve, nullptr);
    ASSERT_EQ(readRevolve->Bodies().size(), 1u);
    EXPECT_EQ(cBody::FromInterface(CComQIPtr<IBody2>(readRevolve->Bodies()[0]))->FaceCount(), 3);
    // Deleting works on the reopened feature as on a new one: its body leaves the part's list and
    // the STEP contents together.
    reopened->DeleteFeature(*readRevolve);
    EXPECT_EQ(BodyCount(*reopened, swAllBodies), 0);
    EXPECT_TRUE(read->StepContents().bodies.empty());

    // Written as before: the body in the part's block, the revolve's block empty.
    std::optional<stDocumentContent> content = ReadDocumentFile(m_Folder.Path("revolve.SLDPRT").string(), error);
    ASSERT_TRUE(content) << error;
    // The iterator points into content, so changes made through it below end up in the file that
    // is written next.
    const auto stored = std::find_if(content->features.begin(), content->features.end(),
                                     [](const stFeatureRecord& f) { return f.name == L"Revolve1"; });
    ASSERT_NE(stored, content->features.end());
    ASSERT_FALSE(stored->geometry.empty());
    // The block is copied to the part's bodies before the revolve's own is cleared; in the other
    // order an empty block would be copied.
    content->geometryBlocks[L"Bodies"] = stored->geometry;
    stored->geometry.clear();
    ASSERT_TRUE(WriteDocumentFile(m_Folder.Path("older.SLDPRT").string(), *content, error)) << error;
    cModelDoc* older = m_App->Open(PathOf("older.SLDPRT"), error);
    ASSERT_NE(older, nullptr) << error;
    // In this layout the body is read as the part's own, and the solid count stays at 1 because
    // the revolve, with an empty block, brings none.
    EXPECT_EQ(cPartGeometry::Of(*older)->Bodies().size(), 1u);
    EXPECT_EQ(BodyCount(*older, swSolidBody), 1);
}

// The visible bodies are those the part shows: a hidden body, and the body of a hidden or
// suppressed feature, are left out, and come back when shown again.
TEST_F(PartGeometryTest, TheVisibleBodiesAreThoseThePartShows)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    // Both bodies are held here so that the lists below can be compared with these very objects.
    const CComPtr<IBody2> own = FittedCylinder(m_Modeler), hiddenOwn = BSplineSheet(m_Modeler);
    geometry->AddBody(own);
    geometry->AddBody(hiddenOwn);
    // This hides a body of the part's own through the body itself; the revolve further down is
    // hidden through its feature instead.
    hiddenOwn->HideBody(VARIANT_TRUE);
    DrawHalfSection(*geometry, 0.01, 0.04);
    std::string error;
    cFeature* revolve = geometry->AddRevolve(L"Sketch1", 2 * std::numbers::pi, error);
    ASSERT_NE(revolve, nullptr) << error;
    // The feature's body is listed after the part's own, so the last entry is the revolve's.
    const CComPtr<IBody2> revolved = geometry->AllBodies().back();
    // Asks the part afresh at each call. The VARIANT_TRUE limits the answer to visible bodies,
    // where BodyCount passes VARIANT_FALSE.
    const auto visible = [&] {
        CComVariant bodies;
        part->GetBodies2(swAllBodies, VARIANT_TRUE, &bodies);
        return Elements<IBody2>(bodies);
    };
    using tBodies = std::vector<CComPtr<IBody2>>;
    // The extra parentheses are needed: without them the preprocessor would split the braced list
    // at its comma into two macro arguments. A list of one element, as in the next check, does
    // without.
    EXPECT_EQ(visible(), (tBodies{own, revolved}));
    // Hiding the feature takes its body out of the visible list only; the full count just below
    // stays at 3, the two own bodies and the revolve's.
    revolve->put_Visible(swVisibilityStateHide);
    EXPECT_EQ(visible(), tBodies{own});
    EXPECT_EQ(BodyCount(*part, swAllBodies), 3) << "hidden bodies are still the part's";
    revolve->put_Visible(swVisibilityStateShown);
    EXPECT_EQ(visible(), (tBodies{own, revolved}));
    VARIANT_BOOL done = VARIANT_FALSE;
    revolve->SetSuppression2(swSuppressFeature, 0, CComVariant(), &done);
    ASSERT_EQ(done, VARIANT_TRUE);
    // Suppression leaves the same visible list as hiding did, and hiddenOwn is still missing
    // because its own hidden state was never changed back.
    EXPECT_EQ(visible(), tBodies{own});
}

// A planar surface's body goes with its feature too: its insertion undone, or the feature deleted
// after a reopen.
TEST_F(PartGeometryTest, APlanarSurfacesBodyGoesWithItsFeature)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    std::string error;
    ASSERT_TRUE(geometry->OpenSketch(L"Front Plane", error)) << error;
    const double corners[4][2] = {{0, 0}, {0.02, 0}, {0.02, 0.01}, {0, 0.01}};
    // The index modulo 4 closes the outline: for i = 3 the line runs from (0, 0.01) back to corner
    // 0 at (0, 0).
    for (int i = 0; i < 4; ++i)
        geometry->Sketches().CreateLine(corners[i][0], corners[i][1], 0, corners[(i + 1) % 4][0],
                                        corners[(i + 1) % 4][1], 0, nullptr);
    VARIANT_BOOL made = VARIANT_FALSE;
    // The call is made while the sketch is still open, with no InsertSketch before it. The HRESULT
    // and the flag are both checked, as the call reports through each of them.
    ASSERT_EQ(part->InsertPlanarRefSurface(&made), S_OK);
    ASSERT_TRUE(made);
    // The surface's body is held by its feature and is missing from the part's own bodies, while
    // the sheet count on the next line still finds it.
    EXPECT_TRUE(geometry->Bodies().empty());
    EXPECT_EQ(BodyCount(*part, swSheetBody), 1);

    // Only the presence of a step matters here, so the names of its changes are not compared; the
    // body counts show what it did.
    EXPECT_FALSE(part->UndoStep().empty());
    EXPECT_EQ(BodyCount(*part, swAllBodies), 0);
    EXPECT_FALSE(part->RedoStep().empty());
    EXPECT_EQ(BodyCount(*part, swSheetBody), 1);

    cModelDoc* reopened = Reopen(part, "surface.SLDPRT", error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(BodyCount(*reopened, swSheetBody), 1);
    // AtReverse counts from the end, so 0 is the newest feature: the surface, which was inserted
    // after its sketch.
    cFeature* surface = reopened->Features().AtReverse(0);
    EXPECT_EQ(surface->TypeName(), L"RefSurface");
    reopened->DeleteFeature(*surface);
    EXPECT_EQ(BodyCount(*reopened, swAllBodies), 0);
    EXPECT_TRUE(cPartGeometry::Of(*reopened)->StepContents().bodies.empty());
}

// A sketch is its feature from its opening on; closed empty, a 2D sketch stays and a 3D one is
// deleted; a closed sketch opens again for editing, and a new one takes the first free name.
TEST_F(PartGeometryTest, ASketchIsAFeatureWhileOpenAndAnEmpty3DSketchIsDeletedAtItsClose)
{
    cModelDoc* part = NewPart();
    cSketchManager& sketches = cPartGeometry::Of(*part)->Sketches();
    // The features a new part starts with are counted first, so the later checks depend on the
    // difference alone. At the end it is 2: Sketch1 and the 3D sketch that was kept.
    const std::size_t before = part->Features().Count();
    // Insert3DSketch is a toggle too: it opens a sketch when none is open and closes the open one
    // at the next call.
    ASSERT_EQ(sketches.Insert3DSketch(VARIANT_TRUE), S_OK);
    const cFeature* open = part->Features().Find(L"3DSketch1");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->TypeName(), L"3DProfileFeature");
    // The feature and the sketch manager hold the same sketch object, so what is drawn in the
    // active sketch is at once in the feature.
    EXPECT_EQ(cSketch::FromInterface(open->Specific()), sketches.Active());
    // Nothing was drawn, so this close deletes the feature; the pointer open is not to be used
    // after it.
    sketches.Insert3DSketch(VARIANT_TRUE);
    EXPECT_EQ(part->Features().Count(), before) << "the empty 3D sketch is gone";

    std::string error;
    ASSERT_TRUE(cPartGeometry::Of(*part)->OpenSketch(L"Front Plane", error)) << error;
    sketches.InsertSketch(VARIANT_TRUE);
    ASSERT_NE(part->Features().Find(L"Sketch1"), nullptr) << "an empty 2D sketch stays";

    ASSERT_EQ(sketches.Insert3DSketch(VARIANT_TRUE), S_OK);
    // A single point is enough for the sketch not to count as empty, so its close keeps the
    // feature.
    sketches.CreatePoint(0.01, 0.02, 0.03, nullptr);
    // The deleted sketch's name is free again, so numbering starts from 1 and does not go on to
    // 3DSketch2.
    EXPECT_EQ(sketches.Active()->Name(), L"3DSketch1") << "the first free name";
    sketches.Insert3DSketch(VARIANT_TRUE);
    cFeature* kept = part->Features().Find(L"3DSketch1");
    ASSERT_NE(kept, nullptr);
    // EditFeature opens the existing sketch object again, as the next check shows; it makes no
    // copy to be merged at the close.
    ASSERT_TRUE(part->EditFeature(*kept));
    EXPECT_EQ(sketches.Active(), cSketch::FromInterface(kept->Specific()));
    // The refusal is a plain false, and the sketch being edited stays open: the next call still
    // closes it.
    EXPECT_FALSE(part->EditFeature(*part->Features().Find(L"Sketch1"))) << "a sketch is open already";
    sketches.Insert3DSketch(VARIANT_TRUE);
    EXPECT_EQ(sketches.Active(), nullptr);
    EXPECT_EQ(part->Features().Count(), before + 2);
}

// In an open sketch each entity drawn is a step: Undo takes back the last one but never the
// sketch's opening, and the close makes the opening, the entities and the close one step. An edit
// of the closed sketch is one step at its close, taking back only what the edit drew; an empty 3D
// sketch opened and closed leaves no step.
TEST_F(PartGeometryTest, UndoInAnOpenSketchTakesBackItsLastEntityAndItsCloseMakesOneStep)
{
    using tChanges = std::vector<std::wstring>;
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    cSketchManager& sketches = geometry->Sketches();
    // The sketch is looked up by name at each call because undo and redo take its feature out and
    // bring it back. It may be called only while Sketch1 is in the part, since the result is used
    // without a check.
    const auto segments = [&] { return geometry->SketchOf(L"Sketch1")->Segments().size(); };
    std::string error;
    // An ASSERT inside the lambda leaves just the lambda on failure; the test itself goes on with
    // the next action.
    Act([&] { ASSERT_TRUE(geometry->OpenSketch(L"Front Plane", error)) << error; });
    Act([&] { sketches.CreateLine(0, 0, 0, 0.01, 0, 0, nullptr); });
    Act([&] { sketches.CreateCircleByRadius(0, 0, 0, 0.005, nullptr); });
    // Undo goes from the newest back: first the circle (2 segments to 1), then the line (1 to 0).
    // Both steps carry the same name, so the segment count is what tells them apart.
    EXPECT_EQ(part->UndoStep(), tChanges{L"edit Sketch1"});
    EXPECT_EQ(segments(), 1u);
    EXPECT_EQ(part->UndoStep(), tChanges{L"edit Sketch1"});
    EXPECT_EQ(segments(), 0u);
    // An empty answer means that nothing was undone. The sketch has to stay active, since its
    // opening cannot be taken back from inside it.
    EXPECT_TRUE(part->UndoStep().empty()) << "the opening stays while the sketch is open";
    EXPECT_EQ(sketches.Active(), geometry->SketchOf(L"Sketch1"));
    // Redo starts with the change undone last, so the first line returns and the circle does not.
    EXPECT_EQ(part->RedoStep(), tChanges{L"edit Sketch1"});
    EXPECT_EQ(segments(), 1u);
    Act([&] { sketches.CreateLine(0.01, 0, 0, 0.01, 0.02, 0, nullptr); });
    Act([&] { sketches.InsertSketch(VARIANT_TRUE); });
    // The redone line and the line drawn after it make 2; the circle, undone and not redone, is
    // gone from the sketch.
    EXPECT_EQ(segments(), 2u);

    Act([&] { ASSERT_TRUE(part->EditFeature(*part->Features().Find(L"Sketch1"))); });
    Act([&] { sketches.CreateLine(0.01, 0.02, 0, 0, 0, 0, nullptr); });
    Act([&] { sketches.CreateLine(0, 0, 0, 0, 0.03, 0, nullptr); });
    Act([&] { sketches.InsertSketch(VARIANT_TRUE); });
    // A 3D sketch is opened and closed with nothing drawn. Had it left a step, the undo below
    // would meet that before the edit of Sketch1.
    Act([&] { sketches.Insert3DSketch(VARIANT_TRUE); });
    Act([&] { sketches.Insert3DSketch(VARIANT_TRUE); });
    EXPECT_EQ(part->UndoStep(), tChanges{L"edit Sketch1"});
    // One undo removes both lines of the edit, 4 segments to 2, and leaves the two the sketch had
    // when it was first closed.
    EXPECT_EQ(segments(), 2u);
    EXPECT_EQ(part->RedoStep(), tChanges{L"edit Sketch1"});
    EXPECT_EQ(segments(), 4u);
    // The edit is undone once more so that the next step back is the sketch's insertion, which
    // holds its opening, both lines and the close together.
    part->UndoStep();
    EXPECT_EQ(part->UndoStep(), tChanges{L"insert Sketch1"});
    EXPECT_EQ(part->Features().Find(L"Sketch1"), nullptr);
    EXPECT_TRUE(part->UndoStep().empty());
    EXPECT_EQ(part->RedoStep(), tChanges{L"insert Sketch1"});
    // Redoing the insertion restores the sketch as it was at its first close, with 2 segments; the
    // edit's two lines belong to a step that has not been redone.
    EXPECT_EQ(segments(), 2u);
}

// A road of user actions with changes made inside open sketches and open sketches deleted,
// undone to the start and redone to the end, each step alone and whole. The changes made while a
// sketch was open stay steps of their own, below the sketch's; deleting an open sketch closes it,
// and the deletion's undo gives it back with every entity, the edit's too.
TEST_F(PartGeometryTest, StepsInsideAnOpenSketchAndItsDeletionAreUndoneAndRedoneAlone)
{
    using tChanges = std::vector<std::wstring>;
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    cSketchManager& sketches = geometry->Sketches();
    // Describes the tree in short strings: "Sketch1 3" is a sketch with three segments, "Datum
    // (hidden)" a hidden feature that is no sketch. It starts at index 4, past the features a new
    // part has, so a part undone to its start gives an empty list.
    const auto tree = [&] {
        tChanges names;
        for (std::size_t i = 4; i < part->Features().Count(); ++i)
        {
            const cFeature& feature = *part->Features().At(i);
            const cSketch* sketch = geometry->SketchOf(feature.Name());
            names.push_back(feature.Name() + (feature.Hidden() ? L" (hidden)" : L"") +
                            (sketch ? L" " + std::to_wstring(sketch->Segments().size()) : L""));
        }
        return names;
    };
    // Draws a line from (x, 0) to (x, 0.01); the test passes different x values within a sketch,
    // so its lines do not coincide.
    const auto line = [&](double x) { sketches.CreateLine(x, 0, 0, x, 0.01, 0, nullptr); };
    std::string error;
    Act([&] { part->AddFeature(L"RefPlane", L"Plane"); });
    Act([&] { ASSERT_TRUE(geometry->OpenSketch(L"Front Plane", error)) << error; });
    Act([&] { line(0); });
    // This change and the hiding below fall between the lines of the open sketch. They must remain
    // steps of their own, outside the single step that the close makes.
    Act([&] { part->RenameFeature(*part->Features().Find(L"Plane1"), L"Datum"); });
    Act([&] { line(0.01); });
    Act([&] { part->SetFeatureHidden(*part->Features().Find(L"Datum"), true); });
    Act([&] { sketches.InsertSketch(VARIANT_TRUE); });
    Act([&] { ASSERT_TRUE(geometry->OpenSketch(L"Top Plane", error)) << error; });
    Act([&] { line(0.03); });
    // The sketch is deleted while open, without a close first. That still yields two steps: its
    // insertion with one line, then its deletion.
    Act([&] { part->DeleteFeature(*part->Features().Find(L"Sketch2")); });
    EXPECT_EQ(sketches.Active(), nullptr) << "the deletion closed the sketch";
    Act([&] { ASSERT_TRUE(part->EditFeature(*part->Features().Find(L"Sketch1"))); });
    Act([&] { line(0.02); });
    // The edit is cut off by the deletion in the same way: its third line becomes an "edit
    // Sketch1" step, and the deletion is a step above it.
    Act([&] { part->DeleteFeature(*part->Features().Find(L"Sketch1")); });
    EXPECT_EQ(sketches.Active(), nullptr);

    struct stStep
    {
        tChanges changes; // the undo's; the redo's are the same in reverse
        tChanges before;  // the tree the undo leaves
    };
    const tChanges end{L"Datum (hidden)"};
    // Thirteen actions make these eight steps, listed in undo order with the newest first.
    // Sketch1's opening, two lines and close are one; the rename and the hiding, done while it was
    // open, lie below it.
    const stStep steps[] = {
        {{L"delete Sketch1"}, {L"Datum (hidden)", L"Sketch1 3"}},
        {{L"edit Sketch1"}, {L"Datum (hidden)", L"Sketch1 2"}},
        {{L"delete Sketch2"}, {L"Datum (hidden)", L"Sketch1 2", L"Sketch2 1"}},
        {{L"insert Sketch2"}, {L"Datum (hidden)", L"Sketch1 2"}},
        {{L"insert Sketch1"}, {L"Datum (hidden)"}},
        {{L"hide Datum"}, {L"Datum"}},
        {{L"rename Plane1 to Datum"}, {L"Plane1"}},
        {{L"insert Plane1"}, {}},
    };
    EXPECT_EQ(tree(), end);
    // The tree is compared after each undo, so a step that takes back too much or too little fails
    // at its own name and not just at the end.
    for (const stStep& step : steps)
    {
        EXPECT_EQ(part->UndoStep(), step.changes) << "undo of " << WideToUtf8(step.changes.front());
        EXPECT_EQ(tree(), step.before) << "undo of " << WideToUtf8(step.changes.front());
    }
    EXPECT_TRUE(part->UndoStep().empty());
    // The condition tests i and then lowers it, so the body runs from the last index, 7, down to 0
    // and the unsigned counter does not wrap inside it.
    for (std::size_t i = std::size(steps); i-- > 0;)
    {
        tChanges changes = steps[i].changes;
        std::reverse(changes.begin(), changes.end());
        EXPECT_EQ(part->RedoStep(), changes) << "redo of " << WideToUtf8(changes.front());
        // Redoing step i leads to the tree that undoing step i - 1 left: after "insert Plane1" (i
        // = 7) that is steps[6].before, just Plane1. For i = 0 there is no earlier step and the
        // tree is the final one.
        EXPECT_EQ(tree(), i > 0 ? steps[i - 1].before : end) << "redo of " << WideToUtf8(changes.front());
    }
    EXPECT_TRUE(part->RedoStep().empty());

    // Undo inside an open sketch takes back the newest change, a rename as well as an entity,
    // and the sketch's close still makes one step of its opening and the entities left.
    Act([&] { ASSERT_TRUE(geometry->OpenSketch(L"Right Plane", error)) << error; });
    Act([&] { line(0); });
    Act([&] { part->RenameFeature(*part->Features().Find(L"Datum"), L"Base"); });
    Act([&] { line(0.01); });
    // The newest change is the line at 0.01, then the rename. With both undone, the sketch holds
    // one line when it closes and the plane is called Datum again.
    EXPECT_EQ(part->UndoStep(), tChanges{L"edit Sketch1"});
    EXPECT_EQ(part->UndoStep(), tChanges{L"rename Datum to Base"});
    Act([&] { sketches.InsertSketch(VARIANT_TRUE); });
    EXPECT_EQ(tree(), (tChanges{L"Datum (hidden)", L"Sketch1 1"})) << "the deleted sketch's name is free again";
    EXPECT_EQ(part->UndoStep(), tChanges{L"insert Sketch1"});
    // The older steps are still there beneath the new sketch's. Its insertion has to be undone
    // first, which frees the name Sketch1 for the deleted sketch that returns with its 3 segments.
    EXPECT_EQ(part->UndoStep(), tChanges{L"delete Sketch1"});
    EXPECT_EQ(tree(), (tChanges{L"Datum (hidden)", L"Sketch1 3"}));
}

TEST_F(PartGeometryTest, ASketchOpensOnTheSelectedPlaneAndBecomesAFeature)
{
    cModelDoc* part = NewPart();
    // The sketch manager is fetched through the part's interface here, as a client would, where
    // other tests call cPartGeometry directly.
    CComPtr<IDispatch> managerObject;
    part->get_SketchManager(&managerObject);
    const CComPtr<ISketchManager> manager = Query<ISketchManager>(managerObject);
    ASSERT_TRUE(manager);
    // S_FALSE is itself a success code, so a SUCCEEDED test would not tell this refusal from an
    // opened sketch; the exact value is compared.
    EXPECT_EQ(manager->InsertSketch(VARIANT_TRUE), S_FALSE) << "nothing selected, no plane";
    ASSERT_TRUE(part->SelectByName(L"Top Plane", L"PLANE", false, 0));
    ASSERT_EQ(manager->InsertSketch(VARIANT_TRUE), S_OK);
    const cSketch* sketch = cPartGeometry::Of(*part)->Sketches().Active();
    ASSERT_NE(sketch, nullptr);
    // The sketch takes its normal from the selected plane: (0, 1, 0) is the Top Plane's.
    EXPECT_TRUE(sketch->Frame().Direction().IsEqual(gp_Dir(0, 1, 0), 1e-12));
    manager->InsertSketch(VARIANT_TRUE);
    const cFeature* feature = part->Features().Find(L"Sketch1");
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->TypeName(), L"ProfileFeature");
    // Closing keeps the sketch object: the pointer taken while it was active is the one the
    // feature now answers.
    EXPECT_EQ(cSketch::FromInterface(feature->Specific()), sketch);
}

TEST_F(PartGeometryTest, ARevolveNeedsASketchWithACentreLine)
{
    cPartGeometry* geometry = cPartGeometry::Of(*NewPart());
    std::string error;
    // The name exists in the part but belongs to a plane; the revolve asks for a sketch and says
    // which name failed.
    EXPECT_EQ(geometry->AddRevolve(L"Front Plane", 1.0, error), nullptr);
    EXPECT_EQ(error, "no sketch Front Plane");
    ASSERT_TRUE(geometry->OpenSketch(L"Front Plane", error));
    // One sketch is open already, so a second opening is refused, and the line drawn next goes
    // into the first.
    EXPECT_FALSE(geometry->OpenSketch(L"Top Plane", error));
    geometry->Sketches().CreateLine(0, 0, 0, 0.01, 0, 0, nullptr);
    geometry->Sketches().InsertSketch(VARIANT_TRUE);
    EXPECT_EQ(geometry->AddRevolve(L"Sketch1", 1.0, error), nullptr);
    EXPECT_NE(error.find("no centre line"), std::string::npos) << error;
    // The refused revolves must leave nothing behind, so no body may be found after them.
    EXPECT_TRUE(geometry->AllBodies().empty());
}

TEST_F(PartGeometryTest, DamagedGeometryInAPartFileFailsTheOpenWithItsReason)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    geometry->AddBody(FittedCylinder(m_Modeler));
    geometry->AddAxis(cRefAxis::ThroughPoints(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1)));
    std::string error;
    ASSERT_TRUE(part->SaveTo(PathOf("good.SLDPRT"), true, error)) << error;
    m_App->Close(*part);
    // The good content is read once; the cases work on copies of it, which saves building a part
    // for each.
    const std::optional<stDocumentContent> good = ReadDocumentFile(m_Folder.Path("good.SLDPRT").string(), error);
    ASSERT_TRUE(good);

    // A case is a file name, a change to the good content and a piece of the message that the open
    // must give.
    struct stCase
    {
        const char* name;
        std::function<void(stDocumentContent&)> damage;
        const char* reason;
    };
    // The cases cover the part's body block and the geometry blocks of single features. The
    // expected text names the feature where there is one, so a user can tell what is damaged.
    const stCase cases[] = {
        {"truncated.SLDPRT",
         [](stDocumentContent& c) { c.geometryBlocks[L"Bodies"].resize(c.geometryBlocks[L"Bodies"].size() / 2); },
         "the part's bodies are damaged"},
        {"plane.SLDPRT", [](stDocumentContent& c) { c.features[0].geometry.assign(5, 0xFF); },
         "the plane Front Plane has no readable geometry"},
        {"parallel.SLDPRT",
         [](stDocumentContent& c) {
             // The second and third triples, (0, 0, 1) and (0, 0, 2), are parallel and so cannot
             // fix a plane's orientation. Each number is a valid double; it is their combination
             // that must be refused.
             const double values[9] = {0, 0, 0, 0, 0, 1, 0, 0, 2};
             c.features[1].geometry.assign(reinterpret_cast<const std::uint8_t*>(values),
                                           reinterpret_cast<const std::uint8_t*>(values + 9));
         },
         "the plane Top Plane has no readable geometry"},
        {"axis.SLDPRT",
         [](stDocumentContent& c) {
             // Both points one: no axis.
             std::vector<std::uint8_t>& block = c.features.back().geometry;
             // The axis was the last feature added, so its record is at the back. Its first 24
             // bytes, three doubles for one point, are copied over the next 24; the ranges touch
             // but do not overlap, as std::copy needs.
             std::copy(block.begin(), block.begin() + 24, block.begin() + 24);
         },
         "the axis Axis1 has no readable geometry"},
    };
    for (const stCase& c : cases)
    {
        // Each case starts from a fresh copy, so the damage of one does not carry over into the
        // next.
        stDocumentContent content = *good;
        c.damage(content);
        ASSERT_TRUE(WriteDocumentFile(m_Folder.Path(c.name).string(), content, error)) << error;
        // Clearing the text first makes sure that the reason found below comes from this open.
        error.clear();
        EXPECT_EQ(m_App->Open(PathOf(c.name), error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Every segment's kind, name, construction flag and points (model coordinates), each point's
// fixed flag and group, and every relation's type and entities by position: what a sketch is.
std::string DescribeSketch(const cSketch& sketch)
{
    std::ostringstream out;
    // Twelve significant digits are written, so differences beyond them do not show when two
    // descriptions are compared.
    out.precision(12);
    const gp_Ax3& frame = sketch.Frame();
    // Adding 0 writes a negative zero as 0: the frame is rebuilt from its directions.
    out << (sketch.Is3DSketch() ? "3D" : "2D") << " frame";
    for (const gp_XYZ& v : {frame.Location().XYZ(), frame.Direction().XYZ(), frame.XDirection().XYZ()})
        out << ' ' << v.X() + 0.0 << ' ' << v.Y() + 0.0 << ' ' << v.Z() + 0.0;
    out << '\n';
    // Points are kept in the sketch's own coordinates. Turning them into model coordinates makes a
    // wrong frame show in the point lines as well.
    const gp_Trsf toModel = sketch.ToModel();
    for (const CComPtr<cSketchPoint>& point : sketch.Points())
    {
        const gp_Pnt p = point->Position().Transformed(toModel);
        out << "point " << point->Index() << ' ' << p.X() << ' ' << p.Y() << ' ' << p.Z() << " fixed "
            << point->IsFixed() << " group " << sketch.Group(*point) << '\n';
    }
    const auto& segments = sketch.Segments();
    for (const CComPtr<cSketchSegment>& segment : segments)
    {
        const gp_Dir& axis = segment->Axis();
        out << "segment " << WideToUtf8(segment->Name()) << " kind " << int(segment->Kind()) << " construction "
            << segment->IsConstruction() << " axis " << axis.X() << ' ' << axis.Y() << ' ' << axis.Z() << " points";
        for (const CComPtr<cSketchPoint>& point : segment->Points())
            out << ' ' << point->Index();
        out << '\n';
    }
    for (const CComPtr<cSketchRelation>& relation : sketch.Relations())
    {
        out << "relation " << relation->Type();
        // An entity is tried as a point first and otherwise taken as a segment. A point whose
        // index leads to another object in this sketch is marked as foreign, and a segment that is
        // not found gets the number of segments as its position.
        for (IDispatch* entity : relation->Entities())
            if (const cSketchPoint* point = cSketchPoint::FromInterface(entity))
                out << " point " << point->Index() << (sketch.Points()[point->Index()].p == point ? "" : " (foreign)");
            else
                out << " segment "
                    << std::find(segments.begin(), segments.end(), cSketchSegment::FromInterface(entity)) -
                           segments.begin();
        out << '\n';
    }
    return out.str();
}

void Relate(cSketch& sketch, const std::vector<IDispatch*>& entities, long type)
{
    // The owned variant frees the array when the helper returns, and the local relation reference
    // is released too; the relation itself stays in the sketch, as the later count of 2 shows.
    stOwnedVariant list(MakeDispatchArray(entities));
    CComPtr<ISketchRelation> relation;
    ASSERT_EQ(sketch.AddRelation(list.v, type, &relation), S_OK) << type;
}

// A part's sketches (2D on a plane and 3D) come back from its file whole: their frames, points,
// groups, segments and relations; a macro feature's rebuilt bodies are the part's again at once,
// without a rebuild. Written again, the plane's sketch gives the same bytes.
TEST_F(PartGeometryTest, SketchesAndAMacroFeaturesBodiesReopenWithoutARebuild)
{
    cModelDoc* part = NewPart();
    cPartGeometry* geometry = cPartGeometry::Of(*part);
    DrawHalfSection(*geometry, 0.01, 0.04);
    cSketch* flat = geometry->SketchOf(L"Sketch1");
    ASSERT_NE(flat, nullptr);
    // By the drawing order of DrawHalfSection, 0 is the centre line, 1 the base and 3 the top.
    // Base and top are parallel as drawn, so the second relation already holds when it is added.
    const auto& lines = flat->Segments();
    Relate(*flat, {static_cast<ISketchSegment*>(lines[0].p)}, swConstraintType_FIXED);
    Relate(*flat, {static_cast<ISketchSegment*>(lines[1].p), static_cast<ISketchSegment*>(lines[3].p)},
           swConstraintType_PARALLEL);
    ASSERT_EQ(geometry->Sketches().Insert3DSketch(VARIANT_TRUE), S_OK);
    cSketchManager& sketches = geometry->Sketches();
    ASSERT_EQ(sketches.CreateLine(0, 0, 0, 0.01, 0.02, 0.03, nullptr), S_OK);
    // The arc's centre is (0, 0, 0.05); its start (0.01, 0, 0.05) and end (0, 0.01, 0.05) both lie
    // 0.01 from it, so the given points agree on the radius.
    ASSERT_EQ(sketches.CreateArc(0, 0, 0.05, 0.01, 0, 0.05, 0, 0.01, 0.05, -1, nullptr), S_OK);
    // The nine values are three points, from (0, 0, 0.1) through (0.01, 0.005, 0.11) to (0.02, 0,
    // 0.12). The spline is the third segment beside the line and the arc.
    stOwnedVariant through{0.0, 0.0, 0.1, 0.01, 0.005, 0.11, 0.02, 0.0, 0.12};
    ASSERT_EQ(sketches.CreateSpline2(through.v, VARIANT_TRUE, nullptr), S_OK);
    cSketch* spatial = sketches.Active();
    ASSERT_NE(spatial, nullptr);
    Relate(*spatial, {static_cast<ISketchPoint*>(spatial->Points()[0].p)}, swConstraintType_FIXED);
    sketches.Insert3DSketch(VARIANT_TRUE);
    // The descriptions and the bytes are taken now because Reopen closes this part, after which
    // flat and spatial may not be used.
    const std::string flatBefore = DescribeSketch(*flat), spatialBefore = DescribeSketch(*spatial);
    const std::vector<std::uint8_t> flatBlock = flat->ToBlock();

    cFeature* surface = part->AddFeature(L"MacroFeature", L"Surface");
    surface->SetMacro(new cMacroFeatureData(stMacroDefinition()));
    surface->SetBodies({CComPtr<IDispatch>(FittedCylinder(m_Modeler).p)});
    ASSERT_EQ(BodyCount(*part, swAllBodies), 1);
    // The name is copied for the same reason: the feature pointer does not serve after the part is
    // closed.
    const std::wstring surfaceName = surface->Name();

    std::string error;
    cModelDoc* reopened = Reopen(part, "sketches.SLDPRT", error);
    ASSERT_NE(reopened, nullptr) << error;
    cPartGeometry* read = cPartGeometry::Of(*reopened);
    const cSketch* flatRead = read->SketchOf(L"Sketch1");
    const cSketch* spatialRead = read->SketchOf(L"3DSketch1");
    ASSERT_NE(flatRead, nullptr);
    ASSERT_NE(spatialRead, nullptr);
    EXPECT_EQ(DescribeSketch(*flatRead), flatBefore);
    EXPECT_EQ(DescribeSketch(*spatialRead), spatialBefore);
    EXPECT_EQ(flatRead->ToBlock(), flatBlock);
    EXPECT_EQ(flatRead->Segments().size(), 4u);
    EXPECT_EQ(spatialRead->Segments().size(), 3u);
    EXPECT_EQ(flatRead->RelationCount(), 2u);
    // Equal descriptions alone would also result if both had lost their relations, so the parallel
    // one is looked for in the text itself, with its segments at positions 1 and 3.
    EXPECT_NE(flatBefore.find("relation " + std::to_string(swConstraintType_PARALLEL) + " segment 1 segment 3"),
              std::string::npos)
        << flatBefore;
    ASSERT_EQ(BodyCount(*reopened, swAllBodies), 1);
    const cFeature* readSurface = reopened->Features().Find(surfaceName);
    ASSERT_NE(readSurface, nullptr);
    ASSERT_EQ(readSurface->Bodies().size(), 1u);
    EXPECT_EQ(cBody::FromInterface(CComQIPtr<IBody2>(readSurface->Bodies()[0]))->FaceCount(), 3);
    // The reopened profile revolves like the one drawn.
    ASSERT_NE(read->AddRevolve(L"Sketch1", 2 * std::numbers::pi, error), nullptr) << error;
    // The macro feature's body and the new revolve's make 2.
    EXPECT_EQ(BodyCount(*reopened, swAllBodies), 2);
}

// A sketch block that is cut short or names what it does not hold fails the open with the
// sketch's name.
TEST_F(PartGeometryTest, ADamagedSketchBlockFailsTheOpen)
{
    cModelDoc* part = NewPart();
    DrawHalfSection(*cPartGeometry::Of(*part), 0.01, 0.04);
    std::string error;
    ASSERT_TRUE(part->SaveTo(PathOf("sketch.SLDPRT"), true, error)) << error;
    m_App->Close(*part);
    const std::optional<stDocumentContent> good = ReadDocumentFile(m_Folder.Path("sketch.SLDPRT").string(), error);
    ASSERT_TRUE(good);
    const auto sketch = std::find_if(good->features.begin(), good->features.end(),
                                     [](const stFeatureRecord& f) { return f.name == L"Sketch1"; });
    ASSERT_NE(sketch, good->features.end());
    // The position is kept instead of the iterator, because the damage is done to copies and the
    // iterator belongs to good.
    const std::size_t at = std::size_t(sketch - good->features.begin());
    const std::size_t size = sketch->geometry.size();
    ASSERT_GT(size, 100u);

    // Cut short anywhere; the first point's group parent after it; a segment's point past the end.
    std::vector<std::function<void(tByteBlock&)>> damages;
    // The cuts keep 1, 14, 27 and so on bytes, so they fall inside different fields; a block of
    // more than 100 bytes gives at least eight of them. The length is captured by value, as the
    // lambda runs after the loop has moved on.
    for (std::size_t keep = 1; keep < size; keep += 13)
        damages.emplace_back([keep](tByteBlock& block) { block.resize(keep); });
    // Version, 3D flag, frame, handedness and four counters come before the point count.
    const std::size_t firstPoint = 4 + 1 + 72 + 1 + 16 + 4;
    // The header adds up to 4 + 1 + 72 + 1 + 16 + 4 = 98 bytes, so this writes byte 123, which
    // lies in the first point's record.
    damages.emplace_back([firstPoint](tByteBlock& block) { block[firstPoint + 25] = 1; });
    // The block is complete but one byte too long; what is left over after reading must fail the
    // open as well.
    damages.emplace_back([](tByteBlock& block) { block.push_back(0); });
    // The first byte belongs to the version, so a version other than the one written is refused.
    damages.emplace_back([](tByteBlock& block) { block[0] = 2; });
    for (std::size_t i = 0; i < damages.size(); ++i)
    {
        stDocumentContent content = *good;
        damages[i](content.features[at].geometry);
        ASSERT_TRUE(WriteDocumentFile(m_Folder.Path("damaged.SLDPRT").string(), content, error)) << error;
        error.clear();
        EXPECT_EQ(m_App->Open(PathOf("damaged.SLDPRT"), error), nullptr) << i;
        // The message must name the sketch for each kind of damage; i tells which entry of the
        // list failed.
        EXPECT_NE(error.find("the sketch Sketch1 is damaged"), std::string::npos) << i << ": " << error;
    }
}

// The bodies a macro feature's class answers are the part's while the feature is not suppressed;
// its definition records the multi-body option and the user identifiers the class gave.
TEST_F(PartGeometryTest, AMacroFeaturesRebuiltBodiesAreThePartsAndItsUserIdentifiersAreKept)
{
    cModelDoc* part = NewPart();
    cFeature* feature = part->AddFeature(L"MacroFeature", L"Surface");
    const CComPtr<IBody2> cylinder = FittedCylinder(m_Modeler);
    feature->SetBodies({CComPtr<IDispatch>(cylinder.p)});
    EXPECT_EQ(BodyCount(*part, swAllBodies), 1);
    EXPECT_EQ(cPartGeometry::Of(*part)->StepContents().bodies.size(), 1u);
    // The feature and its bodies stay in place, but while it is suppressed the part no longer
    // counts them.
    feature->SetSuppressedDirect(true);
    EXPECT_EQ(BodyCount(*part, swAllBodies), 0);

    const CComPtr<cMacroFeatureData> data = MakeHostObject<cMacroFeatureData>(stMacroDefinition());
    // The test works through the copy and reads the results from the original, which shows that
    // the two share one record of the last rebuild.
    const CComPtr<cMacroFeatureData> copy = data->Copy();
    ASSERT_EQ(copy->put_EnableMultiBodyConsume(VARIANT_TRUE), S_OK);
    long faces = 0, edges = 0;
    copy->GetEntitiesNeedUserIdCount(cylinder, swTopoFace, &faces);
    copy->GetEntitiesNeedUserIdCount(cylinder, swTopoEdge, &edges);
    EXPECT_EQ(faces, 3); // side, top and bottom
    CComVariant faceList, edgeList;
    ASSERT_EQ(copy->GetEntitiesNeedUserId(cylinder, &faceList, &edgeList), S_OK);
    const std::vector<CComPtr<IFace2>> listed = Elements<IFace2>(faceList);
    ASSERT_EQ(listed.size(), 3u);
    // The edge list must agree with the count asked for before, whatever that number is; just the
    // face count is fixed, at 3.
    EXPECT_EQ(long(Elements<IEdge>(edgeList).size()), edges);
    VARIANT_BOOL set = VARIANT_FALSE;
    EXPECT_EQ(copy->SetFaceUserId(listed[1], 7, 0, &set), S_OK);
    EXPECT_TRUE(set);
    // The call itself succeeds, so the flag alone tells that no identifier was set. It was true
    // from the call before, hence the false has to come from this one.
    EXPECT_EQ(copy->SetEdgeUserId(listed[1], 8, 0, &set), S_OK); // a face is no edge
    EXPECT_FALSE(set);
    // The original definition sees what was done through its copy, until the next rebuild.
    ASSERT_EQ(data->LastRebuild().userIds.size(), 1u);
    EXPECT_TRUE(data->LastRebuild().userIds[0].face);
    EXPECT_EQ(data->LastRebuild().userIds[0].first, 7);
    EXPECT_TRUE(data->LastRebuild().multiBodyConsume);
    // The rebuild is begun on the original and the copy is checked: the identifiers and the
    // multi-body option start empty again for both.
    data->BeginRebuild();
    EXPECT_TRUE(copy->LastRebuild().userIds.empty());
    EXPECT_FALSE(copy->LastRebuild().multiBodyConsume);
}
