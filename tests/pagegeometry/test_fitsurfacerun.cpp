// The Fit Surface run without the host: the control values, the prepared selection, when the
// patch's base frame is refitted, one fit of a paraboloid cap, and the size search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/fitsurface/fitsurfacerun.h"
#include "scene/cmeshobject.h"
#include "subd/surfacefit/zdpatch.h"
#include "tests/pagegeometry/paraboloidcap.h"

namespace
{
using namespace fitsurface;

// The cap's scan with its central 40 x 40 mm square selected.
std::unique_ptr<cMeshObject> SelectedCap(unsigned side = 61, double noise = 0.0)
{
    // The scan must outlive every fit and evaluation made on it, since the helpers and tests work
    // through references or a raw pointer to this object.
    auto scan = std::make_unique<cMeshObject>(ProcessorCount);
    stParaboloidCap cap;
    cap.side = side;
    cap.noise = noise;
    BuildParaboloidCap(*scan->GetMesh(), cap);
    // The last argument is half the side in metres, so 0.02 selects x and y from about -0.02 to
    // 0.02, the 40 mm square.
    SelectCentralSquare(*scan->GetMesh(), 0.02);
    scan->InvalidateStatus();
    return scan;
}

// The largest distance of a selected vertex from the true cap, sampled through the surface
// record's own evaluation.
double LargestDeviation(cMeshObject& scan, const cEvaluatorSurfacer& surfacer)
{
    const stParaboloidCap cap;
    double largest = 0.0;
    cMesh& mesh = *scan.GetMesh();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsSelected())
            continue;
        // The surfacer works in units scaled by kPatchScale, so the point is scaled before the
        // projection and the distance is divided back to metres. The height comes from the cap's
        // formula and not from v.z, which keeps the scan's noise out of the measured deviation.
        const tVector3d p(double(v.x) * kPatchScale, double(v.y) * kPatchScale, cap.Height(v.x, v.y) * kPatchScale);
        largest = std::max(largest, surfacer.ProjectOntoResult(p) / kPatchScale);
    }
    // With no vertex selected this is 0, which would pass any upper limit, so a caller needs a
    // selection before it trusts the number.
    return largest;
}

bool FitNew(ZD_Patch& patch, cMeshObject& scan, cEvaluatorSurfacer& surfacer, const stFitSurfaceSettings& settings)
{
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void; a failure here is recorded and the fit still runs.
    EXPECT_TRUE(PrepareFitSelection(&scan));
    ConfigurePatch(patch, settings, true, true, scan);
    // One surfacer can serve several fits in the same test, so the surface stored by the previous
    // fit is dropped before the next one runs.
    surfacer.ClearStoredSurface();
    return RunPatchFit(
        patch, scan, surfacer, [&](cImageMem& target, double factor) { surfacer.CopyStoredSurface(target, factor); },
        settings.boundaries, 2, nullptr, nullptr);
}

} // namespace

TEST(FitSurfaceRun, ControlValuesBecomeSettingsWithinTheirBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One value is read in three ways. The count and the expansion drop the fraction and are held
    // to 3 to 100000 and 0 to 100000, while the tolerance keeps its fraction and has a floor of
    // 1e-05. So 2.9 gives 3, 2 and 2.9, and 7.8 gives 7, 7 and 7.8. NaN must land on the lower
    // bounds and 1e12 on the upper ones before any conversion to an integer, as converting either
    // directly to a 32-bit type is undefined.
    const struct
    {
        double value;
        std::uint32_t count;
        std::int32_t expand;
        double tolerance;
    } cases[] = {
        {2.0, 3, 2, 2.0},   {2.9, 3, 2, 2.9},   {7.8, 7, 7, 7.8},     {-4.0, 3, 0, 1e-05},
        {0.0, 3, 0, 1e-05}, {nan, 3, 0, 1e-05}, {5e-06, 3, 0, 1e-05}, {1e12, 100000, 100000, 1e12},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PatchCountFromValue(c.value), c.count) << c.value;
        EXPECT_EQ(ExpandFromValue(c.value), c.expand) << c.value;
        EXPECT_DOUBLE_EQ(TargetToleranceFromValue(c.value), c.tolerance) << c.value;
    }
}

