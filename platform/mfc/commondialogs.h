#pragma once
// The common dialogs: file open / save and colour choice, answered by the answer script (the path
// or the colour of the answer, and its button).
//
// A file dialog adds its default extension to a scripted name that has none, and puts the path
// into the caller's file-name buffer (m_ofn.lpstrFile of m_ofn.nMaxFile characters, which the
// caller may replace before DoModal); a path that does not fit cancels the dialog, as on Windows.
#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"

#include <string>
#include <vector>

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEW
{
    DWORD Flags = 0;
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    DWORD nFilterIndex = 1; // 1-based
    LPCWSTR lpstrTitle = nullptr;
    LPCWSTR lpstrDefExt = nullptr;
};

class CFileDialog
{
public:
    // filter: "name|pattern|name|pattern||" pairs.
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog() = default;

    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    // Without the dot.
    CString GetFileExt() const;
    // The filter's (name, pattern) pairs.
    const std::vector<std::pair<std::wstring, std::wstring>>& Filters() const { return m_filters; }

    OPENFILENAMEW m_ofn;

private:
    bool m_open;
    std::wstring m_defaultExtension;
    std::vector<wchar_t> m_fileBuffer;
    std::vector<std::pair<std::wstring, std::wstring>> m_filters;
};

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLORW
{
    COLORREF rgbResult = 0;
    DWORD Flags = 0;
    COLORREF* lpCustColors = nullptr;
};

class CColorDialog
{
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;
    virtual ~CColorDialog() = default;

    // The scripted colour becomes the result on IDOK; on IDCANCEL the colour stays as it was.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }

    CHOOSECOLORW m_cc;
};
