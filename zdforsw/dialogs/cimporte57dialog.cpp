/*
 * Fills the unit list, takes the choice back as an index and converts such an index to a scale
 * factor.
 */
#include "zdforsw/dialogs/cimporte57dialog.h"

#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "platform/win32/shell.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/dialogtemplates.h"

double UnitIndexToMetres(std::int32_t index)
{
    switch (index)
    {
    case CImportE57Dialog::kMillimetres:
        return 0.001;
    case CImportE57Dialog::kInches:
        return 0.0254;
    // Covers metres as well as -1, the index when nothing is selected.
    default:
        return 1.0;
    }
}

CImportE57Dialog::CImportE57Dialog(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDialogTemplates(); }

void CImportE57Dialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kUnits, m_Units);
    DDX_Text(pDX, kScanCount, m_ScanCount);
    DDX_Text(pDX, kPointTotal, m_PointTotal);
    DDX_Check(pDX, kIndividualClouds, m_IndividualClouds);
}

BOOL CImportE57Dialog::OnInitDialog()
{
    // Attaches m_Units to its control; before this there is no list to add to.
    CDialog::OnInitDialog();
    // The order must match kMillimetres, kMetres and kInches, because the index is the stored
    // result.
    for (const wchar_t* unit : {L"Millimetres", L"Metres", L"Inches"})
        m_Units.AddString(Localise(unit));
    m_Units.SetCurSel(m_InitialUnits);
    GetDlgItem(kIndividualClouds)->ShowWindow(m_ShowIndividual ? SW_SHOW : SW_HIDE);
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void CImportE57Dialog::OnOK()
{
    m_ChosenUnits = m_Units.GetCurSel();
    CDialog::OnOK();
    // Must follow the base call, whose data exchange would otherwise overwrite the 0 with the
    // hidden check box's state.
    if (!m_ShowIndividual)
        m_IndividualClouds = 0;
}
