// Whole document scenes through the native scene stream: the sketch and freeform records beside
// meshes and point clouds, and damaged records of both kinds.
#include <gtest/gtest.h>

#include <memory>

#include "sceneobjectbuilders.h"
#include "sceneobjects/document/cscene.h"
#include "sceneobjects/records/cscenefile.h"
#include "streams/cmemorybinstream.h"

using namespace sceneobjectstest;

namespace
{

std::vector<std::uint8_t> WriteToBytes(cScene& scene)
{
    cMemoryBinStream storage;
    {
        cSceneFile file(&storage);
        EXPECT_EQ(file.WriteScene(&scene, 1, 1, 1, 0, 0), cXLPFile::ResultOK);
    }
    return storage.TakeBytes();
}

std::uint32_t ReadFromBytes(const std::vector<std::uint8_t>& bytes, cScene& scene)
{
    cMemoryBinStream storage(bytes);
    cSceneFile file(&storage);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    return file.ReadScene(&scene, units, vmajor, vminor, vbuild);
}

template <typename T>
T* OnlyObjectOf(cScene& scene)
{
    T* found = nullptr;
    for (ISceneObject* object : scene.GetContainer().GetList())
        if (void* p = object->Query(T::ClassId))
        {
            EXPECT_EQ(found, nullptr);
            found = static_cast<T*>(p);
        }
    return found;
}

// World positions of every child's key points: equal lists mean nothing moved.
std::vector<tVector3d> WorldKeyPoints(const ZD_Sketch& sketch)
{
    std::vector<tVector3d> out, keys;
    for (std::uint32_t i = 0; i < sketch.GetCurveCount(); ++i)
    {
        const ST_ICurve* child = sketch.GetCurve(i);
        child->GetKeyPoints(keys);
        for (const tVector3d& k : keys)
            out.push_back(child->GetFrame().TransformPoint(k));
    }
    return out;
}

struct stDocument
{
    cScene scene{nullptr};
    cMeshObject* mesh = MakeGridMesh(4, L"Mesh");
    cVectorPointCloudObject* cloud = MakeCloud(25);
    ZD_SketchObject* sketch = MakeSectionSketch(L"Section A");
    ZD_SubDSurfaceObject* surface = MakeSymmetricSurface(L"Shell");

    stDocument()
    {
        sketch->SetFlag20();
        sketch->AddDependency(*mesh->GetGUID());
        surface->SetFlag20();
        surface->Hide();
        for (ISceneObject* object : {static_cast<ISceneObject*>(mesh), static_cast<ISceneObject*>(cloud),
                                     static_cast<ISceneObject*>(sketch), static_cast<ISceneObject*>(surface)})
            scene.AddObject(object);
    }
};

} // namespace

TEST(SceneFile, MeshCloudSectionAndSymmetricSurfaceRoundTrip)
{
    stDocument written;
    const std::vector<std::uint8_t> bytes = WriteToBytes(written.scene);
    cScene scene(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, scene), cXLPFile::ResultOK);
    ASSERT_EQ(scene.GetObjectCount(), 4u);

    cMeshObject* mesh = OnlyObjectOf<cMeshObject>(scene);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetMesh()->GetTriangleCount(), written.mesh->GetMesh()->GetTriangleCount());
    cVectorPointCloudObject* cloud = OnlyObjectOf<cVectorPointCloudObject>(scene);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->GetCloud()->GetCount(), 25u);

    ZD_SketchObject* sketchObject = OnlyObjectOf<ZD_SketchObject>(scene);
    ASSERT_TRUE(sketchObject);
    const ZD_Sketch& sketch = *sketchObject->GetSketch();
    const ZD_Sketch& original = *written.sketch->GetSketch();
    EXPECT_EQ(std::wstring(sketchObject->GetTitle()), L"Section A");
    EXPECT_TRUE(sketchObject->HasFlag20());
    EXPECT_TRUE(GuidEquals(*sketchObject->GetGUID(), *written.sketch->GetGUID()));
    EXPECT_EQ(sketchObject->GetDependencies().size(), 1u);
    EXPECT_EQ(sketch.GetKind(), ZD_Sketch::KindFixedFrame);
    ASSERT_EQ(sketch.GetCurveCount(), 3u);
    EXPECT_EQ(sketch.GetConstraints().GetCount(), original.GetConstraints().GetCount());
    // Whole-curve constraints keep their curve too.
    for (const TD_Constrain& c : sketch.GetConstraints().GetConstraints())
        EXPECT_NE(c.first, nullptr) << c.type;
    EXPECT_EQ(sketch.GetSketchPoints().size(), 2u);
    EXPECT_EQ(sketch.GetSketchPoints()[1].y, 5.5f);
    ASSERT_EQ(sketch.GetPolylinesConst().GetSize(), 1u);
    EXPECT_EQ(sketch.GetPolylinesConst()[0].flag, 1);
    // A section in a turned, moved frame stays where it was.
    const std::vector<tVector3d> before = WorldKeyPoints(original), after = WorldKeyPoints(sketch);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-9) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-9) << i;
        EXPECT_NEAR(after[i].z, before[i].z, 1e-9) << i;
    }
    // The scene's sketch colours replace the record's.
    EXPECT_EQ(sketchObject->GetDrawOptions()->GetLineColor()->r, scene.GetSketchDrawOptions()->GetLineColor()->r);

    ZD_SubDSurfaceObject* surfaceObject = OnlyObjectOf<ZD_SubDSurfaceObject>(scene);
    ASSERT_TRUE(surfaceObject);
    const ZD_SubDSurface& surface = *surfaceObject->GetSurface();
    EXPECT_FALSE(surfaceObject->IsVisible());
    EXPECT_TRUE(surfaceObject->HasFlag20());
    EXPECT_TRUE(surface.HasSymmetryPlane());
    EXPECT_EQ(surface.GetFaces().GetCount(), written.surface->GetSurface()->GetFaces().GetCount());
    EXPECT_EQ(surface.GetVertices().GetCount(), written.surface->GetSurface()->GetVertices().GetCount());
    EXPECT_TRUE(surfaceObject->GetDrawOptions()->HasFlags(cDrawOptions::FlagEdgeOverlay));
}

TEST(SceneFile, TheFreeformRecordStartsWithTheMeshHeaderWord)
{
    cScene scene(nullptr);
    scene.AddObject(MakeSymmetricSurface(L"Shell"));
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    std::uint32_t kind = 0, start = 0, word = 0;
    std::memcpy(&kind, bytes.data() + 148, 4);
    std::memcpy(&start, bytes.data() + 152, 4);
    ASSERT_LT(start + 4u, bytes.size());
    std::memcpy(&word, bytes.data() + start, 4);
    EXPECT_EQ(kind, cXLPFile::KindSubDSurface);
    EXPECT_EQ(word, 4u);
}

TEST(SceneFile, DamagedSketchAndSurfaceRecordsFailCleanly)
{
    stDocument written;
    const std::vector<std::uint8_t> bytes = WriteToBytes(written.scene);
    // Every cut inside the last records leaves the objects before them and fails the rest.
    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() - 2000 && cut > 200; cut -= 97)
    {
        std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + cut);
        cScene scene(nullptr);
        EXPECT_EQ(ReadFromBytes(damaged, scene), cXLPFile::ResultReadFailed) << cut;
        EXPECT_LT(scene.GetObjectCount(), 4u) << cut;
    }
}
