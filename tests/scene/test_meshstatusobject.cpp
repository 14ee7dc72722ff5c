// Selection statuses: what a capture records and what applying it restores.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkernel/core/system/processorcount.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"

namespace
{

// A strip of four triangles over six vertices: triangle i has corners i, i + 1 and i + 2, so
// neighbours share two vertices.
cMeshObject* MakeStrip()
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    for (int i = 0; i < 6; ++i)
        mesh.AddVertex(float(i / 2), float(i % 2), 0.0f, false, 1e-5f);
    for (unsigned i = 0; i < 4; ++i)
        mesh.AddTriangle(i, i + 1, i + 2);
    mesh.FinishMesh(true);
    return object;
}

void SetTriangleFlags(cMesh& mesh, std::initializer_list<std::uint8_t> flags)
{
    unsigned i = 0;
    for (std::uint8_t f : flags)
        mesh.GetTriangle(i++)->flags = f;
}

constexpr std::uint8_t kHidden = cMeshTriangle::FlagHidden;
constexpr std::uint8_t kSelected = cMeshTriangle::FlagSelected;

} // namespace

TEST(MeshStatusObject, CaptureRecordsHiddenAndVisibleSelectedTriangles)
{
    std::unique_ptr<cMeshObject> object(MakeStrip());
    cMesh& mesh = *object->GetMesh();
    // 0 plain, 1 hidden and flagged selected, 2 selected, 3 hidden.
    SetTriangleFlags(mesh, {0, kHidden | kSelected, kSelected, kHidden});

    cMeshStatusObject status;
    status.Capture(*object);
    EXPECT_TRUE(GuidEquals(status.GetMeshGuid(), *object->GetGUID()));
    EXPECT_TRUE(GuidEquals(status.GetHiddenList().meshGuid, *object->GetGUID()));
    EXPECT_EQ(status.GetHiddenList().indices, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(status.GetSelectedList().indices, (std::vector<std::uint32_t>{2}));

    // An update keeps the mesh the status belongs to and replaces both lists.
    std::unique_ptr<cMeshObject> other(MakeStrip());
    SetTriangleFlags(*other->GetMesh(), {kSelected, 0, 0, 0});
    status.Capture(*other);
    EXPECT_TRUE(GuidEquals(status.GetMeshGuid(), *object->GetGUID()));
    EXPECT_TRUE(status.GetHiddenList().indices.empty());
    EXPECT_EQ(status.GetSelectedList().indices, (std::vector<std::uint32_t>{0}));
}

TEST(MeshStatusObject, ApplyRestoresTheCapturedStateWithVerticesDeselected)
{
    std::unique_ptr<cMeshObject> object(MakeStrip());
    cMesh& mesh = *object->GetMesh();
    SetTriangleFlags(mesh, {kHidden, kHidden | kSelected, kSelected, 0});
    cMeshStatusObject status;
    status.Capture(*object);

    // Something else entirely, vertex flags included.
    SetTriangleFlags(mesh, {kSelected, 0, kHidden, kHidden | kSelected});
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->flags |= tVertex<float>::FlagSelected | tVertex<float>::FlagHidden;

    status.Apply(mesh);
    EXPECT_EQ(mesh.GetTriangle(0)->flags, kHidden);
    EXPECT_EQ(mesh.GetTriangle(1)->flags, kHidden); // hidden wins over selected
    EXPECT_EQ(mesh.GetTriangle(2)->flags, kSelected);
    EXPECT_EQ(mesh.GetTriangle(3)->flags, 0);
    // Vertices 0 and 1 belong to hidden triangles only; vertex 2 is shared with visible triangle 2.
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>* v = mesh.GetVertex(i);
        EXPECT_FALSE(v->IsSelected()) << i;
        EXPECT_EQ(v->IsVisible(), i >= 2) << i;
    }
}

TEST(MeshStatusObject, EmptyStatusShowsTheWholeMeshAndIndicesPastTheEndAreSkipped)
{
    std::unique_ptr<cMeshObject> object(MakeStrip());
    cMesh& mesh = *object->GetMesh();
    SetTriangleFlags(mesh, {kHidden, kSelected, kHidden, kSelected});

    cMeshStatusObject none;
    none.Apply(mesh);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->flags, 0) << i;

    // Taken on a larger mesh: only the indices that still exist apply.
    cMeshStatusObject larger;
    ASSERT_TRUE(larger.SetLists({*object->GetGUID(), {1, 4, 9}}, {*object->GetGUID(), {3, 4, 0xFFFFFFFFu}}));
    larger.Apply(mesh);
    EXPECT_EQ(mesh.GetTriangle(1)->flags, kSelected);
    EXPECT_EQ(mesh.GetTriangle(3)->flags, kHidden);
    EXPECT_EQ(mesh.GetTriangle(0)->flags | mesh.GetTriangle(2)->flags, 0);
}

TEST(MeshStatusObject, IsADatalessSceneObjectOfOneMesh)
{
    cMeshStatusObject status;
    EXPECT_TRUE(status.HasData());
    EXPECT_EQ(status.Query(cMeshStatusObject::ClassId), &status);
    EXPECT_TRUE(GuidEquals(status.GetTypeGUID(), cMeshStatusObject::ClassId));
    ASSERT_NE(status.GetBoundingBox(), nullptr);
    EXPECT_FALSE(status.GetBoundingBox()->IsValid());

    const GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID b = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}};
    ASSERT_TRUE(status.SetLists({a, {1}}, {a, {2}}));
    // Lists of two meshes are refused and change nothing.
    EXPECT_FALSE(status.SetLists({a, {7}}, {b, {8}}));
    EXPECT_EQ(status.GetSelectedList().indices, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(status.GetHiddenList().indices, (std::vector<std::uint32_t>{2}));

    status.SetTitle(std::wstring(200, L'x').c_str());
    EXPECT_EQ(std::wstring(status.GetTitle()), std::wstring(127, L'x'));
}

// Only the statuses of the mesh whose triangles moved go stale; a stale status restores nothing
// until it is captured again.
TEST(MeshStatusObject, StaleStatusesOfOneMeshAreNotAppliedUntilCapturedAgain)
{
    std::unique_ptr<cMeshObject> strip(MakeStrip()), other(MakeStrip());
    cMesh& mesh = *strip->GetMesh();
    SetTriangleFlags(mesh, {kHidden, kSelected, 0, 0});
    cMeshStatusObject mine, theirs;
    mine.Capture(*strip);
    theirs.Capture(*other);
    const std::vector<ISceneObject*> objects{&mine, &theirs, strip.get()};
    MarkStatusesStale(objects, *strip->GetGUID());
    EXPECT_TRUE(mine.IsStale());
    EXPECT_FALSE(theirs.IsStale());

    SetTriangleFlags(mesh, {0, 0, kSelected, 0});
    EXPECT_FALSE(mine.Apply(mesh));
    EXPECT_EQ(mesh.GetTriangle(2)->flags, kSelected);
    mine.Capture(*strip);
    EXPECT_FALSE(mine.IsStale());
    SetTriangleFlags(mesh, {0, 0, 0, 0});
    EXPECT_TRUE(mine.Apply(mesh));
    EXPECT_EQ(mesh.GetTriangle(2)->flags, kSelected);
}
