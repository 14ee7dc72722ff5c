// The page base's selection tools: their group of controls, the tool modes, the settings kept in
// the preferences and the control handlers a page offers each control event first.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "appservices/localise.h"
#include "pagegeometry/selection/triangleselection.h"
#include "platform/host/views/imodelview.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/pages/selection/selectiontoolcontrols.h"

using namespace selectiontools;

namespace
{

// The crease angles are kept in degrees, and WandSelect converts them to radians for the flood
// fill.
constexpr double kDegreesToRadians = 0.017453292519943295;

const wchar_t* Text(const wchar_t* text, bool localised) { return localised ? Localise(text) : text; }

// The index serves both kControls and m_iSelectionButtons. They agree only while the buttons are
// the first kButtonCount entries of the table, as AddSelectionGroup numbers them in table order.
// Callers index with the result directly, so the id must be that of a button.
int ButtonIndex(long id)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kControls[i].id == id)
            return i;
    return -1;
}

bool IsChecked(IPropertyManagerPageBitmapButton* button)
{
    // Stays false if the button is null or the call fails, so both read as unchecked.
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (button)
        button->get_Checked(&checked);
    return checked != VARIANT_FALSE;
}

template <typename TControl>
void SetEnabled(TControl* control, bool enabled)
{
    // Enabling belongs to the general control interface, so it is queried from the specific one. A
    // null control or one without that interface is passed over.
    if (CComQIPtr<IPropertyManagerPageControl> general{control})
        general->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

// The digits after an optional sign, as a decimal integer (0 when the text does not begin so),
// held to the 32-bit range.
long long ParseLeadingInteger(const std::wstring& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    // The cap is applied at each digit, so even a very long number cannot overflow. "12.5" gives
    // 12, "-7x" gives -7, and "99999999999" stops at 2147483648.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), 1LL << 31);
    return negative ? -value : value;
}

// Relies on the tool modes being consecutive from wand to brush.
bool IsToolMode(std::int32_t mode) { return mode >= IZDPage::SelectionWand && mode <= IZDPage::SelectionBrush; }

} // namespace

void IZDPage::AddSelectionGroup(IPropertyManagerPageGroup* group)
{
    if (!group)
        return;
    // Counts only the bitmap buttons, giving each its slot in m_iSelectionButtons.
    int button = 0;
    for (const stControl& c : kControls)
    {
        CComPtr<IDispatch> control;
        group->AddControl2(c.id, c.kind, CComBSTR(Text(c.caption, c.localised)), c.alignment,
                           swControlOptions_Visible | swControlOptions_Enabled, CComBSTR(Text(c.tip, c.localised)),
                           &control);
        switch (c.id)
        {
        case PromptLabel:
            m_iSelectionPrompt = CComQIPtr<IPropertyManagerPageLabel>(control);
            if (CComQIPtr<IPropertyManagerPageControl> general{control})
                general->put_BackgroundColor(long(RGB(230, 221, 215)));
            break;
        case ValueLabel:
            m_iSelectionValueLabel = CComQIPtr<IPropertyManagerPageLabel>(control);
            break;
        case ValueNumberbox:
            m_iSelectionNumberbox = CComQIPtr<IPropertyManagerPageNumberbox>(control);
            if (m_iSelectionNumberbox)
            {
                VARIANT_BOOL ignored = VARIANT_FALSE;
                // The box accepts 0, but OnSelectionNumberboxChanged raises anything below 1 to 1.
                m_iSelectionNumberbox->SetRange2(swNumberBox_UnitlessDouble, 0.0, 100.0, VARIANT_TRUE, 1.0, 1.0, 1.0,
                                                 &ignored);
                m_iSelectionNumberbox->put_Value(1.0);
            }
            break;
        case ValueSlider:
            m_iSelectionSlider = CComQIPtr<IPropertyManagerPageSlider>(control);
            if (m_iSelectionSlider)
                m_iSelectionSlider->SetRange(0, 100);
            break;
        case AllConnectedCheckbox:
            m_iSelectionCheckbox = CComQIPtr<IPropertyManagerPageCheckbox>(control);
            break;
        // Every id without a case above is taken for a bitmap button. A new control of another
        // kind needs its own case, or it would use up a button slot and shift those after it.
        default:
            m_iSelectionButtons[button] = CComQIPtr<IPropertyManagerPageBitmapButton>(control);
            SetButtonBitmaps(m_iSelectionButtons[button], c.image, true);
            ++button;
            break;
        }
    }
}

