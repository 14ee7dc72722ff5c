/*
 * Checks the feature tree of a part: naming, positions and links, deletion, selection with its
 * marks and filters, and the undo and redo history. Tests change the tree through the document or
 * a feature and then read back names, events and return values. A new part already holds three
 * planes and the origin, so added features start at index 4 and counts include those four. In the
 * history tests BeginUserAction opens a step, and the changes made until the next call are undone
 * and redone together.
 */
#include "hosttest.h"

#include "platform/host/events/hostevents.h"

namespace
{

using FeatureTreeTest = cHostTest;

// Numbers are chosen per base name: the lowest free one is taken, not one past the highest, which
// is why a name given up by a rename is used again.
TEST_F(FeatureTreeTest, NewFeaturesTakeTheFirstFreeNumberAndRenamesFollowTheHostRules)
{
    cModelDoc* part = NewPart();
    cFeature* first = part->AddFeature(L"MacroFeature", L"Mesh");
    cFeature* second = part->AddFeature(L"MacroFeature", L"Mesh");
    EXPECT_EQ(first->Name(), L"Mesh1");
    EXPECT_EQ(second->Name(), L"Mesh2");
    struct stCase
    {
        const wchar_t* name;
        bool accepted;
    };
    // The cases run in order on the same feature, so an accepted name becomes the starting point
    // of the next case. "mesh1" is refused because the first feature is Mesh1 and the comparison
    // ignores case. "Mesh2" is accepted because the feature gave it up one case earlier for "Scan
    // {1}", and the last case frees it once more for the check after the loop.
    const stCase cases[] = {{L"", false},         {L"   ", false}, {L"mesh1", false},   {L"Front Plane", false},
                            {L"a@b", false},      {L"a/b", false}, {L"Scan {1}", true}, {L"Mesh2", true},
                            {L"Zylinder ä", true}};
    for (const stCase& c : cases)
    {
        // Read anew in each round, since a refused name must leave whatever the previous case had
        // set.
        const std::wstring before = second->Name();
        const HRESULT hr = second->put_Name(CComBSTR(c.name));
        EXPECT_EQ(SUCCEEDED(hr), c.accepted) << WideToUtf8(c.name);
        EXPECT_EQ(second->Name(), c.accepted ? std::wstring(c.name) : before);
    }
    // The freed name is taken again by the next new feature.
    EXPECT_EQ(part->AddFeature(L"MacroFeature", L"Mesh")->Name(), L"Mesh2");
}

TEST_F(FeatureTreeTest, PositionsCountFromTheNewestAndTheNextLinksWalkTheTree)
{
    cModelDoc* part = NewPart();
    part->AddFeature(L"MacroFeature", L"Mesh");
    long count = 0;
    part->GetFeatureCount(&count);
    ASSERT_EQ(count, 5); // three planes, the origin and the new feature
    CComPtr<IFeature> newest, oldest, beyond;
    // Position 0 is the newest feature and count - 1 the oldest, so with five features the valid
    // positions are 0 to 4; position 5 gives null.
    part->IFeatureByPositionReverse(0, &newest);
    part->IFeatureByPositionReverse(count - 1, &oldest);
    part->IFeatureByPositionReverse(count, &beyond);
    CComBSTR name, type;
    newest->get_Name(&name);
    newest->GetTypeName2(&type);
    EXPECT_EQ(TextOf(name), L"Mesh1");
    EXPECT_EQ(TextOf(type), L"MacroFeature");
    EXPECT_EQ(beyond, nullptr);
    std::vector<std::wstring> walked;
    CComPtr<IDispatch> feature;
    for (part->FirstFeature(&feature); feature;)
    {
        CComQIPtr<IFeature> f(feature);
        CComBSTR each;
        f->get_Name(&each);
        walked.push_back(TextOf(each));
        // A fresh pointer in each round: ATL's CComPtr asserts when its address is taken while it
        // still holds an object. The assignment below then releases the feature just visited, and
        // a null link ends the loop.
        CComPtr<IDispatch> next;
        f->GetNextFeature(&next);
        feature = next;
    }
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"Front Plane", L"Top Plane", L"Right Plane", L"Origin", L"Mesh1"}));
}

