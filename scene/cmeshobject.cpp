/*
 * Wraps a mesh as a scene object and keeps a cached summary of its selection and visibility.
 * Triangle flags are the source: UpdateStatus derives the vertex flags, the visible count and the
 * two booleans from them, then asks the hardware renderer and the sub-meshes to refresh. Code that
 * edits triangle flags directly must call InvalidateStatus afterwards; the next status query then
 * recounts. Picking is delegated to functions installed through SetPickers, and until that happens
 * the pick methods answer with no hit.
 */
#include "scene/cmeshobject.h"

#include <atomic>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "scene/crcobject.h"
#include "scene/csubmeshesproperty.h"

namespace
{

// Shared by every mesh object and null until SetPickers runs. The two are stored separately, which
// is enough because each pick method reads only its own pointer.
std::atomic<decltype(cMeshObject::stMeshPickers::pickVertex)> g_PickVertex{nullptr};
std::atomic<decltype(cMeshObject::stMeshPickers::pickPoint)> g_PickPoint{nullptr};

} // namespace

void SelectAllTriangles(cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagSelected;
}

void DeselectAllTriangles(cMesh& mesh)
{
    // The complement is computed as an int, so the cast narrows it back to the byte width of the
    // flags. Only the mesh is touched here; an object's cached status does not notice.
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
        mesh.GetTriangle(i)->flags &= static_cast<std::uint8_t>(~cMeshTriangle::FlagSelected);
}

void ShowAllTriangles(cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
        mesh.GetTriangle(i)->flags &= static_cast<std::uint8_t>(~cMeshTriangle::FlagHidden);
    // Vertices carry their own hidden bit, so clearing the triangles alone would leave them hidden
    // until the next UpdateStatus.
    mesh.ClearVertexFlagBits(tVertex<float>::FlagHidden);
}

void cMeshObject::SetPickers(const stMeshPickers& pickers)
{
    g_PickVertex.store(pickers.pickVertex);
    g_PickPoint.store(pickers.pickPoint);
}

cMeshObject::cMeshObject(std::uint32_t threadCount) : m_ThreadCount(threadCount)
{
    SetData(new cMesh());
    cDrawOptions& options = *GetDrawOptions();
    // The default options have no draw style and no display flags set, so a new mesh gets smooth
    // shading and visible back faces here.
    options.SetGeometryColors();
    options.SetBackFacesShown(true);
    options.SetDrawMode(cDrawOptions::StyleSmooth);
}

void* cMeshObject::Query(const GUID& id)
{
    if (GuidEquals(id, ClassId))
        return this;
    return tSceneObject<cMesh>::Query(id);
}

const void* cMeshObject::Query(const GUID& id) const { return const_cast<cMeshObject*>(this)->Query(id); }

bool cMeshObject::SaveTxt(ITxtStream* stream)
{
    return WriteSceneObjectText(stream, ClassId, GetTitle(), *GetGroupGUID());
}

bool cMeshObject::LoadTxt(ITxtStream* stream)
{
    ReadSceneObjectText(stream, *this);
    return false;
}

bool cMeshObject::Save(IBinStream* stream, std::uint32_t word1, std::uint32_t word2)
{
    if (HasData())
        tSceneObject<cMesh>::Save(stream, word1, word2);
    return false;
}

bool cMeshObject::Load(IBinStream* stream, std::uint32_t, std::uint32_t)
{
    if (!HasData())
        return false;
    if (ReadRecord(stream))
        GetMesh()->Clear();
    return false;
}

bool cMeshObject::UpdateData()
{
    if (cMesh* mesh = GetMesh())
        mesh->FinishMesh(true);
    return true;
}

void cMeshObject::SelectAll()
{
    if (cMesh* mesh = GetMesh())
    {
        mesh->SelectAllVertices();
        SelectAllTriangles(*mesh);
    }
    Select();
}

