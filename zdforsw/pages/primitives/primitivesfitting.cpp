// The Extract Primitives page's fitting runs: the selected triangles' corners fitted under the
// progress dialog, the constraint read from the Constrain box, the result previewed as temporary
// host bodies and a welded mesh, the unconstrained warning and the deviation map.
#include <cfloat>
#include <cmath>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/primitives/primitivefitting.h"
#include "pagegeometry/primitives/symmetryplaneadjustment.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/selection/iselectionmgr.h"
#include "platform/mfc/messagebox.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/pages/autosurface/autosurfacedeviation.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/primitivesurfaces.h"
#include "zdforsw/swdocument/targetlookup.h"

namespace
{
// The fitters' size factors: the plane, cylinder and symmetry plane reach a tenth beyond their
// points (the single-precision 1.1), the cone exactly to them.
constexpr double kEnlargement = static_cast<float>(1.1);
constexpr double kConeEnlargement = 1.0;
// The preview is welded in millimetres: corners closer than a thousandth of one are one.
constexpr float kPreviewWeldTolerance = 0.001f;
// The host's modelling interfaces give lengths in metres while the scan and preview mesh are in
// millimetres, so tessellation corners are multiplied by this before the weld tolerance applies.
constexpr float kMillimetresPerMetre = 1000.0f;
// The longest the deviation map waits for a search tree that is still being built. When it runs
// out, ComputeDeviation returns without marking the map current.
constexpr std::chrono::minutes kEvaluatorWaitLimit{5};
// Stands for "no constraint" wherever a point or direction is optional. IsDefined looks at x
// alone, so a vector meant as undefined must carry FLT_MAX there.
const tVector3d kUndefined(FLT_MAX, FLT_MAX, FLT_MAX);

// Why no shape was fitted, as the user reads it, translated.
const wchar_t* ShapeFitFailureMessage(eShapeFitFailure failure)
{
    // Cancelled has no text of its own and would end in the default branch, so the caller has to
    // filter it out first, as FitPrimitive does.
    switch (failure)
    {
    case eShapeFitFailure::NoDominantShape:
        return Localise(L"No shape was fitted: no single shape of this kind holds enough of the selection. "
                        L"Select more of the shape and less of what surrounds it.");
    case eShapeFitFailure::LooksLikeCylinder:
        return Localise(
            L"No shape was fitted: the selected points lie on a cylinder rather than on a shape of this kind. "
            L"Fit them as a cylinder, or select the shape you mean.");
    case eShapeFitFailure::LooksLikeCone:
        return Localise(L"No shape was fitted: the selected points lie on a cone rather than on a shape of this kind. "
                        L"Fit them as a cone, or select the shape you mean.");
    case eShapeFitFailure::LooksLikeSphere:
        return Localise(
            L"No shape was fitted: the selected points lie on a sphere rather than on a shape of this kind. "
            L"Fit them as a sphere, or select the shape you mean.");
    default:
        return Localise(L"No shape was fitted: the selection holds too few usable points for this shape. "
                        L"Select more of the scan where the shape lies.");
    }
}

// NaN needs its own test: it compares unequal to FLT_MAX, so the first half alone would take it
// for a real value.
bool IsDefined(const tVector3d& v) { return v.x != FLT_MAX && !std::isnan(v.x); }

// The part document an entity's component shows, or null for an entity of the top document.
CComPtr<IModelDoc2> ComponentDocument(ISelectionMgr* manager)
{
    // The host counts selected objects from 1, and the mark -1 accepts a selection whatever its
    // mark. GetConstraint has already made sure that exactly one object is selected.
    CComPtr<IDispatch> componentDispatch;
    manager->GetSelectedObjectsComponent4(1, -1, &componentDispatch);
    CComQIPtr<IComponent2> component{componentDispatch};
    CComPtr<IDispatch> document;
    if (component)
        component->GetModelDoc2(&document);
    return CComQIPtr<IModelDoc2>(document);
}
} // namespace

// A plane counts as a symmetry plane by its flag, not by its class, so an ordinary fitted plane
// gives null here. The manipulator, the fine adjustment and the mirrored deviation all depend on
// this answer.
ZD_Plane* CPMPPrimitivesPage::GetSymmetryPlane() const
{
    auto* plane = dynamic_cast<ZD_Plane*>(m_pResult.get());
    return plane && plane->IsSymmetryPlane() ? plane : nullptr;
}

// Clears the shape and its constrained state together, so that no later warning is judged by a
// shape that is gone. The preview stays, and callers that want it gone call ClearPreview as well.
void CPMPPrimitivesPage::DeleteResult()
{
    m_pResult.reset();
    m_bConstrained = false;
}

