// Large growths of the chunk tables fill their new chunks in parallel: every new element must
// come out default-initialised (or zero-filled when asked) with one worker and with all of them,
// and the chunks that were there before keep their content.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/containers/tchunktable.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
// Leaves freed memory full of a pattern, so that chunks reusing it show whether they were filled.
template <typename T, unsigned Shift>
void DirtyHeap(std::uint32_t n)
{
    // The table is destroyed on return, which hands its patterned chunks back to the heap for the
    // next table to pick up. Whole chunks are overwritten, whatever count was asked for.
    tChunkTable<T, Shift> dirty;
    ASSERT_TRUE(dirty.Resize(n));
    for (std::uint32_t c = 0; c < dirty.GetChunkCount(); ++c)
        std::memset(static_cast<void*>(dirty.GetChunk(c)), 0xA5, sizeof(T) * dirty.ElementsPerChunk);
}

bool IsDefaultTriangle(const cMeshTriangle& t)
{
    return t.normal == tVector3f() && t.region == cMeshTriangle::NoRegion && t.degenerate == 0;
}

// The default deviation is FLT_MAX, not zero, so this check tells a default-initialised record
// from a zero-filled one.
bool IsDefaultVertex(const tVertex<float>& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0 && v.flags == 0 && v.nx == 0 && v.ny == 0 && v.nz == 0 && v.index == 0 &&
           v.deviation == FLT_MAX && v.red == 0 && v.green == 0 && v.blue == 0 && v.alpha == 0;
}

// Looks at raw bytes, so padding must be zero as well.
template <typename T>
bool IsAllZero(const T& element)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&element);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Workers for the parallel-for: 1 = the calling thread only, 0 = all cores.
class ChunkGrowth : public testing::TestWithParam<unsigned>
{
protected:
    // GoogleTest builds a new fixture for each test, so the limit is in place before the body runs
    // and ends with it.
    cParallelWorkerLimit m_Limit{GetParam()};
};

TEST_P(ChunkGrowth, LargeGrowthGivesDefaultRecordsAndKeepsTheOldOnes)
{
    using tChunks = tChunkTable<cMeshTriangle, 14>;
    // The old size reaches five elements into a second chunk. The new one is three short of forty
    // full chunks, so it rounds up to 40.
    constexpr std::uint32_t kOld = tChunks::ElementsPerChunk + 5;
    constexpr std::uint32_t kNew = 40 * tChunks::ElementsPerChunk - 3;
    DirtyHeap<cMeshTriangle, 14>(kNew);

    tChunks table;
    ASSERT_TRUE(table.Resize(kOld));
    // Each record gets its own number, so a lost, moved or refilled chunk shows up in the count
    // below.
    for (std::uint32_t i = 0; i < kOld; ++i)
        table.Element(i)->region = i;
    ASSERT_TRUE(table.Resize(kNew));
    ASSERT_EQ(table.GetChunkCount(), 40u);
    EXPECT_EQ(table.GetCapacity(), 40 * tChunks::ElementsPerChunk);

    std::uint32_t kept = 0, fresh = 0;
    for (std::uint32_t i = 0; i < kOld; ++i)
        kept += table.Element(i)->region == i;
    // The first two chunks existed before the growth, so the check starts at the third. It runs to
    // the capacity, which takes in the three elements past kNew.
    for (std::uint32_t i = 2 * tChunks::ElementsPerChunk; i < table.GetCapacity(); ++i)
        fresh += IsDefaultTriangle(*table.Element(i));
    EXPECT_EQ(kept, kOld);
    EXPECT_EQ(fresh, table.GetCapacity() - 2 * tChunks::ElementsPerChunk);
}

TEST_P(ChunkGrowth, LargeGrowthIsZeroFilledWhenAsked)
{
    constexpr std::uint32_t kVertices = 24 * 16384;
    DirtyHeap<tVertex<float>, 14>(kVertices);
    // The two tables differ only in the fill argument; the same records are then checked against
    // both expectations.
    tChunkTable<tVertex<float>, 14> plain, zeroed;
    ASSERT_TRUE(plain.Resize(kVertices));
    ASSERT_TRUE(zeroed.Resize(kVertices, true));
    std::uint32_t defaults = 0, zeros = 0;
    for (std::uint32_t i = 0; i < kVertices; ++i)
    {
        defaults += IsDefaultVertex(*plain.Element(i));
        zeros += IsAllZero(*zeroed.Element(i));
    }
    EXPECT_EQ(defaults, kVertices);
    EXPECT_EQ(zeros, kVertices) << "the zero fill overwrites the default deviation too";

    // Small chunks: the growth must reach its byte size before it goes parallel.
    constexpr std::uint32_t kPointers = 100 * 8192;
    DirtyHeap<void*, 13>(kPointers);
    tChunkTable<void*, 13> pointers;
    ASSERT_TRUE(pointers.Resize(kPointers, true));
    std::uint32_t nulls = 0;
    // A raw pointer has no constructor to set it, so without the fill it could hold the pattern
    // left by DirtyHeap.
    for (std::uint32_t i = 0; i < kPointers; ++i)
        nulls += *pointers.Element(i) == nullptr;
    EXPECT_EQ(nulls, kPointers);
}

TEST_P(ChunkGrowth, ContainerReserveThenAppendSeesDefaultRecords)
{
    cArrayTriangleContainer triangles;
    // Reserving raises the capacity but leaves the count at zero; the loop below reads the
    // reserved slots through Triangle.
    ASSERT_TRUE(triangles.Reserve(1000000));
    EXPECT_EQ(triangles.GetCount(), 0u);
    EXPECT_GE(triangles.GetCapacity(), 1000000u);
    std::uint32_t fresh = 0;
    for (std::uint32_t i = 0; i < triangles.GetCapacity(); ++i)
        fresh += IsDefaultTriangle(*triangles.Triangle(i));
    EXPECT_EQ(fresh, triangles.GetCapacity());
    cMeshTriangle t;
    t.SetRegion(7);
    ASSERT_NE(triangles.AddTriangle(t), nullptr);
    EXPECT_EQ(triangles.GetTriangle(0)->GetRegion(), 7u);
    // Slot 1 is reserved but not yet appended, so it must still be default after the append to
    // slot 0.
    EXPECT_TRUE(IsDefaultTriangle(*triangles.GetTriangle(1)));
}

// Every test above runs twice, once per worker setting. The names hold letters only, as GoogleTest
// accepts just alphanumerics and underscores in them.
INSTANTIATE_TEST_SUITE_P(Workers, ChunkGrowth, testing::Values(1u, 0u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return info.param == 1 ? std::string("OneWorker") : std::string("AllWorkers");
                         });
} // namespace