void IZDPage::AddSelectionPopupMenu(IPropertyManagerPage2* page)
{
    for (const stPopupItem& item : kPopupItems)
        AddPopupMenuItem(page, item.id, Localise(item.text));
}

void IZDPage::UpdateSelectionControls()
{
    if (!HasSelectionGroup())
        return;
    // Places the buttons by id, so kButtonPlaces may list them in any order.
    for (const stButtonPlace& place : kButtonPlaces)
        if (CComQIPtr<IPropertyManagerPageControl> general{m_iSelectionButtons[ButtonIndex(place.id)].p})
        {
            general->put_Top(place.top);
            general->put_Left(place.left);
        }
    // A preference that was never stored leaves 0, so select through starts switched off.
    std::int32_t through = 0;
    theApp.GetSettings()->GetInt(kPreferences, kSelectThroughKey, through);
    IPropertyManagerPageBitmapButton* toggle = m_iSelectionButtons[ButtonIndex(SelectThroughButton)];
    toggle->put_Checked(through > 0 ? VARIANT_TRUE : VARIANT_FALSE);
    UpdateToggleButtonImage(toggle, 222, 223);
    // Read back from the button rather than from the preference, so the flag the mouse tools use
    // agrees with what the user sees.
    m_bSelectThrough = IsChecked(toggle);
}

std::int32_t IZDPage::ShownPercent(double value, double maximum)
{
    // The maximum must be above 0. An angle of 45 with a maximum of 90 shows 50; 0.5 of 90
    // truncates to 0 and is shown as 1, the lowest value the handlers accept.
    const double percent = std::trunc(100.0 * value / maximum);
    return std::int32_t(std::clamp(percent, 1.0, 100.0));
}

void IZDPage::ApplySelectionMode()
{
    if (!HasSelectionGroup())
        return;
    const std::int32_t mode = m_nSelectionMode;
    // The prompts are indexed by the mode itself, so the mode is tested before the table is read.
    // Without a tool the prompt is empty.
    m_iSelectionPrompt->put_Caption(CComBSTR(IsToolMode(mode) ? Localise(kPrompts[mode]) : L""));
    for (int i = 0; i < kToolButtonCount; ++i)
    {
        const stControl& c = kControls[i];
        // Button i stands for mode i + 1, the same mapping that ReadSelectionModeFromButtons uses
        // in reverse. At most one button ends up checked.
        m_iSelectionButtons[i]->put_Checked(mode == i + 1 ? VARIANT_TRUE : VARIANT_FALSE);
        UpdateToggleButtonImage(m_iSelectionButtons[i], c.image, c.checkedImage);
    }
    // Only the lasso and rectangle can work without the pick image; the wand and brush always read
    // it, so the toggle has no effect on them.
    SetEnabled(m_iSelectionButtons[ButtonIndex(SelectThroughButton)].p,
               mode == SelectionLasso || mode == SelectionRectangle);
    const bool valued = mode == SelectionWand || mode == SelectionBrush;
    SetEnabled(m_iSelectionNumberbox.p, valued);
    SetEnabled(m_iSelectionSlider.p, valued);
    if (valued)
    {
        const bool wand = mode == SelectionWand;
        m_iSelectionValueLabel->put_Caption(CComBSTR(Localise(wand ? L"Sensitivity" : L"Brush Size")));
        // Both tools share one set of value controls, so their settings are shown as a percentage
        // of each tool's own maximum.
        const std::int32_t shown = wand ? ShownPercent(m_dCurrentCreaseAngle, m_dMaxCreaseAngle)
                                        : ShownPercent(m_nBrushRadius, m_nMaxBrushSize);
        m_iSelectionNumberbox->put_Value(double(shown));
        if (m_iSelectionSlider)
            m_iSelectionSlider->put_Position(shown);
    }
    WriteSelectionPreference(kSelectionModeKey, mode);
    // Each mode starts with the box cleared. That matches the value controls enabled here, which
    // OnSelectionCheckboxCheck disables while the box is checked.
    m_iSelectionCheckbox->put_Checked(VARIANT_FALSE);
    SetEnabled(m_iSelectionCheckbox.p, mode == SelectionWand);
    if (valued)
    {
        SetEnabled(m_iSelectionNumberbox.p, true);
        SetEnabled(m_iSelectionSlider.p, true);
    }
}

void IZDPage::ReadSelectionModeFromButtons()
{
    if (!HasSelectionGroup())
        return;
    // Buttons are kept in the order wand, lasso, rectangle, brush.
    for (int i = 0; i < kToolButtonCount; ++i)
        if (IsChecked(m_iSelectionButtons[i]))
        {
            m_nSelectionMode = i + 1;
            return;
        }
}