void CPMPPrimitivesPage::ClearPreview()
{
    m_PreviewMesh.Clear();
    m_PreviewBodies.clear();
}

// True means the run took place, even if it found no shape or was cancelled. False is kept for a
// kind out of range, a missing mesh, or a missing selection where one is needed.
bool CPMPPrimitivesPage::FitPrimitive()
{
    if (m_Kind < PrimitiveNone || m_Kind > PrimitiveSymmetryPlane)
        return false;
    cMeshObject* object = GetTargetMesh();
    if (m_Kind != PrimitiveNone)
    {
        if (!object || !object->GetMesh())
            return false;
        // Only the symmetry plane may go on without a selection.
        if (!object->HasSelection() && m_Kind != PrimitiveSymmetryPlane)
            return false;
        // The fits work on selected corners, while the page's tools select triangles, so the
        // selection is carried over before each run.
        SelectCornersOfSelectedTriangles(*object->GetMesh());
    }
    const bool coincident = IsChecked(m_iCoincident);
    // Choosing no shape empties the page. The result goes first because the warning and the
    // manipulator are both worked out from it: without one the warning hides, the preview colour
    // returns to normal and ShowWidget switches the manipulator off.
    if (m_Kind == PrimitiveNone)
    {
        DeleteResult();
        ClearPreview();
        UpdateConstraintWarning();
        ShowWidget(true);
        Redraw();
        return true;
    }
    // Indexed by the kind less one, so the titles must keep the order of the kinds. PrimitiveNone
    // has returned above and never reaches the index.
    static const wchar_t* const kTitles[] = {L"Fit Plane", L"Fit Cylinder", L"Fit Cone", L"Fit Sphere",
                                             L"Fit Symmetry Plane"};
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(kTitles[m_Kind - 1]));
    progress.SetMessage(0, L"%ls", Localise(L"Processing ..."));
    progress.SetStepCount(1);
    // The shape fits report their share done and stop at Cancel; the symmetry plane's search
    // sets up its own.
    if (m_Kind != PrimitiveSymmetryPlane)
    {
        progress.SetRange(0, 100);
        progress.SetCancellable(true, 0);
    }
    cMesh& mesh = *object->GetMesh();
    // The old result goes before the fit starts, so a failed or cancelled run leaves the page with
    // no shape rather than with an outdated one.
    DeleteResult();
    // For a cone or a sphere the old preview stays up while the fit runs and is cleared once the
    // progress dialog has ended. Either way it is gone before TakeResult builds the new bodies.
    if (m_Kind != PrimitiveCone && m_Kind != PrimitiveSphere)
        ClearPreview();
    tVector3d location = kUndefined, direction = kUndefined;
    // Relies on plane, cylinder and cone coming first in the order of kinds. GetConstraint also
    // refreshes m_ConstraintRecord, which is later handed over when a plane is created in the
    // host.
    if (m_Kind <= PrimitiveCone)
    {
        direction = GetConstraint(location);
        // A cylinder or cone is tied to the constraint's point only when Coincident is checked;
        // otherwise just the direction holds. A plane keeps the point in either case.
        if (m_Kind != PrimitivePlane && !coincident)
            location = kUndefined;
    }
    std::unique_ptr<ZD_Surface> result;
    eShapeFitFailure failure = eShapeFitFailure::TooFewPoints;
    switch (m_Kind)
    {
    case PrimitivePlane:
        // The plane fit takes direction before location, the cylinder and cone fits the other way
        // round. Both are the same type, so the compiler would not notice a swap.
        result = FitPlaneToSelection(mesh, direction, location, kEnlargement, &failure, &progress);
        break;
    case PrimitiveCylinder:
        result = FitCylinderToSelection(mesh, location, direction, kEnlargement, &failure, &progress);
        break;
    case PrimitiveCone:
        result = FitConeToSelection(mesh, location, direction, kConeEnlargement, &failure, &progress);
        break;
    case PrimitiveSphere:
        result = FitSphereToSelection(mesh, kUndefined, &failure, &progress);
        break;
    default:
        if (std::unique_ptr<ZD_Plane> plane =
                FitSymmetryPlane(*object, kEnlargement, true, ProcessorCount, &progress, false, nullptr))
        {
            // GetSymmetryPlane recognises the plane by this flag, so it must be set before the
            // result is taken over and the warning, frame and manipulator are updated.
            plane->SetSymmetryPlane(true);
            result = std::move(plane);
        }
        break;
    }
    // The progress dialog is ended before any of the message boxes below can open.
    progress.End();
    if (m_Kind == PrimitiveCone || m_Kind == PrimitiveSphere)
        ClearPreview();
    // Noted before the move, which leaves the local pointer empty.
    const bool found = result != nullptr;
    TakeResult(std::move(result));
    // A sphere has no direction to constrain and so counts as constrained. This is set after
    // TakeResult, which has shown the bodies in the previous colour; UpdateConstraintWarning then
    // picks the right colour and shows them again.
    m_bConstrained = found && (m_Kind == PrimitiveSphere || (m_Kind <= PrimitiveCone && IsDefined(direction)));
    // The pose that the rotation and offset boxes are measured from; ApplyFineAdjustment starts
    // from it each time.
    if (found && m_Kind == PrimitiveSymmetryPlane)
        m_SymmetryFrame = SymmetryPlaneFrame(*GetSymmetryPlane());
    if (!found && m_Kind == PrimitiveSymmetryPlane)
        ShowAddinMessage(Localise(L"Select part of the mesh that defines roughly the starting symmetry plane."),
                         MB_OK | MB_ICONINFORMATION);
    else if (!found && failure != eShapeFitFailure::Cancelled)
        ShowAddinMessage(ShapeFitFailureMessage(failure), MB_OK | MB_ICONINFORMATION);
    UpdateConstraintWarning();
    ShowWidget(true);
    Redraw();
    return true;
}

