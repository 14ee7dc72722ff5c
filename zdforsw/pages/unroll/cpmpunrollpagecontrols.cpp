// The Unroll page's life with the host: the host page and its controls, activation, the control
// callbacks and help.
#include "zdforsw/pages/unroll/cpmpunrollpage.h"

#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{

// Group ids; the class's kGroupOptions are the groups' option bits.
constexpr long kGroupReduction = 1, kGroupNoise = 3, kGroupAnalysis = 2, kGroupOptionsId = 0;
// Bit 1 makes a control visible and bit 2 enables it, so 3 gives a control that starts out usable.
constexpr long kVisibleEnabled = 3;

// Both ends belong to the range, and one increment serves the ordinary, fast and slow steps. A
// null box is passed over.
void SetRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double maximum, double increment)
{
    VARIANT_BOOL ignored = VARIANT_FALSE;
    if (box)
        box->SetRange2(units, minimum, maximum, VARIANT_TRUE, increment, increment, increment, &ignored);
}

} // namespace

CPMPUnrollPage::~CPMPUnrollPage() = default;

// The base goes first because Create reads the add-in back through GetAddin when it lays out the
// deviation controls.
void CPMPUnrollPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

// The host takes the handler when it makes the page, so the handler comes first and a failure
// there leaves no page at all. AddControls, SetTitle and ClosePage test GetHostPage and do nothing
// in that case.
void CPMPUnrollPage::Create()
{
    if (!CreatePageHandler<CPMPUnrollHandler>(*this))
        return;
    if (CreateHostPage(Localise(L"Unroll"), kPageOptions))
        AddControls();
}

