// Composite and scene sketches: children accepted, numbered and found again, mid points, copies,
// the frame normalisation that keeps every child in place in the world, extents, and the records
// of both sketches with their failure on a child that cannot be read.

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tellipse.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/sketches/zd_sketch.h"
#include "sketch/stream/curvefactory.h"
#include "sketch/stream/curvetypeguids.h"
#include "streams/cmemorybinstream.h"

using namespace curvetest;

namespace
{
using tBytes = std::vector<std::uint8_t>;

// Returns a bare pointer because a sketch takes over a curve it accepts. A curve that is not
// added, or is refused, still belongs to the caller.
ST_TLineCurve* Line(const tVector3d& a, const tVector3d& b, const tMatrix34d& frame = tMatrix34d())
{
    auto* line = new ST_TLineCurve;
    EXPECT_TRUE(line->Set(a, b, frame, 0.0f));
    return line;
}

// A line, an arc, an ellipse and a spline, all in the given frame.
void FillSketch(ST_TSketch& sketch, const tMatrix34d& frame)
{
    // The sketch and its children all use the same frame, so the children's local points can be
    // read as sketch coordinates. A failing ASSERT below leaves only this function, not the test
    // that called it.
    sketch.SetFrame(frame);
    ASSERT_TRUE(sketch.AddCurve(Line({0, 0, 0}, {4, 0, 0}, frame)));
    auto* arc = new ST_TArcCurve;
    // Half a circle of radius 1 about {4, 1, 0}. It starts where the line ends, and the spline
    // leads from its end back to the origin, so the three form a closed outline with the ellipse
    // outside it.
    ASSERT_TRUE(arc->SetThreePoints({4, 0, 0}, {5, 1, 0}, {4, 2, 0}, frame, false));
    ASSERT_TRUE(sketch.AddCurve(arc));
    auto* ellipse = new ST_TEllipse;
    ASSERT_TRUE(ellipse->SetFromThreePoints(frame, {2, 5, 0}, {4, 5, 0}, {2, 6, 0}));
    ASSERT_TRUE(sketch.AddCurve(ellipse));
    auto* spline = new ST_TSplineCurve;
    // SetThroughLocalPoints takes no frame, so it has to be set on the spline separately. Every
    // curve gets its geometry before AddCurve, which refuses invalid curves.
    spline->SetFrame(frame);
    ASSERT_TRUE(spline->SetThroughLocalPoints(Points({{4, 2, 0}, {2, 3, 0}, {1, 2.5, 0}, {0, 0, 0}}), false));
    ASSERT_TRUE(sketch.AddCurve(spline));
}

// The distance of every child from a few world probes around the sketch: equal lists mean the
// children did not move in the world.
std::vector<double> WorldDistances(const ST_TSketch& sketch, const tMatrix34d& probeFrame)
{
    // The probes are written in the coordinates of probeFrame and taken to the world from there.
    // Passing the moved frame after a transform therefore moves the probes along with the sketch,
    // and the distances must remain equal.
    std::vector<double> distances;
    for (std::uint32_t i = 0; i < sketch.GetCurveCount(); ++i)
        for (const tVector3d& probe : {tVector3d(-1, -1, 0.5), tVector3d(3, 1, -0.5), tVector3d(5, 4, 0.25),
                                       tVector3d(1, 6, 0), tVector3d(2, 2, 1)})
            distances.push_back(sketch.GetCurve(i)->DistanceToPoint(tVector3f(probeFrame.TransformPoint(probe))));
    return distances;
}

void ExpectSameDistances(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
    // The sizes are checked with ASSERT because the loop indexes both lists. Five probes per child
    // are stored in a row, so entry 12 is child 2, probe 2.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "child " << i / 5 << " probe " << i % 5;
}

// Writes the curve to memory. The bytes begin with the type's GUID, which ReadSceneSketch and
// ReadCurveRecord both expect first.
tBytes Record(const ST_ICurve& curve)
{
    cMemoryBinStream stream;
    EXPECT_TRUE(curve.Write(stream));
    return stream.TakeBytes();
}

// Reads a scene sketch record the way the scene format does: GUID, then the sketch's own read.
std::unique_ptr<ZD_Sketch> ReadSceneSketch(const tBytes& bytes, bool& ok)
{
    cMemoryBinStream stream(bytes);
    GUID type;
    auto sketch = std::make_unique<ZD_Sketch>();
    // The order matters: the GUID is compared only after it was read, and the body is read only
    // when the type fits. The end-of-stream test fails a record with bytes left over. The sketch
    // is returned in any case, so a test can look at its state after a failure.
    ok = stream.Read(&type, 16, nullptr) && type == SketchCurveGUID &&
         sketch->Read(stream, CurveStreamVersion, CurveStreamRevision) && stream.IsEOF();
    return sketch;
}
} // namespace

