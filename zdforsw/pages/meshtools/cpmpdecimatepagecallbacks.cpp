// The Mesh Tools page's activation and its control callbacks.
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"

#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "pagegeometry/meshtools/previewdeviation.h"
#include "platform/host/selection/iselectionmgr.h"
#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{

// This helper and the three below skip a null control, so the callbacks can set up the page
// without testing each pointer themselves.
void SetValue(IPropertyManagerPageNumberbox* box, double value)
{
    if (box)
        box->put_Value(value);
}

void SetCaption(IPropertyManagerPageLabel* label, const std::wstring& text)
{
    if (label)
        label->put_Caption(CComBSTR(text.c_str()));
}

// VARIANT_TRUE is -1, not 1, so the bool is mapped explicitly instead of being cast.
void SetChecked(IPropertyManagerPageCheckbox* box, bool checked)
{
    if (box)
        box->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

void ShowGroup(IPropertyManagerPageGroup* group, bool shown)
{
    if (group)
        group->put_Visible(shown ? VARIANT_TRUE : VARIANT_FALSE);
}

} // namespace

// The mode must be set before the page opens, because it alone decides here which groups show and
// which start values are written. Each opening starts afresh: no preview, no deviation map,
// default tolerance.
HRESULT CPMPDecimatePage::AfterActivation()
{
    m_bActive = true;
    OnAfterActivation();
    m_bDeviationCurrent = false;
    m_bDeviationShown = false;
    SetChecked(m_pCheckDeviation, false);
    IZDDocument* controller = GetActiveController();
    // Replaces the member's initial 5e-05 on every opening. The value is narrowed through float as
    // in ApplyTolerance, so the stored tolerance has the same precision whichever way it was set.
    m_dTolerance = static_cast<float>(1e-05);
    SetValue(m_Display.tolerance, m_dTolerance);
    const std::uint32_t n = ScanTriangleCount();
    DropPreview();

    const std::wstring current = LocaliseCounts(L"Current number of triangles: %d", {n});
    SetCaption(m_pLabelStartCount, current);
    SetCaption(m_pLabelNewCount, current);
    // Integer division: 1001 triangles give a target of 500, which goes with the 50 percent
    // written next. Without a scan the count is 0 and so is the target.
    SetValue(m_pNumberTriangles, n / 2);
    SetValue(m_pNumberPercent, 50.0);
    EnableDecimation();
    m_Display.ShowRange(controller, m_dTolerance);
    SetCaption(m_Display.inTolerance, L"");
    m_Display.RefreshBar();
    ShowAnalysisControls(m_bDeviationShown);

    // Exactly one operation group shows for a valid mode. The analysis group joins it for Decimate
    // and Reduce Noise only, so mode 1 shows two of these five groups and mode 3 just one.
    ShowGroup(m_pGroupPolygonReduction, m_nMode == ModeDecimate);
    ShowGroup(m_pGroupReduceNoise, m_nMode == ModeReduceNoise);
    ShowGroup(m_pGroupUnroll, m_nMode == ModeUnroll);
    ShowGroup(m_pGroupScale, m_nMode == ModeScale);
    ShowGroup(m_pGroupAnalysis, m_nMode == ModeDecimate || m_nMode == ModeReduceNoise);

    if (m_nMode == ModeReduceNoise)
    {
        if (m_pSliderIterations)
            m_pSliderIterations->put_Position(1);
        SetControlEnabled(m_pCheckSelectionOnly.p, GetTargetMesh() && GetTargetMesh()->HasSelection());
    }
    else if (m_nMode == ModeUnroll)
        OnSelectionboxListChanged(kIdCylinder, 0);
    else if (m_nMode == ModeScale)
    {
        // On OK, OnClose runs ScaleMesh only while this flag is set, so opening the page and
        // confirming it with untouched factors of 1 builds no preview and changes nothing.
        m_bScaleChanged = false;
        for (IPropertyManagerPageNumberbox* box :
             {m_pNumberScale.p, m_pNumberScaleX.p, m_pNumberScaleY.p, m_pNumberScaleZ.p})
            SetValue(box, 1.0);
        SetChecked(m_pCheckNonUniform, false);
        SetNonUniformScale(false);
    }
    return S_OK;
}

void CPMPDecimatePage::EnableDecimation()
{
    // Fewer triangles than the smallest target cannot be decimated (nor shared out in percent).
    const bool can = CanDecimate(ScanTriangleCount());
    SetControlEnabled(m_pNumberTriangles.p, can);
    SetControlEnabled(m_pNumberPercent.p, can);
    SetControlEnabled(m_pButtonDecimatePreview.p, can);
}

