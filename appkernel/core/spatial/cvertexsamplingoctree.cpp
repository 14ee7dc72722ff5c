#include "appkernel/core/spatial/cvertexsamplingoctree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/workingarray.h"

// The candidates are copied once into an array that each level reorders cell by cell: a cell is a
// run of it, and splitting a cell moves its run, octant by octant, into the same run of a second
// array. A cell of one candidate, or one whose box float precision cannot split, makes the same
// single child at every level after, so it is set aside and only counted.

namespace
{
constexpr std::uint32_t CandidateMask = tVertex<float>::FlagMark | tVertex<float>::FlagInvalid;
constexpr std::uint32_t NoCandidate = 0xFFFFFFFFu;
// Farther than this from the centre a candidate cannot represent its cell.
constexpr double FarthestRepresentative = 3.402823466e38;

bool IsCandidate(const tVertex<float>& v) { return (v.flags & CandidateMask) == tVertex<float>::FlagMark; }

// (min + max) / 2: the sum in single precision, the halving in double, rounded to single.
float Middle(float a, float b) { return static_cast<float>(static_cast<double>(a + b) * 0.5); }

struct stCellBox
{
    tVector3f min;
    tVector3f max;
    tVector3f centre;
};

stCellBox MakeBox(const tVector3f& min, const tVector3f& max)
{
    return {min, max, tVector3f(Middle(min.x, max.x), Middle(min.y, max.y), Middle(min.z, max.z))};
}

stCellBox ChildBox(const stCellBox& parent, unsigned octant)
{
    const tVector3f lo((octant & 4) ? parent.centre.x : parent.min.x, (octant & 2) ? parent.centre.y : parent.min.y,
                       (octant & 1) ? parent.centre.z : parent.min.z);
    const tVector3f hi((octant & 4) ? parent.max.x : parent.centre.x, (octant & 2) ? parent.max.y : parent.centre.y,
                       (octant & 1) ? parent.max.z : parent.centre.z);
    return MakeBox(lo, hi);
}

// Bit for bit, so that a signed zero counts as a change.
bool SameBox(const stCellBox& a, const stCellBox& b)
{
    return std::memcmp(&a.min, &b.min, sizeof(tVector3f)) == 0 && std::memcmp(&a.max, &b.max, sizeof(tVector3f)) == 0;
}

// A candidate's position and its place among the candidates in vertex order.
struct stSamplePoint
{
    float x;
    float y;
    float z;
    std::uint32_t ordinal;
};

unsigned OctantOf(const stSamplePoint& p, const tVector3f& c)
{
    return (p.x >= c.x ? 4u : 0u) + (p.y >= c.y ? 2u : 0u) + (p.z >= c.z ? 1u : 0u);
}

double SquaredDistance(const stSamplePoint& p, const tVector3f& c)
{
    const auto axis = [](float a, float b) {
        return (static_cast<double>(a) - static_cast<double>(b)) * static_cast<double>(a - b);
    };
    return axis(p.x, c.x) + axis(p.y, c.y) + axis(p.z, c.z);
}

// A cell at depth: its box, its candidates ([begin, end) of the level's array) and how many of them
// lie in each of its octants.
struct stSampleCell
{
    stCellBox box;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t depth;
    std::uint32_t counts[8];
};

// The candidates of the cells of one level, each cell's a run, with every candidate's octant in
// its cell, and the arrays the next level is written to; beside them, by ordinal, whether each
// candidate is preferred and whether it is kept. All in one block, allocated once.
class cSamplingLevel
{
public:
    // Room for capacity candidates; pages no candidate reaches are never touched, and the workers
    // that touch the others first fault in huge pages where the kernel offers them.
    cSamplingLevel(std::uint32_t capacity, std::uint32_t threads)
        : m_Memory(MakeWorkingArray<std::byte>(std::size_t(capacity) * (2 * sizeof(stSamplePoint) + 4))),
          m_Threads(std::max(1u, threads)), m_Groups(m_Threads)
    {
        m_Points[0] = reinterpret_cast<stSamplePoint*>(m_Memory.get());
        m_Points[1] = m_Points[0] + capacity;
        m_Octants[0] = reinterpret_cast<std::uint8_t*>(m_Points[1] + capacity);
        m_Octants[1] = m_Octants[0] + capacity;
        m_Preferred = m_Octants[1] + capacity;
        m_Kept = m_Preferred + capacity;
    }