void cMeshObject::DeselectAll()
{
    // m_HasSelection is meaningful only while the status is valid, so a stale one is recounted
    // first. The walk over the mesh is then skipped if no visible triangle is selected, but the
    // object itself is deselected in either case.
    if (!m_StatusValid)
        UpdateStatus();
    if (m_HasSelection)
    {
        if (cMesh* mesh = GetMesh())
        {
            mesh->DeselectAllVertices();
            DeselectAllTriangles(*mesh);
        }
        m_StatusValid = false;
        GetDrawOptions()->SetRebuild(1);
    }
    Deselect();
}

void cMeshObject::Transform(const tMatrix34d* m)
{
    tSceneObject<cMesh>::Transform(m);
    // The vertex buffers hold data from before the transformation. GetHardwareRenderer creates the
    // property if it does not exist yet, so this call may add one.
    if (cHWMeshRendererProperty* renderer = GetHardwareRenderer())
        renderer->MarkDirty();
}

const tAlignedBBox<float>* cMeshObject::GetBoundingBox()
{
    cMesh* mesh = GetMesh();
    return mesh ? &mesh->GetBoundingBox() : nullptr;
}

tVector3f cMeshObject::PickPoint(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight)
{
    // Loaded once into a local, so the null check and the call use the same function even if
    // SetPickers runs in between. FLT_MAX in all three coordinates means no hit.
    const auto pick = g_PickPoint.load();
    const cMesh* mesh = GetMesh();
    if (!mesh || !pick || !view || !offset)
        return tVector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    return pick(*mesh, *view, offset, halfWidth, halfHeight, m_ThreadCount);
}

tVertex<float> cMeshObject::PickVertex(const tMatrix34d& view, const float* offset, float px, float py, double width,
                                       double height)
{
    const cMesh* mesh = GetMesh();
    if (!mesh)
    {
        tVertex<float> none(FLT_MAX, FLT_MAX, FLT_MAX);
        none.flags = 0;
        return none;
    }
    const auto pick = g_PickVertex.load();
    if (!pick || !offset)
        return MakeNoHitVertex();
    // The last argument is true for a width of zero or more, with a tolerance of FLT_EPSILON for
    // rounding: 0 gives true, -1 gives false.
    return pick(*mesh, px, py, view, offset, width, height, width > -FLT_EPSILON);
}

void cMeshObject::UpdateStatus()
{
    if (m_StatusValid)
        return;
    // First every vertex becomes hidden and unselected, then each visible triangle uncovers its
    // corners and passes its selection on to them. For a visible, selected triangle ABC and a
    // hidden BCD, only D stays hidden, A, B and C become selected, and the visible count is 1. A
    // vertex used by no visible triangle ends hidden, and a vertex selection without a visible
    // selected triangle behind it is lost.
    m_HasSelection = false;
    m_HasHidden = false;
    m_VisibleTriangleCount = 0;
    if (cMesh* mesh = GetMesh())
    {
        constexpr std::uint32_t hidden = tVertex<float>::FlagHidden;
        constexpr std::uint32_t selected = tVertex<float>::FlagSelected;
        // The object must keep its name: it lives to the end of this block and so spans both
        // loops, whereas an unnamed temporary would be gone before the first one.
        const cSerialLoops serial(mesh->GetVertexCount() < kSerialLoopsBelow &&
                                  mesh->GetTriangleCount() < kSerialLoopsBelow);
        ParallelForRanges(mesh->GetVertexCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
            {
                tVertex<float>* v = mesh->GetVertex(i);
                v->flags = (v->flags | hidden) & ~selected;
            }
        });
        // Corners are shared between the ranges' triangles; both changes only ever clear or set
        // one bit, so the vertices end as one pass in order leaves them.
        struct stCounts
        {
            std::uint32_t visible = 0;
            bool selected = false, hidden = false;
        };
        // One tally per range, indexed by the range number, so the ranges share no counter; they
        // are added up after the loop.
        std::vector<stCounts> counts(ProcessorCount);
        ParallelForRanges(mesh->GetTriangleCount(), ProcessorCount,
                          [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
                              stCounts& c = counts[k];
                              for (std::uint32_t i = begin; i < end; ++i)
                              {
                                  const cMeshTriangle* t = mesh->GetTriangle(i);
                                  // A hidden triangle contributes nothing further: its corners
                                  // stay as they are and its selected flag is not counted.
                                  if (t->flags & cMeshTriangle::FlagHidden)
                                  {
                                      c.hidden = true;
                                      continue;
                                  }
                                  ++c.visible;
                                  const bool isSelected = (t->flags & cMeshTriangle::FlagSelected) != 0;
                                  c.selected = c.selected || isSelected;
                                  for (tVertex<float>* v : t->corners)
                                  {
                                      if (!v)
                                          continue;
                                      // Two ranges may change the same vertex at once, and a plain
                                      // read and write could lose one of the changes. Relaxed
                                      // order is enough because no other data is published through
                                      // these flags.
                                      std::atomic_ref<std::uint32_t> flags(v->flags);
                                      flags.fetch_and(~hidden, std::memory_order_relaxed);
                                      if (isSelected)
                                          flags.fetch_or(selected, std::memory_order_relaxed);
                                  }
                              }
                          });
        for (const stCounts& c : counts)
        {
            m_VisibleTriangleCount += c.visible;
            m_HasSelection = m_HasSelection || c.selected;
            m_HasHidden = m_HasHidden || c.hidden;
        }
    }
    // The vertex flags have just been rewritten, so the buffers are marked before the event goes
    // out; listeners find the rebuild requests already raised.
    if (cHWMeshRendererProperty* renderer = GetHardwareRenderer())
        renderer->MarkDirty();
    RefreshSubMeshes();
    FireEvent(EventStateChanged);
    m_StatusValid = true;
}

