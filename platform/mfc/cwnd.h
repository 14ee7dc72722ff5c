#pragma once
// CWnd: a window that holds its state in memory (text, visibility, enabled state, placement and
// its children) instead of on a screen. A window exists from Create until DestroyWindow; its
// handle is then known to the Win32 window calls below, which refuse any other handle.
//
// Painting is one pass over the window and its children (Invalidate / UpdateWindow): controls
// that draw their own items are asked to, as a screen would on showing them.
#include "platform/mfc/afxstr.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/windows.h"

#include <string>
#include <vector>

#ifndef ZYLDOR_WIN32_RECT_DEFINED
#define ZYLDOR_WIN32_RECT_DEFINED
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
#endif
using LPRECT = RECT*;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

class CWnd
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Leaves the window (and takes it off its parent) without PostNcDestroy.
    virtual ~CWnd();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window of a handle, null for a handle that is no live window.
    static CWnd* FromHandle(HWND handle);

    // Makes the window exist as a child of parent (null: a top-level window) with control id id.
    BOOL CreateWindowState(CWnd* parent, int id, const std::wstring& text);
    // Takes the place of parent's control id (its text, state and placement); that control leaves.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Destroys the children first, then the window; PostNcDestroy runs last.
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const { return m_id; }
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetDlgItem(int id) const;
    const std::vector<CWnd*>& Children() const { return m_children; }

    // The text of child control id; nothing happens (and the text is empty) without one.
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const { return m_visible ? TRUE : FALSE; }
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return m_enabled ? TRUE : FALSE; }

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const { *rect = m_rect; }
    void GetClientRect(LPRECT rect) const;
    // Centres on the parent (or alternate), or on a 1920 x 1080 screen without one.
    void CenterWindow(CWnd* alternate = nullptr);

    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow() { Invalidate(FALSE); }

    // A message box owned by this window; caption null is the application's name.
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // Sets the control from a scripted answer's value (see stAnswer); false when the value does
    // not suit the control.
    virtual bool SetScriptedValue(const std::wstring& value);

protected:
    virtual void PostNcDestroy() {}
    // What the window or one of its children shows changed (a text, a visibility); told to the
    // top-level window only.
    virtual void OnShownChange() {}
    // One painting pass of this window alone.
    virtual void Paint() {}
    virtual BOOL OnEraseBkgnd() { return TRUE; }

private:
    void Leave();
    // OnShownChange of the top-level window this one belongs to.
    void TellShownChange();

    int m_id = 0;
    std::wstring m_text;
    bool m_visible = false;
    bool m_enabled = true;
    RECT m_rect = {0, 0, 0, 0};
    CWnd* m_parent = nullptr;
    std::vector<CWnd*> m_children;
};

CWnd* AfxGetMainWnd();

// The Win32 window calls over the windows above. An unknown handle fails (0 / FALSE) with
// ERROR_INVALID_WINDOW_HANDLE.
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM parameter);
BOOL IsWindow(HWND window);
// Every descendant, parents before their children, until the callback answers FALSE.
// The top-level windows, until the callback answers FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter);
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND dialog, int id);
BOOL ShowWindow(HWND window, int command);
BOOL EnableWindow(HWND window, BOOL enable);
