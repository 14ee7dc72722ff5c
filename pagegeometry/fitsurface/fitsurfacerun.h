#pragma once
// The steps of a Fit Surface run that need no host: the page's control values turned into patch
// settings, the selected points prepared, the patch configured (its base frame kept where the
// settings allow), one approximation run with its result copied into the patch, and the search
// for the smallest square control grid that meets a tolerance.
//
// A run that fails leaves no surface in the patch (its result record is cleared first), so an
// old surface is never shown as the outcome of a failed fit; the size search alone puts the last
// good surface back. The scan must not change while a run works on it; calling thread only, but
// for the approximation's own parallel solve.

#include <cstdint>
#include <functional>

#include "pagegeometry/fitsurface/storedbsplinesurface.h"
#include "subd/cage/cimagemem.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"
#include "subd/surfacefit/ibsplinesurfacer.h"

class cMeshObject;
class IProcProgress;
class ZD_Patch;

namespace fitsurface
{
// The patch fits in thousandths of the model unit and its result comes back by 1 / scale.
inline constexpr float kPatchScale = 1000.0f;
inline constexpr std::uint32_t kMinimumCount = 3;
inline constexpr std::uint32_t kFirstSearchSize = 3;
inline constexpr std::uint32_t kLastSearchSize = 10;
// A size is accepted when more than this share of the selected vertices lies within the target.
inline constexpr double kAcceptedShare = 0.95;
inline constexpr double kMinimumTargetTolerance = 1e-05;

struct stFitSurfaceSettings
{
    std::uint32_t countU = 5;
    std::uint32_t countV = 5;
    std::int32_t expandPercent = 10;
    std::int32_t smoothness = 1;
    std::int32_t orientation = 0; // ZD_Patch::eOrientation
    bool boundaries = false;
};

// A U or V box's value: truncated, at least 3.
std::uint32_t PatchCountFromValue(double value);
// The expansion box's value: truncated, not below 0.
std::int32_t ExpandFromValue(double value);
// The target tolerance: at least 1e-05 (NaN counts as below).
double TargetToleranceFromValue(double value);

// The vertex selection becomes the corners of the selected visible triangles; false (nothing
// changed) without a scan or without a selected visible triangle.
bool PrepareFitSelection(cMeshObject* scan);
std::uint32_t CountSelectedVertices(const cMeshObject& scan);

// Writes scale, counts (when setCounts), expansion, orientation and smoothness into the patch and
// fits its base frame for a new patch, a patch without a frame, or a changed orientation or
// expansion; otherwise the frame stays, so a change of size or smoothness refits on it.
void ConfigurePatch(ZD_Patch& patch, const stFitSurfaceSettings& settings, bool setCounts, bool newPatch,
                    cMeshObject& scan);

// Copies the surface a surfacer kept into the patch's result record, times the factor.
using tCopyStoredSurface = std::function<void(cImageMem& target, double factor)>;

// Clears the patch's result, runs the approximation on the prepared selection and copies the
// surfacer's surface in (by 1 / scale). With a progress, it moves one step and shows message
// between the set-up and the fit. True when the patch holds a surface (U knots) afterwards.
bool RunPatchFit(ZD_Patch& patch, cMeshObject& scan, approximatesurface::IBSplineSurfacer& surfacer,
                 const tCopyStoredSurface& copy, bool boundaries, unsigned workers, IProcProgress* progress,
                 const wchar_t* message);

// What the size search asks of its caller for a size n: fit the patch at n x n (true when it has
// a surface), count the selected vertices within the target after a good fit, and after each
// size whether to stop (a cancel).
struct stPatchSizeSearch
{
    std::function<bool(std::uint32_t n)> fit;
    std::function<std::uint32_t()> countInTolerance;
    std::function<bool(std::uint32_t n)> cancelled;
};
struct stPatchSizeResult
{
    std::uint32_t size = 0; // the last size with a surface; 0 when the first size failed
    bool accepted = false;
};
// Sizes 3 to 10 in turn until more than 95 % of selectedCount lies within the target, the user
// cancels or a fit fails. A failed size puts the previous surface and size back into the patch.
stPatchSizeResult SearchPatchSize(ZD_Patch& patch, std::uint32_t selectedCount, const stPatchSizeSearch& search);

// The system's own evaluator as a run's surfacer, keeping the fitted surface as a record: the fit
// where no host modeller is at hand (tests, benchmarks, the command line).
class cEvaluatorSurfacer : public approximatesurface::cBSplineSurfaceEvaluator
{
public:
    void SetResult(const cPointImage& grid, const std::vector<double>& uKnotValues,
                   const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                   const std::vector<int>& vMultiplicities, int uDegree, int vDegree) override;
    void CopyStoredSurface(cImageMem& target, double factor) const { m_Stored.CopyTo(target, factor); }
    // Forgets the kept surface, so that a later fit that fails leaves none behind.
    void ClearStoredSurface()
    {
        ClearResult();
        m_Stored.Clear();
    }

private:
    cStoredBSplineSurface m_Stored;
};
} // namespace fitsurface
