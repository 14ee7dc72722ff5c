#include "platform/mfc/afxstr.h"

#include "platform/mfc/resources.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

CString::CString(const char* text) : m_text(text != nullptr ? Utf8ToWide(text) : std::wstring()) {}

std::wstring ToCFormat(const wchar_t* format)
{
    std::wstring out;
    for (const wchar_t* p = format; *p != L'\0'; ++p)
    {
        out += *p;
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
        {
            out += L'%';
            continue;
        }
        while (*p != L'\0' && std::wcschr(L"-+ #0123456789.*", *p) != nullptr)
            out += *p++;
        bool sized = false;
        if (std::wcsncmp(p, L"I64", 3) == 0)
        {
            out += L"ll";
            p += 3;
            sized = true;
        }
        while (*p != L'\0' && std::wcschr(L"hlLqjzt", *p) != nullptr)
        {
            out += *p++;
            sized = true;
        }
        if (*p == L'\0')
            break;
        if (!sized && (*p == L's' || *p == L'c'))
            out += L'l';
        out += (*p == L'S' || *p == L'C') ? static_cast<wchar_t>(std::towlower(*p)) : *p;
    }
    return out;
}

void CString::FormatV(const wchar_t* format, va_list args)
{
    const std::wstring cFormat = ToCFormat(format);
    std::vector<wchar_t> buffer(256);
    for (;;)
    {
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), cFormat.c_str(), copy);
        va_end(copy);
        if (written >= 0)
        {
            m_text.assign(buffer.data(), static_cast<std::size_t>(written));
            return;
        }
        // vswprintf reports a short buffer and an encoding error alike; stop growing at a size no
        // message of the system reaches.
        if (buffer.size() >= (1u << 24))
        {
            m_text.clear();
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* format, ...)
{
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
}

BOOL CString::LoadString(UINT id)
{
    const std::wstring* text = cResourceTables::Instance().FindString(id);
    if (text == nullptr)
        return FALSE;
    m_text = *text;
    return TRUE;
}

int CString::CompareNoCase(const wchar_t* other) const
{
    CString a(*this);
    CString b(other);
    return a.MakeLower().m_text.compare(b.MakeLower().m_text);
}

int CString::Find(const wchar_t* what, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t at = m_text.find(what, static_cast<std::size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(wchar_t what, int start) const
{
    const wchar_t text[2] = {what, L'\0'};
    return Find(text, start);
}

int CString::ReverseFind(wchar_t what) const
{
    const std::size_t at = m_text.rfind(what);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    const int available = GetLength() - first;
    count = (count < 0) ? available : std::min(count, available);
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString& CString::MakeLower()
{
    for (wchar_t& c : m_text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return *this;
}

CString& CString::MakeUpper()
{
    for (wchar_t& c : m_text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return *this;
}

CString& CString::Trim()
{
    const auto space = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    while (!m_text.empty() && space(m_text.back()))
        m_text.pop_back();
    std::size_t first = 0;
    while (first < m_text.size() && space(m_text[first]))
        ++first;
    m_text.erase(0, first);
    return *this;
}

wchar_t* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::wcslen(m_text.c_str()));
    m_text.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}
