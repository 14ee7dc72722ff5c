#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <tuple>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr float PageTolerance = 9.9999994e-08f;
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

void Translate(ST_CSubDSurface& s, const tVector3f& offset)
{
    for (cSubDVertex& v : s.GetVertices())
        v.m_point.SetPosition(v.m_point.GetPosition() + offset);
}

std::uint32_t CountBoundaryEdges(const ST_CSubDSurface& s)
{
    std::uint32_t n = 0;
    for (const cSubDEdge& e : s.GetEdges())
        n += e.IsBoundary() ? 1 : 0;
    return n;
}

std::vector<std::tuple<float, float, float>> SortedPositions(const ST_CSubDSurface& s)
{
    std::vector<std::tuple<float, float, float>> out;
    for (const cSubDVertex& v : s.GetVertices())
        out.emplace_back(v.m_point.x, v.m_point.y, v.m_point.z);
    std::sort(out.begin(), out.end());
    return out;
}

// The box [-1, 1]^3 cut at x = 0: the half box and its mirror image, joined on the plane.
void BuildWholeBox(ST_CSubDSurface& s)
{
    cTestSubDSurface left;
    BuildHalfCube(left);
    for (float sign : {1.0f, -1.0f})
        for (const cSubDFace& f : left.GetFaces())
        {
            cSubDVertex* v[4];
            for (int k = 0; k < 4; ++k)
            {
                tVertex<float> p(f.GetCorner(k)->m_point.GetPosition());
                p.x *= sign;
                v[k] = s.AddVertex(p, true, 1e-6f);
            }
            if (sign > 0.0f)
                s.AddFace(v[0], v[1], v[2], v[3]);
            else
                s.AddFace(v[0], v[3], v[2], v[1]);
        }
}

const cSubDVertex* VertexAt(const ST_CSubDSurface& s, float x, float y, float z)
{
    for (const cSubDVertex& v : s.GetVertices())
        if (std::fabs(v.m_point.x - x) < 1e-5f && std::fabs(v.m_point.y - y) < 1e-5f &&
            std::fabs(v.m_point.z - z) < 1e-5f)
            return &v;
    return nullptr;
}
} // namespace

TEST(IncreaseResolution, ClosedCubeStaysClosedAtAnyPlace)
{
    // The page's tolerance only merges identical points, so the seams must come out bit-exact,
    // also where float rounding is coarse and on a cage without symmetric coordinates.
    const tVector3f offsets[] = {{0.0f, 0.0f, 0.0f}, {1000.0f, 1000.0f, 1000.0f}, {1000.3f, 999.7f, 1000.1f}};
    for (const tVector3f& offset : offsets)
    {
        cTestSubDSurface s;
        BuildCube(s);
        Translate(s, offset);
        s.IncreaseResolution(0, PageTolerance, true);
        EXPECT_EQ(s.GetFaces().GetCount(), 24u);
        EXPECT_EQ(s.GetVertices().GetCount(), 26u);
        EXPECT_EQ(s.GetEdges().GetCount(), 48u);
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(CountBoundaryEdges(s), 0u);
        EXPECT_TRUE(s.IsClosed());

        cTestSubDSurface jittered;
        BuildRefinedCube(jittered, 3);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> jitter(-0.1f, 0.1f);
        for (cSubDVertex& v : jittered.GetVertices())
            v.m_point.SetPosition(v.m_point.GetPosition() + offset +
                                  tVector3f(jitter(random), jitter(random), jitter(random)));
        jittered.IncreaseResolution(0, PageTolerance, false);
        EXPECT_EQ(jittered.GetFaces().GetCount(), 4u * 54u);
        EXPECT_EQ(CheckCage(jittered), "");
        EXPECT_EQ(CountBoundaryEdges(jittered), 0u) << offset.x;
    }
}

TEST(IncreaseResolution, CubeCornersMoveByTheCatmullClarkRule)
{
    // The corners of the cube [-1, 1]^3 (valence 3) move to 5/9 of their place, the edge points
    // lie at (3/4, 3/4, 0) and its permutations, the face points at the face centres.
    cTestSubDSurface s;
    BuildCube(s);
    s.IncreaseResolution(0, PageTolerance, false);
    EXPECT_NE(VertexAt(s, 5.0f / 9.0f, 5.0f / 9.0f, 5.0f / 9.0f), nullptr);
    EXPECT_NE(VertexAt(s, 0.75f, 0.75f, 0.0f), nullptr);
    EXPECT_NE(VertexAt(s, 1.0f, 0.0f, 0.0f), nullptr);
}

