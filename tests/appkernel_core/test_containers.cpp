// Chunked vertex and triangle containers: addressing, growth, copy, take-over and the cursor.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/containers/carrayvertexcontainer.h"
#include "appkernel/core/containers/tchunktable.h"

namespace
{
// A full chunk holds 16384 records, 1 << 14, so index 16383 is the last of chunk 0 and 16384 the
// first of chunk 1. The byte tables below use the same shift of 14.
constexpr unsigned kChunk = 16384;

// The number goes into both x and index, so a record can be recognised after growth, a copy or a
// take-over.
tVertex<float> VertexNo(unsigned i)
{
    tVertex<float> v(tVector3f(float(i), 0.0f, 0.0f));
    v.index = i;
    return v;
}

// Appends n records and numbers them from 0 on each call, whatever the container already holds.
// The ASSERT leaves only this helper on failure, so the calling test would still run on.
void Fill(cArrayVertexContainer& c, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        ASSERT_NE(c.AddVertex(VertexNo(i)), nullptr);
}
} // namespace

TEST(ChunkTable, AddressingAcrossTheChunkBorder)
{
    cArrayVertexContainer c;
    // One record more than a chunk holds is the smallest count that needs a second chunk.
    ASSERT_TRUE(c.Resize(kChunk + 1));
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 2u);
    EXPECT_EQ(c.GetVertex(kChunk - 1), c.GetChunks().GetChunk(0) + (kChunk - 1));
    EXPECT_EQ(c.GetVertex(kChunk), c.GetChunks().GetChunk(1));
    EXPECT_EQ(c.GetCount(), kChunk + 1);
    EXPECT_EQ(c.GetVertex(kChunk)->deviation, double(FLT_MAX)) << "new records are default records";
    EXPECT_EQ(c.GetVertex(0)->flags, 0u);
}

TEST(ChunkTable, ReserveChangesOnlyTheCapacity)
{
    constexpr unsigned kFirstRoom = cArrayVertexContainer::tChunks::MinLastFill;
    cArrayVertexContainer c;
    ASSERT_TRUE(c.Reserve(1));
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 1u);
    EXPECT_EQ(c.GetCapacity(), kFirstRoom);
    EXPECT_EQ(c.GetCount(), 0u);
    // With one chunk present and nothing counted there is already room, so the call succeeds
    // without growing.
    EXPECT_TRUE(c.ReserveCapacity());
    EXPECT_EQ(c.GetCapacity(), kFirstRoom);
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 1u);

    ASSERT_TRUE(c.Reserve(0));
    EXPECT_EQ(c.GetChunks().GetTable(), nullptr);
    EXPECT_EQ(c.GetCapacity(), 0u);
    // Success here does not mean there is room: with no chunk at all the call returns true and the
    // capacity stays 0.
    EXPECT_TRUE(c.ReserveCapacity());
    EXPECT_EQ(c.GetCapacity(), 0u);
}

// A small table fills only the start of its one chunk and grows within it by powers of two; the
// records stay where they are, new ones are default records, and the chunk is filled whole once
// another follows it.
TEST(ChunkTable, SmallTableFillsOnlyThePartOfItsChunkInUse)
{
    constexpr unsigned kFirstRoom = cArrayVertexContainer::tChunks::MinLastFill;
    cArrayVertexContainer c;
    Fill(c, 3);
    EXPECT_EQ(c.GetCapacity(), kFirstRoom);
    const tVertex<float>* first = c.GetVertex(0);
    // The count is 3, yet this record can be written: the capacity bounds what GetVertex can
    // reach, not the count.
    c.GetVertex(kFirstRoom - 1)->index = 77;
    // 3 + 1000 = 1003 records, which rounds up to a fill of 1024. The second Fill numbers from 0
    // again, so position 1002 holds index 999.
    Fill(c, 1000);
    EXPECT_EQ(c.GetCount(), 1003u);
    EXPECT_EQ(c.GetCapacity(), 1024u);
    EXPECT_EQ(c.GetVertex(0), first);
    EXPECT_EQ(c.GetVertex(1002)->index, 999u);
    EXPECT_EQ(c.GetVertex(1023)->deviation, double(FLT_MAX)) << "records beyond the count are default records";

    // 16385 records need a second chunk. The first is then filled to its full 16384, while the new
    // last chunk gets only the minimum fill, hence the capacity of kChunk + kFirstRoom.
    ASSERT_TRUE(c.Resize(kChunk + 1));
    EXPECT_EQ(c.GetCapacity(), kChunk + kFirstRoom);
    EXPECT_EQ(c.GetVertex(0), first);
    EXPECT_EQ(c.GetVertex(2)->index, 2u);
    EXPECT_EQ(c.GetVertex(kChunk - 1)->deviation, double(FLT_MAX)) << "the first chunk is filled whole";
    EXPECT_EQ(c.GetVertex(kChunk)->deviation, double(FLT_MAX));

    cArrayVertexContainer copy;
    ASSERT_TRUE(copy.CopyFrom(c));
    EXPECT_EQ(copy.GetCapacity(), c.GetCapacity());
    EXPECT_EQ(copy.GetVertex(1002)->index, 999u);

    tChunkTable<std::uint8_t, 14> bytes;
    // The second argument asks for zero-filled elements. It has to be passed again on the next
    // Resize, as element 127 checked below only comes into being there.
    ASSERT_TRUE(bytes.Resize(5, true));
    *bytes.Element(4) = 9;
    ASSERT_TRUE(bytes.Resize(100, true));
    EXPECT_EQ(bytes.GetCapacity(), 128u);
    EXPECT_EQ(*bytes.Element(4), 9) << "growing within the chunk keeps the elements";
    EXPECT_EQ(*bytes.Element(127), 0) << "and zero-fills the new ones when asked";
}