TEST(Sketch, HoldsEveryKindOfCurveAndFindsThemById)
{
    ZD_Sketch sketch;
    FillSketch(sketch, TurnedFrame(0.3, {1, 2, 3}));
    ASSERT_EQ(sketch.GetCurveCount(), 4u);
    EXPECT_TRUE(sketch.IsValid());
    // Returns the next free number: four children from 10 take 10 to 13. The sketch takes none for
    // itself and remains at -1.
    EXPECT_EQ(sketch.AssignIds(10), 14u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sketch.GetCurve(i)->GetId(), static_cast<std::int32_t>(10 + i));
        EXPECT_EQ(sketch.GetCurveById(10 + i), sketch.GetCurve(i));
    }
    EXPECT_EQ(sketch.GetCurveById(14), nullptr);
    EXPECT_EQ(sketch.GetCurve(4), nullptr);
    EXPECT_EQ(sketch.GetId(), -1);
    EXPECT_TRUE(sketch.GetCurve(3)->IsSpline());
}

TEST(Sketch, NestedSketchesNumberTheirChildrenInPlace)
{
    ST_TSketch sketch;
    ST_ICurve* a = Line({0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = Line({1, 0, 0}, {1, 1, 0});
    ASSERT_TRUE(sketch.AddCurve(a));
    ASSERT_TRUE(sketch.AddCurve(b));
    // The refusal leaves the nested sketch with the test, so it can be filled and added again
    // below. Only the accepted AddCurve hands it over.
    auto* nested = new ST_TSketch;
    // An empty sketch is not valid, so it is refused as a child.
    EXPECT_FALSE(sketch.AddCurve(nested));
    ST_ICurve* c = Line({1, 1, 0}, {0, 1, 0});
    ST_ICurve* d = Line({0, 1, 0}, {0, 0, 0});
    ASSERT_TRUE(nested->AddCurve(c));
    ASSERT_TRUE(nested->AddCurve(d));
    ASSERT_TRUE(sketch.AddCurve(nested));
    // The nested sketch uses up no number of its own. Its children continue the count at the place
    // where it stands, and GetCurveById finds them through the outer sketch.
    EXPECT_EQ(sketch.AssignIds(0), 4u);
    EXPECT_EQ(a->GetId(), 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(c->GetId(), 2);
    EXPECT_EQ(d->GetId(), 3);
    EXPECT_EQ(sketch.GetCurveById(3), d);
    // Numbers are separate from ids but are given out in the same order: 5, 6, 7, 8, with 9 as the
    // next free one.
    EXPECT_EQ(sketch.AssignNumbers(5), 9u);
    EXPECT_EQ(d->GetNumber(), 8);
}

TEST(Sketch, RefusesNullAndInvalidCurves)
{
    ST_TSketch sketch;
    EXPECT_FALSE(sketch.AddCurve(nullptr));
    ST_TLineCurve empty;
    EXPECT_FALSE(sketch.AddCurve(&empty));
    // A sketch is also refused as its own child. It is still empty here and thus not valid either.
    EXPECT_FALSE(sketch.AddCurve(&sketch));
    EXPECT_EQ(sketch.GetCurveCount(), 0u);
}

TEST(Sketch, MidPointIsTheMeanOfTheChildrenNotExcluded)
{
    ST_TSketch sketch;
    ST_ICurve* a = Line({0, 0, 0}, {2, 0, 0});
    ST_ICurve* b = Line({0, 2, 0}, {2, 2, 0});
    ASSERT_TRUE(sketch.AddCurve(a));
    ASSERT_TRUE(sketch.AddCurve(b));
    // The mean of the children's own mid points {1, 0, 0} and {1, 2, 0}. Excluding the second
    // child leaves only the first.
    ExpectNear(sketch.GetMidPoint(), {1, 1, 0});
    b->SetExcluded(true);
    ExpectNear(sketch.GetMidPoint(), {1, 0, 0});
    a->SetExcluded(true);
    // With every child excluded there is nothing to divide by, and the answer must be exactly the
    // origin instead of NaN.
    ExpectNear(sketch.GetMidPoint(), {0, 0, 0}, 0.0);
}

TEST(Sketch, DetachGivesAChildBackAndRemoveDestroysIt)
{
    ST_TSketch sketch;
    ST_ICurve* a = Line({0, 0, 0}, {2, 0, 0});
    ST_ICurve* b = Line({0, 2, 0}, {2, 2, 0});
    ASSERT_TRUE(sketch.AddCurve(a));
    ASSERT_TRUE(sketch.AddCurve(b));
    // Detaching ends the sketch's ownership without destroying the curve, so the unique_ptr takes
    // over at once. The raw pointer a remains usable through it.
    sketch.DetachCurve(a);
    std::unique_ptr<ST_ICurve> owned(a);
    ASSERT_EQ(sketch.GetCurveCount(), 1u);
    EXPECT_EQ(sketch.GetCurve(0), b);
    // A curve that is not a child is left alone.
    sketch.RemoveCurve(owned.get());
    EXPECT_TRUE(owned->IsValid());
    // This child is destroyed with the call, so b must not be used afterwards.
    sketch.RemoveCurve(b);
    EXPECT_EQ(sketch.GetCurveCount(), 0u);
}

TEST(Sketch, CopyMakesEveryChildAgain)
{
    ZD_Sketch source;
    FillSketch(source, TurnedFrame(-0.4, {0, 1, 0}));
    ST_TSketch copy;
    copy.Assign(source);
    ASSERT_EQ(copy.GetCurveCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        // The children must be new objects, as both sketches destroy their own. The type is
        // compared as well, because each copy has to be of the same class as its source.
        EXPECT_NE(copy.GetCurve(i), source.GetCurve(i));
        EXPECT_TRUE(IsSameCurveType(*copy.GetCurve(i), *source.GetCurve(i)));
    }
    // A tolerance of 0 is possible because the copy does not go through a stream and so nothing is
    // rounded to float.
    ExpectSameDistances(WorldDistances(copy, copy.GetFrame()), WorldDistances(source, source.GetFrame()), 0.0);
}

TEST(Sketch, TransformNormalisesTheFrameAndKeepsEveryChildInTheWorld)
{
    // A sketch plane containing world Z (normal along world Y) and a horizontal one.
    tMatrix34d vertical;
    // The y axis points down on purpose. A normalised frame has its y axis along world Z, so this
    // one must really be turned and cannot pass by being left alone.
    vertical.SetAxes({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    vertical.SetTranslation({3, 1, 2});
    const tMatrix34d horizontal = TurnedFrame(0.9, {1, 2, 5});
    for (const bool isHorizontal : {false, true})
    {
        const tMatrix34d& start = isHorizontal ? horizontal : vertical;
        // Kind 0 has its frame normalised after a transform. Kind 1 keeps exactly the product t *
        // start.
        for (std::int32_t kind : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " horizontal " << isHorizontal);
            ZD_Sketch sketch;
            sketch.SetKind(kind);
            FillSketch(sketch, start);
            sketch.GetSketchPoints().push_back({1, 2, 3});
            const tMatrix34d t = TurnedFrame(0.5, {-2, 4, 1});
            const std::vector<double> before = WorldDistances(sketch, start);
            sketch.Transform(t);
            // The probes use t * start and not the sketch's new frame. That frame may have been
            // turned within the plane, and the probes would then have moved differently from the
            // children.
            ExpectSameDistances(WorldDistances(sketch, t * start), before, 1e-4);
            // The sketch points are held in world coordinates, so t applies to them directly,
            // whatever happens to the frame.
            ExpectNear(tVector3d(sketch.GetSketchPoints()[0]), t.TransformPoint(tVector3d(1, 2, 3)), 1e-5);
            const tMatrix34d& frame = sketch.GetFrame();
            // The plane itself moves with t in every case.
            ExpectNear(frame.GetAxisZ(), t.RotateVector(start.GetAxisZ()), 1e-12);
            if (kind == 1)
            {
                const tMatrix34d kept = t * start;
                for (int i = 0; i < 12; ++i)
                    EXPECT_NEAR(frame.e[i], kept.e[i], 1e-12) << i;
                // The checks below describe a normalised frame and do not hold for kind 1.
                continue;
            }
            if (!isHorizontal)
                ExpectNear(frame.GetAxisY(), {0, 0, 1}, 1e-12);
            else
                EXPECT_NEAR(frame.GetAxisX().Dot(AxisX3d), 1.0, 1e-12);
            // The origin is the foot of the world origin on the plane.
            const tVector3d origin = frame.GetTranslation();
            // The foot of the perpendicular from the world origin lies along the normal, so the
            // cross product of the two is zero. This also holds when the plane passes through the
            // origin.
            EXPECT_NEAR(CrossProduct(origin, frame.GetAxisZ()).Length(), 0.0, 1e-9);
            for (std::uint32_t i = 0; i < sketch.GetCurveCount(); ++i)
                EXPECT_EQ(sketch.GetCurve(i)->GetFrame().e[3], frame.e[3]);
        }
    }
}

TEST(Sketch, ExtentsPlaceTheChildBoxesInTheWorld)
{
    ZD_Sketch sketch;
    tAlignedBBox<float> box;
    // Without children or polylines there is nothing to enclose, and the box comes back invalid.
    EXPECT_FALSE(sketch.GetExtents(box).IsValid());
    tSectionPolyline section;
    section.AddPoint3f({1, 2, 3});
    section.AddPoint3f({-1, 5, 0});
    sketch.GetPolylines().Add(section);
    // Without children the box is spanned by the polyline points, axis by axis: x from -1 to 1, y
    // from 2 to 5, z from 0 to 3.
    sketch.GetExtents(box);
    ExpectNear(tVector3d(box.min), {-1, 2, 0}, 0.0);
    ExpectNear(tVector3d(box.max), {1, 5, 3}, 0.0);

    const tMatrix34d frame = TurnedFrame(0.0, {10, 0, 0});
    ASSERT_TRUE(sketch.AddCurve(Line({0, 0, 0}, {4, 1, 0}, frame)));
    sketch.SetFrame(frame);
    // Once there is a child the polylines no longer count, or the box would reach beyond y 1. The
    // child's local box, 0 to 4 in x, is shifted by the frame's 10.
    sketch.GetExtents(box);
    ExpectNear(tVector3d(box.min), {10, 0, 0}, 1e-6);
    ExpectNear(tVector3d(box.max), {14, 1, 0}, 1e-6);
}

TEST(Sketch, SceneSketchRoundTripsWithItsSplineHandles)
{
    ZD_Sketch sketch;
    FillSketch(sketch, TurnedFrame(0.3, {1, 2, 3}));
    sketch.SetSectionSketch(true);
    // Child 2 is the only one without the flag. That is enough for the written flag to be false,
    // although the sketch's own flag was set just before.
    for (std::uint32_t i = 0; i < 4; ++i)
        sketch.GetCurve(i)->SetSectionSketch(i != 2);
    EXPECT_FALSE(sketch.GetWrittenSectionSketchFlag());
    const tBytes bytes = Record(sketch);
    bool ok = false;
    const std::unique_ptr<ZD_Sketch> read = ReadSceneSketch(bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read->GetCurveCount(), 4u);
    EXPECT_FALSE(read->IsSectionSketch());
    // Points pass through float on the way.
    ExpectSameDistances(WorldDistances(*read, read->GetFrame()), WorldDistances(sketch, sketch.GetFrame()), 1e-5);
    // The distances only show that the curve's shape survived. The control points are compared as
    // well, because the handles have to come back where they were for later edits.
    std::vector<tVector3d> written, again;
    sketch.GetCurve(3)->AsSpline()->GetControlPointPositions(written);
    read->GetCurve(3)->AsSpline()->GetControlPointPositions(again);
    ASSERT_EQ(written.size(), again.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ExpectNear(again[i], written[i], 1e-5);

    // Every child set makes the read sketch a section sketch, whatever its own flag said.
    sketch.GetCurve(2)->SetSectionSketch(true);
    // The opposite case: the sketch's own flag is off while all four children have theirs on, and
    // the children decide.
    sketch.SetSectionSketch(false);
    ASSERT_TRUE(ReadSceneSketch(Record(sketch), ok)->IsSectionSketch());
    ASSERT_TRUE(ok);
}

TEST(Sketch, ARecordThatCannotBeReadFailsTheSketch)
{
    ZD_Sketch sketch;
    FillSketch(sketch, tMatrix34d());
    tBytes bytes = Record(sketch);
    bool ok = true;
    // Starts after the 16 bytes of the GUID, so the type is always recognised and the failure has
    // to come from the body. Steps of 7 cut the record at many places, inside values as well as
    // between them.
    for (std::size_t size = 16; size < bytes.size(); size += 7)
    {
        ReadSceneSketch(tBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), ok);
        EXPECT_FALSE(ok) << size;
    }
    // An unknown GUID on the first child: nothing after it can be trusted, both readers fail.
    const std::size_t firstChild = 16 + 4 + 96 + 72 + 4 + 4 + 4;
    // Flipping one bit is enough to make the GUID unknown while the length of the record is
    // unchanged.
    bytes[firstChild + 5] ^= 0x40;
    const std::unique_ptr<ZD_Sketch> read = ReadSceneSketch(bytes, ok);
    EXPECT_FALSE(ok);
    // The children after the bad one are not read either, so the sketch is left empty and not half
    // filled.
    EXPECT_EQ(read->GetCurveCount(), 0u);
    cMemoryBinStream stream(bytes);
    EXPECT_EQ(ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision), nullptr);
}

TEST(Sketch, CompositeRecordRoundTripsThroughTheFactory)
{
    ST_TSketch sketch;
    FillSketch(sketch, TurnedFrame(1.1, {0, 0, 2}));
    // The factory reads the GUID itself and makes the class that belongs to it, so the record goes
    // in whole, unlike in ReadSceneSketch.
    cMemoryBinStream stream(Record(sketch));
    const std::unique_ptr<ST_ICurve> read = ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision);
    ASSERT_NE(read, nullptr);
    // Every byte must have been used, otherwise a record following this one in a stream would be
    // read from the wrong place.
    EXPECT_TRUE(stream.IsEOF());
    ASSERT_TRUE(read->IsSketch());
    ASSERT_EQ(read->GetCurveCount(), 4u);
    ExpectSameDistances(WorldDistances(*read->AsSketch(), read->GetFrame()), WorldDistances(sketch, sketch.GetFrame()),
                        1e-5);

    // A sketch without children writes its common block and a zero count.
    ST_TSketch empty;
    // An empty sketch is refused as a child, yet it can be written on its own.
    EXPECT_EQ(Record(empty).size(), 16u + 4 + 96 + 72 + 4 + 4 + 4);
}
