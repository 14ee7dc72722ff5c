/*
 * Turns a rectangular grid of cage faces into one surface by copying their 8 x 8 control nets into
 * a larger net in which neighbouring blocks share a line. The grid must be shaped and its cells
 * filled before AssembleSurface runs; that method checks the faces, fills the net, takes knots
 * from StitchedKnots and lets ApplyJoinMode thin out the joins. A stitched net has four more knots
 * than lines in each direction, so knots and lines are removed in equal numbers. The grid only
 * borrows its faces and does not delete them.
 */
#include "subd/layout/csubdpatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "subd/cage/csubdface.h"

namespace
{
constexpr std::uint32_t FaceNetSize = 8;

// Net extents of a face seen from its patch corner: a along the block's U (its columns), b along V.
void BlockSize(const cSubDFace& f, std::uint32_t& a, std::uint32_t& b)
{
    const std::uint32_t w = f.m_patch.GetGrid().GetWidth(), h = f.m_patch.GetGrid().GetHeight();
    switch (f.m_patchCorner)
    {
    case 0:
    case 2:
        a = w;
        b = h;
        break;
    case 1:
    case 3:
        // At these corners the net is turned by a quarter, so its rows run along U and the extents
        // swap.
        a = h;
        b = w;
        break;
    default:
        a = b = 0;
    }
}

// Knots j+1, j+2, j+3 agree and none of them has been removed.
bool IsTriple(const std::vector<double>& knots, const std::vector<bool>& removed, std::size_t j)
{
    if (j + 3 >= knots.size() || removed[j + 1] || removed[j + 2] || removed[j + 3])
        return false;
    return std::fabs(knots[j + 2] - knots[j + 1]) <= FLT_EPSILON &&
           std::fabs(knots[j + 3] - knots[j + 1]) <= FLT_EPSILON;
}

// One direction of a join-mode pass: marks knots and net lines (columns when alongU, else rows)
// and, for mode 2, writes the averaged line before each join into the net.
void MarkJoins(std::int32_t mode, const std::vector<double>& knots, std::vector<bool>& knotRemoved,
               std::vector<bool>& lineRemoved, cPointImage& net, bool alongU)
{
    const std::size_t n = lineRemoved.size();
    const std::uint32_t across = alongU ? net.GetHeight() : net.GetWidth();
    // Running from 1 to n - 2 passes over the four equal knots at either end. For n = 15 the knots
    // at 8, 9 and 10 are all 3, so the one join is found at j = 7, the line both nets share.
    for (std::size_t j = 1; j + 2 <= n; ++j)
    {
        if (!IsTriple(knots, knotRemoved, j))
            continue;
        if (mode == 1)
        {
            knotRemoved[j + 2] = true;
            lineRemoved[j] = true;
            continue;
        }
        // The stitched knots never put a join within two lines of an end, so j - 2 and j + 2 exist.
        if (j < 2 || j + 2 >= n)
            continue;
        // Two knots and two lines go: 19 knots and 15 lines become 17 and 13.
        knotRemoved[j + 1] = knotRemoved[j + 2] = true;
        for (std::uint32_t r = 0; r < across; ++r)
        {
            const auto P = [&](std::size_t i) -> double* {
                return alongU ? net.GetPixel(std::uint32_t(i), r) : net.GetPixel(r, std::uint32_t(i));
            };
            // out and c are the same point, but each coordinate is read before it is written. With
            // d = 4, c = 5, a = 7 and b = 9 the extrapolations are 5 and 6, so the line gets 5.5.
            double* out = P(j - 1);
            const double *a = P(j + 1), *b = P(j + 2), *c = P(j - 1), *d = P(j - 2);
            for (int k = 0; k < 3; ++k)
                out[k] = ((2.0 * a[k] - b[k]) + (2.0 * c[k] - d[k])) / 2.0;
        }
        lineRemoved[j] = lineRemoved[j + 1] = true;
    }
}

std::vector<double> Kept(const std::vector<double>& values, const std::vector<bool>& removed)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!removed[i])
            out.push_back(values[i]);
    return out;
}

std::vector<std::uint32_t> KeptIndices(const std::vector<bool>& removed)
{
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < removed.size(); ++i)
        if (!removed[i])
            out.push_back(std::uint32_t(i));
    return out;
}
} // namespace

cSubDPatch::~cSubDPatch()
{
    std::fill(m_faceGrid.begin(), m_faceGrid.end(), nullptr);
    m_displayObject.reset();
    m_surface.Free();
    FreeFaceGrid();
}

void cSubDPatch::Reset()
{
    // m_surface is left alone, so a reused patch holds its former surface until it is assembled
    // again.
    std::fill(m_faceGrid.begin(), m_faceGrid.end(), nullptr);
    m_displayObject.reset();
}

void cSubDPatch::AllocateFaceGrid(std::uint32_t width, std::uint32_t height)
{
    const std::size_t cells = std::size_t(width) * height;
    // Reshaping 2 x 6 to 3 x 4 keeps the 12 cells, and old pointers then appear at other
    // coordinates until the caller has written every cell.
    if (cells != m_faceGrid.size())
    {
        FreeFaceGrid();
        if (cells)
            m_faceGrid.resize(cells);
    }
    m_gridWidth = width;
    m_gridHeight = height;
}

void cSubDPatch::FreeFaceGrid()
{
    // Swapping with an empty vector gives up the memory, where clear() would keep the capacity.
    std::vector<cSubDFace*>().swap(m_faceGrid);
    m_gridWidth = m_gridHeight = 0;
}

