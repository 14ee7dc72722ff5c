/*
 * Samples each patch into a display grid and fills the other hooks the base surface leaves to its
 * derived class. CreateFaceDisplay evaluates in double, stores float records in the grid mesh,
 * then cuts the outline from those records. The region step has two forms: the virtual override
 * clears the count, while ComputePatchGroups reaches the base partition.
 */
#include "subd/scenesurface/zdsubdsurface.h"

#include <algorithm>
#include <new>

#include "subd/patch/patchevaluation.h"

ZD_SubDSurface::ZD_SubDSurface() { m_patchJoinMode = SceneJoinMode; }

ZD_SubDSurface& ZD_SubDSurface::operator=(ZD_SubDSurface& other)
{
    CopyFrom(other);
    return *this;
}

std::unique_ptr<ST_CSubDSurface> ZD_SubDSurface::CreateEmptyLike() const
{
    // The result is empty when memory for the object cannot be had.
    return std::unique_ptr<ST_CSubDSurface>(new (std::nothrow) ZD_SubDSurface());
}

std::unique_ptr<ISubDFaceDisplay> ZD_SubDSurface::CreateFaceDisplay(
    const cImageMem& patch, std::uint32_t meshQuality, tPolylineCollection<tPolyline<tVertex<float>>>& polylines)
{
    polylines.Clear();
    auto display = std::make_unique<ZD_SubDMesh>();
    cSubDMesh& grid = display->GetGridMesh();
    const std::uint32_t n = meshQuality, size = n + 1;
    grid.SetGrid(size, size);
    // Knots from 0 to 3 with n = 4 give low 0 and step 0.75, so the samples fall on 0, 0.75, 1.5,
    // 2.25 and 3. With n = 0 the step is 0 and the grid is a single point.
    const auto range = [](const std::vector<double>& knots, double& low, double& step, std::uint32_t n) {
        low = knots.empty() ? 0.0 : *std::min_element(knots.begin(), knots.end());
        const double high = knots.empty() ? 0.0 : *std::max_element(knots.begin(), knots.end());
        step = n ? (high - low) / double(n) : 0.0;
    };
    double u0 = 0.0, du = 0.0, v0 = 0.0, dv = 0.0;
    range(patch.m_knotsU, u0, du, n);
    range(patch.m_knotsV, v0, dv, n);
    for (std::uint32_t j = 0; j < size; ++j)
        for (std::uint32_t i = 0; i < size; ++i)
        {
            const stPatchSample s = EvaluatePatch(patch, u0 + du * i, v0 + dv * j);
            tVector3d normal = CrossProduct(s.dv, s.du);
            normal.Normalize();
            tVertex<float>& record = grid.At(i, j);
            record.SetPosition(tVector3f(s.point));
            record.SetNormal(tVector3f(normal));
        }
    // Positions are read back from the grid, so the outline meets the mesh vertices exactly. Each
    // line runs with rising i or j, so the four do not join head to tail.
    const auto side = [&grid, size](std::uint32_t i0, std::uint32_t j0, int di, int dj) {
        tPolyline<tVertex<float>> line;
        for (std::uint32_t k = 0; k < size; ++k)
            line.AddPoint3f(grid.At(i0 + di * int(k), j0 + dj * int(k)).GetPosition());
        return line;
    };
    polylines.Add(side(0, 0, 1, 0));
    polylines.Add(side(n, 0, 0, 1));
    polylines.Add(side(0, n, 1, 0));
    polylines.Add(side(0, 0, 0, 1));
    return display;
}

void ZD_SubDSurface::BuildPatchRegions()
{
    m_regionCount = 0;
    for (cSubDVertex& v : m_vertices)
        v.UpdateIrregularBoundary();
}

std::int32_t ZD_SubDSurface::BuildPatches() { return BuildPatchesGreedy(); }

void ZD_SubDSurface::ComputePatchGroups()
{
    if (m_faces.GetCount() == 0)
        return;
    // The qualified name bypasses virtual dispatch; a plain call would run the override above and
    // build no regions.
    ST_CSubDSurface::BuildPatchRegions();
}

void* ZD_SubDSurface::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    return ST_CSubDSurface::QueryInterface0(identifier);
}

const void* ZD_SubDSurface::QueryInterface1(const GUID& identifier) const
{
    if (identifier == ClassId)
        return this;
    return ST_CSubDSurface::QueryInterface1(identifier);
}
