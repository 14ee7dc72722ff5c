/*
 * Exercises sketch primitives as plain values, together with the free functions that select, reset
 * and search their points. Two builders produce the inputs; a spline gets the same positions in
 * its editable list and in its displayed polyline, so a test can change one and check the other.
 * The first test follows the reference count of a stack entity while primitives are copied,
 * assigned and destroyed. The others use small inputs whose distances can be worked out by hand,
 * down to exact thresholds, ties and undefined positions.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "pagegeometry/sketch/primitivepoints.h"

namespace
{
// A host entity that counts its references.
class cCountedEntity : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    // Counts without deleting: the entity lives on the test's stack, so dropping to 0 must not
    // free it.
    ULONG Release() override { return --references; }
    ULONG references = 0;
};

cPrimitive PointAt(double x, double y, double z)
{
    cPrimitive p;
    p.type = cPrimitive::TypePoint;
    p.vertex[0].SetPosition(tVector3d(x, y, z));
    return p;
}

cPrimitive SplineThrough(std::initializer_list<tVector3d> points)
{
    cPrimitive s;
    s.type = cPrimitive::TypeSpline;
    for (const tVector3d& p : points)
    {
        tVertex<double> v;
        v.SetPosition(p);
        s.points.push_back(v);
        s.polyline.AddVertex(v);
    }
    return s;
}
} // namespace

TEST(SketchPrimitive, ConstructsEmptyAndCopiesOwnListsButSharesTheHostEntity)
{
    const cPrimitive fresh;
    EXPECT_EQ(fresh.type, 0);
    EXPECT_EQ(fresh.vertex[3].deviation, FLT_MAX);
    EXPECT_EQ(fresh.flag[0] | fresh.flag[1] | fresh.flag[2] | fresh.flag[3], 0);
    EXPECT_TRUE(fresh.points.empty());
    EXPECT_EQ(fresh.polyline.GetCount(), 0u);

    cCountedEntity entity;
    {
        cPrimitive source = SplineThrough({{0, 0, 0}, {1, 0, 0}});
        source.hostEntity = &entity;
        // Setting hostEntity took one reference and the copy takes a second, while its two lists
        // are its own: the edits below must not reach source.
        cPrimitive copy = source;
        EXPECT_EQ(entity.references, 2u);
        copy.points[0].SetPosition(tVector3d(5, 5, 5));
        copy.polyline.vertices.clear();
        EXPECT_EQ(source.points[0].x, 0.0);
        EXPECT_EQ(source.polyline.GetCount(), 2u);
        EXPECT_EQ(copy.hostEntity, source.hostEntity);
        cPrimitive assigned;
        assigned = copy;
        EXPECT_EQ(entity.references, 3u);
        // Assigning over a primitive must release the host it held, 3 back to 2; the end of the
        // scope drops the last two.
        assigned = fresh;
        EXPECT_EQ(entity.references, 2u);
    }
    EXPECT_EQ(entity.references, 0u);
}

TEST(SketchPrimitivePoints, SelectionCountsOnlyPointFlagZeroAndSplinePoints)
{
    std::vector<cPrimitive> list = {PointAt(0, 0, 0), SplineThrough({{1, 0, 0}, {2, 0, 0}})};
    cPrimitive line;
    line.type = cPrimitive::TypeLine;
    line.flag[0] = 1;
    list.push_back(line);
    EXPECT_FALSE(HasSelectedPrimitivePoint(list)); // a line's flag never counts

    // On a point primitive flag[0] alone marks the selection, so setting flags 1 and 3 changes
    // nothing.
    list[0].flag[1] = list[0].flag[3] = 1;
    EXPECT_FALSE(HasSelectedPrimitivePoint(list));
    list[1].points[1].Select();
    EXPECT_TRUE(HasSelectedPrimitivePoint(list));

    list[1].polyline[0]->Select();
    DeselectAllPrimitivePoints(list);
    EXPECT_FALSE(HasSelectedPrimitivePoint(list));
    // Clearing reaches further than counting: it also resets flags that HasSelectedPrimitivePoint
    // ignores, on the point and on the line.
    EXPECT_EQ(list[0].flag[1], 0);
    EXPECT_EQ(list[2].flag[0], 0);
    EXPECT_TRUE(list[1].polyline[0]->IsSelected()); // the displayed curve is left alone
}

TEST(SketchPrimitivePoints, SelectsStrictlyWithinTheSquaredThresholdAndUndefinedDeselectsAll)
{
    std::vector<cPrimitive> list = {PointAt(0, 0, 0), SplineThrough({{0, 0, 0}, {0.01, 0, 0}}), PointAt(0.1, 0, 0)};
    // The limit is a squared distance: 1e-4 reaches 0.01 far, so the point at 0.1 (squared 0.01)
    // stays out.
    SelectPrimitivePointsNear(list, tVector3d(0, 0, 0), 1e-4);
    EXPECT_EQ(list[0].flag[0], 1);
    EXPECT_TRUE(list[1].points[0].IsSelected());
    EXPECT_FALSE(list[1].points[1].IsSelected()); // squared distance exactly 1e-4 is not below it
    EXPECT_EQ(list[2].flag[0], 0);

    for (double undefined : {double(FLT_MAX), std::numeric_limits<double>::quiet_NaN()})
    {
        // Selects the points at the origin again in each round, so that the undefined position has
        // something to clear.
        SelectPrimitivePointsNear(list, tVector3d(0, 0, 0), 1e-4);
        SelectPrimitivePointsNear(list, tVector3d(undefined, 0, 0), 1e9);
        EXPECT_FALSE(HasSelectedPrimitivePoint(list)); // even the points at the origin
    }

    stPointEditState state;
    state.entries.resize(3);
    state.dragging = true;
    state.startX = state.startY = 2;
    ResetPointEditState(state);
    EXPECT_TRUE(state.entries.empty());
    EXPECT_FALSE(state.dragging);
    EXPECT_EQ(state.startX, -1);
    EXPECT_EQ(state.startY, -1);
}

TEST(SketchPrimitivePoints, NearestPolylinePointSkipsTheExcludedIndexAndPrefersTheLowest)
{
    const cPrimitive spline = SplineThrough({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    std::int32_t index = 5;
    EXPECT_DOUBLE_EQ(FindNearestPolylinePoint(spline.polyline, tVector3d(1, 1, 0), -1, index), 1.0);
    EXPECT_EQ(index, 1);
    // Vertices 1 and 2 coincide, so excluding 1 yields its twin at the same distance. An index
    // that matches no vertex, such as -1 or 99, excludes nothing.
    EXPECT_DOUBLE_EQ(FindNearestPolylinePoint(spline.polyline, tVector3d(1, 1, 0), 1, index), 1.0);
    EXPECT_EQ(index, 2);
    EXPECT_DOUBLE_EQ(FindNearestPolylinePoint(spline.polyline, tVector3d(1, 1, 0), 99, index), 1.0);
    EXPECT_EQ(index, 1);

    const cPrimitive single = SplineThrough({{0, 0, 0}});
    EXPECT_EQ(FindNearestPolylinePoint(single.polyline, tVector3d(0, 0, 0), 0, index), FLT_MAX);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FindNearestPolylinePoint(tPolyline<tVertex<double>>(), tVector3d(0, 0, 0), -1, index), FLT_MAX);
    EXPECT_EQ(index, -1);
}

TEST(SketchPrimitivePoints, ClosestPointOnSegmentReturnsTheUnclampedParameter)
{
    struct stCase
    {
        tVector3f p, a, b;
        // For p = (6, 0, 0) and a segment from 0 to 4, t = 6 * 4 / 16 = 1.5 is returned as it is,
        // while the closest point stops at b, x = 4, at a distance of 2. The short segment, 0.0005
        // squared being 2.5e-7, yields t = 0 and the point a.
        double t, x, distance;
    };
    const stCase cases[] = {
        {{1, 1, 0}, {0, 0, 0}, {4, 0, 0}, 0.25, 1, 1},    // inside
        {{-2, 0, 0}, {0, 0, 0}, {4, 0, 0}, -0.5, 0, 2},   // before a
        {{6, 0, 0}, {0, 0, 0}, {4, 0, 0}, 1.5, 4, 2},     // beyond b
        {{3, 4, 0}, {0, 0, 0}, {0.0005f, 0, 0}, 0, 0, 5}, // |ab|^2 below 1e-6
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 5},       // a = b
    };
    for (const stCase& c : cases)
    {
        double closest[3], distance = -1;
        EXPECT_DOUBLE_EQ(ClosestPointOnSegment(c.p, c.a, c.b, closest, distance), c.t) << c.p.x;
        EXPECT_NEAR(closest[0], c.x, 1e-12);
        EXPECT_NEAR(distance, c.distance, 1e-12);
    }
}
