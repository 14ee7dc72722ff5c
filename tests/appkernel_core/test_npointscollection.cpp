/*
 * Exercises a point collection that welds nearby points, lists triples of its points as triangles
 * and scores how well two triangles fit by a rigid motion. Marks lie in a separate list matched to
 * the vertices by index, while the merge count sits in the vertex and serves as its weight in
 * later averages. Triangles refer to vertices by pointer, and merging or adding points drops the
 * list, so it is built after the points are in place. The scoring calls return 0 for no match and
 * up to 1 for a perfect one, with the transform as an output.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>

#include "appkernel/core/pointcloud/cnpointscollection.h"

namespace
{
// Appends without welding, so a test can place points as close as it likes. AddVertex adds no
// mark, therefore one must be pushed for each vertex or the two lists would no longer correspond
// by index.
tVertex<float>* AddPoint(cNPointsCollection& c, float x, float y, float z, std::uint8_t mark,
                         tVector3f normal = tVector3f(0, 0, 1))
{
    tVertex<float>* v = c.AddVertex(x, y, z, false, 0.0f);
    v->SetNormal(normal);
    cNPointsCollection::SetMergeCount(*v, 1);
    c.GetMarks().push_back(mark);
    return v;
}

// The normal is supplied, not computed. It suits corners that run counter-clockwise in a plane of
// constant z.
tTriangle<tVertex<float>> Triangle(tVertex<float>* a, tVertex<float>* b, tVertex<float>* c)
{
    return tTriangle<tVertex<float>>(a, b, c, tVector3f(0, 0, 1));
}
} // namespace

TEST(NPointsCollection, MergingIntoAnEmptyCollectionCopiesThePointsAndMarks)
{
    cNPointsCollection source, target;
    AddPoint(source, 1, 2, 3, 1);
    AddPoint(source, 4, 5, 6, 0);
    source.GetTriangles().emplace_back();
    // Both sides hold a triangle beforehand, so the empty list at the end shows that the target's
    // own is dropped and the source's is not copied.
    target.GetTriangles().emplace_back();
    // The count does not travel with the point: the copy starts again at 1 and weighs as a single
    // point in later merges.
    cNPointsCollection::SetMergeCount(*source.GetVertex(0), 7);

    target.MergePoints(source, 0.1f);
    ASSERT_EQ(target.GetVertexCount(), 2u);
    EXPECT_EQ(target.GetVertex(1)->GetPosition(), tVector3f(4, 5, 6));
    EXPECT_EQ(target.GetVertex(1)->index, 1u);
    EXPECT_EQ(cNPointsCollection::GetMergeCount(*target.GetVertex(0)), 1u);
    EXPECT_EQ(target.GetMarks(), source.GetMarks());
    EXPECT_TRUE(target.GetTriangles().empty());

    // Merging an empty collection changes nothing, not even the triangle list.
    target.GetTriangles().emplace_back();
    target.MergePoints(cNPointsCollection(), 0.1f);
    EXPECT_EQ(target.GetTriangles().size(), 1u);
}

TEST(NPointsCollection, MergingWeldsWithinTheToleranceAndAveragesByMergeCount)
{
    cNPointsCollection target;
    tVertex<float>* welded = AddPoint(target, 1, 0, 0, 1);
    cNPointsCollection::SetMergeCount(*welded, 2); // the mean of two earlier picks
    AddPoint(target, 10, 0, 0, 1);

    cNPointsCollection incoming;
    // The tolerance is inclusive. With weight 2 on the old point, x becomes (2 * 1 + 4) / 3 = 2
    // and the count 3.
    AddPoint(incoming, 4, 0, 0, 1, tVector3f(1, 0, 0)); // 3 from (1, 0, 0): exactly the tolerance
    // Both points count once, so z becomes 0.5 / 2 = 0.25, and the welded point ends up unmarked.
    AddPoint(incoming, 10, 0, 0.5f, 0);                 // welds, but is not marked
    AddPoint(incoming, 50, 0, 0, 1);                    // far from everything: appended
    // Incoming points are not welded to one another: this one is 0.5 from its predecessor, well
    // inside the tolerance of 3.
    AddPoint(incoming, 50.5f, 0, 0, 0);                 // close to the appended one, still appended
    target.MergePoints(incoming, 3.0f);

    ASSERT_EQ(target.GetVertexCount(), 4u);
    EXPECT_EQ(welded->GetPosition(), tVector3f(2, 0, 0));
    EXPECT_EQ(cNPointsCollection::GetMergeCount(*welded), 3u);
    // (0, 0, 1) twice and (1, 0, 0) once, renormalised.
    EXPECT_NEAR(welded->nx, 1 / std::sqrt(5.0), 1e-6);
    EXPECT_NEAR(welded->nz, 2 / std::sqrt(5.0), 1e-6);
    EXPECT_EQ(target.GetVertex(1)->GetPosition(), tVector3f(10, 0, 0.25f));
    const std::deque<std::uint8_t> marks = {1, 0, 1, 0};
    EXPECT_EQ(target.GetMarks(), marks);
    const tVertex<float>& appended = *target.GetVertex(3);
    EXPECT_EQ(appended.index, 3u);
    EXPECT_EQ(appended.flags, 0u);
    EXPECT_EQ(appended.deviation, FLT_MAX);
    EXPECT_EQ(cNPointsCollection::GetMergeCount(appended), 1u);
    EXPECT_EQ(appended.GetNormal(), tVector3f(0, 0, 1));
    // Averaging moves points and appending adds some, so a box cached earlier could no longer be
    // relied on.
    EXPECT_FALSE(target.IsBoundingBoxValid());
}

TEST(NPointsCollection, TransformedMergeMapsPositionsAndNormals)
{
    cNPointsCollection incoming, target;
    AddPoint(incoming, 1, 0, 0, 1, tVector3f(1, 0, 0));
    tMatrix34d turn;
    // The quarter turn takes (1, 0, 0) to (0, 1, 0) and the translation lifts the position to z =
    // 5. The normal is turned as well, so its y component becomes 1.
    turn.SetRotationAxisAngle(std::numbers::pi / 2, AxisZ3d);
    turn.SetTranslation(0, 0, 5);
    target.MergePointsTransformed(incoming, turn, 0.01f);
    ASSERT_EQ(target.GetVertexCount(), 1u);
    EXPECT_NEAR(target.GetVertex(0)->x, 0.0f, 1e-6);
    EXPECT_NEAR(target.GetVertex(0)->y, 1.0f, 1e-6);
    EXPECT_EQ(target.GetVertex(0)->z, 5.0f);
    EXPECT_NEAR(target.GetVertex(0)->ny, 1.0f, 1e-6);
    // The same point again lands on the first.
    target.MergePointsTransformed(incoming, turn, 0.01f);
    EXPECT_EQ(target.GetVertexCount(), 1u);
    // A weld within the transformed merge raises the count as the plain merge does.
    EXPECT_EQ(cNPointsCollection::GetMergeCount(*target.GetVertex(0)), 2u);
}

TEST(NPointsCollection, BuildTrianglesListsEveryTriple)
{
    cNPointsCollection c;
    // Fewer than three points give no triple, and 0 is returned.
    EXPECT_EQ(c.BuildTriangles(), 0u);
    AddPoint(c, 0, 0, 0, 1);
    AddPoint(c, 1, 0, 0, 1);
    AddPoint(c, 0, 1, 0, 0);
    EXPECT_EQ(c.BuildTriangles(), 1u);
    // A triangle is fixed when all three of its corners are marked; here the marks are 1, 1, 0.
    EXPECT_EQ(c.GetTriangles()[0].fixed, 0);
    c.GetMarks()[2] = 1;
    // The flag is derived from the marks, so it has to be refreshed after they are edited
    // directly.
    c.UpdateTriangleFixedFlags();
    EXPECT_EQ(c.GetTriangles()[0].fixed, 1);

    AddPoint(c, 0, 0, 1, 1);
    // The number of triples is n(n - 1)(n - 2) / 6: 4 * 3 * 2 / 6 = 4 here, and 5 * 4 * 3 / 6 = 10
    // with the fifth point.
    EXPECT_EQ(c.BuildTriangles(), 4u);
    AddPoint(c, 3, 3, 3, 1);
    EXPECT_EQ(c.BuildTriangles(), 10u);

    // The first point's normal against the triple's normal: stored reversed, normal as computed.
    cNPointsCollection flipped;
    AddPoint(flipped, 0, 0, 0, 0, tVector3f(0, 0, -1));
    AddPoint(flipped, 1, 0, 0, 0);
    AddPoint(flipped, 0, 1, 0, 0);
    ASSERT_EQ(flipped.BuildTriangles(), 1u);
    // The corners are stored as 2, 1, 0 while the normal stays that of 0, 1, 2. A normal
    // recomputed from the stored order would point the other way, so the two must not be assumed
    // to agree.
    const auto& t = flipped.GetTriangles()[0].triangle;
    EXPECT_EQ(t.corners[0], flipped.GetVertex(2));
    EXPECT_EQ(t.corners[2], flipped.GetVertex(0));
    EXPECT_EQ(t.normal, tVector3f(0, 0, 1));
}

TEST(NPointsCollection, BuildTrianglesRefusesCollectionsTooLargeToList)
{
    cNPointsCollection c;
    // The inclusive bound adds one point more than the limit. The y values keep the points off a
    // common line, so the 0 comes from their number. The refusal is complete: no partial list is
    // left behind.
    for (unsigned i = 0; i <= cNPointsCollection::MaxTrianglePoints; ++i)
        AddPoint(c, float(i), float(i * i % 17), 0, 0);
    EXPECT_EQ(c.BuildTriangles(), 0u);
    EXPECT_TRUE(c.GetTriangles().empty());
}

TEST(NPointsCollection, TriangleMatchScores)
{
    cNPointsCollection a, b;
    tVertex<float>* a0 = AddPoint(a, 0, 0, 0, 1);
    tVertex<float>* a1 = AddPoint(a, 4, 0, 0, 1);
    tVertex<float>* a2 = AddPoint(a, 0, 3, 0, 1);
    // The sides 4, 5 and 3 all differ by far more than the tolerance, so their lengths allow one
    // pairing of corners.
    const auto ta = Triangle(a0, a1, a2);
    tMatrix34d t;

    // Itself: identity and a perfect score.
    EXPECT_DOUBLE_EQ(a.ScoreTriangleMatch(ta, ta, 0.1, t), 1.0);
    EXPECT_TRUE(t.IsIdentity(1e-9));

    // A moved copy with its corners listed in another order: found through the side order.
    tMatrix34d move;
    move.SetRotationAxisAngle(0.5, AxisZ3d);
    move.SetTranslation(10, -2, 1);
    tVertex<float>* corner[3];
    for (int k = 0; k < 3; ++k)
    {
        // Corner k of the copy comes from corner k + 1 of the original, so pairing equal positions
        // in the lists would fail. The default normal (0, 0, 1) remains right, as the turn is
        // about z.
        const tVertex<float>* source = ta.corners[(k + 1) % 3];
        const tVector3d p = move.TransformPoint(tVector3d(source->GetPosition()));
        corner[k] = AddPoint(b, float(p.x), float(p.y), float(p.z), 1);
    }
    const auto tb = Triangle(corner[0], corner[1], corner[2]);
    // The moved corners were rounded to float, hence the looser bound than for the triangle
    // against itself.
    EXPECT_NEAR(a.ScoreTriangleMatch(ta, tb, 0.1, t), 1.0, 1e-4);
    // The transform leads from the first triangle to the second.
    EXPECT_NEAR(t.TransformPoint(tVector3d(4, 0, 0)).x, move.TransformPoint(tVector3d(4, 0, 0)).x, 1e-5);

    // A corner off by 0.06 of a tolerance 0.1: below 0.5 altogether, so no match.
    corner[0]->x += 0.06f;
    EXPECT_EQ(a.ScoreTriangleMatch(ta, tb, 0.1, t), 0.0);
    // Each change is undone before the next case, so that every zero has a single cause.
    corner[0]->x -= 0.06f;
    // Normals more than about 45 degrees apart.
    corner[1]->SetNormal(tVector3f(0, 0.8f, 0.6f));
    EXPECT_EQ(a.ScoreTriangleMatch(ta, tb, 0.1, t), 0.0);
    corner[1]->SetNormal(tVector3f(0, 0, 1));
    // A deleted corner measures nothing.
    corner[2]->SetInvalid(true);
    EXPECT_EQ(a.ScoreTriangleMatch(ta, tb, 0.1, t), 0.0);
    corner[2]->SetInvalid(false);
    // A different size.
    const auto bigger = Triangle(a0, a1, AddPoint(a, 0, 3.5f, 0, 1));
    EXPECT_EQ(a.ScoreTriangleMatch(ta, bigger, 0.1, t), 0.0);
}

TEST(NPointsCollection, TriangleCorrespondenceScores)
{
    cNPointsCollection a, b;
    tVertex<float>* a0 = AddPoint(a, 0, 0, 0, 1);
    tVertex<float>* a1 = AddPoint(a, 4, 0, 0, 1);
    // Unmarked, which leaves the side from a0 to a1 as the one with both ends marked.
    tVertex<float>* a2 = AddPoint(a, 0, 3, 0, 0);
    const auto ta = Triangle(a0, a1, a2);
    // B: the same triangle shifted, corners rotated by one place.
    tVertex<float>* b0 = AddPoint(b, 5, 3, 0, 0);
    tVertex<float>* b1 = AddPoint(b, 5, 0, 0, 1);
    tVertex<float>* b2 = AddPoint(b, 9, 0, 0, 1);
    const auto tb = Triangle(b0, b1, b2);
    tMatrix34d t;
    // A's marked side 0 (length 4) pairs with B's side 1.
    EXPECT_NEAR(a.ScoreTriangleCorrespondence(ta, tb, b.GetMarks(), 0.1, t), 1.0, 1e-6);
    EXPECT_NEAR(t.GetTranslation().x, 5.0, 1e-6);

    // Opposed normals at every corner: no pairing passes the normal check.
    for (tVertex<float>* v : {b0, b1, b2})
        v->SetNormal(tVector3f(0, 0, -1));
    EXPECT_EQ(a.ScoreTriangleCorrespondence(ta, tb, b.GetMarks(), 0.1, t), 0.0);

    // A degenerate triangle.
    const auto line = Triangle(a0, a1, AddPoint(a, 8, 0, 0, 1));
    // All corners are marked and the triangle is compared with itself, so the missing area is what
    // yields 0.
    EXPECT_EQ(a.ScoreTriangleCorrespondence(line, line, a.GetMarks(), 0.1, t), 0.0);
}

TEST(NPointsCollection, AddPointAppendsAtOrBelowZeroTolerance)
{
    for (const float tolerance : {0.0f, -0.1f})
    {
        cNPointsCollection c;
        const tVector3f p(1, 2, 3), n(0, 0, 1);
        tVertex<float>* first = c.AddPoint(p, n, 1, tolerance);
        // The same position again, at distance 0: a tolerance of zero or less switches welding off
        // altogether, even for exact duplicates.
        tVertex<float>* second = c.AddPoint(p, n, 0, tolerance);
        ASSERT_NE(first, second) << tolerance;
        EXPECT_EQ(c.GetVertexCount(), 2u);
        EXPECT_EQ(second->index, 1u);
        EXPECT_EQ(second->GetNormal(), n);
        const std::deque<std::uint8_t> marks = {1, 0};
        EXPECT_EQ(c.GetMarks(), marks);
    }
}

TEST(NPointsCollection, AddPointWithinTheToleranceReturnsTheLowestIndexAndOverwritesItsMark)
{
    for (const bool indexed : {false, true})
    {
        cNPointsCollection c;
        // Merging mode is entered before the first point, so that the index sees every point
        // added.
        if (indexed)
            c.BeginVertexMerging();
        tVertex<float>* zeroNormal = c.AddPoint(tVector3f(0, 0, 0), tVector3f(0, 0, 0), 1, 0.5f);
        // 0.4 from the first point with a tolerance of 0.3, hence a new vertex.
        tVertex<float>* near = c.AddPoint(tVector3f(0.4f, 0, 0), tVector3f(1, 0, 0), 1, 0.3f);
        ASSERT_NE(zeroNormal, near);
        // Placed by hand to show that AddPoint drops the triangles even when it finds an existing
        // point and adds none.
        c.GetTriangles().emplace_back();

        // 0.2 from the second point and 0.2 from the first: without the index the scan takes the
        // lower index; the first also takes the new normal, as its own is zero.
        tVertex<float>* found = c.AddPoint(tVector3f(0.2f, 0, 0), tVector3f(0, 1, 0), 7, 0.25f);
        EXPECT_EQ(c.GetVertexCount(), 2u) << indexed;
        // With the index, either of the two points may be returned, so these checks apply to the
        // plain scan.
        if (!indexed)
        {
            EXPECT_EQ(found, zeroNormal);
            EXPECT_EQ(found->GetNormal(), tVector3f(0, 1, 0));
            EXPECT_EQ(c.GetMarks()[0], 7);
        }
        EXPECT_TRUE(c.GetTriangles().empty());

        // A found point with a normal of its own keeps it.
        tVertex<float>* again = c.AddPoint(tVector3f(0.4f, 0, 0), tVector3f(0, 0, 1), 3, 0.01f);
        EXPECT_EQ(again, near);
        EXPECT_EQ(again->GetNormal(), tVector3f(1, 0, 0));
        EXPECT_EQ(c.GetMarks()[1], 3);
    }
}

TEST(NPointsCollection, ClearEmptiesEverythingAndRestartsTheNumbering)
{
    cNPointsCollection c;
    c.AddPoint(tVector3f(1, 0, 0), tVector3f(0, 0, 1), 1, -1.0f);
    c.AddPoint(tVector3f(2, 0, 0), tVector3f(0, 0, 1), 1, -1.0f);
    c.BuildTriangles();
    c.GetCandidates().emplace_back();
    c.Clear();
    EXPECT_EQ(c.GetVertexCount(), 0u);
    EXPECT_TRUE(c.GetMarks().empty());
    EXPECT_TRUE(c.GetTriangles().empty());
    EXPECT_TRUE(c.GetCandidates().empty());
    // Numbering follows the emptied list: the new point gets 0, not 2.
    EXPECT_EQ(c.AddPoint(tVector3f(3, 0, 0), tVector3f(0, 0, 1), 0, -1.0f)->index, 0u);
}
