// Sketch points that entities drawn one by one left apart are tied together: every pair closer
// than the tolerance gets a coincident relation, the earlier point first.

#include "tests/zdforsw/geometryoutputtest.h"

#include "platform/host/geometry/sketches/csketch.h"
#include "zdforsw/swdocument/sketchcoincidence.h"

namespace
{

// Runs MergeCloseSketchPoints on a host sketch and reads back the relations it leaves. Each test
// opens a sketch, draws through the sketch manager, calls Merge and compares the relations as
// index pairs or as a count. Snapping is off in these tests, so ends drawn at one place stay
// separate points and the relations counted are the merge's own. Sketch coordinates are in metres,
// while the tolerance given to Merge is in millimetres.
class SketchCoincidenceTest : public cGeometryOutputTest
{
protected:
    // Opens a sketch on the front plane with the user's snapping as given.
    cSketch& OpenSketch(bool snapping)
    {
        m_App->SetUserPreferenceToggle(swSketchInference, snapping ? VARIANT_TRUE : VARIANT_FALSE);
        std::string error;
        EXPECT_TRUE(Geometry().OpenSketch(L"Front Plane", error)) << error;
        return *Geometry().Sketches().Active();
    }
    void Merge(double tolerance) { MergeCloseSketchPoints(CComPtr<IModelDoc2>(m_Part), tolerance); }
    // The enumeration index of each relation's two points.
    static std::vector<std::pair<int, int>> RelatedPairs(const cSketch& sketch)
    {
        std::vector<std::pair<int, int>> pairs;
        auto indexOf = [&](IDispatch* entity) {
            // Compares by interface pointer, not by position, so points lying on one another keep
            // different indices. An entity that is not a point of the sketch gives -1, which
            // matches no expected pair.
            for (std::size_t i = 0; i < sketch.Points().size(); ++i)
                if (static_cast<ISketchPoint*>(sketch.Points()[i].p) == entity)
                    return static_cast<int>(i);
            return -1;
        };
        for (const CComPtr<cSketchRelation>& relation : sketch.Relations())
        {
            EXPECT_EQ(relation->Type(), swConstraintType_COINCIDENT);
            EXPECT_EQ(relation->Entities().size(), 2u);
            // The expectation above does not stop the loop, so a relation of another size must not
            // be indexed.
            if (relation->Entities().size() == 2)
                pairs.emplace_back(indexOf(relation->Entities()[0]), indexOf(relation->Entities()[1]));
        }
        return pairs;
    }
};

TEST_F(SketchCoincidenceTest, ARectangleOfFourLinesGetsOneRelationPerCorner)
{
    cSketch& sketch = OpenSketch(false);
    cSketchManager& lines = Geometry().Sketches();
    const double w = 0.02, h = 0.01;
    lines.CreateLine(-w, h, 0, -w, -h, 0, nullptr);
    lines.CreateLine(-w, -h, 0, w, -h, 0, nullptr);
    lines.CreateLine(w, h, 0, w, -h, 0, nullptr);
    lines.CreateLine(-w, h, 0, w, h, 0, nullptr);
    // Eight points show that the four lines share no ends before the merge.
    ASSERT_EQ(sketch.Points().size(), 8u);
    Merge(0.001);
    // Points in drawing order: line 1 (0, 1), line 2 (2, 3), line 3 (4, 5), line 4 (6, 7).
    const std::vector<std::pair<int, int>> expected = {{0, 6}, {1, 2}, {3, 5}, {4, 7}};
    EXPECT_EQ(RelatedPairs(sketch), expected);
}

TEST_F(SketchCoincidenceTest, OnlyPairsStrictlyCloserThanTheToleranceInMetresAreRelated)
{
    struct stCase
    {
        double distance, tolerance;
        std::size_t relations;
    };
    // 0.001 mm is 1e-6 m, so the first case lies exactly at the limit and gets nothing. 0.0004 m
    // is 0.4 mm: related at 1 mm, not at 0.1 mm.
    const double t = 0.001 / 1000.0;
    for (const stCase& c : {stCase{t, 0.001, 0}, stCase{0.999 * t, 0.001, 1}, stCase{0.0, 0.0, 0},
                            stCase{0.0004, 1.0, 1}, stCase{0.0004, 0.1, 0}})
    {
        cSketch& sketch = OpenSketch(false);
        Geometry().Sketches().CreatePoint(0, 0.01, 0, nullptr);
        Geometry().Sketches().CreatePoint(c.distance, 0.01, 0, nullptr);
        Merge(c.tolerance);
        EXPECT_EQ(sketch.RelationCount(), c.relations) << c.distance << " at " << c.tolerance << " mm";
        // Closes the sketch so that the next case starts with a new one and a count of zero.
        Geometry().Sketches().InsertSketch(VARIANT_TRUE);
    }
}

TEST_F(SketchCoincidenceTest, EveryCloseTripleGetsThreeRelationsInEnumerationOrder)
{
    cSketch& sketch = OpenSketch(false);
    // The widest gap, 4e-7 m, is still under 1e-6 m, so points 0 and 2 are tied directly too,
    // although 0-1 and 1-2 already imply it.
    for (double dx : {0.0, 2e-7, 4e-7})
        Geometry().Sketches().CreatePoint(dx, 0, 0, nullptr);
    Geometry().Sketches().CreatePoint(0.5, 0, 0, nullptr);
    Merge(0.001);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(RelatedPairs(sketch), expected);
}

TEST_F(SketchCoincidenceTest, NoActiveSketchOrASinglePointAddsNothing)
{
    // Runs before a sketch is open, then on an empty one, then with one point.
    Merge(0.001);
    cSketch& sketch = OpenSketch(false);
    Merge(0.001);
    Geometry().Sketches().CreatePoint(0, 0, 0, nullptr);
    Merge(0.001);
    EXPECT_EQ(sketch.RelationCount(), 0u);
}

} // namespace
