/*
 * Prepares the progress dialog, registering the templates before creation and clearing its
 * controls when the window opens.
 */
#include "zdforsw/application/cprocessifacedialog.h"

#include "platform/mfc/ddx.h"

CProcessIfaceDialog::CProcessIfaceDialog(CWnd* parent) : CDialog(kTemplate, parent), m_pParent(parent)
{
    RegisterDialogTemplates();
}

void CProcessIfaceDialog::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, kProgressBar, m_Bar); }

BOOL CProcessIfaceDialog::OnInitDialog()
{
    // Runs the data exchange that attaches m_Bar, so the bar calls must come after it.
    CDialog::OnInitDialog();
    m_bCancelled = false;
    SetDlgItemText(kMessageLine, L"");
    SetDlgItemText(kPercentText, L"");
    m_Bar.SetRange(0, kBarSteps);
    m_Bar.SetBarColor(kBarColour);
    return TRUE;
}
