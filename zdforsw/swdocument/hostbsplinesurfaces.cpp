/*
 * Turns control point grids with their knots into host B-spline surfaces. BuildHostBSplineArrays
 * packs a record into the four arrays and the knot range, and the other routes build on it: a
 * modeler makes a free surface that becomes a sheet body or is sampled for a preview, while a body
 * under construction makes the surface itself and is asked for a face. The whole-surface transfers
 * walk the patches through ForEachPatchRecord and differ in the callback that receives each
 * record. Failures travel as VT_EMPTY arrays or null pointers, which the next step tests before
 * going on.
 */
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

#include <algorithm>
#include <cfloat>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localisecounts.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/surfacefit/zdpatch.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{

// The preview is sampled at this scale and brought back, as the fits work in millimetres.
constexpr double kPreviewScale = 1000.0;

// The knot array, widening [minimum, maximum] over the knots.
CComVariant KnotArray(const std::vector<double>& knots, double& minimum, double& maximum)
{
    // The range starts inside out, so the first knot sets both ends: knots 0, 0, 1, 1 give 0 and
    // 1. When the array cannot be made the fill does not run and the range stays inverted, so the
    // VARIANT has to be tested before the range is used.
    minimum = FLT_MAX;
    maximum = -FLT_MAX;
    return FilledDoubleArrayVariant(static_cast<ULONG>(knots.size()), [&](std::uint8_t*& cursor) {
        for (const double knot : knots)
        {
            AppendDoubleToSafeArray(cursor, knot);
            minimum = std::min(minimum, knot);
            maximum = std::max(maximum, knot);
        }
    });
}

const tMatrix34d& Identity()
{
    static const tMatrix34d identity;
    return identity;
}

CComPtr<ISurface> CreateHostSurface(IModeler* modeler, const stHostBSplineArrays& arrays)
{
    CComPtr<IDispatch> made;
    if (!modeler)
        return {};
    modeler->CreateBsplineSurface(arrays.properties, arrays.uKnots, arrays.vKnots, arrays.controlPoints, &made);
    return CComQIPtr<ISurface>(made);
}

// Each patch's record, then its mirror image when the surface is symmetric, handed to offer;
// the progress advances once per patch.
template <typename Offer>
void ForEachPatchRecord(const ST_CSubDSurface& surface, IProcProgress* progress, Offer offer)
{
    const std::uint32_t n = surface.GetPatches().GetCount();
    if (progress)
        progress->SetRange(0, n);
    std::uint32_t k = 1;
    for (const cSubDPatch& patch : surface.GetPatches())
    {
        if (progress)
        {
            progress->SetMessage(0, L"%ls", LocaliseCounts(L"Transferring patch %d of %d", {k, n}).c_str());
            ++k;
            progress->SetPosition(k);
        }
        offer(patch.m_surface);
        // The mirrored record is a temporary that lives only until offer returns, so a callback
        // must not keep a reference to it.
        if (surface.HasSymmetryPlane())
            offer(MirroredPatch(surface, patch.m_surface));
    }
}

} // namespace

bool BuildHostBSplineArrays(const cImageMem& patch, const tMatrix34d& placement, stHostBSplineArrays& out)
{
    const cPointImage& grid = patch.GetGrid();
    const std::uint32_t nU = grid.GetWidth(), nV = grid.GetHeight();
    // This test keeps the unsigned subtractions below from wrapping and makes both orders at least
    // 1.
    if (!grid.HasData() || nU == 0 || nV == 0 || patch.m_knotsU.size() <= nU || patch.m_knotsV.size() <= nV)
        return false;
    // Knots less points is the order, one more than the degree: 8 knots over 4 points give order
    // 4, a cubic.
    const auto uOrder = static_cast<std::int32_t>(patch.m_knotsU.size() - nU);
    const auto vOrder = static_cast<std::int32_t>(patch.m_knotsV.size() - nV);
    stHostBSplineArrays arrays;
    arrays.properties = FilledDoubleArrayVariant(4, [&](std::uint8_t*& cursor) {
        AppendIntPairToSafeArray(cursor, uOrder, vOrder);
        // The counts go in as V then U, the reverse of the orders above; a square grid would hide
        // a mix-up.
        AppendIntPairToSafeArray(cursor, static_cast<std::int32_t>(nV), static_cast<std::int32_t>(nU));
        AppendIntPairToSafeArray(cursor, 0, 0);
        AppendIntPairToSafeArray(cursor, 3, 0);
    });
    arrays.uKnots = KnotArray(patch.m_knotsU, arrays.range[0], arrays.range[1]);
    arrays.vKnots = KnotArray(patch.m_knotsV, arrays.range[2], arrays.range[3]);
    // V is the outer loop, so point (u, v) starts at element 3 * (v * nU + u): with nU = 4, point
    // (1, 2) starts at 27. The loops write exactly the 3 * nU * nV doubles asked for, as the
    // cursor has no bound of its own.
    arrays.controlPoints = FilledDoubleArrayVariant(3 * nU * nV, [&](std::uint8_t*& cursor) {
        for (std::uint32_t v = 0; v < nV; ++v)
            for (std::uint32_t u = 0; u < nU; ++u)
            {
                const double* p = grid.GetPixel(u, v);
                const tVector3d placed = placement.TransformPoint(tVector3d(p[0], p[1], p[2]));
                AppendDoubleToSafeArray(cursor, placed.x);
                AppendDoubleToSafeArray(cursor, placed.y);
                AppendDoubleToSafeArray(cursor, placed.z);
            }
    });
    // Everything is built in a local and moved out only once all four arrays exist, which keeps
    // out untouched on failure.
    if (arrays.properties.vt == VT_EMPTY || arrays.uKnots.vt == VT_EMPTY || arrays.vKnots.vt == VT_EMPTY ||
        arrays.controlPoints.vt == VT_EMPTY)
        return false;
    out = std::move(arrays);
    return true;
}

