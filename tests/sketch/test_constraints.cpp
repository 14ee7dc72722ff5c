// Sketch constraints: the add rules, the angle label, the records' byte images (every type,
// whole-curve ones included, and the bytes the system does not read), the scene sketch keeping its
// constraints consistent with its children, collection at curve ends and applying constraints.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/constraints/td_constrainscontainer.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/sketches/zd_sketch.h"

using namespace curvetest;

namespace
{
using tImage = std::array<std::uint8_t, TD_Constrain::ImageSize>;

// The sketch takes the line over in AddCurve, so the returned pointer is borrowed and must not be
// deleted. The order of these calls fixes the child numbers that the image tests look up with
// GetCurve.
ST_TLineCurve* AddLine(ST_TSketch& sketch, const tVector3d& a, const tVector3d& b)
{
    auto* line = new ST_TLineCurve;
    EXPECT_TRUE(line->Set(a, b, sketch.GetFrame(), 0.0f));
    EXPECT_TRUE(sketch.AddCurve(line));
    return line;
}

// The upper half of the unit circle. Its key points are 0 for the start, 1 for the mid point, 2
// for the end and 3 for the centre, and the tests below use these numbers as constraint indices.
ST_TArcCurve* AddArc(ST_TSketch& sketch)
{
    auto* arc = new ST_TArcCurve;
    EXPECT_TRUE(arc->SetThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, sketch.GetFrame(), false));
    EXPECT_TRUE(sketch.AddCurve(arc));
    return arc;
}

// An index of -1 means the whole curve instead of a key point. Fields not passed here, such as
// value, label, side and the references, keep their defaults until a test sets them.
TD_Constrain Make(std::int32_t type, ST_ICurve* a, std::int32_t i, ST_ICurve* b, std::int32_t j)
{
    TD_Constrain c;
    c.type = type;
    c.first = a;
    c.firstIndex = i;
    c.second = b;
    c.secondIndex = j;
    return c;
}
} // namespace

TEST(Constraints, AddRules)
{
    ZD_Sketch sketch;
    ST_ICurve* a = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = AddLine(sketch, {1, 0, 0}, {1, 1, 0});
    ST_ICurve* arc = AddArc(sketch);
    // The rows build on each other, because each accepted constraint stays in the container: the
    // two repeats of the join are refused on account of the row before them. Type 1 is refused
    // here, though AddRead takes it. A type 13 may name the arc's end (index 2) but not its centre
    // (index 3).
    const struct
    {
        TD_Constrain c;
        bool added;
    } cases[] = {
        {Make(0, a, 0, b, 0), false},    {Make(1, a, 0, nullptr, -1), false},
        {Make(24, a, 0, b, 0), false},   {Make(2, a, 0, a, 1), false},
        {Make(21, a, 0, a, 1), false},   {Make(13, a, 0, a, 1), false},
        {Make(13, a, 0, arc, 3), false}, {Make(2, a, 1, b, 0), true},
        {Make(2, b, 0, a, 1), false}, // the same join, sides exchanged
        {Make(2, a, 1, b, 0), false}, // the same join again
        {Make(13, a, 0, arc, 2), true},  {Make(5, a, -1, b, -1), true},
        {Make(23, a, 0, b, 1), true},
    };
    TD_ConstrainsContainer& container = sketch.GetConstraints();
    for (const auto& c : cases)
        EXPECT_EQ(container.Add(c.c), c.added) << c.c.type;
    EXPECT_EQ(container.GetCount(), 4u);
    // The curves are asked for in the opposite order to the one stored, so the lookup has to try
    // both sides.
    EXPECT_TRUE(container.Connects(b, a, 2));
    EXPECT_TRUE(container.ConnectsPoints(b, 0, a, 1, 2));
    EXPECT_FALSE(container.ConnectsPoints(b, 1, a, 1, 2));
    // The type 5 constraint was added with index -1 and so matches at whatever point is asked for,
    // even index 7, which a line does not have.
    EXPECT_TRUE(container.HasTypeAtPoint(a, 7, {5}));
    EXPECT_EQ(container.FindAtPoint(a, 1)->type, 2);
    std::vector<ST_ICurve*> connected;
    container.GetConnectedCurves(a, connected);
    // Three constraints tie a to b, yet b is listed once. The type 13 constraint does not bring
    // the arc into the list.
    EXPECT_EQ(connected, std::vector<ST_ICurve*>{b});
}

