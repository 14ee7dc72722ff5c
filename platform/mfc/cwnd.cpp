#include "platform/mfc/cwnd.h"

#include "platform/win32/messages.h"

#include "platform/mfc/cwinapp.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <set>
#include <utility>

namespace
{

std::mutex g_windowsMutex;
std::set<const CWnd*> g_windows;

bool Live(const CWnd* window)
{
    std::lock_guard lock(g_windowsMutex);
    return g_windows.count(window) != 0;
}

CWnd* Known(HWND handle)
{
    CWnd* window = CWnd::FromHandle(handle);
    if (window == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

BOOL EnumDescendants(const CWnd& parent, WNDENUMPROC callback, LPARAM parameter)
{
    // A copy: the callback may change the children.
    const std::vector<CWnd*> children = parent.Children();
    for (CWnd* child : children)
    {
        if (!Live(child))
            continue;
        if (!callback(child->m_hWnd, parameter) || !EnumDescendants(*child, callback, parameter))
            return FALSE;
    }
    return TRUE;
}

} // namespace

CWnd::~CWnd()
{
    // Children outlive nothing: they leave with their parent.
    for (CWnd* child : std::vector<CWnd*>(m_children))
        child->Leave();
    Leave();
}

CWnd* CWnd::FromHandle(HWND handle)
{
    CWnd* window = reinterpret_cast<CWnd*>(handle);
    return (handle != nullptr && Live(window)) ? window : nullptr;
}

BOOL CWnd::CreateWindowState(CWnd* parent, int id, const std::wstring& text)
{
    if (m_hWnd != nullptr)
        return FALSE;
    m_parent = parent;
    m_id = id;
    m_text = text;
    if (parent != nullptr)
        parent->m_children.push_back(this);
    {
        std::lock_guard lock(g_windowsMutex);
        g_windows.insert(this);
    }
    m_hWnd = reinterpret_cast<HWND>(this);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* old = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (old == nullptr || old == this || m_hWnd != nullptr)
        return old == this ? TRUE : FALSE;
    auto& siblings = parent->m_children;
    const auto slot = std::find(siblings.begin(), siblings.end(), old) - siblings.begin();
    CreateWindowState(parent, old->m_id, old->m_text);
    m_visible = old->m_visible;
    m_enabled = old->m_enabled;
    m_rect = old->m_rect;
    old->Leave();
    // Back into the old control's place: radio groups and painting follow the template's order.
    siblings.pop_back();
    siblings.insert(siblings.begin() + slot, this);
    return TRUE;
}

void CWnd::Leave()
{
    if (m_hWnd == nullptr)
        return;
    {
        std::lock_guard lock(g_windowsMutex);
        g_windows.erase(this);
    }
    // A later window at the same address must not get this one's input.
    DropPostedMessages(m_hWnd);
    if (m_parent != nullptr)
    {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = nullptr;
    m_hWnd = nullptr;
    m_visible = false;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    for (CWnd* child : std::vector<CWnd*>(m_children))
        child->DestroyWindow();
    Leave();
    PostNcDestroy();
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* child : m_children)
        if (child->m_id == id)
            return child;
    return nullptr;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id); item != nullptr)
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text.Empty();
    if (const CWnd* item = GetDlgItem(id); item != nullptr)
        item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetWindowText(LPCTSTR text)
{
    std::wstring now = text != nullptr ? text : L"";
    if (now == m_text)
        return;
    m_text = std::move(now);
    TellShownChange();
}

void CWnd::TellShownChange()
{
    CWnd* top = this;
    while (top->m_parent != nullptr)
        top = top->m_parent;
    top->OnShownChange();
}

void CWnd::GetWindowText(CString& text) const { text = CString(m_text); }

int CWnd::GetWindowTextLength() const { return static_cast<int>(m_text.size()); }

BOOL CWnd::ShowWindow(int command)
{
    const bool was = m_visible;
    m_visible = command != SW_HIDE;
    if (m_visible && !was)
        Invalidate();
    if (m_visible != was)
        TellShownChange();
    return was ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const bool wasDisabled = !m_enabled;
    m_enabled = enable != FALSE;
    return wasDisabled ? TRUE : FALSE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    m_rect = {x, y, x + width, y + height};
    if (repaint)
        Invalidate();
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    const LONG width = (flags & SWP_NOSIZE) != 0 ? m_rect.right - m_rect.left : cx;
    const LONG height = (flags & SWP_NOSIZE) != 0 ? m_rect.bottom - m_rect.top : cy;
    const LONG left = (flags & SWP_NOMOVE) != 0 ? m_rect.left : x;
    const LONG top = (flags & SWP_NOMOVE) != 0 ? m_rect.top : y;
    m_rect = {left, top, left + width, top + height};
    return TRUE;
}

void CWnd::GetClientRect(LPRECT rect) const { *rect = {0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top}; }

void CWnd::CenterWindow(CWnd* alternate)
{
    const CWnd* around = alternate != nullptr ? alternate : m_parent;
    const RECT area = around != nullptr ? around->m_rect : RECT{0, 0, 1920, 1080};
    const LONG width = m_rect.right - m_rect.left;
    const LONG height = m_rect.bottom - m_rect.top;
    const LONG left = (area.left + area.right - width) / 2;
    const LONG top = (area.top + area.bottom - height) / 2;
    m_rect = {left, top, left + width, top + height};
}

void CWnd::Invalidate(BOOL erase)
{
    if (m_hWnd == nullptr || !m_visible)
        return;
    // Only what is on the screen paints: a control of a hidden dialog waits for the dialog.
    for (const CWnd* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        if (!ancestor->m_visible)
            return;
    if (erase)
        OnEraseBkgnd();
    Paint();
    for (CWnd* child : std::vector<CWnd*>(m_children))
        child->Invalidate(erase);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    const CWinApp* app = AfxGetApp();
    if (caption == nullptr)
        caption = app != nullptr ? app->m_pszAppName.GetString() : L"";
    return MessageBoxW(m_hWnd, text, caption, type);
}

bool CWnd::SetScriptedValue(const std::wstring& value)
{
    m_text = value;
    return true;
}

BOOL IsWindow(HWND window) { return CWnd::FromHandle(window) != nullptr ? TRUE : FALSE; }

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter)
{
    if (callback == nullptr)
        return FALSE;
    std::vector<HWND> topLevel;
    {
        std::lock_guard lock(g_windowsMutex);
        for (const CWnd* window : g_windows)
            if (window->GetParent() == nullptr && window->GetSafeHwnd() != nullptr)
                topLevel.push_back(window->GetSafeHwnd());
    }
    for (HWND window : topLevel)
        if (CWnd::FromHandle(window) != nullptr && !callback(window, parameter))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter)
{
    const CWnd* window = Known(parent);
    if (window == nullptr || callback == nullptr)
        return FALSE;
    return EnumDescendants(*window, callback, parameter);
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
    const CWnd* known = Known(window);
    if (known == nullptr || text == nullptr || maxCount <= 0)
        return 0;
    CString current;
    known->GetWindowText(current);
    const int count = std::min(current.GetLength(), maxCount - 1);
    std::wmemcpy(text, current.GetString(), static_cast<std::size_t>(count));
    text[count] = L'\0';
    return count;
}

int GetWindowTextLengthW(HWND window)
{
    const CWnd* known = Known(window);
    return known != nullptr ? known->GetWindowTextLength() : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    CWnd* known = Known(window);
    if (known == nullptr)
        return FALSE;
    known->SetWindowText(text);
    return TRUE;
}

int GetDlgCtrlID(HWND window)
{
    const CWnd* known = Known(window);
    return known != nullptr ? known->GetDlgCtrlID() : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    const CWnd* known = Known(dialog);
    const CWnd* item = known != nullptr ? known->GetDlgItem(id) : nullptr;
    return item != nullptr ? item->m_hWnd : nullptr;
}

BOOL ShowWindow(HWND window, int command)
{
    CWnd* known = Known(window);
    return known != nullptr ? known->ShowWindow(command) : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    CWnd* known = Known(window);
    return known != nullptr ? known->EnableWindow(enable) : FALSE;
}
