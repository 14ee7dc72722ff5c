/*
 * Records which triangles of a mesh are hidden or selected as index lists, and puts that state
 * back on request. Capture places a triangle in at most one list; Apply resets the whole mesh,
 * then replays the hidden list and after it the selected one. The stale flag links them: Capture
 * clears it, and Apply refuses while it is set.
 */
#include "scene/cmeshstatusobject.h"

#include <utility>

#include "scene/cmeshobject.h"

void* cMeshStatusObject::Query(const GUID& id)
{
    if (GuidEquals(id, ClassId))
        return this;
    return tSceneObject<VOID_OBECT>::Query(id);
}

const void* cMeshStatusObject::Query(const GUID& id) const { return const_cast<cMeshStatusObject*>(this)->Query(id); }

void cMeshStatusObject::Capture(cMeshObject& meshObject)
{
    if (IsNullGuid(m_Selected.meshGuid))
        m_Selected.meshGuid = m_Hidden.meshGuid = *meshObject.GetGUID();
    m_Selected.indices.clear();
    m_Hidden.indices.clear();
    m_bStale = false;
    const cMesh* mesh = meshObject.GetMesh();
    for (unsigned i = 0, n = mesh ? mesh->GetTriangleCount() : 0; i < n; ++i)
    {
        const cMeshTriangle* t = mesh->GetTriangle(i);
        // Hidden is tested first, so the selection of a triangle that is both hidden and selected
        // is not recorded.
        if (!t->IsVisible())
            m_Hidden.indices.push_back(i);
        else if (t->IsSelected())
            m_Selected.indices.push_back(i);
    }
}

void cMeshStatusObject::ShowAndDeselectAll(cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        t->flags &= static_cast<std::uint8_t>(~(cMeshTriangle::FlagHidden | cMeshTriangle::FlagSelected));
        for (tVertex<float>* v : t->corners)
            v->ClearFlags(tVertex<float>::FlagSelected | tVertex<float>::FlagHidden);
    }
}

bool cMeshStatusObject::Apply(cMesh& mesh) const
{
    if (m_bStale)
        return false;
    ShowAndDeselectAll(mesh);
    const unsigned n = mesh.GetTriangleCount();
    for (const std::uint32_t i : m_Hidden.indices)
    {
        if (i >= n)
            continue;
        cMeshTriangle* t = mesh.GetTriangle(i);
        SetTriangleEnabled(t, false);
        for (tVertex<float>* v : t->corners)
            v->SetVisible(false);
    }
    for (const std::uint32_t i : m_Selected.indices)
        if (i < n)
            mesh.GetTriangle(i)->Select();
    // A vertex shared by a hidden and a visible triangle stays in view.
    for (unsigned i = 0; i < n; ++i)
    {
        // Hiding a triangle also hid the corners it shares with visible neighbours, so this pass
        // must follow all the hiding. If triangles 0 and 1 share an edge and only 0 is hidden, the
        // edge's two vertices become visible again.
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (t->IsVisible())
            for (tVertex<float>* v : t->corners)
                v->SetVisible(true);
    }
    return true;
}

bool cMeshStatusObject::SetLists(stMeshStatusList selected, stMeshStatusList hidden)
{
    // Checked before either move, so a refusal leaves both old lists whole.
    if (!GuidEquals(selected.meshGuid, hidden.meshGuid))
        return false;
    m_Selected = std::move(selected);
    m_Hidden = std::move(hidden);
    return true;
}
