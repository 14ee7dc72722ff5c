/*
 * Turns entered values into fit settings, prepares a patch and runs surface fits on a scan's
 * selection. ConfigurePatch sets the frame and counts that RunPatchFit then works with.
 * SearchPatchSize raises the grid size step by step through callbacks that fit and count, and
 * keeps the last size that succeeded.
 */
#include "pagegeometry/fitsurface/fitsurfacerun.h"

#include <algorithm>
#include <cmath>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/selection/triangleselection.h"
#include "scene/cmeshobject.h"
#include "subd/surfacefit/zdpatch.h"

namespace fitsurface
{

std::uint32_t PatchCountFromValue(double value)
{
    // Beyond any grid a dense solve can take; the approximation refuses such counts itself.
    constexpr double kLargest = 100000;
    // Written as a negated comparison so that NaN also takes the minimum. Larger values are capped
    // before the cast and lose their fraction: 250000 gives 100000.
    if (!(value >= kMinimumCount))
        return kMinimumCount;
    return static_cast<std::uint32_t>(std::min(value, kLargest));
}

std::int32_t ExpandFromValue(double value)
{
    constexpr double kLargest = 100000;
    // NaN and negative values end here as 0, and 0.8 becomes 0 through the cast below.
    if (!(value > 0))
        return 0;
    return static_cast<std::int32_t>(std::min(value, kLargest));
}

double TargetToleranceFromValue(double value)
{
    // NaN fails the comparison and so gives the minimum.
    return value >= kMinimumTargetTolerance ? value : kMinimumTargetTolerance;
}

bool PrepareFitSelection(cMeshObject* scan)
{
    if (!scan || !scan->GetMesh() || !scan->HasSelection())
        return false;
    SelectCornersOfSelectedTriangles(*scan->GetMesh());
    return true;
}

std::uint32_t CountSelectedVertices(const cMeshObject& scan)
{
    const cMesh* mesh = const_cast<cMeshObject&>(scan).GetMesh();
    std::uint32_t count = 0;
    // A scan without a mesh counts as 0.
    for (unsigned i = 0, n = mesh ? mesh->GetVertexCount() : 0; i < n; ++i)
        count += mesh->GetVertex(i)->IsSelected() ? 1 : 0;
    return count;
}

void ConfigurePatch(ZD_Patch& patch, const stFitSurfaceSettings& settings, bool setCounts, bool newPatch,
                    cMeshObject& scan)
{
    // Must be worked out before the new settings are stored below, since afterwards the old and
    // new values would always match and a changed orientation or expansion would keep the old
    // frame.
    const bool frameChanges = newPatch || !patch.IsBasePlaneValid() || patch.orientation != settings.orientation ||
                              patch.expandPercent != settings.expandPercent;
    patch.scale = kPatchScale;
    if (setCounts)
    {
        patch.countU = settings.countU;
        patch.countV = settings.countV;
    }
    patch.expandPercent = settings.expandPercent;
    patch.orientation = settings.orientation;
    patch.smoothness = settings.smoothness;
    // A failed frame fit leaves the frame unset, and the surface fit then does nothing.
    if (frameChanges)
        patch.FitBasePlane(&scan);
}

bool RunPatchFit(ZD_Patch& patch, cMeshObject& scan, approximatesurface::IBSplineSurfacer& surfacer,
                 const tCopyStoredSurface& copy, bool boundaries, unsigned workers, IProcProgress* progress,
                 const wchar_t* message)
{
    // The old surface goes first, so the knot test at the end cannot mistake an earlier result for
    // this one.
    patch.surface.Free();
    patch.CreateApproximation(workers);
    if (progress)
    {
        progress->Pump();
        progress->NextStep();
        progress->SetMessage(0, L"%ls", message ? message : L"");
    }
    patch.FitSurface(&scan, &surfacer, boundaries, progress);
    // Passes the inverse of the patch scale, so the copy can undo the scaling.
    copy(patch.surface, 1.0 / patch.scale);
    return !patch.surface.m_knotsU.empty();
}

stPatchSizeResult SearchPatchSize(ZD_Patch& patch, std::uint32_t selectedCount, const stPatchSizeSearch& search)
{
    stPatchSizeResult result;
    cImageMem good;
    for (std::uint32_t n = kFirstSearchSize; n <= kLastSearchSize; ++n)
    {
        // Saves the previous size's surface before the next fit can overwrite it. If size n fits
        // and n + 1 fails, the surface and both counts return to n, with accepted still false. A
        // failure at the first size has nothing to restore.
        if (result.size)
            good = patch.surface;
        patch.countU = patch.countV = n;
        if (!search.fit(n))
        {
            if (result.size)
            {
                patch.surface = good;
                patch.countU = patch.countV = result.size;
            }
            break;
        }
        result.size = n;
        const std::uint32_t within = search.countInTolerance();
        // The share must be strictly above the limit. With no selected vertices no size is
        // accepted, and the search runs on until a fit fails, it is cancelled or the last size is
        // reached.
        if (selectedCount && double(within) / double(selectedCount) > kAcceptedShare)
        {
            result.accepted = true;
            break;
        }
        if (search.cancelled && search.cancelled(n))
            break;
    }
    return result;
}

void cEvaluatorSurfacer::SetResult(const cPointImage& grid, const std::vector<double>& uKnotValues,
                                   const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                                   const std::vector<int>& vMultiplicities, int uDegree, int vDegree)
{
    cBSplineSurfaceEvaluator::SetResult(grid, uKnotValues, vKnotValues, uMultiplicities, vMultiplicities, uDegree,
                                        vDegree);
    // Keeps a second copy beside the evaluator's own, without the degrees.
    m_Stored.Store(grid, uKnotValues, vKnotValues, uMultiplicities, vMultiplicities);
}

} // namespace fitsurface