// The value passed in is ignored and the box is read again through ReadNumber. The result is
// E_NOTIMPL on every path, including for the ids handled here.
HRESULT CPMPDecimatePage::OnNumberboxChanged(long id, double)
{
    const std::uint32_t n = ScanTriangleCount();
    switch (id)
    {
    case kIdScale:
    case kIdScaleX:
    case kIdScaleY:
    case kIdScaleZ:
        m_bScaleChanged = true;
        break;
    case kIdTargetCount:
    case kIdPercentage: {
        if (!CanDecimate(n))
            break;
        const bool fromCount = id == kIdTargetCount;
        // The box the user edited is the source, and the count and percentage derived from it keep
        // the two boxes in step.
        const double typed = ReadNumber(fromCount ? m_pNumberTriangles : m_pNumberPercent);
        const stReductionTarget target = fromCount ? TargetFromCount(typed, n) : TargetFromPercent(typed, n);
        // The box typed in is corrected only when its value had to change.
        if (!fromCount || TruncateBoxValue(typed) != target.count)
            SetValue(m_pNumberTriangles, target.count);
        // An edit of the count always rewrites the percentage, and the test above does the
        // reverse. For example, a typed 500 that comes back as 500 leaves the count box alone and
        // updates only this one.
        if (fromCount || TruncateBoxValue(typed) != target.percent)
            SetValue(m_pNumberPercent, target.percent);
        break;
    }
    case kIdTolerance:
        // The host reports edits of a number box here: a new tolerance waits for Apply.
        SetControlEnabled(m_Display.apply.p, true);
        break;
    default:
        break;
    }
    return E_NOTIMPL;
}

HRESULT CPMPDecimatePage::OnTextboxChanged(long id, BSTR)
{
    if (id == kIdTolerance)
        SetControlEnabled(m_Display.apply.p, true);
    return E_NOTIMPL;
}

HRESULT CPMPDecimatePage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    if (id == kIdShowDeviation)
    {
        SetDeviationShown(checked != VARIANT_FALSE, false);
        // Follows the member, not the checkbox argument, so the controls match the state
        // SetDeviationShown ended in.
        ShowAnalysisControls(m_bDeviationShown);
        RedrawActiveDocument();
    }
    else if (id == kIdNonUniform)
        SetNonUniformScale(checked != VARIANT_FALSE);
    return S_OK;
}

// The count argument is unused, since the selection is read from the document. That lets
// AfterActivation call this with 0 to pick up a face that is already selected, or to show the
// plain scan when there is none.
HRESULT CPMPDecimatePage::OnSelectionboxListChanged(long id, long)
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    if (id != kIdCylinder || !model)
        return S_OK;
    // The mark tells this box's selections apart from others in the document; it stays 0 if the
    // box cannot be asked.
    long mark = 0;
    if (m_pSelectCylinder)
        m_pSelectCylinder->get_Mark(&mark);
    CComPtr<IDispatch> managerObject;
    model->get_SelectionManager(&managerObject);
    CComQIPtr<ISelectionMgr> manager{managerObject};
    long count = 0;
    if (manager)
        manager->GetSelectedObjectCount2(-1, &count);
    CComPtr<IDispatch> candidate;
    // Selection indexes start at 1. Without a manager the count stays 0, so the loop body, which
    // uses the pointer untested, is never entered. If several objects carry the mark, the last one
    // wins.
    for (long i = 1; i <= count; ++i)
    {
        long itemMark = 0;
        manager->GetSelectedObjectMark(i, &itemMark);
        if (itemMark != mark)
            continue;
        // The address of a CComPtr may only be handed out while it is empty; otherwise the
        // reference from an earlier match would leak.
        candidate.Release();
        manager->GetSelectedObject6(i, -1, &candidate);
    }
    // With no match the candidate is null: UnrollMesh then drops the preview and the fit below
    // returns early.
    UnrollMesh(candidate);
    FitViewAroundPreview(*model);
    return S_OK;
}

void CPMPDecimatePage::FitViewAroundPreview(IModelDoc2& model)
{
    // The unrolled mesh lies flat beside the cylinder, far outside the box the host knows: the box
    // takes the preview in and the view is fitted, so the user sees what OK would keep. Closing
    // the page gives the document's box back.
    IZDDocument* controller = GetActiveController();
    cMesh* flat = m_pPreview ? m_pPreview->GetMesh() : nullptr;
    if (!flat || !controller)
        return;
    flat->ComputeBoundingBox();
    if (!flat->GetBoundingBox().IsValid())
        return;
    // A local copy is widened, so only the host's graphics box receives the enlarged extent.
    tAlignedBBox<float> box;
    controller->GetBoundingBox(box);
    box.AddBox(flat->GetBoundingBox());
    controller->UpdateHostGraphicsBox(box);
    model.ViewZoomtofit2();
}