TEST(Constraints, AngleLabelLiesInTheSectorOfTheLabel)
{
    ZD_Sketch sketch;
    ST_ICurve* x = AddLine(sketch, {-1, 0, 0}, {1, 0, 0});
    ST_ICurve* y = AddLine(sketch, {0, -1, 0}, {0, 1, 0});
    ST_ICurve* parallel = AddLine(sketch, {-1, 1, 0}, {1, 1, 0});
    // The lines cross at the origin, and each direction may point either way along its line. The
    // label selects the pair of directions with the sector that holds it. In each row the expected
    // label is the vertex plus both directions: (0, 0) + (-1, 0) + (0, 1) = (-1, 1).
    const struct
    {
        ST_ICurve* second;
        tVector3f label, firstDirection, secondDirection, expected;
    } cases[] = {
        {y, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
        {y, {-1, 1, 0}, {-1, 0, 0}, {0, 1, 0}, {-1, 1, 0}},
        // On the first line: no sector holds it, the last pair tried places it.
        {y, {2, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {-1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        TD_Constrain angle = Make(TD_Constrain::TypeAngle, x, -1, c.second, -1);
        angle.label = c.label;
        angle.firstReference = tVector3d(2, 0, 0);
        angle.UpdateAngleDisplay();
        ExpectNear(tVector3d(angle.vertex), {0, 0, 0}, 1e-7);
        ExpectNear(tVector3d(angle.firstDirection), tVector3d(c.firstDirection), 1e-7);
        ExpectNear(tVector3d(angle.secondDirection), tVector3d(c.secondDirection), 1e-7);
        ExpectNear(tVector3d(angle.label), tVector3d(c.expected), 1e-6);
    }
    // Parallel lines have no crossing point. FLT_MAX in the vertex marks that, and the label stays
    // where it was put.
    TD_Constrain flat = Make(TD_Constrain::TypeAngle, x, -1, parallel, -1);
    flat.label = tVector3f(3, 3, 0);
    flat.UpdateAngleDisplay();
    EXPECT_EQ(flat.vertex.x, FLT_MAX);
    EXPECT_EQ(flat.label, tVector3f(3, 3, 0));
}

TEST(Constraints, EveryTypeRoundTripsThroughItsImage)
{
    ZD_Sketch sketch;
    ST_ICurve* a = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = AddLine(sketch, {1, 0, 0}, {1, 1, 0});
    ST_ICurve* c = AddArc(sketch);
    // An image names curves by their child number, not by address. The second sketch therefore
    // needs the same children in the same order, and b must come back as this sketch's own child
    // 1.
    ZD_Sketch read;
    AddLine(read, {0, 0, 0}, {1, 0, 0});
    AddLine(read, {1, 0, 0}, {1, 1, 0});
    AddArc(read);
    for (std::int32_t type = 1; type <= TD_Constrain::MaximumType; ++type)
    {
        SCOPED_TRACE(type);
        // Whole-curve constraints (index -1) on the odd types, key points on the even ones.
        const std::int32_t index = type % 2 ? -1 : 1;
        // Type 1 has no second curve. It is written with a null pointer and index -1, and is read
        // back as tied to the sketch itself with index 0, as the checks below expect.
        TD_Constrain written = Make(type, b, index, type == 1 ? nullptr : c, type % 2 ? -1 : 2);
        written.value = 0.25 * type;
        written.third = type == TD_Constrain::TypeThirdCurve ? a : nullptr;
        written.firstReference = tVector3d(1, 2, 3);
        written.label = tVector3f(4, 5, 6);
        written.side = 0;
        tImage image{};
        sketch.WriteConstraint(written, image.data());
        // The pointer slots only say whether there is a curve.
        for (unsigned offset : {0u, 32u, 40u, 64u})
        {
            // The slot is copied out with memcpy because the image is a plain byte array, which
            // must not be read through a pointer to a 64-bit integer.
            std::uint64_t slot;
            std::memcpy(&slot, image.data() + offset, 8);
            EXPECT_LE(slot, 1u) << offset;
        }
        // A byte of the display block, which the system does not read, survives.
        image[240] = static_cast<std::uint8_t>(type);
        ASSERT_TRUE(read.ReadConstraint(image.data()));
        const TD_Constrain& back = read.GetConstraints().GetConstraints().back();
        EXPECT_EQ(back.type, type);
        // A multiple of 0.25 is exact in binary, so the values can be compared without a
        // tolerance.
        EXPECT_EQ(back.value, 0.25 * type);
        EXPECT_EQ(back.first, read.GetCurve(1));
        EXPECT_EQ(back.firstIndex, index);
        if (type == 1)
        {
            EXPECT_EQ(back.second, &read);
            EXPECT_EQ(back.secondIndex, 0);
        }
        else
        {
            EXPECT_EQ(back.second, read.GetCurve(2));
            EXPECT_EQ(back.secondIndex, written.secondIndex);
        }
        EXPECT_EQ(back.third, type == TD_Constrain::TypeThirdCurve ? read.GetCurve(0) : nullptr);
        EXPECT_EQ(back.firstReference, written.firstReference);
        // The test leaves this reference unset, and FLT_MAX in x is how an unset one reads back.
        EXPECT_EQ(back.secondReference.x, FLT_MAX);
        EXPECT_EQ(back.side, 0);
        // The angle type is left out because its label is a placed position, which
        // UpdateAngleDisplay can move.
        if (type != TD_Constrain::TypeAngle)
        {
            EXPECT_EQ(back.label, written.label);
        }
        // The byte was changed after the first write and before the read. Finding it in this
        // second image shows that the record carried it along.
        tImage again{};
        read.WriteConstraint(back, again.data());
        EXPECT_EQ(again[240], static_cast<std::uint8_t>(type));
    }
    EXPECT_EQ(read.GetConstraints().GetCount(), static_cast<std::uint32_t>(TD_Constrain::MaximumType));
}

TEST(Constraints, AnImageNamingAMissingChildIsRefused)
{
    ZD_Sketch sketch;
    ST_ICurve* a = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = AddLine(sketch, {1, 0, 0}, {1, 1, 0});
    tImage image{};
    sketch.WriteConstraint(Make(2, a, 1, b, 0), image.data());
    const std::uint32_t missing = 7;
    // The four bytes at offset 192 hold a child number. The sketch has children 0 and 1, so
    // neither 7 nor 0xFFFFFFFF names one, and a refused image must add nothing to the container.
    std::memcpy(image.data() + 192, &missing, 4);
    EXPECT_FALSE(sketch.ReadConstraint(image.data()));
    const std::uint32_t none = 0xFFFFFFFF;
    std::memcpy(image.data() + 192, &none, 4);
    EXPECT_FALSE(sketch.ReadConstraint(image.data()));
    EXPECT_EQ(sketch.GetConstraints().GetCount(), 0u);
}

TEST(Constraints, SceneSketchKeepsItsConstraintsConsistent)
{
    ZD_Sketch sketch;
    ST_ICurve* a = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = AddLine(sketch, {1, 0, 0}, {1, 1, 0});
    ST_ICurve* c = AddLine(sketch, {1, 1, 0}, {0, 0, 0});
    TD_ConstrainsContainer& container = sketch.GetConstraints();
    ASSERT_TRUE(container.Add(Make(2, a, 1, b, 0)));
    ASSERT_TRUE(container.Add(Make(2, b, 1, c, 0)));
    ASSERT_TRUE(container.Add(Make(12, c, -1, nullptr, -1)));
    // Type 1 ties a curve to the sketch itself and has to go in through AddRead, since Add refuses
    // it. AddRead still turns down a duplicate, as the next line shows.
    ASSERT_TRUE(container.AddRead(Make(1, a, 0, &sketch, 0)));
    EXPECT_FALSE(container.AddRead(Make(1, a, 0, &sketch, 0)));

    // Moving the sketch drops the type 1 constraint, so four become three. The constraints among
    // the curves move along with them and stay.
    sketch.Transform(TurnedFrame(0.2, {1, 0, 0}));
    EXPECT_EQ(container.GetCount(), 3u);
    EXPECT_FALSE(container.FindOfType(a, 0, 1, nullptr));

    // Detaching hands the curve back to the caller and leaves the constraints alone, so the
    // container still points at it. The curve must stay alive until Purge has removed the join.
    sketch.DetachCurve(a);
    std::unique_ptr<ST_ICurve> detached(a);
    EXPECT_EQ(container.GetCount(), 3u);
    // The join with the detached curve goes; the radius on one curve stays.
    container.Purge(sketch);
    EXPECT_EQ(container.GetCount(), 2u);
    // RemoveCurve clears up by itself, without a Purge: the join of b with c and the radius on c
    // both go.
    sketch.RemoveCurve(c);
    EXPECT_EQ(container.GetCount(), 0u);
}

TEST(Constraints, CollectAtEndTakesTheSideThatIsTheCurve)
{
    ZD_Sketch sketch;
    ST_ICurve* a = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    ST_ICurve* b = AddLine(sketch, {1, 0, 0}, {1, 1, 0});
    ST_ICurve* arc = AddArc(sketch);
    TD_ConstrainsContainer& container = sketch.GetConstraints();
    ASSERT_TRUE(container.Add(Make(2, a, 1, b, 0)));
    ASSERT_TRUE(container.Add(Make(2, a, 1, arc, 3))); // to the arc's centre: never collected
    ASSERT_TRUE(container.Add(Make(17, arc, 2, a, 1)));
    ASSERT_TRUE(container.Add(Make(17, a, 0, b, 1))); // a line partner: not a type-17 end
    ASSERT_TRUE(container.Add(Make(21, b, 1, a, 0)));
    std::vector<TD_Constrain> atEnd, atStart, arcEnd;
    container.CollectAtEnd(a, false, atEnd);
    // The constraints come out in the order they were added, each as a copy with side telling
    // where the partner is: 1 when it is the second curve, as in the join with b, and 0 when it is
    // the first, as in the type 17 with the arc.
    ASSERT_EQ(atEnd.size(), 2u);
    EXPECT_EQ(atEnd[0].second, b);
    EXPECT_EQ(atEnd[0].side, 1);
    EXPECT_EQ(atEnd[1].type, 17);
    EXPECT_EQ(atEnd[1].side, 0);
    container.CollectAtEnd(a, true, atStart);
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].type, 21);
    EXPECT_EQ(atStart[0].side, 0);
    container.CollectAtEnd(arc, false, arcEnd);
    // Seen from the arc, the partner of the type 17 constraint is a line, so it is not collected,
    // although it was collected from the line's side.
    ASSERT_EQ(arcEnd.size(), 0u);
}

TEST(Constraints, ApplyingMovesKeyPointsAndSetsRadii)
{
    ZD_Sketch sketch;
    ST_ICurve* line = AddLine(sketch, {0, 0, 0}, {1, 0, 0});
    // A quarter turn: the radius change keeps the arc tangent to its two end lines.
    auto* arc = new ST_TArcCurve;
    ASSERT_TRUE(arc->SetThreePoints({1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}, tMatrix34d(), false));
    ASSERT_TRUE(sketch.AddCurve(arc));
    TD_Constrain target = Make(TD_Constrain::TypeTarget, line, 1, nullptr, -1);
    target.firstReference = tVector3d(3, 1, 0);
    // A target moves the key point named by firstIndex, here the line's end, to firstReference.
    EXPECT_TRUE(sketch.ApplyConstraint(target));
    ExpectNear(line->GetEnd(), {3, 1, 0});
    TD_Constrain radius = Make(TD_Constrain::TypeRadius, arc, -1, nullptr, -1);
    radius.value = 2.0;
    // A whole-curve side (index -1) is not applied.
    EXPECT_FALSE(sketch.ApplyConstraint(radius));
    radius.firstIndex = 0;
    EXPECT_TRUE(sketch.ApplyConstraint(radius));
    EXPECT_NEAR(arc->GetRadius(), 2.0, 1e-9);
    // This line was not added to the sketch, and a constraint on a curve that is not one of its
    // children is refused.
    ST_TLineCurve stranger;
    EXPECT_FALSE(sketch.ApplyConstraint(Make(TD_Constrain::TypeTarget, &stranger, 0, nullptr, -1)));
}
