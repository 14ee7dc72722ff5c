/*
 * Collects the options for importing a point grid and converts the chosen unit to millimetres.
 * Opening resets the edge-length mode and the host unit before the controls are filled. While the
 * dialog is open, a click on either radio button moves the controls' state into the members and
 * enables or disables the length box; OK stores the scale last.
 */
#include "zdforsw/dialogs/cptxoptionsdlg.h"

#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/dialogtemplates.h"
#include "zdforsw/dialogs/unitchoice.h"

namespace
{

// The international mile, 1609.344 m.
constexpr stUnitChoice kUnitTable[] = {
    {L"Millimetres", 1.0}, {L"Centimetres", 10.0}, {L"Metres", 1000.0}, {L"Kilometres", 1000000.0},
    {L"Inches", 25.4},     {L"Feet", 304.8},       {L"Yards", 914.4},   {L"Miles", 1609344.0},
};
constexpr int kMetresEntry = 2;

} // namespace

CPTXOptionsDlg::CPTXOptionsDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterDialogTemplates();
    AddCommandHandler(kAutomatic, [this] { ChooseEdgeLengthMode(false); });
    AddCommandHandler(kCustom, [this] { ChooseEdgeLengthMode(true); });
    AddCommandHandler(kSwapRowsColumns, [this] { UpdateData(TRUE); });
}

double CPTXOptionsDlg::ScaleOfUnit(int index) { return MillimetresOfChoice(kUnitTable, index); }

void CPTXOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kUnits, m_Units);
    DDX_Check(pDX, kSwapRowsColumns, m_SwapRowsColumns);
    DDX_Radio(pDX, kAutomatic, m_EdgeLengthMode);
    DDX_Text(pDX, kCustomLength, m_CustomEdgeLength);
    DDX_Text(pDX, kHostUnits, m_HostUnits);
    DDX_Check(pDX, kMapZToY, m_MapZToY);
}

BOOL CPTXOptionsDlg::OnInitDialog()
{
    // Set before the base call, whose data exchange copies these members to the controls; whatever
    // the caller put in them is replaced.
    m_EdgeLengthMode = kModeAutomatic;
    m_HostUnits = Localise(L"Millimeters");
    CDialog::OnInitDialog();
    GetDlgItem(kCustomLength)->EnableWindow(m_EdgeLengthMode == kModeCustom);
    FillUnitList(m_Units, kUnitTable);
    m_Units.SetCurSel(kMetresEntry);
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void CPTXOptionsDlg::ChooseEdgeLengthMode(bool custom)
{
    UpdateData(TRUE);
    GetDlgItem(kCustomLength)->EnableWindow(custom);
}

void CPTXOptionsDlg::OnOK()
{
    // Text that cannot be read as a number keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    const int entry = m_Units.GetCurSel();
    // No selection is -1 and leaves m_Scale as it was, 1.0 unless the caller changed it.
    if (entry >= 0)
        m_Scale = ScaleOfUnit(entry);
    CDialog::OnOK();
}
