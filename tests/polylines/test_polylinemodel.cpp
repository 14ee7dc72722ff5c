/*
 * Pins down how a polyline's points, bounding box, tag fields and frame behave when they are
 * changed through its own methods and the free functions around it, and how a point is marked as
 * undefined. Tests build a small polyline, often the shared unit square, change it and read the
 * public fields back. The box is worked out on request and then kept, so tests that touch the
 * stored box directly call GetBoundingBox first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "polylines/polylineoperations.h"
#include "polylines/undefinedpoint.h"

namespace
{
using tFloatPolyline = tPolyline<tVertex<float>>;

// The open form has four vertices. The closed one repeats the origin as a fifth, because closure
// means that the two ends coincide and no flag is set for it.
tFloatPolyline Square(bool closed)
{
    tFloatPolyline p;
    for (const tVector3f& v : {tVector3f(0, 0, 0), tVector3f(1, 0, 0), tVector3f(1, 1, 0), tVector3f(0, 1, 0)})
        p.AddPoint3f(v);
    if (closed)
        p.AddPoint3f(tVector3f(0, 0, 0));
    return p;
}

TEST(PolylineModel, NewPolylineIsEmptyWithInvalidBox)
{
    tFloatPolyline p;
    EXPECT_EQ(p.GetCount(), 0u);
    EXPECT_EQ(p.index, -1);
    EXPECT_EQ(p.active, 1);
    const tAlignedBBox<float>& box = p.GetBoundingBox();
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.x, -FLT_MAX);
    // Asking for the box did not make it valid: without vertices it stays inverted, min above max.
    EXPECT_EQ(p.boxValid, 0);
}

TEST(PolylineModel, BoxFollowsAppendsAndAssignmentCopiesItUnchanged)
{
    tFloatPolyline p = Square(false);
    EXPECT_EQ(p.GetBoundingBox().max.x, 1.0f);
    AddPoint(p, tVector3d(5.0, -2.0, 0.0));
    // An append only marks the box stale. The next request rebuilds it, here taking max.x from 1
    // to 5 and min.y from 0 to -2.
    EXPECT_EQ(p.boxValid, 0);
    EXPECT_EQ(p.GetBoundingBox().max.x, 5.0f);
    EXPECT_EQ(p.GetBoundingBox().min.y, -2.0f);

    // Assignment takes the box as it stands, even a stale one.
    p.box.max.x = 42.0f;
    tFloatPolyline q;
    q = p;
    EXPECT_EQ(q.box.max.x, 42.0f);
    EXPECT_EQ(q.boxValid, 1);
    // Self-assignment must not empty the vertex list: four corners and the appended point remain.
    q = q;
    EXPECT_EQ(q.GetCount(), 5u);
    // UpdateBoundingBox recomputes although boxValid is 1, so the planted 42 gives way to the true
    // 5.
    EXPECT_EQ(UpdateBoundingBox(q).max.x, 5.0f);
}

TEST(PolylineModel, InsertPointAtFrontAndAtEnd)
{
    tFloatPolyline p = Square(false);
    InsertPoint(p, 0, tVector3f(9, 9, 9));
    EXPECT_EQ(p.vertices.front().x, 9.0f);
    InsertPoint(p, static_cast<std::uint32_t>(p.GetCount()), tVector3f(7, 7, 7));
    EXPECT_EQ(GetLastVertex(p).x, 7.0f);
    // An index past the end appends instead of failing; the polyline holds six vertices here.
    InsertPoint(p, 1000, tVector3f(6, 6, 6));
    EXPECT_EQ(GetLastVertex(p).x, 6.0f);
    EXPECT_EQ(p.GetCount(), 7u);
    tFloatPolyline empty;
    InsertPoint(empty, 3, tVector3f(1, 2, 3));
    EXPECT_EQ(empty.GetCount(), 1u);
}

TEST(PolylineModel, ClosedTestAndLength)
{
    EXPECT_TRUE(IsClosed(Square(true), 1e-5));
    EXPECT_FALSE(IsClosed(Square(false), 1e-5));
    // Without vertices there are no ends to compare, so the answer is open.
    EXPECT_FALSE(IsClosed(tFloatPolyline(), 1e-5));
    EXPECT_DOUBLE_EQ(GetLength(Square(true)), 4.0);
    tFloatPolyline single;
    single.AddPoint3f(tVector3f(3, 3, 3));
    EXPECT_EQ(GetLength(single), 0.0);
}

// ClearPolyline drops the vertices and word but leaves index, active and flag. ResetPolyline also
// puts index back to -1 and sets active to 0, which differs from a new polyline, where active is
// 1.
TEST(PolylineModel, ClearKeepsTagResetClearsIt)
{
    tFloatPolyline p = Square(false);
    p.index = 7;
    p.word = 3;
    p.flag = 1;
    ClearPolyline(p);
    EXPECT_EQ(p.GetCount(), 0u);
    EXPECT_EQ(p.index, 7);
    EXPECT_EQ(p.word, 0);
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.flag, 1);
    ResetPolyline(p);
    EXPECT_EQ(p.index, -1);
    EXPECT_EQ(p.active, 0);
}

TEST(PolylineModel, FromFloatVerticesCarriesFieldsAndResetsDeviation)
{
    tVertex<float> v(1.5f, 2.5f, 3.5f);
    v.flags = 6;
    v.SetNormal(tVector3f(0, 0, 1));
    v.index = 11;
    v.deviation = 0.25;
    v.red = 200;
    tPolyline<tVertex<double>> d;
    AddPoint(d, tVector3d(9, 9, 9));
    // The conversion replaces the vertex added above, hence a count of 2 and not 3.
    FromFloatVertices(d, {v, v});
    ASSERT_EQ(d.GetCount(), 2u);
    EXPECT_EQ(d.vertices[0].x, 1.5);
    EXPECT_EQ(d.vertices[0].flags, 6u);
    EXPECT_EQ(d.vertices[0].nz, 1.0);
    EXPECT_EQ(d.vertices[0].index, 11u);
    EXPECT_EQ(d.vertices[0].red, 200);
    // The source deviation of 0.25 is not carried over; it starts again at FLT_MAX.
    EXPECT_EQ(d.vertices[0].deviation, FLT_MAX);
}

TEST(PolylineModel, LocalVertexThroughTheFrame)
{
    tFramePolyline<tVertex<float>> p;
    tVertex<float> v(3.0f, 4.0f, 5.0f);
    v.SetNormal(tVector3f(0, 1, 0));
    p.AddVertex(v);
    tVertex<float> local = GetLocalVertex(p, 0);
    EXPECT_EQ(local.x, 3.0f);
    EXPECT_EQ(local.ny, 1.0f);

    tMatrix34d frame;
    frame.SetTranslation(1.0, 1.0, 1.0);
    p.SetFrame(frame);
    local = GetLocalVertex(p, 0);
    // The frame's origin is subtracted from the position, 3 - 1 = 2, while the normal is a
    // direction and ignores the translation.
    EXPECT_EQ(local.x, 2.0f);
    EXPECT_EQ(local.z, 4.0f);
    EXPECT_EQ(local.ny, 1.0f);

    // A quarter turn about z: local x is world y.
    tMatrix34d turn;
    turn.SetAxes(tVector3d(0, 1, 0), tVector3d(-1, 0, 0), tVector3d(0, 0, 1));
    p.SetFrame(turn);
    local = GetLocalVertex(p, 0);
    // Local coordinates are dot products with the frame axes: (0, 1, 0) with (3, 4, 5) gives 4,
    // and (-1, 0, 0) gives -3.
    EXPECT_FLOAT_EQ(local.x, 4.0f);
    EXPECT_FLOAT_EQ(local.y, -3.0f);
    EXPECT_FLOAT_EQ(local.nx, 1.0f);
    ClearFramePolyline(p);
    EXPECT_EQ(p.frameSet, 0);
    EXPECT_TRUE(p.frame.IsIdentity(0.0));
}

TEST(PolylineModel, LongestIndexPrefersFirstAndIgnoresZeroLength)
{
    tPolylineCollection<tFramePolyline<tVertex<float>>> c;
    EXPECT_EQ(GetLongestIndex(c), -1);
    tFramePolyline<tVertex<float>> dot;
    dot.AddPoint3f(tVector3f(1, 1, 1));
    c.Add(dot);
    EXPECT_EQ(GetLongestIndex(c), -1);
    tFramePolyline<tVertex<float>> a;
    a.AddPoint3f(tVector3f(0, 0, 0));
    a.AddPoint3f(tVector3f(2, 0, 0));
    c.Add(a);
    c.Add(a);
    // Both copies have length 2, and a later polyline must be strictly longer to win, so index 1
    // stays ahead of 2.
    EXPECT_EQ(GetLongestIndex(c), 1);
}

TEST(UndefinedPoint, MarkerInXOnly)
{
    tVector3d p(0.0, 5.0, 6.0);
    EXPECT_FALSE(IsUndefinedPoint(p));
    SetUndefinedPoint(p);
    EXPECT_TRUE(IsUndefinedPoint(p));
    EXPECT_EQ(p.y, 5.0);
    EXPECT_EQ(p.z, 6.0);
    EXPECT_TRUE(IsUndefinedPoint(tVector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0)));
    // 1e38 is below FLT_MAX, about 3.4e38, so a huge finite coordinate still counts as defined.
    EXPECT_FALSE(IsUndefinedPoint(tVector3d(1e38, 0, 0)));
    std::vector<tVector3d> v{tVector3d(), tVector3d()};
    InitUndefinedPointVector(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(IsUndefinedPoint(v[0]));
}

TEST(UndefinedPoint, NegationKeepsTheMarker)
{
    tVector3d p(1.0, 2.0, 3.0);
    NegateUnlessUndefined(p);
    EXPECT_EQ(p, tVector3d(-1.0, -2.0, -3.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both markers are tried. Plain negation would turn FLT_MAX into -FLT_MAX, so an undefined
    // point is skipped as a whole and y and z keep their signs too.
    for (const tVector3d& undefined : {tVector3d(FLT_MAX, 1.0, 2.0), tVector3d(nan, 1.0, 2.0)})
    {
        tVector3d q = undefined;
        NegateUnlessUndefined(q);
        EXPECT_TRUE(IsUndefinedPoint(q));
        EXPECT_EQ(q.y, 1.0);
        EXPECT_EQ(q.z, 2.0);
    }
}
} // namespace
