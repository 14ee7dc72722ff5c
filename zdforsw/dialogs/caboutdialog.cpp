#include "zdforsw/dialogs/caboutdialog.h"

#include "appservices/clocalisation.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/dialogs/ccreditsdlg.h"

CAboutDialog::CAboutDialog(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterDialogTemplates();
    AddCommandHandler(kCredits, [] {
        CCreditsDlg credits;
        credits.DoModal();
    });
}

BOOL CAboutDialog::OnInitDialog()
{
    // The template's texts first: the product texts that the exchange then puts in stay as given.
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return CDialog::OnInitDialog();
}

void CAboutDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kFirstText, m_FirstText);
    DDX_Text(pDX, kSecondText, m_SecondText);
}
