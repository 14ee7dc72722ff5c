#pragma once
// The controls of a PropertyManager page group: the general control interface every control
// answers, and one typed interface per kind (a control answers only its own kind's).
#include "platform/com/dispatch.h"

enum swPropertyManagerPageControlType_e : short
{
    swControlType_Label = 1,
    swControlType_Checkbox = 2,
    swControlType_Button = 3,
    swControlType_Option = 4,
    swControlType_Textbox = 5,
    swControlType_Listbox = 6,
    swControlType_Combobox = 7,
    swControlType_Numberbox = 8,
    swControlType_Selectionbox = 9,
    swControlType_ActiveX = 10,
    swControlType_BitmapButton = 11,
    swControlType_CheckableBitmapButton = 12,
    swControlType_Slider = 13,
    swControlType_Bitmap = 14,
    swControlType_WindowFromHandle = 15,
};

// Control options.
constexpr long swControlOptions_Visible = 1;
constexpr long swControlOptions_Enabled = 2;

// Left alignment.
constexpr short swControlAlign_LeftEdge = 1;
constexpr short swControlAlign_Indent = 2;

// Number box units.
constexpr long swNumberBox_UnitlessInteger = 1;
constexpr long swNumberBox_UnitlessDouble = 2;
constexpr long swNumberBox_Length = 3;
constexpr long swNumberBox_Angle = 4;
constexpr long swNumberBox_Percent = 11;

struct IPropertyManagerPageControl : IDispatch
{
    virtual HRESULT get_Id(long* retval) = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_Tip(BSTR* retval) = 0;
    virtual HRESULT put_Tip(BSTR tip) = 0;
    // A COLORREF; 0xFFFFFFFF: the page's own background.
    virtual HRESULT get_BackgroundColor(long* retval) = 0;
    virtual HRESULT put_BackgroundColor(long colour) = 0;
    // Position in layout units.
    virtual HRESULT get_Top(short* retval) = 0;
    virtual HRESULT put_Top(short top) = 0;
    virtual HRESULT get_Left(short* retval) = 0;
    virtual HRESULT put_Left(short left) = 0;
    // A picture beside the control (colour and mask bitmap files).
    virtual HRESULT SetPictureLabelByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageControl, "670A6126-D46F-4F8F-883E-06DCE79EAF84");

struct IPropertyManagerPageLabel : IDispatch
{
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageLabel, "2B557D48-EAF2-46ED-9CAA-98207612BB33");

struct IPropertyManagerPageButton : IDispatch
{
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageButton, "657A4B6A-7386-4D93-BA37-83F9419CC8E2");

