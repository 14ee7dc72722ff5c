// The Edit Scan Data page's stored statuses: saving under a name from the rename dialog,
// restoring through the combo box, updating, deleting, and refusing a status whose triangles were
// moved by a deletion.
#include "tests/zdforsw/editscanpagetest.h"

#include "platform/mfc/messagebox.h"
#include "scene/cmeshstatusobject.h"
#include "zdforsw/dialogs/crenamedlg.h"

namespace
{

// Fixture for the stored statuses of one mesh opened on a grid. The tests drive the page as a user
// does, by pressing buttons and choosing combo entries, while the mesh state itself is written and
// read as a string with one character per triangle, so a whole state can be compared in one line.
class EditScanPageStatuses : public EditScanPage
{
protected:
    void SetUp() override
    {
        EditScanPage::SetUp();
        m_Mesh = OpenOnGrid(6);
    }
    // The answer is queued before the press because the dialog takes it while the button's handler
    // runs. The new status becomes the current combo entry.
    void Save(const std::wstring& name)
    {
        stAnswer answer;
        answer.button = IDOK;
        answer.controls = {{CRenameDlg::kName, name}};
        m_Answers.Push(answer);
        Press(tPage::kButtonSaveStatus);
    }
    // Chooses by position, not by text, so two entries with the same name can be told apart. Entry
    // 0 is "Full mesh"; the stored status at index i is entry i + 1.
    void Choose(long entry) { Set(tPage::kComboStatus, L"#" + std::to_wstring(entry)); }
    // Triangle i hidden (h), selected (s) or neither (-), one character each.
    std::string Flags() const
    {
        std::string out;
        cMesh& mesh = *m_Mesh->GetMesh();
        // Hidden is tested first, so a triangle that is both hidden and selected reads as 'h'.
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            out += !mesh.GetTriangle(i)->IsVisible() ? 'h' : mesh.GetTriangle(i)->IsSelected() ? 's' : '-';
        return out;
    }
    // Starts from a mesh fully shown and deselected, so a string shorter than the triangle count
    // leaves the rest as '-': "hs" hides triangle 0, selects triangle 1 and clears the others. The
    // string must not be longer than the triangle count.
    void SetFlags(const std::string& flags)
    {
        cMesh& mesh = *m_Mesh->GetMesh();
        cMeshStatusObject::ShowAndDeselectAll(mesh);
        for (unsigned i = 0; i < flags.size(); ++i)
            if (flags[i] == 'h')
                SetTriangleEnabled(mesh.GetTriangle(i), false);
            else if (flags[i] == 's')
                mesh.GetTriangle(i)->Select();
        // The flags were changed directly on the triangles, so the mesh object has to be told
        // afterwards.
        m_Mesh->InvalidateStatus();
    }
    // Needs at least one prompt shown before it. The reference points into m_Shown and holds only
    // until the next call, which replaces the list.
    const stPrompt& LastPrompt() const
    {
        m_Shown = m_Answers.Shown();
        return m_Shown.back();
    }

    cMeshObject* m_Mesh = nullptr;
    // Keeps the list alive behind the reference LastPrompt returns; mutable because that method is
    // const.
    mutable std::vector<stPrompt> m_Shown;
};

TEST_F(EditScanPageStatuses, SaveChangeRestoreGivesBackTheSavedTrianglesAndFullMeshShowsAll)
{
    const std::size_t n = m_Mesh->GetMesh()->GetTriangleCount();
    std::string saved(n, '-');
    saved[0] = saved[5] = 'h';
    saved[1] = saved[7] = 's';
    SetFlags(saved);
    // A title is cut to 127 characters: 200 go in, and both the status and the combo entry hold
    // 127.
    Save(std::wstring(200, L'a'));
    const std::wstring title(127, L'a');
    ASSERT_EQ(m_Page->GetStoredStatuses().size(), 1u);
    EXPECT_EQ(m_Page->GetStoredStatuses()[0]->GetTitle(), title);
    EXPECT_EQ(Control(tPage::kComboStatus)->Items().back(), title);
    EXPECT_EQ(Control(tPage::kComboStatus)->Current(), 1);
    EXPECT_EQ(LastPrompt().title, L"Selection status");

    // The state before the restore differs from the saved one at triangle after triangle, so the
    // restore has to hide, deselect and keep selected to pass.
    SetFlags(std::string(n, 's'));
    Choose(1);
    EXPECT_EQ(Flags(), saved);
    cMesh& mesh = *m_Mesh->GetMesh();
    // A vertex of a hidden and a shown triangle stays in view.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        // A hidden triangle's corners are not checked, since whether they show depends on its
        // neighbours.
        if (!mesh.GetTriangle(i)->IsVisible())
            continue;
        for (const tVertex<float>* v : mesh.GetTriangle(i)->corners)
        {
            EXPECT_TRUE(v->IsVisible()) << "a corner of triangle " << i;
        }
    }

    Choose(0);
    EXPECT_EQ(Flags(), std::string(n, '-'));
}