// Builds the controls for both modes in one go; AfterActivation then shows the reduction or the
// noise group to suit the mode. The groups are created in the order reduction, noise, analysis,
// options, which is not the order of their ids (1, 3, 2, 0).
void CPMPUnrollPage::AddControls()
{
    IPropertyManagerPage2* page = GetHostPage();
    if (!page)
        return;
    OnBeginAddControls(page);
    m_iGroupReduction = AddLocalisedGroup(page, kGroupReduction, L"Polygon Reduction", kGroupOptions);
    m_iGroupNoise = AddLocalisedGroup(page, kGroupNoise, L"Reduce Noise", kGroupOptions);
    m_iGroupAnalysis = AddLocalisedGroup(page, kGroupAnalysis, L"Analysis", kGroupOptions);
    m_iGroupOptions = AddLocalisedGroup(page, kGroupOptionsId, L"Options", kGroupOptions);

    IPropertyManagerPageGroup* reduction = m_iGroupReduction;
    // The two count labels are kept since their captions change later. The fixed labels below
    // share their id and their pointers are dropped.
    m_iCurrentCount = AddGroupControl<IPropertyManagerPageLabel>(
        reduction, kIdLabel, swControlType_Label, L"Starting number of triangles: ", 1, kVisibleEnabled, L"");
    m_iNewCount = AddGroupControl<IPropertyManagerPageLabel>(reduction, kIdLabel, swControlType_Label,
                                                             L"New number of triangles: -", 1, kVisibleEnabled, L"");
    AddGroupControl<IPropertyManagerPageLabel>(reduction, kIdLabel, swControlType_Label, L"Reduce down to:", 1,
                                               kVisibleEnabled, L"");
    AddGroupControl<IPropertyManagerPageLabel>(reduction, kIdLabel, swControlType_Label, L"Number of Triangles", 2,
                                               kVisibleEnabled, L"");
    m_iTarget = AddGroupControl<IPropertyManagerPageNumberbox>(reduction, kIdTarget, swControlType_Numberbox, L"", 2,
                                                               kVisibleEnabled, L"");
    // Whole numbers from 20 to 100000000. The 20 put in next is only a start value: activation
    // replaces it by half the scan's triangle count.
    SetRange(m_iTarget, swNumberBox_UnitlessInteger, 20, 100000000, 1);
    SetNumber(m_iTarget, 20);
    AddGroupControl<IPropertyManagerPageLabel>(reduction, kIdLabel, swControlType_Label, L"Percentage of all triangles",
                                               2, kVisibleEnabled, L"");
    m_iPercentage = AddGroupControl<IPropertyManagerPageNumberbox>(reduction, kIdPercentage, swControlType_Numberbox,
                                                                   L"", 2, kVisibleEnabled, L"");
    SetRange(m_iPercentage, swNumberBox_Percent, 1, 100, 1);
    SetNumber(m_iPercentage, 50);
    AddGroupControl<IPropertyManagerPageButton>(reduction, kIdPreview, swControlType_Button, L"Preview", 2,
                                                kVisibleEnabled, L"Press to create the decimated mesh");

    IPropertyManagerPageGroup* noise = m_iGroupNoise;
    AddGroupControl<IPropertyManagerPageLabel>(noise, kIdLabel, swControlType_Label, L"Iterations", 1, kVisibleEnabled,
                                               L"");
    m_iIterations = AddGroupControl<IPropertyManagerPageSlider>(noise, kIdIterations, swControlType_Slider, L"", 1,
                                                                kVisibleEnabled, L"");
    // The slider position is passed on unchanged as the number of smoothing iterations, so this
    // range is also the limit on iterations, 1 to 10.
    if (m_iIterations)
    {
        m_iIterations->SetRange(1, 10);
        m_iIterations->put_Position(1);
    }
    m_iSelectionOnly = AddGroupControl<IPropertyManagerPageCheckbox>(
        noise, kIdSelectionOnly, swControlType_Checkbox, L"Apply on selection only", 1, kVisibleEnabled,
        L"Reduces the noise only on the selected visible triangles");
    m_iBoundary = AddGroupControl<IPropertyManagerPageCheckbox>(
        noise, kIdBoundary, swControlType_Checkbox, L"Apply on boundary edges", 1, kVisibleEnabled,
        L"If unchecked, the points on the boundaries will not be affected");
    AddGroupControl<IPropertyManagerPageButton>(noise, kIdNoisePreview, swControlType_Button, L"Preview", 2,
                                                kVisibleEnabled, L"Press to create the mesh with reduced noise");

    IPropertyManagerPageGroup* analysis = m_iGroupAnalysis;
    m_iShowDeviation = AddGroupControl<IPropertyManagerPageCheckbox>(
        analysis, kIdShowDeviation, swControlType_Checkbox, L"Deviation of original mesh", 1, kVisibleEnabled,
        L"A coloured deviation of original mesh to the new decimated mesh");
    // The ids given here decide which callback answers: kIdApply comes back in OnButtonPress, and
    // kIdTolerance in OnNumberboxChanged or OnTextboxChanged.
    stDeviationDisplayLayout layout =
        PreviewDeviationLayout(kIdToleranceLabel, kIdTolerance, kIdApply, kIdBar, kIdValueLabel);
    layout.currentScale = false;
    m_Display.AddControls(analysis, layout, GetAddin(), m_Tolerance);

    // This box has no branch in OnCheckboxCheck. Its state is read once, in OnClose, when a
    // preview is about to be committed.
    m_iSeparateFeature = AddGroupControl<IPropertyManagerPageCheckbox>(
        m_iGroupOptions, kIdSeparateFeature, swControlType_Checkbox, L"Create as separate feature", 1, kVisibleEnabled,
        L"The resulting mesh will be created as a separate entity in the features tree");
}

void CPMPUnrollPage::SetTitle(const std::wstring& title)
{
    if (IPropertyManagerPage2* page = GetHostPage())
        page->put_Title(CComBSTR(title.c_str()));
}

void CPMPUnrollPage::Destroy()
{
    DropPreview();
    ReleasePage();
}

// VARIANT_FALSE closes the page as a cancel, so OnClose does not see reason 1 and the preview is
// not committed.
void CPMPUnrollPage::ClosePage()
{
    if (IPropertyManagerPage2* page = GetHostPage())
        page->Close(VARIANT_FALSE);
}

