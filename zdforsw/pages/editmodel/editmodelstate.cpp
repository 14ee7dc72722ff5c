// The small operations that keep the Edit Model page's flags and controls in step with its cage:
// the selection flags, the tool buttons, the snapping controls, the symmetry controls and the
// rebuild after an edit.
#include <cfloat>
#include <cmath>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/pagecontrolaccess.h"
#include "zdforsw/swdocument/placedbox.h"

namespace
{

bool IsSelected(const ST_ISubDElement& element)
{
    return element.HasState(ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection);
}

// Sets `found` when a visible, unfixed element of the list is selected and `hidden` when one is
// not visible. The whole list is walked: a hidden element after the first selected one still
// enables "Show hidden".
template <typename List>
void ScanSelection(List& elements, bool& found, bool& hidden)
{
    for (auto& element : elements)
    {
        if (!element.IsVisible())
            hidden = true;
        else if (!element.IsFixed() && IsSelected(element))
            found = true;
    }
}

} // namespace

void CPMPEditModelPage::UpdateSelectionFlags()
{
    m_bVertexSelected = m_bEdgeSelected = m_bFaceSelected = m_bHiddenElements = false;
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    ScanSelection(surface->GetVertices(), m_bVertexSelected, m_bHiddenElements);
    ScanSelection(surface->GetEdges(), m_bEdgeSelected, m_bHiddenElements);
    ScanSelection(surface->GetFaces(), m_bFaceSelected, m_bHiddenElements);
}

bool CPMPEditModelPage::ClearSelection()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return false;
    bool any = false;
    for (cSubDVertex& vertex : surface->GetVertices())
    {
        any = any || IsSelected(vertex);
        vertex.ResetState();
    }
    for (cSubDEdge& edge : surface->GetEdges())
    {
        any = any || IsSelected(edge);
        edge.ClearSelection();
    }
    for (cSubDFace& face : surface->GetFaces())
    {
        any = any || IsSelected(face);
        face.ResetState();
    }
    m_EdgePickOrder.clear();
    DeactivateWidget();
    return any;
}

void CPMPEditModelPage::UpdateRepairButton()
{
    // Which vertices Repair Extraordinaries can work on is the command's own test; until it is
    // asked, the button is offered whenever there is a cage.
    SetControlEnabled(m_btnRepairExtraordinaries, GetSurface() != nullptr);
    SetControlEnabled(m_btnPlaceOnSymmetryPlane, m_bVertexSelected || m_bEdgeSelected);
}

void CPMPEditModelPage::UpdateToolButtons()
{
    struct stTool
    {
        eEditModelTool mode;
        IPropertyManagerPageBitmapButton* button;
        std::uint32_t unchecked;
        std::uint32_t checked;
    };
    const stTool tools[] = {{eEditModelTool::Select, m_btnSelectManipulate, 273, 272},
                            {eEditModelTool::AddFace, m_btnAddQuadFace, 275, 274},
                            {eEditModelTool::Extrapolate, m_btnExtrapolate, 285, 284},
                            {eEditModelTool::BrushSmooth, m_btnBrushSmooth, 287, 286},
                            {eEditModelTool::Align, m_btnAlign, 289, 288}};
    for (const stTool& tool : tools)
        if (tool.button)
        {
            tool.button->put_Checked(GetToolMode() == tool.mode ? VARIANT_TRUE : VARIANT_FALSE);
            UpdateToggleButtonImage(tool.button, tool.unchecked, tool.checked);
        }
    SetControlVisible(m_optAdd4SidedFace, GetToolMode() == eEditModelTool::AddFace);
    SetControlVisible(m_optAddRectangularFace, GetToolMode() == eEditModelTool::AddFace);
    SetControlVisible(m_optHorizontally, GetToolMode() == eEditModelTool::Align);
    SetControlVisible(m_optVertically, GetToolMode() == eEditModelTool::Align);
    SetControlVisible(m_labelBrushSize, GetToolMode() == eEditModelTool::BrushSmooth);
    SetControlVisible(m_sliderBrushSize, GetToolMode() == eEditModelTool::BrushSmooth);
    ResetTool();
}

