// Whole document scenes through the native scene stream: the sketch and freeform records beside
// meshes and point clouds, and damaged records of both kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

namespace
{
template <typename T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    EXPECT_LE(offset + sizeof(T), bytes.size());
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A scene holding one section sketch (three children, three constraints, two points, one display
// polyline) and the offsets of its record: where it starts and where its sections start, right
// after the sketch's own curve stream.
struct stSketchRecord
{
    cScene scene{nullptr};
    ZD_SketchObject* object = MakeSectionSketch(L"Section A");
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> curves;
    std::size_t start = 0, curvesAt = 0;

    stSketchRecord()
    {
        object->SetFlag20();
        scene.AddObject(object);
        bytes = WriteToBytes(scene);
        start = At<std::uint32_t>(bytes, 152);
        cMemoryBinStream stream;
        EXPECT_TRUE(object->GetSketch()->Write(stream));
        curves = stream.TakeBytes();
        const auto found =
            std::search(bytes.begin() + std::ptrdiff_t(start) + 120, bytes.end(), curves.begin(), curves.end());
        EXPECT_NE(found, bytes.end());
        curvesAt = std::size_t(found - bytes.begin());
    }
};
} // namespace

TEST(SceneFile, TheSketchRecordHasItsHeaderWordsAndItsSixSectionsInTheirPlaces)
{
    stSketchRecord record;
    const std::vector<std::uint8_t>& b = record.bytes;
    const std::size_t r = record.start;
    EXPECT_EQ(At<std::uint32_t>(b, 148), cXLPFile::KindSketch);
    EXPECT_EQ(At<std::uint32_t>(b, r), 16u);
    EXPECT_EQ(b[r + 35], 1) << "state bit 0x20";
    for (std::size_t i = 36; i < 108; ++i)
        EXPECT_EQ(b[r + i], 0) << "header byte " << i;
    // Sections F, E, D, -, C, B, A announced at 108 to 114.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + std::ptrdiff_t(r) + 108, b.begin() + std::ptrdiff_t(r) + 120),
              (std::vector<std::uint8_t>{1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
    // The mode word (a fixed-frame sketch: 1) and the curve stream's version 1 and revision 11
    // come right before the curves.
    const std::size_t c = record.curvesAt;
    EXPECT_EQ(At<std::uint32_t>(b, c - 12), 1u);
    EXPECT_EQ(At<std::uint32_t>(b, c - 8), 1u);
    EXPECT_EQ(At<std::uint32_t>(b, c - 4), 11u);

    const ZD_Sketch& sketch = *record.object->GetSketch();
    std::size_t p = c + record.curves.size();
    // A: the child count and each child's first marker (none excluded).
    ASSERT_EQ(At<std::uint32_t>(b, p), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + std::ptrdiff_t(p) + 4, b.begin() + std::ptrdiff_t(p) + 7),
              (std::vector<std::uint8_t>{0, 0, 0}));
    p += 7;
    // B: a 64-bit count and three floats a point.
    ASSERT_EQ(At<std::uint64_t>(b, p), 2u);
    const float points[6] = {At<float>(b, p + 8),  At<float>(b, p + 12), At<float>(b, p + 16),
                             At<float>(b, p + 20), At<float>(b, p + 24), At<float>(b, p + 28)};
    EXPECT_EQ(std::vector<float>(points, points + 6), (std::vector<float>{1, 2, 3, -4, 5.5f, 0}));
    p += 8 + 24;
    // C: a 64-bit count and 376 bytes a constraint, with its kind at 12, its curves' numbers at
    // 188 and 192, no second curve marked by selector 0xFFFFFFFF at 52, the sketch bits at 200
    // and 204 clear.
    ASSERT_EQ(At<std::uint64_t>(b, p), 3u);
    p += 8;
    const struct
    {
        std::uint32_t kind, first, second;
    } constraints[] = {{2, 0, 1}, {2, 1, 2}, {12, 2, 0xFFFFFFFF}};
    for (const auto& k : constraints)
    {
        EXPECT_EQ(At<std::uint32_t>(b, p + 12), k.kind);
        EXPECT_EQ(At<std::uint32_t>(b, p + 188), k.first) << k.kind;
        if (k.second == 0xFFFFFFFF)
            EXPECT_EQ(At<std::uint32_t>(b, p + 52), 0xFFFFFFFFu) << k.kind;
        else
            EXPECT_EQ(At<std::uint32_t>(b, p + 192), k.second) << k.kind;
        EXPECT_EQ(At<std::uint32_t>(b, p + 200) & 1u, 0u);
        EXPECT_EQ(At<std::uint32_t>(b, p + 204) & 1u, 0u);
        p += 376;
    }
    // D: per child a count and its key points as three doubles.
    std::vector<tVector3d> keys;
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        sketch.GetCurve(i)->GetKeyPoints(keys);
        ASSERT_EQ(At<std::uint32_t>(b, p), keys.size()) << "child " << i;
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            EXPECT_EQ(At<double>(b, p + 4 + 24 * k), keys[k].x);
            EXPECT_EQ(At<double>(b, p + 4 + 24 * k + 8), keys[k].y);
            EXPECT_EQ(At<double>(b, p + 4 + 24 * k + 16), keys[k].z);
        }
        p += 4 + 24 * keys.size();
    }
    // E: one second marker a child, no count.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(b[p + i], sketch.GetCurve(i)->GetSplineFlag() ? 1 : 0);
    p += 3;
    // F: the display polylines' count and points-only flags; the record ends there.
    EXPECT_EQ(At<std::uint32_t>(b, p), 1u);
    EXPECT_EQ(b[p + 4], 1);
    EXPECT_EQ(p + 5, b.size());
}

// The reader takes a section only where the header announces it: without sections B and C (their
// bytes cut out, bytes 112 and 113 cleared) the sketch comes back whole but for its points and
// constraints.
TEST(SceneFile, ASketchRecordWithoutItsPointAndConstraintSectionsReadsTheOthers)
{
    stSketchRecord record;
    std::vector<std::uint8_t> b = record.bytes;
    const std::size_t sectionB = record.curvesAt + record.curves.size() + 7;
    const std::size_t sectionD = sectionB + 8 + 24 + 8 + 3 * 376;
    b.erase(b.begin() + std::ptrdiff_t(sectionB), b.begin() + std::ptrdiff_t(sectionD));
    b[record.start + 112] = b[record.start + 113] = 0;
    cScene scene(nullptr);
    ASSERT_EQ(ReadFromBytes(b, scene), cXLPFile::ResultOK);
    ZD_SketchObject* object = OnlyObjectOf<ZD_SketchObject>(scene);
    ASSERT_TRUE(object);
    const ZD_Sketch& sketch = *object->GetSketch();
    EXPECT_EQ(sketch.GetCurveCount(), 3u);
    EXPECT_TRUE(sketch.GetSketchPoints().empty());
    EXPECT_EQ(sketch.GetConstraints().GetCount(), 0u);
    ASSERT_EQ(sketch.GetPolylinesConst().GetSize(), 1u);
    EXPECT_EQ(sketch.GetPolylinesConst()[0].flag, 1);
    const std::vector<tVector3d> before = WorldKeyPoints(*record.object->GetSketch()), after = WorldKeyPoints(sketch);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR((after[i] - before[i]).Length(), 0.0, 1e-9) << i;
}