TEST_F(FeatureTreeTest, DeletionIsAnnouncedBeforeAndAfterAndLeavesTheFeatureDetached)
{
    cModelDoc* part = NewPart();
    // The test's own reference keeps the feature object alive after its removal from the tree, so
    // its detached behaviour can be checked at the end.
    CComPtr<cFeature> feature(part->AddFeature(L"MacroFeature", L"Mesh"));
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, seen, &sink);
    long countDuringPre = -1;
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS&) {
        if (dispid == DocEvent::DeleteItemPreNotify)
            part->GetFeatureCount(&countDuringPre);
    };
    ASSERT_TRUE(part->SelectByName(L"Mesh1", L"", false, 0));
    VARIANT_BOOL deleted = VARIANT_FALSE;
    part->DeleteSelection(VARIANT_FALSE, &deleted);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    // Still five during DeleteItemPreNotify, so the removal takes place only after that event has
    // been delivered; afterwards four are left.
    EXPECT_EQ(countDuringPre, 5);
    EXPECT_EQ(part->Features().Count(), 4u);
    // The first pair comes from SelectByName, the last from the deletion, which also takes the
    // deleted feature out of the selection.
    const std::vector<DISPID> expected = {DocEvent::NewSelectionNotify,  DocEvent::SelectionChangeNotify,
                                          DocEvent::DeleteItemPreNotify, DocEvent::DeleteItemNotify,
                                          DocEvent::NewSelectionNotify,  DocEvent::SelectionChangeNotify};
    EXPECT_EQ(*seen, expected);
    // A detached feature refuses to be renamed, yet asking for its neighbour succeeds and gives
    // null, so a caller walking the tree simply stops there.
    EXPECT_EQ(feature->put_Name(CComBSTR(L"Gone")), E_UNEXPECTED);
    CComPtr<IDispatch> next;
    EXPECT_EQ(feature->GetNextFeature(&next), S_OK);
    EXPECT_EQ(next, nullptr);
}

TEST_F(FeatureTreeTest, SelectionByNameHonoursTheTypeAndTheMarks)
{
    cModelDoc* part = NewPart();
    // Replaces the selection, as append is false. The two refused calls that follow, one with the
    // wrong type and one with an unknown name, add nothing, which the count of 2 below confirms.
    EXPECT_TRUE(part->SelectByName(L"Top Plane", L"PLANE", false, 0));
    EXPECT_FALSE(part->SelectByName(L"Top Plane", L"AXIS", true, 0));
    EXPECT_FALSE(part->SelectByName(L"No Such", L"", true, 0));
    CComPtr<IDispatch> extensionObject;
    part->get_Extension(&extensionObject);
    CComQIPtr<IModelDocExtension> extension(extensionObject);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Appends the origin with mark 4; the empty type text accepts a feature of any type.
    extension->SelectByID2(CComBSTR(L"Origin"), CComBSTR(L""), 0, 0, 0, VARIANT_TRUE, 4, nullptr, 0, &ok);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ISelectionMgr& selection = part->Selection();
    long count = 0, marked = 0, type = 0, mark = 0;
    // A mark of -1 counts objects whatever their mark, giving 2, while 4 counts only the origin.
    // Selection indices start at 1, so index 1 is the plane and index 2 the origin.
    selection.GetSelectedObjectCount2(-1, &count);
    selection.GetSelectedObjectCount2(4, &marked);
    selection.GetSelectedObjectType3(1, -1, &type);
    selection.GetSelectedObjectMark(2, &mark);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(type, swSelDATUMPLANES);
    EXPECT_EQ(mark, 4);
    CComPtr<IDispatch> last;
    // Index -1 gives the last selected object; index 3, one past the end, gives null.
    selection.GetSelectedObject6(-1, -1, &last);
    CComBSTR name;
    CComQIPtr<IFeature>(last)->get_Name(&name);
    EXPECT_EQ(TextOf(name), L"Origin");
    CComPtr<IDispatch> outside;
    selection.GetSelectedObject6(3, -1, &outside);
    EXPECT_EQ(outside, nullptr);
}

