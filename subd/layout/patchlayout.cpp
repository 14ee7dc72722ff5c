// The patch layouts: the greedy rectangles of every scene surface, and the base class's one patch
// per region of the region partition.

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "subd/layout/csubdpatch.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t RegionRowLimit = 50;
// Guards of the growth loops; a cage never comes near them.
constexpr std::uint32_t StepLimit = 0x7FFFFFFEu;

struct stStep
{
    cSubDFace* face = nullptr;
    std::uint32_t corner = 0;
};

// The face across edge k of f with the corner it takes: the edge's position there along y, one more
// along x. None at a boundary or across a degenerate edge that has f on both sides.
stStep Across(const cSubDFace* f, std::uint32_t k, bool alongX)
{
    int slot = -1;
    cSubDFace* n = f->GetNeighbour(int(k & 3), slot);
    if (!n || n == f || slot < 0)
        return {};
    return {n, alongX ? std::uint32_t(slot + 1) & 3 : std::uint32_t(slot) & 3};
}

stStep GreedyStep(const cSubDFace* f, std::uint32_t k, bool alongX)
{
    const cSubDEdge* e = f->m_edges[k & 3];
    if (!e || e->IsBoundary() || e->IsCrease() || e->BothEndsOnSymmetryPlane())
        return {};
    if (e->m_vertex[0]->IsExtraordinary() || e->m_vertex[1]->IsExtraordinary())
        return {};
    const stStep step = Across(f, k, alongX);
    return step.face && step.face->m_region < 0 ? step : stStep{};
}

stStep RegionStep(const cSubDFace* f, std::uint32_t k, bool alongX)
{
    const cSubDEdge* e = f->m_edges[k & 3];
    if (!e || e->IsRegionBorder())
        return {};
    return Across(f, k, alongX);
}

bool IsExtraordinaryCorner(const cSubDFace* f, std::uint32_t k)
{
    const cSubDVertex* v = f->GetCorner(int(k & 3));
    return v && v->IsExtraordinary();
}

// Some face other than except on an edge of corner k of f lies in the region.
bool CornerTouchesRegion(const cSubDFace* f, std::uint32_t k, std::int32_t region, const cSubDFace* except = nullptr)
{
    const cSubDVertex* v = f->GetCorner(int(k & 3));
    if (!v)
        return false;
    for (const cSubDEdge* e : v->m_edges)
        for (const cSubDFace* g : e->m_face)
            if (g && g != except && g->m_region == region)
                return true;
    return false;
}

bool FaceAcrossInRegion(const cSubDFace* f, std::uint32_t k, std::int32_t region)
{
    int slot = -1;
    const cSubDFace* n = f->GetNeighbour(int(k & 3), slot);
    return n && n->m_region == region;
}

void Take(const stStep& step, std::int32_t region)
{
    step.face->m_patchCorner = step.corner;
    step.face->m_region = region;
}

// Greedy seed walls of a face: the side is open, creased, against a taken face or on the plane.
bool IsWall(const cSubDFace& f, std::uint32_t k)
{
    const cSubDEdge* e = f.m_edges[k];
    int slot = -1;
    const cSubDFace* n = f.GetNeighbour(int(k), slot);
    return !n || (e && e->IsCrease()) || n->m_region >= 0 || (e && e->BothEndsOnSymmetryPlane());
}

// The corner seed of a region: the first face with two border sides meeting at a corner (tested
// from corner 0), else the first face with a border side, from the corner after that side.
stStep RegionSeed(const tDoubleLinkList<cSubDFace>& faces, std::int32_t region)
{
    for (cSubDFace& f : faces)
        if (f.m_region == region)
            for (std::uint32_t k = 0; k < 4; ++k)
            {
                const cSubDEdge *before = f.m_edges[(k + 3) & 3], *after = f.m_edges[k];
                if (before && after && before->IsRegionBorder() && after->IsRegionBorder())
                    return {&f, k};
            }
    for (cSubDFace& f : faces)
        if (f.m_region == region)
            for (std::uint32_t k = 0; k < 4; ++k)
                if (f.m_edges[k] && f.m_edges[k]->IsRegionBorder())
                    return {&f, (k + 1) & 3};
    return {};
}
} // namespace

