#pragma once
// Thins the marked vertices of a point set to about N evenly spread ones: among the candidates
// (flag 4 set, flag 1 clear) it keeps the mark on one representative per cell of the octree level
// whose number of occupied cells is nearest to N and clears it on all others. A cell's
// representative is its candidate nearest to the cell centre, or, when the cell holds candidates
// with flag 16, the nearest of those. Flag 16 itself is never changed.
//
// The tree lives for one thinning: call SampleMarkedVertices on a new or cleared tree, then
// Clear. Levels are added one at a time; the first with more than N cells ends the growth. When
// candidates cannot be told apart (coincident positions, or cells float precision cannot split
// further), levels stop adding cells: the growth then ends after StallLimit such levels or at
// MaximumDepth, and the best level so far is taken.

#include <cstdint>
#include <vector>

class cPointCloud;

class cVertexSamplingOcTree
{
public:
    // The vertex flag of preferred representatives.
    static constexpr std::uint32_t FlagPreferred = 16;
    static constexpr unsigned StallLimit = 8;
    static constexpr unsigned MaximumDepth = 48;

    cVertexSamplingOcTree() = default;
    cVertexSamplingOcTree(const cVertexSamplingOcTree&) = delete;
    cVertexSamplingOcTree& operator=(const cVertexSamplingOcTree&) = delete;

    // Frees the level counts.
    void Clear();
    // Thins the candidates of points to about target. With no more than target candidates nothing
    // changes and their count is the answer; otherwise the answer is the cell count of the level
    // before the last one added.
    std::uint32_t SampleMarkedVertices(cPointCloud* points, std::uint32_t target);

    // The number of occupied cells of each level made, the root's first; empty when no tree was
    // needed.
    const std::vector<std::uint32_t>& GetLevelCounts() const { return m_LevelCounts; }

private:
    std::vector<std::uint32_t> m_LevelCounts;
};