bool cMeshObject::HasSelection()
{
    // The status is computed lazily: several edits followed by one query cost a single pass over
    // the mesh.
    if (!m_StatusValid)
        UpdateStatus();
    return m_HasSelection;
}

bool cMeshObject::HasHidden()
{
    if (!m_StatusValid)
        UpdateStatus();
    return m_HasHidden;
}

std::uint32_t cMeshObject::GetVisibleTriangleCount()
{
    if (!m_StatusValid)
        UpdateStatus();
    return m_VisibleTriangleCount;
}

void cMeshObject::InvalidateStatus()
{
    // Cheap enough to call after every edit, since it only marks the status as stale and asks for
    // a redraw of the cached drawing.
    m_StatusValid = false;
    GetDrawOptions()->SetRebuild(1);
}

cHWMeshRendererProperty* cMeshObject::GetHardwareRenderer()
{
    // A property of another class under this key gives null and is not replaced, so callers must
    // check the result.
    if (IAttachedProperty* existing = GetProperty(kHardwareRendererKey))
        return dynamic_cast<cHWMeshRendererProperty*>(existing);
    // The new property arrives with a count of 0. The temporary reference taken below keeps it
    // alive while the map takes its own, and Release then gives the temporary one back.
    cHWMeshRendererProperty* renderer = cHWMeshRendererProperty::Create(kHardwareRendererKey, this);
    if (!renderer)
        return nullptr;
    // The map becomes the only holder.
    renderer->AddRef();
    AddProperty(renderer, true);
    renderer->Release();
    return renderer;
}

void cMeshObject::RefreshSubMeshes()
{
    auto* subMeshes = dynamic_cast<cSubMeshesProperty*>(GetProperty(cSubMeshesProperty::kName));
    if (!subMeshes)
        return;
    for (unsigned i = 0, n = subMeshes->GetCount(); i < n; ++i)
    {
        stSubMeshDrawRecord* record = subMeshes->GetRecord(i);
        if (!record)
            continue;
        // Only an empty layout is filled in; a record that already has one keeps it together with
        // its stride and just gets its refresh flags raised.
        if (record->layout.empty())
        {
            // The vertex record: position at byte 0, normal at byte 16, 48 bytes in all.
            record->layout = {{1, cSubMeshesProperty::kGLFloat, 3, 0, 0}, {3, cSubMeshesProperty::kGLFloat, 3, 0, 16}};
            record->stride = 48;
        }
        record->refreshVertices = true;
        record->refreshIndices = true;
    }
}
