// The parallel binary STL reader: the whole file in memory, corners welded on the 1e-6 grid cell by
// cell of a 512-cell octant tree, each cell on its own task with its own hash table.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/stoctantcell.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/core/system/workingarray.h"
#include "appkernel/fileformatslib/3d/cgridvertexmap.h"
#include "appkernel/fileformatslib/3d/creadbuffer.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/stgridvertexkey.h"

namespace
{

constexpr uint32_t kCellCount = 512; // an octant tree of depth 2 below its root
constexpr uint16_t kSkippedFacet = 0xFFFF;
// Corner ids (3 per facet) must fit 32 bits.
constexpr uint64_t kMaxFacets = 0xFFFFFFFFull / 3;
// Fewer facets than this are read without other threads.
constexpr uint32_t kSerialReadBelow = 4096;

// Where a facet's corners sit in the file: 12 bytes of normal, then three corners of 12 bytes.
struct stFacetRecords
{
    const unsigned char* first;

    void GetCorner(uint32_t corner, float out[3]) const
    {
        std::memcpy(out, first + uint64_t(corner / 3) * cSTLFile::FacetSize + 12 + 12 * (corner % 3), 12);
    }
};

// A corner as the cell tasks see it: its position and its id (3 x facet + corner).
struct stCellCorner
{
    float position[3];
    uint32_t corner;
};

bool IsFiniteRecord(const unsigned char* record)
{
    float v[9];
    std::memcpy(v, record + 12, sizeof v);
    for (float x : v)
        if (!(x > -FLT_MAX && x < FLT_MAX))
            return false;
    return true;
}

// The position the cell tree sees: the corner's grid point rather than its own coordinates, so that
// corners which weld always fall into the same cell and welding never stops at a cell wall.
float GridPosition(float v)
{
    const double scaled = static_cast<double>(v) * stGridVertexKey::GridScale;
    if (!(std::fabs(scaled) < 4.0e18))
        return v;
    return static_cast<float>(static_cast<double>(stGridVertexKey::RoundHalfAway(scaled)) / stGridVertexKey::GridScale);
}

// Calls f(i, c) for every corner c of every facet i of [begin, end) that was not left out.
template <typename F>
void ForKeptCorners(const uint16_t* codes, uint32_t begin, uint32_t end, F&& f)
{
    for (uint32_t i = begin; i < end; ++i)
        if (codes[3 * uint64_t(i)] != kSkippedFacet)
            for (uint32_t c = 0; c < 3; ++c)
                f(i, c);
}

// The work of the stages, read from the facets in parts ranges. The arrays are left uninitialised:
// every entry is written before it is read, and the pages are first touched by the tasks that fill
// them, in parallel.
struct stWeldWork
{
    stWeldWork(const unsigned char* firstRecord, uint32_t facets, uint32_t ranges)
        : records{firstRecord}, count(facets), parts(ranges)
    {
    }