void IZDPage::LoadSelectionToolSettings()
{
    // Drops any half-finished drag, lasso and wand seed, so a tool does not carry on from an
    // earlier use of the page.
    m_bButtonHeld = false;
    m_bUnselect = false;
    m_StartPoint = m_CurrentPoint = POINT{-1, -1};
    m_LassoPoints.clear();
    ClearWandSeed();
    const cRegistrySettings& settings = *theApp.GetSettings();
    double angle = m_dMaxCreaseAngle;
    // The maxima are read before the current values, which are limited by them. A stored maximum
    // out of range is ignored and the present one kept; a missing one is written out.
    if (settings.GetDouble(kPreferences, kMaxCreaseAngleKey, angle))
    {
        // A maximum of 0 or less would divide by zero in the shown value; a NaN fails every test.
        if (angle > 0.0 && angle <= kLargestCreaseAngle)
            m_dMaxCreaseAngle = angle;
    }
    else
        WriteSelectionPreference(kMaxCreaseAngleKey, m_dMaxCreaseAngle);
    // The self-comparison is false only for NaN, which the clamp below would let through.
    if (settings.GetDouble(kPreferences, kCurrentCreaseAngleKey, angle) && angle == angle)
        m_dCurrentCreaseAngle = angle;
    m_dCurrentCreaseAngle = std::clamp(m_dCurrentCreaseAngle, 0.0, m_dMaxCreaseAngle);
    std::int32_t size = 0;
    if (settings.GetInt(kPreferences, kMaxBrushSizeKey, size) && size > 0 && size <= kLargestBrushSize)
        m_nMaxBrushSize = size;
    // The maximum may just have dropped below the present radius, so that is pulled in even when
    // no current size is stored.
    m_nBrushRadius = std::clamp(m_nBrushRadius, 1, m_nMaxBrushSize);
    // SetBrushRadius ignores negative values, so a stored size below 1 is raised to 1 first.
    if (settings.GetInt(kPreferences, kCurrentBrushSizeKey, size))
        SetBrushRadius(std::max(size, 1));
    std::int32_t mode = SelectionWand;
    settings.GetInt(kPreferences, kSelectionModeKey, mode);
    // An unknown stored mode goes to the nearest valid one. The mode is applied last because
    // ApplySelectionMode shows the angle and radius loaded above.
    m_nSelectionMode = std::clamp<std::int32_t>(mode, SelectionNone, SelectionBrush);
    ApplySelectionMode();
}

std::int32_t IZDPage::SetBrushRadius(std::int32_t radius)
{
    // A negative radius changes nothing, so such a call just returns the present one. With a
    // maximum of 50, 80 becomes 50. Zero is accepted, but StrokeMask treats it as a polygon rather
    // than a stroke, so callers here pass at least 1.
    if (radius >= 0)
        m_nBrushRadius = std::min(radius, m_nMaxBrushSize);
    return m_nBrushRadius;
}

void IZDPage::WandSelect(bool withdraw)
{
    cMeshObject* object = GetTargetMesh();
    if (!object || !object->GetMesh())
        return;
    cMeshTriangle* seed = ApplyWandSeed();
    if (!seed)
        return;
    // Flips the seed before the fill, so that the fill starts from the opposite state. To take
    // back an earlier fill it must run with the angle that fill used.
    if (withdraw)
        seed->IsSelected() ? seed->Deselect() : seed->Select();
    VARIANT_BOOL all = VARIANT_FALSE;
    if (m_iSelectionCheckbox)
        m_iSelectionCheckbox->get_Checked(&all);
    // With the box checked, kWandAllConnected takes the place of the angle. A missing checkbox
    // counts as unchecked.
    const double angle = all != VARIANT_FALSE ? kWandAllConnected : m_dCurrentCreaseAngle * kDegreesToRadians;
    WandFloodFill(*object->GetMesh(), seed, angle);
    object->InvalidateStatus();
}

