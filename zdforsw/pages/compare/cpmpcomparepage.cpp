// The Compare page: its controls, its life from the Compare command to closing, and the host's
// callbacks.
#include "zdforsw/pages/compare/cpmpcomparepage.h"

#include <cmath>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "platform/host/views/imodelview.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/deviationrangetext.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/swdocument/hostcomponents.h"

namespace
{
constexpr long kPageOptions = 8;
constexpr long kGroupOptions = 12;
constexpr long kControlOptions = 3;
constexpr double kToleranceMaximum = 1e8;
constexpr double kToleranceIncrement = 1e-5;
constexpr unsigned long kFixedRampResource = 210;
constexpr unsigned long kMaskResource = 211;
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kToleranceValue = L"GlobalCompareTolerance";

std::wstring BitmapOfResource(CBitmapHandler* handler, unsigned long resource)
{
    CComBSTR path;
    if (!handler || FAILED(handler->CreateBitmapFileFromResource(resource, 1.0, &path)) || !path)
        return {};
    return std::wstring(path);
}
} // namespace

CPMPComparePage::CPMPComparePage() = default;

CPMPComparePage::~CPMPComparePage() = default;

void CPMPComparePage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

bool CPMPComparePage::Create()
{
    if (!CreateHostPage(Localise(L"Compare"), kPageOptions))
        return false;
    AddControls();
    return true;
}

void CPMPComparePage::AddControls()
{
    CComPtr<IDispatch> group;
    m_iHostPage->AddGroupBox(kGroupId, CComBSTR(Localise(L"Analysis")), kGroupOptions, &group);
    CComQIPtr<IPropertyManagerPageGroup> analysis(group);
    m_iGroup = analysis.p;
    m_iToleranceLabel =
        AddGroupControl<IPropertyManagerPageLabel>(m_iGroup, kToleranceLabelId, swControlType_Label, L"Tolerance (+/-)",
                                                   swControlAlign_LeftEdge, kControlOptions, L"");
    m_iToleranceBox = AddGroupControl<IPropertyManagerPageNumberbox>(
        m_iGroup, kToleranceBoxId, swControlType_Numberbox, L"Zero range tolerance", swControlAlign_LeftEdge,
        kControlOptions, L"All distances within this value will be coloured in green.");
    m_iUpdateButton = AddGroupControl<IPropertyManagerPageButton>(
        m_iGroup, kUpdateButtonId, swControlType_Button, L"Update", swControlAlign_Indent, kControlOptions,
        L"Recalculate the colour deviation map with the zero range value");
    m_iResultLabel = AddGroupControl<IPropertyManagerPageLabel>(m_iGroup, kLabelId, swControlType_Label, L"",
                                                                swControlAlign_LeftEdge, kControlOptions, L"");
    m_iBar = AddGroupControl<IPropertyManagerPageBitmap>(m_iGroup, kBarId, swControlType_Bitmap, L"Inspection bar",
                                                         swControlAlign_LeftEdge, kControlOptions, L"Colour map");
    m_iRangeLabel = AddGroupControl<IPropertyManagerPageLabel>(m_iGroup, kLabelId, swControlType_Label, L"",
                                                               swControlAlign_Indent, kControlOptions, L"");
    m_iColoursButton = AddGroupControl<IPropertyManagerPageButton>(
        m_iGroup, kColoursButtonId, swControlType_Button, L"Edit colours ...", swControlAlign_Indent, kControlOptions,
        L"Customise the colours representing the deviations");
    if (m_iToleranceBox)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        m_iToleranceBox->SetRange2(swNumberBox_Length, 0.0, kToleranceMaximum, VARIANT_TRUE, kToleranceIncrement,
                                   kToleranceIncrement, kToleranceIncrement, &ignored);
        m_iToleranceBox->put_Value(m_dTolerance);
    }
    m_MaskFile = BitmapOfResource(m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr, kMaskResource);
    RefreshBar();
}

void CPMPComparePage::ReleasePage()
{
    m_iGroup.Release();
    m_iToleranceLabel.Release();
    m_iToleranceBox.Release();
    m_iUpdateButton.Release();
    m_iResultLabel.Release();
    m_iBar.Release();
    m_iRangeLabel.Release();
    m_iColoursButton.Release();
    m_iModel.Release();
    IZDPage::ReleasePage();
}

void CPMPComparePage::AddComparedScan(const stSceneObjectLocation& entry)
{
    if (!entry.object)
        return;
    if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object))
    {
        mesh->GetDrawOptions()->SetVertexColors(true);
        mesh->InvalidateStatus();
    }
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object))
    {
        // The map's colours go into the point records, which this mode keeps as they are.
        m_CloudModes.push_back({cloud, cloud->GetColourMode()});
        cloud->SetColourMode(cVectorPointCloud::ColourModeKeep);
        cloud->InvalidateStatistics();
    }
    else
        return;
    m_CompareList.push_back(entry);
}

CComPtr<IModelDoc2> CPMPComparePage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    CComPtr<IModelDoc2> model;
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->get_ActiveDoc(&active)) && active)
        active->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&model));
    return model;
}