    stSamplePoint* GetPoints() { return m_Points[m_Source]; }
    // Free until the first level is split.
    stSamplePoint* GetStage() { return m_Points[1 - m_Source]; }
    std::uint8_t* GetOctants() { return m_Octants[m_Source]; }
    std::uint8_t* GetPreferred() { return m_Preferred; }
    std::uint8_t* GetKept() { return m_Kept; }
    // Copies the cell's run into the array the next level is written to.
    void KeepInBoth(const stSampleCell& cell)
    {
        std::copy(m_Points[m_Source] + cell.begin, m_Points[m_Source] + cell.end, m_Points[1 - m_Source] + cell.begin);
    }

    // Splits every cell into its occupied octants, the next level's cells: those that will split
    // again go to next, the others to settled. A settled cell makes the same single child at every
    // level after (one candidate, or a box float precision cannot split), so its run is kept in both
    // arrays and never moved again.
    void Split(const std::vector<stSampleCell>& cells, std::vector<stSampleCell>& next,
               std::vector<stSampleCell>& settled);

private:
    struct stChunk
    {
        std::uint32_t cell;
        std::uint32_t begin;
        std::uint32_t end;
        std::uint32_t places[8];
        std::uint32_t childCounts[8][8];
    };
    struct stGroup
    {
        std::uint32_t firstCell;
        std::uint32_t lastCell;
        std::vector<stSampleCell> next;
        std::vector<stSampleCell> settled;
    };

    void Scatter(std::uint32_t begin, std::uint32_t end, std::uint32_t places[8], const stCellBox children[8],
                 std::uint32_t childCounts[8][8]) const;
    void AddChildren(const stSampleCell& cell, const stCellBox children[8], const std::uint32_t childCounts[8][8],
                     std::vector<stSampleCell>& next, std::vector<stSampleCell>& settled) const;
    void SplitWhole(const stSampleCell& cell, std::vector<stSampleCell>& next,
                    std::vector<stSampleCell>& settled) const;

