// The cages kept for the host's undo and redo of Edit Model's OK: a move is kept as the vertices
// it moved, an edit of the faces as the whole cage, and every revision comes back, one step or
// many, mixed; a cage changed by other means is left alone.
#include "zdforsw/swdocument/cfreeformrevisions.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"

namespace
{

struct stShape
{
    std::vector<std::array<float, 3>> places;
    std::uint32_t faces = 0;
    bool operator==(const stShape&) const = default;
};

stShape ShapeOf(const ST_CSubDSurface& cage)
{
    stShape shape;
    for (const cSubDVertex& v : cage.GetVertices())
        shape.places.push_back({v.m_point.x, v.m_point.y, v.m_point.z});
    shape.faces = cage.GetFaces().GetCount();
    return shape;
}

std::unique_ptr<ST_CSubDSurface> CopyOf(ST_CSubDSurface& cage)
{
    std::unique_ptr<ST_CSubDSurface> copy = cage.CreateEmptyLike();
    copy->CopyFrom(cage);
    return copy;
}

cSubDVertex& VertexAt(ST_CSubDSurface& cage, std::size_t index)
{
    auto v = cage.GetVertices().begin();
    for (std::size_t i = 0; i < index; ++i)
        ++v;
    return *v;
}

class FreeformRevisionsTest : public ::testing::Test
{
protected:
    // An edit as Edit Model's OK makes it: the cage as opened, the change, the commit.
    template <typename Change>
    void Edit(Change change)
    {
        std::unique_ptr<ST_CSubDSurface> opened = CopyOf(m_Cage);
        change(m_Cage);
        m_Revision = m_Revisions.Commit(L"Quad Surface1", m_Revision, std::move(opened), m_Cage);
        m_Shapes.push_back(ShapeOf(m_Cage));
    }
    void SetUp() override
    {
        BuildGrid(m_Cage, 3, 3);
        m_Shapes.push_back(ShapeOf(m_Cage));
    }

    ZD_SubDSurface m_Cage;
    cFreeformRevisions m_Revisions;
    long m_Revision = 0;
    std::vector<stShape> m_Shapes; // by revision
};

TEST_F(FreeformRevisionsTest, MovesAreKeptAsTheVerticesMovedAndEveryRevisionComesBack)
{
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 0, m_Cage)) << "the first rebuild only learns the revision";
    Edit([](ST_CSubDSurface& cage) { VertexAt(cage, 5).m_point.z = 0.5f; });
    Edit([](ST_CSubDSurface& cage) {
        VertexAt(cage, 5).m_point.z = 1.0f;
        VertexAt(cage, 6).m_point.x += 0.25f;
    });
    // A refinement changes the faces: the cage before it is kept whole.
    Edit([](ST_CSubDSurface& cage) {
        cage.Reset();
        BuildGrid(cage, 4, 3);
    });
    Edit([](ST_CSubDSurface& cage) { VertexAt(cage, 2).m_point.y -= 0.5f; });
    EXPECT_EQ(m_Revision, 4);
    EXPECT_EQ(m_Revisions.KeptCages(), 1u);
    EXPECT_EQ(m_Revisions.KeptMoves(), 4u);

    // The host's undo and redo, one step at a time and in jumps.
    for (const long wanted : {3, 2, 1, 0, 1, 4, 0, 2, 3, 4})
    {
        EXPECT_TRUE(m_Revisions.Show(L"Quad Surface1", wanted, m_Cage)) << wanted;
        EXPECT_EQ(ShapeOf(m_Cage), m_Shapes[wanted]) << wanted;
        EXPECT_EQ(m_Revisions.KeptCages(), 1u) << wanted;
    }
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 4, m_Cage)) << "shown already";
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 7, m_Cage)) << "never made";
    EXPECT_EQ(ShapeOf(m_Cage), m_Shapes[4]);

    // An edit after two undos drops the revisions past it.
    ASSERT_TRUE(m_Revisions.Show(L"Quad Surface1", 2, m_Cage));
    m_Shapes.resize(3);
    m_Revision = 2;
    Edit([](ST_CSubDSurface& cage) { VertexAt(cage, 0).m_point.z = -1.0f; });
    EXPECT_EQ(m_Revision, 3);
    EXPECT_EQ(m_Revisions.KeptCages(), 0u);
    EXPECT_EQ(m_Revisions.KeptMoves(), 4u);
    ASSERT_TRUE(m_Revisions.Show(L"Quad Surface1", 0, m_Cage));
    EXPECT_EQ(ShapeOf(m_Cage), m_Shapes[0]);
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 4, m_Cage));
}

TEST_F(FreeformRevisionsTest, ACageChangedByOtherMeansIsLeftAsItIs)
{
    m_Revisions.Show(L"Quad Surface1", 0, m_Cage);
    Edit([](ST_CSubDSurface& cage) { VertexAt(cage, 5).m_point.z = 0.5f; });
    VertexAt(m_Cage, 5).m_point.z = 2.0f;
    const stShape changed = ShapeOf(m_Cage);
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 0, m_Cage));
    EXPECT_EQ(ShapeOf(m_Cage), changed);
    // Put back, the revision applies again.
    VertexAt(m_Cage, 5).m_point.z = 0.5f;
    EXPECT_TRUE(m_Revisions.Show(L"Quad Surface1", 0, m_Cage));
    EXPECT_EQ(ShapeOf(m_Cage), m_Shapes[0]);

    // Fewer vertices than the moves name: refused, nothing touched.
    m_Cage.Reset();
    BuildGrid(m_Cage, 1, 1);
    const stShape small = ShapeOf(m_Cage);
    EXPECT_FALSE(m_Revisions.Show(L"Quad Surface1", 1, m_Cage));
    EXPECT_EQ(ShapeOf(m_Cage), small);
}

} // namespace
