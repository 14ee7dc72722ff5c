#include "platform/mfc/commondialogs.h"

#include "platform/mfc/answerscript.h"

#include <algorithm>
#include <cwchar>

namespace
{

// The name part of a path: after the last separator of either kind.
std::size_t NameStart(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::wstring WithExtension(std::wstring path, const std::wstring& extension)
{
    if (extension.empty() || path.empty())
        return path;
    if (path.find(L'.', NameStart(path)) == std::wstring::npos)
        path += L"." + extension;
    return path;
}

std::vector<std::pair<std::wstring, std::wstring>> ParseFilter(LPCTSTR filter)
{
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    if (filter == nullptr)
        return filters;
    std::vector<std::wstring> parts;
    std::wstring part;
    for (const wchar_t* p = filter; *p != L'\0'; ++p)
    {
        if (*p == L'|')
        {
            parts.push_back(part);
            part.clear();
        }
        else
            part += *p;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty())
            filters.emplace_back(parts[i], parts[i + 1]);
    return filters;
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd*, DWORD, BOOL)
    : m_open(openFileDialog != FALSE), m_fileBuffer(260, L'\0'), m_filters(ParseFilter(filter))
{
    if (defaultExtension != nullptr)
    {
        m_defaultExtension = defaultExtension;
        // A leading dot is allowed and not doubled.
        if (!m_defaultExtension.empty() && m_defaultExtension.front() == L'.')
            m_defaultExtension.erase(0, 1);
    }
    if (fileName != nullptr)
    {
        const std::size_t count = std::min(std::wcslen(fileName), m_fileBuffer.size() - 1);
        std::wmemcpy(m_fileBuffer.data(), fileName, count);
    }
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
}

INT_PTR CFileDialog::DoModal()
{
    stPrompt prompt;
    prompt.kind = m_open ? ePromptKind::FileOpen : ePromptKind::FileSave;
    prompt.style = m_ofn.Flags;
    prompt.title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : (m_open ? L"Open" : L"Save As");
    if (m_ofn.lpstrFile != nullptr)
        prompt.text = m_ofn.lpstrFile;
    const stAnswer answer = RequireAnswer(prompt);
    // An answer that names no file was meant for another prompt: taken as a cancel here, it would
    // leave the command doing nothing and every later answer one prompt out of step.
    if (answer.button != IDCANCEL && answer.path.empty())
    {
        stPrompt refused = prompt;
        refused.text = L"an answer without a file (answer-file PATH chooses one, answer cancel cancels)";
        throw cUnscriptedPrompt(refused);
    }
    if (answer.button != IDOK)
        return IDCANCEL;
    const std::wstring extension = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : L"";
    const std::wstring path = WithExtension(answer.path, extension);
    if (path.empty() || m_ofn.lpstrFile == nullptr || path.size() >= m_ofn.nMaxFile)
        return IDCANCEL;
    std::wmemcpy(m_ofn.lpstrFile, path.c_str(), path.size() + 1);
    return IDOK;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const
{
    const std::wstring path = m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : L"";
    return CString(path.substr(NameStart(path)));
}

CString CFileDialog::GetFileExt() const
{
    const std::wstring name = GetFileName().str();
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? CString() : CString(name.substr(dot + 1));
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd*)
{
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    stPrompt prompt;
    prompt.kind = ePromptKind::Colour;
    prompt.style = m_cc.Flags;
    prompt.title = L"Color";
    const stAnswer answer = RequireAnswer(prompt);
    if (answer.button != IDOK)
        return IDCANCEL;
    m_cc.rgbResult = answer.colour & 0x00FFFFFFu;
    return IDOK;
}