    stFacetRecords records;
    uint32_t count;
    uint32_t parts;
    // Per corner its cell code; kSkippedFacet on the first corner of a facet that is left out.
    tWorkingArray<uint16_t> codes = MakeWorkingArray<uint16_t>(uint64_t(count) * 3);
    // Per corner its index among the distinct grid points of its cell.
    tWorkingArray<uint32_t> local = MakeWorkingArray<uint32_t>(uint64_t(count) * 3);
    // The corners cell by cell (cell c from cellStart[c]); after welding each cell's list opens
    // with its points in local order.
    tWorkingArray<stCellCorner> corners;
    std::vector<uint64_t> cellStart = std::vector<uint64_t>(kCellCount + 1, 0);
    std::vector<uint32_t> cellPoints = std::vector<uint32_t>(kCellCount, 0);
};

// 1. Box of the usable facets; facets with a non-finite coordinate are marked and left out.
tAlignedBBox<float> BoundUsableFacets(stWeldWork& w)
{
    std::vector<tAlignedBBox<float>> boxes(w.parts);
    ParallelForRanges(w.count, w.parts, [&](uint32_t k, uint32_t begin, uint32_t end) {
        tAlignedBBox<float> box;
        for (uint32_t i = begin; i < end; ++i)
        {
            const unsigned char* record = w.records.first + uint64_t(i) * cSTLFile::FacetSize;
            if (!IsFiniteRecord(record))
            {
                w.codes[3 * uint64_t(i)] = kSkippedFacet;
                continue;
            }
            w.codes[3 * uint64_t(i)] = 0;
            float corner[3];
            for (uint32_t c = 0; c < 3; ++c)
            {
                std::memcpy(corner, record + 12 + 12 * c, 12);
                box.AddPoint({corner[0], corner[1], corner[2]});
            }
        }
        boxes[k] = box;
    });
    tAlignedBBox<float> box;
    for (const tAlignedBBox<float>& b : boxes)
        if (b.min.x <= b.max.x)
        {
            box.AddPoint(b.min);
            box.AddPoint(b.max);
        }
    return box;
}

// 2. Cell code of every corner; answers per range how many corners each cell receives.
std::vector<uint32_t> CodeCorners(stWeldWork& w, const tAlignedBBox<float>& box)
{
    stOctantCell root(box);
    root.Subdivide(2);
    std::vector<uint32_t> rangeCounts(uint64_t(w.parts) * kCellCount, 0);
    ParallelForRanges(w.count, w.parts, [&](uint32_t k, uint32_t begin, uint32_t end) {
        uint32_t* counts = rangeCounts.data() + uint64_t(k) * kCellCount;
        ForKeptCorners(w.codes.get(), begin, end, [&](uint32_t i, uint32_t c) {
            float p[3];
            w.records.GetCorner(3 * i + c, p);
            const int code =
                root.FindCellCode(GridPosition(p[0]), GridPosition(p[1]), GridPosition(p[2]), FLT_EPSILON, 0);
            w.codes[3 * uint64_t(i) + c] = static_cast<uint16_t>(code);
            ++counts[code];
        });
    });
    return rangeCounts;
}

// 3. The corners listed cell by cell, in file order within each cell (a stable counting sort),
//    each with its position, so that each cell task reads only its own corners, in sequence.
void ListCornersByCell(stWeldWork& w, const std::vector<uint32_t>& rangeCounts)
{
    std::vector<uint64_t> rangeOffsets(uint64_t(w.parts) * kCellCount);
    uint64_t offset = 0;
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
    {
        w.cellStart[cell] = offset;
        for (uint32_t k = 0; k < w.parts; ++k)
        {
            rangeOffsets[uint64_t(k) * kCellCount + cell] = offset;
            offset += rangeCounts[uint64_t(k) * kCellCount + cell];
        }
    }
    w.cellStart[kCellCount] = offset;
    w.corners = MakeWorkingArray<stCellCorner>(offset);
    ParallelForRanges(w.count, w.parts, [&](uint32_t k, uint32_t begin, uint32_t end) {
        uint64_t* offsets = rangeOffsets.data() + uint64_t(k) * kCellCount;
        ForKeptCorners(w.codes.get(), begin, end, [&](uint32_t i, uint32_t c) {
            stCellCorner& entry = w.corners[offsets[w.codes[3 * uint64_t(i) + c]]++];
            w.records.GetCorner(3 * i + c, entry.position);
            entry.corner = 3 * i + c;
        });
    });
}

// 4. Weld each cell on its own task, the largest cells first. A corner's local index is the
//    number of distinct grid points its cell had met before it; the first corner of each new
//    point is copied over the consumed front of the cell's list, which so ends up holding the
//    cell's points in local order.
void WeldCells(stWeldWork& w)
{
    std::vector<uint32_t> cells;
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        if (w.cellStart[cell + 1] > w.cellStart[cell])
            cells.push_back(cell);
    std::stable_sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) {
        return w.cellStart[a + 1] - w.cellStart[a] > w.cellStart[b + 1] - w.cellStart[b];
    });
    const uint32_t cellTasks = static_cast<uint32_t>(cells.size());
    ParallelForRanges(cellTasks, cellTasks, [&](uint32_t k, uint32_t, uint32_t) {
        const uint32_t cell = cells[k];
        stCellCorner* list = w.corners.get() + w.cellStart[cell];
        const uint64_t n = w.cellStart[cell + 1] - w.cellStart[cell];
        cGridVertexMap map(static_cast<uint32_t>(n / 4));
        for (uint64_t j = 0; j < n; ++j)
        {
            const stCellCorner entry = list[j];
            const stGridVertexKey key(entry.position[0], entry.position[1], entry.position[2], map.GetCount());
            bool inserted;
            const uint32_t index = map.Insert(key, inserted);
            if (inserted)
                list[index] = entry;
            w.local[entry.corner] = index;
        }
        w.cellPoints[cell] = map.GetCount();
    });
}