TEST(ChunkTable, ShrinkingKeepsTheRecordsOfKeptChunks)
{
    cArrayVertexContainer c;
    // 20000 records take two chunks, and cutting the count to 10 drops the second. The kept chunk
    // stays filled whole, so the capacity is 16384 and not a small power of two.
    ASSERT_TRUE(c.Resize(20000));
    c.GetVertex(15)->index = 1515;
    ASSERT_TRUE(c.Resize(10));
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 1u);
    EXPECT_EQ(c.GetCapacity(), kChunk);
    EXPECT_EQ(c.GetCount(), 10u);
    // Growing back within the capacity does not reset records: number 15 lay beyond the count of
    // 10 and comes back into use with its old index.
    ASSERT_TRUE(c.Resize(20));
    EXPECT_EQ(c.GetVertex(15)->index, 1515u) << "records beyond the count keep their contents";

    // Reserving below the count cuts the count, so no index lies beyond the chunks.
    ASSERT_TRUE(c.Reserve(0));
    EXPECT_EQ(c.GetCount(), 0u);
    EXPECT_EQ(c.GetLast(), nullptr);
}

TEST(ChunkTable, AppendingGrowsByWholeChunksWithoutMovingRecords)
{
    cArrayVertexContainer c;
    // Fills chunk 0 to its last record, so that the next addition has to open chunk 1.
    Fill(c, kChunk);
    // Both addresses are taken before the growth and must still hold after it; callers may keep
    // record pointers while appending.
    tVertex<float>* first = c.GetVertex(0);
    tVertex<float>* last = c.GetVertex(kChunk - 1);
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 1u);
    tVertex<float>* added = c.AddVertex(VertexNo(kChunk));
    EXPECT_EQ(added, c.GetLast());
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 2u);
    EXPECT_EQ(c.GetVertex(0), first);
    EXPECT_EQ(c.GetVertex(kChunk - 1), last);
    EXPECT_EQ(c.GetVertex(kChunk)->index, kChunk);
    // The count steps back over the chunk border, from 16385 to 16384, so GetLast has to return
    // the end of chunk 0 again.
    c.RemoveLast();
    EXPECT_EQ(c.GetCount(), kChunk);
    EXPECT_EQ(c.GetLast(), last);
}

TEST(ChunkTable, ClearFreesEverything)
{
    cArrayVertexContainer c;
    Fill(c, 100);
    c.Clear();
    EXPECT_EQ(c.GetChunks().GetTable(), nullptr);
    EXPECT_EQ(c.GetCapacity(), 0u);
    EXPECT_EQ(c.GetCount(), 0u);
    c.RemoveLast();
    EXPECT_EQ(c.GetCount(), 0u) << "removing from an empty container does nothing";
}

TEST(ChunkTable, CopyIsWholeAndIndependent)
{
    cArrayVertexContainer empty, copy;
    // The target starts with records of its own, so copying an empty source has to free them
    // rather than leave the old three behind.
    Fill(copy, 3);
    EXPECT_TRUE(copy.CopyFrom(empty));
    EXPECT_EQ(copy.GetChunks().GetTable(), nullptr);
    EXPECT_EQ(copy.GetCount(), 0u);

    cArrayVertexContainer source;
    Fill(source, kChunk + 5);
    // Cuts the count from 16389 to 16387. Records 16387 and 16388 stay in the last chunk, and
    // number 16388 is read back from the copy below.
    source.Resize(kChunk + 2); // records beyond the count are copied as well
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.GetCount(), kChunk + 2);
    EXPECT_EQ(copy.GetCapacity(), source.GetCapacity());
    EXPECT_NE(copy.GetVertex(0), source.GetVertex(0));
    EXPECT_EQ(copy.GetVertex(kChunk + 4)->index, kChunk + 4);
    source.GetVertex(1)->index = 999;
    EXPECT_EQ(copy.GetVertex(1)->index, 1u);
}

