// The option dialogs of scan import run from a script: the unit tables behind the lists, what each
// dialog opens with whatever the caller set, and what the caller reads back after OK.
#include "platform/mfc/answerscript.h"
#include "tests/zdforsw/inspectingscript.h"
#include "zdforsw/dialogs/cimporte57dialog.h"
#include "zdforsw/dialogs/cobjoptionsdlg.h"
#include "zdforsw/dialogs/cptxoptionsdlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Dialogs take their answers from the installed script in the order pushed, so DoModal returns
// without a user. The script is a member of the fixture and must be uninstalled in TearDown, or
// the global pointer would outlive it.
class ImportDialogTest : public testing::Test
{
protected:
    void SetUp() override { SetAnswerScript(&m_Script); }
    void TearDown() override { SetAnswerScript(nullptr); }
    // Queues one button press together with the control values to enter before it. Values are
    // texts throughout: a list entry by its index, a tick as 0 or 1, an edit by its content.
    void Answer(int button, std::vector<std::pair<int, std::wstring>> controls = {})
    {
        stAnswer answer;
        answer.button = button;
        answer.controls = std::move(controls);
        m_Script.Push(std::move(answer));
    }
    cInspectingScript m_Script;
};

TEST_F(ImportDialogTest, MeshFileUnitsGiveTheirScaleAndNoSelectionKeepsOne)
{
    const std::pair<const wchar_t*, double> cases[] = {
        {L"0", 1.0}, {L"1", 25.4}, {L"2", 914.4}, {L"3", 1000.0}, {L"4", 10.0}, {L"5", 1000000.0}, {L"-1", 1.0},
    };
    for (const auto& [entry, scale] : cases)
    {
        SCOPED_TRACE(entry);
        COBJOptionsDlg dialog;
        dialog.m_HostUnits = L"millimeters";
        // Set to 1 here and answered with 0 below, so the final check shows that the dialog's
        // value was read back.
        dialog.m_MapZToY = 1;
        // Runs while the dialog is open and looks at the controls before the answer changes them.
        // It holds the dialog by reference, so each round must install its own.
        m_Script.inspect = [&dialog] {
            CString shown;
            dialog.GetDlgItemText(COBJOptionsDlg::kHostUnits, shown);
            EXPECT_EQ(std::wstring(shown.GetString()), L"millimeters");
            EXPECT_EQ(dialog.m_Units.GetCount(), 6);
            EXPECT_EQ(dialog.m_Units.GetCurSel(), 0);
        };
        Answer(IDOK,
               {{COBJOptionsDlg::kUnits, entry}, {COBJOptionsDlg::kCentre, L"1"}, {COBJOptionsDlg::kMapZToY, L"0"}});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_DOUBLE_EQ(dialog.m_Scale, scale);
        EXPECT_EQ(dialog.m_Centre, 1);
        EXPECT_EQ(dialog.m_MapZToY, 0);
    }
}

TEST_F(ImportDialogTest, PTXOptionsAlwaysOpenOnAutomaticWithTheEditDisabled)
{
    CPTXOptionsDlg dialog;
    // The mode and the host units set here are both overridden on opening, as the inspection
    // shows.
    dialog.m_EdgeLengthMode = CPTXOptionsDlg::kModeCustom;
    dialog.m_HostUnits = L"inches";
    m_Script.inspect = [&dialog] {
        EXPECT_EQ(dialog.m_EdgeLengthMode, CPTXOptionsDlg::kModeAutomatic);
        EXPECT_FALSE(dialog.GetDlgItem(CPTXOptionsDlg::kCustomLength)->IsWindowEnabled());
        CString shown;
        dialog.GetDlgItemText(CPTXOptionsDlg::kHostUnits, shown);
        EXPECT_EQ(std::wstring(shown.GetString()), L"Millimeters");
        EXPECT_EQ(dialog.m_Units.GetCurSel(), 2); // Metres
    };
    // Clicking Custom enables the length; OK with Feet and a custom length.
    Answer(CPTXOptionsDlg::kCustom, {{CPTXOptionsDlg::kAutomatic, L"0"}, {CPTXOptionsDlg::kCustom, L"1"}});
    // The edit is disabled until Custom has been clicked, so the length goes in with the second
    // answer. Entry 5 is feet, 304.8 mm each.
    Answer(IDOK, {{CPTXOptionsDlg::kCustomLength, L"0.25"}, {CPTXOptionsDlg::kUnits, L"5"}});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_EdgeLengthMode, CPTXOptionsDlg::kModeCustom);
    EXPECT_FLOAT_EQ(dialog.m_CustomEdgeLength, 0.25f);
    EXPECT_DOUBLE_EQ(dialog.m_Scale, 304.8);
    // No answer touches this option, so 1 is what the dialog starts with.
    EXPECT_EQ(dialog.m_SwapRowsColumns, 1);
}

