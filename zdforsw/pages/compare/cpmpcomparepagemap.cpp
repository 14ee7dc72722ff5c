// The Compare page's deviation map: the reference mesh of the compared bodies, the colouring run,
// the hiding of the bodies and the drawing of the compared scans.
#include <exception>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "render/chwmeshrenderer.h"
#include "render/getorcreateproperty.h"
#include "render/glmatrixscope.h"
#include "render/scene/sceneobjectdraw.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/compare/comparedpoints.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/deviationrangetext.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/swdocument/instantcompare.h"

namespace
{
constexpr float kCellSize = 0.0005f;
constexpr int kSearchDepth = 10;
constexpr float kNoWelding = -1.0f;
constexpr float kCoarsePointSize = 3.5f;
// The scans' own colours while the map paints over them, hung on each scan so that they go with it.
constexpr const wchar_t* kOwnColoursProperty = L"CompareOwnColours";
} // namespace

// Null until the first BuildReferenceMesh and again after AfterClose has dropped the mesh.
const cMesh* CPMPComparePage::GetReferenceMesh() const
{
    return m_pReferenceMesh ? m_pReferenceMesh->GetMesh() : nullptr;
}

void CPMPComparePage::AddPartBodies(IPartDoc* part, const tMatrix34d& placement, cMesh& mesh,
                                    std::vector<CComPtr<IBody2>>& bodies)
{
    CComVariant list;
    // VARIANT_TRUE asks for visible bodies only, so bodies hidden by an earlier run would be
    // missed unless they are shown first, as BuildReferenceMesh does.
    if (!part || FAILED(part->GetBodies2(swAllBodies, VARIANT_TRUE, &list)))
        return;
    for (const CComPtr<IBody2>& body : ReadBodyArray(list))
    {
        AddBodyFacesToMesh(body, placement, mesh, kNoWelding, 1.0f);
        // Mesh and list grow together: the bodies measured against are the ones ShowBodies later
        // hides and shows.
        bodies.push_back(body);
    }
}

void CPMPComparePage::AddComponentBodies(IComponent2* component, cMesh& mesh, std::vector<CComPtr<IBody2>>& bodies,
                                         IArrayUtility* arrays, IPartDoc* editTarget)
{
    // A hidden or suppressed component is not drawn, and neither it nor what lies below it is measured.
    VARIANT_BOOL hidden = VARIANT_FALSE;
    // A component whose state cannot be read counts as visible: only a successful call that
    // reports hidden ends the descent.
    if (component && SUCCEEDED(component->IsHidden(VARIANT_TRUE, &hidden)) && hidden != VARIANT_FALSE)
        return;
    // Each component's own transform places it in the assembly: placements are not chained.
    const tMatrix34d placement = GetComponentPlacement(component, arrays);
    CComQIPtr<IPartDoc> part(GetComponentModel(component));
    // An edit target filters parts, not branches: a component of another part adds no triangles,
    // but its children are still visited, since the edited part may lie below it.
    if (part && (!editTarget || IsSameHostObject(part, editTarget)))
        AddPartBodies(part, placement, mesh, bodies);
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        AddComponentBodies(child, mesh, bodies, arrays, editTarget);
}

// Replaces the whole reference. The new mesh object carries no evaluator yet, so the next
// RunCompare builds a fresh tree, and the deviations are cleared because they were measured
// against the old triangles. Without an active document the earlier reference stays untouched.
void CPMPComparePage::BuildReferenceMesh()
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return;
    // Bodies hidden by an earlier map must be visible again, or AddPartBodies would not be given
    // them.
    ShowBodies(true);
    m_ComparedBodies.clear();
    m_pReferenceMesh = std::make_unique<cMeshObject>(ProcessorCount);
    m_Deviations.Clear();
    cMesh& mesh = *m_pReferenceMesh->GetMesh();
    if (CComQIPtr<IAssemblyDoc> assembly(model); assembly)
    {
        CComPtr<IDispatch> target;
        assembly->GetEditTarget(&target);
        // Stays null when the target is not a part, for instance while the assembly itself is
        // being edited; then every visible part component contributes.
        CComQIPtr<IPartDoc> editTarget(target);
        // The controller supplies the array utility for reading placements, so an assembly without
        // one yields no bodies and RunCompare reports nothing to compare against.
        if (IZDDocument* controller = GetController(model))
            AddComponentBodies(GetRootComponent(model), mesh, m_ComparedBodies, controller->GetArrayUtility(),
                               editTarget);
    }
    if (CComQIPtr<IPartDoc> part(model); part)
        AddPartBodies(part, tMatrix34d(), mesh, m_ComparedBodies);
    // Called once, after the last body has been added, also when no body was found.
    mesh.FinishMesh(true);
}