std::vector<double> cSubDPatch::StitchedKnots(std::uint32_t n)
{
    std::vector<double> knots(4, 0.0);
    double k = 1.0;
    // Signed, so that n below 4 gives a negative count instead of wrapping. For n = 15 there are
    // 11 inner knots: 1 1 2 2, the join 3 3 3, then 4 4 5 5; with 0 and 6 four times each that
    // makes 19.
    for (std::int64_t e = 0, inner = std::int64_t(n) - 4; e < inner;)
    {
        knots.insert(knots.end(), {k, k, k + 1.0, k + 1.0});
        e += 4;
        k += 2.0;
        if (e >= inner)
            break;
        knots.insert(knots.end(), {k, k, k});
        e += 3;
        k += 1.0;
    }
    knots.insert(knots.end(), 4, k);
    return knots;
}

bool cSubDPatch::AssembleSurface(std::int32_t joinMode)
{
    const std::uint32_t W = m_gridWidth, H = m_gridHeight;
    bool sound = W > 0 && H > 0;
    for (std::size_t i = 0; sound && i < m_faceGrid.size(); ++i)
    {
        const cSubDFace* f = m_faceGrid[i];
        sound = f && f->m_patch.GetGrid().GetWidth() == FaceNetSize &&
                f->m_patch.GetGrid().GetHeight() == FaceNetSize && f->m_patchCorner < 4;
    }
    if (!sound)
    {
        m_surface.Free();
        return false;
    }
    // A lone face has no joins, so joinMode is not looked at and the net skips the rounding to
    // single precision.
    if (W == 1 && H == 1)
    {
        m_surface = FaceAt(0, 0)->m_patch;
        return true;
    }

    // Both counts start at 1 and grow by one less than the block size because neighbours share a
    // line: two nets give 1 + 7 + 7 = 15.
    std::uint32_t nU = 1, nV = 1, a = 0, b = 0;
    for (std::uint32_t y = 0; y < H; ++y)
    {
        BlockSize(*FaceAt(0, y), a, b);
        nU += a - 1;
    }
    for (std::uint32_t x = 0; x < W; ++x)
    {
        BlockSize(*FaceAt(x, 0), a, b);
        nV += b - 1;
    }
    cImageMem stitched;
    stitched.m_knotsU = StitchedKnots(nU);
    stitched.m_knotsV = StitchedKnots(nV);
    if (!stitched.GetGrid().Allocate(nU, nV, 1))
    {
        m_surface.Free();
        return false;
    }
    cPointImage& net = stitched.GetGrid();
    std::uint32_t offV = 0;
    for (std::uint32_t x = 0; x < W; ++x)
    {
        std::uint32_t offU = 0;
        for (std::uint32_t y = 0; y < H; ++y)
        {
            const cSubDFace& f = *FaceAt(x, y);
            const cPointImage& source = f.m_patch.GetGrid();
            const std::uint32_t w = source.GetWidth(), h = source.GetHeight();
            BlockSize(f, a, b);
            for (std::uint32_t s = 0; s < a; ++s)
                for (std::uint32_t t = 0; t < b; ++t)
                {
                    const double* p = nullptr;
                    // Turns the source net so that its patch corner lands at s = t = 0: corners 0
                    // to 3 start from pixel (0, 0), (0, 7), (7, 7) and (7, 0).
                    switch (f.m_patchCorner)
                    {
                    case 0:
                        p = source.GetPixel(s, t);
                        break;
                    case 1:
                        p = source.GetPixel(t, h - 1 - s);
                        break;
                    case 2:
                        p = source.GetPixel(w - 1 - s, h - 1 - t);
                        break;
                    default:
                        p = source.GetPixel(w - 1 - t, s);
                    }
                    double* out = net.GetPixel(offU + s, offV + t);
                    for (int k = 0; k < 3; ++k)
                        out[k] = double(float(p[k]));
                }
            // The next block starts on this one's last line, at offsets 0, 7, 14 and so on. That
            // line is written again, and the later block's values stand.
            offU += a - 1;
        }
        offV += b - 1;
    }
    ApplyJoinMode(joinMode, stitched, m_surface);
    return true;
}

void cSubDPatch::ApplyJoinMode(std::int32_t joinMode, const cImageMem& stitched, cImageMem& target)
{
    if (joinMode == 0)
    {
        target = stitched;
        return;
    }
    if (joinMode != 1 && joinMode != 2)
        return;
    cImageMem work(stitched);
    cPointImage& net = work.GetGrid();
    std::vector<bool> knotURemoved(work.m_knotsU.size()), knotVRemoved(work.m_knotsV.size());
    std::vector<bool> columnRemoved(net.GetWidth()), rowRemoved(net.GetHeight());
    MarkJoins(joinMode, work.m_knotsU, knotURemoved, columnRemoved, net, true);
    // This pass reads the net as the U pass left it, so in mode 2 the points where two joins cross
    // are averaged in both directions.
    MarkJoins(joinMode, work.m_knotsV, knotVRemoved, rowRemoved, net, false);

    // These lists map new indices to old ones: in mode 1 with 15 columns, new column 7 reads old
    // column 8.
    const std::vector<std::uint32_t> columns = KeptIndices(columnRemoved), rows = KeptIndices(rowRemoved);
    target.m_knotsU = Kept(work.m_knotsU, knotURemoved);
    target.m_knotsV = Kept(work.m_knotsV, knotVRemoved);
    cPointImage& out = target.GetGrid();
    out.Free();
    if (!columns.empty() && !rows.empty() && out.Allocate(std::uint32_t(columns.size()), std::uint32_t(rows.size()), 1))
        for (std::uint32_t r = 0; r < rows.size(); ++r)
            for (std::uint32_t c = 0; c < columns.size(); ++c)
                std::copy_n(net.GetPixel(columns[c], rows[r]), 3, out.GetPixel(c, r));
    target.m_flag0 = stitched.m_flag0;
    target.m_flag1 = stitched.m_flag1;
}
