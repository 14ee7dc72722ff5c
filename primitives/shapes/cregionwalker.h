#pragma once
// Walks the coloured regions of a scan mesh, the triangles reachable from a seed through
// neighbour links while keeping the seed's 24-bit colour (the low bits of the region word;
// 0xFFFFFF is uncoloured). Starting marks the region (scratch mark bit, and the seed's own label
// byte on every triangle); each step then hands out one triangle and clears its mark, so every
// triangle of the region is visited exactly once. The shape refits gather their scan points this
// way.

#include <cstdint>
#include <deque>
#include <vector>

class cFitContainer;
class cMesh;
struct cMeshTriangle;

class cRegionWalker
{
public:
    explicit cRegionWalker(cMesh& mesh) : m_Mesh(mesh) {}

    // The seed (null or uncoloured: nothing to walk, answers null) as the current triangle.
    cMeshTriangle* Start(cMeshTriangle* seed);
    // The next triangle of the region, or null when the walk is over.
    cMeshTriangle* Next();
    cMeshTriangle* GetCurrent() const { return m_Current; }

private:
    cMesh& m_Mesh;
    cMeshTriangle* m_Current = nullptr;
    std::deque<cMeshTriangle*> m_Queue;
};

// Appends to seeds every seed of other whose triangle colour differs from the colours of all
// seeds already listed (seeds beyond the triangle count are skipped).
void AppendSeedsOfNewColours(const cMesh& mesh, std::vector<std::uint32_t>& seeds,
                             const std::vector<std::uint32_t>& other);

// Clears every vertex mark of the mesh, then walks the region of each coloured seed and adds each
// vertex of it once (an active point with normal (1, 0, 0)), marking it. Answers the number of
// points added.
std::uint64_t GatherSeedRegionPoints(cMesh& mesh, const std::vector<std::uint32_t>& seeds, cFitContainer& fit);
