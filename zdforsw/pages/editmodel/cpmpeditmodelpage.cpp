// The Edit Model page's life: made with its host page at connection, opened by New Freeform and
// by the edit of a freeform feature, activated by the host, and let go at disconnection.
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editmodel/editmodelpreferences.h"
#include "zdforsw/pages/editmodel/pagecontrolaccess.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"
#include "zdforsw/views/cdocview.h"

namespace
{

using editmodel::kFreeformKey;
using editmodel::kPreferencesKey;
using editmodel::kSnapOffImage;
using editmodel::kSnapOnImage;
using editmodel::SetChecked;
using editmodel::SetPosition;
using editmodel::SetSelection;

// The stored value, or the default when there is none (nothing is written back).
std::int32_t ReadInt(const wchar_t* key, const wchar_t* name, std::int32_t fallback)
{
    // The default goes in before the call and again when the call fails, so whatever GetInt leaves
    // in value on failure is never returned.
    std::int32_t value = fallback;
    if (!theApp.GetSettings()->GetInt(key, name, value))
        value = fallback;
    return value;
}

} // namespace

CPMPEditModelPage::CPMPEditModelPage() = default;

// Defaulted here, where cMeshSearchTree is a complete type; the header only declares it, and the
// unique_ptr holding the tree needs the full class to delete it. Members go in reverse order of
// declaration, so the worker thread is stopped and joined before the tree it builds is destroyed.
CPMPEditModelPage::~CPMPEditModelPage() = default;

// A target feature decides alone: if its object is not a ZD_SubDSurfaceObject the cast gives null,
// and the answer does not fall back to m_pFreeform. Callers must expect null.
ZD_SubDSurfaceObject* CPMPEditModelPage::GetSubDObject() const
{
    if (m_iTargetFeature)
        return dynamic_cast<ZD_SubDSurfaceObject*>(GetTargetObject());
    return m_pFreeform.get();
}

ST_CSubDSurface* CPMPEditModelPage::GetSurface() const
{
    ZD_SubDSurfaceObject* object = GetSubDObject();
    return object ? object->GetSurface() : nullptr;
}

void CPMPEditModelPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    // An existing handler is kept, so a repeated call makes no second one. When none can be made,
    // no host page is created here, and Open refuses for as long as there is none.
    if (!GetHandler() && !CreatePageHandler<tHandlerOf<CPMPEditModelPage>::type>(*this))
        return;
    if (CreateHostPage(Localise(L"Edit Model"), kPageOptions))
        AddControls();
}

void CPMPEditModelPage::ReleasePage()
{
    // The base's teardown runs first because closing the host page can still reach the cage
    // through GetSurface; the new surface may go only after that.
    IZDPage::ReleasePage();
    m_pFreeform.reset();
}

bool CPMPEditModelPage::Open()
{
    if (!GetHostPage())
        return false;
    ArrangeManipulateButtons();
    ArrangeToolButtons();
    return IZDPage::Open();
}

void CPMPEditModelPage::ClosePage()
{
    // VARIANT_FALSE closes without OK, so this path gives the cage back as it was opened.
    if (IPropertyManagerPage2* page = GetHostPage())
        page->Close(VARIANT_FALSE);
}

CComPtr<IModelDoc2> CPMPEditModelPage::GetActiveModelDocument() const
{
    CComPtr<IDispatch> active;
    if (m_iSldWorks)
        m_iSldWorks->get_ActiveDoc(&active);
    // The query leaves the result null both when no document is active and when the active object
    // does not offer IModelDoc2.
    return CComQIPtr<IModelDoc2>(active);
}