void IZDPage::ApplySelectionValue(double percent)
{
    if (m_nSelectionMode == SelectionWand)
    {
        // The order matters: the old fill is withdrawn while the old angle is still set, and the
        // new one is made after the change. Changing the angle first would withdraw a different
        // area from the one selected.
        WandSelect(true);
        m_dCurrentCreaseAngle = percent * m_dMaxCreaseAngle / 100.0;
        WandSelect(false);
        WriteSelectionPreference(kCurrentCreaseAngleKey, m_dCurrentCreaseAngle);
    }
    else if (m_nSelectionMode == SelectionBrush)
    {
        // With a maximum of 20, 33 percent is 6.6 and gives radius 6; 1 percent is 0.2, truncates
        // to 0 and is raised to 1.
        SetBrushRadius(std::max<std::int32_t>(1, std::int32_t(std::trunc(percent * m_nMaxBrushSize / 100.0))));
        WriteSelectionPreference(kCurrentBrushSizeKey, m_nBrushRadius);
    }
}

void IZDPage::ChangeWandSensitivity(std::int32_t delta)
{
    if (!HasSelectionGroup())
        return;
    long position = 0;
    if (m_iSelectionSlider)
        m_iSelectionSlider->get_Position(&position);
    // A step that would leave 0 to 100 is dropped whole, not cut to the limit: 95 plus 10 changes
    // nothing.
    const long long percent = (long long)position + delta;
    if (percent < 0 || percent > 100)
        return;
    m_iSelectionNumberbox->put_Value(double(percent));
    WandSelect(true);
    m_dCurrentCreaseAngle = double(percent) * m_dMaxCreaseAngle / 100.0;
    WandSelect(false);
    WriteSelectionPreference(kCurrentCreaseAngleKey, m_dCurrentCreaseAngle);
    // The slider holds the value between mouse moves, since the next call reads its position as
    // the base for its step.
    if (m_iSelectionSlider)
        m_iSelectionSlider->put_Position(long(percent));
}

bool IZDPage::OnSelectionCheckboxCheck(long id, bool checked)
{
    if (id != AllConnectedCheckbox || !HasSelectionGroup())
        return false;
    // Checking the box only switches the value controls off or on. The selection itself changes at
    // the next WandSelect, which reads the box.
    SetEnabled(m_iSelectionNumberbox.p, !checked);
    SetEnabled(m_iSelectionSlider.p, !checked);
    return true;
}

bool IZDPage::OnSelectionSliderReleased(long id)
{
    if (id != ValueSlider || !HasSelectionGroup())
        return false;
    long position = 0;
    if (m_iSelectionSlider)
        m_iSelectionSlider->get_Position(&position);
    // The slider can stand at 0, but the tools are given at least 1 percent, as with the number
    // box.
    const double percent = double(std::clamp<long>(position, 1, 100));
    m_iSelectionNumberbox->put_Value(percent);
    ApplySelectionValue(percent);
    return true;
}

bool IZDPage::OnSelectionNumberboxChanged(long id, double)
{
    if (id != ValueNumberbox || !HasSelectionGroup())
        return false;
    double value = 1.0;
    m_iSelectionNumberbox->get_Value(&value);
    // Written as a negated range test so that NaN also enters; it fails the comparison with 100
    // and becomes 1.
    if (!(value >= 1.0 && value <= 100.0))
    {
        value = value > 100.0 ? 100.0 : 1.0;
        m_iSelectionNumberbox->put_Value(value);
    }
    // The slider takes whole steps only: 42.7 puts it at 42, while the tool is given the full
    // 42.7.
    if (m_iSelectionSlider)
        m_iSelectionSlider->put_Position(long(std::trunc(value)));
    ApplySelectionValue(value);
    return true;
}

bool IZDPage::OnSelectionTextboxChanged(long id, const std::wstring& text)
{
    if (id != ValueNumberbox || !HasSelectionGroup())
        return false;
    const long long typed = ParseLeadingInteger(text);
    // Empty or half-typed text, such as a lone sign, parses to 0. The event counts as handled, but
    // the last value stays in force. The number box is not rewritten here, so the user's typing is
    // left alone.
    if (typed <= 0)
        return true;
    // The controls show percent: a larger number counts as all of the maximum.
    const long percent = long(std::min<long long>(typed, 100));
    if (m_iSelectionSlider)
        m_iSelectionSlider->put_Position(percent);
    ApplySelectionValue(double(percent));
    return true;
}

// The type of the value picks the overload, and so whether the setting is stored as a double or an
// integer. LoadSelectionToolSettings reads each key back with the matching getter, so the type
// passed for a key must not change.
void IZDPage::WriteSelectionPreference(const wchar_t* key, double value) const
{
    theApp.GetSettings()->SetDouble(kPreferences, key, value);
}

void IZDPage::WriteSelectionPreference(const wchar_t* key, std::int32_t value) const
{
    theApp.GetSettings()->SetInt(kPreferences, key, value);
}
