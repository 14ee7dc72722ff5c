#pragma once
// CString: the wide text type of the dialogs and messages, over std::wstring.
//
// Format follows the Windows wide printf rules, not the C library's: %s and %c take wide text and
// characters, %S and %C narrow ones, and %I64d / %I64u are 64-bit integers.
#include "platform/win32/windows.h"

#include <cstdarg>
#include <string>

using TCHAR = wchar_t;
using LPCTSTR = const wchar_t*;
using LPTSTR = wchar_t*;
#ifndef _T
#define _T(text) L##text
#endif

class CString
{
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text != nullptr ? text : L"") {}
    CString(const wchar_t* text, int length) : m_text(text, static_cast<std::size_t>(length)) {}
    // UTF-8 text.
    CString(const char* text);
    CString(std::wstring text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    wchar_t GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormat(const wchar_t* format, ...);
    // The string table entry of the resources; FALSE (and the text unchanged) when there is none.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(wchar_t c)
    {
        m_text += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b != nullptr ? b : L""); }

    int Compare(const wchar_t* other) const { return m_text.compare(other); }
    int CompareNoCase(const wchar_t* other) const;
    // Index of the first match at or after start, -1 when there is none.
    int Find(const wchar_t* what, int start = 0) const;
    int Find(wchar_t what, int start = 0) const;
    int ReverseFind(wchar_t what) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count = -1) const;
    CString& MakeLower();
    CString& MakeUpper();
    CString& Trim();

    // A writable buffer of at least minLength characters; ReleaseBuffer(-1) takes the text up to
    // its terminator.
    wchar_t* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

private:
    std::wstring m_text;
};

// The Windows wide printf rules (see CString) rewritten for the C library's vswprintf.
std::wstring ToCFormat(const wchar_t* format);
