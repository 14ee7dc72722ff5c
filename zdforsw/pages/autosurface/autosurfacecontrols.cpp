// The Automatic Surface page's layout: two group boxes, sixteen controls and the inspection bar.
#include "appservices/localise.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/pagestrings.h"

namespace
{
constexpr long kGroupExpandedVisible = 12;
constexpr long kVisibleEnabled = swControlOptions_Visible | swControlOptions_Enabled;
constexpr long kVisibleOnly = swControlOptions_Visible;
constexpr double kTargetQuadsMinimum = 20;
constexpr double kNumberBoxMaximum = 100000000;

// The arguments of one AddControl2 call, gathered so that each control below can be written as a
// single braced list in this member order.
struct stControlSpec
{
    long id;
    short type;
    std::wstring caption;
    std::wstring tip;
    short align;
    long options;
};

// The control's own interface of its kind, or empty when the host made none.
template <typename tControl>
CComPtr<tControl> AddControl(IPropertyManagerPageGroup* group, const stControlSpec& spec,
                             CComPtr<IPropertyManagerPageControl>& scratch)
{
    CComPtr<IDispatch> made;
    // The scratch pointer is shared by successive calls. Releasing it first means that after a
    // failed creation it is empty and does not still refer to the previous control.
    scratch.Release();
    // A missing group is tolerated: nothing is created and the result is empty, so callers test
    // the pointer before using the control.
    if (group)
        group->AddControl2(spec.id, spec.type, CComBSTR(spec.caption.c_str()), spec.align, spec.options,
                           CComBSTR(spec.tip.c_str()), &made);
    scratch = CComQIPtr<IPropertyManagerPageControl>(made);
    return CComQIPtr<tControl>(made);
}

// Translates the entries and appends them in the order given. That order is a contract, because
// the selection handlers and the lookup functions below work with the item's position and not with
// its text.
void AddItems(IPropertyManagerPageCombobox* combo, std::initializer_list<const wchar_t*> items)
{
    if (!combo)
        return;
    std::vector<std::wstring> texts;
    for (const wchar_t* item : items)
        texts.emplace_back(Localise(item));
    VARIANT_BOOL ignored = VARIANT_FALSE;
    combo->AddItems(TextArray(texts), &ignored);
}

std::wstring Text(const wchar_t* text) { return Localise(text); }
} // namespace

// Turns a list position into the symmetry code. The codes run against the list order, so the
// position cannot be used directly: "Front Plane" is item 1 but code 3, and "Right Plane" is item
// 3 but code 1.
std::int32_t CPMPAutoSurfacePage::SymmetryCodeForItem(long item)
{
    // "None", "Front Plane", "Top Plane", "Right Plane".
    static constexpr std::int32_t kCodes[] = {0, 3, 2, 1};
    // Any position outside the list, such as -1 for no selection, counts as "None".
    return item >= 0 && item < 4 ? kCodes[item] : 0;
}

// Quad count of a preset by its list position. "Custom" and any position outside the presets give
// 0, which OnComboboxSelectionChanged reads as "leave the number alone".
std::int32_t CPMPAutoSurfacePage::PresetQuadCount(long item)
{
    static constexpr std::int32_t kCounts[] = {1000, 2000, 4000};
    return item >= 0 && item < 3 ? kCounts[item] : 0;
}

