// The document scene: colours by object kind, the kept list and host features, lookups, titles and
// the display bounding box.
#include <gtest/gtest.h>

#include <memory>

#include "appkernel/core/system/parallelfor.h"
#include "scene/cmeshstatusobject.h"
#include "sceneobjectbuilders.h"
#include "sceneobjects/document/cscene.h"

using namespace sceneobjectstest;

namespace
{

// Alpha is left out on purpose: the expected colours come from COLORREF values, which carry only
// red, green and blue.
bool SameColour(const ColorRGBA& a, const ColorRGBA& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A scene without a registry: every colour item keeps its initial value.
struct stMixedScene
{
    // The fixture adds the objects to this scene and never deletes them itself, so a test uses
    // these pointers only while the scene lives.
    cScene scene{nullptr};
    cMeshObject* mesh = MakeGridMesh(4, L"Mesh");
    cVectorPointCloudObject* cloud = MakeCloud(10);
    ZD_SketchObject* sketch = MakeSectionSketch(L"Section");
    ZD_SubDSurfaceObject* surface = MakeSymmetricSurface(L"Shell");
    cMeshStatusObject* status = new cMeshStatusObject();

    stMixedScene()
    {
        // The casts give the braced list one element type; without them the range-for could not
        // deduce it from five different pointer types.
        for (ISceneObject* object :
             {static_cast<ISceneObject*>(mesh), static_cast<ISceneObject*>(cloud), static_cast<ISceneObject*>(sketch),
              static_cast<ISceneObject*>(surface), static_cast<ISceneObject*>(status)})
            EXPECT_TRUE(scene.AddObject(object));
    }
};

} // namespace

// The table entries are changed in place through the pointers from FindColour, and ApplyColours
// then carries them to the draw options of each object according to its kind.
TEST(Scene, ColourItemsApplyByObjectKind)
{
    stMixedScene s;
    // Taken as a copy before ApplyColours, because the getter returns a pointer and would show the
    // later value on both sides of the comparison.
    const ColorRGBA cloudFront = *s.cloud->GetDrawOptions()->GetFrontColor();
    COLORREF* meshFront = s.scene.GetColourTable().FindColour(cScene::ColourMeshFront);
    COLORREF* surfaceFront = s.scene.GetColourTable().FindColour(cScene::ColourSurfacesFront);
    COLORREF* sections = s.scene.GetColourTable().FindColour(cScene::ColourCrossSections);
    ASSERT_TRUE(meshFront && surfaceFront && sections);
    *meshFront = 0x0000FF;
    *surfaceFront = 0x00FF00;
    *sections = 0xFF0000;
    // COLORREF keeps red in the low byte, so 0x0000FF is red, 0x00FF00 green and 0xFF0000 blue.
    // Three different pure colours reveal any mix-up between mesh, surface and section.
    s.scene.ApplyColours();

    EXPECT_TRUE(SameColour(*s.mesh->GetDrawOptions()->GetFrontColor(), ColorRGBAFromCOLORREF(0x0000FF)));
    EXPECT_EQ(s.mesh->GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleFlat);
    EXPECT_TRUE(SameColour(*s.surface->GetDrawOptions()->GetFrontColor(), ColorRGBAFromCOLORREF(0x00FF00)));
    EXPECT_EQ(s.surface->GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleSmooth);
    EXPECT_TRUE(SameColour(*s.sketch->GetDrawOptions()->GetLineColor(), ColorRGBAFromCOLORREF(0xFF0000)));
    EXPECT_FLOAT_EQ(s.sketch->GetDrawOptions()->GetPointSize(), 5.5f);
    // None of the three changed entries belongs to point clouds, so the cloud must come through
    // with the colour it had.
    EXPECT_TRUE(SameColour(*s.cloud->GetDrawOptions()->GetFrontColor(), cloudFront));
    // Without a registry the highlight keeps its initial value, not its default.
    EXPECT_EQ(*s.scene.GetColourTable().FindColour(cScene::ColourHighlight), 0x1E756Fu);
    // The selection colour depends on the kind of object too: a freeform surface and a mesh in the
    // same scene get different ones.
    EXPECT_EQ(s.scene.GetSelectionColourFor(s.surface), 0x00F5F5u);
    EXPECT_EQ(s.scene.GetSelectionColourFor(s.mesh), 0x3538B9u);
}

// Deleting moves an object from the container to the kept list without destroying it, which is why
// the sketch pointer may still be compared and restored afterwards.
TEST(Scene, ADeletedObjectIsKeptAndComesBackWithItsFeature)
{
    stMixedScene s;
    // The feature is built with the sketch's own identifier text, and that text is what links the
    // two again once the delete has dropped the attached feature.
    const std::wstring id = cScene::GuidToString(*s.sketch->GetGUID());
    auto feature = std::make_shared<cSceneFeature>(id);
    s.scene.SetFeature(s.sketch, feature);

    ASSERT_TRUE(s.scene.DeleteObject(s.sketch));
    EXPECT_EQ(s.scene.GetObjectCount(), 4u);
    EXPECT_EQ(s.scene.GetFeature(s.sketch), nullptr);
    // The second argument widens the search to the kept list: with false only objects in the
    // container are found, with true the deleted sketch is as well. LookupObjectByID finds kept
    // objects without being asked.
    EXPECT_EQ(s.scene.FindObjectByID(id, false), nullptr);
    EXPECT_EQ(s.scene.FindObjectByID(id, true), s.sketch);
    EXPECT_EQ(s.scene.LookupObjectByID(id), s.sketch);
    EXPECT_EQ(s.scene.FindSceneObjectByFeatureID(feature, true), s.sketch);

    // The kept list still holds the sketch at this point, so the refusal shows that the object
    // itself is looked for there, not merely that the list has something in it.
    EXPECT_FALSE(s.scene.RestoreObject(s.mesh, feature)); // not kept
    ASSERT_TRUE(s.scene.RestoreObject(s.sketch, feature));
    EXPECT_TRUE(s.scene.GetKeptList().empty());
    EXPECT_EQ(s.scene.FindSceneObjectByFeatureID(feature, false), s.sketch);
    // RestoreObject attaches the feature it is given; after the delete GetFeature had answered
    // null.
    EXPECT_EQ(s.scene.GetFeature(s.sketch), feature);

    // Deleted once more so that the kept list is not empty when Clear runs; otherwise the check
    // that Clear empties it would prove nothing.
    s.scene.DeleteObject(s.sketch);
    s.scene.Clear();
    EXPECT_TRUE(s.scene.GetKeptList().empty());
    EXPECT_EQ(s.scene.GetObjectCount(), 0u);
}

TEST(Scene, LookupsNeedTheExactIdentifierText)
{
    stMixedScene s;
    // The groups 0607, 08 and 09 begin with a zero, so the expected text also checks that each
    // field is padded to its full width.
    const GUID guid = {0x0A1B2C3D, 0x4E5F, 0x0607, {0x08, 0x09, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    // The identifier changes after the mesh was added, so a lookup has to go by the object's
    // current GUID and not by one remembered from AddObject.
    s.mesh->SetGUID(guid);
    const std::wstring id = cScene::GuidToString(guid);
    EXPECT_EQ(id, L"0A1B2C3D-4E5F-0607-0809-AABBCCDDEEFF");
    EXPECT_EQ(s.scene.FindObjectByID(id, false), s.mesh);
    // Same digits in lower case: the comparison is by exact text, and including the kept list does
    // not loosen it.
    EXPECT_EQ(s.scene.FindObjectByID(L"0a1b2c3d-4e5f-0607-0809-aabbccddeeff", true), nullptr);
    EXPECT_EQ(s.scene.FindObjectByID(L"", true), nullptr);
    EXPECT_EQ(s.scene.FindSceneObjectByFeatureID(nullptr, true), nullptr);
    EXPECT_EQ(s.scene.FindSceneObjectByFeatureID(std::make_shared<cSceneFeature>(), true), nullptr);
}

TEST(Scene, AnObjectWithoutDataIsRefused)
{
    cScene scene(nullptr);
    // A refused object stays with the caller, so the unique_ptr keeps it and passes only the raw
    // pointer to AddObject.
    std::unique_ptr<ZD_SketchObject> empty(new ZD_SketchObject());
    empty->DeleteData();
    EXPECT_FALSE(scene.AddObject(empty.get()));
    EXPECT_FALSE(scene.AddObject(nullptr));
    EXPECT_EQ(scene.GetObjectCount(), 0u);
}

// The first argument lists the identifiers of features that still exist, the second says whether
// that list could be obtained. Objects whose identifier is absent are kept rather than destroyed.
TEST(Scene, DeletedFeaturesMoveTheirObjectsToTheKeptList)
{
    stMixedScene s;
    const std::wstring meshId = cScene::GuidToString(*s.mesh->GetGUID());

    // The host could not list its features: nothing may be lost.
    s.scene.RemoveObjectsOfDeletedFeatures({}, false);
    EXPECT_EQ(s.scene.GetObjectCount(), 5u);

    // Only the mesh's feature is left: the others are kept, the selection state stays.
    s.scene.RemoveObjectsOfDeletedFeatures({meshId}, true);
    // Of the five objects the mesh and the status object remain; the cloud, the sketch and the
    // surface make up the three kept ones.
    EXPECT_EQ(s.scene.GetObjectCount(), 2u);
    EXPECT_EQ(s.scene.FindObjectByID(meshId, false), s.mesh);
    EXPECT_EQ(s.scene.GetKeptList().size(), 3u);

    // An empty list (say, while the host rebuilds) keeps the scans too, to be restored.
    s.scene.RemoveObjectsOfDeletedFeatures({}, true);
    // Now the mesh has gone as well, which leaves the status object alone in the container and
    // four objects in the kept list.
    EXPECT_EQ(s.scene.GetObjectCount(), 1u);
    EXPECT_EQ(s.scene.GetKeptList().size(), 4u);
    // The feature passed here was not made from the cloud's identifier: restoring goes by the
    // object pointer.
    EXPECT_TRUE(s.scene.RestoreObject(s.cloud, std::make_shared<cSceneFeature>()));
    EXPECT_EQ(s.scene.GetObjectCount(), 2u);
}

TEST(Scene, UniqueTitlesIgnoreLetterCase)
{
    cScene scene(nullptr);
    scene.AddObject(MakeGridMesh(2, L"Scan"));
    scene.AddObject(MakeGridMesh(2, L"sCAN(1)"));
    std::wstring title = L"Scan";
    // The title is rewritten in place. "Scan" is taken, "Scan(1)" is taken by "sCAN(1)" once case
    // is ignored, so the first free number is 2.
    scene.MakeUniqueTitle(title);
    EXPECT_EQ(title, L"Scan(2)");
    std::wstring fresh = L"Other";
    scene.MakeUniqueTitle(fresh);
    EXPECT_EQ(fresh, L"Other");
    EXPECT_FALSE(scene.IsTitleUnique(L"SCAN", nullptr));
}

TEST(Scene, BoundingBoxTakesEveryShownObject)
{
    cScene scene(nullptr);
    tAlignedBBox<float> box;
    ISceneObject* cloud = MakeCloud(5);
    scene.AddObject(cloud);
    scene.AddObject(MakeSymmetricSurface(L"Surface"));
    ASSERT_TRUE(scene.ComputeBoundingBox(box).IsValid()) << "a point cloud and a freeform surface are drawn";
    tAlignedBBox<float> expected;
    expected.AddBox(*cloud->GetBoundingBox());
    // The surface was added last, so it is at the back of the container's list.
    expected.AddBox(*scene.GetContainer().GetList().back()->GetBoundingBox());
    // Exact comparison is right here: the result is a plain union of the objects' boxes, without
    // the margin that the display box adds.
    EXPECT_EQ(box.min.x, expected.min.x);
    EXPECT_EQ(box.min.y, expected.min.y);
    EXPECT_EQ(box.min.z, expected.min.z);
    EXPECT_EQ(box.max.x, expected.max.x);
    EXPECT_EQ(box.max.y, expected.max.y);
    EXPECT_EQ(box.max.z, expected.max.z);
    cloud->SetVisible(false);
    scene.GetContainer().GetList().back()->SetVisible(false);
    EXPECT_FALSE(scene.ComputeBoundingBox(box).IsValid()) << "hidden objects are not";

    scene.AddObject(MakeSectionSketch(L"Section"));
    scene.ComputeDisplayBoundingBox(box);
    EXPECT_TRUE(box.IsValid()); // the cloud's points and the sketch are displayed

    cScene empty(nullptr);
    // The box still holds the valid result of the previous call, so this also checks that an empty
    // scene resets it.
    empty.ComputeDisplayBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
}

TEST(Scene, DisplayBoxInParallelEqualsTheSerialOneAndHonoursTheClippingBox)
{
    cScene scene(nullptr);
    cMeshObject* mesh = MakeGridMesh(60, L"Mesh");
    // The last row of cells hidden: the top vertices are shared by no visible triangle.
    cMesh& m = *mesh->GetMesh();
    // A grid of 60 vertices a side has 59 cells in a row and two triangles in each cell, which
    // makes 118 triangles.
    const unsigned perRow = 2 * 59;
    for (unsigned i = m.GetTriangleCount() - perRow; i < m.GetTriangleCount(); ++i)
        m.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    scene.AddObject(mesh);

    tAlignedBBox<float> parallel, serial;
    scene.ComputeDisplayBoundingBox(parallel);
    {
        // The limit lasts as long as this object, so the block confines the single-worker run and
        // later calls are parallel again.
        const cParallelWorkerLimit one(1);
        scene.ComputeDisplayBoundingBox(serial);
    }
    EXPECT_EQ(parallel.min.x, serial.min.x);
    EXPECT_EQ(parallel.max.x, serial.max.x);
    EXPECT_EQ(parallel.max.y, serial.max.y);
    // With the last row hidden the highest visible vertices are at y = 58, and the display box
    // adds a margin of 0.001.
    EXPECT_FLOAT_EQ(parallel.max.y, 58.001f);
    EXPECT_FLOAT_EQ(parallel.min.z, -0.001f);

    cScene::stClippingBox& clip = scene.GetClippingBox();
    clip.active = true;
    // Centre 100 and half extent 1 put the clipping box at x = 99 to 101. The display box grows to
    // 101 but keeps the mesh's minimum, so the two are united and not intersected.
    clip.frame.SetTranslation(100, 0, 0);
    clip.halfExtents[0] = clip.halfExtents[1] = clip.halfExtents[2] = 1.0;
    tAlignedBBox<float> clipped;
    scene.ComputeDisplayBoundingBox(clipped);
    EXPECT_FLOAT_EQ(clipped.max.x, 101.0f);
    EXPECT_FLOAT_EQ(clipped.min.x, serial.min.x);
    tVector3f centre;
    // While the clipping box is active its centre is the answer, even with null pointers for the
    // first two arguments.
    EXPECT_TRUE(scene.PickCentre(nullptr, nullptr, 0, 0, centre));
    EXPECT_EQ(centre.x, 100.0f);

    // All hidden: the mesh adds nothing.
    for (unsigned i = 0; i < m.GetTriangleCount(); ++i)
        m.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    // Switched off first, since an active clipping box would keep the result valid although no
    // triangle is visible.
    clip.active = false;
    scene.ComputeDisplayBoundingBox(clipped);
    EXPECT_FALSE(clipped.IsValid());
}
