// The document controllers on the host stand-in: one per document, keyed by the document, kept
// while another document shows a part's scan data, and the scene objects, scenes, features and
// boxes of an assembly reached through its components.

#include "tests/zdforsw/addintest.h"

#include <algorithm>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/math/stmathtransform.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// The add-in is loaded through the host before a test body runs, so the documents a test opens get
// their controllers from the add-in. Tests then look a controller up by its document's model
// pointer, and a null result means that the add-in holds none.
class DocumentTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // m_Addin without checking it again.
        ASSERT_NE(m_Addin, nullptr);
    }

    // The cast picks the interface pointer the lookup takes; a document with no controller gives
    // null, which the closing tests rely on.
    CSwDocument* ControllerOf(cModelDoc* document) const
    {
        return m_Addin->FindDocument(static_cast<IModelDoc2*>(document));
    }
    cModelDoc* NewAssembly()
    {
        std::string error;
        cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
        // EXPECT rather than ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_NE(assembly, nullptr) << error;
        return assembly;
    }
    // A part whose controller holds two grid meshes (box 0..2 x 0..2 x 0..1).
    cModelDoc* ScannedPart()
    {
        cModelDoc* part = NewPart();
        cScene& scene = ControllerOf(part)->GetScene();
        // The order matters: "scan a" is the front of the container's list and "scan b" the back,
        // and later tests pick the objects by those places.
        EXPECT_TRUE(scene.AddObject(MakeGridMesh(3, L"scan a")));
        EXPECT_TRUE(scene.AddObject(MakeGridMesh(3, L"scan b")));
        return part;
    }

    CZDForSW* m_Addin = nullptr;
};

stMathTransform QuarterTurnAboutZ(double x, double y, double z)
{
    stMathTransform t = stMathTransform::Translation(x, y, z);
    // The first three entries are the image of x and the next three the image of y, so (1, 0, 0)
    // turns to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0). The z axis and the offset stay as
    // Translation set them, and the offset is applied after the turn.
    t.data[0] = 0, t.data[1] = 1, t.data[3] = -1, t.data[4] = 0; // x goes to y
    return t;
}

TEST_F(DocumentTest, AnOpenedPartGetsExactlyOneControllerKeyedByItsModel)
{
    cModelDoc* part = NewPart();
    ASSERT_EQ(m_Addin->GetDocumentCount(), 1u);
    CSwDocument* controller = ControllerOf(part);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsPart());
    EXPECT_EQ(controller->GetModel(), static_cast<IModelDoc2*>(part));
    EXPECT_EQ(controller->GetDocViewCount(), 1u);
    ASSERT_NE(controller->GetActiveDocView(), nullptr);
    EXPECT_EQ(controller->GetActiveDocView()->GetDocument(), controller);
    EXPECT_EQ(part->Events().SinkCount(DIID_DPartDocEvents), 1u);
    // A second attach changes nothing; the lookups by either pointer type agree.
    EXPECT_EQ(m_Addin->AttachDocument(part), VARIANT_TRUE);
    EXPECT_EQ(m_Addin->GetDocumentCount(), 1u);
    // Still one sink: a second subscription would deliver each of the part's events twice.
    EXPECT_EQ(part->Events().SinkCount(DIID_DPartDocEvents), 1u);
    EXPECT_EQ(m_Addin->FindDocumentOfModel(part->AsModelDoc()), controller);
    EXPECT_EQ(m_Addin->FindDocument(nullptr), nullptr);
    EXPECT_EQ(m_Addin->AttachDocument(nullptr), VARIANT_FALSE);

    // The sink reads the host's events at the host's version: an empty part clears the extent.
    part->Fire(DocEvent::BodyVisibleChangeNotify);
    EXPECT_EQ(m_App->Log().Count(L"IModelDocExtension::ClearGraphicsExtent"), 1u);

    // A redraw goes through the active view, its updates switched on first.
    controller->RedrawModelViews();
    const std::vector<std::wstring> log = m_App->Log().Entries();
    const auto enabled = std::find(log.begin(), log.end(), L"IModelView::EnableGraphicsUpdate(true)");
    EXPECT_NE(enabled, log.end());
    // The search starts at the entry found above, so a redraw logged before the updates were
    // switched on does not count. If that entry is missing the range is empty and this check fails
    // too.
    EXPECT_NE(std::find(enabled, log.end(), L"IModelView::GraphicsRedraw"), log.end());

    cModelDoc* other = NewPart();
    EXPECT_EQ(m_Addin->GetDocumentCount(), 2u);
    EXPECT_NE(ControllerOf(other), controller);
}

