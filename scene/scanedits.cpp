/*
 * Works through the flag words of triangles, vertices and points. Each function first runs a
 * classification that leaves its result in a flag, then a pass that acts on that flag. Marks and
 * point selections therefore serve as scratch space, and their earlier values are lost.
 */
#include "scene/scanedits.h"

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "scene/clippingboxinside.h"
#include "scene/cmeshobject.h"

unsigned DeleteVisibleSelectedTriangles(cMesh& mesh)
{
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    unsigned marked = 0;
    for (unsigned i = 0; i < triangles.GetCount(); ++i)
    {
        cMeshTriangle& t = triangles[i];
        if (t.IsVisible() && t.IsSelected())
        {
            t.SetMark();
            ++marked;
        }
        else
        {
            // Removal below looks at the mark alone, so a mark left from earlier work would delete
            // this triangle.
            t.ClearMark();
            if (t.IsHidden())
                t.Deselect();
        }
    }
    if (marked == 0)
        return 0;
    const unsigned removed = mesh.RemoveFlaggedTriangles(cMeshTriangle::FlagMark);
    DeselectAllTriangles(mesh);
    mesh.DeselectAllVertices();
    return removed;
}

void SelectTrianglesByClippingBox(cMesh& mesh, const stClippingBox& box, bool touching)
{
    MarkVerticesInClippingBox(mesh, box);
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (unsigned i = 0; i < triangles.GetCount(); ++i)
    {
        cMeshTriangle& t = triangles[i];
        bool any = false;
        for (const tVertex<float>* c : t.corners)
            any = any || c->IsMarked();
        // Only corners are tested: a triangle that crosses the box with all three corners outside
        // counts as not touching.
        if (any == touching)
            t.Select();
        else
            t.Deselect();
    }
}

void ClipPointsToBox(cVectorPointCloud& cloud, const stClippingBox& box, bool remove)
{
    ClassifyPointsInClippingBox(cloud, box, true, false);
    const std::uint32_t flag = remove ? tVertex<float>::FlagInvalid : tVertex<float>::FlagHidden;
    for (tVertex<float>& p : cloud.m_Points)
    {
        // After the classification the selected flag means inside the box, so it is cleared once
        // it has been read.
        if (!(p.flags & tVertex<float>::FlagSelected))
            p.flags |= flag;
        p.flags &= ~tVertex<float>::FlagSelected;
    }
    cloud.InvalidateBoundingBox();
}
