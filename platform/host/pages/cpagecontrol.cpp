/*
 * Stores what the add-in sets on a control and answers it back through the COM property methods.
 * QueryInterface decides first which typed interfaces a control admits to, since the class
 * implements those of all the kinds at once. Numbers and slider positions pass through Clamped,
 * list edits keep m_Current on the entry it pointed at, and checking an option goes through the
 * group to uncheck its neighbours. None of these methods calls the page's handler, so a change
 * made by the add-in is not echoed back to it.
 */
#include "platform/host/pages/cpagecontrol.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/pages/cpagegroup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// Both arguments take part in deducing T, so they must agree exactly; callers passing a literal
// such as -1 to a short name the type, as in Put<short>.
template <typename T>
HRESULT Put(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// The string handed out is a new BSTR, which by COM convention the caller frees.
HRESULT PutText(BSTR* out, const std::wstring& text)
{
    if (!out)
        return E_POINTER;
    *out = MakeBstr(text);
    return S_OK;
}

// The typed interface each kind answers.
bool Answers(short type, REFIID riid)
{
    // The bitmap button interface stands here twice, because plain and checkable bitmap buttons
    // share it.
    const std::pair<short, IID> typed[] = {
        {swControlType_Label, __uuidof(IPropertyManagerPageLabel)},
        {swControlType_Button, __uuidof(IPropertyManagerPageButton)},
        {swControlType_Checkbox, __uuidof(IPropertyManagerPageCheckbox)},
        {swControlType_Option, __uuidof(IPropertyManagerPageOption)},
        {swControlType_Textbox, __uuidof(IPropertyManagerPageTextbox)},
        {swControlType_Listbox, __uuidof(IPropertyManagerPageListbox)},
        {swControlType_Combobox, __uuidof(IPropertyManagerPageCombobox)},
        {swControlType_Numberbox, __uuidof(IPropertyManagerPageNumberbox)},
        {swControlType_Slider, __uuidof(IPropertyManagerPageSlider)},
        {swControlType_Selectionbox, __uuidof(IPropertyManagerPageSelectionbox)},
        {swControlType_Bitmap, __uuidof(IPropertyManagerPageBitmap)},
        {swControlType_BitmapButton, __uuidof(IPropertyManagerPageBitmapButton)},
        {swControlType_CheckableBitmapButton, __uuidof(IPropertyManagerPageBitmapButton)},
        {swControlType_ActiveX, __uuidof(IPropertyManagerPageActiveX)},
        {swControlType_WindowFromHandle, __uuidof(IPropertyManagerPageWindowFromHandle)},
    };
    bool isTyped = false;
    for (const auto& [kind, iid] : typed)
        if (riid == iid)
        {
            if (kind == type)
                return true;
            // A mismatch cannot refuse at once, since a later row may pair the same interface with
            // this kind. A checkable bitmap button asked for the bitmap button interface fails on
            // the first such row and succeeds on the next.
            isTyped = true;
        }
    // An interface absent from the table, such as IUnknown or the general control interface, is
    // not refused here but left to the base class.
    return !isTyped;
}

} // namespace

cPageControl::cPageControl(cPageGroup* group, long id, short type, std::wstring caption, short leftAlign, long options,
                           std::wstring tip)
    : m_Group(group), m_Id(id), m_Type(type), m_Caption(std::move(caption)), m_LeftAlign(leftAlign),
      m_Tip(std::move(tip)), m_Visible(options & swControlOptions_Visible),
      m_Enabled(options & swControlOptions_Enabled)
{
    // Other kinds keep the wide default limits from the class. Without these a slider would accept
    // nearly any position until SetRange is called.
    if (type == swControlType_Slider)
    {
        m_Minimum = 0;
        m_Maximum = 100;
    }
}

bool cPageControl::IsKnownType(short type)
{
    // A range test, so it counts each value between the two end enumerators as a known kind.
    return type >= swControlType_Label && type <= swControlType_WindowFromHandle;
}

