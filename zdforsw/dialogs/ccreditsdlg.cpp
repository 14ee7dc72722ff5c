/*
 * Assembles the credits as one string and shows it in a text control. The headings are translated
 * line by line through Localise, while the lines of the licence file are only converted to wide
 * characters.
 */
#include "zdforsw/dialogs/ccreditsdlg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/ansitext.h"
#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/getmoduledirectory.h"

std::wstring BuildCreditsText(const std::wstring& creditsFile)
{
    std::wstring text = Localise(L"Translation:\r\n\r\n");
    text += Localise(L"Japanese translation: the ZYLDOR translation team in Japan\r\n");
    text += Localise(L"Chinese translation: the ZYLDOR translation team in China\r\n");
    text += Localise(L"This software uses external software. Licenses:\r\n\r\n");
    std::FILE* file = OpenFile(creditsFile.c_str(), "rb");
    // A file that can't be opened is no error: the headings are returned alone.
    if (!file)
        return text;
    std::string content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    for (std::size_t start = 0; start < content.size();)
    {
        // The minimum turns npos into the content size for a last line without a line feed. For
        // "ab\r\ncd" the first pass finds end 3, drops the CR and adds "ab"; the second runs from
        // 4 to 6, and start 7 ends the loop.
        const std::size_t end = std::min(content.find('\n', start), content.size());
        std::size_t length = end - start;
        if (length > 0 && content[start + length - 1] == '\r')
            --length;
        // One element more than the line, for the terminating zero that the append below stops at.
        std::vector<wchar_t> wide(length + 1);
        AnsiToWide(content.data() + start, length, wide.data(), wide.size());
        text += wide.data();
        text += L"\r\n";
        start = end + 1;
    }
    return text;
}

CCreditsDlg::CCreditsDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDialogTemplates(); }

void CCreditsDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kText, m_Text); }

BOOL CCreditsDlg::OnInitDialog()
{
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    // The text must be complete before the base call, whose data exchange copies it into the
    // control.
    m_Text += BuildCreditsText(GetModuleDirectory() + L"credits.txt").c_str();
    return CDialog::OnInitDialog();
}
