// The one-click cage edits of the Edit Model page's Tools group and shortcut menu: Increase
// Resolution, Split, Smooth, Crease and Remove crease, Repair Extraordinaries, Thicken and the
// visibility commands. Each records its undo step before the cage changes, so that one undo takes
// the whole command back, and then brings the page up to date in a fixed order.
#include <algorithm>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/cthickensubddialog.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

constexpr std::uint32_t kSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
// Vertex marks: 1 asks for a snap; 4 and 32 are this file's working marks.
constexpr std::uint32_t kMarkSnap = 1;
constexpr std::uint32_t kMarkAround = 4;
constexpr std::uint32_t kMarkWork = 32;

// The thickness entered last, for the whole session, in metres.
double g_rememberedThickness = 0.001;

cSubDVertex* TwinVertex(const ST_ISubDElement& element)
{
    ST_ISubDElement* twin = element.GetTwin();
    return twin ? twin->AsVertex() : nullptr;
}

cSubDEdge* TwinEdge(const ST_ISubDElement& element)
{
    ST_ISubDElement* twin = element.GetTwin();
    return twin ? twin->AsEdge() : nullptr;
}

void ClearVertexMarks(ST_CSubDSurface& surface, std::uint32_t marks)
{
    for (cSubDVertex& vertex : surface.GetVertices())
        vertex.ClearMark(marks);
}

void DeselectVerticesAndEdges(ST_CSubDSurface& surface)
{
    for (cSubDVertex& vertex : surface.GetVertices())
        vertex.ClearState(kSelection);
    for (cSubDEdge& edge : surface.GetEdges())
        edge.ClearState(kSelection);
}

// Crease (on) or Remove crease (off) on the selection. A vertex or an edge whose crease changes
// loses its attached points; a creased edge creases an end vertex only where the selected run
// ends there, so that a chain keeps its inner vertices smooth.
void SetSelectionCrease(ST_CSubDSurface& surface, bool on)
{
    for (cSubDVertex& vertex : surface.GetVertices())
        if (vertex.HasState(kSelection))
            for (cSubDVertex* v : {&vertex, TwinVertex(vertex)})
                if (v)
                {
                    v->SetCrease(on);
                    v->ClearLimitCache();
                }
    // Crease takes the outline of the selected face region without its boundary edges; Remove
    // crease takes every edge of the selected faces.
    for (cSubDFace& face : surface.GetFaces())
        if (face.HasState(kSelection))
            for (cSubDEdge* edge : face.m_edges)
            {
                if (!edge || edge->HasState(kSelection))
                    continue;
                const cSubDFace* other = edge->GetOtherFace(&face);
                if (!on || (!edge->IsBoundary() && !(other && other->HasState(kSelection))))
                    edge->SetState(kSelection);
            }
    for (cSubDEdge& edge : surface.GetEdges())
        if (edge.HasState(kSelection))
            for (cSubDEdge* e : {&edge, TwinEdge(edge)})
            {
                if (!e)
                    continue;
                e->SetCrease(on);
                for (cSubDVertex* end : e->m_vertex)
                {
                    if (!on)
                        end->SetCrease(false);
                    else if (end->CountEdgesWithState(kSelection) == 1)
                        end->SetCrease(true);
                    end->ClearLimitCache();
                }
            }
}

} // namespace

double CPMPEditModelPage::GetRememberedThickness() { return g_rememberedThickness; }

void CPMPEditModelPage::OnIncreaseResolution()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!GetSubDObject() || !surface)
        return;
    SaveUndoState();
    if (!surface->IncreaseResolution(0, 1e-7f, true))
    {
        // Nothing was refined: the cage comes back as it was, selection included, with no undo step.
        if (m_History.Revert(surface))
            RebuildSurface(surface, true, true);
        RefreshView(0);
        MessageBoxW(nullptr,
                    Localise(L"The cage cannot be refined: new points of a face fall together or are not finite. "
                             L"Move the points apart first."),
                    Localise(L"Increase Resolution"), MB_OK | MB_ICONERROR);
        return;
    }
    RebuildSurface(surface, true, true);
    double farthest = 0.0;
    if (IsSnapping())
    {
        for (cSubDVertex& vertex : surface->GetVertices())
            vertex.SetMark(kMarkSnap);
        farthest = SnapToMesh(surface);
    }
    UpdateDeviation(surface);
    RefreshView(0);
    UpdateSelectionFlags();
    TellIfRefitStoppedShort(farthest);
}

