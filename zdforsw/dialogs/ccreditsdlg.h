#pragma once
// CCreditsDlg: the translation credits and the licences of the software the add-in uses, the
// latter read from "credits.txt" in the add-in's folder (Windows-1252 text, line by line); without
// that file only the headings are shown.
#include <string>

#include "platform/mfc/cdialog.h"
#include "zdforsw/common/dialogtemplates.h"

class CCreditsDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = kCreditsDialogTemplate;
    static constexpr int kText = 1048;

    explicit CCreditsDlg(CWnd* parent = nullptr);

    CString m_Text;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The credits text: the translated headings and translators' lines, then each line of the file,
// each ending in CR LF.
std::wstring BuildCreditsText(const std::wstring& creditsFile);