// Takes ownership of the shape; null leaves the page empty and does nothing more. The preview must
// already be cleared, because BuildPreviewBodies does not empty the list itself.
void CPMPPrimitivesPage::TakeResult(std::unique_ptr<ZD_Surface> result)
{
    m_pResult = std::move(result);
    if (!m_pResult)
        return;
    BuildPreviewBodies();
    ShowPreviewBodies();
    // The map is marked out of date first, or ComputeDeviation would return at once. The call is
    // forced because the shown state itself does not change.
    m_bDeviationUpToDate = false;
    if (m_bDeviationShown)
        SetDeviationShown(true, true);
}

// Without a host modeler no bodies are made, and ShowPreviewBodies then leaves an empty preview
// mesh.
void CPMPPrimitivesPage::BuildPreviewBodies()
{
    CComPtr<IDispatch> modelerDispatch;
    if (m_iSldWorks)
        m_iSldWorks->GetModeler(&modelerDispatch);
    const CComQIPtr<IModeler> modeler{modelerDispatch};
    if (!modeler || !m_pResult)
        return;
    if (auto* plane = dynamic_cast<ZD_Plane*>(m_pResult.get()))
        CreateHostPlaneSurface(plane, modeler, m_PreviewBodies);
    else if (auto* cylinder = dynamic_cast<ZD_Cylinder*>(m_pResult.get()))
        CreateHostCylinderSurface(cylinder, modeler, m_PreviewBodies);
    else if (auto* cone = dynamic_cast<ZD_Cone*>(m_pResult.get()))
        CreateHostConeSurface(cone, modeler, m_PreviewBodies);
    else if (auto* sphere = dynamic_cast<ZD_Sphere*>(m_pResult.get()))
        CreateHostSphereSurface(sphere, modeler, m_PreviewBodies);
}

// Can be run repeatedly on the same bodies: the mesh is rebuilt from nothing each time, and the
// bodies are displayed again in the current colour. UpdateConstraintWarning uses this to recolour
// them.
void CPMPPrimitivesPage::ShowPreviewBodies()
{
    m_PreviewMesh.Clear();
    // Merging stays open across the whole loop, so corners can be welded between bodies as well as
    // within one.
    m_PreviewMesh.BeginVertexMerging();
    tMatrix34d placement;
    std::wstring component;
    const CComPtr<IModelDoc2> model = ActiveModel();
    const CComPtr<IPartDoc> target = model ? GetPrimitiveTargetDocument(model, placement, component) : nullptr;
    const CComQIPtr<IModelDoc2> targetModel{target};
    for (const CComPtr<IBody2>& body : m_PreviewBodies)
    {
        if (!body)
            continue;
        long ignored = 0;
        // In an assembly the body is displayed in the target part's document; the active document
        // serves when no target was found.
        body->Display3(targetModel ? targetModel.p : model.p, long(m_PreviewColour), 0, &ignored);
        AddBodyTessellationToMesh(body, m_PreviewMesh, kPreviewWeldTolerance, kMillimetresPerMetre);
        // Displaying the body has just made it visible, so it has to be hidden again while the
        // deviation map is on. Its tessellation is still collected, since Draw shows the preview
        // mesh see-through in its place.
        if (m_bDeviationShown)
            body->HideBody(VARIANT_TRUE);
    }
    m_PreviewMesh.EndVertexMerging();
    FinishMillimetreMesh(m_PreviewMesh);
}