// The tolerance label and box are greyed but stay in view, the bar is only hidden, and the value
// labels are both greyed and hidden. Apply is left out on purpose of its own rule: an edit of the
// tolerance enables it and ApplyTolerance disables it.
void CPMPUnrollPage::EnableAnalysisControls(bool on)
{
    SetControlEnabled(m_Display.toleranceLabel.p, on);
    SetControlEnabled(m_Display.tolerance.p, on);
    SetControlVisible(m_Display.bar.p, on);
    for (IPropertyManagerPageLabel* label : {m_Display.range.p, m_Display.inTolerance.p})
    {
        SetControlEnabled(label, on);
        SetControlVisible(label, on);
    }
}

// Brings the page back to its starting state, so nothing from an earlier session is carried over:
// no preview, no map, the default tolerance and fresh counts. The target mesh and the mode must be
// set before this runs, because the counts, the visible group and the selection box are derived
// from them here.
HRESULT CPMPUnrollPage::AfterActivation()
{
    m_bActive = true;
    OnAfterActivation();
    m_bDeviationComputed = false;
    m_bDeviationShown = false;
    m_bKeepScanHidden = false;
    IZDDocument* controller = GetActiveController();
    // Rounded through float like the member's initialiser and the value in ApplyTolerance, so a
    // reopened page starts from exactly the same number.
    m_Tolerance = static_cast<float>(1e-05);
    SetNumber(m_Display.tolerance, m_Tolerance);
    const std::uint32_t n = ScanTriangleCount();
    DropPreview();

    SetCaption(m_iCurrentCount, LocaliseCounts(L"Current number of triangles: %d", {n}));
    SetCaption(m_iNewCount, Localise(L"New number of triangles: -"));
    // Half the scan in whole triangles, to agree with the 50 percent below: 1001 triangles give
    // 500.
    SetNumber(m_iTarget, n / 2);
    SetNumber(m_iPercentage, 50);
    m_Display.ShowRange(controller, m_Tolerance);
    SetCaption(m_Display.inTolerance, L"");
    // The flag was cleared above, so this turns the analysis controls off.
    EnableAnalysisControls(m_bDeviationShown);

    // Only 1 means noise reduction; another value gets the reduction group, the same split that
    // RunPreview and OnHelp make.
    const bool noise = m_Mode == 1;
    if (noise && m_iIterations)
        m_iIterations->put_Position(1);
    if (m_iGroupReduction)
        m_iGroupReduction->put_Visible(noise ? VARIANT_FALSE : VARIANT_TRUE);
    if (m_iGroupNoise)
        m_iGroupNoise->put_Visible(noise ? VARIANT_TRUE : VARIANT_FALSE);
    // Without a mesh or a selected part the box is disabled. The selection is looked at here, on
    // activation.
    if (noise)
        SetControlEnabled(m_iSelectionOnly.p, GetTargetMesh() && GetTargetMesh()->HasSelection());
    return S_OK;
}

// Both Preview buttons end in the same run. The mode picks the algorithm, not the button, which
// works because only the group of the current mode is visible. OnPreview ignores its argument, so
// null will do.
HRESULT CPMPUnrollPage::OnButtonPress(long id)
{
    switch (id)
    {
    case kIdPreview:
    case kIdNoisePreview:
        return OnPreview(nullptr);
    case kIdApply:
        return ApplyTolerance();
    default:
        return S_OK;
    }
}

// The other checkboxes are read when their value is needed, so only the deviation box acts at
// once.
HRESULT CPMPUnrollPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    if (id != kIdShowDeviation)
        return S_OK;
    ShowDeviation(checked != VARIANT_FALSE, false);
    // Follows the page's flag and not the tick, because ShowDeviation leaves the flag alone when
    // there is no active document.
    EnableAnalysisControls(m_bDeviationShown);
    // Needed when the map is already current: ComputeDeviation then returns without a redraw, and
    // the switch between map and preview would not be seen.
    RedrawActiveDocument();
    return S_OK;
}

