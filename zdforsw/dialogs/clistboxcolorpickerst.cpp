/*
 * Gives each list item a heap record with a colour, a number and a pointer, and draws the item as
 * a swatch beside its text. The record's address sits in the item data of the underlying CListBox,
 * so this class owns that slot and offers its own item data from the record instead. Records are
 * made on demand by MakeRecord and released by DeleteRecord, which must run before the item or the
 * window goes.
 */
#include "zdforsw/dialogs/clistboxcolorpickerst.h"

CListBoxColorPickerST::~CListBoxColorPickerST() { FreeRecords(); }

CListBoxColorPickerST::stItemRecord* CListBoxColorPickerST::FindRecord(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The qualified call reads the raw slot. The class's own GetItemData returns the record's
    // number and itself calls this method.
    return reinterpret_cast<stItemRecord*>(CListBox::GetItemData(index));
}

CListBoxColorPickerST::stItemRecord* CListBoxColorPickerST::MakeRecord(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    stItemRecord* record = FindRecord(index);
    // An item without a record has 0 in its slot, so a second call for the same index finds the
    // first record and keeps its contents.
    if (record == nullptr)
    {
        record = new stItemRecord;
        CListBox::SetItemData(index, reinterpret_cast<std::uintptr_t>(record));
    }
    return record;
}

void CListBoxColorPickerST::FreeRecords()
{
    for (int index = GetCount() - 1; index >= 0; --index)
        DeleteRecord(index);
}

// Index -1 makes the list box append, without sorting even if it has the sort style.
int CListBoxColorPickerST::AddString(LPCTSTR text, COLORREF colour) { return InsertString(-1, text, colour); }

int CListBoxColorPickerST::InsertString(int index, LPCTSTR text, COLORREF colour)
{
    const int at = CListBox::InsertString(index, text);
    // A negative result is the list box's error code; no item exists to carry a record.
    if (at < 0)
        return at;
    // The record goes to the index the list box returned, as the requested one may be -1.
    MakeRecord(at)->colour = colour;
    return at;
}

int CListBoxColorPickerST::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    // The record goes first: once the item is deleted, its slot and the only pointer to the record
    // are lost.
    DeleteRecord(index);
    return CListBox::DeleteString(static_cast<UINT>(index));
}

int CListBoxColorPickerST::ReplaceString(int index, LPCTSTR text, COLORREF colour)
{
    if (DeleteString(index) == LB_ERR)
        return LB_ERR;
    // The new item gets a new record, so the old number and pointer are not carried over.
    // Replacing the last of three items works too: after the deletion, index 2 equals the count
    // and the insertion appends.
    return InsertString(index, text, colour);
}

void CListBoxColorPickerST::ResetContent()
{
    FreeRecords();
    CListBox::ResetContent();
}

int CListBoxColorPickerST::SetColor(int index, COLORREF colour, BOOL repaint)
{
    stItemRecord* record = MakeRecord(index);
    // An unchanged colour also returns -1, and no repaint is triggered.
    if (record == nullptr || record->colour == colour)
        return -1;
    record->colour = colour;
    if (repaint)
        Invalidate(TRUE);
    return 0;
}

int CListBoxColorPickerST::GetColor(int index) const
{
    const stItemRecord* record = FindRecord(index);
    // The result -1 can't be a colour, because a COLORREF made of red, green and blue has a zero
    // top byte.
    return record != nullptr ? static_cast<int>(record->colour) : -1;
}

int CListBoxColorPickerST::GetSelectedColor() const { return GetColor(GetCurSel()); }

int CListBoxColorPickerST::SetItemData(int index, std::uint32_t value)
{
    // The mask picks the fields to write: 1 the number, 2 the pointer, 4 the colour. The zero and
    // null passed for the others are ignored.
    return SetItemAll(index, value, nullptr, 0, 1);
}

int CListBoxColorPickerST::GetItemData(int index) const
{
    const stItemRecord* record = FindRecord(index);
    return record != nullptr ? static_cast<int>(record->value) : -1;
}

int CListBoxColorPickerST::SetItemDataPtr(int index, void* pointer) { return SetItemAll(index, 0, pointer, 0, 2); }

