// The face side of Catmull-Clark subdivision: the level grids of a face, built from the level
// below in three passes (face, edge and vertex points) that read the neighbours' grids across
// smooth sides. Points on a side are summed in pairs that both faces of the side form alike, so
// the two copies of a shared point agree to the last bit.

#include <memory>

#include "appkernel/core/system/cimagememallocator.h"
#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/refine/levelgrid.h"

namespace
{
// The face across a side with the side's index there and its grids of the current and the
// previous level; all null at a boundary, at a crease and where the neighbour lacks a level.
struct stNeighbourGrids
{
    int side = -1;
    const cPointImage* current = nullptr;
    const cPointImage* previous = nullptr;
};

stNeighbourGrids GetNeighbourGrids(const cSubDFace& face, int k, std::uint32_t level)
{
    int j = -1;
    const cSubDFace* neighbour = face.GetNeighbour(k, j);
    if (!neighbour || face.m_edges[k]->IsCrease() || j < 0)
        return {};
    const cPointImage* current = neighbour->GetLevel(level);
    const cPointImage* previous = level > 0 ? neighbour->GetLevel(level - 1) : nullptr;
    const cPointImage* own = face.GetLevel(level);
    if (!current || !previous || !own || current->GetWidth() != own->GetWidth())
        return {};
    return {j, current, previous};
}

// The side a border grid point lies on (-1 inside) and its position along that side.
int SideOf(unsigned n, stGridIndex at, unsigned& s)
{
    if (at.r == 0)
        return s = at.c, 0;
    if (at.c == n - 1)
        return s = at.r, 1;
    if (at.r == n - 1)
        return s = n - 1 - at.c, 2;
    if (at.c == 0)
        return s = n - 1 - at.r, 3;
    return -1;
}

tVector3f ToSingle(const tVector3d& p) { return tVector3f(p); }
} // namespace

void cSubDFace::InitLevelGrid()
{
    auto grid = std::make_unique<cPointImage>(&cImageMemAllocator::GetDefault());
    if (!grid->Allocate(2, 2, 4))
        return;
    const std::array<cSubDVertex*, 4> c = GetCorners();
    const stGridIndex at[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k)
        SetLevelPoint(*grid, at[k], c[k] ? tVector3d(c[k]->m_point.GetPosition()) : tVector3d());
    m_levels.push_back(std::move(grid));
}

void cSubDFace::ComputeFacePoints(std::uint32_t level)
{
    const cPointImage* old = level > 0 ? GetLevel(level - 1) : nullptr;
    if (!old || m_levels.size() != level)
        return;
    const unsigned n = 2 * old->GetWidth() - 1;
    auto grid = std::make_unique<cPointImage>(&cImageMemAllocator::GetDefault());
    if (!grid->Allocate(n, n, 4))
        return;
    for (unsigned r = 1; r < n; r += 2)
        for (unsigned c = 1; c < n; c += 2)
        {
            const unsigned a = (r - 1) / 2, b = (c - 1) / 2;
            const tVector3d sum = LevelPoint(*old, {a, b}) + LevelPoint(*old, {a, b + 1}) +
                                  LevelPoint(*old, {a + 1, b}) + LevelPoint(*old, {a + 1, b + 1});
            SetLevelPoint(*grid, {r, c}, sum * 0.25);
        }
    m_levels.push_back(std::move(grid));
}

void cSubDFace::ComputeEdgePoints(std::uint32_t level)
{
    cPointImage* grid = GetLevel(level);
    const cPointImage* old = level > 0 ? GetLevel(level - 1) : nullptr;
    if (!grid || !old)
        return;
    const unsigned n = grid->GetWidth();
    stNeighbourGrids across[4];
    for (int k = 0; k < 4; ++k)
        across[k] = GetNeighbourGrids(*this, k, level);

    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = (r & 1) ? 0 : 1; c < n; c += 2)
        {
            tVector3d a, b;
            stGridIndex f1, f2;
            if (r & 1)
            {
                a = LevelPoint(*old, {(r - 1) / 2, c / 2});
                b = LevelPoint(*old, {(r + 1) / 2, c / 2});
                f1 = {r, c - 1};
                f2 = {r, c + 1};
            }
            else
            {
                a = LevelPoint(*old, {r / 2, (c - 1) / 2});
                b = LevelPoint(*old, {r / 2, (c + 1) / 2});
                f1 = {r - 1, c};
                f2 = {r + 1, c};
            }
            unsigned s = 0;
            const int side = SideOf(n, {r, c}, s);
            tVector3d e;
            if (side < 0)
                e = ((a + b) + (LevelPoint(*grid, f1) + LevelPoint(*grid, f2))) * 0.25;
            else if (const stNeighbourGrids& g = across[side]; g.current)
            {
                // The face point inside this face is the one of f1 and f2 that lies in the grid.
                const stGridIndex own = (side == 0 || side == 3) ? f2 : f1;
                const tVector3d outside = LevelPoint(*g.current, StepInside(n, g.side, n - 1 - s));
                e = ((a + b) + (LevelPoint(*grid, own) + outside)) * 0.25;
            }
            else
                e = (a + b) * 0.5;
            SetLevelPoint(*grid, {r, c}, e);
        }
}

