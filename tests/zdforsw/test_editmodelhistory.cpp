// The Edit Model page's edit history on real cages: sequences of changes, undos and redos against
// the state each should reach, the mirrored half rebuilt on every restore, and the cage as opened
// given back whatever the limit dropped.
#include "zdforsw/pages/editmodel/cedithistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"

namespace
{

// Each change moves the first vertex to x = the number of changes made so far, so the cage's
// state is that number.
float StateOf(ZD_SubDSurface& cage) { return cage.GetVertices().begin()->m_point.x; }

enum class eStep
{
    Change,
    Undo,
    Redo
};

struct stSequence
{
    const char* name;
    std::vector<std::pair<eStep, int>> steps; // each step repeated that many times
    float state;                              // the first vertex's x at the end
    std::size_t undos;
    std::size_t redos;
    bool lastAnswer; // of the last undo or redo
};

class EditHistorySequenceTest : public ::testing::TestWithParam<stSequence>
{
};

TEST_P(EditHistorySequenceTest, ReachesTheExpectedStateAndStacks)
{
    const stSequence& s = GetParam();
    ZD_SubDSurface cage;
    BuildGrid(cage, 2, 2);
    cage.GetVertices().begin()->m_point.x = 0.0f;
    cEditHistory history;
    int changes = 0;
    bool answer = true;
    for (const auto& [step, count] : s.steps)
        for (int i = 0; i < count; ++i)
            switch (step)
            {
            case eStep::Change:
                history.Push(&cage);
                cage.GetVertices().begin()->m_point.x = float(++changes);
                break;
            case eStep::Undo:
                answer = history.Undo(&cage);
                break;
            case eStep::Redo:
                answer = history.Redo(&cage);
                break;
            }
    EXPECT_EQ(StateOf(cage), s.state);
    EXPECT_EQ(history.GetUndoCount(), s.undos);
    EXPECT_EQ(history.GetRedoCount(), s.redos);
    EXPECT_EQ(answer, s.lastAnswer);
    EXPECT_EQ(cage.GetVertices().GetCount(), 9u) << "a restore gives back the whole cage";
    EXPECT_EQ(cage.GetFaces().GetCount(), 4u);
}

using S = eStep;
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditHistorySequenceTest,
    ::testing::Values(
        // The limit of 50 dropped the state before the first change: the 50th undo reaches the
        // state before the second, the 51st finds nothing.
        stSequence{"FiftyOneChangesFiftyUndos", {{S::Change, 51}, {S::Undo, 50}}, 1.0f, 0, 50, true},
        stSequence{"FiftyOneChangesFiftyOneUndos", {{S::Change, 51}, {S::Undo, 51}}, 1.0f, 0, 50, false},
        stSequence{"UndoUndoRedo", {{S::Change, 3}, {S::Undo, 2}, {S::Redo, 1}}, 2.0f, 2, 1, true},
        stSequence{"RedoEverythingBack", {{S::Change, 3}, {S::Undo, 3}, {S::Redo, 3}}, 3.0f, 3, 0, true},
        stSequence{
            "NewChangeDropsRedo", {{S::Change, 3}, {S::Undo, 2}, {S::Change, 1}, {S::Redo, 1}}, 4.0f, 2, 0, false},
        stSequence{"NothingToUndo", {{S::Undo, 1}}, 0.0f, 0, 0, false},
        stSequence{
            "RedoAfterLimitKeepsAllUndone", {{S::Change, 55}, {S::Undo, 50}, {S::Redo, 50}}, 55.0f, 50, 0, true}),
    [](const ::testing::TestParamInfo<stSequence>& info) { return std::string(info.param.name); });

// A snapshot taken while the mirrored half lagged behind (a drag in progress) comes back with the
// half rebuilt from the restored primary half and the snapshot's plane.
TEST(EditHistoryTest, EveryRestoreRebuildsTheMirroredHalf)
{
    ZD_SubDSurface cage;
    BuildHalfCube(cage);
    cage.SetSymmetryPlane(PlaneX0());
    cage.RebuildMirroredHalf();
    const std::uint32_t full = cage.GetVertices().GetCount();
    ASSERT_GT(full, 8u);
    cSubDVertex* moved = nullptr;
    for (cSubDVertex& v : cage.GetVertices())
        if (!moved && !v.IsMirrored() && v.m_point.x < -0.5f)
            moved = &v;
    ASSERT_NE(moved, nullptr);
    const float x = moved->m_point.x, y = moved->m_point.y, z = moved->m_point.z;
    moved->m_point.x = -3.0f; // the mirrored twin still sits at the old place

    cEditHistory history;
    history.Push(&cage);
    cage.RemoveSymmetry(false);
    ASSERT_FALSE(cage.HasSymmetryPlane());
    ASSERT_TRUE(history.Undo(&cage));

    EXPECT_TRUE(cage.HasSymmetryPlane());
    EXPECT_EQ(cage.GetVertices().GetCount(), full);
    bool twinFollows = false;
    for (const cSubDVertex& v : cage.GetVertices())
        twinFollows |= v.IsMirrored() && v.m_point.x == 3.0f && v.m_point.y == y && v.m_point.z == z;
    EXPECT_TRUE(twinFollows) << "the mirror of (" << x << " -> -3, " << y << ", " << z << ")";
}

// Cancel's state: the cage as the page opened it, after more changes than the limit holds and
// after a change that never entered the history (the symmetry removed).
TEST(EditHistoryTest, OpenedStateOutlivesTheLimitAndChangesOutsideTheHistory)
{
    ZD_SubDSurface cage;
    BuildHalfCube(cage);
    cage.SetSymmetryPlane(PlaneX0());
    cage.RebuildMirroredHalf();
    const std::uint32_t vertices = cage.GetVertices().GetCount();
    const float openedZ = cage.GetVertices().begin()->m_point.z;

    cEditHistory history;
    EXPECT_FALSE(history.RestoreOpenedState(&cage));
    history.KeepOpenedState(&cage);
    for (int i = 1; i <= 60; ++i)
    {
        history.Push(&cage);
        cage.GetVertices().begin()->m_point.z = float(10 * i);
    }
    cage.RemoveSymmetry(false);
    ASSERT_TRUE(history.RestoreOpenedState(&cage));
    EXPECT_EQ(cage.GetVertices().begin()->m_point.z, openedZ);
    EXPECT_TRUE(cage.HasSymmetryPlane());
    EXPECT_EQ(cage.GetVertices().GetCount(), vertices);
    EXPECT_EQ(history.GetUndoCount(), 50u);

    history.ForgetOpenedState();
    EXPECT_FALSE(history.RestoreOpenedState(&cage));
}

TEST(EditHistoryTest, NoCageChangesNothing)
{
    ZD_SubDSurface cage;
    BuildGrid(cage, 1, 1);
    cEditHistory history;
    history.Push(&cage);
    history.Undo(&cage);
    ASSERT_TRUE(history.CanRedo());
    history.Push(nullptr);
    EXPECT_TRUE(history.CanRedo()) << "no snapshot pushed, so the redo side stays";
    EXPECT_FALSE(history.Undo(nullptr));
    EXPECT_FALSE(history.Redo(nullptr));
    EXPECT_TRUE(history.CanRedo());
    history.SetLimit(-3);
    history.Push(&cage);
    EXPECT_FALSE(history.CanUndo()) << "a negative limit keeps nothing";
}

} // namespace
