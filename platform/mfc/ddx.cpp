#include "platform/mfc/ddx.h"

#include "platform/mfc/controls.h"
#include "platform/mfc/numbertext.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{

// The standard prompts of the data exchange.
constexpr const wchar_t* kEnterInteger = L"Please enter an integer.";
constexpr const wchar_t* kEnterUnsigned = L"Please enter a positive integer.";
constexpr const wchar_t* kEnterNumber = L"Please enter a number.";

[[noreturn]] void Refuse(CDataExchange* pDX, const wchar_t* prompt)
{
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

[[noreturn]] void RefuseRange(CDataExchange* pDX, const wchar_t* format, const CString& minimum, const CString& maximum)
{
    CString prompt;
    prompt.Format(format, minimum.GetString(), maximum.GetString());
    Refuse(pDX, prompt);
}

CString Text(CDataExchange* pDX, int id)
{
    CString text;
    pDX->PrepareCtrl(id)->GetWindowText(text);
    return text;
}

void SetText(CDataExchange* pDX, int id, const CString& text) { pDX->PrepareCtrl(id)->SetWindowText(text); }

template <typename T>
T& Control(CDataExchange* pDX, int id, const char* kind)
{
    T* control = dynamic_cast<T*>(pDX->PrepareCtrl(id));
    if (control == nullptr)
        throw std::logic_error("dialog control " + std::to_string(id) + " is no " + kind);
    return *control;
}

CString Real(double value, int digits)
{
    CString text;
    text.Format(L"%.*g", digits, value);
    return text;
}

CString Integer(long long value)
{
    CString text;
    text.Format(L"%lld", value);
    return text;
}

void ExchangeReal(CDataExchange* pDX, int id, double& value, int digits, double limit)
{
    if (!pDX->m_bSaveAndValidate)
    {
        SetText(pDX, id, Real(value, digits));
        return;
    }
    const std::optional<double> parsed = ParseRealText(Text(pDX, id).str());
    if (!parsed || *parsed > limit || *parsed < -limit)
        Refuse(pDX, kEnterNumber);
    value = *parsed;
}

void ExchangeIndex(CDataExchange* pDX, int id, int& index, const char* kind)
{
    CItemList& list = Control<CItemList>(pDX, id, kind);
    if (pDX->m_bSaveAndValidate)
        index = list.GetCurSel();
    else
        list.SetCurSel(index);
}

} // namespace

CWnd* CDataExchange::PrepareCtrl(int id)
{
    CWnd* control = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (control == nullptr)
        throw std::logic_error("the dialog has no control " + std::to_string(id));
    m_idLastControl = id;
    return control;
}

void CDataExchange::Fail() { throw CUserException(); }

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.m_hWnd != nullptr)
        return;
    const CWnd* item = pDX->PrepareCtrl(id);
    const CControl* old = dynamic_cast<const CControl*>(item);
    const stControlTemplate fromTemplate = old != nullptr ? old->Template() : stControlTemplate{};
    CString text;
    item->GetWindowText(text);
    control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
    if (CControl* typed = dynamic_cast<CControl*>(&control); typed != nullptr && old != nullptr)
    {
        typed->InitFromTemplate(fromTemplate);
        typed->SetWindowText(text);
    }
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = Text(pDX, id);
    else
        SetText(pDX, id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        SetText(pDX, id, Integer(value));
        return;
    }
    const std::optional<std::int64_t> parsed = ParseIntegerText(Text(pDX, id).str());
    if (!parsed || *parsed < std::numeric_limits<int>::min() || *parsed > std::numeric_limits<int>::max())
        Refuse(pDX, kEnterInteger);
    value = static_cast<int>(*parsed);
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        SetText(pDX, id, Integer(value));
        return;
    }
    const std::optional<std::int64_t> parsed = ParseIntegerText(Text(pDX, id).str());
    if (!parsed || *parsed < 0 || *parsed > std::numeric_limits<UINT>::max())
        Refuse(pDX, kEnterUnsigned);
    value = static_cast<UINT>(*parsed);
}

void DDX_Text(CDataExchange* pDX, int id, float& value)
{
    double wide = value;
    ExchangeReal(pDX, id, wide, FLT_DIG, FLT_MAX);
    value = static_cast<float>(wide);
}

void DDX_Text(CDataExchange* pDX, int id, double& value) { ExchangeReal(pDX, id, value, DBL_DIG, DBL_MAX); }

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    CButton& button = Control<CButton>(pDX, id, "button");
    if (pDX->m_bSaveAndValidate)
        value = button.GetCheck();
    else
        button.SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    const CWnd* first = pDX->PrepareCtrl(id);
    const std::vector<CWnd*>& controls = pDX->m_pDlgWnd->Children();
    auto it = std::find(controls.begin(), controls.end(), first);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (int index = 0; it != controls.end(); ++it, ++index)
    {
        CButton* radio = dynamic_cast<CButton*>(*it);
        if (radio == nullptr || !radio->IsRadio() || (index > 0 && radio->Template().groupStart))
            break;
        if (!pDX->m_bSaveAndValidate)
            radio->SetCheck(index == value ? BST_CHECKED : BST_UNCHECKED);
        else if (radio->GetCheck() == BST_CHECKED)
            value = index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) { ExchangeIndex(pDX, id, index, "combo box"); }

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) { ExchangeIndex(pDX, id, index, "list box"); }

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (pDX->m_bSaveAndValidate && (value < minimum || value > maximum))
        RefuseRange(pDX, L"Please enter an integer between %s and %s.", Integer(minimum), Integer(maximum));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minimum, UINT maximum)
{
    if (pDX->m_bSaveAndValidate && (value < minimum || value > maximum))
        RefuseRange(pDX, L"Please enter an integer between %s and %s.", Integer(minimum), Integer(maximum));
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minimum, float maximum)
{
    if (pDX->m_bSaveAndValidate && (value < minimum || value > maximum))
        RefuseRange(pDX, L"Please enter a number between %s and %s.", Real(minimum, FLT_DIG), Real(maximum, FLT_DIG));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum)
{
    if (pDX->m_bSaveAndValidate && (value < minimum || value > maximum))
        RefuseRange(pDX, L"Please enter a number between %s and %s.", Real(minimum, DBL_DIG), Real(maximum, DBL_DIG));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int count)
{
    if (pDX->m_bSaveAndValidate && value.GetLength() > count)
    {
        CString prompt;
        prompt.Format(L"Please enter no more than %d characters.", count);
        Refuse(pDX, prompt);
    }
}