TEST_F(EditScanPageStatuses, CancelSavesNothingAndUpdateKeepsTheEntryAndSaysSo)
{
    stAnswer cancel;
    cancel.button = IDCANCEL;
    m_Answers.Push(cancel);
    Press(tPage::kButtonSaveStatus);
    EXPECT_TRUE(m_Page->GetStoredStatuses().empty());

    Save(L"first");
    Save(L"first");
    ASSERT_EQ(m_Page->GetStoredStatuses().size(), 2u) << "the same name twice keeps two entries";
    // Picks the first of two entries named alike, so the checks on index 0 below show that the
    // update goes by position and not by name.
    Choose(1);
    SetFlags("hs");
    Answer(IDOK);
    Press(tPage::kButtonUpdateStatus);
    EXPECT_EQ(LastPrompt().title, L"Update selection staus");
    EXPECT_EQ(LastPrompt().text, L"'first' has been updated to the current visible and selected triangles");
    EXPECT_EQ(Control(tPage::kComboStatus)->Current(), 1);
    EXPECT_EQ(m_Page->GetStoredStatuses()[0]->GetHiddenList().indices, std::vector<std::uint32_t>{0});
    EXPECT_EQ(m_Page->GetStoredStatuses()[0]->GetSelectedList().indices, std::vector<std::uint32_t>{1});

    // "Full mesh" is no status: neither Update nor Delete acts or asks.
    const std::size_t prompts = m_Answers.Shown().size();
    Choose(0);
    Press(tPage::kButtonUpdateStatus);
    Press(tPage::kButtonDeleteStatus);
    // An unchanged prompt count shows that neither button opened a message.
    EXPECT_EQ(m_Answers.Shown().size(), prompts);
}

TEST_F(EditScanPageStatuses, DeletingTheSecondOfThreeLeavesTheOthersAndNoCurrentEntry)
{
    for (const wchar_t* name : {L"one", L"two", L"three"})
        Save(name);
    // Kept from before the deletion to check identity afterwards: the third status must move from
    // index 2 to index 1 as the same object.
    cMeshStatusObject* third = m_Page->GetStoredStatuses()[2];
    Choose(2);
    Answer(IDNO);
    Press(tPage::kButtonDeleteStatus);
    EXPECT_EQ(m_Page->GetStoredStatuses().size(), 3u);
    EXPECT_EQ(LastPrompt().text, L"Are you sure you want to delete 'two'");
    EXPECT_EQ(LastPrompt().title, L"Delete selection staus");

    Answer(IDYES);
    // Pressed again without a new choice: after the No, "two" must still be the current entry.
    Press(tPage::kButtonDeleteStatus);
    EXPECT_EQ(Control(tPage::kComboStatus)->Items(), (std::vector<std::wstring>{L"Full mesh", L"one", L"three"}));
    // -1 means that no entry is selected; the deletion does not move on to a neighbour.
    EXPECT_EQ(Control(tPage::kComboStatus)->Current(), -1);
    ASSERT_EQ(m_Page->GetStoredStatuses().size(), 2u);
    EXPECT_EQ(m_Page->GetStoredStatus(1), third);
    // Counted in the scene as well, because a deleted status must leave the scene's container and
    // not just the page's list. The cast gives null for other objects, such as the mesh.
    std::size_t inScene = 0;
    for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
        inScene += dynamic_cast<cMeshStatusObject*>(object) != nullptr;
    EXPECT_EQ(inScene, 2u);
}

TEST_F(EditScanPageStatuses, AfterDeleteSelectedAStatusIsStaleAndIsNotRestored)
{
    SetFlags("h-s");
    Save(L"before");
    // Triangles 1 to 3 are deleted, among them triangle 2, which the status names as selected.
    SetFlags("-sss");
    Press(tPage::kButtonDeleteSelected);
    ASSERT_TRUE(m_Page->GetStoredStatuses()[0]->IsStale());
    const std::string after = Flags();

    Answer(IDOK);
    Choose(1);
    EXPECT_EQ(Flags(), after) << "a stale status restores nothing";
    EXPECT_NE(LastPrompt().text.find(L"'before' cannot be restored"), std::wstring::npos);

    Answer(IDOK);
    // The refused entry is still the current one, so the update acts on it without another choice.
    Press(tPage::kButtonUpdateStatus);
    EXPECT_FALSE(m_Page->GetStoredStatuses()[0]->IsStale()) << "an update captures it again";
}

// Undo gives the mesh back as it was before the deletion, so the statuses current then restore
// again; one saved or updated after the deletion names the reduced mesh's positions and stays
// refused.
TEST_F(EditScanPageStatuses, UndoOfTheDeletionMakesTheStatusesOfTheMeshBeforeItUsableAgain)
{
    SetFlags("h-s");
    Save(L"before");
    Save(L"updated after");
    const std::string before = Flags();
    SetFlags("-sss");
    Press(tPage::kButtonDeleteSelected);
    // Now there are three entries: 1 from before the deletion, 2 about to be updated after it, and
    // 3 saved after it.
    Save(L"saved after");
    Answer(IDOK); // refused: the deletion moved its triangles
    Choose(2);
    Answer(IDOK);
    Press(tPage::kButtonUpdateStatus);
    ASSERT_TRUE(m_Page->GetStoredStatuses()[0]->IsStale());

    ASSERT_TRUE(m_Page->Undo());
    // A state unlike the saved "h-s", so that a restore which did nothing would be noticed.
    SetFlags("ssss");
    Choose(1);
    EXPECT_EQ(Flags(), before) << "the status restores the triangles it named";
    for (long entry : {2, 3})
    {
        // Taken anew in each round, as a refusal must leave the mesh just as it was at that
        // moment.
        const std::string shown = Flags();
        Answer(IDOK);
        Choose(entry);
        EXPECT_EQ(Flags(), shown) << entry;
        EXPECT_NE(LastPrompt().text.find(L"cannot be restored"), std::wstring::npos) << entry;
    }
}

} // namespace
