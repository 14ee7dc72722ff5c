#pragma once
// CAboutDialog: the product name and version block and a second line of text, with a button that
// shows the credits. Those two texts are the caller's and are not translated; the dialog's own
// caption and buttons are.
#include "platform/mfc/cdialog.h"
#include "zdforsw/common/dialogtemplates.h"

class CAboutDialog : public CDialog
{
public:
    static constexpr UINT kTemplate = kAboutDialogTemplate;
    static constexpr int kFirstText = 201;
    static constexpr int kSecondText = 203;
    static constexpr int kCredits = 202;

    explicit CAboutDialog(CWnd* parent = nullptr);

    CString m_FirstText;
    CString m_SecondText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