void cSubDPatch::GrowFromSeed(cSubDFace* seed, bool singleFace)
{
    const std::int32_t R = seed->m_region;
    std::vector<std::vector<cSubDFace*>> columns{{seed}};
    bool closed = false, blocked = false;

    // Row along y.
    stStep next = singleFace ? stStep{} : GreedyStep(seed, seed->m_patchCorner + 2, false);
    for (std::uint32_t guard = 0; next.face && guard < StepLimit; ++guard)
    {
        if (CornerTouchesRegion(next.face, next.corner + 2, R) || CornerTouchesRegion(next.face, next.corner + 3, R))
            break;
        Take(next, R);
        columns.push_back({next.face});
        cSubDFace* n = next.face;
        if (IsExtraordinaryCorner(n, n->m_patchCorner + 2))
            break;
        if (FaceAcrossInRegion(n, n->m_patchCorner + 2, R))
        {
            closed = true;
            break;
        }
        next = GreedyStep(n, n->m_patchCorner + 2, false);
    }

    // Columns along x, one face per column and pass.
    std::size_t C = columns.size();
    std::vector<cSubDFace*> pass;
    for (std::uint32_t guard = 0; guard < StepLimit - 1; ++guard)
    {
        pass.clear();
        bool extraordinaryStop = false;
        for (std::size_t k = 0; k < C; ++k)
        {
            cSubDFace* last = columns[k].back();
            const stStep n = singleFace ? stStep{} : GreedyStep(last, last->m_patchCorner + 1, true);
            if (n.face == columns[k].front())
            {
                blocked = true;
                break;
            }
            if (!n.face)
                break;
            const cSubDFace* previous = nullptr;
            if (k > 0)
            {
                int slot = -1;
                previous = n.face->GetNeighbour(int(n.corner & 3), slot);
            }
            if (CornerTouchesRegion(n.face, n.corner + 1, R, previous) || CornerTouchesRegion(n.face, n.corner + 2, R))
            {
                blocked = true;
                break;
            }
            Take(n, R);
            pass.push_back(n.face);
            if (FaceAcrossInRegion(n.face, n.corner + 1, R))
            {
                blocked = true;
                break;
            }
            if (IsExtraordinaryCorner(n.face, n.corner + 2))
            {
                extraordinaryStop = true;
                break;
            }
        }
        if (extraordinaryStop && !pass.empty())
            C = pass.size();
        if (pass.size() < C)
        {
            for (cSubDFace* f : pass)
                f->m_region = -1;
            break;
        }
        for (std::size_t k = 0; k < C; ++k)
            columns[k].push_back(pass[k]);
        if (extraordinaryStop)
            break;
    }

    for (const auto& column : columns)
        for (cSubDFace* f : column)
            f->m_region = -1;
    std::uint32_t W = std::uint32_t(columns[0].size()), H = std::uint32_t(C);
    if (closed && (H + 1) / 2 < H)
        H = std::max((H + 1) / 2, 1u);
    if (blocked && (W + 1) / 2 < W)
        W = std::max((W + 1) / 2, 1u);
    AllocateFaceGrid(W, H);
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x)
        {
            FaceAt(x, y) = columns[y][x];
            columns[y][x]->m_region = R;
        }
}

void cSubDPatch::CollectRegionFaces(cSubDFace* seed)
{
    std::vector<std::vector<cSubDFace*>> columns{{seed}};
    for (stStep n = RegionStep(seed, seed->m_patchCorner + 2, false);
         n.face && n.face != seed && columns.size() < RegionRowLimit;)
    {
        n.face->m_patchCorner = n.corner;
        columns.push_back({n.face});
        n = RegionStep(n.face, n.corner + 2, false);
    }
    std::size_t W = RegionRowLimit;
    for (auto& column : columns)
    {
        cSubDFace* first = column.front();
        for (stStep n = RegionStep(first, first->m_patchCorner + 1, true);
             n.face && n.face != first && column.size() < RegionRowLimit;)
        {
            n.face->m_patchCorner = n.corner;
            column.push_back(n.face);
            n = RegionStep(n.face, n.corner + 1, true);
        }
        W = std::min(W, column.size());
    }
    AllocateFaceGrid(std::uint32_t(W), std::uint32_t(columns.size()));
    for (std::uint32_t y = 0; y < columns.size(); ++y)
        for (std::uint32_t x = 0; x < W; ++x)
            FaceAt(x, y) = columns[y][x];
}

cSubDPatch* ST_CSubDSurface::TakePatch(cSubDFace* seed, std::uint32_t corner)
{
    cSubDPatch* patch = m_patches.AddNewElement();
    if (!patch)
        return nullptr;
    patch->Reset();
    seed->SetOwnerPatch(patch, corner);
    return patch;
}

namespace
{
// The seed search of the greedy layout. The seed of a scan over all faces is the first eligible
// face with an extraordinary corner, else the last one (in list order) with a walled corner, else
// the last with a wall, else the last eligible face. Taken faces never come free again, valences
// do not change during a layout, and a face's walls change only when a neighbour is taken; so the
// search keeps ordered sets of the eligible faces by their wall state, brought up to date around
// the faces of each new patch, instead of rescanning every face for every seed.
class cGreedySeeds
{
public:
    explicit cGreedySeeds(const tDoubleLinkList<cSubDFace>& faces)
    {
        for (cSubDFace& f : faces)
        {
            if (f.IsMirrored())
                continue;
            const std::uint32_t i = std::uint32_t(m_faces.size());
            m_faces.push_back(&f);
            m_index.emplace(&f, i);
            m_eligible.insert(m_eligible.end(), i);
            for (std::uint32_t k = 0; k < 4; ++k)
                if (IsExtraordinaryCorner(&f, k))
                {
                    m_extraordinary.push_back({&f, k});
                    break;
                }
            Classify(i);
        }
    }