void cPageControl::SetChecked(bool checked)
{
    m_Checked = checked;
    // Only checking reaches the group. The group unchecks the others through SetChecked(false),
    // which stops at this test, so the two methods do not recurse. Unchecking an option leaves its
    // set with none chosen.
    if (checked && m_Type == swControlType_Option && m_Group)
        m_Group->UncheckOtherOptions(this);
}

// std::clamp requires minimum <= maximum, which SetRange and SetRange2 enforce before storing
// limits. With 0 to 100, 130 gives 100 and -5 gives 0.
double cPageControl::Clamped(double value) const { return std::clamp(value, m_Minimum, m_Maximum); }

bool cPageControl::Accepts(long selectionType) const
{
    // With no filters set, any type is accepted.
    return m_Filters.empty() || std::find(m_Filters.begin(), m_Filters.end(), selectionType) != m_Filters.end();
}

HRESULT cPageControl::QueryInterface(REFIID riid, void** out)
{
    // Must come before the base class, which knows the whole list of inherited interfaces and not
    // the control's kind.
    if (!Answers(m_Type, riid))
    {
        // COM requires the out pointer to be null when the interface is refused.
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    return tHostObject::QueryInterface(riid, out);
}

HRESULT cPageControl::get_Id(long* retval) { return Put(retval, m_Id); }
HRESULT cPageControl::get_Enabled(VARIANT_BOOL* retval) { return PutBool(retval, m_Enabled); }
HRESULT cPageControl::put_Enabled(VARIANT_BOOL enabled)
{
    // Any value but VARIANT_FALSE counts as true, so a caller passing 1 instead of VARIANT_TRUE
    // (-1) gets the same result.
    m_Enabled = enabled != VARIANT_FALSE;
    return S_OK;
}
HRESULT cPageControl::get_Visible(VARIANT_BOOL* retval) { return PutBool(retval, m_Visible); }
HRESULT cPageControl::put_Visible(VARIANT_BOOL visible)
{
    m_Visible = visible != VARIANT_FALSE;
    return S_OK;
}
HRESULT cPageControl::get_Tip(BSTR* retval) { return PutText(retval, m_Tip); }
HRESULT cPageControl::put_Tip(BSTR tip)
{
    m_Tip = TextOf(tip);
    return S_OK;
}
HRESULT cPageControl::get_BackgroundColor(long* retval) { return Put(retval, m_Background); }
HRESULT cPageControl::put_BackgroundColor(long colour)
{
    m_Background = colour;
    return S_OK;
}
HRESULT cPageControl::get_Top(short* retval) { return Put(retval, m_Top); }
HRESULT cPageControl::put_Top(short top)
{
    m_Top = top;
    return S_OK;
}
HRESULT cPageControl::get_Left(short* retval) { return Put(retval, m_Left); }
HRESULT cPageControl::put_Left(short left)
{
    m_Left = left;
    return S_OK;
}
HRESULT cPageControl::SetPictureLabelByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval)
{
    // Entry 0 is the colour file and entry 1 the mask. Both are stored even when the colour name
    // is empty; the answer is then false.
    m_Bitmaps = {TextOf(colourFile), TextOf(maskFile)};
    return PutBool(retval, !m_Bitmaps[0].empty());
}

HRESULT cPageControl::get_Caption(BSTR* retval) { return PutText(retval, m_Caption); }
HRESULT cPageControl::put_Caption(BSTR caption)
{
    m_Caption = TextOf(caption);
    return S_OK;
}
HRESULT cPageControl::get_Checked(VARIANT_BOOL* retval) { return PutBool(retval, m_Checked); }
HRESULT cPageControl::put_Checked(VARIANT_BOOL checked)
{
    SetChecked(checked != VARIANT_FALSE);
    return S_OK;
}