TEST_F(DocumentTest, ClosingAPartDetachesItsControllerAndNothingAttachesWithoutAnActiveDocument)
{
    // The smart pointer keeps the document alive past Close, so its sink count can still be read
    // afterwards.
    CComPtr<cModelDoc> part(NewPart());
    m_App->Close(*part);
    EXPECT_EQ(m_Addin->GetDocumentCount(), 0u);
    EXPECT_EQ(part->Events().SinkCount(DIID_DPartDocEvents), 0u);
    ASSERT_EQ(m_App->ActiveDocument(), nullptr);
    // The pointer is a valid model, yet attaching is refused because the host has no active
    // document; neither a controller nor a subscription may be left behind.
    EXPECT_EQ(m_Addin->AttachDocument(part), VARIANT_FALSE);
    EXPECT_EQ(m_Addin->GetDocumentCount(), 0u);
    EXPECT_EQ(part->Events().SinkCount(DIID_DPartDocEvents), 0u);
}

TEST_F(DocumentTest, APartAnOpenAssemblyUsesKeepsItsScanDataUntilNothingShowsIt)
{
    CComPtr<cModelDoc> part(ScannedPart());
    CComPtr<cModelDoc> assembly(NewAssembly());
    assembly->AddComponent(*part, stMathTransform::Translation(1, 2, 3));
    // Use runs one way: the assembly shows the part, so the part counts as used, while no document
    // shows the assembly.
    EXPECT_TRUE(m_Addin->IsModelUsedByOtherDocument(part));
    EXPECT_FALSE(m_Addin->IsModelUsedByOtherDocument(assembly));

    CSwDocument* kept = ControllerOf(part);
    m_App->Close(*part);
    // The same pointer as before the close shows that the controller was kept, not dropped and
    // made anew, which would have lost its two meshes.
    ASSERT_EQ(ControllerOf(part), kept);
    EXPECT_EQ(kept->GetScene().GetContainer().GetList().size(), 2u);
    EXPECT_EQ(kept->GetDocViewCount(), 0u); // its views went all the same

    // Closing the assembly first, then the part, lets both go.
    CComPtr<cModelDoc> second(ScannedPart());
    CComPtr<cModelDoc> secondAssembly(NewAssembly());
    secondAssembly->AddComponent(*second, stMathTransform());
    // With the assembly gone first, no use of the second part remains, so its own close is enough
    // to release its controller.
    m_App->Close(*secondAssembly);
    EXPECT_EQ(ControllerOf(secondAssembly), nullptr);
    ASSERT_NE(ControllerOf(second), nullptr);
    m_App->Close(*second);
    EXPECT_EQ(ControllerOf(second), nullptr);

    // Disconnection lets go of every controller, the kept one too, and of every subscription.
    CComQIPtr<ISwAddin> addin(static_cast<IZDForSW*>(m_Addin));
    VARIANT_BOOL disconnected = VARIANT_FALSE;
    ASSERT_EQ(addin->DisconnectFromSW(&disconnected), S_OK);
    EXPECT_EQ(disconnected, VARIANT_TRUE);
    // Two controllers are left until here: that of the closed first part, still shown by the open
    // first assembly, and that of the assembly itself.
    EXPECT_EQ(m_Addin->GetDocumentCount(), 0u);
    EXPECT_EQ(part->Events().SinkCount(DIID_DPartDocEvents), 0u);
    EXPECT_EQ(assembly->Events().SinkCount(DIID_DAssemblyDocEvents), 0u);
}

TEST_F(DocumentTest, AComponentPartIsAttachedWhenItsComponentIsResolved)
{
    cModelDoc* part = NewPart();
    cModelDoc* assembly = NewAssembly();
    for (const long state : {0L, 1L, 2L})
    {
        SCOPED_TRACE(state);
        // No assembly has the part as a component here, so detaching its views lets the whole
        // controller go and each pass starts without one.
        ControllerOf(part)->DetachViews();
        ASSERT_EQ(ControllerOf(part), nullptr);
        // The assembly's component-state event, as the host sends it for a component's part.
        assembly->Fire(DocEvent::ComponentStateChangeNotify,
                       {EventObject(part->AsModelDoc()), EventLong(0), EventLong(state)});
        EXPECT_EQ(ControllerOf(part) != nullptr, state == 2);
        // States 0 and 1 leave the part unattached; it is attached by hand so that the next pass
        // has a controller to detach.
        if (!ControllerOf(part))
            m_Addin->AttachDocument(part);
    }
}