    tWorkingArray<std::byte> m_Memory;
    stSamplePoint* m_Points[2];
    std::uint8_t* m_Octants[2];
    std::uint8_t* m_Preferred;
    std::uint8_t* m_Kept;
    unsigned m_Source = 0;
    std::uint32_t m_Threads;
    std::vector<stGroup> m_Groups;
    std::vector<stChunk> m_Chunks;
};

void ChildBoxes(const stCellBox& box, stCellBox children[8])
{
    for (unsigned o = 0; o < 8; ++o)
        children[o] = ChildBox(box, o);
}

// Moves [begin, end) of the level's array to the places of its candidates' octants in the next
// one (each octant's in order) and sets each candidate's octant in its child.
void cSamplingLevel::Scatter(std::uint32_t begin, std::uint32_t end, std::uint32_t places[8],
                             const stCellBox children[8], std::uint32_t childCounts[8][8]) const
{
    const stSamplePoint* from = m_Points[m_Source];
    const std::uint8_t* fromOctants = m_Octants[m_Source];
    stSamplePoint* to = m_Points[1 - m_Source];
    std::uint8_t* toOctants = m_Octants[1 - m_Source];
    // Local copies, which the byte stores cannot alias. Neighbours mostly share their octants:
    // four sets of counts, taken in turn, keep each increment from waiting for the one before.
    std::uint32_t at[8];
    tVector3f centres[8];
    for (unsigned o = 0; o < 8; ++o)
    {
        at[o] = places[o];
        centres[o] = children[o].centre;
    }
    std::uint32_t counts[4][8][8] = {};
    for (std::uint32_t i = begin; i < end; ++i)
    {
        const unsigned octant = fromOctants[i];
        const std::uint32_t place = at[octant]++;
        const stSamplePoint p = from[i];
        to[place] = p;
        const unsigned inChild = OctantOf(p, centres[octant]);
        toOctants[place] = static_cast<std::uint8_t>(inChild);
        ++counts[i & 3][octant][inChild];
    }
    for (unsigned o = 0; o < 8; ++o)
        for (unsigned q = 0; q < 8; ++q)
            childCounts[o][q] += counts[0][o][q] + counts[1][o][q] + counts[2][o][q] + counts[3][o][q];
}

void cSamplingLevel::AddChildren(const stSampleCell& cell, const stCellBox children[8],
                                 const std::uint32_t childCounts[8][8], std::vector<stSampleCell>& next,
                                 std::vector<stSampleCell>& settled) const
{
    const std::uint32_t size = cell.end - cell.begin;
    std::uint32_t at = cell.begin;
    for (unsigned o = 0; o < 8; ++o)
    {
        if (cell.counts[o] == 0)
            continue;
        stSampleCell child{children[o], at, at + cell.counts[o], cell.depth + 1, {}};
        std::copy(childCounts[o], childCounts[o] + 8, child.counts);
        at = child.end;
        if (cell.counts[o] == 1 || (cell.counts[o] == size && SameBox(child.box, cell.box)))
        {
            std::copy(m_Points[1 - m_Source] + child.begin, m_Points[1 - m_Source] + child.end,
                      m_Points[m_Source] + child.begin);
            settled.push_back(child);
        }
        else
            next.push_back(child);
    }
}

void cSamplingLevel::SplitWhole(const stSampleCell& cell, std::vector<stSampleCell>& next,
                                std::vector<stSampleCell>& settled) const
{
    stCellBox children[8];
    ChildBoxes(cell.box, children);
    std::uint32_t places[8];
    for (unsigned o = 0, at = cell.begin; o < 8; at += cell.counts[o], ++o)
        places[o] = at;
    std::uint32_t childCounts[8][8] = {};
    Scatter(cell.begin, cell.end, places, children, childCounts);
    AddChildren(cell, children, childCounts, next, settled);
}

void cSamplingLevel::Split(const std::vector<stSampleCell>& cells, std::vector<stSampleCell>& next,
                           std::vector<stSampleCell>& settled)
{
    std::uint64_t total = 0;
    for (const stSampleCell& cell : cells)
        total += cell.end - cell.begin;
    // Below this a level is split on the calling thread: the hand-over would cost more.
    constexpr std::uint64_t ParallelMinimum = 32768;
    if (m_Threads == 1 || total < ParallelMinimum)
    {
        for (const stSampleCell& cell : cells)
            SplitWhole(cell, next, settled);
        m_Source = 1 - m_Source;
        return;
    }

    // A cell of more than a share of its own is cut into one chunk per thread, each chunk's
    // candidates moved to places after those of the chunks before it; the others are split whole,
    // in groups of consecutive cells of about equal size.
    const std::uint64_t share = total / (2 * m_Threads) + 1;
    m_Chunks.clear();
    std::vector<std::uint32_t> wholeCells;
    wholeCells.reserve(cells.size());
    for (std::uint32_t c = 0; c < cells.size(); ++c)
    {
        const std::uint32_t size = cells[c].end - cells[c].begin;
        if (size <= share)
        {
            wholeCells.push_back(c);
            continue;
        }
        for (std::uint32_t k = 0; k < m_Threads; ++k)
        {
            const stIndexRange r = GetProcessorRange(size, m_Threads, k);
            m_Chunks.push_back({c, cells[c].begin + r.begin, cells[c].begin + r.end, {}, {}});
        }
    }
    std::uint64_t wholeTotal = 0;
    for (std::uint32_t c : wholeCells)
        wholeTotal += cells[c].end - cells[c].begin;
    std::uint32_t groupCount = 0;
    std::uint64_t sum = 0;
    for (std::uint32_t w = 0; w < wholeCells.size(); ++w)
    {
        // A group starts once those before it hold their shares.
        if (groupCount == 0 || (groupCount < m_Threads && sum * m_Threads >= wholeTotal * groupCount))
            m_Groups[groupCount++].firstCell = w;
        m_Groups[groupCount - 1].lastCell = w + 1;
        sum += cells[wholeCells[w]].end - cells[wholeCells[w]].begin;
    }

    const std::uint8_t* fromOctants = m_Octants[m_Source];
    const auto chunkCount = static_cast<std::uint32_t>(m_Chunks.size());
    ParallelForRanges(chunkCount, chunkCount, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
        stChunk& chunk = m_Chunks[k];
        for (std::uint32_t i = chunk.begin; i < chunk.end; ++i)
            ++chunk.places[fromOctants[i]];
    });
    // The chunks of a cell follow each other: turn their octant counts into first places.
    for (std::uint32_t k = 0; k < chunkCount;)
    {
        const std::uint32_t c = m_Chunks[k].cell;
        std::uint32_t places[8];
        for (unsigned o = 0, at = cells[c].begin; o < 8; at += cells[c].counts[o], ++o)
            places[o] = at;
        for (; k < chunkCount && m_Chunks[k].cell == c; ++k)
            for (unsigned o = 0; o < 8; ++o)
            {
                const std::uint32_t count = m_Chunks[k].places[o];
                m_Chunks[k].places[o] = places[o];
                places[o] += count;
            }
    }

