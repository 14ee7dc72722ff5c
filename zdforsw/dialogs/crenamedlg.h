#pragma once
// CRenameDlg: one line of text to name something, at a screen position and with a caption the
// caller may give. After IDOK the caller reads the name (not checked here).
#include <cstdint>

#include "platform/mfc/cdialog.h"
#include "zdforsw/common/dialogtemplates.h"

class CRenameDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = kRenameDialogTemplate;
    static constexpr int kName = 1048;

    explicit CRenameDlg(CWnd* parent = nullptr);

    // Screen position of the caller's point; the dialog opens 10 units right and below it when
    // both are non-zero.
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    CString m_Name;
    CString m_Caption;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