struct IPropertyManagerPageCheckbox : IDispatch
{
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT get_Checked(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageCheckbox, "04654A3C-3ABC-4BAB-B19A-EDD039CBDC29");

// Options added one after another to a group are one set: checking one unchecks the others.
struct IPropertyManagerPageOption : IDispatch
{
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT get_Checked(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageOption, "47F70F68-A959-49BC-9926-7779D5DBBB64");

struct IPropertyManagerPageTextbox : IDispatch
{
    virtual HRESULT get_Text(BSTR* retval) = 0;
    virtual HRESULT put_Text(BSTR text) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageTextbox, "86C322AA-4A09-4178-B9DC-6232D7B5112D");

// The item lists of list and combo boxes: positions from 0, -1 for none or for "at the end".
struct IPropertyManagerPageListbox : IDispatch
{
    // texts: a text array; *retval false for anything else.
    virtual HRESULT AddItems(VARIANT texts, VARIANT_BOOL* retval) = 0;
    // *retval the item's position, -1 when `position` is past the end.
    virtual HRESULT InsertItem(short position, BSTR text, short* retval) = 0;
    // *retval the count left, -1 for a position out of range.
    virtual HRESULT DeleteItem(short position, short* retval) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT get_ItemCount(short* retval) = 0;
    // *retval null for a position out of range.
    virtual HRESULT get_ItemText(short position, BSTR* retval) = 0;
    virtual HRESULT get_CurrentSelection(short* retval) = 0;
    // E_INVALIDARG for a position out of range (other than -1).
    virtual HRESULT put_CurrentSelection(short position) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageListbox, "552396E8-6C1C-4BB4-ADBE-84E6BBE9D61F");

// The list of a list box with an edit field above it.
struct IPropertyManagerPageCombobox : IDispatch
{
    // texts: a text array; *retval false for anything else.
    virtual HRESULT AddItems(VARIANT texts, VARIANT_BOOL* retval) = 0;
    // *retval the item's position, -1 when `position` is past the end.
    virtual HRESULT InsertItem(short position, BSTR text, short* retval) = 0;
    // *retval the count left, -1 for a position out of range.
    virtual HRESULT DeleteItem(short position, short* retval) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT get_ItemCount(short* retval) = 0;
    // *retval null for a position out of range.
    virtual HRESULT get_ItemText(short position, BSTR* retval) = 0;
    virtual HRESULT get_CurrentSelection(short* retval) = 0;
    // E_INVALIDARG for a position out of range (other than -1).
    virtual HRESULT put_CurrentSelection(short position) = 0;
    virtual HRESULT get_EditText(BSTR* retval) = 0;
    virtual HRESULT put_EditText(BSTR text) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageCombobox, "C07B6131-802B-4C20-AC24-8997588E403A");

struct IPropertyManagerPageNumberbox : IDispatch
{
    // The value is kept within [minimum, maximum]; false (range unchanged) when minimum > maximum
    // or either is not a number.
    virtual HRESULT SetRange2(long units, double minimum, double maximum, VARIANT_BOOL inclusive, double increment,
                              double fastIncrement, double slowIncrement, VARIANT_BOOL* retval) = 0;
    virtual HRESULT get_Value(double* retval) = 0;
    virtual HRESULT put_Value(double value) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageNumberbox, "FC4513D6-743B-4068-9BEF-6E38A141ED27");

struct IPropertyManagerPageSlider : IDispatch
{
    // E_INVALIDARG when minimum > maximum; the position is clamped into the range.
    virtual HRESULT SetRange(long minimum, long maximum) = 0;
    virtual HRESULT get_Position(long* retval) = 0;
    virtual HRESULT put_Position(long position) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageSlider, "DFD694DC-1B78-4931-B890-6C57FA66D377");

// A box the user selects entities into: filters (selection types; none allows every type),
// single-entity mode (a new entity replaces the old one), the selection mark of its items and an
// optional callout shown while it holds items.
struct IPropertyManagerPageSelectionbox : IDispatch
{
    virtual HRESULT SetSelectionFilters(VARIANT types, VARIANT_BOOL* retval) = 0;
    virtual HRESULT get_SingleEntityOnly(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_SingleEntityOnly(VARIANT_BOOL single) = 0;
    virtual HRESULT get_Mark(long* retval) = 0;
    virtual HRESULT put_Mark(long mark) = 0;
    virtual HRESULT get_ItemCount(long* retval) = 0;
    virtual HRESULT get_ItemText(long index, BSTR* retval) = 0;
    virtual HRESULT get_Callout(IDispatch** retval) = 0;
    virtual HRESULT put_Callout(IDispatch* callout) = 0;
    virtual HRESULT SetSelectionFocus() = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageSelectionbox, "F8C5EA87-114C-400A-82BB-D98DFC371602");

struct IPropertyManagerPageBitmap : IDispatch
{
    virtual HRESULT SetBitmapByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageBitmap, "123AAD66-CA45-4EF3-A2FE-890AF8FECA42");

// Plain and checkable bitmap buttons; Checked only means something for the checkable kind.
struct IPropertyManagerPageBitmapButton : IDispatch
{
    // Image files of the sizes the host offers (a text array), masks unused.
    virtual HRESULT SetBitmapsByName3(VARIANT images, VARIANT masks, VARIANT_BOOL* retval) = 0;
    virtual HRESULT get_Checked(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageBitmapButton, "38D62781-C692-4668-B93F-333EB5C12C84");

// Places for an ActiveX control and for a window of the add-in's own; headless, they only keep
// what they are given.
struct IPropertyManagerPageActiveX : IDispatch
{
    virtual HRESULT SetClass(BSTR classId, BSTR licenseKey, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageActiveX, "78247C36-DF90-4A0D-BE3E-37508B866ABE");

struct IPropertyManagerPageWindowFromHandle : IDispatch
{
    virtual HRESULT SetWindowHandlex64(long long window, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageWindowFromHandle, "4D86C45B-02BB-4432-B98E-7B3051E181E4");