    ParallelForRanges(chunkCount + groupCount, chunkCount + groupCount,
                      [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
                          if (k < chunkCount)
                          {
                              stChunk& chunk = m_Chunks[k];
                              stCellBox children[8];
                              ChildBoxes(cells[chunk.cell].box, children);
                              Scatter(chunk.begin, chunk.end, chunk.places, children, chunk.childCounts);
                              return;
                          }
                          stGroup& group = m_Groups[k - chunkCount];
                          group.next.clear();
                          group.settled.clear();
                          for (std::uint32_t w = group.firstCell; w < group.lastCell; ++w)
                              SplitWhole(cells[wholeCells[w]], group.next, group.settled);
                      });

    for (std::uint32_t k = 0; k < chunkCount;)
    {
        const stSampleCell& cell = cells[m_Chunks[k].cell];
        std::uint32_t childCounts[8][8] = {};
        for (const std::uint32_t c = m_Chunks[k].cell; k < chunkCount && m_Chunks[k].cell == c; ++k)
            for (unsigned o = 0; o < 8; ++o)
                for (unsigned q = 0; q < 8; ++q)
                    childCounts[o][q] += m_Chunks[k].childCounts[o][q];
        stCellBox children[8];
        ChildBoxes(cell.box, children);
        AddChildren(cell, children, childCounts, next, settled);
    }
    for (std::uint32_t g = 0; g < groupCount; ++g)
    {
        next.insert(next.end(), m_Groups[g].next.begin(), m_Groups[g].next.end());
        settled.insert(settled.end(), m_Groups[g].settled.begin(), m_Groups[g].settled.end());
    }
    m_Source = 1 - m_Source;
}

// The candidate of a cell nearest its centre, and the nearest of its preferred ones; ties keep the
// lower ordinal, as the candidate met first in vertex order.
struct stRepresentative
{
    double nearestDistance = FarthestRepresentative;
    std::uint32_t nearest = NoCandidate;
    double preferredDistance = FarthestRepresentative;
    std::uint32_t preferred = NoCandidate;

    static bool Closer(double d, std::uint32_t ordinal, double bestDistance, std::uint32_t best)
    {
        return d < bestDistance || (d == bestDistance && best != NoCandidate && ordinal < best);
    }
    void Consider(double d, std::uint32_t ordinal, bool isPreferred)
    {
        if (Closer(d, ordinal, nearestDistance, nearest))
        {
            nearestDistance = d;
            nearest = ordinal;
        }
        if (isPreferred && Closer(d, ordinal, preferredDistance, preferred))
        {
            preferredDistance = d;
            preferred = ordinal;
        }
    }
    // A preferred candidate first.
    std::uint32_t Get() const { return preferred != NoCandidate ? preferred : nearest; }
};
} // namespace

