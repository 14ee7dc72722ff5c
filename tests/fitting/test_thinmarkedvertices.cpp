// Thinning of the registration samples: on a scan stored row after row the kept samples cover
// the whole grid, not the few columns the file order would favour.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "fitting/evaluation/thinmarkedvertices.h"

namespace
{
constexpr unsigned kColumns = 1000;
constexpr unsigned kRows = 300;

// The largest run of grid lines in [0, count) that holds no sample.
unsigned LargestGap(const std::set<unsigned>& lines, unsigned count)
{
    unsigned largest = 0, previous = 0;
    bool first = true;
    for (unsigned line : lines)
    {
        largest = std::max(largest, first ? line : line - previous - 1);
        previous = line;
        first = false;
    }
    return std::max(largest, first ? count : count - previous - 1);
}
} // namespace

TEST(ThinMarkedVertices, SamplesOfARowOrderedGridCoverItsColumnsAndRows)
{
    cPointCloud grid;
    for (unsigned row = 0; row < kRows; ++row)
        for (unsigned column = 0; column < kColumns; ++column)
            grid.AddVertex(float(column), float(row), 0.0f, false, 1e-5f)->SetMarked();
    // A vertex marked invalid never takes part and keeps its flags.
    grid.GetVertex(0)->flags |= tVertex<float>::FlagInvalid;

    const unsigned kept = ThinMarkedVertices(grid, 3000);
    std::set<unsigned> columns, rows;
    unsigned marked = 0;
    for (unsigned i = 1; i < grid.GetVertexCount(); ++i)
        if (TakesPart(*grid.GetVertex(i)))
        {
            ++marked;
            columns.insert(i % kColumns);
            rows.insert(i / kColumns);
        }
    EXPECT_EQ(kept, marked);
    EXPECT_GT(kept, 1500u);
    EXPECT_LT(kept, 6000u);
    // About sqrt(3000 * 1000 / 300) = 100 columns and 30 rows are a sample's even share.
    EXPECT_GT(columns.size(), 50u);
    EXPECT_GT(rows.size(), 25u);
    EXPECT_LT(LargestGap(columns, kColumns), 30u);
    EXPECT_LT(LargestGap(rows, kRows), 15u);
    EXPECT_TRUE(grid.GetVertex(0)->flags & tVertex<float>::FlagMark);
}

TEST(ThinMarkedVertices, NoMoreCandidatesThanAskedKeepsThemAll)
{
    cPointCloud cloud;
    for (unsigned i = 0; i < 10; ++i)
        cloud.AddVertex(float(i), 0.0f, 0.0f, false, 1e-5f)->SetMarked();
    cloud.GetVertex(3)->ClearMark();
    EXPECT_EQ(ThinMarkedVertices(cloud, 9), 9u);
    EXPECT_FALSE(cloud.GetVertex(3)->IsMarked());
}