TEST(IncreaseResolution, FlagsFollowTheCorners)
{
    // A 1 x 1 grid: creased side 0 (corners 0-1), corners 0 and 1 fixed, crease and on-plane.
    for (std::uint32_t mode : {0u, 1u})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
        cSubDFace* f = &*s.GetFaces().begin();
        f->m_edges[0]->m_crease = 1;
        for (int k : {0, 1})
        {
            cSubDVertex* c = f->GetCorner(k);
            c->SetFixed();
            c->m_crease = 1;
            c->SetOnSymmetryPlane();
        }
        s.IncreaseResolution(mode, PageTolerance, false);
        ASSERT_EQ(CheckCage(s), "");
        ASSERT_EQ(s.GetFaces().GetCount(), 4u);
        std::uint32_t creaseEdges = 0;
        for (const cSubDEdge& e : s.GetEdges())
            creaseEdges += e.IsCrease() ? 1 : 0;
        EXPECT_EQ(creaseEdges, 2u);
        // The side-0 point is the midpoint of corners 0 and 1 and takes all three flags; the other
        // side points and the face point take none.
        for (const cSubDVertex& n : s.GetVertices())
        {
            const bool onSide0 = n.m_point.y == 0.0f;
            EXPECT_EQ(n.IsFixed(), onSide0);
            EXPECT_EQ(n.IsCrease(), onSide0);
            EXPECT_EQ(n.IsOnSymmetryPlane(), onSide0);
        }
        EXPECT_NE(VertexAt(s, 0.5f, 0.0f, 0.0f), nullptr);
    }
}

TEST(IncreaseResolution, SelectionRefinesExactlyItsPiece)
{
    // Two separate 2 x 2 grids; each way of selecting something of the first refines its piece
    // only, and the second keeps its old vertex records.
    enum class eSeed
    {
        Face,
        Edge,
        Vertex,
        Nothing
    };
    for (eSeed seed : {eSeed::Face, eSeed::Edge, eSeed::Vertex, eSeed::Nothing})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> first = BuildGrid(s, 2, 2);
        cTestSubDSurface other;
        BuildGrid(other, 2, 2);
        Translate(other, {10.0f, 0.0f, 0.0f});
        s.AppendCopyOf(other);
        for (cSubDVertex& v : s.GetVertices())
            v.m_point.nx = 0.25f; // a record field only an unchanged copy keeps
        switch (seed)
        {
        case eSeed::Face:
            first[4]->m_edges[0]->m_face[0]->SetState(Selected);
            break;
        case eSeed::Edge:
            first[0]->m_edges[0]->SetState(Selected);
            break;
        case eSeed::Vertex:
            first[8]->SetState(Selected);
            break;
        case eSeed::Nothing:
            break;
        }
        s.IncreaseResolution(0, PageTolerance, true);
        EXPECT_EQ(CheckCage(s), "");
        const std::uint32_t expected = seed == eSeed::Nothing ? 32u : 20u;
        EXPECT_EQ(s.GetFaces().GetCount(), expected);
        std::uint32_t kept = 0;
        for (const cSubDVertex& v : s.GetVertices())
        {
            EXPECT_FALSE(v.HasState(Selected));
            kept += v.m_point.nx == 0.25f ? 1 : 0;
            if (v.m_point.x >= 10.0f && seed != eSeed::Nothing)
            {
                EXPECT_EQ(v.m_point.nx, 0.25f);
            }
        }
        EXPECT_EQ(kept, seed == eSeed::Nothing ? 0u : 9u);
    }
}

TEST(IncreaseResolution, SymmetricCageRefinesLikeTheWholeCage)
{
    // The half box x <= 0 mirrored at x = 0 against the same whole box built without symmetry:
    // both refine to the same vertices, the plane acting as no boundary.
    cTestSubDSurface half;
    BuildHalfCube(half);
    half.SetSymmetryPlane(PlaneX0());
    half.RebuildMirroredHalf();
    cTestSubDSurface box;
    BuildWholeBox(box);
    ASSERT_EQ(box.GetFaces().GetCount(), 10u);
    ASSERT_EQ(CountBoundaryEdges(box), 0u);

    half.IncreaseResolution(0, PageTolerance, false);
    box.IncreaseResolution(0, PageTolerance, false);
    EXPECT_EQ(CheckCage(half), "");
    EXPECT_EQ(half.GetFaces().GetCount(), 40u);
    EXPECT_EQ(CountBoundaryEdges(half), 0u);
    const auto a = SortedPositions(half), b = SortedPositions(box);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR(std::get<0>(a[i]), std::get<0>(b[i]), 1e-5f);
        EXPECT_NEAR(std::get<1>(a[i]), std::get<1>(b[i]), 1e-5f);
        EXPECT_NEAR(std::get<2>(a[i]), std::get<2>(b[i]), 1e-5f);
    }
    // Side points between two on-plane corners lie on the plane and carry its flag.
    for (const cSubDVertex& v : half.GetVertices())
        if (std::fabs(v.m_point.x) < 1e-6f)
        {
            EXPECT_TRUE(v.IsOnSymmetryPlane());
        }
}

