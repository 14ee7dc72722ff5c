/*
 * Asks for the unit of a mesh file and turns the chosen list entry into a scale in millimetres.
 * The list is filled and preset to its first entry once the controls exist, and OK reads the
 * selection back through the same table.
 */
#include "zdforsw/dialogs/cobjoptionsdlg.h"

#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/dialogtemplates.h"
#include "zdforsw/dialogs/unitchoice.h"

namespace
{

constexpr stUnitChoice kUnitTable[] = {
    {L"Millimetres", 1.0}, {L"Inches", 25.4},      {L"Yards", 914.4},
    {L"Metres", 1000.0},   {L"Centimetres", 10.0}, {L"Kilometres", 1000000.0},
};

} // namespace

COBJOptionsDlg::COBJOptionsDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDialogTemplates(); }

double COBJOptionsDlg::ScaleOfUnit(int index) { return MillimetresOfChoice(kUnitTable, index); }

void COBJOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kUnits, m_Units);
    DDX_Check(pDX, kMapZToY, m_MapZToY);
    DDX_Text(pDX, kHostUnits, m_HostUnits);
    DDX_Check(pDX, kCentre, m_Centre);
}

BOOL COBJOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillUnitList(m_Units, kUnitTable);
    m_Units.SetCurSel(0);
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void COBJOptionsDlg::OnOK()
{
    // Read while the combo box still has its window; Inches is entry 1 and gives 25.4.
    m_Scale = ScaleOfUnit(m_Units.GetCurSel());
    CDialog::OnOK();
}
