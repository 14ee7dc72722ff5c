/*
 * Keeps the state of any control kind in one flat set of fields, some of them shared: the limits
 * serve number box and slider, the text serves text box and combo box. The interface methods check
 * what an add-in passes, while some host setters, such as SetCurrent, store what they are given
 * and leave the checking to the page. The page sets the state first and notifies second, so a
 * handler that reads the control back sees the new value.
 */
#pragma once
// One control of a PropertyManager page group, of any kind: the general control interface and the
// typed interface of its kind (QueryInterface refuses the other kinds' interfaces). What the add-in
// sets through the interfaces is the control's state; the page's user actions change it from the
// host side (the setters below, which call no handler) and then call the handler.
#include "platform/host/core/thostobject.h"
#include "platform/host/pages/ipagecontrols.h"

#include <string>
#include <vector>

class cPageGroup;

// One picked entity in a selection box.
struct stSelectionItem
{
    // The counted reference holds the entity for as long as the item stays in the box.
    CComPtr<IDispatch> object;
    // Compared with the box's filters by Accepts before the item is let in.
    long type = 0;
    // Starts as the text the page submits; the handler may replace it while accepting the entity.
    std::wstring text;
};

// Each kind's interface is a base class here, so a new kind needs its interface in this list, a
// row in the table behind QueryInterface and a place in the range of IsKnownType.
class cPageControl final
    : public tHostObject<IPropertyManagerPageControl, IPropertyManagerPageLabel, IPropertyManagerPageButton,
                         IPropertyManagerPageCheckbox, IPropertyManagerPageOption, IPropertyManagerPageTextbox,
                         IPropertyManagerPageListbox, IPropertyManagerPageCombobox, IPropertyManagerPageNumberbox,
                         IPropertyManagerPageSlider, IPropertyManagerPageSelectionbox, IPropertyManagerPageBitmap,
                         IPropertyManagerPageBitmapButton, IPropertyManagerPageActiveX,
                         IPropertyManagerPageWindowFromHandle>
{
public:
    // The initial visible and enabled states are bits of `options`; a bit left out makes the
    // control hidden or disabled.
    cPageControl(cPageGroup* group, long id, short type, std::wstring caption, short leftAlign, long options,
                 std::wstring tip);

    // Host side.
    static bool IsKnownType(short type);
    long Id() const { return m_Id; }
    short Type() const { return m_Type; }
    const std::wstring& Caption() const { return m_Caption; }
    // The page checks this for null before using it to judge visibility or to name the control.
    cPageGroup* Group() const { return m_Group; }
    short LeftAlign() const { return m_LeftAlign; }
    long Units() const { return m_Units; }
    const std::wstring& ActiveXClass() const { return m_ClassId; }
    long long Window() const { return m_Window; }
    bool IsVisible() const { return m_Visible; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsChecked() const { return m_Checked; }
    // Checking an option also unchecks the other options of its set.
    void SetChecked(bool checked);
    const std::wstring& Text() const { return m_Text; }
    void SetText(std::wstring text) { m_Text = std::move(text); }
    const std::vector<std::wstring>& Items() const { return m_Items; }
    short Current() const { return m_Current; }
    // Does no range check: the caller passes an index into Items(), or -1 for none.
    void SetCurrent(short position) { m_Current = position; }
    // The value clamped into the number box's range, or the position into the slider's.
    double Clamped(double value) const;
    double NumberValue() const { return m_Value; }
    // The value must not be NaN, which clamping does not catch.
    void SetNumberValue(double value) { m_Value = Clamped(value); }
    long SliderPosition() const { return m_Position; }
    // The cast back loses nothing: a slider's limits are whole numbers, and a Windows long of 32
    // bits fits a double exactly.
    void SetSliderPosition(long position) { m_Position = static_cast<long>(Clamped(position)); }
    // Whether the selection filters let an entity of this type in.
    bool Accepts(long selectionType) const;
    bool SingleEntity() const { return m_SingleEntity; }
    bool HasCallout() const { return m_Callout != nullptr; }
    // Handed out for changing in place. Filters and the single entity rule are not applied here;
    // the page applies them before it adds an item.
    std::vector<stSelectionItem>& Selection() { return m_Selection; }
    const std::vector<std::wstring>& Bitmaps() const { return m_Bitmaps; }

    HRESULT QueryInterface(REFIID riid, void** out) override;

    // General.
    HRESULT get_Id(long* retval) override;
    HRESULT get_Enabled(VARIANT_BOOL* retval) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    HRESULT get_Visible(VARIANT_BOOL* retval) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT get_Tip(BSTR* retval) override;
    HRESULT put_Tip(BSTR tip) override;
    HRESULT get_BackgroundColor(long* retval) override;
    HRESULT put_BackgroundColor(long colour) override;
    HRESULT get_Top(short* retval) override;
    HRESULT put_Top(short top) override;
    HRESULT get_Left(short* retval) override;
    HRESULT put_Left(short left) override;
    HRESULT SetPictureLabelByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval) override;
    // Label, button, check box, option.
    HRESULT get_Caption(BSTR* retval) override;
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Checked(VARIANT_BOOL* retval) override;
    HRESULT put_Checked(VARIANT_BOOL checked) override;
    // Text box.
    HRESULT get_Text(BSTR* retval) override;
    HRESULT put_Text(BSTR text) override;
    // List and combo box.
    HRESULT AddItems(VARIANT texts, VARIANT_BOOL* retval) override;
    // Answers the position used, or -1 when refused.
    HRESULT InsertItem(short position, BSTR text, short* retval) override;
    // Answers the number of entries left, or -1 when refused.
    HRESULT DeleteItem(short position, short* retval) override;
    HRESULT Clear() override;
    HRESULT get_ItemCount(short* retval) override;
    HRESULT get_ItemText(short position, BSTR* retval) override;
    HRESULT get_CurrentSelection(short* retval) override;
    HRESULT put_CurrentSelection(short position) override;
    HRESULT get_EditText(BSTR* retval) override;
    // Sets the same text as put_Text and leaves the chosen entry alone.
    HRESULT put_EditText(BSTR text) override;
    // Number box.
    HRESULT SetRange2(long units, double minimum, double maximum, VARIANT_BOOL inclusive, double increment,
                      double fastIncrement, double slowIncrement, VARIANT_BOOL* retval) override;
    HRESULT get_Value(double* retval) override;
    HRESULT put_Value(double value) override;
    // Slider.
    HRESULT SetRange(long minimum, long maximum) override;
    HRESULT get_Position(long* retval) override;
    HRESULT put_Position(long position) override;
    // Selection box.
    HRESULT SetSelectionFilters(VARIANT types, VARIANT_BOOL* retval) override;
    HRESULT get_SingleEntityOnly(VARIANT_BOOL* retval) override;
    HRESULT put_SingleEntityOnly(VARIANT_BOOL single) override;
    HRESULT get_Mark(long* retval) override;
    HRESULT put_Mark(long mark) override;
    // Differs from the list box method only in the pointer type, so an override with the wrong
    // type would replace the other one.
    HRESULT get_ItemCount(long* retval) override;
    HRESULT get_ItemText(long index, BSTR* retval) override;
    HRESULT get_Callout(IDispatch** retval) override;
    HRESULT put_Callout(IDispatch* callout) override;
    HRESULT SetSelectionFocus() override;
    // Bitmap and bitmap button.
    HRESULT SetBitmapByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval) override;
    HRESULT SetBitmapsByName3(VARIANT images, VARIANT masks, VARIANT_BOOL* retval) override;
    // Placeholders.
    HRESULT SetClass(BSTR classId, BSTR licenseKey, VARIANT_BOOL* retval) override;
    HRESULT SetWindowHandlex64(long long window, VARIANT_BOOL* retval) override;

