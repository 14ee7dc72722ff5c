/*
 * Turns grids of control points and knots into host surfaces and reads points and derivatives back
 * from them. CreateSurface must succeed before Evaluate has any effect, and each new call replaces
 * the surface before it. SetResult works apart from this: its copy in m_Stored survives
 * ReleaseSurface.
 */
#include "zdforsw/pages/fitsurface/cbspliner.h"

#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

void CBSpliner::CreateSurface(const cPointImage& grid, const std::vector<double>& uKnotValues,
                              const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                              const std::vector<int>& vMultiplicities, int, int)
{
    // Released before anything can fail, so a failed creation leaves no surface and Evaluate
    // cannot answer from the previous grid.
    m_Surface.Release();
    if (!m_Modeler)
        return;
    cImageMem record;
    FillBSplineRecord(record, grid, uKnotValues, vKnotValues, uMultiplicities, vMultiplicities, coordinateScale);
    stHostBSplineArrays arrays;
    if (!BuildHostBSplineArrays(record, tMatrix34d(), arrays))
        return;
    CComPtr<IDispatch> made;
    m_Modeler->CreateBsplineSurface(arrays.properties, arrays.uKnots, arrays.vKnots, arrays.controlPoints, &made);
    m_Surface = CComQIPtr<ISurface>(made);
}

void CBSpliner::Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv, tVector3d* duu,
                         tVector3d* dvv, tVector3d* duv)
{
    if (!m_Surface)
        return;
    // Counts each request made to the host, including those it refuses or answers too briefly.
    ++m_EvaluationCount;
    CComVariant answer;
    double result[kEvaluationDoubles];
    if (FAILED(m_Surface->Evaluate(u, v, 2, 2, &answer)) || !ReadLeadingDoubles(answer, kEvaluationDoubles, result))
        return;
    // Group 3 b + a holds the derivative a times in u and b times in v.
    const auto group = [&](int index) {
        return tVector3d(result[3 * index], result[3 * index + 1], result[3 * index + 2]);
    };
    const auto put = [](tVector3d* out, const tVector3d& value) {
        if (out)
            *out = value;
    };
    // Only the point is scaled; the derivatives are passed on as the host gives them.
    put(point, group(0) * evaluationScale);
    put(du, group(1));
    put(dv, group(3));
    put(duu, group(2));
    // Twice in v and not in u is group 3 * 2 + 0 = 6, the doubles 18 to 20.
    put(dvv, group(6));
    put(duv, group(4));
}

void CBSpliner::ReleaseSurface() { m_Surface.Release(); }

void CBSpliner::SetResult(const cPointImage& grid, const std::vector<double>& uKnotValues,
                          const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                          const std::vector<int>& vMultiplicities, int, int)
{
    m_Stored.Store(grid, uKnotValues, vKnotValues, uMultiplicities, vMultiplicities);
}
