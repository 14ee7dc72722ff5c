#include "platform/mfc/controls.h"

#include "platform/mfc/numbertext.h"

#include <algorithm>
#include <cwctype>

namespace
{

// A list box's item height when MeasureItem leaves it alone, as for the dialog font.
constexpr UINT kDefaultItemHeight = 16;

std::optional<int> ScriptedIndex(const std::wstring& value, int count)
{
    const std::optional<std::int64_t> index = ParseIntegerText(value);
    if (!index || *index < -1 || *index >= count)
        return std::nullopt;
    return static_cast<int>(*index);
}

} // namespace

void CControl::InitFromTemplate(const stControlTemplate& control)
{
    m_template = control;
    SetWindowText(control.text.c_str());
}

bool CEdit::SetScriptedValue(const std::wstring& value)
{
    const std::size_t limit = m_limit > 0 ? static_cast<std::size_t>(m_limit) : value.size();
    SetWindowText(value.substr(0, limit).c_str());
    return true;
}

bool CButton::SetScriptedValue(const std::wstring& value)
{
    // "on" and "off" as a PropertyManager page's check box takes them.
    if (value != L"0" && value != L"1" && value != L"on" && value != L"off")
        return false;
    m_check = value == L"1" || value == L"on" ? BST_CHECKED : BST_UNCHECKED;
    return true;
}

void CButton::Paint()
{
    if (!IsOwnerDraw())
        return;
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled() ? 0 : ODS_DISABLED;
    item.hwndItem = m_hWnd;
    GetClientRect(&item.rcItem);
    DrawItem(&item);
}

int CItemList::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount())
    {
        m_selection = -1;
        return LB_ERR;
    }
    m_selection = index;
    return index;
}

int CItemList::AddString(LPCTSTR text) { return InsertString(-1, text); }

int CItemList::InsertString(int index, LPCTSTR text)
{
    if (index < -1 || index > GetCount())
        return LB_ERR;
    const int at = index == -1 ? GetCount() : index;
    m_items.insert(m_items.begin() + at, stItem{text != nullptr ? text : L"", 0, kDefaultItemHeight});
    if (m_selection >= at)
        ++m_selection;
    OnItemAdded(at);
    return at;
}

int CItemList::DeleteString(UINT index)
{
    if (index >= m_items.size())
        return LB_ERR;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    const int removed = static_cast<int>(index);
    if (m_selection == removed)
        m_selection = -1;
    else if (m_selection > removed)
        --m_selection;
    return GetCount();
}

void CItemList::ResetContent()
{
    m_items.clear();
    m_selection = -1;
}

int CItemList::GetText(int index, CString& text) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    text = CString(m_items[static_cast<std::size_t>(index)].text);
    return text.GetLength();
}

int CItemList::FindStringExact(int startAfter, LPCTSTR text) const
{
    const CString wanted(text);
    const int count = GetCount();
    for (int step = 1; step <= count; ++step)
    {
        const int index = ((startAfter < 0 ? -1 : startAfter) + step) % count;
        if (wanted.CompareNoCase(m_items[static_cast<std::size_t>(index)].text.c_str()) == 0)
            return index;
    }
    return LB_ERR;
}

std::uintptr_t CItemList::GetItemData(int index) const
{
    if (index < 0 || index >= GetCount())
        return static_cast<std::uintptr_t>(LB_ERR);
    return m_items[static_cast<std::size_t>(index)].data;
}

int CItemList::SetItemData(int index, std::uintptr_t data)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_items[static_cast<std::size_t>(index)].data = data;
    return 0;
}

void CItemList::InitFromTemplate(const stControlTemplate& control)
{
    CControl::InitFromTemplate(control);
    // A list's template text is no item and no selection.
    SetWindowText(L"");
}

bool CItemList::SetScriptedValue(const std::wstring& value)
{
    const std::optional<int> index = ScriptedIndex(value, GetCount());
    if (!index)
        return false;
    SetCurSel(*index);
    return true;
}

int CListBox::GetItemHeight(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return static_cast<int>(Items()[static_cast<std::size_t>(index)].height);
}

void CListBox::OnItemAdded(int index)
{
    if (!IsOwnerDraw())
        return;
    stItem& item = Items()[static_cast<std::size_t>(index)];
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID());
    measure.itemID = static_cast<UINT>(index);
    measure.itemHeight = item.height;
    measure.itemData = item.data;
    MeasureItem(&measure);
    item.height = measure.itemHeight;
}

void CListBox::Paint()
{
    if (!IsOwnerDraw())
        return;
    RECT client;
    GetClientRect(&client);
    LONG top = 0;
    for (int index = 0; index < GetCount(); ++index)
    {
        const stItem& stored = Items()[static_cast<std::size_t>(index)];
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID());
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (index == GetCurSel() ? ODS_SELECTED : 0) | (IsWindowEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = m_hWnd;
        item.rcItem = {0, top, client.right, top + static_cast<LONG>(stored.height)};
        item.itemData = stored.data;
        top += static_cast<LONG>(stored.height);
        DrawItem(&item);
    }
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    SetPos(m_position);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CProgressCtrl::SetPos(int position)
{
    const int before = m_position;
    m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    return before;
}

int CProgressCtrl::SetStep(int step)
{
    const int before = m_step;
    m_step = step;
    return before;
}

int CProgressCtrl::StepIt()
{
    // Stepping past the end wraps to the start, as on Windows.
    const int before = m_position;
    const long long next = static_cast<long long>(m_position) + m_step;
    m_position = (next > std::max(m_lower, m_upper)) ? m_lower : static_cast<int>(next);
    return before;
}

int CProgressCtrl::OffsetPos(int offset)
{
    return SetPos(static_cast<int>(static_cast<long long>(m_position) + offset));
}

COLORREF CProgressCtrl::SetBarColor(COLORREF colour)
{
    const COLORREF before = m_barColour;
    m_barColour = colour;
    return before;
}