TEST(FitSurfaceRun, TheSelectedVerticesAreTheCornersOfTheSelectedVisibleTriangles)
{
    EXPECT_FALSE(PrepareFitSelection(nullptr));
    auto scan = SelectedCap(5);
    cMesh& mesh = *scan->GetMesh();
    // A stray vertex selection and a hidden selected triangle count for nothing.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Deselect();
    mesh.GetVertex(0)->Select();
    mesh.GetTriangle(3)->Select();
    mesh.GetTriangle(4)->Select();
    SetTriangleEnabled(mesh.GetTriangle(4), false);
    // The selection and visibility flags were changed directly on the mesh, so the object's status
    // is invalidated before the selection is prepared from it.
    scan->InvalidateStatus();
    ASSERT_TRUE(PrepareFitSelection(scan.get()));
    std::vector<unsigned> selected;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertex(i)->IsSelected())
            selected.push_back(i);
    std::vector<unsigned> corners;
    for (const tVertex<float>* corner : mesh.GetTriangle(3)->corners)
        corners.push_back(corner->index);
    // The vertices in selected were gathered in rising index order, but a triangle lists its
    // corners in its own order, so they are sorted before the two lists are compared.
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(selected, corners);
    EXPECT_EQ(CountSelectedVertices(*scan), 3u);

    // Nothing selected but hidden triangles: no run.
    mesh.GetTriangle(3)->Deselect();
    scan->InvalidateStatus();
    EXPECT_FALSE(PrepareFitSelection(scan.get()));
}

TEST(FitSurfaceRun, TheBaseFrameIsRefittedOnlyForANewPatchOrAChangedOrientationOrExpansion)
{
    auto scan = SelectedCap();
    ASSERT_TRUE(PrepareFitSelection(scan.get()));
    ZD_Patch patch;
    stFitSurfaceSettings settings;
    ConfigurePatch(patch, settings, true, true, *scan);
    ASSERT_TRUE(patch.IsBasePlaneValid());
    EXPECT_FLOAT_EQ(patch.scale, kPatchScale);

    // A moved frame tells a refit from a kept frame.
    const auto displaced = [&] {
        // The origin (1, 2, 3) lies metres away from a cap only centimetres wide, so a refit
        // cannot land on it by chance.
        patch.basePlane.Set(tVector3d(1, 2, 3), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 1, 1);
        return patch.basePlane;
    };
    const struct
    {
        const char* change;
        void (*apply)(stFitSurfaceSettings&);
        bool refits;
    } cases[] = {
        {"size", [](stFitSurfaceSettings& s) { s.countU = s.countV = 7; }, false},
        {"smoothness", [](stFitSurfaceSettings& s) { s.smoothness = 4; }, false},
        {"orientation", [](stFitSurfaceSettings& s) { s.orientation = ZD_Patch::FrontPlaneXY; }, true},
        {"expansion", [](stFitSurfaceSettings& s) { s.expandPercent = 30; }, true},
    };
    // The settings accumulate from case to case, so each call differs from the one before in a
    // single respect. The expansion case, for example, still has the changed orientation, yet only
    // the new expansion can cause its refit.
    for (const auto& c : cases)
    {
        const cPlane moved = displaced();
        c.apply(settings);
        ConfigurePatch(patch, settings, true, false, *scan);
        const bool refitted = !(patch.basePlane.GetOrigin() == moved.GetOrigin());
        EXPECT_EQ(refitted, c.refits) << c.change;
    }
    // Keeping the frame must not keep the old settings: the new size and smoothness still reach
    // the patch.
    EXPECT_EQ(patch.countU, 7u);
    EXPECT_EQ(patch.smoothness, 4);
    // A patch without a frame gets one whatever changed.
    patch.basePlane = cPlane();
    ConfigurePatch(patch, settings, false, false, *scan);
    EXPECT_TRUE(patch.IsBasePlaneValid());
}

TEST(FitSurfaceRun, AFiveByFivePatchHoldsTheParaboloidCap)
{
    auto scan = SelectedCap(81, 2e-06);
    ZD_Patch patch;
    cEvaluatorSurfacer surfacer;
    stFitSurfaceSettings settings;
    settings.smoothness = 0;
    ASSERT_TRUE(FitNew(patch, *scan, surfacer, settings));
    ASSERT_EQ(patch.surface.GetGrid().GetWidth(), 5u);
    ASSERT_EQ(patch.surface.GetGrid().GetHeight(), 5u);
    // A knot vector holds control points + degree + 1 entries, here 5 + 3 + 1 = 9.
    EXPECT_EQ(patch.surface.m_knotsU.size(), 9u) << "bicubic, one inner knot";
    // The record is back in metres: its control points span the cap's square and a little more.
    const double* corner = patch.surface.GetGrid().GetPixel(0, 0);
    // The square's edge is at 0.02 m, so the corner must lie between 0.019 and 0.03. The absolute
    // value is taken because the grid may start at either side of the square.
    EXPECT_LT(std::abs(corner[0]), 0.03);
    EXPECT_GT(std::abs(corner[0]), 0.019);
    EXPECT_LT(LargestDeviation(*scan, surfacer), 2e-05);
}

