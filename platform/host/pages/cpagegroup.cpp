/*
 * Builds the controls of a page group and keeps them in the order they were added, which also
 * decides which options exclude each other. A control that gets checked calls back into
 * UncheckOtherOptions, and the group then unchecks its neighbours through their own SetChecked.
 * The group and tab properties are plain stored values, and setting them calls no handler.
 */
#include "platform/host/pages/cpagegroup.h"

#include <algorithm>

#include "platform/host/core/variantarrays.h"

cPageGroup::cPageGroup(long id, std::wstring caption, long options)
    : m_Id(id), m_Caption(std::move(caption)), m_Visible(options & swGroupBoxOptions_Visible),
      m_Expanded(options & swGroupBoxOptions_Expanded), m_Checkable(options & swGroupBoxOptions_Checkbox),
      m_Checked(options & swGroupBoxOptions_Checked)
{
}

// With options A and B, a label, then options C and D, checking D unchecks C and leaves A and B
// alone.
void cPageGroup::UncheckOtherOptions(const cPageControl* kept)
{
    // The set is the run of options added one after another around `kept`.
    const auto isOption = [](const CComPtr<cPageControl>& c) { return c->Type() == swControlType_Option; };
    const auto at = std::find_if(m_Controls.begin(), m_Controls.end(),
                                 [kept](const CComPtr<cPageControl>& c) { return c.p == kept; });
    // A control that is not in this group changes nothing.
    if (at == m_Controls.end())
        return;
    // Walks back to the first option of the run; the loop after it goes forward to the run's end.
    auto first = at;
    while (first != m_Controls.begin() && isOption(*(first - 1)))
        --first;
    for (auto c = first; c != m_Controls.end() && isOption(*c); ++c)
        if (c->p != kept && (*c)->IsChecked())
            (*c)->SetChecked(false);
}

HRESULT cPageGroup::AddControl2(long id, short type, BSTR caption, short leftAlign, long options, BSTR tip,
                                IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (!cPageControl::IsKnownType(type))
        return E_INVALIDARG;
    CComPtr<cPageControl> control(new cPageControl(this, id, type, TextOf(caption), leftAlign, options, TextOf(tip)));
    // The position in this list fixes the control's option set. Ids are not compared, so
    // duplicates are accepted.
    m_Controls.push_back(control);
    // The control has several COM bases, so the cast names the one to hand out.
    return HandOut<IDispatch>(static_cast<IPropertyManagerPageControl*>(control.p), retval);
}

HRESULT cPageGroup::get_Caption(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Caption);
    return S_OK;
}
HRESULT cPageGroup::put_Caption(BSTR caption)
{
    m_Caption = TextOf(caption);
    return S_OK;
}
HRESULT cPageGroup::get_Visible(VARIANT_BOOL* retval) { return PutBool(retval, m_Visible); }
HRESULT cPageGroup::put_Visible(VARIANT_BOOL visible)
{
    m_Visible = visible != VARIANT_FALSE;
    return S_OK;
}
HRESULT cPageGroup::get_Expanded(VARIANT_BOOL* retval) { return PutBool(retval, m_Expanded); }
HRESULT cPageGroup::put_Expanded(VARIANT_BOOL expanded)
{
    m_Expanded = expanded != VARIANT_FALSE;
    return S_OK;
}
HRESULT cPageGroup::get_Checked(VARIANT_BOOL* retval) { return PutBool(retval, m_Checked); }
HRESULT cPageGroup::put_Checked(VARIANT_BOOL checked)
{
    // Only a group created with the check box option can be checked or unchecked by the add-in.
    if (!m_Checkable)
        return E_UNEXPECTED;
    m_Checked = checked != VARIANT_FALSE;
    return S_OK;
}

HRESULT cPageTab::get_Caption(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Caption);
    return S_OK;
}
HRESULT cPageTab::put_Caption(BSTR caption)
{
    m_Caption = TextOf(caption);
    return S_OK;
}
