// The Extract Primitives page's answers to its controls: the primitive buttons, Create, Apply,
// Rebuild, the colour editor, the check boxes, the adjustment boxes, the slider and the groups.
#include <cfloat>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/primitives/primitivefitting.h"
#include "pagegeometry/primitives/symmetryplaneadjustment.h"
#include "platform/mfc/messagebox.h"
#include "primitives/shapes/zdplane.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"

namespace
{
constexpr const wchar_t* kPreferences = L"Preferences";
// The single-precision 1.1 widened to double, so slightly more than 1.1; Rebuild passes it to the
// plane search.
constexpr double kEnlargement = static_cast<float>(1.1);

// A null control, or one that does not offer the generic control interface, is skipped silently,
// so callers need not test whether the control was created.
void SetEnabled(IUnknown* control, bool enabled)
{
    if (CComQIPtr<IPropertyManagerPageControl> generic{control})
        generic->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}
} // namespace

// The page base's selection tools get the id first; only ids they do not take reach the page's own
// buttons, and those need an active model.
HRESULT CPMPPrimitivesPage::OnButtonPress(long id)
{
    if (OnSelectionButtonPress(id, m_iSldWorks, m_pAddin))
    {
        // A selection tool ends the current primitive, because the result was fitted to the old
        // selection. The evaluator's property then comes off the mesh as well.
        SetPrimitiveKind(PrimitiveNone);
        if (cMeshObject* mesh = GetTargetMesh())
            mesh->RemoveProperty(cPointEvaluator::GetPropertyName());
        return S_OK;
    }
    if (!ActiveModel())
        return id == kApplyId ? E_NOTIMPL : S_OK;
    if (id >= kPlaneButtonId && id <= kSymmetryButtonId)
    {
        // Relies on the five button ids and the five kinds running in the same order: id 27 is
        // offset 2 from kPlaneButtonId and gives PrimitivePlane + 2, the cone.
        const std::int32_t kind = PrimitivePlane + (id - kPlaneButtonId);
        ClearHostSelection();
        // Pressing the button of the current kind again switches the primitive off.
        SetPrimitiveKind(m_Kind == kind ? PrimitiveNone : kind);
        return S_OK;
    }
    switch (id)
    {
    case kCreateId:
        CreateInHost(true);
        return S_OK;
    case kApplyId:
        return Apply();
    case kRebuildId:
        Rebuild();
        return S_OK;
    case kEditColoursId:
        EditColours();
        return S_OK;
    default:
        return S_OK;
    }
}

HRESULT CPMPPrimitivesPage::Apply()
{
    double value = ReadNumber(m_Display.tolerance);
    // Zero would leave the colour scale without a band (a 0/0 blend); negatives mean nothing.
    if (!(value >= kMinimumTolerance))
    {
        // The negated comparison also brings a NaN here. An entry of 0 becomes 1e-07 and is
        // written back, so the box shows the value in use.
        value = kMinimumTolerance;
        if (m_Display.tolerance)
            m_Display.tolerance->put_Value(value);
    }
    if (!ActiveModel())
        return E_NOTIMPL;
    // Narrowed to single precision so that an entered 5e-05 equals kDefaultTolerance exactly. The
    // minimum survives this, since 1e-07 rounds slightly upwards.
    m_Tolerance = static_cast<float>(value);
    theApp.GetSettings()->SetDouble(kPreferences, L"PrimitivesCompareTolerance", m_Tolerance);
    SetEnabled(m_Display.apply, false);
    m_Display.ShowRange(ActiveController(), m_Tolerance);
    // Must come before the next call: ComputeDeviation leaves a map marked up to date alone, and
    // the new tolerance would not reach the colours.
    m_bDeviationUpToDate = false;
    SetDeviationShown(m_bDeviationShown, true);
    return S_OK;
}

void CPMPPrimitivesPage::EditColours()
{
    if (!EditDeviationColours(m_pAddin))
        return;
    m_Display.RefreshBar();
    SetEnabled(m_Display.bar, false);
    SetEnabled(m_Display.bar, true);
    // Apply reads the tolerance box again, so a value typed but not yet applied takes effect and
    // is stored here too.
    Apply();
}

