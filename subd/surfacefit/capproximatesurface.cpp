#include "subd/surfacefit/capproximatesurface.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/parallelfor.h"
#include "subd/surfacefit/bandedsolve.h"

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
// the derivative pairs (a, b) an energy reads (each up to third; the others stay empty).
struct stIntegralTable
{
    unsigned count = 0;
    std::array<std::array<std::vector<double>, 4>, 4> values;

    stIntegralTable(const BSplineBasis& basis, const std::vector<std::pair<int, int>>& pairs)
        : count(unsigned(std::max(basis.GetFunctionCount(), 0)))
    {
        for (const auto& [a, b] : pairs)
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

// Work per task below which a loop of the solve runs in fewer tasks: small fits gain nothing from
// waking workers. The point loops also take no more tasks than there are workers, so that no
// second round of tasks waits on a few of them.
constexpr std::size_t PointsPerBasisTask = 1024;
constexpr std::size_t PointsPerAssemblyTask = 1024;
constexpr std::size_t EntriesPerSmoothingTask = 65536;
constexpr std::size_t EntriesPerEnergyTask = 4096;

std::uint32_t PartsFor(std::size_t work, std::size_t perTask, std::uint32_t most)
{
    return std::uint32_t(std::clamp<std::size_t>(work / perTask, 1, std::max(most, 1u)));
}

// The non-zero basis values of one parameter: span - order + 1 is the first function.
struct stPointBasis
{
    int firstU = -1;
    int firstV = -1;
};

// The first of the k functions not zero at t; false when t lies outside the domain (every
// function is 0 there).
bool FirstNonZero(const BSplineBasis& basis, double t, int& first)
{
    const std::vector<double>& U = basis.GetKnots();
    const int k = basis.GetOrder();
    const int n = basis.GetFunctionCount();
    if (!(t >= U[std::size_t(k - 1)] && t <= U[std::size_t(n)]))
        return false;
    first = basis.FindSpan(t) - k + 1;
    return true;
}

// Lays out the points order[o] for o in [begin, end) at out + o * stride: the values of their k
// functions from firstU on in u, then of those from firstV on in v, as BasisFunction gives them,
// then their coordinates. Two points at a time where the order allows.
void PackPoints(const BSplineBasis& basisU, const BSplineBasis& basisV, const std::vector<stPointBasis>& firsts,
                const std::vector<tVector3d>& params, const std::vector<tVector3d>& points,
                const std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end, std::size_t stride,
                double* packed)
{
    const int ku = basisU.GetOrder(), kv = basisV.GetOrder();
    const auto coordinates = [&](std::size_t k, double* out) {
        out[0] = points[k].x;
        out[1] = points[k].y;
        out[2] = points[k].z;
    };
    std::size_t o = begin;
    for (; o + 1 < end; o += 2)
    {
        const std::size_t k0 = order[o], k1 = order[o + 1];
        double* out0 = packed + o * stride;
        double* out1 = out0 + stride;
        const int spansU[2] = {firsts[k0].firstU + ku - 1, firsts[k1].firstU + ku - 1};
        const int spansV[2] = {firsts[k0].firstV + kv - 1, firsts[k1].firstV + kv - 1};
        const double us[2] = {params[k0].x, params[k1].x}, vs[2] = {params[k0].y, params[k1].y};
        basisU.BasisFunctionsOfSpanPair(spansU, us, out0, out1);
        basisV.BasisFunctionsOfSpanPair(spansV, vs, out0 + ku, out1 + ku);
        coordinates(k0, out0 + ku + kv);
        coordinates(k1, out1 + ku + kv);
    }
    if (o < end)
    {
        const std::size_t k = order[o];
        double* out = packed + o * stride;
        basisU.BasisFunctionsOfSpan(firsts[k].firstU + ku - 1, params[k].x, out);
        basisV.BasisFunctionsOfSpan(firsts[k].firstV + kv - 1, params[k].y, out + ku);
        coordinates(k, out + ku + kv);
    }
}

// The elements of A's upper triangle and of the right-hand sides that the points of one knot cell
// add to, held while the cell's points are summed: each element still receives the same products in
// point order, but from a small block in cache rather than rows of the whole matrix. Only the rows
// in [begin, end) of the task are taken.
struct stCellBlock
{
    int size;
    std::vector<std::uint32_t> rows;
    std::vector<char> taken;
    std::vector<double> upper;
    std::vector<double> sides;
    std::vector<double> w;

    explicit stCellBlock(int blockSize)
        : size(blockSize), rows(std::size_t(blockSize)), taken(std::size_t(blockSize)),
          upper(std::size_t(blockSize) * std::size_t(blockSize)), sides(3 * std::size_t(blockSize)),
          w(std::size_t(blockSize))
    {
    }

    void Take(const cDenseMatrix& A, const std::array<std::vector<double>, 3>& rhs, std::uint32_t cu, std::uint32_t cv,
              std::uint32_t countV, int kv, std::uint32_t begin, std::uint32_t end)
    {
        for (int a = 0; a < size; ++a)
        {
            rows[a] = (cu + std::uint32_t(a / kv)) * countV + cv + std::uint32_t(a % kv);
            taken[a] = rows[a] >= begin && rows[a] < end;
        }
        for (int a = 0; a < size; ++a)
            if (taken[a])
            {
                const double* row = A.GetRow(rows[a]);
                for (int b = a; b < size; ++b)
                    upper[std::size_t(a) * size + b] = row[rows[b]];
                for (int c = 0; c < 3; ++c)
                    sides[std::size_t(a) * 3 + c] = rhs[c][rows[a]];
            }
    }

    void Give(cDenseMatrix& A, std::array<std::vector<double>, 3>& rhs) const
    {
        for (int a = 0; a < size; ++a)
            if (taken[a])
            {
                double* row = A.GetRow(rows[a]);
                for (int b = a; b < size; ++b)
                    row[rows[b]] = upper[std::size_t(a) * size + b];
                for (int c = 0; c < 3; ++c)
                    rhs[c][rows[a]] = sides[std::size_t(a) * 3 + c];
            }
    }

    // count points laid out from first on, each its ku values in u, kv in v and its coordinates.
    // The orders come as constants for the cubic fits, so that the loops unroll.
    template <typename OrderU, typename OrderV>
    void AddPoints(OrderU orderU, OrderV orderV, const double* first, std::size_t count)
    {
        const int ku = orderU, kv = orderV, n = ku * kv;
        const std::size_t stride = std::size_t(ku + kv + 3);
        // On the stack where they fit, so that the compiler sees they share no memory with the block.
        std::array<double, 64> local;
        double* products = n <= int(local.size()) ? local.data() : w.data();
        double* block = upper.data();
        for (std::size_t o = 0; o < count; ++o)
        {
            const double* a = first + o * stride;
            const double* b = a + ku;
            const double* p = b + kv;
            for (int ru = 0; ru < ku; ++ru)
                for (int rv = 0; rv < kv; ++rv)
                    products[ru * kv + rv] = b[rv] * a[ru];
            for (int r = 0; r < n; ++r)
            {
                const double wr = products[r];
                if (!taken[r] || wr == 0.0)
                    continue;
                // The whole row, so that the loop has a fixed length and runs two elements at a
                // time; the part left of the diagonal is never put back.
                double* row = block + std::size_t(r) * n;
                for (int c = 0; c < n; ++c)
                    row[c] += wr * products[c];
                double* side = &sides[std::size_t(r) * 3];
                side[0] += p[0] * wr;
                side[1] += p[1] * wr;
                side[2] += p[2] * wr;
            }
        }
    }
};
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

    const std::vector<std::pair<int, int>> pairs =
        energy == eEnergy::Membrane ? std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}
        : energy == eEnergy::ThinPlate
            ? std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}
            : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 2}, {2, 0}, {1, 3}, {3, 1}};
    const stIntegralTable tu(m_BasisU, pairs);
    const stIntegralTable tv(m_BasisV, pairs);
    const unsigned countV = m_CountV;
    // Small nets in one task: waking workers would cost more than their rows.
    const std::uint32_t parts = PartsFor(std::size_t(n) * n, EntriesPerEnergyTask, n);
    ParallelForRanges(n, parts, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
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
    const unsigned countV = m_CountV;

    std::array<std::vector<double>, 3> solution;
    try
    {
        // The collocation table held compactly: per point the ku values in u and kv in v of its
        // non-zero functions; a point outside the domain has none and adds nothing.
        std::vector<stPointBasis> firsts(m);
        const std::uint32_t workers = GetParallelThreadCount();
        ParallelForRanges(std::uint32_t(m), PartsFor(m, PointsPerBasisTask, workers),
                          [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                              for (std::size_t k = begin; k < end; ++k)
                              {
                                  stPointBasis& f = firsts[k];
                                  if (!FirstNonZero(m_BasisU, m_Params[k].x, f.firstU) ||
                                      !FirstNonZero(m_BasisV, m_Params[k].y, f.firstV))
                                      f.firstU = f.firstV = -1;
                              }
                          });
        if (m_Progress)
        {
            m_Progress->SetPosition(100.0);
            m_Progress->NextStep();
        }
        // Points grouped by the knot cell they lie in: each cell's points touch the same ku x kv
        // block of control points.
        std::vector<std::uint32_t> cellStart(std::size_t(spansU) * spansV + 1, 0);
        for (const stPointBasis& f : firsts)
            if (f.firstU >= 0)
                ++cellStart[std::size_t(f.firstU) * spansV + f.firstV + 1];
        for (std::size_t c = 1; c < cellStart.size(); ++c)
            cellStart[c] += cellStart[c - 1];
        std::vector<std::uint32_t> order(cellStart.back());
        {
            std::vector<std::uint32_t> next(cellStart.begin(), cellStart.end() - 1);
            for (std::size_t k = 0; k < m; ++k)
                if (firsts[k].firstU >= 0)
                    order[next[std::size_t(firsts[k].firstU) * spansV + firsts[k].firstV]++] = std::uint32_t(k);
        }
        // Each point's basis values and coordinates laid out in that order: the assembly then
        // reads memory in sequence instead of in a scan's scattered point order.
        const std::size_t stride = std::size_t(ku + kv + 3);
        std::vector<double> packed(order.size() * stride);
        ParallelForRanges(std::uint32_t(order.size()), PartsFor(order.size(), PointsPerBasisTask, workers),
                          [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                              PackPoints(m_BasisU, m_BasisV, firsts, m_Params, m_Points, order, begin, end, stride,
                                         packed.data());
                          });

        // A = lambda S + B B^T and the right-hand sides. Each task owns the rows of a band of
        // control-point rows in u and goes through the cells that touch them in cell order, so
        // every element sums its products in cell order and, within a cell, in point order; the
        // upper triangle is summed and mirrored.
        cDenseMatrix A{int(n)};
        if (!A.IsValid())
        {
            m_Status = eFitStatus::OutOfMemory;
            return false;
        }
        std::array<std::vector<double>, 3> rhs;
        for (std::vector<double>& b : rhs)
            b.assign(n, 0.0);
        const std::uint32_t stripes = PartsFor(m, PointsPerAssemblyTask, std::min(m_ChunkCount, m_CountU));
        ParallelForRanges(stripes, stripes, [&](std::uint32_t stripe, std::uint32_t, std::uint32_t) {
            const std::uint32_t firstRowU = std::uint32_t(std::uint64_t(stripe) * m_CountU / stripes);
            const std::uint32_t endRowU = std::uint32_t(std::uint64_t(stripe + 1) * m_CountU / stripes);
            if (firstRowU >= endRowU)
                return;
            const std::uint32_t begin = firstRowU * countV, end = endRowU * countV;
            const int firstCellU = std::max(int(firstRowU) - ku + 1, 0);
            const int lastCellU = std::min(int(endRowU) - 1, spansU - 1);
            stCellBlock block(ku * kv);
            const std::size_t firstCell = std::size_t(firstCellU) * spansV;
            const std::size_t endCell = std::size_t(lastCellU + 1) * spansV;
            for (std::size_t cell = firstCell; cell < endCell; ++cell)
            {
                if (cellStart[cell] == cellStart[cell + 1])
                    continue;
                const std::uint32_t cu = std::uint32_t(cell / spansV), cv = std::uint32_t(cell % spansV);
                block.Take(A, rhs, cu, cv, countV, kv, begin, end);
                const double* first = &packed[std::size_t(cellStart[cell]) * stride];
                const std::size_t count = cellStart[cell + 1] - cellStart[cell];
                if (ku == 4 && kv == 4)
                    block.AddPoints(std::integral_constant<int, 4>{}, std::integral_constant<int, 4>{}, first, count);
                else
                    block.AddPoints(ku, kv, first, count);
                block.Give(A, rhs);
            }
        });
        // Beyond the band of (ku - 1) rows and kv - 1 columns of the net both triangles are zero.
        const unsigned band = unsigned(ku - 1) * countV + unsigned(kv - 1);
        for (unsigned r = 0; r < n; ++r)
        {
            const double* row = A.GetRow(r);
            for (unsigned c = r + 1; c < std::min(n, r + band + 1); ++c)
                A(c, r) = row[c];
        }
        ParallelForRanges(n, PartsFor(std::size_t(n) * n, EntriesPerSmoothingTask, m_ChunkCount),
                          [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                              for (std::uint32_t r = begin; r < end; ++r)
                              {
                                  double* row = A.GetRow(r);
                                  const double* s = m_SmoothingMatrix.GetRow(r);
                                  for (unsigned c = 0; c < n; ++c)
                                      row[c] += lambda * s[c];
                              }
                          });

        for (std::vector<double>& x : solution)
            x.assign(n, 0.0);
        const double* rightHandSides[3] = {rhs[0].data(), rhs[1].data(), rhs[2].data()};
        double* solutions[3] = {solution[0].data(), solution[1].data(), solution[2].data()};
        if (!SolveBandedSystem(A, rightHandSides, solutions, 3, FLT_EPSILON))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        m_Status = eFitStatus::OutOfMemory;
        return false;
    }
    for (unsigned i = 0; i < m_CountU; ++i)
        for (unsigned j = 0; j < m_CountV; ++j)
        {
            const std::size_t r = std::size_t(i) * m_CountV + j;
            SetControlPoint(i, j, tVector3d(solution[0][r], solution[1][r], solution[2][r]));
        }
    return true;
}
} // namespace approximatesurface