// One part is reached through three uses, two shown and one hidden, so the tests can tell results
// given per use from results given per document. The order in which the components are added fixes
// the order the tests expect.
class AssemblyTest : public DocumentTest
{
protected:
    // The scanned part twice (moved by (10, 0, 0), and turned a quarter about z and moved by
    // (0, 20, 0)), and once more below a hidden sub-assembly, 100 up.
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_Part = ScannedPart();
        m_SubAssembly = NewAssembly();
        m_SubAssembly->AddComponent(*m_Part, stMathTransform::Translation(0, 0, 100));
        m_Assembly = NewAssembly();
        m_Assembly->AddComponent(*m_Part, stMathTransform::Translation(10, 0, 0));
        m_Assembly->AddComponent(*m_Part, QuarterTurnAboutZ(0, 20, 0));
        // Hiding is set on the component, not on the sub-assembly's document. Its identity
        // placement leaves the nested part 100 up in the top assembly.
        m_Assembly->AddComponent(*m_SubAssembly, stMathTransform())->SetHidden(true);
    }

    cModelDoc* m_Part = nullptr;
    cModelDoc* m_SubAssembly = nullptr;
    cModelDoc* m_Assembly = nullptr;
};

TEST_F(AssemblyTest, SceneObjectsComeOncePerShownUseAtTheirComponentsPlacement)
{
    CSwDocument* assembly = ControllerOf(m_Assembly);
    const auto& objects = ControllerOf(m_Part)->GetScene().GetContainer().GetList();
    std::vector<stSceneObjectLocation> located;
    assembly->GetAllSceneObjects(located);
    // Two shown uses times two meshes; the use below the hidden sub-assembly adds nothing.
    ASSERT_EQ(located.size(), 4u);
    const tVector3d unitX(1, 0, 0);
    // The point (1, 0, 0) goes to (11, 0, 0) in the moved use; in the turned use it first becomes
    // (0, 1, 0) and then (0, 21, 0).
    const tVector3d expected[] = {{11, 0, 0}, {11, 0, 0}, {0, 21, 0}, {0, 21, 0}};
    for (std::size_t i = 0; i < located.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Within a use the objects keep the container's order, so even indices are "scan a" and
        // odd ones "scan b".
        EXPECT_EQ(located[i].object, *std::next(objects.begin(), static_cast<long>(i % 2)));
        const tVector3d moved = located[i].location.TransformPoint(unitX);
        EXPECT_NEAR(moved.x, expected[i].x, 1e-12);
        EXPECT_NEAR(moved.y, expected[i].y, 1e-12);
        EXPECT_NEAR(moved.z, expected[i].z, 1e-12);
    }
    // The part itself sees its own objects at the identity.
    ControllerOf(m_Part)->GetAllSceneObjects(located);
    // The vector still held four entries, so a count of two shows that the call replaces its
    // contents instead of appending.
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[0].location, tMatrix34d());

    // Every use's scene is reached, the hidden ones too.
    std::vector<cScene*> scenes;
    assembly->GetDocumentScenes(scenes);
    // The document's own scene comes first, then the components depth first in the order they were
    // added. A scene is repeated for each use, so whoever walks this list meets the part's scene
    // three times.
    EXPECT_EQ(scenes, (std::vector<cScene*>{&assembly->GetScene(), &ControllerOf(m_Part)->GetScene(),
                                            &ControllerOf(m_Part)->GetScene(), &ControllerOf(m_SubAssembly)->GetScene(),
                                            &ControllerOf(m_Part)->GetScene()}));
}

TEST_F(AssemblyTest, TheBoxHoldsEveryUseAsACubeAroundItsSphereHiddenOnesIncluded)
{
    tAlignedBBox<float> box;
    ControllerOf(m_Assembly)->GetBoundingBox(box);
    ASSERT_TRUE(box.IsValid());
    // Each part box (centre (1, 1, 0.5), half diagonal 1.5) at its placement.
    const float r = 1.5f;
    EXPECT_NEAR(box.min.x, -1 - r, 1e-5);
    EXPECT_NEAR(box.max.x, 11 + r, 1e-5);
    EXPECT_NEAR(box.min.y, 1 - r, 1e-5);
    EXPECT_NEAR(box.max.y, 21 + r, 1e-5);
    EXPECT_NEAR(box.min.z, 0.5 - r, 1e-5);
    EXPECT_NEAR(box.max.z, 100.5 + r, 1e-5); // the hidden use

    ControllerOf(m_Assembly)->UpdateHostGraphicsBox(box);
    ASSERT_TRUE(m_Assembly->GraphicsExtent().has_value());
    // Entry 5 of the host's extent holds the largest z, here 102.
    EXPECT_NEAR((*m_Assembly->GraphicsExtent())[5], 100.5 + r, 1e-5);
    // A part without scan data has an empty box, which clears the host's extent.
    cModelDoc* empty = NewPart();
    // The box still holds the assembly's bounds, so the call has to reset it and not just leave it
    // unextended.
    ControllerOf(empty)->GetBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
    ControllerOf(empty)->UpdateHostGraphicsBox(box);
    EXPECT_FALSE(empty->GraphicsExtent().has_value());
}

