// The fine alignment of the Align Interactively page: a best fit of the scan (or of its selected
// or visible part) to one mesh made of the part's bodies and the document's other shown meshes,
// then the whole scan moved by the result.
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include "appservices/localise.h"
#include "appservices/localisedformat.h"
#include "fitting/evaluation/centredbestfit.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/mfc/afxstr.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/aligntocad/workingcopy.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

#include <algorithm>

namespace
{

// The bodies are not welded: each keeps its own vertices.
constexpr float kNoWelding = -1.0f;
// The fit thins its points to a few thousand; copying more than this many first gains nothing.
constexpr unsigned kMaxFitPoints = 200000;

// Appends the mesh's vertices, placed, and its triangles to ref; whether a triangle was added.
bool AppendPlacedMesh(cMesh& ref, cMesh& mesh, const tMatrix34d& placement)
{
    mesh.IndexVertices();
    const unsigned offset = ref.GetVertexCount();
    const bool placed = !placement.IsIdentity(0.0);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const tVector3d p = placed ? placement.TransformPoint(tVector3d(v.GetPosition())) : tVector3d(v.GetPosition());
        ref.AddVertex(p.x, p.y, p.z, false, 1e-5f);
    }
    bool added = false;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        added = ref.AddTriangle(offset + t.corners[0]->index, offset + t.corners[1]->index,
                                offset + t.corners[2]->index) != nullptr ||
                added;
    }
    return added;
}

// The fit's points: the vertices with their normals, every k-th one when there are many, which
// the fit thins further.
std::unique_ptr<cPointCloud> FitPoints(cPointCloud& source)
{
    auto points = std::make_unique<cPointCloud>();
    const unsigned count = source.GetVertexCount();
    const unsigned stride = std::max(1u, count / kMaxFitPoints);
    for (unsigned i = 0; i < count; i += stride)
    {
        const tVertex<float>& v = *source.GetVertex(i);
        if (v.IsInvalid() || IsUndefinedFloat(v.x))
            continue;
        if (tVertex<float>* added = points->AddVertex(v.x, v.y, v.z, false, 1e-5f))
            added->SetNormal(v.GetNormal());
    }
    return points;
}

void ShowFineAlignmentMessage(const wchar_t* text, UINT style)
{
    const CWnd* main = AfxGetMainWnd();
    MessageBoxW(main ? main->GetSafeHwnd() : nullptr, text, Localise(L"Fine Alignment"), style);
}

void ReportFailure()
{
    ShowFineAlignmentMessage(Localise(L"Failed to align. Check if the points are close enough to the reference CAD "
                                      L"surfaces or increase the search distance."),
                             MB_OK);
}

// A fit that did not land, or had nothing to do, told with how close the scan lies (the root of
// the fit's closeness, in the document's unit).
void ReportOutcome(const stCentredFitReport& report, IZDDocument* document)
{
    const auto length = [document](double metres) {
        return document ? document->GetLengthUnitConversionFactor(metres) : metres;
    };
    const std::wstring unit = document ? document->GetLengthUnitString() : std::wstring(L"m");
    // CString's formatting reads "%s" as wide text, as on Windows.
    CString text;
    if (report.outcome == eBestFitOutcome::StoppedShort && !report.outOfTime)
        text.Format(LocaliseFormat(L"The fit brought the scan closer but could not settle it: it now lies %.4g %s from "
                                   L"the reference (%.4g %s before), only %.0f %% of its points within the search "
                                   L"distance. Widen the Search Tolerance to bring it further."),
                    length(report.rmsAfter), unit.c_str(), length(report.rmsBefore), unit.c_str(),
                    100 * report.withinAfter);
    else if (report.outcome == eBestFitOutcome::StoppedShort)
        text.Format(LocaliseFormat(L"The fit stopped before it settled: the scan now lies %.4g %s from the reference "
                                   L"(%.4g %s before), %.0f %% of its points within the search distance. Apply again, "
                                   L"or widen the Search Tolerance, to bring it further."),
                    length(report.rmsAfter), unit.c_str(), length(report.rmsBefore), unit.c_str(),
                    100 * report.withinAfter);
    else if (report.outcome == eBestFitOutcome::NotFixed)
    {
        const tVector3d& d = report.fixedness.direction;
        CString along;
        if (report.fixedness.turn)
        {
            const tVector3d& p = report.fixedness.through;
            along.Format(LocaliseFormat(L"turn about an axis along (%.2f, %.2f, %.2f) through (%.4g, %.4g, %.4g) %s"),
                         d.x, d.y, d.z, length(p.x), length(p.y), length(p.z), unit.c_str());
        }
        else
            along.Format(LocaliseFormat(L"slide along (%.2f, %.2f, %.2f)"), d.x, d.y, d.z);
        text.Format(LocaliseFormat(L"The fit brought the scan closer: it now lies %.4g %s from the reference (%.4g %s "
                                   L"before). But its points hardly fix the pose: the scan could still %s at almost "
                                   L"no cost, so it may lie only part of the way there. Check it against the part, or "
                                   L"scan more of the edges and features across that direction."),
                    length(report.rmsAfter), unit.c_str(), length(report.rmsBefore), unit.c_str(), along.GetString());
    }
    else if (report.outcome == eBestFitOutcome::NotImproved)
        text.Format(LocaliseFormat(L"Failed to align: no pose brings the scan closer to the reference (it lies %.4g %s "
                                   L"from it, %.0f %% of its points within the search distance), so it was left where "
                                   L"it was. Check if the points are close enough to the reference CAD surfaces or "
                                   L"increase the search distance."),
                    length(report.rmsBefore), unit.c_str(), 100 * report.withinBefore);
    else if (report.outcome == eBestFitOutcome::AlreadyAligned)
        text.Format(LocaliseFormat(L"The scan is already aligned: it lies %.4g %s from the reference, and no pose "
                                   L"brings it closer. It was not moved."),
                    length(report.rmsBefore), unit.c_str());
    else
        return;
    ShowFineAlignmentMessage(text.GetString(),
                             report.outcome == eBestFitOutcome::NotImproved ? MB_OK : MB_OK | MB_ICONINFORMATION);
}

} // namespace