TEST(FitSurfaceRun, AFitThatMakesNoSurfaceLeavesNoneOfTheLastOne)
{
    auto scan = SelectedCap();
    ZD_Patch patch;
    cEvaluatorSurfacer surfacer;
    ASSERT_TRUE(FitNew(patch, *scan, surfacer, {}));
    // The first fit must leave a surface, or finding none after the second would prove nothing.
    ASSERT_FALSE(patch.surface.m_knotsU.empty());
    // More control points than selected vertices: the approximation gives up.
    stFitSurfaceSettings huge;
    huge.countU = huge.countV = 400;
    EXPECT_FALSE(FitNew(patch, *scan, surfacer, huge));
    // An empty knot vector stands for no surface, so a failed fit has to empty the record too, not
    // just return false.
    EXPECT_TRUE(patch.surface.m_knotsU.empty());
}

TEST(FitSurfaceRun, TheSizeSearchStopsAtTheFirstAcceptedSizeAndKeepsTheLastGoodSurface)
{
    // Per size: whether the fit succeeds and how many of 100 vertices lie within the target.
    struct stCase
    {
        const char* name;
        std::vector<std::pair<bool, std::uint32_t>> sizes; // sizes 3, 4, ...
        // The size at which a cancel is reported; 0 matches no size, as the search begins at 3.
        std::uint32_t cancelAt;
        std::uint32_t size;
        bool accepted;
        std::uint32_t tried;
    };
    const stCase cases[] = {
        {"3 x 3 already meets the target", {{true, 96}}, 0, 3, true, 1},
        {"exactly 95 % is not enough", {{true, 95}, {true, 99}}, 0, 4, true, 2},
        {"no size meets it", std::vector<std::pair<bool, std::uint32_t>>(8, {true, 10}), 0, 10, false, 8},
        {"a failed size keeps the one before", {{true, 10}, {true, 20}, {false, 0}}, 0, 4, false, 3},
        {"the first size fails", {{false, 0}}, 0, 0, false, 1},
        {"a cancel keeps the size just fitted", {{true, 10}, {true, 20}, {true, 30}}, 4, 4, false, 2},
    };
    for (const stCase& c : cases)
    {
        ZD_Patch patch;
        std::uint32_t tried = 0;
        stPatchSizeSearch search;
        search.fit = [&](std::uint32_t n) {
            ++tried;
            EXPECT_EQ(patch.countU, n);
            EXPECT_EQ(patch.countV, n);
            // Entry 0 belongs to size 3, so size 5 reads entry 2. The list has to cover each size
            // the search tries, since the index is not checked.
            const bool ok = c.sizes[n - kFirstSearchSize].first;
            // The surface record carries its size in its knots, so a restore is visible.
            patch.surface.m_knotsU.assign(ok ? n : 0, double(n));
            return ok;
        };
        std::uint32_t within = 0;
        search.countInTolerance = [&] { return within = c.sizes[patch.countU - kFirstSearchSize].second; };
        // The question comes after the fit of size n: with cancelAt 4, sizes 3 and 4 are fitted, 4
        // is kept and 5 is never tried.
        search.cancelled = [&](std::uint32_t n) { return n == c.cancelAt; };
        const stPatchSizeResult result = SearchPatchSize(patch, 100, search);
        EXPECT_EQ(result.size, c.size) << c.name;
        EXPECT_EQ(result.accepted, c.accepted) << c.name;
        EXPECT_EQ(tried, c.tried) << c.name;
        // Size 0 means that not even the first fit succeeded, so there is no kept surface to
        // check.
        if (result.size)
        {
            // After a failed size 5 the patch must be back at size 4 in both its counts and its
            // surface, because the failed fit had already changed them.
            EXPECT_EQ(patch.countU, result.size) << c.name;
            EXPECT_EQ(patch.surface.m_knotsU.size(), result.size) << c.name << ": the kept surface is that size's";
        }
    }
}