// Keeps the triangle count and the percentage in step. The edited box is read back from the host,
// turned into one target that holds both figures, and the other box is filled from it.
HRESULT CPMPUnrollPage::OnNumberboxChanged(long id, double)
{
    const std::uint32_t n = ScanTriangleCount();
    if (id == kIdTarget || id == kIdPercentage)
    {
        const bool fromCount = id == kIdTarget;
        double typed = 0;
        if (IPropertyManagerPageNumberbox* box = fromCount ? m_iTarget.p : m_iPercentage.p)
            box->get_Value(&typed);
        const stReductionTarget target = fromCount ? TargetFromCount(typed, n) : TargetFromPercent(typed, n);
        // A count box being edited is written back only if the target differs from what was typed.
        // After a percentage edit the first test is true, so the count is refreshed each time.
        if (!fromCount || TruncateBoxValue(typed) != target.count)
            SetNumber(m_iTarget, target.count);
        // A mesh without triangles has no share to show.
        if ((fromCount && n > 0) || (!fromCount && TruncateBoxValue(typed) != target.percent))
            SetNumber(m_iPercentage, target.percent);
    }
    else if (id == kIdTolerance)
    {
        // The host reports edits of a number box here: a new tolerance waits for Apply.
        SetControlEnabled(m_Display.apply.p, true);
    }
    return E_NOTIMPL;
}

// An edit that arrives as text only wakes the Apply button; m_Tolerance and the map keep the old
// value until it is pressed.
HRESULT CPMPUnrollPage::OnTextboxChanged(long id, BSTR)
{
    if (id == kIdTolerance)
        SetControlEnabled(m_Display.apply.p, true);
    return E_NOTIMPL;
}

HRESULT CPMPUnrollPage::OnHelp(VARIANT_BOOL* handled)
{
    return OpenOnlineHelp(m_Mode == 1 ? L"smooth" : L"decimation", handled);
}

CComPtr<IModelDoc2> CPMPUnrollPage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    if (!GetSldWorks() || FAILED(GetSldWorks()->get_ActiveDoc(&active)))
        return {};
    // The host hands out a plain IDispatch, which can be null when no document is open. The query
    // turns null, or an object of another kind, into an empty pointer, so callers need only one
    // test.
    CComQIPtr<IModelDoc2> model{active};
    return CComPtr<IModelDoc2>(model.p);
}

// Null without an active document or without the add-in; OnClose then skips the commit.
IZDDocument* CPMPUnrollPage::GetActiveController() const
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    return model && GetAddin() ? GetAddin()->FindDocument(model) : nullptr;
}

void CPMPUnrollPage::RedrawActiveDocument() const
{
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
        model->GraphicsRedraw2();
}

// Gives 0 when there is no target or it has no mesh, so callers need no test of their own.
std::uint32_t CPMPUnrollPage::ScanTriangleCount()
{
    cMeshObject* scan = GetTargetMesh();
    return scan && scan->GetMesh() ? scan->GetMesh()->GetTriangleCount() : 0;
}

std::uint32_t CPMPUnrollPage::ReadUnsigned(IPropertyManagerPageNumberbox* box) const
{
    double value = 0;
    if (!box || FAILED(box->get_Value(&value)))
        return 0;
    return TruncateBoxValue(value);
}

void CPMPUnrollPage::SetNumber(IPropertyManagerPageNumberbox* box, double value) const
{
    if (box)
        box->put_Value(value);
}

void CPMPUnrollPage::SetCaption(IPropertyManagerPageLabel* label, const std::wstring& text) const
{
    if (label)
        label->put_Caption(CComBSTR(text.c_str()));
}

// A missing box or a failed read counts as unticked. For the options of this page that means the
// whole mesh, untouched boundaries and replacement of the scan.
bool CPMPUnrollPage::IsChecked(IPropertyManagerPageCheckbox* box) const
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    return box && SUCCEEDED(box->get_Checked(&checked)) && checked != VARIANT_FALSE;
}