// Concerns an ordinary plane, a cylinder or a cone fitted with no direction given. A cylinder
// fitted with an empty Constrain box, for example, gives true.
bool CPMPPrimitivesPage::IsUnconstrainedWarningNeeded() const
{
    if (!m_pResult || m_bConstrained || dynamic_cast<const ZD_Sphere*>(m_pResult.get()))
        return false;
    const auto* plane = dynamic_cast<const ZD_Plane*>(m_pResult.get());
    return !(plane && plane->IsSymmetryPlane());
}

// Call it after both m_pResult and m_bConstrained are settled, since it reads the two. The bodies
// are shown again at the end because a body takes its colour when it is displayed.
void CPMPPrimitivesPage::UpdateConstraintWarning()
{
    const bool warn = IsUnconstrainedWarningNeeded();
    if (CComQIPtr<IPropertyManagerPageControl> warning{m_iWarning})
        warning->put_Visible(warn ? VARIANT_TRUE : VARIANT_FALSE);
    m_PreviewColour = warn ? kWarningColour : ColorToRGB(m_PreviewRGBA.r, m_PreviewRGBA.g, m_PreviewRGBA.b);
    ShowPreviewBodies();
}

// Returns the direction and puts the point in location; both stay undefined unless every check
// passes. It reads the host's current selection afresh on each call.
tVector3d CPMPPrimitivesPage::GetConstraint(tVector3d& location)
{
    location = kUndefined;
    tVector3d direction = kUndefined;
    // Emptied before any check, so that a plane picked earlier cannot linger in the record when
    // this call finds no constraint.
    m_ConstraintRecord = stHostPlaneRef{};
    VARIANT_BOOL shown = VARIANT_FALSE;
    if (CComQIPtr<IPropertyManagerPageControl> box{m_iConstrainBox})
        box->get_Visible(&shown);
    const CComPtr<IModelDoc2> model = ActiveModel();
    // A hidden or absent Constrain box means no constraint, whatever is selected in the host.
    if (!shown || !model || !m_pAddin || !m_pAddin->FindDocument(model))
        return direction;
    CComPtr<IDispatch> managerDispatch;
    model->get_SelectionManager(&managerDispatch);
    CComQIPtr<ISelectionMgr> manager{managerDispatch};
    long count = 0;
    // Exactly one selected object is needed: none or two leave the fit unconstrained.
    if (!manager || FAILED(manager->GetSelectedObjectCount2(-1, &count)) || count != 1)
        return direction;
    // Inside an assembly only an entity of the target part counts.
    tMatrix34d placement;
    std::wstring componentName;
    const CComQIPtr<IModelDoc2> target{GetPrimitiveTargetDocument(model, placement, componentName)};
    const CComPtr<IModelDoc2> owner = ComponentDocument(manager);
    long type = 0;
    model->GetType(&type);
    // In an assembly, an entity without a component belongs to the assembly itself and is refused,
    // as is one from another part. In a part document there is no component, and the entity is
    // accepted.
    if ((owner && owner != target) || (!owner && type == swDocASSEMBLY))
        return direction;
    // The entity's frame as the cross sections take it; a sketch line constrains nothing here.
    double origin[3], normal[3], inPlane[3];
    std::uint8_t isLine = 0;
    if (!m_pAddin->GetSectionReference(origin, normal, inPlane, isLine) || isLine)
        return direction;
    location = tVector3d(origin[0], origin[1], origin[2]);
    direction = tVector3d(normal[0], normal[1], normal[2]);
    CComPtr<IDispatch> object;
    manager->GetSelectedObject6(1, -1, &object);
    CComPtr<IDispatch> specific;
    // Only a reference plane is recorded by name. Any other entity that gave a frame still
    // constrains the fit, but leaves the record invalid.
    if (CComQIPtr<IFeature> feature{object};
        feature && SUCCEEDED(feature->GetSpecificFeature2(&specific)) && CComQIPtr<IRefPlane>(specific))
    {
        CComBSTR name;
        feature->get_Name(&name);
        m_ConstraintRecord.valid = 1;
        m_ConstraintRecord.name = name;
        m_ConstraintRecord.normal = direction;
        m_ConstraintRecord.point = location;
    }
    return direction;
}