    stStep Next()
    {
        while (m_next < m_extraordinary.size() && m_extraordinary[m_next].face->m_region >= 0)
            ++m_next;
        if (m_next < m_extraordinary.size())
            return m_extraordinary[m_next];
        if (!m_walledCorner.empty())
        {
            cSubDFace* f = m_faces[*m_walledCorner.rbegin()];
            return {f, WalledCorner(*f)};
        }
        if (!m_walled.empty())
        {
            cSubDFace* f = m_faces[*m_walled.rbegin()];
            std::uint32_t k = 0;
            while (!IsWall(*f, k))
                ++k;
            return {f, k};
        }
        return m_eligible.empty() ? stStep{} : stStep{m_faces[*m_eligible.rbegin()], 0};
    }

    // The faces of a new patch leave the search; their neighbours may have gained walls.
    void Taken(const cSubDPatch& patch)
    {
        for (std::uint32_t y = 0; y < patch.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < patch.GetWidth(); ++x)
            {
                const cSubDFace* f = patch.FaceAt(x, y);
                Classify(m_index.at(f));
                for (std::uint32_t k = 0; k < 4; ++k)
                {
                    int slot = -1;
                    const cSubDFace* n = f->GetNeighbour(int(k), slot);
                    const auto it = n ? m_index.find(n) : m_index.end();
                    if (it != m_index.end())
                        Classify(it->second);
                }
            }
    }

private:
    static constexpr std::uint32_t NoCorner = 4;

    // The highest corner whose two sides are walls, or NoCorner.
    static std::uint32_t WalledCorner(const cSubDFace& f)
    {
        bool w[4];
        for (std::uint32_t k = 0; k < 4; ++k)
            w[k] = IsWall(f, k);
        for (std::uint32_t k = 4; k-- > 0;)
            if (w[(k + 3) & 3] && w[k])
                return k;
        return NoCorner;
    }

    void Classify(std::uint32_t i)
    {
        const cSubDFace& f = *m_faces[i];
        const bool eligible = f.m_region < 0;
        const bool walled = eligible && (IsWall(f, 0) || IsWall(f, 1) || IsWall(f, 2) || IsWall(f, 3));
        const bool corner = walled && WalledCorner(f) != NoCorner;
        Keep(m_eligible, i, eligible);
        Keep(m_walled, i, walled);
        Keep(m_walledCorner, i, corner);
    }

    static void Keep(std::set<std::uint32_t>& set, std::uint32_t i, bool member)
    {
        if (member)
            set.insert(i);
        else
            set.erase(i);
    }

    std::vector<cSubDFace*> m_faces;
    std::unordered_map<const cSubDFace*, std::uint32_t> m_index;
    std::set<std::uint32_t> m_eligible, m_walled, m_walledCorner;
    std::vector<stStep> m_extraordinary;
    std::size_t m_next = 0;
};
} // namespace

std::int32_t ST_CSubDSurface::BuildPatchesGreedy()
{
    m_patches.RemoveAll();
    for (cSubDFace& f : m_faces)
    {
        f.ClearOwnerPatch();
        f.m_region = -1;
    }
    m_regionCount = 0;
    cGreedySeeds seeds(m_faces);
    for (std::int32_t r = 0; r < std::int32_t(StepLimit); ++r)
    {
        const stStep seed = seeds.Next();
        if (!seed.face)
            break;
        seed.face->m_region = r;
        cSubDPatch* patch = TakePatch(seed.face, seed.corner);
        if (!patch)
            break;
        patch->GrowFromSeed(seed.face, m_patchLayoutFlag != 0);
        patch->AssembleSurface(m_patchJoinMode);
        seeds.Taken(*patch);
    }
    return 0;
}

std::int32_t ST_CSubDSurface::BuildPatches()
{
    m_patches.RemoveAll();
    for (cSubDFace& f : m_faces)
        f.ClearOwnerPatch();
    m_dirtyVertices = m_vertices.Snapshot();
    m_dirtyFaces = m_faces.Snapshot();
    PatchStage(true);
    for (std::uint32_t g = 0; g < m_regionCount; ++g)
    {
        const stStep start = RegionSeed(m_faces, std::int32_t(g));
        cSubDFace* seed = start.face;
        const std::uint32_t corner = start.corner;
        if (!seed)
            continue;
        cSubDPatch* patch = TakePatch(seed, corner);
        if (!patch)
            break;
        patch->CollectRegionFaces(seed);
        patch->AssembleSurface(m_patchJoinMode);
        tPolylineCollection<tPolyline<tVertex<float>>> scratch;
        patch->m_displayObject = CreateFaceDisplay(patch->m_surface, m_meshQuality, scratch);
    }
    PatchStage(false);
    return 0;
}