TEST_F(FeatureTreeTest, SelectionFiltersSwitchedOnKeepOtherTypesOut)
{
    cModelDoc* part = NewPart();
    CComVariant none;
    m_App->GetSelectionFilters(&none);
    // With no filter switched on the result is an empty variant, not an array of length zero, so a
    // caller has to check the type before reading it.
    EXPECT_EQ(none.vt, VT_EMPTY);
    ASSERT_EQ(m_App->SetSelectionFilters(Owned(MakeLongArray({swSelFACES, swSelDATUMAXES})), VARIANT_TRUE), S_OK);
    // With at least one filter on, only the listed types can be selected; a plane is neither a
    // face nor an axis.
    EXPECT_FALSE(part->SelectByName(L"Top Plane", L"", false, 0));
    // The page's pattern: take the set, switch it off, and on again later.
    CComVariant filters;
    m_App->GetSelectionFilters(&filters);
    std::vector<long> types;
    ASSERT_TRUE(ReadLongArray(filters, types));
    EXPECT_EQ(types, (std::vector<long>{swSelFACES, swSelDATUMAXES}));
    // The second argument switches the listed types on or off, so passing back the set just read
    // with false clears it, and passing it with true restores it.
    m_App->SetSelectionFilters(filters, VARIANT_FALSE);
    EXPECT_TRUE(part->SelectByName(L"Top Plane", L"", false, 0));
    m_App->SetSelectionFilters(filters, VARIANT_TRUE);
    EXPECT_FALSE(part->SelectByName(L"Right Plane", L"", false, 0));
}

// The names after the template's planes and origin, oldest first, "(hidden)" after hidden ones.
std::vector<std::wstring> AddedFeatures(cModelDoc& part)
{
    std::vector<std::wstring> names;
    // Indices 0 to 3 are the three planes and the origin.
    for (std::size_t i = 4; i < part.Features().Count(); ++i)
    {
        const cFeature& feature = *part.Features().At(i);
        // A feature that is both gets the suffixes in this order, as in "Boss (hidden)
        // (suppressed)"; the expected lists rely on it.
        names.push_back(feature.Name() + (feature.Hidden() ? L" (hidden)" : L"") +
                        (feature.Suppressed() ? L" (suppressed)" : L""));
    }
    return names;
}

using tChanges = std::vector<std::wstring>;

