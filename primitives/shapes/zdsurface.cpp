/*
 * Owns a surface's display meshes, has them built on demand and picks points through them.
 * EnsureDisplay calls the virtual RebuildDisplay when the list is empty, and PickPoint starts from
 * it, so a surface that supplies no meshes yields no hit. Mesh pointers taken earlier dangle after
 * ClearDisplayItems.
 */
#include "primitives/shapes/zdsurface.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/mesh/cmesh.h"

ZD_Surface::~ZD_Surface() { ClearDisplayItems(); }

double ZD_Surface::DistanceToPoint(const tVector3d&, double) const { return 0.0; }

std::vector<cMesh*>* ZD_Surface::EnsureDisplay()
{
    if (m_DisplayMeshes.empty())
        RebuildDisplay();
    return m_DisplayMeshes.empty() ? nullptr : &m_DisplayMeshes;
}

void ZD_Surface::ClearDisplayItems()
{
    for (cMesh* mesh : m_DisplayMeshes)
        delete mesh;
    m_DisplayMeshes.clear();
}

void ZD_Surface::AddDisplayMesh(std::unique_ptr<cMesh> mesh)
{
    if (mesh)
        m_DisplayMeshes.push_back(mesh.release());
}

tVertex<float> ZD_Surface::PickPoint(const tMatrix34d& view, const tVector3f& viewCentre, float sx, float sy)
{
    tVertex<float> result;
    result.x = FLT_MAX;
    result.SetInvalid(true);
    std::vector<cMesh*>* meshes = EnsureDisplay();
    if (!meshes)
        return result;
    auto toLocal = [&](const tVector3f& p) { return view.TransformPoint(tVector3d(p) - tVector3d(viewCentre)); };
    double bestDepth = -FLT_MAX;
    for (cMesh* mesh : *meshes)
    {
        if (!mesh)
            continue;
        const unsigned n = mesh->GetTriangleCount();
        for (unsigned i = 0; i < n; ++i)
        {
            const cMeshTriangle* t = mesh->GetTriangle(i);
            if (t->IsHidden())
                continue;
            const tVector3f a = t->corners[0]->GetPosition(), b = t->corners[1]->GetPosition(),
                            c = t->corners[2]->GetPosition();
            const tVector3d la = toLocal(a), lb = toLocal(b), lc = toLocal(c);
            double u = 0.0, v = 0.0;
            if (!IsPointInTriangle2D(sx, sy, la.x, la.y, lb.x, lb.y, lc.x, lc.y, u, v, FLT_EPSILON))
                continue;
            const float fu = static_cast<float>(u), fv = static_cast<float>(v);
            // The weights found in the view's x-y plane also hold in model space, because the view
            // matrix is affine.
            const tVector3f picked = a + (b - a) * fu + (c - a) * fv;
            const double depth = toLocal(picked).z;
            // The strict comparison keeps the first triangle met when two share a depth; of depths
            // 3 and 7, the one at 7 wins.
            if (depth > bestDepth)
            {
                bestDepth = depth;
                result.SetPosition(picked);
                result.SetNormal(t->normal);
                result.index = t->corners[0]->index;
            }
        }
    }
    if (!IsUndefinedFloat(result.x))
        result.SetInvalid(false);
    return result;
}

void ZD_Surface::TransformAttachedPoints(const tMatrix34d& m)
{
    for (tVector3f& p : m_AttachedPoints)
        p = m.TransformPoint(p);
}

double ZD_Surface::WithinMaximum(double value, double maxDistance)
{
    // The bound itself passes: with a maximum of 2, -2 stays -2 while -3 becomes +FLT_MAX and
    // loses its sign.
    return std::fabs(value) > maxDistance ? double(FLT_MAX) : value;
}

bool IsPointInTriangle2D(double px, double py, double ax, double ay, double bx, double by, double cx, double cy,
                         double& u, double& v, double tolerance)
{
    const double e1x = bx - ax, e1y = by - ay, e2x = cx - ax, e2y = cy - ay;
    // Twice the signed area. It divides both weights, so either winding works; a triangle seen
    // edge-on is refused before the division, leaving u and v unset.
    const double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < DBL_EPSILON)
        return false;
    const double qx = px - ax, qy = py - ay;
    // For a (0, 0), b (4, 0), c (0, 2) and p (1, 1), det is 8, u = 2 / 8 = 0.25 and v = 4 / 8 =
    // 0.5; the sum 0.75 puts p inside.
    u = (qx * e2y - qy * e2x) / det;
    v = (e1x * qy - e1y * qx) / det;
    return u >= -tolerance && v >= -tolerance && u + v <= 1.0 + tolerance;
}