void* CListBoxColorPickerST::GetItemDataPtr(int index) const
{
    const stItemRecord* record = FindRecord(index);
    return record != nullptr ? record->pointer : nullptr;
}

int CListBoxColorPickerST::SelectColor(COLORREF colour)
{
    // When several items share the colour, the first one is selected.
    for (int index = 0; index < GetCount(); ++index)
        if (const stItemRecord* record = FindRecord(index); record != nullptr && record->colour == colour)
            return SetCurSel(index);
    return -1;
}

int CListBoxColorPickerST::GetTextAndColor(int index, CString& text, COLORREF* colour) const
{
    const stItemRecord* record = FindRecord(index);
    // On failure neither output is touched; a null colour pointer is allowed when only the text is
    // wanted.
    if (record == nullptr)
        return -1;
    GetText(index, text);
    if (colour != nullptr)
        *colour = record->colour;
    return 0;
}

int CListBoxColorPickerST::SetItemAll(int index, std::uint32_t value, void* pointer, COLORREF colour, BYTE mask)
{
    stItemRecord* record = MakeRecord(index);
    if (record == nullptr)
        return -1;
    if (mask & 1)
        record->value = value;
    if (mask & 2)
        record->pointer = pointer;
    if (mask & 4)
        record->colour = colour;
    return 0;
}

int CListBoxColorPickerST::DeleteRecord(int index)
{
    stItemRecord* record = FindRecord(index);
    if (index < 0 || index >= GetCount())
        return -1;
    delete record;
    // Clearing the slot lets a later FindRecord return null, so the record can't be freed twice.
    CListBox::SetItemData(index, 0);
    return 0;
}

BOOL CListBoxColorPickerST::DestroyWindow()
{
    // The records can be reached only through the items, so they must be freed while the list box
    // still exists.
    FreeRecords();
    return CListBox::DestroyWindow();
}

void CListBoxColorPickerST::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item != nullptr ? CDC::FromHandle(item->hDC) : nullptr;
    if (dc == nullptr)
        return;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF background = selected ? highlight : window;
    // A selected item inverts the text colour: black 0x000000 becomes white 0xFFFFFF. The mask
    // clears the top byte that the inversion sets.
    COLORREF textColour = selected ? (~windowText & 0xFFFFFF) : windowText;

    CRect itemRect(item->rcItem);
    dc->FillSolidRect(itemRect, background);
    if (item->itemState & ODS_FOCUS)
        dc->DrawFocusRect(itemRect);

    // The swatch column is four thirds of the item height: 15 pixels high gives 20 wide, and the
    // text starts 2 pixels further right.
    const LONG swatchWidth = 4 * itemRect.Height() / 3;
    CRect swatch(itemRect);
    swatch.DeflateRect(2, 2);
    swatch.right = swatchWidth;

    // The empty list's focus pass has no item to draw.
    if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= GetCount())
        return;
    CString text;
    GetText(static_cast<int>(item->itemID), text);
    COLORREF swatchColour = static_cast<COLORREF>(GetColor(static_cast<int>(item->itemID)));
    // A disabled item loses its own colour: text and swatch both take the system's grey-out
    // colour.
    if (item->itemState & ODS_DISABLED)
        textColour = swatchColour = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColour);
    dc->TextOut(itemRect.left + swatchWidth + 2, itemRect.top + 2, text);
    dc->FillSolidRect(swatch, swatchColour);
    CBrush frame;
    frame.CreateStockObject(BLACK_BRUSH);
    dc->FrameRect(swatch, &frame);
}

void DDX_SelectedColour(CDataExchange* pDX, int id, COLORREF& colour)
{
    // The exchange works one way only: filling the dialog does not preselect an item.
    if (!pDX->m_bSaveAndValidate)
        return;
    const auto* list = dynamic_cast<const CListBoxColorPickerST*>(pDX->PrepareCtrl(id));
    // With no selection GetCurSel is negative and the colour becomes 0xFFFFFFFF, the same result
    // as for a control that is not this class.
    colour = list != nullptr ? static_cast<COLORREF>(list->GetSelectedColor()) : COLORREF(-1);
}
