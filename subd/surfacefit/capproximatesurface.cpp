#include "subd/surfacefit/capproximatesurface.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/system/parallelfor.h"

namespace approximatesurface
{
namespace
{
using tKey = std::tuple<unsigned, unsigned, unsigned, unsigned>;

// The unweighted energy matrices already computed, per energy; entries are never replaced.
struct stEnergyCache
{
    std::mutex lock;
    std::array<std::map<tKey, cDenseMatrix>, 3> matrices;
};

stEnergyCache& GetEnergyCache()
{
    static stEnergyCache cache;
    return cache;
}

void CopyMatrix(const cDenseMatrix& from, cDenseMatrix& to)
{
    if (to.GetSize() != from.GetSize() && !to.SetSize(from.GetSize()))
        return;
    std::copy_n(from.GetData(), std::size_t(from.GetSize()) * from.GetSize(), to.GetData());
}

void ScaleMatrix(cDenseMatrix& m, double factor)
{
    double* data = m.GetData();
    const std::size_t count = std::size_t(m.GetSize()) * m.GetSize();
    for (std::size_t i = 0; i < count; ++i)
        data[i] *= factor;
}

void AddMatrix(const cDenseMatrix& from, cDenseMatrix& to)
{
    if (from.GetSize() != to.GetSize())
        return;
    const double* a = from.GetData();
    double* b = to.GetData();
    const std::size_t count = std::size_t(to.GetSize()) * to.GetSize();
    for (std::size_t i = 0; i < count; ++i)
        b[i] += a[i];
}

// Clamped uniform knots: values i / s for s spans, inner multiplicity 1, ends the order.
void UniformKnots(unsigned count, unsigned order, std::vector<double>& values, std::vector<int>& multiplicities)
{
    values.clear();
    multiplicities.clear();
    if (order < 1 || count < order)
        return;
    const unsigned spans = count - order + 1;
    for (unsigned i = 0; i <= spans; ++i)
    {
        values.push_back(double(i) / double(spans));
        multiplicities.push_back(1);
    }
    multiplicities.front() = int(order);
    multiplicities.back() = int(order);
}

// The one-dimensional integrals of a basis: table[a][b](c, r) = integral of N_c^(a) N_r^(b), for
// derivatives up to third.
struct stIntegralTable
{
    unsigned count = 0;
    std::array<std::array<std::vector<double>, 4>, 4> values;

