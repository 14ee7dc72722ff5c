/*
 * Builds an enlarged copy of the scan, smooths the copy's selected vertices and scales it back.
 * The selection steers the smoothing, so it is copied from the scan or, for a whole-scan run, set
 * on the copy for the time of the smoothing. Topology has to stand before the smoothing, and
 * normals are computed after it.
 */
#include "pagegeometry/meshtools/reducenoise.h"

#include <cfloat>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/cmeshsmoother.h"
#include "scene/cmeshobject.h"

namespace
{

constexpr double kWorkingScale = 1000.0;
// As a float this is not exactly 1/1000, so even a vertex the smoothing leaves alone may differ
// from the scan in its last bits.
constexpr float kBackScale = 0.001f;

// The scan at millimetres with the states the smoothing and the preview need.
bool CopyForSmoothing(cMesh& scan, cMesh& copy)
{
    // Renumbering makes the corner numbers read below match the order in which the vertices are
    // added.
    scan.IndexVertices();
    copy.Reserve(scan.GetVertexCount(), scan.GetTriangleCount());
    for (unsigned i = 0, n = scan.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *scan.GetVertex(i);
        tVertex<float>* added =
            copy.AddVertex(v.x * kWorkingScale, v.y * kWorkingScale, v.z * kWorkingScale, false, 1e-5f);
        if (!added)
            return false;
        added->SetSelected(v.IsSelected());
        if (v.flags & tVertex<float>::FlagHidden)
            added->flags |= tVertex<float>::FlagHidden;
        added->SetNormal(v.GetNormal());
        added->red = v.red;
        added->green = v.green;
        added->blue = v.blue;
        added->alpha = v.alpha;
    }
    for (unsigned i = 0, n = scan.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *scan.GetTriangle(i);
        cMeshTriangle* added = copy.AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index);
        if (!added)
            return false;
        added->normal = t.normal;
        SetTriangleEnabled(added, t.IsVisible());
        if (t.IsSelected())
            added->Select();
    }
    // Built last, when all triangles are in; a failure here counts as a failed copy.
    return copy.BuildTopology();
}

} // namespace

bool HasSelectedTriangle(const cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
        if (mesh.GetTriangle(i)->IsSelected())
            return true;
    return false;
}

bool ReduceNoise(cMesh& scan, const stReduceNoiseSettings& settings, cMesh& preview, IProcProgress* progress)
{
    // The test looks at triangles while the smoothing goes by vertices. A scan with selected
    // vertices but no selected triangle is therefore smoothed whole, even with selectionOnly.
    const bool everything = !(settings.selectionOnly && HasSelectedTriangle(scan));
    // On failure the preview may hold part of the copy, so the caller must not show it as a
    // result.
    if (!CopyForSmoothing(scan, preview))
        return false;
    if (everything)
    {
        // Selecting on the preview leaves the user's selection on the scan as it was.
        preview.SelectAllVertices();
        SelectAllTriangles(preview);
    }
    cMeshSmoother smoother;
    smoother.SmoothSelected(preview, FLT_MAX, settings.boundary, settings.iterations, false, nullptr, progress);
    // The copied normals belong to the positions before the smoothing. Scaling all axes alike
    // afterwards does not turn the fresh ones.
    preview.ComputeVertexNormals(true);
    preview.Scale(kBackScale);
    if (everything)
    {
        // Undone only where it was set above; otherwise the selection is the user's and stays on
        // the copy.
        DeselectAllTriangles(preview);
        preview.DeselectAllVertices();
    }
    return true;
}
