// The Fit Surface page's surfacer over the host modeller: the arrays a control grid and its knots
// become, the host's evaluation answer read group by group and refused when short, real host
// surfaces evaluated like the system's own B-splines, and the stored surface copied out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"
#include "tests/platform_host/hostarrays.h"
#include "zdforsw/pages/fitsurface/cbspliner.h"

namespace
{

// A host surface whose evaluation answers fixed doubles: element k is k.
class cAnswerSurface final : public tHostObject<ISurface>
{
public:
    // The count sets how many doubles each answer holds, so a test can hand over a full answer or
    // one that is too short.
    explicit cAnswerSurface(std::size_t count) : m_Count(count) {}
    HRESULT IsPlane(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsCylinder(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsCone(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsSphere(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsParametric(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_PlaneParams(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_CylinderParams(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_ConeParams(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_SphereParams(VARIANT*) override { return E_NOTIMPL; }
    HRESULT Parameterization(VARIANT*) override { return E_NOTIMPL; }
    HRESULT IEvaluate(double, double, long, long, double*) override { return E_NOTIMPL; }
    // Since element k is k, a value read back tells which index it came from. The call returns
    // S_OK for every count, so a short answer can only be noticed by its size, not by the result
    // code.
    HRESULT Evaluate(double, double, long uOrder, long vOrder, VARIANT* out) override
    {
        EXPECT_EQ(uOrder, 2);
        EXPECT_EQ(vOrder, 2);
        std::vector<double> values(m_Count);
        for (std::size_t k = 0; k < m_Count; ++k)
            values[k] = double(k);
        *out = MakeDoubleArray(values);
        return S_OK;
    }
    HRESULT GetClosestPointOn(double, double, double, VARIANT*) override { return E_NOTIMPL; }
    HRESULT CreateTrimmedSheet4(VARIANT, VARIANT_BOOL, IDispatch**) override { return E_NOTIMPL; }

private:
    std::size_t m_Count;
};

// The real modeller, keeping copies of the arrays of every B-spline surface it is asked for; with
// an answer surface set, that surface is answered instead of the real one.
class cRecordingModeler final : public tHostObject<IModeler>
{
public:
    // Each request replaces what the one before it recorded, so these hold the latest surface
    // only.
    std::vector<double> properties, uKnots, vKnots, controlPoints;
    CComPtr<ISurface> answer;
    int surfaces = 0;

    // The arrays are recorded before the answer is chosen, so a request is kept whether the real
    // modeller or the answer surface serves it.
    HRESULT CreateBsplineSurface(VARIANT p, VARIANT u, VARIANT v, VARIANT c, IDispatch** surface) override
    {
        ++surfaces;
        ReadDoubleArray(p, properties);
        ReadDoubleArray(u, uKnots);
        ReadDoubleArray(v, vKnots);
        ReadDoubleArray(c, controlPoints);
        // CopyTo adds a reference for the caller, as a COM out parameter requires, and the
        // modeller keeps its own. The same answer can therefore be handed out repeatedly.
        if (answer)
            return answer.CopyTo(reinterpret_cast<ISurface**>(surface));
        return m_Real->CreateBsplineSurface(p, u, v, c, surface);
    }
    HRESULT CreatePlanarSurface2(VARIANT, VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateCylindricalSurface2(VARIANT, VARIANT, VARIANT, double, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateConicalSurface2(VARIANT, VARIANT, VARIANT, double, double, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateSphericalSurface2(VARIANT, VARIANT, VARIANT, double, IDispatch**) override { return E_NOTIMPL; }
    HRESULT ICreateSheetFromSurface(ISurface*, const double*, IBody2**) override { return E_NOTIMPL; }
    HRESULT CreateSheetFromSurface(IDispatch*, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateBodiesFromSheets2(VARIANT, long, double, long*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT CreateBodyFromCyl(VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateBodyFromCone(VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateBsplineCurve(VARIANT, VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateLine(VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateArc(VARIANT, VARIANT, double, VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }

private:
    CComPtr<cModeler> m_Real = MakeHostObject<cModeler>();
};

// A w x h grid: point (i, j) = (i, j, z(i, j)).
void FillGrid(cPointImage& grid, unsigned w, unsigned h)
{
    // A failed ASSERT leaves only this helper, not the calling test. It still keeps the loops
    // below from writing into a grid that was not allocated.
    ASSERT_TRUE(grid.Allocate(w, h, 0));
    for (unsigned j = 0; j < h; ++j)
        for (unsigned i = 0; i < w; ++i)
        {
            double* p = grid.GetPixel(i, j);
            p[0] = i;
            p[1] = j;
            // The height treats i and j differently, so a mix-up of columns and rows shows: point
            // (2, 1) gets 0.5 - 1 + 0.1 = -0.4, while (1, 2) gets 0.5 - 0.5 + 0.4 = 0.4.
            p[2] = 0.25 * double(i * j) - 0.5 * i + 0.1 * j * j;
        }
}

// The host's properties are doubles whose eight bytes hold two 32-bit integers. Copying the bytes
// avoids both a numeric conversion and an aliasing violation, and the pair comes back in memory
// order.
std::pair<std::int32_t, std::int32_t> Unpacked(double packed)
{
    std::int32_t pair[2];
    std::memcpy(pair, &packed, sizeof packed);
    return {pair[0], pair[1]};
}

// One input grid with its distinct knot values and their multiplicities, followed by what the host
// must be told about it.
struct stSurfaceCase
{
    const char* name;
    unsigned w, h;
    std::vector<double> uValues, vValues;
    std::vector<int> uMultiplicities, vMultiplicities;
    // The orders come u first, but the counts come v first. Order is knots minus points: 5 columns
    // with 9 u knots give 4, and 3 rows with 6 v knots give 3, hence {4, 3} beside counts {3, 5}.
    std::pair<std::int32_t, std::int32_t> orders, counts;
    // The knot totals are the sums of the multiplicities: 4 + 1 + 4 = 9.
    std::size_t uKnots, vKnots;
};

// The spliner starts without a modeller, and each test that needs the host sets it itself. The
// modeller is declared first, so it outlives the spliner.
class SplinerTest : public ::testing::Test
{
protected:
    CComPtr<cRecordingModeler> m_Modeler = MakeHostObject<cRecordingModeler>();
    CBSpliner m_Spliner;
};

} // namespace

TEST_F(SplinerTest, ThePropertiesCarryTheOrdersOfTheKnotCountsAndTheCountsVFirst)
{
    // The square case reads the same with u and v swapped, so only the second case can tell the
    // two directions apart.
    const stSurfaceCase cases[] = {
        {"bicubic 4 x 4", 4, 4, {0, 1}, {0, 1}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, 8, 8},
        {"5 columns, 3 rows", 5, 3, {0, 0.5, 1}, {0, 1}, {4, 1, 4}, {3, 3}, {4, 3}, {3, 5}, 9, 6},
    };
    m_Spliner.SetModeler(m_Modeler);
    for (const stSurfaceCase& c : cases)
    {
        cPointImage grid;
        FillGrid(grid, c.w, c.h);
        // The degrees passed in are not what the host is told.
        m_Spliner.CreateSurface(grid, c.uValues, c.vValues, c.uMultiplicities, c.vMultiplicities, 7, 7);
        // This has to stop the test on a mismatch, because the lines below index all four
        // elements.
        ASSERT_EQ(m_Modeler->properties.size(), 4u) << c.name;
        EXPECT_EQ(Unpacked(m_Modeler->properties[0]), c.orders) << c.name;
        EXPECT_EQ(Unpacked(m_Modeler->properties[1]), c.counts) << c.name;
        EXPECT_EQ(Unpacked(m_Modeler->properties[2]), std::make_pair(0, 0)) << c.name;
        EXPECT_EQ(Unpacked(m_Modeler->properties[3]), std::make_pair(3, 0)) << c.name;
        EXPECT_EQ(m_Modeler->uKnots.size(), c.uKnots) << c.name;
        EXPECT_EQ(m_Modeler->vKnots.size(), c.vKnots) << c.name;
        EXPECT_TRUE(m_Spliner.HasSurface()) << c.name << ": the real host made it";
    }
    // The second case ran last, so its knots are still recorded: each value is repeated by its
    // multiplicity, with 0.5 once between four zeros and four ones.
    EXPECT_EQ(m_Modeler->uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
}

TEST_F(SplinerTest, ControlPointsGoOutRowByRowScaled)
{
    m_Spliner.SetModeler(m_Modeler);
    cPointImage grid;
    FillGrid(grid, 2, 2);
    // The scale has to be set before the surface is made, since it goes into the control points
    // sent out. Point (1, 1) has z = 0.25 - 0.5 + 0.1 = -0.15 and leaves as -0.3.
    m_Spliner.coordinateScale = 2.0;
    m_Spliner.CreateSurface(grid, {0, 1}, {0, 1}, {2, 2}, {2, 2}, 1, 1);
    // (0,0), (1,0), (0,1), (1,1): columns vary fastest.
    const std::vector<double> expected = {0, 0, 0, 2, 0, -1, 0, 2, 0.2, 2, 2, -0.3};
    ASSERT_EQ(m_Modeler->controlPoints.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(m_Modeler->controlPoints[k], expected[k], 1e-12) << k;
}

TEST_F(SplinerTest, EvaluateReadsTheHostsGroupsAndRefusesAShortAnswer)
{
    const tVector3d untouched(-7, -7, -7);
    tVector3d out[6];
    // The outputs are reset before every call, so values left from an earlier successful
    // evaluation cannot pass for new ones.
    const auto evaluate = [&] {
        for (tVector3d& v : out)
            v = untouched;
        m_Spliner.Evaluate(0.5, 0.5, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]);
    };
    // Before any surface, and without a modeller, nothing is written.
    evaluate();
    for (const tVector3d& v : out)
        EXPECT_EQ(v, untouched);
    cPointImage grid;
    FillGrid(grid, 2, 2);
    m_Spliner.CreateSurface(grid, {0, 1}, {0, 1}, {2, 2}, {2, 2}, 1, 1);
    EXPECT_FALSE(m_Spliner.HasSurface());

    m_Spliner.SetModeler(m_Modeler);
    // The highest group read is 6, which ends at element 3 * 6 + 2 = 20, so 30 doubles are enough.
    m_Modeler->answer = MakeHostObject<cAnswerSurface>(30);
    m_Spliner.evaluationScale = 10.0;
    // The surface is made again because the earlier attempt had no modeller to ask.
    m_Spliner.CreateSurface(grid, {0, 1}, {0, 1}, {2, 2}, {2, 2}, 1, 1);
    evaluate();
    // Group g holds (3g, 3g + 1, 3g + 2): point, du, dv, duu, dvv, duv are groups 0, 1, 3, 2, 6, 4.
    const int groups[6] = {0, 1, 3, 2, 6, 4};
    for (int k = 0; k < 6; ++k)
    {
        // Only the point is scaled; the derivatives come through as the host gave them. The point
        // reads (0, 10, 20) and dvv, from group 6, reads (18, 19, 20). The group number is the u
        // order plus three times the v order.
        const double g = groups[k], s = k == 0 ? 10.0 : 1.0;
        EXPECT_EQ(out[k], tVector3d(3 * g * s, (3 * g + 1) * s, (3 * g + 2) * s)) << "output " << k;
    }

    // One double too few refuses the whole answer: even the point, whose group is present, must
    // stay unwritten.
    m_Modeler->answer = MakeHostObject<cAnswerSurface>(CBSpliner::kEvaluationDoubles - 1);
    m_Spliner.CreateSurface(grid, {0, 1}, {0, 1}, {2, 2}, {2, 2}, 1, 1);
    evaluate();
    for (const tVector3d& v : out)
        EXPECT_EQ(v, untouched);
    m_Spliner.ReleaseSurface();
    EXPECT_FALSE(m_Spliner.HasSurface());
}

TEST_F(SplinerTest, HostSurfacesEvaluateLikeTheSystemsOwnBSplines)
{
    cPointImage grid;
    FillGrid(grid, 5, 4);
    // With 9 u knots over 5 columns and 8 v knots over 4 rows, both directions are cubic. The
    // inner knot 0.4 is single, so second derivatives are continuous across it and can be compared
    // there.
    const std::vector<double> uValues{0, 0.4, 1}, vValues{0, 1};
    const std::vector<int> uMultiplicities{4, 1, 4}, vMultiplicities{4, 4};
    m_Spliner.SetModeler(m_Modeler);
    m_Spliner.CreateSurface(grid, uValues, vValues, uMultiplicities, vMultiplicities, 3, 3);
    approximatesurface::cBSplineSurfaceEvaluator own;
    own.CreateSurface(grid, uValues, vValues, uMultiplicities, vMultiplicities, 3, 3);
    // The parameters lie on both sides of the inner knot, exactly on it, and at a corner of the
    // surface.
    for (const auto& [u, v] : {std::pair{0.1, 0.2}, {0.4, 0.5}, {0.75, 0.95}, {1.0, 0.0}})
    {
        tVector3d host[6], mine[6];
        m_Spliner.Evaluate(u, v, &host[0], &host[1], &host[2], &host[3], &host[4], &host[5]);
        // The sixth output is not asked for here, so the comparison stops at five and leaves out
        // the mixed derivative.
        own.Evaluate(u, v, &mine[0], &mine[1], &mine[2], &mine[3], &mine[4], nullptr);
        for (int k = 0; k < 5; ++k)
            EXPECT_LT((host[k] - mine[k]).Length(), 1e-9) << "output " << k << " at " << u << ", " << v;
    }
    // Four evaluations are served by one host surface, so evaluating does not make the surface
    // anew.
    EXPECT_EQ(m_Spliner.GetEvaluationCount(), 4u);
    EXPECT_EQ(m_Modeler->surfaces, 1);
}

TEST_F(SplinerTest, TheStoredSurfaceIsCopiedOutScaledWithItsKnots)
{
    cImageMem target;
    // The 42 is a marker that shows whether the copy touched the target.
    target.m_knotsU = {42};
    m_Spliner.CopyStoredSurface(target, 0.001);
    EXPECT_EQ(target.m_knotsU, std::vector<double>{42}) << "nothing stored: the target stays";

    cPointImage grid;
    FillGrid(grid, 3, 2);
    // No modeller is set in this test, so storing a result works without the host. The knots fit
    // the grid: 3 columns of degree 2 need 6, and 2 rows of degree 1 need 4.
    m_Spliner.SetResult(grid, {0, 1}, {0, 1}, {3, 3}, {2, 2}, 2, 1);
    EXPECT_FALSE(m_Spliner.HasSurface()) << "no host involved";
    m_Spliner.CopyStoredSurface(target, 0.001);
    ASSERT_EQ(target.GetGrid().GetWidth(), 3u);
    ASSERT_EQ(target.GetGrid().GetHeight(), 2u);
    for (unsigned j = 0; j < 2; ++j)
        for (unsigned i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_DOUBLE_EQ(target.GetGrid().GetPixel(i, j)[k], grid.GetPixel(i, j)[k] * 0.001);
    // The scale applies to the points alone, while the knots are written out by multiplicity with
    // their values unchanged.
    EXPECT_EQ(target.m_knotsU, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(target.m_knotsV, (std::vector<double>{0, 0, 1, 1}));

    m_Spliner.ClearStoredSurface();
    // A fresh target is needed, as the first one already holds the knots copied above.
    cImageMem untouched;
    m_Spliner.CopyStoredSurface(untouched, 1.0);
    EXPECT_TRUE(untouched.m_knotsU.empty());
}
