#pragma once
// Least-squares approximation of scattered points by one tensor-product B-spline surface with
// clamped uniform knots and a fairing term: for x, y and z separately the control net minimises
//   sum_k |S(u_k, v_k) - p_k|^2 + lambda (w1 E_membrane + w2 E_thinplate + w3 E_third),
// E_membrane = integral of Su^2 + Sv^2, E_thinplate = of Suu^2 + 2 Suv^2 + Svv^2, E_third = of the
// squared gradient of Suu + Svv, all over [0, 1]^2. Control point P(i, j) has the index
// i * countV + j in every matrix.
//
// The fit only runs with smoothing on (Solve always fails). The unweighted energy matrices are
// cached per (orderU, orderV, countU, countV) for the life of the process. Nets of more than
// MaximumControlPoints points are refused (the dense system would not fit in memory): the fit
// ends with eFitStatus::TooManyControlPoints.

#include <cstdint>

#include "appkernel/core/math/cdensematrix.h"
#include "subd/surfacefit/bsplinebasis.h"
#include "subd/surfacefit/parametercorrection.h"

namespace approximatesurface
{
class cApproximateSurface : public ParameterCorrection
{
public:
    // Six n x n matrices of doubles live during a solve (the smoothing sum, the three energies, the
    // system and its factors): 2500 points take some 300 MB.
    static constexpr std::uint64_t MaximumControlPoints = 2500;

    // chunkCount (at least 1): the row ranges the normal matrix is built in. The counts must be at
    // least the orders.
    cApproximateSurface(unsigned chunkCount, unsigned orderU, unsigned orderV, unsigned countU, unsigned countV);

    // Clamped uniform knot vectors of countU + orderU and countV + orderV knots; the matrices
    // are zeroed and the points dropped.
    virtual void InitKnots();
    // The membrane energy alone: SetSmoothingWeights(on, lambda, 1, 0, 0).
    void SetSmoothing(bool on, double lambda) override;
    // When on: builds the smoothing matrix (the energies and their weights only the first time
    // smoothing goes on); then stores lambda and the flag.
    virtual void SetSmoothingWeights(bool on, double lambda, double w1, double w2, double w3);
    virtual void BuildSmoothingMatrix(bool rebuild, double w1, double w2, double w3);
    virtual void BuildMembraneMatrix();
    virtual void BuildThinPlateMatrix();
    virtual void BuildThirdOrderMatrix();

    // The least-squares solve; false (net unchanged) when a coordinate's system is singular or the
    // system cannot be held.
    bool SolveSmoothed(double lambda) override;
    bool Solve() override { return false; }
    void CorrectParameters(int maxIterations) override { RunCorrectionLoop(maxIterations); }

    const BSplineBasis& GetBasisU() const { return m_BasisU; }
    const BSplineBasis& GetBasisV() const { return m_BasisV; }
    const cDenseMatrix& GetSmoothingMatrix() const { return m_SmoothingMatrix; }
    const cDenseMatrix& GetMembraneMatrix() const { return m_MembraneMatrix; }
    const cDenseMatrix& GetThinPlateMatrix() const { return m_ThinPlateMatrix; }
    const cDenseMatrix& GetThirdOrderMatrix() const { return m_ThirdOrderMatrix; }

private:
    enum class eEnergy
    {
        Membrane,
        ThinPlate,
        ThirdOrder
    };
    void BuildEnergyMatrix(eEnergy energy, cDenseMatrix& out);
    bool IsTooLarge() const { return std::uint64_t(m_CountU) * m_CountV > MaximumControlPoints; }
    unsigned GetControlPointCount() const { return IsTooLarge() ? 0u : m_CountU * m_CountV; }

    BSplineBasis m_BasisU;
    BSplineBasis m_BasisV;
    cDenseMatrix m_SmoothingMatrix;
    cDenseMatrix m_MembraneMatrix;
    cDenseMatrix m_ThinPlateMatrix;
    cDenseMatrix m_ThirdOrderMatrix;
    unsigned m_ChunkCount;
};
} // namespace approximatesurface
