#pragma once
// The Fit Surface page's surfacer: the approximation's B-spline surfaces are made and evaluated
// by the host modeller (one host surface alive at a time, made once per correction pass), and the
// fitted surface is kept here for the run to copy into the patch.
//
// Surfaces reach the host as the four B-spline arrays (hostbsplinesurfaces.h): the orders sent
// are the expanded knot counts less the point counts, whatever degrees the caller names. The
// host's evaluation answer is read only within its array bounds; an answer of fewer than the
// nine point-and-derivative groups leaves the outputs as the caller set them. Host's
// user-interface thread only.

#include <vector>

#include "pagegeometry/fitsurface/storedbsplinesurface.h"
#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "subd/surfacefit/ibsplinesurfacer.h"

class CBSpliner : public approximatesurface::IBSplineSurfacer
{
public:
    // Groups of three doubles the host answers for derivatives up to second order in u and v.
    static constexpr std::size_t kEvaluationDoubles = 27;

    // Empty: no host surface can be made until a modeller is given.
    void SetModeler(IModeler* modeler) { m_Modeler = modeler; }
    IModeler* GetModeler() const { return m_Modeler; }

    void CreateSurface(const cPointImage& grid, const std::vector<double>& uKnotValues,
                       const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                       const std::vector<int>& vMultiplicities, int uDegree, int vDegree) override;
    // Point (times the evaluation scale), du, dv, duu, dvv and duv of the current surface; all
    // six untouched without a surface or with a refused or short answer.
    void Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv, tVector3d* duu, tVector3d* dvv,
                  tVector3d* duv) override;
    void ReleaseSurface() override;
    // Keeps a copy of the fitted surface without the host; the degrees are not used.
    void SetResult(const cPointImage& grid, const std::vector<double>& uKnotValues,
                   const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                   const std::vector<int>& vMultiplicities, int uDegree, int vDegree) override;

    // target takes the kept surface with every control point times factor; unchanged when
    // nothing was kept.
    void CopyStoredSurface(cImageMem& target, double factor) const { m_Stored.CopyTo(target, factor); }

    // Forgets the kept surface, so that a later fit that fails leaves none behind.
    void ClearStoredSurface() { m_Stored.Clear(); }
    const cImageMem& GetStoredSurface() const { return m_Stored.GetRecord(); }
    bool HasSurface() const { return m_Surface != nullptr; }
    unsigned GetEvaluationCount() const { return m_EvaluationCount; }

    double coordinateScale = 1.0;
    double evaluationScale = 1.0;

private:
    CComPtr<IModeler> m_Modeler;
    cStoredBSplineSurface m_Stored;
    CComPtr<ISurface> m_Surface;
    unsigned m_EvaluationCount = 0;
};