HRESULT cPageControl::get_Text(BSTR* retval) { return PutText(retval, m_Text); }
HRESULT cPageControl::put_Text(BSTR text)
{
    m_Text = TextOf(text);
    return S_OK;
}

HRESULT cPageControl::AddItems(VARIANT texts, VARIANT_BOOL* retval)
{
    std::vector<std::wstring> added;
    const bool ok = ReadTextArray(texts, added);
    // Added at the end, so m_Current still points at the same entry.
    m_Items.insert(m_Items.end(), added.begin(), added.end());
    return PutBool(retval, ok);
}
HRESULT cPageControl::InsertItem(short position, BSTR text, short* retval)
{
    if (!retval)
        return E_POINTER;
    // Position -1 means append.
    if (position == -1)
        position = static_cast<short>(m_Items.size());
    // Position may equal the size, which inserts after the last entry. The 0x7FFF limit keeps
    // positions within a short. A refusal is reported as -1 with S_OK, not as a failed HRESULT.
    if (position < 0 || static_cast<std::size_t>(position) > m_Items.size() || m_Items.size() >= 0x7FFF)
        return Put<short>(retval, -1);
    m_Items.insert(m_Items.begin() + position, TextOf(text));
    // The chosen entry moved down by one if the new one went in at or before it: with entry 2
    // chosen, an insert at 2 makes it 3. With nothing chosen (-1) the test fails, as position is
    // at least 0 here.
    if (m_Current >= position)
        ++m_Current;
    return Put(retval, position);
}
HRESULT cPageControl::DeleteItem(short position, short* retval)
{
    if (!retval)
        return E_POINTER;
    // Unlike InsertItem, the position must be an existing entry, and -1 has no special meaning.
    if (position < 0 || static_cast<std::size_t>(position) >= m_Items.size())
        return Put<short>(retval, -1);
    m_Items.erase(m_Items.begin() + position);
    // Deleting the chosen entry leaves nothing chosen. Deleting an earlier one shifts the index:
    // with 3 chosen, deleting 1 makes it 2.
    if (m_Current == position)
        m_Current = -1;
    else if (m_Current > position)
        --m_Current;
    // The answer is the number of entries left.
    return Put(retval, static_cast<short>(m_Items.size()));
}
HRESULT cPageControl::Clear()
{
    m_Items.clear();
    m_Current = -1;
    return S_OK;
}
HRESULT cPageControl::get_ItemCount(short* retval) { return Put(retval, static_cast<short>(m_Items.size())); }
// A position outside the list yields a null BSTR, which COM treats as an empty string, and still
// S_OK.
HRESULT cPageControl::get_ItemText(short position, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval =
        position >= 0 && static_cast<std::size_t>(position) < m_Items.size() ? MakeBstr(m_Items[position]) : nullptr;
    return S_OK;
}
HRESULT cPageControl::get_CurrentSelection(short* retval) { return Put(retval, m_Current); }
HRESULT cPageControl::put_CurrentSelection(short position)
{
    // The size is cast to a signed type because -1, meaning no choice, is valid here; compared
    // with an unsigned size it would become a huge number. An empty list takes only -1.
    if (position < -1 || position >= static_cast<long>(m_Items.size()))
        return E_INVALIDARG;
    m_Current = position;
    return S_OK;
}
HRESULT cPageControl::get_EditText(BSTR* retval) { return PutText(retval, m_Text); }
HRESULT cPageControl::put_EditText(BSTR text) { return put_Text(text); }