void CPMPComparePage::ShowBodies(bool show)
{
    // A body the host refuses stays as it is; the others still follow.
    for (const CComPtr<IBody2>& body : m_ComparedBodies)
        if (body)
            body->HideBody(show ? VARIANT_FALSE : VARIANT_TRUE);
}

void CPMPComparePage::ResetToObjectColour(ISceneObject* object)
{
    const ColorRGBA& front = *object->GetDrawOptions()->GetFrontColor();
    const std::uint32_t rgb = ColorToRGB(front.r, front.g, front.b);
    // The packed colour holds red in its lowest byte, and each cast keeps just the low eight bits.
    // For 0x306090 red becomes 0x90, green 0x60 and blue 0x30. Alpha is not touched.
    auto paint = [rgb](tVertex<float>& v) {
        v.red = static_cast<std::uint8_t>(rgb);
        v.green = static_cast<std::uint8_t>(rgb >> 8);
        v.blue = static_cast<std::uint8_t>(rgb >> 16);
    };
    if (auto* mesh = dynamic_cast<cMeshObject*>(object); mesh && mesh->GetMesh())
    {
        const cVertexChunkView vertices(*mesh->GetMesh()->GetVertexContainer());
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
            paint(vertices[i]);
    }
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object); cloud && cloud->GetCloud())
    {
        for (tVertex<float>& point : cloud->GetCloud()->m_Points)
            if (point.IsVisible())
                paint(point);
        cloud->UpdateDisplayColours();
    }
}

// Must run before anything paints over the vertices. Point clouds are passed over here: for them
// RestoreScans puts back the recorded colour mode and refreshes the display colours.
void CPMPComparePage::KeepOwnColours(ISceneObject* object)
{
    auto* mesh = dynamic_cast<cMeshObject*>(object);
    if (!mesh || !mesh->GetMesh())
        return;
    // The first run keeps them; later runs find them kept and leave them.
    if (auto* kept = GetOrCreateProperty<cInstantCompareColours>(mesh, kOwnColoursProperty))
        kept->GetKeeper().Keep(*mesh->GetMesh());
}

// Undoes what AddComparedScan and RunCompare did to each scan, then empties the lists, so a second
// call finds nothing to do. A scan that was never coloured has no kept colours and just gets its
// drawing settings and visibility back.
void CPMPComparePage::RestoreScans(IZDDocument* controller)
{
    const bool instantCompare = controller && controller->IsInstantCompareOn();
    for (const stSceneObjectLocation& entry : m_CompareList)
    {
        ISceneObject* object = entry.object;
        if (auto* mesh = dynamic_cast<cMeshObject*>(object))
        {
            if (auto* kept = dynamic_cast<cInstantCompareColours*>(mesh->GetProperty(kOwnColoursProperty)))
            {
                // The keeper lives inside the property, so the colours are restored before it is
                // removed. With the property gone, the next Compare session keeps the colours the
                // mesh has then, not these.
                kept->GetKeeper().Restore(*mesh->GetMesh());
                mesh->RemoveProperty(kOwnColoursProperty);
            }
            if (!instantCompare)
                mesh->GetDrawOptions()->SetVertexColors(false);
            mesh->InvalidateStatus();
        }
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
        {
            if (!instantCompare)
                cloud->GetDrawOptions()->SetVertexColors(false);
            for (auto it = m_CloudModes.begin(); it != m_CloudModes.end(); ++it)
                if (it->cloud == cloud)
                {
                    cloud->SetColourMode(it->mode);
                    cloud->InvalidateStatistics();
                    cloud->UpdateDisplayColours();
                    // Erasing invalidates the iterator, so the loop has to end here.
                    m_CloudModes.erase(it);
                    break;
                }
        }
        // Hands the drawing back to the scene, which RunCompare had stopped by hiding the scan.
        object->SetVisible(true);
    }
    m_CompareList.clear();
    m_CloudModes.clear();
    m_Deviations.Clear();
}