void CPMPEditModelPage::ResetTool()
{
    DeactivateWidget();
    RefreshView(2);
    FreeToolRecords();
}

void CPMPEditModelPage::FreeToolRecords()
{
    for (cEditModelTool* tool : std::initializer_list<cEditModelTool*>{
             &m_SelectTool, &m_AddFaceTool, &m_ExtrapolateTool, &m_BrushSmoothTool, &m_AlignTool})
        tool->Cancel();
}

void CPMPEditModelPage::ChooseTool(eEditModelTool tool)
{
    switch (tool)
    {
    case eEditModelTool::Select:
        m_pTool = &m_SelectTool;
        break;
    case eEditModelTool::AddFace:
        m_pTool = &m_AddFaceTool;
        break;
    case eEditModelTool::Extrapolate:
        m_pTool = &m_ExtrapolateTool;
        break;
    case eEditModelTool::BrushSmooth:
        m_pTool = &m_BrushSmoothTool;
        break;
    case eEditModelTool::Align:
        m_pTool = &m_AlignTool;
        break;
    }
    UpdateToolButtons();
}

void CPMPEditModelPage::UpdateSnapControls()
{
    if (m_comboSnappingType)
    {
        m_comboSnappingType->Clear();
        std::vector<std::wstring> items;
        std::int32_t selected = -1;
        if (m_nSnapMode == 0)
        {
            items = {Localise(L"World"), Localise(L"Screen"), Localise(L"Local")};
            selected = m_nManipulatorType;
        }
        else if (m_nSnapMode == 1)
        {
            items = {Localise(L"Closest Point"), Localise(L"Ray Projection")};
            selected = m_nSnapType;
        }
        VARIANT_BOOL ignored = VARIANT_FALSE;
        if (!items.empty())
        {
            m_comboSnappingType->AddItems(TextArray(items), &ignored);
            m_comboSnappingType->put_CurrentSelection(static_cast<short>(selected));
        }
    }
    const bool wasShown = m_Widget.IsShown();
    m_Widget.SetShown(IsWidgetWanted());
    ShowWidget(true);
    if (m_Widget.IsShown() != wasShown)
        RefreshView(2);
}

void CPMPEditModelPage::InitSymmetryControls()
{
    if (m_groupSymmetry)
        m_groupSymmetry->put_Checked(m_bSymmetry ? VARIANT_TRUE : VARIANT_FALSE);
    ST_CSubDSurface* surface = GetSurface();
    if (!m_bSymmetry || !surface || !m_comboSymmetryPlane)
        return;
    const tVector3d& normal = surface->GetSymmetryPlane().GetNormal();
    // Front, Top and Right planes face +Z, +Y and +X; a normal along a negative axis is none.
    const double along[3] = {normal.z, normal.y, normal.x};
    short item = -1;
    for (short i = 0; i < 3 && item < 0; ++i)
        if (std::fabs(1.0 - along[i]) < FLT_EPSILON)
            item = i;
    m_comboSymmetryPlane->put_CurrentSelection(item);
}

void CPMPEditModelPage::UpdateGraphicsBox()
{
    IZDDocument* document = FindActiveDocument();
    if (!document)
        return;
    tAlignedBBox<float> box;
    document->GetBoundingBox(box);
    // While the page is open it draws the reference meshes (hidden in the scene) and a new surface
    // (in no scene yet) itself: the host's extent holds them all the same.
    for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
    {
        if (const tAlignedBBox<float>* own = entry.object ? entry.object->GetBoundingBox() : nullptr)
            AddPlacedBox(box, entry.location, *own);
    }
    if (m_pFreeform)
        if (const tAlignedBBox<float>* own = m_pFreeform->GetBoundingBox())
            box.AddBox(*own);
    document->UpdateHostGraphicsBox(box);
}

void CPMPEditModelPage::RebuildSurface(ST_CSubDSurface* surface, bool removeOrphans, bool computeRegions)
{
    surface = surface ? surface : GetSurface();
    if (!surface)
        return;
    surface->Update(ProcessorCount, true, removeOrphans, computeRegions);
    UpdateDeviation(surface);
    UpdateRepairButton();
}