    explicit stIntegralTable(const BSplineBasis& basis) : count(unsigned(std::max(basis.GetFunctionCount(), 0)))
    {
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
            {
                std::vector<double>& table = values[a][b];
                table.assign(std::size_t(count) * count, 0.0);
                for (unsigned c = 0; c < count; ++c)
                    for (unsigned r = 0; r < count; ++r)
                        table[std::size_t(c) * count + r] = basis.IntegrateProduct(int(c), int(r), a, b);
            }
    }
    double operator()(unsigned column, unsigned row, int a, int b) const
    {
        return values[a][b][std::size_t(column) * count + row];
    }
};

// The non-zero basis values of one parameter: span - order + 1 is the first function.
struct stPointBasis
{
    int firstU = -1;
    int firstV = -1;
};

// Fills the k values of the functions first .. first + k - 1 at t; false when t lies outside the
// domain (every function is 0 there).
bool NonZeroValues(const BSplineBasis& basis, double t, int& first, double* out)
{
    const std::vector<double>& U = basis.GetKnots();
    const int k = basis.GetOrder();
    const int n = basis.GetFunctionCount();
    if (!(t >= U[std::size_t(k - 1)] && t <= U[std::size_t(n)]))
        return false;
    first = basis.FindSpan(t) - k + 1;
    for (int r = 0; r < k; ++r)
        out[r] = basis.BasisFunction(first + r, t);
    return true;
}
} // namespace

cApproximateSurface::cApproximateSurface(unsigned chunkCount, unsigned orderU, unsigned orderV, unsigned countU,
                                         unsigned countV)
    : ParameterCorrection(orderU, orderV, countU, countV), m_BasisU(int(orderU + countU)),
      m_BasisV(int(orderV + countV)), m_ChunkCount(std::max(chunkCount, 1u))
{
    const int n = int(GetControlPointCount());
    m_SmoothingMatrix.SetSize(n);
    m_MembraneMatrix.SetSize(n);
    m_ThinPlateMatrix.SetSize(n);
    m_ThirdOrderMatrix.SetSize(n);
    InitKnots();
}

void cApproximateSurface::InitKnots()
{
    for (cDenseMatrix* m : {&m_SmoothingMatrix, &m_MembraneMatrix, &m_ThinPlateMatrix, &m_ThirdOrderMatrix})
        if (m->IsValid())
            std::fill_n(m->GetData(), std::size_t(m->GetSize()) * m->GetSize(), 0.0);
    m_Points.clear();
    m_Params.clear();
    UniformKnots(m_CountU, m_OrderU, m_KnotValuesU, m_MultiplicitiesU);
    UniformKnots(m_CountV, m_OrderV, m_KnotValuesV, m_MultiplicitiesV);
    m_BasisU = BSplineBasis(int(m_OrderU + m_CountU));
    m_BasisV = BSplineBasis(int(m_OrderV + m_CountV));
    m_BasisU.SetKnots(m_KnotValuesU, m_MultiplicitiesU, int(m_OrderU));
    m_BasisV.SetKnots(m_KnotValuesV, m_MultiplicitiesV, int(m_OrderV));
}

void cApproximateSurface::SetSmoothing(bool on, double lambda) { SetSmoothingWeights(on, lambda, 1.0, 0.0, 0.0); }

void cApproximateSurface::SetSmoothingWeights(bool on, double lambda, double w1, double w2, double w3)
{
    if (on)
        BuildSmoothingMatrix(!m_Smoothing, w1, w2, w3);
    ParameterCorrection::SetSmoothing(on, lambda);
}

void cApproximateSurface::BuildSmoothingMatrix(bool rebuild, double w1, double w2, double w3)
{
    if (rebuild)
    {
        if (std::fabs(w1) > DBL_EPSILON)
            BuildMembraneMatrix();
        if (std::fabs(w2) > DBL_EPSILON)
            BuildThinPlateMatrix();
        if (std::fabs(w3) > DBL_EPSILON)
            BuildThirdOrderMatrix();
        ScaleMatrix(m_MembraneMatrix, w1);
        ScaleMatrix(m_ThinPlateMatrix, w2);
        ScaleMatrix(m_ThirdOrderMatrix, w3);
    }
    CopyMatrix(m_MembraneMatrix, m_SmoothingMatrix);
    AddMatrix(m_ThinPlateMatrix, m_SmoothingMatrix);
    AddMatrix(m_ThirdOrderMatrix, m_SmoothingMatrix);
}

void cApproximateSurface::BuildMembraneMatrix() { BuildEnergyMatrix(eEnergy::Membrane, m_MembraneMatrix); }
void cApproximateSurface::BuildThinPlateMatrix() { BuildEnergyMatrix(eEnergy::ThinPlate, m_ThinPlateMatrix); }
void cApproximateSurface::BuildThirdOrderMatrix() { BuildEnergyMatrix(eEnergy::ThirdOrder, m_ThirdOrderMatrix); }

void cApproximateSurface::BuildEnergyMatrix(eEnergy energy, cDenseMatrix& out)
{
    const unsigned n = GetControlPointCount();
    if (n == 0 || !out.IsValid() || m_BasisU.GetFunctionCount() != int(m_CountU) ||
        m_BasisV.GetFunctionCount() != int(m_CountV))
        return;
    const tKey key{m_OrderU, m_OrderV, m_CountU, m_CountV};
    stEnergyCache& cache = GetEnergyCache();
    std::map<tKey, cDenseMatrix>& matrices = cache.matrices[std::size_t(energy)];
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        const auto found = matrices.find(key);
        if (found != matrices.end())
        {
            CopyMatrix(found->second, out);
            return;
        }
    }

    const stIntegralTable tu(m_BasisU);
    const stIntegralTable tv(m_BasisV);
    const unsigned countV = m_CountV;
    ParallelForRanges(n, n, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t r = begin; r < end; ++r)
        {
            const unsigned iuR = r / countV, ivR = r % countV;
            double* row = out.GetRow(r);
            for (unsigned c = 0; c < n; ++c)
            {
                const unsigned iuC = c / countV, ivC = c % countV;
                const auto IU = [&](int a, int b) { return tu(iuC, iuR, a, b); };
                const auto IV = [&](int a, int b) { return tv(ivC, ivR, a, b); };
                double value = 0.0;
                switch (energy)
                {
                case eEnergy::Membrane:
                    value = IV(0, 0) * IU(1, 1) + IU(0, 0) * IV(1, 1);
                    break;
                case eEnergy::ThinPlate:
                    value = IV(2, 2) * IU(0, 0) + (IV(0, 0) * IU(2, 2) + IV(1, 1) * (IU(1, 1) * 2.0));
                    break;
                case eEnergy::ThirdOrder:
                    value = IV(0, 0) * IU(3, 3);
                    value += IV(0, 2) * IU(3, 1);
                    value += IV(2, 0) * IU(1, 3);
                    value += IV(2, 2) * IU(1, 1);
                    value += IV(1, 1) * IU(2, 2);
                    value += IV(3, 1) * IU(0, 2);
                    value += IV(1, 3) * IU(2, 0);
                    value += IV(3, 3) * IU(0, 0);
                    break;
                }
                row[c] = value;
            }
        }
    });

    const std::lock_guard<std::mutex> guard(cache.lock);
    matrices.emplace(key, out);
}