void cVertexSamplingOcTree::Clear()
{
    m_LevelCounts.clear();
    m_LevelCounts.shrink_to_fit();
}

std::uint32_t cVertexSamplingOcTree::SampleMarkedVertices(cPointCloud* points, std::uint32_t target)
{
    m_LevelCounts.clear();
    if (!points)
        return 0;
    const unsigned vertexCount = points->GetVertexCount();
    const std::uint32_t threads = std::max(1u, GetParallelThreadCount());
    // Vertex ranges, one per thread: each range's candidates are counted, bounded and staged from
    // its first vertex index on, then moved to their ordinals; the boxes are joined in range order,
    // as one pass in vertex order would find them.
    struct stRange
    {
        std::uint32_t candidates = 0;
        std::uint32_t firstOrdinal = 0;
        tVector3f min{3.402823466e38f, 3.402823466e38f, 3.402823466e38f};
        tVector3f max{-3.402823466e38f, -3.402823466e38f, -3.402823466e38f};
        std::uint32_t counts[8] = {};
        bool anyPreferred = false;
    };
    std::vector<stRange> ranges(threads);
    const auto lower = [](const tVector3f& a, const tVector3f& b) {
        return tVector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    };
    const auto upper = [](const tVector3f& a, const tVector3f& b) {
        return tVector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    };
    cSamplingLevel level(vertexCount, threads);
    ParallelForRanges(vertexCount, threads, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        stRange range;
        // The ordinal field holds whether the candidate is preferred until it is moved.
        stSamplePoint* staged = level.GetStage() + begin;
        for (std::uint32_t i = begin; i < end; ++i)
            if (const tVertex<float>& v = *points->GetVertex(i); IsCandidate(v))
            {
                const bool isPreferred = (v.flags & FlagPreferred) != 0;
                staged[range.candidates++] = {v.x, v.y, v.z, isPreferred ? 1u : 0u};
                range.anyPreferred = range.anyPreferred || isPreferred;
                range.min = lower(range.min, v);
                range.max = upper(range.max, v);
            }
        ranges[k] = range;
    });
    std::uint32_t candidates = 0;
    stRange all;
    for (stRange& range : ranges)
    {
        range.firstOrdinal = candidates;
        candidates += range.candidates;
        all.min = lower(all.min, range.min);
        all.max = upper(all.max, range.max);
        all.anyPreferred = all.anyPreferred || range.anyPreferred;
    }
    if (candidates <= target)
        return candidates;

    stSampleCell root{MakeBox(all.min, all.max), 0, candidates, 0, {}};
    ParallelForRanges(vertexCount, threads, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t) {
        stRange& range = ranges[k];
        const stSamplePoint* staged = level.GetStage() + begin;
        stSamplePoint* order = level.GetPoints();
        std::uint8_t* octants = level.GetOctants();
        std::uint8_t* preferred = level.GetPreferred();
        std::uint8_t* kept = level.GetKept();
        std::uint32_t counts[2][8] = {};
        for (std::uint32_t j = 0; j < range.candidates; ++j)
        {
            const stSamplePoint p = staged[j];
            const std::uint32_t ordinal = range.firstOrdinal + j;
            preferred[ordinal] = static_cast<std::uint8_t>(p.ordinal);
            kept[ordinal] = 0;
            order[ordinal] = {p.x, p.y, p.z, ordinal};
            const unsigned octant = OctantOf(p, root.box.centre);
            octants[ordinal] = static_cast<std::uint8_t>(octant);
            ++counts[j & 1][octant];
        }
        for (unsigned o = 0; o < 8; ++o)
            range.counts[o] = counts[0][o] + counts[1][o];
    });
    for (const stRange& range : ranges)
        for (unsigned o = 0; o < 8; ++o)
            root.counts[o] += range.counts[o];

    // Each level's count comes from the octant counts of the cells above it, so the last level is
    // never split: its representatives are found in its parents' runs.
    std::vector<stSampleCell> cells;
    std::vector<stSampleCell> children;
    std::vector<stSampleCell> settled;
    if (candidates == 1)
    {
        level.KeepInBoth(root);
        settled.push_back(root);
    }
    else
        cells.push_back(root);
    m_LevelCounts.push_back(1);
    unsigned stalled = 0;
    for (;;)
    {
        auto added = static_cast<std::uint32_t>(settled.size());
        for (const stSampleCell& cell : cells)
            for (std::uint32_t count : cell.counts)
                added += count != 0;
        m_LevelCounts.push_back(added);
        if (added > target)
            break;
        stalled = added == m_LevelCounts[m_LevelCounts.size() - 2] ? stalled + 1 : 0;
        if (stalled >= StallLimit || m_LevelCounts.size() > MaximumDepth)
            break;
        children.clear();
        level.Split(cells, children, settled);
        cells.swap(children);
    }

    const std::size_t last = m_LevelCounts.size() - 1;
    const std::uint32_t previousCount = m_LevelCounts[last - 1];
    const std::uint32_t currentCount = m_LevelCounts[last];
    const long long nearPrevious = std::llabs(static_cast<long long>(previousCount) - target);
    const long long nearCurrent = std::llabs(static_cast<long long>(currentCount) - target);
    const std::uint32_t chosenDepth =
        static_cast<std::uint32_t>(currentCount <= target || nearPrevious > nearCurrent ? last : last - 1);

    // Both arrays hold every settled run.
    const stSamplePoint* order = level.GetPoints();
    const std::uint8_t* octants = level.GetOctants();
    const std::uint8_t* preferredFlags = all.anyPreferred ? level.GetPreferred() : nullptr;
    const auto isPreferred = [&](std::uint32_t ordinal) { return preferredFlags && preferredFlags[ordinal]; };
    const auto cellCount = static_cast<std::uint32_t>(cells.size() + settled.size());
    std::uint8_t* kept = level.GetKept();
    ParallelForRanges(cellCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t c = begin; c < end; ++c)
        {
            if (c < cells.size() && chosenDepth == last)
            {
                // The children of the cell: each candidate's octant is known.
                const stSampleCell& cell = cells[c];
                tVector3f centres[8];
                for (unsigned o = 0; o < 8; ++o)
                    centres[o] = ChildBox(cell.box, o).centre;
                stRepresentative representatives[8];
                for (std::uint32_t i = cell.begin; i < cell.end; ++i)
                {
                    const stSamplePoint& p = order[i];
                    const unsigned octant = octants[i];
                    representatives[octant].Consider(SquaredDistance(p, centres[octant]), p.ordinal,
                                                     isPreferred(p.ordinal));
                }
                for (const stRepresentative& representative : representatives)
                    if (const std::uint32_t keep = representative.Get(); keep != NoCandidate)
                        kept[keep] = 1;
                continue;
            }
            const stSampleCell& cell = c < cells.size() ? cells[c] : settled[c - cells.size()];
            // The box at the chosen depth: every candidate of a settled cell takes the same path.
            stCellBox box = cell.box;
            for (std::uint32_t depth = cell.depth; depth < chosenDepth; ++depth)
                box = ChildBox(box, OctantOf(order[cell.begin], box.centre));
            stRepresentative representative;
            for (std::uint32_t i = cell.begin; i < cell.end; ++i)
            {
                const stSamplePoint& p = order[i];
                representative.Consider(SquaredDistance(p, box.centre), p.ordinal, isPreferred(p.ordinal));
            }
            if (const std::uint32_t keep = representative.Get(); keep != NoCandidate)
                kept[keep] = 1;
        }
    });
    // In vertex order, which touches each record once.
    ParallelForRanges(vertexCount, threads, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::uint32_t ordinal = ranges[k].firstOrdinal;
        for (std::uint32_t i = begin; i < end; ++i)
            if (tVertex<float>* v = points->GetVertex(i); IsCandidate(*v))
                v->SetMarkedFlag(kept[ordinal++] != 0);
    });
    return previousCount;
}
