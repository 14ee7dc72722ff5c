#pragma once
// CListBoxColorPickerST: an owner-drawn list box whose items carry a colour each, drawn as a
// swatch followed by the item's text. Each item owns a record (a user value, a user pointer and
// the colour) kept as the list box's item data: made, all zero, by the first operation that needs
// it, freed when the item is deleted, the content is reset or the window is destroyed.
//
// Indices are list positions; a missing result (no such item, no record) is -1.
#include "platform/mfc/cdc.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"

#include <cstdint>

class CListBoxColorPickerST : public CListBox
{
public:
    ~CListBoxColorPickerST() override;

    // The new item's index, or the list box's error code.
    int AddString(LPCTSTR text, COLORREF colour = 0);
    int InsertString(int index, LPCTSTR text, COLORREF colour = 0);
    int DeleteString(int index);
    // The item goes and the new text and colour take its position.
    int ReplaceString(int index, LPCTSTR text, COLORREF colour = 0);
    void ResetContent();

    // -1 when the item already has this colour (nothing repaints) or does not exist, else 0.
    int SetColor(int index, COLORREF colour, BOOL repaint = TRUE);
    int GetColor(int index) const;
    int GetSelectedColor() const;
    int SetItemData(int index, std::uint32_t value);
    int GetItemData(int index) const;
    int SetItemDataPtr(int index, void* pointer);
    // Null when the item has no record.
    void* GetItemDataPtr(int index) const;
    // Selects the first item of this colour and answers its index.
    int SelectColor(COLORREF colour);
    // The item's text, and its colour when it has one; -1 when it has none.
    int GetTextAndColor(int index, CString& text, COLORREF* colour) const;
    // The record's fields chosen by mask: 1 the value, 2 the pointer, 4 the colour.
    int SetItemAll(int index, std::uint32_t value, void* pointer, COLORREF colour, BYTE mask);
    // Frees the item's record and clears its data.
    int DeleteRecord(int index);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL DestroyWindow() override;

private:
    struct stItemRecord
    {
        std::uint32_t value = 0;
        void* pointer = nullptr;
        COLORREF colour = 0;
    };
    stItemRecord* FindRecord(int index) const;
    // Null for an index past the list.
    stItemRecord* MakeRecord(int index);
    void FreeRecords();
};

// Saving: the colour of the selected item of the list id (-1 when none) into colour. Loading does
// nothing.
void DDX_SelectedColour(CDataExchange* pDX, int id, COLORREF& colour);