TEST(IncreaseResolution, SelectionInTheMirroredHalfPicksItsPiece)
{
    // The half box and a separate square, both mirrored; selecting a mirrored face of the box
    // refines the box (5 faces into 20 a side) and copies the square.
    cTestSubDSurface s;
    BuildHalfCube(s);
    const std::vector<cSubDVertex*> square = {AddPoint(s, -10.0f, 0.0f, 0.0f), AddPoint(s, -9.0f, 0.0f, 0.0f),
                                              AddPoint(s, -9.0f, 1.0f, 0.0f), AddPoint(s, -10.0f, 1.0f, 0.0f)};
    AddFace(s, square, 0, 1, 2, 3);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    s.GetFaces().begin()->GetTwin()->AsFace()->SetState(Selected);
    s.IncreaseResolution(0, PageTolerance, true);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 2u * (20u + 1u));
}

TEST(IncreaseResolution, InterpolatingModesCutASquareIntoFour)
{
    for (std::uint32_t mode : {1u, 2u})
    {
        cTestSubDSurface s;
        BuildGrid(s, 1, 1);
        AddPoint(s, 5.0f, 5.0f, 5.0f); // isolated: dropped
        s.IncreaseResolution(mode, PageTolerance, false);
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), 4u);
        EXPECT_EQ(s.GetVertices().GetCount(), 9u);
        for (float x : {0.0f, 0.5f, 1.0f})
            for (float y : {0.0f, 0.5f, 1.0f})
                EXPECT_NE(VertexAt(s, x, y, 0.0f), nullptr) << "mode " << mode << " at " << x << ", " << y;
    }
}

TEST(IncreaseResolution, CollapsingFacesLeaveTheCageAsItWas)
{
    // Cages whose refined points of one new face fall on one vertex, as the page refines them:
    // the refinement is refused whole, the cage stays sound and as it was, and rebuilds.
    struct stCase
    {
        const char* name;
        std::function<void(ST_CSubDSurface&)> build;
    };
    const stCase cases[] = {
        {"quad with two corners at one place",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = {AddPoint(s, 0.0f, 0.0f, 0.0f), AddPoint(s, 0.0f, 0.0f, 0.0f),
                                                  AddPoint(s, 1.0f, 1.0f, 0.0f), AddPoint(s, 0.0f, 1.0f, 0.0f)};
             AddFace(s, v, 0, 1, 2, 3);
         }},
        {"boundary edge extruded by nothing",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
             std::vector<cSubDEdge*> edges = {v[0]->FindEdgeTo(v[1])}, result;
             s.ExtrudeEdges(edges, result, true, false);
         }},
        {"zero-width loop beside a boundary edge",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
             std::vector<cSubDEdge*> loop;
             s.InsertLoopBesideEdge(v[0]->FindEdgeTo(v[2]), 0, loop);
         }},
        {"vertex at no finite place",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
             v[4]->m_point.x = std::numeric_limits<float>::quiet_NaN();
         }},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTestSubDSurface s;
        c.build(s);
        s.RemoveOrphans();
        ASSERT_EQ(CheckCage(s), "");
        const std::uint32_t faces = s.GetFaces().GetCount();
        const std::uint32_t edges = s.GetEdges().GetCount();
        const std::vector<cSubDVertex*> vertices = s.GetVertices().Snapshot();
        EXPECT_FALSE(s.IncreaseResolution(0, PageTolerance, true));
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), faces);
        EXPECT_EQ(s.GetEdges().GetCount(), edges);
        EXPECT_EQ(s.GetVertices().Snapshot(), vertices);
        s.Update(1, true, true, true);
        s.BuildPatches();
    }
}

TEST(IncreaseResolution, PointsOfSeparatePiecesMergeWithinTheTolerance)
{
    // Two unit squares side by side on vertices of their own: their refined points on x = 1 come
    // from different faces and edges but land on one place, so they merge and the two pieces
    // refine into one 4 x 2 grid joined along x = 1.
    for (std::uint32_t mode : {0u, 1u})
    {
        cTestSubDSurface s;
        for (float x0 : {0.0f, 1.0f})
        {
            const std::vector<cSubDVertex*> v = {AddPoint(s, x0, 0.0f, 0.0f), AddPoint(s, x0 + 1.0f, 0.0f, 0.0f),
                                                 AddPoint(s, x0 + 1.0f, 1.0f, 0.0f), AddPoint(s, x0, 1.0f, 0.0f)};
            AddFace(s, v, 0, 1, 2, 3);
        }
        ASSERT_TRUE(s.IncreaseResolution(mode, PageTolerance, false)) << "mode " << mode;
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), 8u);
        EXPECT_EQ(s.GetVertices().GetCount(), 15u);
        EXPECT_EQ(s.GetEdges().GetCount(), 22u);
        EXPECT_EQ(CountBoundaryEdges(s), 12u);
    }
}
