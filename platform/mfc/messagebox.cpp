#include "platform/mfc/messagebox.h"

#include "platform/mfc/answerscript.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/resources.h"

#include <algorithm>
#include <initializer_list>

namespace
{

bool Offers(UINT type, int button)
{
    const auto among = [button](std::initializer_list<int> buttons) {
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    };
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return among({IDOK});
    case MB_OKCANCEL:
        return among({IDOK, IDCANCEL});
    case MB_ABORTRETRYIGNORE:
        return among({IDABORT, IDRETRY, IDIGNORE});
    case MB_YESNOCANCEL:
        return among({IDYES, IDNO, IDCANCEL});
    case MB_YESNO:
        return among({IDYES, IDNO});
    case MB_RETRYCANCEL:
        return among({IDRETRY, IDCANCEL});
    default:
        return false;
    }
}

} // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    stPrompt prompt;
    prompt.kind = ePromptKind::MessageBox;
    prompt.style = type;
    prompt.text = text != nullptr ? text : L"";
    // A null caption is "Error" on Windows.
    prompt.title = caption != nullptr ? caption : L"Error";
    const stAnswer answer = RequireAnswer(prompt);
    if (!Offers(type, answer.button))
        throw cUnscriptedPrompt(prompt);
    return answer.button;
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT)
{
    const CWinApp* app = AfxGetApp();
    return MessageBoxW(nullptr, text, app != nullptr ? app->m_pszAppName.GetString() : L"", type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    const std::wstring* text = cResourceTables::Instance().FindString(promptId);
    return AfxMessageBox(text != nullptr ? text->c_str() : L"", type, helpId);
}
