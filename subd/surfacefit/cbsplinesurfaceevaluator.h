#pragma once
// The system's own B-spline surfacer: it evaluates the surface handed to CreateSurface (position,
// first and second derivatives) and keeps a copy of the last SetResult. It stands in for a
// geometry kernel wherever the fit runs without the host: the command line, tests and benchmarks.

#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "subd/surfacefit/bsplinebasis.h"
#include "subd/surfacefit/ibsplinesurfacer.h"

namespace approximatesurface
{
class cBSplineSurfaceEvaluator : public IBSplineSurfacer
{
public:
    void CreateSurface(const cPointImage& net, const std::vector<double>& knotValuesU,
                       const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                       const std::vector<int>& multiplicitiesV, int degreeU, int degreeV) override;
    // Writes all five outputs that are not null; a surface that does not match its knots gives
    // zeros.
    void Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv, tVector3d* duu, tVector3d* dvv,
                  tVector3d* unused) override;
    // The points spread over the parallel-for's workers (the surface is only read).
    void EvaluateAll(const tVector3d* params, std::size_t count, tVector3d* out) override;
    // Each worker visits the range it has just evaluated.
    void EvaluateAllThen(const tVector3d* params, std::size_t count, tVector3d* out,
                         const std::function<void(std::size_t begin, std::size_t end)>& visit) override;
    void ReleaseSurface() override;
    void SetResult(const cPointImage& net, const std::vector<double>& knotValuesU,
                   const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                   const std::vector<int>& multiplicitiesV, int degreeU, int degreeV) override;

    // Forgets the result, so that a fit that fails leaves none behind.
    void ClearResult();
    bool HasResult() const { return m_HasResult; }
    // S(u, v) of the kept result (the surface of the last SetResult, evaluated like CreateSurface's).
    tVector3d EvaluateResult(double u, double v) const;
    // The distance from p to the kept result, by Gauss-Newton steps on the foot point from (u, v),
    // which receive the foot point's parameters (kept in [0, 1]^2).
    double ProjectOntoResult(const tVector3d& p, double& u, double& v) const;
    // The same from the nearest point of a 17 x 17 grid over the parameter square (evaluated once
    // per result).
    double ProjectOntoResult(const tVector3d& p) const;
    const std::vector<tVector3d>& GetResultNet() const { return m_Result.net; }
    unsigned GetResultCountU() const { return m_Result.countU; }
    unsigned GetResultCountV() const { return m_Result.countV; }
    const BSplineBasis& GetResultBasisU() const { return m_Result.basisU; }
    const BSplineBasis& GetResultBasisV() const { return m_Result.basisV; }

    unsigned GetCreateCount() const { return m_CreateCount; }
    unsigned GetEvaluateCount() const { return m_EvaluateCount; }
    unsigned GetReleaseCount() const { return m_ReleaseCount; }

private:
    struct stSurface
    {
        BSplineBasis basisU;
        BSplineBasis basisV;
        unsigned countU = 0;
        unsigned countV = 0;
        // P(i, j) at i * countV + j.
        std::vector<tVector3d> net;
        bool valid = false;

        void Set(const cPointImage& image, const std::vector<double>& knotValuesU,
                 const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                 const std::vector<int>& multiplicitiesV, int degreeU, int degreeV);
        // Derivatives up to second in u and v (no mixed term) into out[0..4]: S, Su, Sv, Suu, Svv;
        // with derivatives 1 only S, Su, Sv into out[0..2], with 0 only S. Every value is the same
        // whatever the derivatives asked for.
        void Evaluate(double u, double v, tVector3d* out, int derivatives = 2) const;
        // Evaluate at (params[0].x, params[0].y) into out[0..4] and at params[1] into out[5..9], the
        // basis values of the two computed together.
        void EvaluatePair(const tVector3d params[2], tVector3d out[10]) const;
        // The values Evaluate gives for Derivatives (1, 3 or 5 of them) from the spans and the
        // non-zero basis values of a parameter.
        template <int Derivatives>
        void Combine(int spanU, int spanV, const double* nu, const double* nv, tVector3d* out) const;
    };

    static constexpr int SeedSteps = 16;

    stSurface m_Surface;
    stSurface m_Result;
    // Two doubles taken lane by lane, each lane rounded as the scalar operation would round it.
    using tSeedPair = double __attribute__((vector_size(16)));
    struct stSeedPair
    {
        tSeedPair x, y, z;
    };
    // S(a / SeedSteps, b / SeedSteps) of the result, seed a * (SeedSteps + 1) + b in lane s % 2 of
    // pair s / 2; the lane after the last seed is NaN, which is never nearer.
    std::vector<stSeedPair> m_SeedGrid;
    bool m_HasResult = false;
    unsigned m_CreateCount = 0;
    unsigned m_EvaluateCount = 0;
    unsigned m_ReleaseCount = 0;
};
} // namespace approximatesurface