TEST_F(ImportDialogTest, PTXUnitsGiveTheirScale)
{
    // Each factor is the unit's length in millimetres, in the order of the list: entry 2, metres,
    // gives 1000.
    const double scales[] = {1.0, 10.0, 1000.0, 1000000.0, 25.4, 304.8, 914.4, 1609344.0};
    for (int entry = 0; entry < 8; ++entry)
        EXPECT_DOUBLE_EQ(CPTXOptionsDlg::ScaleOfUnit(entry), scales[entry]) << entry;
    EXPECT_DOUBLE_EQ(CPTXOptionsDlg::ScaleOfUnit(-1), 1.0);
}

TEST_F(ImportDialogTest, PTXOptionsWithALengthThatIsNoNumberStayOpen)
{
    CPTXOptionsDlg dialog;
    Answer(CPTXOptionsDlg::kCustom, {{CPTXOptionsDlg::kAutomatic, L"0"}, {CPTXOptionsDlg::kCustom, L"1"}});
    // OK with a text that is no number brings up a message box instead of closing. The next IDOK
    // answers that box, and the dialog is still there to take the cancel; without it DoModal would
    // have returned IDOK.
    Answer(IDOK, {{CPTXOptionsDlg::kCustomLength, L"abc"}});
    Answer(IDOK); // the standard prompt
    Answer(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ImportDialogTest, TheE57DialogHidesIndividualCloudsAndReturnsTheChosenUnit)
{
    CImportE57Dialog dialog;
    dialog.m_ScanCount = L"3";
    // The totals arrive as finished text and are shown unchanged, spaces included.
    dialog.m_PointTotal = L"1 234 567";
    dialog.m_InitialUnits = CImportE57Dialog::kMetres;
    m_Script.inspect = [&dialog] {
        EXPECT_FALSE(dialog.GetDlgItem(CImportE57Dialog::kIndividualClouds)->IsWindowVisible());
        EXPECT_EQ(dialog.m_Units.GetCurSel(), CImportE57Dialog::kMetres);
        CString shown;
        dialog.GetDlgItemText(CImportE57Dialog::kPointTotal, shown);
        EXPECT_EQ(std::wstring(shown.GetString()), L"1 234 567");
    };
    // The answer ticks the hidden box as well, yet the result below stays 0: a control that is not
    // visible cannot switch the option on.
    Answer(IDOK, {{CImportE57Dialog::kUnits, L"2"}, {CImportE57Dialog::kIndividualClouds, L"1"}});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_ChosenUnits, CImportE57Dialog::kInches);
    EXPECT_EQ(dialog.m_IndividualClouds, 0);

    // These factors are in metres, unlike the millimetre scales of the other two dialogs. An index
    // outside the list, such as -1 or 7, counts as metres.
    const std::pair<int, double> metres[] = {{0, 0.001}, {1, 1.0}, {2, 0.0254}, {-1, 1.0}, {7, 1.0}};
    for (const auto& [index, factor] : metres)
        EXPECT_DOUBLE_EQ(UnitIndexToMetres(index), factor) << index;
}

} // namespace