void cSubDFace::ComputeVertexPoints(std::uint32_t level)
{
    cPointImage* grid = GetLevel(level);
    const cPointImage* old = level > 0 ? GetLevel(level - 1) : nullptr;
    if (!grid || !old)
        return;
    const unsigned n = grid->GetWidth();
    const unsigned m = old->GetWidth();
    stNeighbourGrids across[4];
    for (int k = 0; k < 4; ++k)
        across[k] = GetNeighbourGrids(*this, k, level);

    const std::array<cSubDVertex*, 4> corners = GetCorners();
    const stGridIndex cornerAt[4] = {{0, 0}, {0, n - 1}, {n - 1, n - 1}, {n - 1, 0}};
    for (int k = 0; k < 4; ++k)
    {
        const cSubDVertex* v = corners[k];
        if (v && level < v->m_limitCache.size())
            SetLevelPoint(*grid, cornerAt[k], tVector3d(v->m_limitCache[level]));
    }

    for (unsigned r = 0; r < n; r += 2)
        for (unsigned c = 0; c < n; c += 2)
        {
            const bool corner = (r == 0 || r == n - 1) && (c == 0 || c == n - 1);
            if (corner)
                continue;
            const unsigned a = r / 2, b = c / 2;
            const tVector3d v = LevelPoint(*old, {a, b});
            unsigned s = 0;
            const int side = SideOf(n, {r, c}, s);
            tVector3d result;
            if (side < 0)
            {
                const tVector3d diagonal[4] = {LevelPoint(*old, {a - 1, b - 1}), LevelPoint(*old, {a - 1, b + 1}),
                                               LevelPoint(*old, {a + 1, b - 1}), LevelPoint(*old, {a + 1, b + 1})};
                const tVector3d adjacent[4] = {LevelPoint(*old, {a - 1, b}), LevelPoint(*old, {a + 1, b}),
                                               LevelPoint(*old, {a, b - 1}), LevelPoint(*old, {a, b + 1})};
                double out[3];
                CatmullClarkVertexPoint(out, v, diagonal, adjacent, 4);
                result = tVector3d(out[0], out[1], out[2]);
            }
            else if (const stNeighbourGrids& g = across[side]; g.current)
            {
                // Both faces of the side form these pair sums alike: the side neighbours, the two
                // points straight inside, and the diagonal points opposite each other across the side.
                const unsigned t = s / 2;
                const auto own = [&](stGridIndex at) { return ToSingle(LevelPoint(*old, at)); };
                const auto far = [&](unsigned u) {
                    return ToSingle(LevelPoint(*g.previous, StepInside(m, g.side, m - 1 - u)));
                };
                const tVector3f alongSide = own(SidePosition(m, side, t - 1)) + own(SidePosition(m, side, t + 1));
                const tVector3f inside = own(StepInside(m, side, t)) + far(t);
                const tVector3f before = own(StepInside(m, side, t - 1)) + far(t - 1);
                const tVector3f after = own(StepInside(m, side, t + 1)) + far(t + 1);
                result = CatmullClarkFromSums(v, before + after, alongSide + inside, 4);
            }
            else
            {
                const stGridIndex e1 = SidePosition(n, side, s - 1);
                const stGridIndex e2 = SidePosition(n, side, s + 1);
                result = v * 0.5 + (LevelPoint(*grid, e1) + LevelPoint(*grid, e2)) * 0.25;
            }
            SetLevelPoint(*grid, {r, c}, result);
        }
}
