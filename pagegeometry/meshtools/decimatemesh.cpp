/*
 * Fills a preview with a reduced mesh, or with a plain copy when no reduced triangles came out,
 * and converts between a triangle count and a percentage. Both conversions drop fractions through
 * the same helper.
 */
#include "pagegeometry/meshtools/decimatemesh.h"

#include <algorithm>

#include "appkernel/core/mesh/cmesh.h"
#include "meshsimplification/engine/cmeshsimplifier.h"
#include "pagegeometry/meshtools/meshcopy.h"

namespace
{

constexpr float kWorkingScale = 1000.0f;

} // namespace

bool DecimateMesh(cMesh& scan, std::uint32_t target, cMesh& preview, IProcProgress* progress)
{
    target = std::min(target, scan.GetTriangleCount());
    if (target >= kSmallestDecimationTarget)
    {
        cMeshSimplifier simplifier;
        simplifier.SetScale(kWorkingScale);
        simplifier.Decimate(scan, preview, target, progress);
    }
    // The preview's triangles decide, not a result of the engine, so a skipped run and a fruitless
    // one both reach the copy.
    if (preview.GetTriangleCount() > 0)
        return true;
    // The copy appends, so leftovers of a run have to go first.
    preview.Clear();
    return CopyMeshGeometry(scan, preview, 1.0f);
}

std::uint32_t TruncateBoxValue(double value)
{
    // Written as a negated comparison so that NaN ends here too.
    if (!(value > 0))
        return 0;
    // Casting a double beyond the 32-bit range is undefined, hence the cap before the cast.
    return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

stReductionTarget TargetFromCount(double count, std::uint32_t triangleCount)
{
    stReductionTarget target;
    target.count = std::min(TruncateBoxValue(count), triangleCount);
    // 333 of 1000 triangles make 33.3, shown as 33. An empty scan shows 100 instead of dividing by
    // zero.
    target.percent = triangleCount ? TruncateBoxValue(target.count * 100.0 / triangleCount) : 100;
    return target;
}

stReductionTarget TargetFromPercent(double percent, std::uint32_t triangleCount)
{
    stReductionTarget target;
    target.percent = std::clamp(TruncateBoxValue(percent), 1u, 100u);
    // 33 percent of 1000 gives 330, so a count of 333 does not survive the way through its
    // percentage.
    target.count = TruncateBoxValue(target.percent * static_cast<double>(triangleCount) / 100.0);
    return target;
}
