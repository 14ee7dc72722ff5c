// The fitted entities written into the host sketch being edited, with their relations.
#include "tests/zdforsw/brushfitpagetest.h"

#include <cfloat>

#include "pagegeometry/sketchfit/fittedentityends.h"
#include "zdforsw/pages/activesketch.h"
#include "zdforsw/pages/brushfit/fittedentitycommit.h"

namespace
{
// Commits lists of fitted entities through CommitFittedEntities and reads the outcome back from
// the active sketch. Target takes whatever sketch is being edited at that moment, so it has to run
// after EditSketch for the commit to have somewhere to write. RelationCounts then tallies the
// sketch's relations by type, which lets a test check the automatic relations by number alone.
class BrushFitCommit : public cBrushFitPageTest
{
protected:
    // The single argument fills the last two options alike, so a test sees both on or both off.
    stFittedEntityCommit Target(bool fix)
    {
        stActiveSketch taken = TakeActiveSketch(m_App);
        return {CComPtr<ISldWorks>(m_App.p), taken.model, taken.manager, taken.sketch, true, fix, fix};
    }
    // A type with no relation has no key in the map: indexing a copy of it gives 0, and count()
    // tells absence directly.
    std::map<long, int> RelationCounts() const
    {
        std::map<long, int> counts;
        for (const auto& relation : Sketches().Active()->Relations())
            ++counts[relation->Type()];
        return counts;
    }
};

cPrimitive Line(double x1, double y1, double x2, double y2)
{
    return MakeLineEntity(tVector3d(x1, y1, 0), tVector3d(x2, y2, 0));
}
} // namespace

TEST_F(BrushFitCommit, MakesTheEntitiesWithTangentHorizontalVerticalAndFixedRelations)
{
    EditSketch();
    // The tangent of 0.6 degrees: a rise of 0.01 * corner over a run of 0.01 turns the third line
    // by 0.6 degrees, just past the half degree up to which a tangent is made, and too far for it
    // to count as horizontal.
    const double corner = std::tan(0.6 * std::numbers::pi / 180.0);
    std::vector<cPrimitive> entities{
        Line(0.00, 0.00, 0.01, 0.00),          // horizontal
        Line(0.01, 0.00, 0.02, 0.00),          // horizontal, continues the first straight on
        Line(0.02, 0.00, 0.03, 0.01 * corner), // turns by more than half a degree: no tangent
        Line(0.05, 0.00, 0.05, 0.02),          // vertical
        MakeArcEntity({0.04, 0.03, 0}, {0.03, 0.04, 0}, {0.02, 0.03, 0}, {0.03, 0.03, 0}, 0.01),
        MakeCircleEntity({-0.03, 0.0, 0}, 0.005),
        MakePointEntity({-0.03, 0.03, 0}),
    };
    // Both start false and both toggles are switched on before the commit, so reading true
    // afterwards shows that the commit left the user's settings as they were.
    VARIANT_BOOL inference = VARIANT_FALSE, other = VARIANT_FALSE;
    m_App->SetUserPreferenceToggle(kSketchInferencePreference, VARIANT_TRUE);
    m_App->SetUserPreferenceToggle(kSketchCommitPreference, VARIANT_TRUE);
    ASSERT_TRUE(CommitFittedEntities(Target(true), entities));

    const cSketch& sketch = *Sketches().Active();
    std::map<eSketchSegmentKind, int> kinds;
    for (const auto& segment : sketch.Segments())
        ++kinds[segment->Kind()];
    EXPECT_EQ(kinds[eSketchSegmentKind::Line], 4);
    EXPECT_EQ(kinds[eSketchSegmentKind::Arc], 1);
    EXPECT_EQ(kinds[eSketchSegmentKind::Circle], 1);
    // The commit records the host's segment in the caller's own list; a point entity gets none.
    for (const cPrimitive& e : entities)
        EXPECT_EQ(e.hostEntity != nullptr, e.type != cPrimitive::TypePoint);

    std::map<long, int> counts = RelationCounts();
    // The joints at x = 0.01 and x = 0.02 give two, the centres of the arc and the circle the
    // other two.
    EXPECT_EQ(counts[swConstraintType_COINCIDENT], 4) << "the chained line ends and the two centre points";
    EXPECT_EQ(counts[swConstraintType_TANGENT], 1);
    EXPECT_EQ(counts[swConstraintType_HORIZONTAL], 2);
    EXPECT_EQ(counts[swConstraintType_VERTICAL], 1);
    EXPECT_EQ(counts[swConstraintType_FIXED], 6) << "four lines, the arc and the circle; never a point";

    m_App->GetUserPreferenceToggle(kSketchInferencePreference, &inference);
    m_App->GetUserPreferenceToggle(kSketchCommitPreference, &other);
    EXPECT_EQ(inference, VARIANT_TRUE);
    EXPECT_EQ(other, VARIANT_TRUE);
}

TEST_F(BrushFitCommit, WithoutFixOptionsNothingIsFixedAndOutsideASketchNothingIsMade)
{
    std::vector<cPrimitive> entities{Line(0, 0, 0.01, 0.01)};
    // No sketch is open yet, so the commit returns false and leaves the entity without a host
    // segment.
    EXPECT_FALSE(CommitFittedEntities(Target(false), entities));
    EXPECT_EQ(entities[0].hostEntity, nullptr);
    EditSketch();
    // The same list can be committed once a sketch is open, with a fresh Target that now finds it.
    ASSERT_TRUE(CommitFittedEntities(Target(false), entities));
    EXPECT_EQ(RelationCounts().count(swConstraintType_FIXED), 0u);
    EXPECT_EQ(Sketches().Active()->Points().size(), 2u);
}
