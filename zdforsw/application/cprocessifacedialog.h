#pragma once
// CProcessIfaceDialog: the modeless progress dialog of cZDWDialogProcessInterface: a message line,
// a bar of 20 steps, a percentage text and a Cancel button. Cancel (and Escape, through the
// display's pump) only sets the cancelled flag; the dialog stays until the job ends, then deletes
// itself when its window is destroyed.
#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"
#include "zdforsw/common/dialogtemplates.h"

class CProcessIfaceDialog : public CDialog
{
public:
    static constexpr UINT kTemplate = kProgressDialogTemplate;
    static constexpr int kMessageLine = 40003;
    static constexpr int kProgressBar = 40002;
    static constexpr int kPercentText = 223;
    static constexpr int kBarSteps = 20;
    static constexpr COLORREF kBarColour = RGB(255, 139, 42);

    explicit CProcessIfaceDialog(CWnd* parent);

    // The handler of Cancel and Escape.
    void OnCancel() override { m_bCancelled = true; }
    bool IsCancelled() const { return m_bCancelled; }
    CProgressCtrl& Bar() { return m_Bar; }
    CWnd* GetParentWindow() const { return m_pParent; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override { delete this; }

private:
    CWnd* m_pParent;
    bool m_bCancelled = false;
    CProgressCtrl m_Bar;
};
