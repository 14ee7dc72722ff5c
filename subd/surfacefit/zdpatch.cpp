/*
 * Prepares a mesh selection for a surface fit and runs it. FitBasePlane derives the reference
 * plane from the selected vertices, CreateApproximation turns the settings into a solver, and
 * FitSurface marks the vertices to use and hands mesh, plane and surfacer to that solver. The
 * vertex marks are the channel between the two sides: the approximation reads only marked
 * vertices, so they are cleared before and after. FitBasePlane must have succeeded before
 * FitSurface does anything.
 */
#include "subd/surfacefit/zdpatch.h"

#include <algorithm>
#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/cvertexsamplingoctree.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/cfitcontainer.h"
#include "fitting/shapefitting.h"
#include "scene/cmeshobject.h"

ZD_Patch::ZD_Patch() = default;
ZD_Patch::~ZD_Patch() { surface.Free(); }

void* ZD_Patch::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId || identifier == ZD_Surface::ClassId)
        return this;
    // Converted to IBase* before it becomes void*, as a base may lie at a different address within
    // the object.
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* ZD_Patch::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ZD_Patch*>(this)->QueryInterface0(identifier);
}

bool ZD_Patch::IsBasePlaneValid() const { return tVertex<float>::IsUnitLength(basePlane.GetNormal()); }

bool ZD_Patch::FitBasePlane(cMeshObject* sceneObject)
{
    // Cleared first, so that every failing return leaves a plane that IsBasePlaneValid rejects.
    static_cast<tPlane<double>&>(basePlane) = tPlane<double>();
    if (!sceneObject || !sceneObject->HasSelection())
        return false;
    cMesh& mesh = *sceneObject->GetMesh();
    cFitContainer container;
    tAlignedBBox<float> ext;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsSelected())
            continue;
        const tVector3f p(float(double(v.x) * scale), float(double(v.y) * scale), float(double(v.z) * scale));
        ext.AddPoint(p);
        container.AddPoint(p.x, p.y, p.z, v.nx, v.ny, v.nz);
    }
    if (container.GetPointCount() < 3)
        return false;
    cPlane fitted;
    double rms = 0.0;
    // Also runs for the three fixed orientations, whose result is replaced below; a failed fit
    // ends those as well.
    if (!FitPlaneToPoints(container, fitted, rms, orientation == AxisAligned, 0.0))
        return false;

    const tVector3d centre(ext.GetCenter());
    const tVector3d size = tVector3d(ext.max) - tVector3d(ext.min);
    // The fixed planes pass through the centre of the scaled bounding box and take half its size
    // as width and height. For TopPlaneXZ the normal -Y makes normal x X equal +Z, so the height
    // comes from size.z.
    switch (orientation)
    {
    case FrontPlaneXY:
        fitted.Set(centre, tVector3d(0, 0, 1), tVector3d(1, 0, 0), size.x * 0.5, size.y * 0.5);
        break;
    case TopPlaneXZ:
        fitted.Set(centre, tVector3d(0, -1, 0), tVector3d(1, 0, 0), size.x * 0.5, size.z * 0.5);
        break;
    case RightPlaneYZ:
        fitted.Set(centre, tVector3d(1, 0, 0), tVector3d(0, 1, 0), size.y * 0.5, size.z * 0.5);
        break;
    default:
        break;
    }
    // Back to mesh units, then enlarged. With scale 1000 and expandPercent 20, a half width of 500
    // becomes 0.5 * 1.2 = 0.6.
    const double f = 1.0f / scale;
    const double e = 1.0 + expandPercent / 100.0;
    basePlane.Set(fitted.GetOrigin() * f, fitted.GetNormal(), fitted.GetXDirection(), fitted.GetWidth() * f * e,
                  fitted.GetHeight() * f * e);
    return true;
}

void ZD_Patch::CreateApproximation(unsigned chunkCount)
{
    m_Approximation.reset();
    // The order may not exceed the number of control points: 5 points give order 4 (cubic), 3
    // points give order 3 (quadratic).
    const unsigned orderU = std::min(countU, 4u);
    const unsigned orderV = std::min(countV, 4u);
    m_Approximation =
        std::make_unique<approximatesurface::cApproximateSurface>(chunkCount, orderU, orderV, countU, countV);
    // Maps smoothness 0 to 5 linearly onto LambdaMin to LambdaMax: 0 gives 0.01, 2 gives 0.206 and
    // 5 gives 0.5.
    const double lambda = smoothness / 5.0 * (LambdaMax - LambdaMin) + LambdaMin;
    m_Approximation->SetSmoothingWeights(true, lambda, MembraneWeight, ThinPlateWeight, ThirdOrderWeight);
}

bool ZD_Patch::FitSurface(cMeshObject* sceneObject, approximatesurface::IBSplineSurfacer* surfacer, bool fitBoundaries,
                          IProcProgress* progress)
{
    if (!IsBasePlaneValid())
        return false;
    if (!sceneObject)
    {
        m_Approximation.reset();
        return true;
    }
    if (!m_Approximation)
        CreateApproximation(std::max(2u, ProcessorCount));
    cMesh& mesh = *sceneObject->GetMesh();
    mesh.ClearAllVertexMarks();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->ClearMark();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        if (!t.IsSelected())
            continue;
        t.SetMark();
        for (tVertex<float>* corner : t.corners)
            corner->SetMarked();
    }
    {
        cVertexSamplingOcTree sampling;
        sampling.SampleMarkedVertices(&mesh, MaxFitPoints);
    }
    // The open edges of the selection's own triangles hold the patch's border; open edges elsewhere
    // in the scan would pull the patch towards them.
    if (fitBoundaries)
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        {
            // Runs after the sampling so that thinning cannot drop border vertices; the total may
            // therefore exceed MaxFitPoints. Side k joins corners k and (k + 1) % 3, so side 2
            // joins corners 2 and 0.
            cMeshTriangle& t = *mesh.GetTriangle(i);
            if (!t.IsSelected())
                continue;
            for (int k = 0; k < 3; ++k)
                if (!t.neighbours[k])
                {
                    t.corners[k]->SetMarked();
                    t.corners[(k + 1) % 3]->SetMarked();
                }
        }

    // Halved because the fit adds this share on each side: 20 percent gives 1.1, which widens the
    // whole range by 1.2, the factor FitBasePlane uses.
    const double enlargement = expandPercent > 0 ? 1.0 + expandPercent / 200.0 : 1.0;
    // Smoother settings get fewer correction passes: 13 at smoothness 0, 8 at 5. The cast keeps
    // the subtraction signed.
    const int iterations = int(MaxIterations) - smoothness;
    m_Approximation->SetScale(double(scale));
    m_Approximation->Fit(basePlane, &mesh, iterations, true, enlargement, progress, surfacer);
    // Read before the approximation is deleted below; the return value does not tell whether the
    // fit succeeded.
    m_FitStatus = m_Approximation->GetStatus();
    mesh.ClearAllVertexMarks();
    m_Approximation.reset();
    return true;
}