// Does nothing while a map is applied, so a caller wanting a new one clears m_bComputed first. It
// also needs a listed scan, a reference mesh and an active document.
void CPMPComparePage::RunCompare(double tolerance)
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (m_bComputed || m_CompareList.empty() || !m_pReferenceMesh || !model)
        return;
    // While the page is active its own Draw paints the scans; left visible, they would be drawn by
    // the scene as well.
    for (const stSceneObjectLocation& entry : m_CompareList)
        entry.object->SetVisible(false);

    if (m_ComparedBodies.empty())
    {
        for (const stSceneObjectLocation& entry : m_CompareList)
        {
            KeepOwnColours(entry.object);
            ResetToObjectColour(entry.object);
        }
        // Without a body there is no share in tolerance: the page says why instead.
        if (m_Display.inTolerance)
            m_Display.inTolerance->put_Caption(
                CComBSTR(Localise(L"Nothing to compare against: there is no visible body.")));
    }
    else
    {
        // The evaluator with its triangle tree hangs on the reference mesh as a property. The
        // first run builds it, later tolerances find it again, and it goes when BuildReferenceMesh
        // or AfterClose drops the mesh.
        auto* evaluator =
            dynamic_cast<cPointEvaluator*>(m_pReferenceMesh->GetProperty(cPointEvaluator::GetPropertyName()));
        if (!evaluator)
        {
            evaluator = dynamic_cast<cPointEvaluator*>(
                cPointEvaluator::GetOrAttach(*m_pReferenceMesh, cPointEvaluator::GetPropertyName()));
            if (!evaluator)
                return;
            evaluator->Evaluate(*m_pReferenceMesh->GetMesh(), kCellSize, false, kSearchDepth);
            evaluator->GetTree().SwapFlag(true);
        }

        // A new tolerance re-colours from the deviations kept for the same points; only points no
        // triangle was found for yet are searched, and only for a wider radius.
        const stComparedPointsPrint print = FingerprintComparedPoints(m_CompareList);
        // The search radius and the colour range.
        const double range = kDeviationRangeFactor * tolerance;
        if (m_Deviations.NeedsSearch(print.fingerprint, print.count, range))
        {
            const std::vector<tVector3f> points = CollectComparedPoints(m_CompareList, print.count);
            m_Deviations.Search(print.fingerprint, points, *evaluator, range, m_Chunks, ProcessorCount);
            // The chunks serve the search alone; the results needed for later tolerances stay in
            // m_Deviations.
            m_Chunks.clear();
        }
        std::vector<stCompareColour> colours;
        const std::uint64_t in = m_Deviations.Colour(tolerance, range, theApp.m_ColourScheme, colours);

        // Back onto the scans: red, green and blue only, over their own colours kept aside.
        std::size_t next = 0;
        auto copy = [&](tVertex<float>& v) {
            const stCompareColour& colour = colours[next++];
            v.red = colour.red;
            v.green = colour.green;
            v.blue = colour.blue;
        };
        for (const stSceneObjectLocation& entry : m_CompareList)
            if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->GetMesh())
            {
                // Has to precede the copying, or the map itself would be kept as the mesh's own
                // colours.
                KeepOwnColours(mesh);
                const cVertexChunkView vertices(*mesh->GetMesh()->GetVertexContainer());
                for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
                    copy(vertices[i]);
                mesh->InvalidateStatus();
                mesh->HasSelection();
            }
            else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object); cloud && cloud->GetCloud())
            {
                for (tVertex<float>& point : cloud->GetCloud()->m_Points)
                    if (point.IsVisible())
                        copy(point);
                cloud->UpdateDisplayColours();
            }

        // No compared point gives no share at all rather than a division by zero.
        const std::wstring text =
            colours.empty() ? std::wstring(L"-") : InToleranceText(double(in) * 100.0 / double(colours.size()));
        if (m_Display.inTolerance)
            m_Display.inTolerance->put_Caption(CComBSTR(text.c_str()));
    }

    // Set on both branches, so a run without bodies also counts as done until the flag is cleared.
    m_bComputed = true;
    ShowBodies(false);
    Redraw(model, true);
}

// Paints the scans that RunCompare has hidden from the scene. The view argument is not used.
void CPMPComparePage::Draw(int pass, const cZDWTransformation&)
{
    if (!m_bActive || pass != 0)
        return;
    const bool deferred = m_pAddin && m_pAddin->IsMouseEventHandled();
    const bool hardware = theApp.m_HardwareRendering;
    for (const stSceneObjectLocation& entry : m_CompareList)
        try
        {
            if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->GetMesh())
            {
                // A mesh too big to shade while the view moves is drawn as points meanwhile.
                const float pointSize =
                    deferred && !hardware && mesh->GetVisibleTriangleCount() >= theApp.GetMaxTrianglesForShadingVBO()
                        ? kCoarsePointSize
                        : 0.0f;
                cHWMeshRenderer* renderer =
                    hardware ? dynamic_cast<cHWMeshRenderer*>(mesh->GetHardwareRenderer()) : nullptr;
                // Lives just for this one draw. Its destructor runs at the end of the block, also
                // when drawing throws, so one scan's placement does not carry over to the next.
                const cGLFrameScope placed(entry.location);
                DrawMeshWithVertexColors(*mesh->GetMesh(), renderer, pointSize);
            }
            else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object))
            {
                const cGLFrameScope placed(entry.location);
                DrawPointCloudObjectGL(*cloud, true);
            }
        }
        catch (const std::exception&)
        {
            // This scan is left undrawn; the next one follows.
        }
}