TEST(ChunkTable, TakeOverMovesTheChunksNotTheRecords)
{
    cArrayVertexContainer source, target;
    Fill(source, 40000);
    Fill(target, 7);
    // 40000 records span three chunks. Finding this address again in the target shows that the
    // chunks changed owner; the target's own seven records give way to them.
    tVertex<float>* record = source.GetVertex(39999);
    target.TakeFrom(source);
    EXPECT_EQ(source.GetCount(), 0u);
    EXPECT_EQ(source.GetCapacity(), 0u);
    EXPECT_EQ(source.GetChunks().GetTable(), nullptr);
    EXPECT_EQ(target.GetCount(), 40000u);
    EXPECT_EQ(target.GetVertex(39999), record);
}

TEST(ChunkTable, CursorVisitsExactlyTheCount)
{
    // The counts lie on both sides of the chunk border. 2 * kChunk ends exactly with the second
    // chunk, where the cursor must stop instead of stepping on to a third.
    for (unsigned n : {0u, 1u, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk})
    {
        cArrayVertexContainer c;
        // For 0 the container is left unsized, so the cursor also meets one without any chunk.
        if (n)
        {
            ASSERT_TRUE(c.Resize(n));
        }
        for (unsigned i = 0; i < n; ++i)
            c.GetVertex(i)->index = i;
        unsigned visited = 0;
        bool inOrder = true;
        for (c.IterBegin(); !c.IterAtEnd(); c.IterNext())
        {
            // Gathered into one flag so that a broken walk is reported once per count, not once
            // for each of up to 32768 records.
            inOrder = inOrder && c.IterCurrent() == c.GetVertex(visited) && c.IterCurrent()->index == visited;
            ++visited;
        }
        EXPECT_EQ(visited, n);
        EXPECT_TRUE(inOrder) << n;
    }
    cArrayVertexContainer none;
    EXPECT_EQ(none.IterBegin(), nullptr);
    EXPECT_TRUE(none.IterAtEnd());
}

TEST(ChunkTable, CreateEmptyMakesTheSameClass)
{
    cArrayVertexContainer c;
    Fill(c, 2);
    // The caller owns the new container, hence the unique_ptr. AsArray answers non-null here
    // because the object behind the interface is an array container.
    std::unique_ptr<IVertexContainer> made(c.CreateEmpty());
    ASSERT_NE(cArrayVertexContainer::AsArray(made.get()), nullptr);
    EXPECT_EQ(made->GetCount(), 0u);
}

TEST(ChunkTable, TrianglesFollowTheSameRules)
{
    cArrayTriangleContainer c;
    cMeshTriangle t;
    t.Reset();
    t.flags = 5;
    t.hiddenEdges = 2;
    // The bound is inclusive: 16385 triangles, so the last one opens the second chunk. Region
    // carries the number that identifies each.
    for (unsigned i = 0; i <= kChunk; ++i)
    {
        t.region = i;
        ASSERT_NE(c.AddTriangle(t), nullptr);
    }
    EXPECT_EQ(c.GetChunks().GetChunkCount(), 2u);
    EXPECT_EQ(c.GetTriangle(kChunk)->region, kChunk);
    EXPECT_EQ(c.GetLast()->hiddenEdges, 2) << "every field is copied";
    EXPECT_EQ(c.GetTriangle(kChunk), c.GetChunks().GetChunk(1));

    cArrayTriangleContainer copy;
    ASSERT_TRUE(copy.CopyFrom(c));
    EXPECT_EQ(copy.GetCount(), kChunk + 1);
    EXPECT_EQ(copy.GetTriangle(77)->region, 77u);

    ASSERT_TRUE(c.Resize(3));
    EXPECT_EQ(c.GetCount(), 3u);
    // Three triangles remain in one whole chunk, so there is room already and the capacity stays
    // at 16384.
    EXPECT_TRUE(c.ReserveCapacity());
    EXPECT_EQ(c.GetCapacity(), kChunk);

    cArrayTriangleContainer target;
    target.TakeFrom(copy);
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_EQ(target.GetTriangle(kChunk)->region, kChunk);

    cArrayTriangleContainer fresh;
    ASSERT_TRUE(fresh.Resize(2));
    EXPECT_EQ(fresh.GetTriangle(1)->normal, tVector3f()) << "new triangles have a zero normal";
    EXPECT_EQ(fresh.GetTriangle(1)->degenerate, 0);
    target.Clear();
    EXPECT_EQ(target.GetCapacity(), 0u);
}

TEST(ChunkTable, CapacityBeyond32BitsIsRefused)
{
    tChunkTable<std::uint8_t, 14> table;
    // 4294967295 elements rounded up to whole chunks of 16384 make 262144 chunks, or 2^32
    // elements, one more than a 32-bit capacity can express. The refusal leaves the table empty
    // and still usable, as the next Resize shows.
    EXPECT_FALSE(table.Resize(UINT32_MAX));
    EXPECT_EQ(table.GetCapacity(), 0u);
    ASSERT_TRUE(table.Resize(5, true));
    EXPECT_EQ(*table.Element(4), 0) << "zero fill";
}