// Emptying the box refits too, this time without a constraint.
HRESULT CPMPPrimitivesPage::OnSelectionboxListChanged(long id, long count)
{
    if (id != kConstrainBoxId)
        return 0;
    VARIANT_BOOL shown = VARIANT_FALSE;
    if (CComQIPtr<IPropertyManagerPageControl> box{m_iConstrainBox})
        box->get_Visible(&shown);
    if (shown && m_Kind != PrimitiveNone && m_Kind != PrimitiveSymmetryPlane)
    {
        FitPrimitive();
        tVector3d location;
        // FitPrimitive keeps the direction to itself, so it is read again here. An entity that
        // gives no constraint is then removed from the selection.
        if (count > 0 && !IsDefined(GetConstraint(location)))
            ClearHostSelection();
    }
    else if (count > 0)
        ClearHostSelection();
    return 0;
}

// Without force, asking for the state already in place only redraws. TakeResult forces it, because
// a new shape needs a new map although the shown state stays the same.
void CPMPPrimitivesPage::SetDeviationShown(bool show, bool force)
{
    if (!ActiveModel())
        return;
    if (!force && show == m_bDeviationShown)
    {
        Redraw();
        return;
    }
    // Compared before the member is overwritten; afterwards the two would always be equal.
    const bool changed = show != m_bDeviationShown;
    m_bDeviationShown = show;
    cMeshObject* mesh = GetTargetMesh();
    if (m_pResult)
    {
        ComputeDeviation(m_Tolerance);
        // A forced repeat leaves the bodies alone, as ShowPreviewBodies has already hidden them
        // where needed.
        if (changed)
            for (const CComPtr<IBody2>& body : m_PreviewBodies)
                if (body)
                    body->HideBody(show ? VARIANT_TRUE : VARIANT_FALSE);
        if (mesh)
        {
            mesh->GetDrawOptions()->SetVertexColors(show);
            mesh->InvalidateStatus();
        }
    }
    else if (mesh)
        mesh->GetDrawOptions()->SetVertexColors(false);
    Redraw();
}

// Does nothing while the map is marked current, even if the tolerance passed in differs. Whoever
// changes the shape or the tolerance must clear m_bDeviationUpToDate first.
void CPMPPrimitivesPage::ComputeDeviation(double tolerance)
{
    cMeshObject* object = GetTargetMesh();
    if (m_bDeviationUpToDate || !object || !object->GetMesh() || !m_pResult)
        return;
    cMesh& scan = *object->GetMesh();
    stDeviationSummary summary;
    if (const ZD_Plane* plane = GetSymmetryPlane())
    {
        // The scan measured against its own mirror image through the plane.
        const tMatrix34d frame = SymmetryPlaneFrame(*plane);
        tMatrix34d flip;
        flip.At(2, 2) = -1.0;
        tMatrix34d inverse = frame;
        inverse.Invert();
        // Read from right to left: into the plane's frame, z negated, and back again. With a plane
        // at height 5 facing up, a point at height 7 lies at 2 in the frame, becomes -2 and
        // returns at height 3.
        const tMatrix34d mirror = frame * flip * inverse;
        // Asked before GetOrAttach, which may attach the property and would make the answer
        // meaningless.
        const bool existed = object->GetProperty(cPointEvaluator::GetPropertyName()) != nullptr;
        auto* evaluator =
            dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*object, cPointEvaluator::GetPropertyName()));
        if (!evaluator)
            return;
        // Only a newly attached evaluator is filled here. One that was already there is used as it
        // is, and may still be building, hence the wait below.
        if (!existed)
        {
            evaluator->GetTree().SwapFlag(false);
            evaluator->Evaluate(scan, cPointEvaluator::DefaultCellSize, true, cPointEvaluator::DefaultMaximumDepth);
            evaluator->GetTree().SwapFlag(true);
        }
        // A background build still running leaves the map out of date; the next call tries again.
        if (!WaitForSearchTree(*evaluator, kEvaluatorWaitLimit))
            return;
        const cMeshDeviationReference reference(*evaluator, mirror);
        summary = ComputeFittedDeviation(scan, reference, tolerance, kDeviationRangeFactor, eDeviationVertices::All,
                                         theApp.m_ColourScheme, m_DeviationChunks);
    }
    else
    {
        const cShapeDeviationReference reference(*m_pResult);
        summary = ComputeFittedDeviation(scan, reference, tolerance, kDeviationRangeFactor, eDeviationVertices::All,
                                         theApp.m_ColourScheme, m_DeviationChunks);
    }
    if (m_Display.inTolerance)
        m_Display.inTolerance->put_Caption(CComBSTR(FormatDeviationSummary(summary.percentage).c_str()));
    // Set last, so that each early return above leaves the map to be computed by a later call.
    m_bDeviationUpToDate = true;
}
