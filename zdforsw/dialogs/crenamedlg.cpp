/*
 * Asks for one name, applying the caller's caption and position after the base class has set up
 * the dialog.
 */
#include "zdforsw/dialogs/crenamedlg.h"

#include "appservices/clocalisation.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"

CRenameDlg::CRenameDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDialogTemplates(); }

void CRenameDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kName, m_Name); }

BOOL CRenameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_Caption.IsEmpty())
        SetWindowText(m_Caption);
    // A zero in either coordinate keeps the default place: (200, 300) moves the dialog to (210,
    // 310), (0, 300) does not.
    if (m_X != 0 && m_Y != 0)
        SetWindowPos(nullptr, m_X + 10, m_Y + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}