HRESULT cPageControl::SetRange2(long units, double minimum, double maximum, VARIANT_BOOL, double, double, double,
                                VARIANT_BOOL* retval)
{
    // The limits are taken together or not at all; on a refusal the old range, units and value
    // stay. Equal limits are allowed and pin the value.
    const bool ok = !std::isnan(minimum) && !std::isnan(maximum) && minimum <= maximum;
    if (ok)
    {
        m_Units = units;
        m_Minimum = minimum;
        m_Maximum = maximum;
        // The stored value must fit the new range: 50 becomes 10 when the range turns into 0 to
        // 10.
        m_Value = Clamped(m_Value);
    }
    return PutBool(retval, ok);
}
HRESULT cPageControl::get_Value(double* retval) { return Put(retval, m_Value); }
HRESULT cPageControl::put_Value(double value)
{
    // NaN compares false with both limits, so Clamped would pass it through into m_Value.
    if (std::isnan(value))
        return E_INVALIDARG;
    SetNumberValue(value);
    return S_OK;
}

HRESULT cPageControl::SetRange(long minimum, long maximum)
{
    if (minimum > maximum)
        return E_INVALIDARG;
    m_Minimum = minimum;
    m_Maximum = maximum;
    // Setting the position again to itself clamps it into the new limits.
    SetSliderPosition(m_Position);
    return S_OK;
}
HRESULT cPageControl::get_Position(long* retval) { return Put(retval, m_Position); }
HRESULT cPageControl::put_Position(long position)
{
    SetSliderPosition(position);
    return S_OK;
}

HRESULT cPageControl::SetSelectionFilters(VARIANT types, VARIANT_BOOL* retval)
{
    std::vector<long> filters;
    const bool ok = ReadLongArray(types, filters);
    // The new filters replace the old ones as a whole, and only after the array was read.
    if (ok)
        m_Filters = std::move(filters);
    return PutBool(retval, ok);
}
HRESULT cPageControl::get_SingleEntityOnly(VARIANT_BOOL* retval) { return PutBool(retval, m_SingleEntity); }
HRESULT cPageControl::put_SingleEntityOnly(VARIANT_BOOL single)
{
    m_SingleEntity = single != VARIANT_FALSE;
    return S_OK;
}
HRESULT cPageControl::get_Mark(long* retval) { return Put(retval, m_Mark); }
HRESULT cPageControl::put_Mark(long mark)
{
    m_Mark = mark;
    return S_OK;
}
// This overload with long belongs to the selection box and counts picked entities; the one with
// short counts list entries.
HRESULT cPageControl::get_ItemCount(long* retval) { return Put(retval, static_cast<long>(m_Selection.size())); }
HRESULT cPageControl::get_ItemText(long index, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = index >= 0 && static_cast<std::size_t>(index) < m_Selection.size() ? MakeBstr(m_Selection[index].text)
                                                                                 : nullptr;
    return S_OK;
}
HRESULT cPageControl::get_Callout(IDispatch** retval) { return HandOut<IDispatch>(m_Callout.p, retval); }
HRESULT cPageControl::put_Callout(IDispatch* callout)
{
    m_Callout = callout;
    return S_OK;
}
HRESULT cPageControl::SetSelectionFocus() { return S_OK; }

HRESULT cPageControl::SetBitmapByName(BSTR colourFile, BSTR maskFile, VARIANT_BOOL* retval)
{
    return SetPictureLabelByName(colourFile, maskFile, retval);
}
HRESULT cPageControl::SetBitmapsByName3(VARIANT images, VARIANT, VARIANT_BOOL* retval)
{
    std::vector<std::wstring> files;
    const bool ok = ReadTextArray(images, files) && !files.empty();
    // An empty or unreadable array keeps the bitmaps already set.
    if (ok)
        m_Bitmaps = std::move(files);
    return PutBool(retval, ok);
}

HRESULT cPageControl::SetClass(BSTR classId, BSTR, VARIANT_BOOL* retval)
{
    // The class is stored even when empty, which clears an earlier one, and the answer then is
    // false.
    m_ClassId = TextOf(classId);
    return PutBool(retval, !m_ClassId.empty());
}
HRESULT cPageControl::SetWindowHandlex64(long long window, VARIANT_BOOL* retval)
{
    m_Window = window;
    return PutBool(retval, window != 0);
}