IZDDocument* CPMPComparePage::GetController(IModelDoc2* model) const
{
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

void CPMPComparePage::Redraw(IModelDoc2* model, bool preferView) const
{
    if (!model)
        return;
    CComPtr<IDispatch> viewObject;
    if (preferView)
        model->get_ActiveView(&viewObject);
    if (CComQIPtr<IModelView> view(viewObject); view)
    {
        VARIANT everything;
        VariantInit(&everything);
        view->GraphicsRedraw(everything);
        return;
    }
    model->GraphicsRedraw2();
}

void CPMPComparePage::RefreshRangeLabel(IZDDocument* controller)
{
    if (m_iRangeLabel)
        m_iRangeLabel->put_Caption(
            CComBSTR(DeviationRangeText(controller, m_dTolerance, kDeviationRangeFactor).c_str()));
}

void CPMPComparePage::RefreshBar()
{
    CBitmapHandler* handler = m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr;
    if (!m_iBar || !handler)
        return;
    CComBSTR written;
    std::wstring bar;
    if (m_pAddin->GetColourBar() && SUCCEEDED(handler->CreateBitmapFileFromImage(m_pAddin->GetColourBar(), &written)) &&
        written)
        bar = written;
    else
        bar = BitmapOfResource(handler, kFixedRampResource);
    VARIANT_BOOL ignored = VARIANT_FALSE;
    m_iBar->SetBitmapByName(CComBSTR(bar.c_str()), CComBSTR(m_MaskFile.c_str()), &ignored);
}

void CPMPComparePage::EnableAnalysisControls(bool enable)
{
    SetControlEnabled(m_iToleranceLabel, enable);
    SetControlEnabled(m_iToleranceBox, enable);
    SetControlEnabled(m_iBar, enable);
    SetControlEnabled(m_iResultLabel, enable);
    SetControlEnabled(m_iRangeLabel, enable);
    SetControlVisible(m_iBar, true);
    SetControlVisible(m_iResultLabel, true);
    SetControlVisible(m_iRangeLabel, true);
}

HRESULT CPMPComparePage::AfterActivation()
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    IZDDocument* controller = GetController(model);
    m_iModel = model;
    m_bActive = true;
    m_bComputed = false;
    m_dTolerance = kDefaultTolerance;
    double stored = m_dTolerance;
    // A stored value that is no usable tolerance leaves the default.
    if (theApp.GetSettings()->GetDouble(kPreferences, kToleranceValue, stored) && std::isfinite(stored) && stored >= 0)
        m_dTolerance = stored;
    if (m_iToleranceBox)
        m_iToleranceBox->put_Value(m_dTolerance);
    RefreshRangeLabel(controller);
    RefreshBar();
    // The share shown is always this document's: until a run gives one, there is none.
    if (m_iResultLabel)
        m_iResultLabel->put_Caption(CComBSTR(L""));
    BuildReferenceMesh();
    EnableAnalysisControls(true);
    RunCompare(m_dTolerance);
    if (model)
        model->GraphicsRedraw2();
    return S_OK;
}

HRESULT CPMPComparePage::OnButtonPress(long id)
{
    if (id == kColoursButtonId)
    {
        EditColours();
        return S_OK;
    }
    if (id != kUpdateButtonId)
        return S_OK;
    double value = m_dTolerance;
    if (m_iToleranceBox)
        m_iToleranceBox->get_Value(&value);
    if (value < 0 || std::isnan(value))
    {
        value = kSmallestTolerance;
        if (m_iToleranceBox)
            m_iToleranceBox->put_Value(value);
    }
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return E_NOTIMPL;
    m_dTolerance = value;
    theApp.GetSettings()->SetDouble(kPreferences, kToleranceValue, m_dTolerance);
    RefreshRangeLabel(GetController(model));
    m_bComputed = false;
    RunCompare(m_dTolerance);
    return S_OK;
}

void CPMPComparePage::EditColours()
{
    if (!EditDeviationColours(m_pAddin))
        return;
    RefreshBar();
    SetControlEnabled(m_iBar, false);
    SetControlEnabled(m_iBar, true);
    OnButtonPress(kUpdateButtonId);
}

HRESULT CPMPComparePage::OnTextboxChanged(long id, BSTR)
{
    if (id == kToleranceBoxId)
        SetControlEnabled(m_iUpdateButton, true);
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnNumberboxChanged(long id, double)
{
    if (id == kToleranceBoxId)
        OnButtonPress(kUpdateButtonId);
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnSelectionboxListChanged(long, long)
{
    if (!m_ComparedBodies.empty())
    {
        ShowBodies(true);
        m_ComparedBodies.clear();
        Redraw(GetActiveModel(), true);
    }
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"compare", handled); }

HRESULT CPMPComparePage::OnClose(long)
{
    IZDDocument* controller = GetController(m_iModel);
    m_bActive = false;
    m_bComputed = false;
    ShowBodies(true);
    m_ComparedBodies.clear();
    RestoreScans(controller);
    return S_OK;
}

HRESULT CPMPComparePage::AfterClose()
{
    // The page's own document gets its bodies and colours back, also when another is active now.
    const CComPtr<IModelDoc2> model = m_iModel;
    IZDDocument* controller = GetController(model);
    ShowBodies(true);
    m_ComparedBodies.clear();
    RestoreScans(controller);
    if (controller)
    {
        controller->SetInstantCompareTolerance(m_dTolerance);
        model->GraphicsRedraw2();
    }
    m_pReferenceMesh.reset();
    const HRESULT result = OnClose(2);
    m_bActive = false;
    m_iModel.Release();
    return result;
}

void CPMPComparePage::ResetDocument()
{
    RestoreScans(GetController(m_iModel));
    IZDPage::ResetDocument();
}

void CPMPComparePage::ClosePage()
{
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
}

void CPMPComparePage::ActiveDocumentChanged()
{
    // A closed document has no controller left.
    if (m_bActive && (!GetController(m_iModel) || !IsSameHostObject(GetActiveModel(), m_iModel)))
        ClosePage();
}