std::unique_ptr<cMesh> CPMPAlignToCADPage::BuildReferenceMesh(bool includeOtherMeshes) const
{
    IZDDocument* document = ActiveController();
    if (!document)
        return nullptr;
    auto ref = std::make_unique<cMesh>();
    bool hasTriangles = false;
    const tMatrix34d identity;
    if (CComQIPtr<IPartDoc> part{document->GetModel()})
    {
        CComVariant bodies;
        part->GetBodies2(-1, VARIANT_TRUE, &bodies);
        for (const CComPtr<IBody2>& body : ReadBodyArray(bodies))
        {
            cMesh tessellation;
            AddBodyTessellationToMesh(body, tessellation, kNoWelding, 1.0f);
            hasTriangles = AppendPlacedMesh(*ref, tessellation, identity) || hasTriangles;
        }
    }
    if (includeOtherMeshes)
    {
        // A scan whose feature is hidden or suppressed is no target, whatever its own flag says.
        std::vector<stSceneObjectLocation> objects;
        document->GetShownSceneObjects(objects);
        for (const stSceneObjectLocation& entry : objects)
        {
            auto* mesh = dynamic_cast<cMeshObject*>(entry.object);
            // An assembly component's scans lie at their component's placement.
            if (mesh && mesh != m_pTargetMesh && mesh->IsVisible() && mesh->GetMesh())
                hasTriangles = AppendPlacedMesh(*ref, *mesh->GetMesh(), entry.location) || hasTriangles;
        }
    }
    if (!hasTriangles)
        return nullptr;
    ref->FinishMesh(true);
    return ref;
}

void CPMPAlignToCADPage::FineAlign()
{
    if (!m_pTargetMesh || !m_pTargetMesh->GetMesh())
        return;
    const std::unique_ptr<cMesh> ref = BuildReferenceMesh(true);
    if (!ref)
    {
        const CWnd* main = AfxGetMainWnd();
        MessageBoxW(main ? main->GetSafeHwnd() : nullptr,
                    Localise(L"There is nothing to align the scan to. The part needs a body or another shown scan."),
                    L"ZYLDOR", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::unique_ptr<cMesh> copy = ExtractVisibleOrSelectedMesh(*m_pTargetMesh);
    // The fit moves its points: it works on a copy of them, and the scan is not touched.
    const std::unique_ptr<cPointCloud> points = FitPoints(copy ? *copy : *m_pTargetMesh->GetMesh());
    tMatrix34d result;
    stCentredFitReport report;
    {
        cZDWDialogProcessInterface progress(m_iSldWorks);
        report = FitCentred(*ref, *points, static_cast<float>(GetNumberBox(kSearchTolerance)), progress, result,
                            m_FineAlignSeconds);
    }
    // A fit cancelled is one that did not align: the scan stays where it was, and the box says so.
    if (report.outcome == eBestFitOutcome::Cancelled || report.outcome == eBestFitOutcome::NoFit)
        return ReportFailure();
    if (!report.Moves())
        return ReportOutcome(report, ActiveController());
    SaveUndo(kUndoMesh);
    MoveScan(result, ActiveController());
    m_pTargetMesh->InvalidateStatus();
    ShowWidget(true);
    ClearPickedPoints();
    RefreshView(0);
    ReportOutcome(report, ActiveController());
}