TEST_F(FeatureTreeTest, TheHostUndoesAndRedoesItsStepsOneUserActionAtATime)
{
    cModelDoc* part = NewPart();
    auto seen = std::make_shared<std::vector<DISPID>>();
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, seen);
    // A command that inserts and names its feature is one step; each later action one more.
    m_App->BeginUserAction();
    CComPtr<cFeature> scan(part->AddFeature(L"MacroFeature", L"Mesh"));
    ASSERT_EQ(scan->put_Name(CComBSTR(L"Scan")), S_OK);
    m_App->BeginUserAction();
    // Two insertions without a BeginUserAction between them form one step, so one undo removes
    // both.
    part->AddFeature(L"ProfileFeature", L"Sketch");
    CComPtr<cFeature> plane(part->AddFeature(L"RefPlane", L"Plane"));
    m_App->BeginUserAction();
    plane->put_Visible(swVisibilityStateHide);
    plane->put_Visible(swVisibilityStateHide); // no change, no step
    m_App->BeginUserAction();
    part->RenameFeature(*scan, L"Road");
    ASSERT_EQ(AddedFeatures(*part), (tChanges{L"Road", L"Sketch1", L"Plane1 (hidden)"}));

    struct stStep
    {
        bool redo;
        tChanges changes;
        tChanges after;
    };
    // Each row gives the direction, the changes reported and the tree afterwards. Within a step an
    // undo reports the newest change first and a redo the oldest first, so inserting Sketch1 and
    // Plane1 is undone as Plane1, then Sketch1. The four steps are walked back to the start and
    // forward to the end, and one further command at either end reports nothing and changes
    // nothing.
    const stStep road[] = {
        {false, {L"rename Scan to Road"}, {L"Scan", L"Sketch1", L"Plane1 (hidden)"}},
        {false, {L"hide Plane1"}, {L"Scan", L"Sketch1", L"Plane1"}},
        {false, {L"insert Plane1", L"insert Sketch1"}, {L"Scan"}},
        {true, {L"insert Sketch1", L"insert Plane1"}, {L"Scan", L"Sketch1", L"Plane1"}},
        {false, {L"insert Plane1", L"insert Sketch1"}, {L"Scan"}},
        {false, {L"rename Mesh1 to Scan", L"insert Mesh1"}, {}},
        {false, {}, {}},
        {true, {L"insert Mesh1", L"rename Mesh1 to Scan"}, {L"Scan"}},
        {true, {L"insert Sketch1", L"insert Plane1"}, {L"Scan", L"Sketch1", L"Plane1"}},
        {true, {L"hide Plane1"}, {L"Scan", L"Sketch1", L"Plane1 (hidden)"}},
        {true, {L"rename Scan to Road"}, {L"Road", L"Sketch1", L"Plane1 (hidden)"}},
        {true, {}, {L"Road", L"Sketch1", L"Plane1 (hidden)"}},
    };
    for (std::size_t i = 0; i < std::size(road); ++i)
    {
        const stStep& step = road[i];
        seen->clear();
        std::vector<std::wstring> done;
        // False means that no sink claimed the command, so the host carries it out itself and
        // fills the list with the changes it made.
        EXPECT_FALSE(m_App->HostCommand(step.redo ? cSldWorks::kEditRedoCommand : cSldWorks::kEditUndoCommand, &done));
        EXPECT_EQ(done, step.changes) << "step " << i;
        EXPECT_EQ(AddedFeatures(*part), step.after) << "step " << i;
        // The record was cleared for this step and may be empty when nothing was undone or redone;
        // back() on an empty vector is undefined.
        if (!step.changes.empty())
        {
            EXPECT_EQ(seen->back(), step.redo ? DocEvent::RedoPostNotify : DocEvent::UndoPostNotify);
        }
    }
    // The feature put back is the one taken out, at its place, announced as added.
    EXPECT_EQ(part->Features().Find(L"Road"), scan.p);
    // The same object returns, not a copy, so pointers held from before the undo still refer to
    // the feature in the tree, and it has its document again.
    EXPECT_EQ(scan->Document(), part);

    // A new step drops what was undone; a deletion is a step of its own and takes no earlier one.
    part->UndoStep();
    m_App->BeginUserAction();
    CComPtr<cFeature> axis(part->AddFeature(L"RefAxis", L"Axis"));
    // The rename undone just before can't be redone any more, because inserting the axis began a
    // new line of history.
    EXPECT_TRUE(part->RedoStep().empty());
    m_App->BeginUserAction();
    part->DeleteFeature(*axis);
    EXPECT_EQ(part->UndoStep(), (tChanges{L"delete Axis1"}));
    EXPECT_EQ(AddedFeatures(*part), (tChanges{L"Scan", L"Sketch1", L"Plane1 (hidden)", L"Axis1"}));
    // The API's undo takes whole steps, refusing more than there are.
    VARIANT_BOOL done = VARIANT_TRUE;
    // Four steps are left: the scan with its name, the sketch with the plane, the hiding, and the
    // axis. Asking for five undoes none of them, since asking for four afterwards still succeeds.
    part->EditUndo2(5, &done);
    EXPECT_EQ(done, VARIANT_FALSE);
    part->EditUndo2(4, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    EXPECT_TRUE(AddedFeatures(*part).empty());
    // What an add-in undid itself stays undone.
    EXPECT_TRUE(part->RedoStep().empty());
}