IZDDocument* CPMPEditModelPage::FindActiveDocument() const
{
    const CComPtr<IModelDoc2> model = GetActiveModelDocument();
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

void CPMPEditModelPage::ShowReferenceMeshes(bool shown)
{
    for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
        if (entry.object)
            entry.object->SetVisible(shown);
}

HRESULT CPMPEditModelPage::AfterActivation()
{
    m_bActive = true;
    m_Drag.Reset();
    // The page object outlives each opening, so this pointer may refer to an element of an earlier
    // cage and must go before hovering or picking uses it. The pick id -1 matches no element, as
    // vertex ids start at 10000.
    m_pHoverElement = nullptr;
    m_nHoverState = 0;
    m_nPickId = -1;
    m_bModified = false;
    UpdateSelectionFlags();
    ShowReferenceMeshes(false);
    RebuildSearchTree();
    m_bCloseRefused = false;
    // Whatever the undo limit drops later, Cancel gives back this cage.
    m_History.ClearUndo();
    // Taken before the user can change anything. Without a surface this also forgets the cage kept
    // by an earlier opening.
    m_History.KeepOpenedState(GetSurface());

    IZDDocument* document = FindActiveDocument();
    CDocView* view = document ? document->GetActiveDocView() : nullptr;
    if (document)
    {
        // Let go even when no feature is edited, so that a new freeform never works with the
        // definition of a feature edited earlier.
        m_pFeatureData.Release();
        if (m_iTargetFeature)
        {
            CComPtr<IDispatch> definition;
            m_iTargetFeature->GetDefinition(&definition);
            m_pFeatureData = CComQIPtr<IMacroFeatureData>(definition);
            if (m_pFeatureData)
            {
                VARIANT_BOOL accessed = VARIANT_FALSE;
                m_pFeatureData->AccessSelections(document->GetModel(), nullptr, &accessed);
            }
        }
        if (view)
            m_ViewTransformation = view->GetTransformation();
    }
    UpdateGraphicsBox();
    LoadPreferences();

    // The control net and the tool options start from fixed values at each opening, while the
    // selection type is remembered. Each member is set together with its control, so the two
    // agree.
    m_bShowControlNet = 0;
    SetChecked(m_checkControlNet, false);
    m_nSelectionType = ReadInt(kFreeformKey, L"SelectionType", 0);
    SetSelection(m_comboSelectWhat, m_nSelectionType);
    m_AddFaceTool.SetRectangular(false);
    SetChecked(m_optAdd4SidedFace, true);
    SetChecked(m_optAddRectangularFace, false);
    m_AlignTool.SetHorizontal(true);
    SetChecked(m_optHorizontally, true);
    SetChecked(m_optVertically, false);
    UpdateRepairButton();

    ST_CSubDSurface* surface = GetSurface();
    m_bSymmetry = surface && surface->HasSymmetryPlane();
    InitSymmetryControls();
    if (surface)
        ClearSelection();

    m_bRealTimeDeviation = false;
    m_compareTolerance = kDefaultCompareTolerance;
    double tolerance = kDefaultCompareTolerance;
    if (theApp.GetSettings()->GetDouble(kFreeformKey, L"CompareTolerance", tolerance))
        m_compareTolerance = tolerance;
    if (m_display.tolerance)
        m_display.tolerance->put_Value(m_compareTolerance);
    m_display.RefreshBar();
    // Each opening starts without the deviation: its box says so, whatever the last opening left.
    SetChecked(m_checkRealTimeDeviation, false);
    // The flag is already false here, so without force the call would take the state as unchanged
    // and only redraw. The range label is written from m_compareTolerance, which therefore has to
    // be read before this.
    ShowRealTimeDeviation(false, true);

    ChooseTool(eEditModelTool::Select);
    // Depends on the snap mode LoadPreferences has set: mode 0 offers the widget, mode 1 does not.
    m_Widget.SetShown(IsWidgetWanted());
    ShowWidget(true);
    RefreshView(0);
    if (view)
    {
        // m_pAddin needs no check: a view comes from a document, and FindActiveDocument returns
        // one only when the add-in is set.
        m_pAddin->SetMouseEventHandled(false);
        view->SetDirty();
        view->UpdatePagesIfDirty();
    }
    return S_OK;
}

void CPMPEditModelPage::LoadPreferences()
{
    // Without a mesh to snap to, snapping is off (and its button disabled) for this opening only:
    // the stored preference stays.
    m_nSnapMode = m_ReferenceMeshes.empty() ? 0 : ReadInt(kFreeformKey, L"Snap Mode", 1);
    const bool snapping = m_nSnapMode >= 1;
    SetChecked(m_btnSnappingMode, snapping);
    UpdateToggleButtonImage(m_btnSnappingMode, kSnapOffImage, kSnapOnImage);
    // Enabling belongs to the general control interface, not the bitmap button's, hence the query;
    // a button that was not created gives null and is skipped.
    if (CComQIPtr<IPropertyManagerPageControl> button{m_btnSnappingMode})
        button->put_Enabled(m_ReferenceMeshes.empty() ? VARIANT_FALSE : VARIANT_TRUE);
    m_nSnapType = ReadInt(kFreeformKey, L"Snap Type", 0);
    m_nManipulatorType = ReadInt(kFreeformKey, L"Manipulator Type", 0);
    UpdateSnapControls();
    m_nDragStrength = ReadInt(kFreeformKey, L"Drag Strength", 100);
    SetPosition(m_sliderDragStrength, m_nDragStrength);
    m_bFixNeighbours = ReadInt(kFreeformKey, L"Fix Neighbours", 0);
    SetChecked(m_checkFixNeighbours, m_bFixNeighbours != 0);
    m_bShowDupHandle = ReadInt(kFreeformKey, L"Show Dup Handle", 1);
    SetChecked(m_checkShowDupHandle, m_bShowDupHandle != 0);
    m_bIgnoreTransparent = ReadInt(kPreferencesKey, L"IgnoreTransparentMeshes", 1);
    SetChecked(m_checkIgnoreTransparent, m_bIgnoreTransparent != 0);
    m_nSurfaceTransparency = ReadInt(kFreeformKey, L"DisplaySurface Transparency", 100);
    SetPosition(m_sliderSurface, m_nSurfaceTransparency);
    m_nDisplayMeshMode = ReadInt(kFreeformKey, L"DisplayMesh Mode", 0);
    SetSelection(m_comboMeshDisplayType, m_nDisplayMeshMode);
    m_nDisplayMeshOffset = ReadInt(kFreeformKey, L"DisplayMesh Offset", 80);
    m_nDisplayMeshTransparency = ReadInt(kFreeformKey, L"DisplayMesh Transparency", 80);
    // One slider serves two stored values, so the mode must be read first. With offset 80 and
    // transparency 30, mode 1 puts the slider at 30 and any other mode at 80.
    SetPosition(m_sliderMesh, m_nDisplayMeshMode == 1 ? m_nDisplayMeshTransparency : m_nDisplayMeshOffset);
}

HRESULT CPMPEditModelPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"freeform", handled); }