CComPtr<IBody2> CreateSheetBodyFromPatch(IModeler* modeler, const cImageMem& patch, const tMatrix34d& placement)
{
    stHostBSplineArrays arrays;
    if (!BuildHostBSplineArrays(patch, placement, arrays))
        return {};
    const CComPtr<ISurface> surface = CreateHostSurface(modeler, arrays);
    CComPtr<IBody2> body;
    // A surface exists only if modeler was not null, since CreateHostSurface returns empty without
    // one; no separate test is needed here.
    if (surface)
        modeler->ICreateSheetFromSurface(surface, arrays.range.data(), &body);
    return body;
}

int AddPatchSurfaceToBody(IBody2* body, const cImageMem& patch, const tMatrix34d& placement)
{
    stHostBSplineArrays arrays;
    if (!body || !BuildHostBSplineArrays(patch, placement, arrays))
        return 0;
    CComPtr<IDispatch> surface;
    body->CreateBsplineSurface(arrays.properties, arrays.uKnots, arrays.vKnots, arrays.controlPoints, &surface);
    if (!surface)
        return 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    body->CreateFaceFromSurface3(surface, VARIANT_FALSE, VARIANT_FALSE, CComVariant(), &done);
    return 1;
}

bool ImportZDNurbsFile(IBody2* body, const cImageMem& record, const tMatrix34d& placement)
{
    return AddPatchSurfaceToBody(body, record, placement) != 0;
}

bool BuildPatchPreviewMesh(const ZD_Patch& patch, IModeler* modeler, cMesh& mesh, std::uint32_t n)
{
    stHostBSplineArrays arrays;
    // n is tested first: at least 2 samples keep the divisions by n - 1 below from dividing by
    // zero.
    if (n < 2 || !BuildHostBSplineArrays(patch.surface, Identity(), arrays))
        return false;
    const CComPtr<ISurface> surface = CreateHostSurface(modeler, arrays);
    if (!surface)
        return false;
    mesh.Clear();
    const double du = (arrays.range[1] - arrays.range[0]) / (n - 1);
    const double dv = (arrays.range[3] - arrays.range[2]) / (n - 1);
    // The point, then the normal: what an evaluation without derivatives answers.
    double sample[6] = {};
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < n; ++j)
        {
            surface->IEvaluate(arrays.range[0] + j * du, arrays.range[2] + i * dv, 0, 0, sample);
            // No welding, so each sample becomes its own vertex and the index i * n + j used below
            // holds.
            mesh.AddVertex(sample[0] * kPreviewScale, sample[1] * kPreviewScale, sample[2] * kPreviewScale, false,
                           0.0f);
        }
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        for (std::uint32_t j = 0; j + 1 < n; ++j)
        {
            // With n = 3, cell i = 1, j = 0 has a = 3 and below = 6, giving triangles 3, 6, 4 and
            // 4, 6, 7, which share the edge from 4 to 6 and wind the same way.
            const std::uint32_t a = i * n + j, below = (i + 1) * n + j;
            mesh.AddTriangle(a, below, a + 1);
            mesh.AddTriangle(a + 1, below, below + 1);
        }
    mesh.FinishMesh(true);
    mesh.ComputeVertexNormals(false);
    mesh.Scale(static_cast<float>(1.0 / kPreviewScale));
    return true;
}

cImageMem MirroredPatch(const ST_CSubDSurface& surface, const cImageMem& patch)
{
    // Only the points change; the copied knots still fit, because the grid keeps its size and
    // order.
    cImageMem mirrored(patch);
    cPointImage& grid = mirrored.GetGrid();
    for (std::uint32_t u = 0; u < grid.GetWidth(); ++u)
        for (std::uint32_t v = 0; v < grid.GetHeight(); ++v)
        {
            double* p = grid.GetPixel(u, v);
            tVector3f image;
            surface.MirrorPoint(tVector3f(float(p[0]), float(p[1]), float(p[2])), image);
            p[0] = image.x;
            p[1] = image.y;
            p[2] = image.z;
        }
    return mirrored;
}

bool TransferPatchesToHostSurfaces(const ST_CSubDSurface& surface, IModeler* modeler,
                                   std::vector<CComPtr<IBody2>>& bodies, IProcProgress* progress)
{
    if (surface.GetPatches().GetCount() == 0)
        return false;
    ForEachPatchRecord(surface, progress, [&](const cImageMem& record) {
        if (CComPtr<IBody2> body = CreateSheetBodyFromPatch(modeler, record, Identity()))
            bodies.push_back(body);
    });
    return !bodies.empty();
}

bool TransferAutoSurfacePatches(const ST_CSubDSurface& surface, IBody2* body, IProcProgress* progress)
{
    if (surface.GetPatches().GetCount() == 0)
        return false;
    ForEachPatchRecord(surface, progress,
                       [&](const cImageMem& record) { AddPatchSurfaceToBody(body, record, Identity()); });
    return true;
}

int AddFittedPatchToBody(const ZD_Patch& patch, IBody2* body)
{
    AddPatchSurfaceToBody(body, patch.surface, Identity());
    return 1;
}

bool CreateSheetBodyFromFittedPatch(const ZD_Patch* patch, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies)
{
    // Emptied before the patch is tested, so a null patch also leaves no earlier bodies behind.
    bodies.clear();
    if (!patch)
        return false;
    if (CComPtr<IBody2> body = CreateSheetBodyFromPatch(modeler, patch->surface, Identity()))
        bodies.push_back(body);
    return !bodies.empty();
}