bool cApproximateSurface::SolveSmoothed(double lambda)
{
    if (IsTooLarge())
    {
        m_Status = eFitStatus::TooManyControlPoints;
        return false;
    }
    const unsigned n = GetControlPointCount();
    const int ku = int(m_OrderU), kv = int(m_OrderV);
    if (n == 0 || m_BasisU.GetFunctionCount() != int(m_CountU) || m_BasisV.GetFunctionCount() != int(m_CountV) ||
        !m_SmoothingMatrix.IsValid())
        return false;
    const std::size_t m = m_Points.size();
    const int spansU = int(m_CountU) - ku + 1;
    const int spansV = int(m_CountV) - kv + 1;

    std::array<cLinearSystem, 3> systems;
    try
    {
        // The collocation table held compactly: per point the ku values in u and kv in v of its
        // non-zero functions; a point outside the domain has none and adds nothing.
        std::vector<stPointBasis> firsts(m);
        std::vector<double> valuesU(m * std::size_t(ku)), valuesV(m * std::size_t(kv));
        std::vector<std::uint32_t> cellStart(std::size_t(spansU) * spansV + 1, 0);
        for (std::size_t k = 0; k < m; ++k)
        {
            stPointBasis& f = firsts[k];
            if (!NonZeroValues(m_BasisU, m_Params[k].x, f.firstU, &valuesU[k * ku]) ||
                !NonZeroValues(m_BasisV, m_Params[k].y, f.firstV, &valuesV[k * kv]))
            {
                f.firstU = f.firstV = -1;
                continue;
            }
            ++cellStart[std::size_t(f.firstU) * spansV + f.firstV + 1];
        }
        if (m_Progress)
        {
            m_Progress->SetPosition(100.0);
            m_Progress->NextStep();
        }
        // Points grouped by the knot cell they lie in, so each row of the normal matrix visits
        // only the cells where its function is not zero.
        for (std::size_t c = 1; c < cellStart.size(); ++c)
            cellStart[c] += cellStart[c - 1];
        std::vector<std::uint32_t> order(cellStart.back());
        {
            std::vector<std::uint32_t> next(cellStart.begin(), cellStart.end() - 1);
            for (std::size_t k = 0; k < m; ++k)
                if (firsts[k].firstU >= 0)
                    order[next[std::size_t(firsts[k].firstU) * spansV + firsts[k].firstV]++] = std::uint32_t(k);
        }

        for (cLinearSystem& system : systems)
        {
            system.A = cDenseMatrix(int(n));
            system.b = cDenseVector(n);
            if (!system.IsValid())
            {
                m_Status = eFitStatus::OutOfMemory;
                return false;
            }
        }

        // A = lambda S + B B^T and the right-hand sides, row by row; each task writes its rows.
        cDenseMatrix& A = systems[0].A;
        const unsigned countV = m_CountV;
        ParallelForRanges(n, m_ChunkCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t r = begin; r < end; ++r)
            {
                const int iu = int(r / countV), iv = int(r % countV);
                double* row = A.GetRow(r);
                double fx = 0.0, fy = 0.0, fz = 0.0;
                for (int cu = std::max(iu - ku + 1, 0); cu <= std::min(iu, spansU - 1); ++cu)
                    for (int cv = std::max(iv - kv + 1, 0); cv <= std::min(iv, spansV - 1); ++cv)
                    {
                        const std::size_t cell = std::size_t(cu) * spansV + cv;
                        for (std::uint32_t o = cellStart[cell]; o < cellStart[cell + 1]; ++o)
                        {
                            const std::uint32_t k = order[o];
                            const double* a = &valuesU[std::size_t(k) * ku];
                            const double* b = &valuesV[std::size_t(k) * kv];
                            const double wr = b[iv - cv] * a[iu - cu];
                            if (wr == 0.0)
                                continue;
                            for (int ru = 0; ru < ku; ++ru)
                            {
                                if (a[ru] == 0.0)
                                    continue;
                                double* out = row + std::size_t(cu + ru) * countV + cv;
                                for (int rv = 0; rv < kv; ++rv)
                                    out[rv] += wr * (b[rv] * a[ru]);
                            }
                            const tVector3d& p = m_Points[k];
                            fx += p.x * wr;
                            fy += p.y * wr;
                            fz += p.z * wr;
                        }
                    }
                const double* s = m_SmoothingMatrix.GetRow(r);
                for (unsigned c = 0; c < n; ++c)
                    row[c] += lambda * s[c];
                systems[0].b[r] = fx;
                systems[1].b[r] = fy;
                systems[2].b[r] = fz;
            }
        });
        CopyMatrix(A, systems[1].A);
        CopyMatrix(A, systems[2].A);
    }
    catch (const std::bad_alloc&)
    {
        m_Status = eFitStatus::OutOfMemory;
        return false;
    }

    std::array<std::vector<double>, 3> solution;
    std::array<bool, 3> solved{true, true, true};
    for (std::vector<double>& s : solution)
        s.assign(n, 0.0);
    ParallelForRanges(3, 3, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
        solved[k] = cDenseMatrix::Solve(systems[k], solution[k].data(), FLT_EPSILON);
    });
    if (!solved[0] || !solved[1] || !solved[2])
        return false;
    for (unsigned i = 0; i < m_CountU; ++i)
        for (unsigned j = 0; j < m_CountV; ++j)
        {
            const std::size_t r = std::size_t(i) * m_CountV + j;
            SetControlPoint(i, j, tVector3d(solution[0][r], solution[1][r], solution[2][r]));
        }
    return true;
}
} // namespace approximatesurface