void CPMPEditModelPage::OnSplit()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!m_bEdgeSelected || !surface)
        return;
    SaveUndoState();
    std::vector<cSubDEdge*> newEdges;
    surface->SplitFirstSelectedEdge(newEdges);
    // With "Don't move neighbours" the old vertices are held where their limit points were.
    std::vector<std::vector<stFitTarget>> held(1);
    if (m_bFixNeighbours > 0)
        for (cSubDVertex& vertex : surface->GetVertices())
            if (vertex.HasLimitCache())
                held[0].push_back(stFitTarget{&vertex, vertex.GetReferencePosition().GetPosition()});
    for (cSubDEdge* edge : newEdges)
        for (cSubDVertex* end : edge->m_vertex)
            end->ClearLimitCache();
    ResetHoverState();
    RebuildSurface(surface, surface->HasSymmetryPlane(), true);
    // Held vertices and snapped ones are told about together, in one message.
    double farthest = 0.0;
    if (m_bFixNeighbours > 0)
        farthest = surface->FitToTargetPoints(held, static_cast<std::int32_t>(ProcessorCount), kRefitTolerance);
    if (IsSnapping())
    {
        ClearVertexMarks(*surface, kMarkSnap);
        for (cSubDEdge* edge : newEdges)
            for (cSubDVertex* end : edge->m_vertex)
                end->SetMark(kMarkSnap);
        // The new vertices and the corners of every face around them snap together.
        for (cSubDVertex& vertex : surface->GetVertices())
            if (vertex.HasMark(kMarkSnap))
                for (cSubDEdge* edge : vertex.GetEdges())
                    for (cSubDFace* face : edge->m_face)
                        if (face)
                            face->MarkCornerVertices(kMarkAround);
        for (cSubDVertex& vertex : surface->GetVertices())
            if (vertex.HasMark(kMarkAround))
                vertex.SetMark(kMarkSnap);
        farthest = std::max(farthest, SnapToMesh(surface));
        ClearVertexMarks(*surface, kMarkSnap | kMarkAround);
        UpdateDeviation(surface);
    }
    DeselectVerticesAndEdges(*surface);
    UpdateSelectionFlags();
    ShowWidget(true);
    RefreshView(0);
    TellIfRefitStoppedShort(farthest);
}

void CPMPEditModelPage::OnSmooth()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    SaveUndoState();
    if (!surface->Smooth(IsSnapping() ? 1.0 : 0.0, 1, 0, false))
        return;
    double farthest = 0.0;
    if (IsSnapping())
        farthest = SnapToMesh(surface);
    else
        RebuildSurface(surface, false, true);
    UpdateDeviation(surface);
    RefreshView(0);
    TellIfRefitStoppedShort(farthest);
}

void CPMPEditModelPage::OnCrease() { ChangeCrease(true); }

void CPMPEditModelPage::OnRemoveCrease() { ChangeCrease(false); }

void CPMPEditModelPage::ChangeCrease(bool on)
{
    ST_CSubDSurface* surface = GetSurface();
    if (!GetSubDObject() || !surface)
        return;
    SaveUndoState();
    SetSelectionCrease(*surface, on);
    ClearVertexMarks(*surface, kMarkWork);
    RebuildSurface(surface, false, false);
    DeselectVerticesAndEdges(*surface);
    UpdateSelectionFlags();
    ShowWidget(true);
    UpdateDeviation(surface);
    RefreshView(0);
}

void CPMPEditModelPage::OnRepairExtraordinaries()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!GetSubDObject() || !surface)
        return;
    bool onlySelected = false;
    bool anyFlagged = false;
    for (const cSubDVertex& vertex : surface->GetVertices())
    {
        if (!vertex.IsBoundaryExtraordinary())
            continue;
        anyFlagged = true;
        if (vertex.HasState(kSelection))
        {
            onlySelected = true;
            break;
        }
    }
    if (anyFlagged)
    {
        SaveUndoState();
        surface->RepairExtraordinaries(onlySelected);
        RebuildSurface(surface, false, true);
        UpdateDeviation(surface);
        RefreshView(0);
    }
    UpdateSelectionFlags();
    UpdateRepairButton();
}

void CPMPEditModelPage::OnThicken()
{
    IZDDocument* document = FindActiveDocument();
    ST_CSubDSurface* surface = GetSurface();
    if (!document || !GetSubDObject() || !surface || surface->GetFaces().GetCount() == 0)
        return;
    // The dialog takes and gives the thickness in the document's unit; the remembered value stays
    // in metres so that a second Thicken offers what the user typed, in any unit.
    CThickenSubDDialog dialog(document, surface);
    dialog.m_Thickness = g_rememberedThickness;
    SaveUndoState();
    if (dialog.DoModal() != IDOK)
    {
        // The previews never happened: the cage comes back without a redo entry for them.
        if (m_History.Revert(surface))
            RebuildSurface(surface, true, true);
        RefreshView(0);
        return;
    }
    g_rememberedThickness = document->GetLengthConversionFactor(dialog.m_Thickness);
    UpdateDeviation(surface);
    UpdateSelectionFlags();
    UpdateGraphicsBox();
    RefreshView(0);
}

void CPMPEditModelPage::OnIsolateSelected()
{
    if (ST_CSubDSurface* surface = GetSurface())
    {
        surface->IsolateSelected();
        ShowWidget(true);
        UpdateSelectionFlags();
        UpdateGraphicsBox();
        RefreshView(0);
    }
}

void CPMPEditModelPage::OnHideSelected()
{
    if (ST_CSubDSurface* surface = GetSurface())
    {
        surface->HideSelected();
        ShowWidget(true);
        UpdateSelectionFlags();
        UpdateGraphicsBox();
        RefreshView(0);
    }
}

void CPMPEditModelPage::OnShowHidden()
{
    if (ST_CSubDSurface* surface = GetSurface())
    {
        surface->ShowHidden();
        UpdateSelectionFlags();
        UpdateGraphicsBox();
        RefreshView(0);
    }
}
