#include "zdforsw/dialogs/caboutdialog.h"

#include "platform/mfc/ddx.h"
#include "zdforsw/dialogs/ccreditsdlg.h"

CAboutDialog::CAboutDialog(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterDialogTemplates();
    AddCommandHandler(kCredits, [] {
        CCreditsDlg credits;
        credits.DoModal();
    });
}

void CAboutDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kFirstText, m_FirstText);
    DDX_Text(pDX, kSecondText, m_SecondText);
}
