// Region walks of cMesh over the triangles' region numbers and neighbour links.

#include <algorithm>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"

namespace
{
// True only when every bit of the mask is set: with mask 0x06, flags 0x02 gives 0x02 and fails. A
// zero mask is held by every triangle, so the walks below treat zero specially or end early on it.
bool HoldsAll(const cMeshTriangle& t, std::uint8_t mask) { return (t.flags & mask) == mask; }
bool SameRegion(const cMeshTriangle& a, const cMeshTriangle& b) { return a.GetRegion() == b.GetRegion(); }

// Appends the edges of a region's connected part that face another region number, walking the
// triangles that carry the mark bit (and clearing it as they are reached).
void WalkRegionBorder(cMesh& mesh, cMeshTriangle* seed, std::list<RegionBorderEdge>& border)
{
    // The seed loses its mark before the walk starts, so no neighbour can queue it again.
    seed->ClearMark();
    std::deque<cMeshTriangle*> queue;
    cMeshTriangle* t = seed;
    for (;;)
    {
        mesh.PushMarkedRegionNeighbours(queue, t);
        for (int k = 0; k < 3; ++k)
        {
            const cMeshTriangle* n = t->neighbours[k];
            // An edge without a neighbour gives no border edge; only a change of region number
            // does. For k = 2 the edge runs from corner 2 to corner 0.
            if (n && !SameRegion(*n, *t))
                border.push_back({t->corners[k], t->corners[(k + 1) % 3], t});
        }
        if (queue.empty())
            break;
        // Taking from the back makes the walk depth-first, so the edges are not listed in order
        // around the border.
        t = queue.back();
        queue.pop_back();
    }
}
} // namespace

unsigned cMesh::GrowRegion(cMeshTriangle* seed, std::uint8_t mask)
{
    // A seed without a region number has nothing to hand out.
    if (!seed || !seed->HasRegion())
        return 0;
    const std::uint32_t region = seed->GetRegion();
    unsigned count = 1;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(seed))
        return 0;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        for (cMeshTriangle* n : t->neighbours)
        {
            // Growth stops at triangles that already have a number and, with a nonzero mask, at
            // those holding all its bits. Zero needs its own test because HoldsAll would then
            // block every neighbour.
            if (!n || n->HasRegion() || (mask != 0 && HoldsAll(*n, mask)))
                continue;
            // The number is set before the push and doubles as the visited sign, so no triangle is
            // counted twice.
            n->SetRegion(region);
            ++count;
            if (!stack.Add(n))
                break;
        }
    }
    m_HighestRegion = std::max(m_HighestRegion, region);
    return count;
}

void cMesh::FlipRegion(std::uint32_t region)
{
    const cTriangleChunkView triangles(*m_Triangles);
    // Selection is by number alone, so separate parts sharing the region are flipped too, with no
    // seed or links involved.
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        if (triangles[i].GetRegion() == region)
            FlipTriangle(triangles[i]);
    ComputeVertexNormals(false);
    m_DisplayListValid = 0;
}

// Lists the triangles lacking the mask that touch the seed's connected part of the region. One
// borrowed flag bit serves as the record: on a region triangle it means still to visit, on a
// triangle without the mask it means already listed.
void cMesh::CollectRegionRim(cMeshTriangle* seed, std::uint8_t mask, tArray<cMeshTriangle*>& out)
{
    if (!seed)
        return;
    out.Clear();
    tFlagBitGuard<cMeshTriangle> guard;
    const std::uint8_t b = guard.Get();
    if (b == 0)
        return;
    const std::uint32_t region = seed->GetRegion();
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        // Both branches write the bit, so values left from earlier use cannot mislead the walk.
        if (HoldsAll(t, mask) && t.GetRegion() == region)
            t.flags |= b;
        else
            t.flags &= static_cast<std::uint8_t>(~b);
    }
    tArray<cMeshTriangle*> stack;
    seed->flags &= static_cast<std::uint8_t>(~b);
    if (!stack.Add(seed))
        return;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        for (cMeshTriangle* n : t->neighbours)
        {
            if (!n)
                continue;
            if (n->flags & b)
            {
                // A listed rim triangle met again from another side has the bit set but not the
                // mask, and is skipped here; that keeps the output free of duplicates.
                if (n->GetRegion() != region || !HoldsAll(*n, mask))
                    continue;
                n->flags &= static_cast<std::uint8_t>(~b);
                if (!stack.Add(n))
                    return;
            }
            else if (!HoldsAll(*n, mask))
            {
                n->flags |= b;
                if (!out.Add(n))
                    return;
            }
        }
    }
}