private:
    bool IsList() const { return m_Type == swControlType_Listbox || m_Type == swControlType_Combobox; }

    // Not counted: the group holds its controls by CComPtr, and a counted pointer back would form
    // a cycle that keeps both alive.
    cPageGroup* m_Group;
    long m_Id;
    short m_Type;
    std::wstring m_Caption;
    short m_LeftAlign;
    std::wstring m_Tip;
    bool m_Visible;
    bool m_Enabled;
    long m_Background = -1;
    short m_Top = 0;
    short m_Left = 0;
    bool m_Checked = false;
    std::wstring m_Text;
    std::vector<std::wstring> m_Items;
    // Index from 0 into m_Items, or -1 when nothing is chosen. Code that changes m_Items must
    // adjust it.
    short m_Current = -1;
    long m_Units = swNumberBox_UnitlessDouble;
    // Wide enough to leave a number box practically unlimited until SetRange2; the constructor
    // narrows the pair for a slider.
    double m_Minimum = -1e300;
    double m_Maximum = 1e300;
    double m_Value = 0;
    long m_Position = 0;
    // Empty means that no type is filtered out.
    std::vector<long> m_Filters;
    bool m_SingleEntity = false;
    long m_Mark = 0;
    // Holds at most one item after a pick when m_SingleEntity is set; setting that flag does not
    // trim items already here.
    std::vector<stSelectionItem> m_Selection;
    CComPtr<IDispatch> m_Callout;
    // Colour file then mask after the calls by name, or the whole image list after
    // SetBitmapsByName3.
    std::vector<std::wstring> m_Bitmaps;
    std::wstring m_ClassId;
    long long m_Window = 0;
};
