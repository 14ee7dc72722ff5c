// The Edit Scan Data page on a point cloud: adaptive drawing, and a new cloud from one tree level
// (or from the clipping box, through the same publishing).
#include <algorithm>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"

// Full drawing can be refused, while adaptive drawing is applied without a check. A refusal leaves
// the drawing mode alone, tells the user and ticks the box again.
void CPMPMeshSelectionPage::ApplyAdaptiveDraw(bool adaptive)
{
    if (!m_pPointCloud)
        return;
    if (adaptive)
    {
        m_pPointCloud->UseAdaptiveDraw();
        RefreshView(0);
        return;
    }
    if (m_pPointCloud->TryFullDraw())
    {
        RefreshView(0);
        return;
    }
    {
        // The message runs with this module's MFC state, and the enclosing block restores the
        // host's state as soon as the message closes.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        ShowAddinMessage(
            Localise(L"This point cloud cannot be rendered without Addaptive Draw option.\nThe file is too big"),
            MB_OK | MB_ICONINFORMATION);
    }
    // The user has just cleared the box, so it is ticked again to match the mode still in use.
    if (m_pCheckAdaptiveDraw)
        m_pCheckAdaptiveDraw->put_Checked(VARIANT_TRUE);
}

void CPMPMeshSelectionPage::CreateFromResolution(IZDDocument& controller)
{
    // The walk reads the tree, which a rebuild may hold.
    if (!m_pPointCloud || !m_pPointCloud->GetCloud() || !m_pPointCloud->IsTreeReady())
        return;
    const cVectorPointCloud& source = *m_pPointCloud->GetCloud();
    std::unique_ptr<cVectorPointCloudObject> object = NewCloudFrom(source);
    cVectorPointCloud& copy = *object->GetCloud();
    const bool colours = source.HasColourArray();
    // Clamped before the cast to unsigned: a position of -1 would otherwise become level
    // 4294967295.
    const auto level = static_cast<std::uint32_t>(std::max(0L, SliderPosition(m_pSliderTreeLevel)));
    const cPointCloudTree& tree = m_pPointCloud->GetTree();
    if (colours)
        tree.CollectLevelPointsWithColours(level, source, copy);
    else
        tree.CollectLevelPoints(level, copy);
    // A tree without points (an empty cloud) makes no cloud.
    if (copy.GetCount() == 0)
        return;
    // The copy claims colours only when it got them.
    copy.m_bHasColours = colours ? 1 : 0;
    copy.InvalidateBoundingBox();
    PublishCloud(controller, std::move(object));
}

// Carries over the placement and the normals flag but no points or colours. The caller fills those
// in and sets the colour flag to match.
std::unique_ptr<cVectorPointCloudObject> CPMPMeshSelectionPage::NewCloudFrom(const cVectorPointCloud& source)
{
    auto object =
        std::make_unique<cVectorPointCloudObject>(ProcessorCount, static_cast<std::uint64_t>(theApp.GetPointsBudget()));
    cVectorPointCloud& copy = *object->GetCloud();
    copy.m_matPlacement = source.m_matPlacement;
    copy.m_bHasNormals = source.m_bHasNormals;
    return object;
}

// Takes ownership of a filled cloud, gives it the source's look, adds it to the document and makes
// it the page's target. m_pPointCloud must still be the source when this is called.
void CPMPMeshSelectionPage::PublishCloud(IZDDocument& controller, std::unique_ptr<cVectorPointCloudObject> object)
{
    object->SetBrightness(m_pPointCloud->GetBrightness());
    object->SetColourMode(m_pPointCloud->GetColourMode());
    *object->GetDrawOptions() = *m_pPointCloud->GetDrawOptions();
    object->DeselectAll();
    // On refusal the unique_ptr frees the cloud and the page stays open on the source.
    if (!controller.AddNewSceneObject(object.get()))
        return;
    cVectorPointCloudObject* created = object.release();
    created->RebuildPointTree();
    created->TryFullDraw();
    controller.SetSceneObjectFeature(created, controller.CreatePointCloudMacroFeature(created));
    // Done before SetTargetObject, while m_pPointCloud still names the source cloud.
    if (controller.GetScene().GetFeature(m_pPointCloud))
        m_pAddin->SetPointCloudFeatureIcons(m_pPointCloud, nullptr, false);
    SetTargetObject(created, nullptr, L"");
    ClearHostSelection();
    UpdateHostBox(controller, false);
    ClosePage();
}