void cMesh::CollectRegionBorder(cMeshTriangle* seed, std::list<RegionBorderEdge>& border, bool markFirst)
{
    border.clear();
    if (!seed || !seed->HasRegion())
        return;
    // Passing the seed's own label leaves the label as it was; the call is made for the mark bits
    // the border walk follows. Without markFirst the marks must already be set, since unmarked
    // triangles are not entered.
    if (markFirst)
        LabelRegion(seed, seed->GetRegionLabel(), cMeshTriangle::FlagMark);
    WalkRegionBorder(*this, seed, border);
}

unsigned cMesh::CollectAllRegionBorders(std::map<std::uint32_t, std::list<RegionBorderEdge>>& borders,
                                        std::uint8_t mask)
{
    borders.clear();
    SetTriangleMarks();
    const cTriangleChunkView triangles(*m_Triangles);
    const unsigned n = triangles.GetCount();
    for (unsigned i = 0; i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        // Each walk clears the marks it uses, so a later triangle of the same part is skipped and
        // its border is not gathered twice. The mask only keeps a triangle from starting a walk;
        // one reached from a neighbour is still walked.
        if (!t.HasRegion() || !t.IsMarked() || HoldsAll(t, mask))
            continue;
        // Several separate groups may share a region number: their borders are gathered together.
        WalkRegionBorder(*this, &t, borders[t.GetRegion()]);
    }
    return n;
}

bool cMesh::ClearRegionFlags(cMeshTriangle* seed, std::uint8_t mask)
{
    if (!seed)
        return false;
    seed->flags &= static_cast<std::uint8_t>(~mask);
    // With no bits to clear nothing would tell walked triangles apart.
    if (mask == 0)
        return true;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(seed))
        return true;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        // The bits being cleared are also the visited record. A neighbour holding just some of
        // them stops the walk and keeps them: with mask 0x06, flags 0x02 stay as they are.
        for (cMeshTriangle* n : t->neighbours)
            if (n && SameRegion(*n, *seed) && HoldsAll(*n, mask))
            {
                n->flags &= static_cast<std::uint8_t>(~mask);
                if (!stack.Add(n))
                    return true;
            }
    }
    return true;
}

bool cMesh::SetRegionFlags(cMeshTriangle* seed, std::uint8_t mask)
{
    if (!seed)
        return false;
    seed->flags |= mask;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(seed))
        return true;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        // Here a triangle that already holds the whole mask ends the walk in its direction, except
        // the seed, whose neighbours are looked at in any case.
        for (cMeshTriangle* n : t->neighbours)
            if (n && SameRegion(*n, *seed) && !HoldsAll(*n, mask))
            {
                n->flags |= mask;
                if (!stack.Add(n))
                    return true;
            }
    }
    return true;
}

void cMesh::CollectTriangles(std::deque<cMeshTriangle*>& out)
{
    out.clear();
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        out.push_back(&triangles[i]);
}

void cMesh::LabelRegion(cMeshTriangle* seed, std::uint8_t label, std::uint8_t mask)
{
    if (!seed || !seed->HasRegion())
        return;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(seed))
        return;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        t->SetRegionLabel(label);
        // A triangle may be stacked more than once through different neighbours; the second time
        // its flags are already set, so it is not expanded again and the walk ends.
        if (HoldsAll(*t, mask))
            continue;
        t->flags |= mask;
        for (cMeshTriangle* n : t->neighbours)
            if (n && SameRegion(*n, *seed) && !stack.Add(n))
                return;
    }
}

void cMesh::PushMarkedRegionNeighbours(std::deque<cMeshTriangle*>& queue, cMeshTriangle* triangle)
{
    for (cMeshTriangle* n : triangle->neighbours)
        if (n && n->IsMarked() && SameRegion(*n, *triangle))
        {
            queue.push_back(n);
            // Clearing the mark on queuing, not on removal, keeps a triangle with two walked
            // neighbours from entering the queue twice.
            n->ClearMark();
        }
}

void cMesh::SetTriangleMarks()
{
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        triangles[i].flags |= cMeshTriangle::FlagMark;
}