void CPMPPrimitivesPage::Rebuild()
{
    ZD_Plane* current = GetSymmetryPlane();
    cMeshObject* object = GetTargetMesh();
    if (!current || !object)
        return;
    // A copy, so the search's starting plane does not depend on the result object that is replaced
    // below.
    const cPlane start = current->GetPlane();
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Fit Symmetry Plane"));
    progress.SetMessage(0, L"%ls", Localise(L"Processing ..."));
    progress.SetStepCount(1);
    tVector3d location;
    GetConstraint(location);
    // Only the location matters here; FLT_MAX in x marks it as undefined, which means the
    // Constrain box gave no entity.
    const bool reference = location.x != FLT_MAX;
    std::unique_ptr<ZD_Plane> plane =
        FitSymmetryPlane(*object, kEnlargement, true, ProcessorCount, &progress, reference, &start);
    progress.End();
    // A search that found no plane keeps the one the user had.
    if (!plane)
    {
        // A cancelled search also ends without a plane, but the user knows why, so only a real
        // failure is reported.
        if (!progress.IsCancelled())
            ShowAddinMessage(Localise(L"No symmetry plane was found near the present one; it is kept."),
                             MB_OK | MB_ICONWARNING);
        return;
    }
    // The old result goes only once its replacement exists. The pointer in current must not be
    // used from here on.
    DeleteResult();
    ClearPreview();
    plane->SetSymmetryPlane(true);
    TakeResult(std::move(plane));
    // The local pointer has been moved from, so the frame is read from the result the page now
    // holds.
    m_SymmetryFrame = SymmetryPlaneFrame(*GetSymmetryPlane());
    ShowWidget(true);
    Redraw();
}

HRESULT CPMPPrimitivesPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    if (OnSelectionCheckboxCheck(id, checked != VARIANT_FALSE))
        return S_OK;
    switch (id)
    {
    case kGroupInFolderId:
        theApp.GetSettings()->SetInt(kPreferences, L"CreatePrimitiveAsAFolder", checked != VARIANT_FALSE ? 1 : 0);
        break;
    case kCoincidentId: {
        long items = 0;
        if (m_iConstrainBox)
            m_iConstrainBox->get_ItemCount(&items);
        // With nothing in the Constrain box the tick has no axis to act on, so no fit is run.
        if (items > 0)
            FitPrimitive();
        break;
    }
    case kDeviationCheckId:
        SetDeviationShown(checked != VARIANT_FALSE, false);
        // Follows the state SetDeviationShown left behind, not the tick itself.
        ShowDeviationControls(m_bDeviationShown);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CPMPPrimitivesPage::OnNumberboxChanged(long id, double value)
{
    if (OnSelectionNumberboxChanged(id, value))
    {
        Redraw();
        return E_NOTIMPL;
    }
    // Adjustment boxes act at once, while a new tolerance only enables Apply, which reads the box
    // when pressed.
    if (id == kRotationXId || id == kRotationYId || id == kRotationZId || id == kOffsetId)
        ApplyFineAdjustment();
    else if (id == kToleranceBoxId)
        SetEnabled(m_Display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPPrimitivesPage::OnTextboxChanged(long id, BSTR text)
{
    if (OnSelectionTextboxChanged(id, text ? std::wstring(text) : std::wstring()))
        Redraw();
    else if (id == kToleranceBoxId)
        SetEnabled(m_Display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPPrimitivesPage::OnSliderChanged(long id, double)
{
    if (OnSelectionSliderReleased(id))
        Redraw();
    else if (id == kDragStrengthId && m_iDragStrength)
    {
        // The position is read from the slider, not from the event's argument; starting from the
        // old strength keeps it if the read fails.
        long position = m_DragStrength;
        m_iDragStrength->get_Position(&position);
        m_DragStrength = static_cast<std::int32_t>(position);
    }
    return E_NOTIMPL;
}

HRESULT CPMPPrimitivesPage::OnGroupExpand(long id, VARIANT_BOOL)
{
    if (id == kMeshSelectionGroupId)
    {
        // Opening and closing the group both end the primitive. The mode is read from the buttons
        // afterwards because the change of kind can set a mode of its own.
        SetPrimitiveKind(PrimitiveNone);
        ReadSelectionModeFromButtons();
    }
    return E_NOTIMPL;
}