// Every kind of step, each one user action, undone back to the start and redone again, whole:
// a deletion puts the feature back at its place, a suppression and a redefinition give back the
// state before them. A feature inserted and deleted in one action leaves no step.
TEST_F(FeatureTreeTest, EveryKindOfStepIsUndoneAndRedoneAlone)
{
    cModelDoc* part = NewPart();
    // Builds definitions that differ only in one string parameter, so its value tells which
    // definition the feature holds at any point of the history.
    const auto definition = [](const std::wstring& cage) {
        stMacroDefinition made;
        made.progId = L"test.NoClass";
        made.parameters.push_back({L"cage", swMacroFeatureParamTypeString, cage});
        return made;
    };
    m_App->BeginUserAction();
    CComPtr<cFeature> scan(part->AddFeature(L"MacroFeature", L"Scan"));
    // Setting the macro data makes no step of its own: undoing this action reports only the
    // insertion.
    scan->SetMacro(new cMacroFeatureData(definition(L"opened")));
    m_App->BeginUserAction();
    CComPtr<cFeature> boss(part->AddFeature(L"Revolve", L"Revolve"));
    m_App->BeginUserAction();
    part->RenameFeature(*boss, L"Boss");
    m_App->BeginUserAction();
    part->SetFeatureHidden(*boss, true);
    m_App->BeginUserAction();
    VARIANT_BOOL done = VARIANT_FALSE;
    boss->SetSuppression2(swSuppressFeature, 0, VARIANT{}, &done);
    m_App->BeginUserAction();
    // Must come before SetMacro, since it reads the old definition from the feature. It records
    // the old and new definitions for the history, while the next line puts the new one in place.
    part->RecordRedefinition(*scan, scan->Macro()->Definition(), definition(L"edited"));
    scan->SetMacro(new cMacroFeatureData(definition(L"edited")));
    m_App->BeginUserAction();
    part->DeleteFeature(*scan);
    m_App->BeginUserAction();
    part->DeleteFeature(*part->AddFeature(L"RefPlane", L"Plane"));
    // Reads through the test's own reference to the feature, so it works even while the scan is
    // out of the tree. That is how the table can expect a value in rows where Scan1 isn't listed.
    const auto cage = [&] { return scan->Macro()->Definition().parameters.at(0).value; };

    struct stStep
    {
        tChanges changes;
        tChanges after;
        std::wstring cage;
    };
    // Row 0 is the state before any undo, and row i the state after i undos, with the change that
    // the i-th undo reports. The plane inserted and deleted in the last action has no row, so the
    // first undo goes straight to the deletion of Scan1.
    const stStep steps[] = {
        {{}, {L"Boss (hidden) (suppressed)"}, L"edited"},
        {{L"delete Scan1"}, {L"Scan1", L"Boss (hidden) (suppressed)"}, L"edited"},
        {{L"edit Scan1"}, {L"Scan1", L"Boss (hidden) (suppressed)"}, L"opened"},
        {{L"suppress Boss"}, {L"Scan1", L"Boss (hidden)"}, L"opened"},
        {{L"hide Boss"}, {L"Scan1", L"Boss"}, L"opened"},
        {{L"rename Revolve1 to Boss"}, {L"Scan1", L"Revolve1"}, L"opened"},
        {{L"insert Revolve1"}, {L"Scan1"}, L"opened"},
        {{L"insert Scan1"}, {}, L"opened"},
    };
    for (std::size_t i = 1; i < std::size(steps); ++i)
    {
        EXPECT_EQ(part->UndoStep(), steps[i].changes) << "undo " << i;
        EXPECT_EQ(AddedFeatures(*part), steps[i].after) << "undo " << i;
        EXPECT_EQ(cage(), steps[i].cage) << "undo " << i;
    }
    EXPECT_TRUE(part->UndoStep().empty());
    // Going from row i + 1 back to row i redoes the change listed in row i + 1. With eight rows i
    // starts at 7 and is lowered before the body runs, so the first redo reports "insert Scan1"
    // from row 7 and must leave the tree of row 6.
    for (std::size_t i = std::size(steps) - 1; i-- > 0;)
    {
        EXPECT_EQ(part->RedoStep(), steps[i + 1].changes) << "redo " << i;
        EXPECT_EQ(AddedFeatures(*part), steps[i].after) << "redo " << i;
        EXPECT_EQ(cage(), steps[i].cage) << "redo " << i;
    }
    EXPECT_TRUE(part->RedoStep().empty());

    // Two undone, a new step drops them and nothing else: the five before it are still there.
    part->UndoStep();
    part->UndoStep();
    m_App->BeginUserAction();
    // Boss is hidden at this point, so showing it is a real change and makes a step; setting the
    // state it already has would not.
    part->SetFeatureHidden(*boss, false);
    EXPECT_TRUE(part->RedoStep().empty());
    EXPECT_EQ(part->UndoStep(), (tChanges{L"show Boss"}));
    // Rows 1 and 2, the deletion and the edit, were undone and then dropped by the new step. The
    // history goes on with row 3, the suppression, and the five rows 3 to 7 lead back to a part
    // with no added features.
    for (std::size_t i = 3; i < std::size(steps); ++i)
        EXPECT_EQ(part->UndoStep(), steps[i].changes) << "undo after the new step " << i;
    EXPECT_TRUE(AddedFeatures(*part).empty());
}

} // namespace