// Creates the controls in the order in which they appear on the page, which makes the order of the
// calls part of the layout. Without a host page nothing is created and the control members are
// left as they were.
void CPMPAutoSurfacePage::AddControls()
{
    IPropertyManagerPage2* page = m_iHostPage;
    if (!page)
        return;
    OnBeginAddControls(page);
    m_groupSurfaceCreation = AddLocalisedGroup(page, kGroupId, L"Surface creation", kGroupExpandedVisible);
    m_groupAnalysis = AddLocalisedGroup(page, kGroupId, L"Analysis", kGroupExpandedVisible);
    IPropertyManagerPageGroup* creation = m_groupSurfaceCreation;
    IPropertyManagerPageGroup* analysis = m_groupAnalysis;
    CComPtr<IPropertyManagerPageControl> scratch;
    const std::wstring emptyCombo = Text(ModuleString(kStringEmptyComboCaption).c_str());
    const std::wstring emptyComboTip = Text(ModuleString(kStringEmptyComboTip).c_str());
    const std::wstring labelTip = Text(L"Simple label prompt");
    constexpr short label = swControlType_Label, combo = swControlType_Combobox, number = swControlType_Numberbox;
    constexpr short check = swControlType_Checkbox, button = swControlType_Button;
    constexpr short left = swControlAlign_LeftEdge, indent = swControlAlign_Indent;

    m_labelFeatureDetails = AddControl<IPropertyManagerPageLabel>(
        creation, {kLabelId, label, Text(L"Feature Details"), labelTip, left, kVisibleEnabled}, scratch);
    m_comboFeatureDetails = AddControl<IPropertyManagerPageCombobox>(
        creation, {kFeatureDetailsComboId, combo, emptyCombo, emptyComboTip, left, kVisibleEnabled}, scratch);
    AddItems(m_comboFeatureDetails, {L"Low", L"Balanced", L"Higher", L"Highest"});
    // The returned pointer is dropped because the page does not address this label again; the
    // host's group owns the control.
    AddControl<IPropertyManagerPageLabel>(
        creation, {kLabelId, label, Text(L"Target Quads Count"), labelTip, left, kVisibleEnabled}, scratch);
    m_comboTargetQuads = AddControl<IPropertyManagerPageCombobox>(
        creation, {kTargetQuadsComboId, combo, emptyCombo, emptyComboTip, left, kVisibleEnabled}, scratch);
    AddItems(m_comboTargetQuads, {L"Low", L"Medium", L"Fine", L"Custom"});
    // Starts visible but disabled. OnComboboxSelectionChanged enables it for "Custom" only, so
    // with a preset the box just displays the preset's count.
    m_numTargetQuads = AddControl<IPropertyManagerPageNumberbox>(
        creation,
        {kTargetQuadsNumberId, number, Text(ModuleString(kStringEmptyNumberCaption).c_str()),
         Text(ModuleString(kStringNumberTip).c_str()), left, kVisibleOnly},
        scratch);
    if (m_numTargetQuads)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The range is set before the value, so the first value is already judged against it.
        // Whole numbers from 20 to 100000000 are accepted, both ends included, in steps of 1.
        m_numTargetQuads->SetRange2(swNumberBox_UnitlessInteger, kTargetQuadsMinimum, kNumberBoxMaximum, VARIANT_TRUE,
                                    1, 1, 1, &ignored);
        // Item 1 is "Medium", so the box starts at 2000.
        m_numTargetQuads->put_Value(PresetQuadCount(1));
    }
    m_labelSymmetry = AddControl<IPropertyManagerPageLabel>(
        creation, {kLabelId, label, Text(L"Symmetry"), L"", left, kVisibleEnabled}, scratch);
    m_comboSymmetry = AddControl<IPropertyManagerPageCombobox>(
        creation, {kSymmetryComboId, combo, emptyCombo, emptyComboTip, left, kVisibleEnabled}, scratch);
    AddItems(m_comboSymmetry, {L"None", L"Front Plane", L"Top Plane", L"Right Plane"});
    m_checkSelectedOnly = AddControl<IPropertyManagerPageCheckbox>(
        creation,
        {kSelectedOnlyCheckId, check, Text(L"Extract from selected triangles only"),
         Text(L"Create automatic surfacing on selected triangles"), left, kVisibleEnabled},
        scratch);
    m_btnPreview = AddControl<IPropertyManagerPageButton>(
        creation,
        {kPreviewButtonId, button, Text(L"Preview"), Text(L"Press to perform auto freeform with the current options"),
         indent, kVisibleEnabled},
        scratch);

    m_checkDeviation = AddControl<IPropertyManagerPageCheckbox>(
        analysis,
        {kDeviationCheckId, check, Text(L"Deviation"),
         Text(L"A coloured deviation of the resulted surface from the reference mesh"), left, kVisibleEnabled},
        scratch);
    // The inspection controls are built by the shared display member; the page only supplies the
    // ids. These have to be the ids that the callbacks compare with, or Apply, the colour editor
    // and edits of the zero range would go unanswered.
    stDeviationDisplayLayout layout;
    layout.toleranceLabelId = kToleranceLabelId;
    layout.toleranceId = kZeroRangeNumberId;
    layout.applyId = kApplyButtonId;
    layout.barId = kInspectionBarId;
    layout.rangeId = kInspectionRangeId;
    layout.editColoursId = kEditColoursButtonId;
    // Created without the enabled flag, as the map is not switched on yet. EnableDeviationControls
    // enables them when the "Deviation" box is checked.
    layout.options = kVisibleOnly;
    m_display.AddControls(analysis, layout, m_pAddin, m_zeroRangeTolerance);
}
