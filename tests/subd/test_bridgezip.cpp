/*
 * Checks the two ways of joining a pair of boundary edges: BridgeEdges lays a new quad between
 * them, while ZipEdges merges them into one. The tests build small flat cages, look the edges up
 * by their end vertices and compare element counts with numbers worked out by hand. A refused call
 * has to return false and leave those counts as they were. Accepted joins also go through
 * CheckCage, where an empty string means that no broken link was found.
 */
#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
struct stCounts
{
    std::uint32_t vertices, edges, faces;
    bool operator==(const stCounts&) const = default;
};

stCounts Count(const ST_CSubDSurface& s)
{
    return {s.GetVertices().GetCount(), s.GetEdges().GetCount(), s.GetFaces().GetCount()};
}

// An edge shared by two faces must be run through in opposite directions by them, so equal
// reversed flags on both sides mean that one face is flipped against its neighbour. m_faceSlot
// gives the edge's position within each face. Boundary edges have nothing to compare and are
// passed over.
bool ConsistentlyOriented(const ST_CSubDSurface& s)
{
    for (const cSubDEdge& e : s.GetEdges())
        if (e.m_face[0] && e.m_face[1] &&
            e.m_face[0]->m_edgeReversed[e.m_faceSlot[0]] == e.m_face[1]->m_edgeReversed[e.m_faceSlot[1]])
            return false;
    return true;
}

// Two unit quads in the z = 0 plane, the second starting at x = gapEnd: entries 0 to 3 are the
// first quad's corners (0,0), (1,0), (1,1), (0,1), entries 4 to 7 the second's in the same order.
std::vector<cSubDVertex*> BuildTwoQuads(ST_CSubDSurface& s, float gapEnd)
{
    std::vector<cSubDVertex*> v;
    for (const float x0 : {0.0f, gapEnd})
    {
        const std::size_t first = v.size();
        for (const auto& [x, y] :
             {std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{0.0f, 1.0f}})
            v.push_back(AddPoint(s, x0 + x, y, 0.0f));
        // Both quads wind the same way, so the first runs up its right side and the second down
        // its left side. A face across the gap can therefore oppose both.
        s.AddFace(v[first], v[first + 1], v[first + 2], v[first + 3]);
    }
    return v;
}
} // namespace

TEST(BridgeEdges, AddsOneFaceAcrossAGap)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTwoQuads(s, 2.0f);
    cSubDEdge* a = v[1]->FindEdgeTo(v[2]);
    cSubDEdge* b = v[4]->FindEdgeTo(v[7]);
    ASSERT_TRUE(s.CanBridgeEdges(a, b));
    EXPECT_TRUE(s.BridgeEdges(a, b));
    // The quads start with 8 edges and 2 faces; the bridge adds its two cross edges and one face,
    // but no vertex.
    EXPECT_EQ(Count(s), (stCounts{8, 10, 3}));
    EXPECT_EQ(a->GetFaceCount(), 2u);
    EXPECT_EQ(b->GetFaceCount(), 2u);
    EXPECT_TRUE(ConsistentlyOriented(s));
    EXPECT_EQ(CheckCage(s), "");
}

TEST(BridgeEdges, ReusesTheBoundaryEdgeBetweenTheTwo)
{
    // A 3 x 2 grid without its face (1, 1): the gap's two sides are bridged over its floor.
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i)
            v.push_back(AddPoint(s, float(i), float(j), 0.0f));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1)
                AddFace(s, v, j * 4 + i, j * 4 + i + 1, (j + 1) * 4 + i + 1, (j + 1) * 4 + i);
    const cSubDEdge* floor = v[5]->FindEdgeTo(v[6]);
    EXPECT_TRUE(s.BridgeEdges(v[5]->FindEdgeTo(v[9]), v[6]->FindEdgeTo(v[10])));
    // The notched grid has 16 edges. Only v[9]-v[10] is new, since the fourth side of the face is
    // the existing floor edge.
    EXPECT_EQ(Count(s), (stCounts{12, 17, 6}));
    EXPECT_EQ(floor->GetFaceCount(), 2u);
    EXPECT_TRUE(ConsistentlyOriented(s));
    EXPECT_EQ(CheckCage(s), "");
}

TEST(BridgeEdges, RefusesEdgesThatTouchOrAreInterior)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDEdge* interior = v[1]->FindEdgeTo(v[4]);
    cSubDEdge* bottom = v[0]->FindEdgeTo(v[1]);
    cSubDEdge* right = v[2]->FindEdgeTo(v[5]);
    EXPECT_FALSE(s.BridgeEdges(interior, right));
    // These two boundary edges share v[1].
    EXPECT_FALSE(s.BridgeEdges(bottom, v[1]->FindEdgeTo(v[2])));
    EXPECT_FALSE(s.BridgeEdges(nullptr, right));
    EXPECT_EQ(Count(s), (stCounts{6, 7, 2}));
}

TEST(BridgeEdges, MirroredEdgesAreBridgedOnThePrimarySideAndMirrored)
{
    // Two quads of the half x <= 0 and their images; the mirrored edges facing each other are
    // bridged as their primary twins.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTwoQuads(s, 2.0f);
    for (cSubDVertex* p : v)
        p->m_point.x -= 4.0f;
    // The shift leaves the quads at x from -4 to -3 and from -2 to -1, wholly on the primary side
    // before their images are made.
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_EQ(s.GetFaces().GetCount(), 4u);
    cSubDEdge* a = v[1]->FindEdgeTo(v[2])->GetTwin()->AsEdge();
    cSubDEdge* b = v[4]->FindEdgeTo(v[7])->GetTwin()->AsEdge();
    ASSERT_TRUE(a->IsMirrored());
    EXPECT_TRUE(s.BridgeEdges(a, b));
    // One bridge on the primary side and one on its image.
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    EXPECT_EQ(v[1]->FindEdgeTo(v[2])->GetFaceCount(), 2u);
    EXPECT_EQ(CheckCage(s), "");
}

TEST(ZipEdges, FacingBoundaryEdgesBecomeOneInteriorEdge)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTwoQuads(s, 1.5f);
    cSubDEdge* a = v[1]->FindEdgeTo(v[2]);
    EXPECT_TRUE(s.ZipEdges(a, v[4]->FindEdgeTo(v[7])));
    // Each end vertex of one edge merges with its counterpart, so 8 vertices become 6 and the two
    // edges count once: 8 - 1 = 7.
    EXPECT_EQ(Count(s), (stCounts{6, 7, 2}));
    EXPECT_EQ(a->GetFaceCount(), 2u);
    // The first edge keeps its place at x = 1 instead of meeting the other halfway at 1.25.
    EXPECT_FLOAT_EQ(v[1]->m_point.x, 1.0f);
    EXPECT_FLOAT_EQ(v[2]->m_point.x, 1.0f);
    EXPECT_TRUE(ConsistentlyOriented(s));
    EXPECT_EQ(CheckCage(s), "");
}

TEST(ZipEdges, AnEdgeWithItselfOrWithAnInteriorEdgeChangesNothing)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDEdge* right = v[2]->FindEdgeTo(v[5]);
    EXPECT_FALSE(s.ZipEdges(right, right));
    EXPECT_FALSE(s.ZipEdges(right, v[1]->FindEdgeTo(v[4])));
    EXPECT_FALSE(s.ZipEdges(nullptr, right));
    EXPECT_EQ(Count(s), (stCounts{6, 7, 2}));
    EXPECT_EQ(CheckCage(s), "");
}