// 5. Vertices cell by cell in ascending code, each at the first corner of its grid point; then
//    the triangles in file order, both added in parallel. Answers the facets skipped: left out, or
//    welded into fewer than three vertices. The mesh has room for the triangles (triangleRoom)
//    already.
uint64_t AddWeldedMesh(stWeldWork& w, cMesh* mesh, unsigned triangleRoom, IProcProgress* progress)
{
    std::vector<uint32_t> cellBase(kCellCount, 0);
    uint64_t vertexCount = 0;
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
    {
        cellBase[cell] = static_cast<uint32_t>(vertexCount);
        vertexCount += w.cellPoints[cell];
    }
    const unsigned base = mesh->GetVertexCount();
    mesh->Reserve(static_cast<unsigned>(base + vertexCount), triangleRoom);
    // Vertex i lies in the last cell whose points start at or before it.
    const bool added = mesh->AppendPositions(static_cast<uint32_t>(vertexCount), [&](uint32_t i, float xyz[3]) {
        const uint32_t cell =
            static_cast<uint32_t>(std::upper_bound(cellBase.begin(), cellBase.end(), i) - cellBase.begin()) - 1;
        std::memcpy(xyz, w.corners[w.cellStart[cell] + (i - cellBase[cell])].position, 12);
    });
    w.corners.reset();
    progress->NextStep();
    progress->SetRange(0, w.count);
    if (!added)
        return w.count;

    const uint16_t* codes = w.codes.get();
    const uint32_t* local = w.local.get();
    const unsigned before = mesh->GetTriangleCount();
    mesh->AppendTriangles(w.count, [&](uint32_t i, std::int64_t idx[3]) {
        const uint64_t c = 3 * uint64_t(i);
        for (int k = 0; k < 3; ++k)
            idx[k] = codes[c] == kSkippedFacet ? -1 : std::int64_t(base) + cellBase[codes[c + k]] + local[c + k];
    });
    progress->SetPosition(w.count);
    return w.count - (mesh->GetTriangleCount() - before);
}

} // namespace

bool cSTLFile::ReadBinarySTLParallel(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    if (!mesh)
        return false;
    cReadBuffer buffer;
    if (!buffer.LoadFile(path))
        return false;
    // A file too large for the work arrays (or a machine out of threads) is left to the sequential
    // reader, which streams it.
    try
    {
        return ReadBinaryBufferParallel(mesh, buffer.GetData(), buffer.GetSize(), &ProgressOrNull(progress), &buffer);
    }
    catch (const std::exception&)
    {
        mesh->Reset();
        return false;
    }
}

bool cSTLFile::ReadBinaryBufferParallel(cMesh* mesh, const unsigned char* data, uint64_t size, IProcProgress* progress,
                                        cReadBuffer* release)
{
    // The count is checked against the size: a short or misdetected file is left to the
    // sequential reader, which stops at its last whole record.
    if (size < HeaderSize)
        return false;
    uint32_t count;
    std::memcpy(&count, data + 80, 4);
    if (count > (size - HeaderSize) / FacetSize || count > kMaxFacets)
        return false;

    progress->SetRange(0, count);
    progress->SetStepCount(2);
    progress->SetStep(0);
    progress->SetRange(0, count);

    // Room for the triangles is made on a thread of its own while the corners are welded: filling
    // fresh memory is bound by page faults, not by the cores the welding needs. Nothing else touches
    // the mesh until the thread is joined. A small file is read on the calling thread alone (the
    // same ranges, so the same mesh): starting threads would cost more than the reading.
    const unsigned triangleRoom = static_cast<unsigned>(mesh->GetTriangleCount() + count);
    const bool small = count < kSerialReadBelow;
    const cSerialLoops serial(small);
    std::jthread reserving;
    if (small)
        mesh->ReserveTriangles(triangleRoom);
    else
        reserving = std::jthread([mesh, triangleRoom] { mesh->ReserveTriangles(triangleRoom); });

    // No more ranges than facets: the rest would be empty.
    stWeldWork work(data + HeaderSize, count, std::clamp(count, 1u, ProcessorCount));
    const tAlignedBBox<float> box = BoundUsableFacets(work);
    progress->SetPosition(count);
    ListCornersByCell(work, CodeCorners(work, box));
    if (release)
        release->Clear(); // every position has been copied out of the file's bytes
    WeldCells(work);
    if (reserving.joinable())
        reserving.join();
    m_SkippedFacets += AddWeldedMesh(work, mesh, triangleRoom, progress);
    return true;
}