HRESULT CPMPDecimatePage::OnButtonPress(long id)
{
    switch (id)
    {
    case kIdScalePreview:
        ScaleMesh();
        RedrawActiveDocument();
        return S_OK;
    case kIdEditColours:
        return EditColours();
    case kIdDecimatePreview:
    case kIdNoisePreview:
        return OnPreview(nullptr);
    case kIdApply:
        return ApplyTolerance();
    default:
        return S_OK;
    }
}

// Unroll runs from its selection box and Scale from its own button, so those modes do nothing
// here. The argument is never touched, which is why OnButtonPress can pass null.
HRESULT CPMPDecimatePage::OnPreview(VARIANT_BOOL*)
{
    if (m_nMode == ModeDecimate)
        Decimate();
    else if (m_nMode == ModeReduceNoise)
        ReduceNoise();
    return S_OK;
}

HRESULT CPMPDecimatePage::ApplyTolerance()
{
    // 0 counts as too small as well: a zero tolerance searches nothing and finds no vertex.
    const double typed = ReadNumber(m_Display.tolerance);
    const double value = UsableTolerance(typed);
    if (value != typed)
        SetValue(m_Display.tolerance, value);
    // Without a document the box has already been corrected, but the stored tolerance and the
    // Apply button stay as they were.
    if (!GetActiveModel())
        return E_NOTIMPL;
    m_dTolerance = static_cast<float>(value);
    SetControlEnabled(m_Display.apply.p, false);
    m_Display.ShowRange(GetActiveController(), m_dTolerance);
    // The map was computed for the old tolerance, so it is marked out of date before the forced
    // update; the shown state itself does not change.
    m_bDeviationCurrent = false;
    SetDeviationShown(m_bDeviationShown, true);
    return S_OK;
}

HRESULT CPMPDecimatePage::EditColours()
{
    {
        // The dialog's resources are in this module, not the host's. The enclosing braces end the
        // switch of module state once the dialog and its swatches are finished with.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CCompareColorsDialog dialog(nullptr);
        if (dialog.DoModal() != IDOK)
            return S_OK;
        // Swatch rows count from 0 but fill scheme colours from 1: row 0 sets colour 1, and colour
        // 0 is left alone. Cancel returns earlier, with the scheme unchanged.
        for (int row = 0; row < CCompareColorsDialog::kRows; ++row)
        {
            ColorRGBA colour;
            SetFromCOLORREF(colour, dialog.m_Swatches[row].GetColor());
            theApp.m_ColourScheme.SetColour(row + 1, colour);
        }
    }
    if (GetAddin())
        GetAddin()->FillDeviationColourBar();
    m_Display.RefreshBar();
    SetControlEnabled(m_Display.bar.p, false);
    SetControlEnabled(m_Display.bar.p, true);
    theApp.m_ColourScheme.SaveToSettings(*theApp.GetSettings());
    // Also takes over a tolerance that was typed but not yet applied. Its result is dropped, so a
    // missing document does not make the colour edit fail.
    ApplyTolerance();
    return S_OK;
}

HRESULT CPMPDecimatePage::OnHelp(VARIANT_BOOL* handled)
{
    // Indexed by mode, so the order must match eMode and a new mode needs an entry here as well as
    // a wider range check below.
    static constexpr const wchar_t* kTopics[] = {L"decimation", L"smooth", L"unrollmesh", L"scalemesh"};
    const std::int32_t mode = m_nMode >= ModeDecimate && m_nMode <= ModeScale ? m_nMode : ModeDecimate;
    return OpenOnlineHelp(kTopics[mode], handled);
}

// Null when there is no application, the call fails, or the active document does not offer
// IModelDoc2; callers must test the result.
CComPtr<IModelDoc2> CPMPDecimatePage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    if (!GetSldWorks() || FAILED(GetSldWorks()->get_ActiveDoc(&active)))
        return {};
    return CComQIPtr<IModelDoc2>(active);
}

IZDDocument* CPMPDecimatePage::GetActiveController() const
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    return model && GetAddin() ? GetAddin()->FindDocument(model) : nullptr;
}

void CPMPDecimatePage::RedrawActiveDocument() const
{
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
        model->GraphicsRedraw2();
}

cMesh* CPMPDecimatePage::GetScanMesh()
{
    cMeshObject* scan = GetTargetMesh();
    return scan ? scan->GetMesh() : nullptr;
}

std::uint32_t CPMPDecimatePage::ScanTriangleCount()
{
    const cMesh* mesh = GetScanMesh();
    return mesh ? mesh->GetTriangleCount() : 0;
}

// A missing box or a failed read looks the same as a typed 0, which ApplyTolerance treats as too
// small and replaces.
double CPMPDecimatePage::ReadNumber(IPropertyManagerPageNumberbox* box) const
{
    double value = 0;
    if (!box || FAILED(box->get_Value(&value)))
        return 0;
    return value;
}
