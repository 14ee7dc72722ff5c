#pragma once
// A group box of a PropertyManager page and the controls added to it in order, and a page tab.
// Expanding or checking a group from the host side (SetExpanded, SetChecked) calls no handler; the
// page's user actions do.
#include "platform/host/core/thostobject.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/ipropertymanagerpage.h"

#include <string>
#include <vector>

class cPageGroup final : public tHostObject<IPropertyManagerPageGroup>
{
public:
    cPageGroup(long id, std::wstring caption, long options);

    long Id() const { return m_Id; }
    const std::wstring& Caption() const { return m_Caption; }
    bool IsVisible() const { return m_Visible; }
    bool IsExpanded() const { return m_Expanded; }
    void SetExpanded(bool expanded) { m_Expanded = expanded; }
    bool IsCheckable() const { return m_Checkable; }
    bool IsChecked() const { return m_Checked; }
    void SetChecked(bool checked) { m_Checked = checked; }
    const std::vector<CComPtr<cPageControl>>& Controls() const { return m_Controls; }
    // Unchecks the other options of kept's set: the options added one after another around it
    // (another kind of control between two options starts a new set).
    void UncheckOtherOptions(const cPageControl* kept);

    HRESULT AddControl2(long id, short type, BSTR caption, short leftAlign, long options, BSTR tip,
                        IDispatch** retval) override;
    HRESULT get_Caption(BSTR* retval) override;
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Visible(VARIANT_BOOL* retval) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT get_Expanded(VARIANT_BOOL* retval) override;
    HRESULT put_Expanded(VARIANT_BOOL expanded) override;
    HRESULT get_Checked(VARIANT_BOOL* retval) override;
    HRESULT put_Checked(VARIANT_BOOL checked) override;

private:
    long m_Id;
    std::wstring m_Caption;
    bool m_Visible;
    bool m_Expanded;
    bool m_Checkable;
    bool m_Checked;
    std::vector<CComPtr<cPageControl>> m_Controls;
};

class cPageTab final : public tHostObject<IPropertyManagerPageTab>
{
public:
    cPageTab(long id, std::wstring caption) : m_Id(id), m_Caption(std::move(caption)) {}
    long Id() const { return m_Id; }
    const std::wstring& Caption() const { return m_Caption; }

    HRESULT get_Caption(BSTR* retval) override;
    HRESULT put_Caption(BSTR caption) override;

private:
    long m_Id;
    std::wstring m_Caption;
};
