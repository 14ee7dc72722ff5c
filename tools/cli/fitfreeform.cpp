// The freeform shape of zyldor fit: Fit Surface on the scan's triangles inside the box, with the
// command's defaults (5 x 5 poles, 20 % enlargement, smoothness 0, the base plane of the
// selection), fitted in thousandths as the add-in does and printed with its deviation from the
// box's vertices.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "scene/cmeshobject.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"
#include "subd/surfacefit/zdpatch.h"
#include "tools/cli/command.h"

namespace
{
constexpr float kScale = 1000.0f;

// Lends the imported mesh to a scene object for the fit and takes it back afterwards.
class cLentMesh
{
public:
    explicit cLentMesh(cMesh& mesh) : m_Object(std::max(2u, ProcessorCount)) { delete m_Object.SetData(&mesh); }
    ~cLentMesh() { m_Object.SetData(nullptr); }
    cLentMesh(const cLentMesh&) = delete;
    cLentMesh& operator=(const cLentMesh&) = delete;
    cMeshObject& Get() { return m_Object; }

private:
    cMeshObject m_Object;
};

const char* DescribeFailure(approximatesurface::eFitStatus status)
{
    switch (status)
    {
    case approximatesurface::eFitStatus::TooFewPoints:
        return "the box holds fewer vertices than the surface has control points";
    case approximatesurface::eFitStatus::NoExtent:
        return "the vertices in the box span no area in their base plane";
    case approximatesurface::eFitStatus::TooManyControlPoints:
        return "too many control points for the dense system";
    case approximatesurface::eFitStatus::OutOfMemory:
        return "out of memory while solving for the surface";
    default:
        return "the surface's system could not be solved";
    }
}
} // namespace

bool FitFreeform(cMesh& mesh, const tAlignedBBox<float>& region, std::string& error)
{
    // The page's selection: the triangles with all corners in the box.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        const bool inside = std::all_of(std::begin(t.corners), std::end(t.corners),
                                        [&](const tVertex<float>* v) { return region.Contains(v->GetPosition()); });
        inside ? t.Select() : t.Deselect();
    }
    cLentMesh lent(mesh);
    lent.Get().InvalidateStatus();
    ZD_Patch patch;
    patch.scale = kScale;
    if (!patch.FitBasePlane(&lent.Get()))
    {
        error = "the box holds no three vertices of whole triangles that span a plane";
        return false;
    }
    patch.CreateApproximation(std::max(2u, ProcessorCount));
    approximatesurface::cBSplineSurfaceEvaluator surfacer;
    patch.FitSurface(&lent.Get(), &surfacer, false, nullptr);
    if (!surfacer.HasResult())
    {
        error = DescribeFailure(patch.GetFitStatus());
        return false;
    }

    std::vector<const tVertex<float>*> fitted;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertex(i)->IsSelected())
            fitted.push_back(mesh.GetVertex(i));
    std::vector<double> distances(fitted.size());
    ParallelFor(std::uint32_t(fitted.size()), [&](std::uint32_t i) {
        distances[i] = surfacer.ProjectOntoResult(tVector3d(fitted[i]->GetPosition()) * double(kScale)) / kScale;
    });
    double sum = 0.0, largest = 0.0;
    for (double d : distances)
    {
        sum += d * d;
        largest = std::max(largest, d);
    }
    std::printf("shape: freeform\npoints: %zu\nrms: %.6f\nlargest: %.6f\npoles: %u %u\ndegrees: %d %d\n", fitted.size(),
                std::sqrt(sum / double(std::max<std::size_t>(fitted.size(), 1))), largest, surfacer.GetResultCountU(),
                surfacer.GetResultCountV(), surfacer.GetResultBasisU().GetOrder() - 1,
                surfacer.GetResultBasisV().GetOrder() - 1);
    return true;
}
