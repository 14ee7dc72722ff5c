#pragma once
// The controls the dialogs use, each holding its state in memory: static text, edit, button
// (check, radio and owner-draw), combo box, list box (owner-draw with item data) and progress bar.
//
// An owner-draw list box asks MeasureItem for each item as it is added and DrawItem for each item
// on every painting pass; an owner-draw button asks DrawItem once per pass.
#include "platform/mfc/cwnd.h"
#include "platform/mfc/resources.h"

#include <string>
#include <vector>

#include "platform/win32/colorref.h"

constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

struct HDC__;
using HDC = HDC__*;

constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC; // null: there is no screen to draw on
    RECT rcItem;
    std::uintptr_t itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    std::uintptr_t itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
// Notification codes; a list box and a combo box share the selection change.
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;

// A dialog control: it takes its kind-specific state from its template.
class CControl : public CWnd
{
public:
    virtual void InitFromTemplate(const stControlTemplate& control);
    const stControlTemplate& Template() const { return m_template; }
    void SetOwnerDraw(bool ownerDraw) { m_template.ownerDraw = ownerDraw; }
    bool IsOwnerDraw() const { return m_template.ownerDraw; }

private:
    stControlTemplate m_template;
};

class CStatic : public CControl
{
};

class CEdit : public CControl
{
public:
    // 0: no limit. Scripted text is cut to the limit, as typing would be.
    void LimitText(int maxChars) { m_limit = maxChars; }
    bool SetScriptedValue(const std::wstring& value) override;

private:
    int m_limit = 0;
};

class CButton : public CControl
{
public:
    int GetCheck() const { return m_check; }
    void SetCheck(int check) { m_check = check; }
    bool SetScriptedValue(const std::wstring& value) override;
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    bool IsRadio() const { return Template().kind == eControlKind::RadioButton; }

protected:
    void Paint() override;

private:
    int m_check = BST_UNCHECKED;
};

// The item list shared by the combo box and the list box.
class CItemList : public CControl
{
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_selection; }
    // index -1 clears the selection; an index past the end clears it and answers the error code.
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    // index -1 appends.
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetText(int index, CString& text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<std::uintptr_t>(data)); }
    void InitFromTemplate(const stControlTemplate& control) override;
    bool SetScriptedValue(const std::wstring& value) override;

protected:
    struct stItem
    {
        std::wstring text;
        std::uintptr_t data = 0;
        UINT height = 0;
    };
    // Called after an item is stored at index.
    virtual void OnItemAdded(int) {}
    const std::vector<stItem>& Items() const { return m_items; }
    std::vector<stItem>& Items() { return m_items; }

private:
    std::vector<stItem> m_items;
    int m_selection = -1;
};

class CComboBox : public CItemList
{
public:
    int GetLBText(int index, CString& text) const { return GetText(index, text); }
};

class CListBox : public CItemList
{
public:
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    int GetItemHeight(int index) const;

protected:
    void OnItemAdded(int index) override;
    void Paint() override;
};

class CProgressCtrl : public CControl
{
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // The position is kept within the range. Each returns the position before the call.
    int SetPos(int position);
    int GetPos() const { return m_position; }
    int SetStep(int step);
    int StepIt();
    int OffsetPos(int offset);
    // Returns the colour before the call (CLR_DEFAULT at first).
    COLORREF SetBarColor(COLORREF colour);
    COLORREF GetBarColor() const { return m_barColour; }
    bool SetScriptedValue(const std::wstring&) override { return false; }

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 10;
    COLORREF m_barColour = CLR_DEFAULT;
};