TEST_F(AssemblyTest, AComponentPartsFeatureLeadsToItsObjectAndBack)
{
    CSwDocument* part = ControllerOf(m_Part);
    ISceneObject* second = part->GetScene().GetContainer().GetList().back();
    CComPtr<IFeature> feature = part->CreateMeshMacroFeature(second, L"scan b");
    ASSERT_TRUE(feature);
    // Creating the feature does not by itself serve the lookups below; the scene is told here
    // which feature belongs to the object, and the assembly finds the pair through its component's
    // document.
    part->GetScene().SetFeature(second, std::make_shared<cHostSceneFeature>(feature));

    CSwDocument* assembly = ControllerOf(m_Assembly);
    EXPECT_EQ(assembly->FindSceneObjectForFeature(feature), second);
    EXPECT_EQ(assembly->FindSceneObjectForFeature(nullptr), nullptr);
    CComPtr<IFeature> found;
    assembly->FindFeatureForSceneObject(found, second);
    EXPECT_EQ(found.p, feature.p);
    // The first mesh has no feature, and the pointer still holds the one found before: a failed
    // lookup must empty it.
    assembly->FindFeatureForSceneObject(found, part->GetScene().GetContainer().GetList().front());
    EXPECT_FALSE(found);
}

TEST_F(AssemblyTest, ChangedObjectsFlagEveryDocumentThatHoldsThem)
{
    CSwDocument* part = ControllerOf(m_Part);
    ASSERT_FALSE(m_Part->Modified());
    const std::set<ISceneObject*> changed = {part->GetScene().GetContainer().GetList().front()};
    cModelDoc* other = NewPart();
    // The call is made on the assembly, but the changed mesh lives in the part's scene, so the
    // part's document has to be flagged.
    ControllerOf(m_Assembly)->MarkModifiedForObjects(changed);
    EXPECT_TRUE(m_Part->Modified());
    ControllerOf(other)->MarkModifiedForObjects(changed);
    EXPECT_FALSE(other->Modified());
}

TEST_F(DocumentTest, PointCloudLevelsComeFromTheShownCloudsTreesBuiltWhenMissing)
{
    CSwDocument* controller = ControllerOf(ScannedPart());
    EXPECT_EQ(controller->UpdatePointCloudOctrees(), -1) << "meshes only";

    cVectorPointCloudObject* cloud = MakeCloud(5000, false, true);
    ASSERT_TRUE(controller->GetScene().AddObject(cloud));
    // Adding a cloud to the scene builds no tree; the update below does it on demand.
    ASSERT_EQ(cloud->GetTree().GetOctree().GetRoot(), nullptr);
    const long level = controller->UpdatePointCloudOctrees();
    ASSERT_NE(cloud->GetTree().GetOctree().GetRoot(), nullptr);
    // The level is the index of the last cell side: a tree with four cell sides would give level
    // 3.
    EXPECT_EQ(level, static_cast<long>(cloud->GetTree().GetCellSides().size()) - 1);
    EXPECT_GE(level, 0);

    cloud->SetVisible(false);
    EXPECT_EQ(controller->UpdatePointCloudOctrees(), -1) << "a hidden cloud";
    cloud->SetVisible(true);
    cloud->SetTreeState(false);
    // The tree was built above, so the -1 comes from its state alone: a held tree is passed over,
    // not read.
    EXPECT_EQ(controller->UpdatePointCloudOctrees(), -1) << "a tree a background build holds";
    cloud->SetTreeState(true);
}

TEST_F(DocumentTest, LengthsConvertToTheUserUnitAndBack)
{
    CSwDocument* part = ControllerOf(NewPart());
    const double inUnit = part->GetLengthUnitConversionFactor(0.25);
    EXPECT_DOUBLE_EQ(inUnit, 250.0); // millimetres
    EXPECT_DOUBLE_EQ(part->GetLengthConversionFactor(inUnit), 0.25);
    EXPECT_FALSE(part->GetLengthUnitString().empty());

    CComObject<CSwDocument>* bare = nullptr;
    ASSERT_EQ(CComObject<CSwDocument>::CreateInstance(&bare), S_OK);
    // CreateInstance returns an object with a reference count of zero; the smart pointer takes the
    // first reference and frees the object at the end.
    CComPtr<CSwDocument> unattached(bare);
    // Without a model there is no unit to ask for, so lengths come back unchanged in both
    // directions and the unit's name is empty.
    EXPECT_EQ(unattached->GetLengthUnitConversionFactor(0.25), 0.25);
    EXPECT_EQ(unattached->GetLengthConversionFactor(0.25), 0.25);
    EXPECT_EQ(unattached->GetLengthUnitString(), L"");
}

} // namespace
