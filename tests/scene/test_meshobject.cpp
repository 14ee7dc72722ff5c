/*
 * Checks how a mesh object derives its status from its triangle flags, when it announces changes,
 * and how it deals with its renderer property and the installed pickers. Tests write flags
 * straight into the mesh; the first status query then recomputes the vertex flags and the visible
 * count, and later queries answer from that result until it is invalidated. The fixture's two
 * counters tell state changes from data changes. The renderer factory and the pickers are set for
 * the whole class, not for one object, so the tests that install them also take them out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/cmeshobject.h"
#include "scene/crcobject.h"
#include "scene/csubmeshesproperty.h"
#include "tests/scene/testobjects.h"

namespace
{

// Vertices and triangles have separate flag sets of different width, so the two pairs of constants
// must not be mixed.
constexpr std::uint32_t kHidden = tVertex<float>::FlagHidden;
constexpr std::uint32_t kSelected = tVertex<float>::FlagSelected;
constexpr std::uint8_t kTriSelected = cMeshTriangle::FlagSelected;
constexpr std::uint8_t kTriHidden = cMeshTriangle::FlagHidden;

// Seven vertices and three triangles: T0 (0, 1, 2) visible and selected, T1 (2, 3, 4) hidden with
// its selected flag set, T2 (3, 5, 0) visible; vertex 6 is used by no triangle.
void BuildMesh(cMesh& mesh)
{
    // x is the vertex number, so no two vertices coincide and a moved position is easy to work
    // out.
    for (int i = 0; i < 7; ++i)
        mesh.AddVertex(float(i), float(i % 3), float(i % 2), false, 1e-5f);
    mesh.AddTriangle(0u, 1u, 2u)->flags = kTriSelected;
    mesh.AddTriangle(2u, 3u, 4u)->flags = kTriHidden | kTriSelected;
    mesh.AddTriangle(3u, 5u, 0u)->flags = 0;
}

class MeshObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mesh is filled before the counters subscribe, so they record only what the test
        // itself causes.
        BuildMesh(*m_Object.GetMesh());
        m_Object.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&m_State);
        m_Object.GetEvent(ISceneObject::EventDataChanged)->Subscribe(&m_Data);
    }
    std::uint32_t Flags(unsigned i) { return m_Object.GetMesh()->GetVertex(i)->flags; }

    // The number given here comes back as the ranges argument of the point picker, checked further
    // below.
    cMeshObject m_Object{2};
    cObjectEventCounter m_State;
    cObjectEventCounter m_Data;
};

TEST(MeshObjectDefaultsTest, NewObject)
{
    cMeshObject object(4);
    ASSERT_NE(object.GetMesh(), nullptr);
    EXPECT_EQ(object.GetMesh()->GetVertexCount(), 0u);
    // An empty mesh still counts as data; it takes SetData(nullptr) to leave the object without
    // any.
    EXPECT_TRUE(object.HasData());
    const cDrawOptions& d = *object.GetDrawOptions();
    EXPECT_EQ(d.GetDrawMode(), cDrawOptions::StyleSmooth);
    EXPECT_TRUE(d.HasFlags(cDrawOptions::FlagBackFaces));
    EXPECT_EQ(*d.GetFrontColor(), ColorRGBA(121 / 255.0f, 122 / 255.0f, 130 / 255.0f, 1));
    EXPECT_EQ(*d.GetBackColor(), ColorRGBA(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(*d.GetLineColor(), ColorRGBA(20 / 255.0f, 20 / 255.0f, 20 / 255.0f, 1));
    EXPECT_TRUE(GuidEquals(object.GetTypeGUID(), cMeshObject::ClassId));
    // A new object starts with an invalid status, so the first HasSelection has to compute it and
    // fires one state event; the second answers from the stored result and fires none.
    EXPECT_FALSE(object.IsStatusValid());
    cObjectEventCounter state;
    object.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&state);
    EXPECT_FALSE(object.HasSelection());
    EXPECT_EQ(state.senders.size(), 1u); // the first call recomputes
    EXPECT_FALSE(object.HasSelection());
    EXPECT_EQ(state.senders.size(), 1u);
    EXPECT_STREQ(cMeshObject::GetHardwareRendererKey(), L"MeshSmoothHardwareRenderer");
    object.SetModified(true);
    EXPECT_TRUE(object.IsClean());
}

TEST(MeshObjectDefaultsTest, IdentifierQueryReachesThePayload)
{
    cMeshObject object(2);
    EXPECT_EQ(QueryAs<cMeshObject>(static_cast<ISceneObject*>(&object)), &object);
    // The casts give the address of the base that the identifier names, which in a class with
    // several bases can differ from the address of the object itself.
    EXPECT_EQ(object.Query(ISceneObject::ClassId), static_cast<ISceneObject*>(&object));
    EXPECT_EQ(object.Query(IBase::ClassId), static_cast<IBase*>(&object));
    EXPECT_EQ(object.Query(cMesh::ClassId), object.GetMesh());
    // The object finds this one through its mesh, which answers for cPointCloud as well.
    EXPECT_NE(object.Query(cPointCloud::ClassId), nullptr);
    EXPECT_EQ(object.Query(ISceneObjectGroup::ClassId), nullptr);
    // The mesh, asked itself, answers through its owner.
    EXPECT_EQ(static_cast<IBase*>(object.GetMesh())->Query(ISceneObject::ClassId), static_cast<ISceneObject*>(&object));
    // SetData hands back the previous data, and the caller then owns it and has to delete it.
    delete object.SetData(nullptr);
    EXPECT_EQ(object.Query(cMesh::ClassId), nullptr);
    EXPECT_EQ(object.GetBoundingBox(), nullptr);
}

TEST_F(MeshObjectTest, UpdateStatusDerivesVertexFlagsFromTriangles)
{
    cMesh& mesh = *m_Object.GetMesh();
    mesh.GetVertex(4)->flags = kSelected;                // stale: must end hidden and unselected
    mesh.GetVertex(5)->flags = kHidden;                  // stale: must end visible
    mesh.GetVertex(6)->flags = kSelected;                // unused: hidden
    mesh.GetVertex(1)->flags = tVertex<float>::FlagMark; // other bits stay

    m_Object.UpdateStatus();
    // One visible triangle is enough to make a vertex visible, and only visible triangles pass on
    // selection. Vertex 2 lies in T0 and in hidden T1 and ends visible and selected. Vertex 3 lies
    // in T1 and T2: the selected flag of hidden T1 does not count and T2 is not selected, so it
    // ends with 0. Vertex 4 belongs to T1 alone and is hidden.
    const std::uint32_t expected[7] = {kSelected, kSelected | tVertex<float>::FlagMark, kSelected, 0, kHidden, 0,
                                       kHidden};
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(Flags(i), expected[i]) << "vertex " << i;
    EXPECT_TRUE(m_Object.IsStatusValid());
    EXPECT_TRUE(m_Object.HasSelection());
    EXPECT_TRUE(m_Object.HasHidden());
    EXPECT_EQ(m_Object.GetVisibleTriangleCount(), 2u);
    // Deriving flags is a change of state only; no position moved, so the data event stays silent.
    EXPECT_EQ(m_State.senders.size(), 1u);
    EXPECT_TRUE(m_Data.senders.empty());
    EXPECT_EQ(mesh.GetTriangle(1)->flags, kTriHidden | kTriSelected); // triangle flags untouched

    // The test never added this property: by now the object has made it itself, and the new flags
    // have marked its vertices for rebuilding.
    cHWMeshRendererProperty* renderer =
        dynamic_cast<cHWMeshRendererProperty*>(m_Object.GetProperty(L"MeshSmoothHardwareRenderer"));
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->NeedsVertexRebuild());

    // A valid status is not recomputed.
    m_Object.UpdateStatus();
    EXPECT_EQ(m_State.senders.size(), 1u);
}

TEST_F(MeshObjectTest, AllTrianglesHidden)
{
    cMesh& mesh = *m_Object.GetMesh();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->flags = kTriHidden | kTriSelected;
    // This first query brings the status up to date. The triangles are still flagged selected, but
    // hidden ones do not count as a selection.
    EXPECT_FALSE(m_Object.HasSelection());
    EXPECT_TRUE(m_Object.HasHidden());
    EXPECT_EQ(m_Object.GetVisibleTriangleCount(), 0u);
    // The comparison is exact, so the vertices must have lost any selected flag too, including
    // vertex 6, which no triangle uses.
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_EQ(Flags(i), kHidden);
}

TEST_F(MeshObjectTest, SelectAllAndDeselectAll)
{
    cMesh& mesh = *m_Object.GetMesh();
    // This leaves hidden T1 as the only triangle flagged selected.
    mesh.GetTriangle(0)->flags = 0;
    EXPECT_FALSE(m_Object.HasSelection());
    // Nothing visible is selected: DeselectAll changes no flag and keeps the status.
    const std::uint32_t before = Flags(4);
    m_Object.DeselectAll();
    EXPECT_TRUE(m_Object.IsStatusValid());
    EXPECT_EQ(Flags(4), before);
    // Because DeselectAll had nothing to do, the hidden triangle keeps its selected flag.
    EXPECT_EQ(mesh.GetTriangle(1)->flags, kTriHidden | kTriSelected);

    m_State.senders.clear();
    // Unlike the derived status, SelectAll does not look at visibility: hidden T1 and the unused
    // vertex 6 are flagged as well.
    m_Object.SelectAll();
    EXPECT_TRUE(m_Object.IsSelected());
    EXPECT_EQ(m_State.senders.size(), 1u);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        EXPECT_TRUE(mesh.GetTriangle(i)->flags & kTriSelected);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_TRUE(Flags(i) & kSelected);
    // The status was valid before SelectAll and keeps its old values until invalidated.
    EXPECT_FALSE(m_Object.HasSelection());
    // Invalidating also requests a rebuild of the drawing, and the next HasSelection recomputes
    // from the new flags.
    m_Object.InvalidateStatus();
    EXPECT_EQ(m_Object.GetDrawOptions()->GetRebuild(), 1u);
    EXPECT_TRUE(m_Object.HasSelection());

    // Cleared so that the 1 expected below can only come from DeselectAll.
    m_Object.GetDrawOptions()->SetRebuild(0);
    // Now there is a visible selection, so the flags are cleared throughout, on hidden triangles
    // too, and the status is invalidated.
    m_Object.DeselectAll();
    EXPECT_FALSE(m_Object.IsSelected());
    EXPECT_FALSE(m_Object.IsStatusValid());
    EXPECT_EQ(m_Object.GetDrawOptions()->GetRebuild(), 1u);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        EXPECT_FALSE(mesh.GetTriangle(i)->flags & kTriSelected);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_FALSE(Flags(i) & kSelected);
    EXPECT_FALSE(m_Object.HasSelection());
}

TEST_F(MeshObjectTest, TransformMovesVerticesAndMarksTheRendererDirty)
{
    tMatrix34d m;
    m.SetTranslation(10, 0, 0);
    m_Object.Transform(&m);
    // Vertex 3 starts at x = 3.
    EXPECT_FLOAT_EQ(m_Object.GetMesh()->GetVertex(3)->x, 13.0f);
    EXPECT_EQ(m_Data.senders.size(), 1u);
    EXPECT_TRUE(m_Object.IsModified());
    cHWMeshRendererProperty* renderer = m_Object.GetHardwareRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->NeedsIndexRebuild());
    // Cleared so that the mark seen after the second transform must come from that transform.
    renderer->ClearRebuild();
    m_Object.Transform(&m);
    EXPECT_TRUE(renderer->NeedsVertexRebuild());
    EXPECT_EQ(m_Object.GetHardwareRenderer(), renderer); // created once
    const tAlignedBBox<float>* box = m_Object.GetBoundingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->min.x, 20.0f);
    // Two moves of 10 put vertex 6 at 26. No triangle uses it, so the box covers the vertices and
    // not just the triangles.
    EXPECT_FLOAT_EQ(box->max.x, 26.0f);
}

// A renderer of the renderer library's kind, made through the factory.
class cCountingRenderer : public cHWMeshRendererProperty
{
public:
    using cHWMeshRendererProperty::cHWMeshRendererProperty;
    // Counts without calling the base, so the rebuild marks of the base class are not set by this
    // renderer.
    void MarkDirty() override { ++marks; }
    int marks = 0;
};

// Has the signature SetFactory expects. The object is returned without a reference, since counted
// objects start at zero.
cHWMeshRendererProperty* MakeCountingRenderer(const wchar_t* name, ISceneObject* owner)
{
    return new cRCObject<cCountingRenderer>(name, owner);
}

TEST_F(MeshObjectTest, RendererFactoryAndSubMeshRecords)
{
    // Must be in place before the first status update, because the renderer is made once and then
    // kept.
    cHWMeshRendererProperty::SetFactory(&MakeCountingRenderer);
    auto* subMeshes = new cRCObject<cSubMeshesProperty>(&m_Object);
    stSubMeshDrawRecord* fresh = subMeshes->AddRecord();
    stSubMeshDrawRecord* laidOut = subMeshes->AddRecord();
    laidOut->layout = {{0, cSubMeshesProperty::kGLFloat, 4, 0, 8}};
    laidOut->stride = 32;
    m_Object.AddProperty(subMeshes, false);

    m_Object.UpdateStatus();
    // Taken out before the first ASSERT, which could leave the test early and let the factory
    // reach later tests.
    cHWMeshRendererProperty::SetFactory(nullptr);
    auto* renderer = dynamic_cast<cCountingRenderer*>(m_Object.GetHardwareRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetOwner(), &m_Object);
    // One status update marks the renderer once; fetching it does not mark it again.
    EXPECT_EQ(renderer->marks, 1);
    // A record without a layout is given a default of two attributes, number 1 at byte 0 and
    // number 3 at byte 16, with a stride of 48. The size is asserted first because the lines below
    // index into the list.
    ASSERT_EQ(fresh->layout.size(), 2u);
    EXPECT_EQ(fresh->layout[0].index, 1u);
    EXPECT_EQ(fresh->layout[0].componentType, 0x1406u);
    EXPECT_EQ(fresh->layout[0].componentCount, 3);
    EXPECT_EQ(fresh->layout[0].byteOffset, 0u);
    EXPECT_EQ(fresh->layout[1].index, 3u);
    EXPECT_EQ(fresh->layout[1].byteOffset, 16u);
    EXPECT_EQ(fresh->stride, 48u);
    EXPECT_TRUE(fresh->refreshVertices && fresh->refreshIndices);
    EXPECT_EQ(laidOut->layout.size(), 1u); // kept
    EXPECT_EQ(laidOut->stride, 32u);
    // Keeping its own layout does not exempt a record from the refresh.
    EXPECT_TRUE(laidOut->refreshVertices && laidOut->refreshIndices);

    // A property of another kind under the renderer's name is left alone.
    cMeshObject other(2);
    other.AddProperty(new cRCObject<IAttachedProperty>(L"MeshSmoothHardwareRenderer", &other), false);
    // The name alone is not enough: the property must also be of the renderer's type, and the
    // foreign one is not replaced.
    EXPECT_EQ(other.GetHardwareRenderer(), nullptr);
    tMatrix34d m;
    // Transform has to cope with the missing renderer; getting through the call is the check.
    other.Transform(&m);
}

// Pickers standing in for the mesh picking library: they report what they were given.
tMatrix34d g_PickedView;
// The pickers are plain functions and carry no state, so what they receive is left in globals for
// the test to read.
bool g_PickedCull = false;
unsigned g_PickedRanges = 0;

tVertex<float> FakePickVertex(const cMesh&, float px, float, const tMatrix34d& view, const float*, double, double,
                              bool cull)
{
    g_PickedView = view;
    g_PickedCull = cull;
    // Returning px as x lets the test see that the argument and the result both pass through
    // unchanged.
    return tVertex<float>(px, 0, 0);
}

tVector3f FakePickPoint(const cMesh&, const tMatrix34d&, const float*, float halfWidth, float, unsigned ranges)
{
    g_PickedRanges = ranges;
    return tVector3f(halfWidth, 0, 0);
}

TEST_F(MeshObjectTest, PicksGoToTheInstalledPickers)
{
    const float offset[3] = {0, 0, 0};
    tMatrix34d view;
    // FLT_MAX in x stands for no hit, and it is also the answer while no picker is installed.
    EXPECT_EQ(m_Object.PickVertex(view, offset, 1, 2, 3, 4).x, FLT_MAX); // none installed
    EXPECT_EQ(m_Object.PickPoint(&view, offset, 1, 1).x, FLT_MAX);

    cMeshObject::SetPickers({&FakePickVertex, &FakePickPoint});
    view.SetTranslation(0, 0, 7);
    EXPECT_EQ(m_Object.PickVertex(view, offset, 1.5f, 2, 3, 4).x, 1.5f);
    // The matrix has three rows of four, so the z translation is element 2 * 4 + 3 = 11.
    EXPECT_EQ(g_PickedView.e[11], 7.0);
    EXPECT_TRUE(g_PickedCull);
    m_Object.PickVertex(view, offset, 1.5f, 2, -1, 4);
    EXPECT_FALSE(g_PickedCull); // a negative width switches culling off
    EXPECT_EQ(m_Object.PickPoint(&view, offset, 0.25f, 1).x, 0.25f);
    EXPECT_EQ(g_PickedRanges, 2u);

    cMeshObject empty(2);
    // The pickers are still installed but take the mesh by reference, so an object without one
    // must answer with no hit by itself.
    delete empty.SetData(nullptr);
    const tVertex<float> none = empty.PickVertex(view, offset, 1, 2, 3, 4);
    EXPECT_EQ(none.x, FLT_MAX);
    EXPECT_EQ(none.flags, 0u);
    EXPECT_EQ(empty.PickPoint(&view, offset, 1, 1).x, FLT_MAX);
    // Pickers left installed would answer for the mesh objects of later tests as well.
    cMeshObject::SetPickers({});
}

TEST_F(MeshObjectTest, UpdateDataRefreshesTheMesh)
{
    EXPECT_TRUE(m_Object.UpdateData());
    // After the update a vertex carries its own position in the list as its index.
    EXPECT_EQ(m_Object.GetMesh()->GetVertex(5)->index, 5u);
}

} // namespace
