// The N-points registration of the Align Interactively page: points picked along the view ray on
// the scan and on the CAD side, their numbered markers, and "Apply"/"Reset".
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/pointcloud/cnpointscollection.h"
#include "appservices/localise.h"
#include "fitting/registration/pointpairregistration.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/pages/ipagecontrols.h"
#include "render/glstateguards.h"
#include "render/overlay/windowglyphs.h"
#include "render/scene/glshapes.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/aligntocad/raypicking.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// Picked points never weld: every pick is a point of its own.
constexpr float kNoWelding = -0.1f;
// COLORREF keeps red in the low byte and blue in the third, so 0x00FA0000 is blue and 0x000000FA
// is red.
constexpr COLORREF kReferenceSphere = 0x00FA0000; // RGB(0, 0, 250)
constexpr COLORREF kScanSphere = 0x000000FA;      // RGB(250, 0, 0)
constexpr COLORREF kReferenceDigits = 0x00E60000; // RGB(0, 0, 230)
constexpr COLORREF kScanDigits = 0x000000E6;      // RGB(230, 0, 0)
constexpr std::int32_t kMarkerPixels = 10;
constexpr double kDigitHeight = 24.0;
constexpr float kDigitLineWidth = 4.0f;
// The spheres have a radius of 10 pixels, so an offset of 20 and -30 pixels anchors the digits
// outside the sphere they belong to.
constexpr LONG kDigitOffsetX = 20;
constexpr LONG kDigitOffsetY = -30;

} // namespace

// ---- Picking ----

void CPMPAlignToCADPage::PickPointAt(long x, long y, long keyFlags)
{
    if (m_Mode != kModeNPoints || !m_pTargetMesh)
        return;
    stPickHit hit;
    if (!PickAtPixel(x, y, (keyFlags & kCtrlHeld) != 0, (keyFlags & kShiftHeld) != 0, hit))
        return;
    // The snapshot comes before the push, so undoing a pick returns to the list without it.
    SaveUndo(kUndoPoints);
    // isRefPoint must be exactly 0 or 1, because UpdatePointButtons sums it to count the reference
    // points.
    m_PickedPoints.push_back({tVector3d(hit.vertex.GetPosition()), static_cast<std::uint8_t>(hit.onScan ? 0 : 1)});
    UpdatePointButtons();
    RefreshView(0);
}

// Returns false on a miss or when both restrictions are asked for, as no surface could satisfy the
// two together.
bool CPMPAlignToCADPage::PickAtPixel(long x, long y, bool referenceOnly, bool scanOnly, stPickHit& hit)
{
    hit = stPickHit{};
    CDocView* view = ActiveDocView();
    if (!view || (referenceOnly && scanOnly))
        return false;
    const cZDWTransformation& transformation = view->GetTransformation();
    // Right, up and towards the viewer: the view frame of the widget, inverted.
    tMatrix34d screen = cZDWidget::GetViewFrame(transformation);
    screen.Invert();
    const tVector3d direction = screen.GetAxisZ();
    tVector3d origin;
    transformation.ScreenToWorld(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), origin);
    tMatrix34d ray;
    BuildFrameFromDirection(ray, origin, direction, tVector3f(GetLeastAlignedAxisVector(direction)));
    // The frame was built in world space at the mouse position; its inverse takes world points
    // into the ray's own frame, which is what PickAlongRay expects.
    ray.Invert();
    // The restrictions turn into exclusions here: "reference only" skips the scan and "scan only"
    // skips the reference.
    hit = PickAlongRay(ray, referenceOnly, scanOnly);
    // PickAlongRay reports a miss by leaving the vertex of a default stPickHit untouched, so an
    // undefined x means nothing was hit.
    return !IsUndefinedFloat(hit.vertex.x);
}

// Takes a world-to-ray frame in metres and returns the hit in metres; the meshes themselves are
// tested in millimetres.
stPickHit CPMPAlignToCADPage::PickAlongRay(const tMatrix34d& rayFrame, bool skipScan, bool skipReference)
{
    tMatrix34d millimetres = rayFrame;
    // Rotation has no unit, so scaling the translation alone converts the frame: an offset of 0.05
    // m becomes 50 mm.
    millimetres.SetTranslation(rayFrame.GetTranslation() * kMillimetresPerMetre);
    tMatrix34d towards = rayFrame;
    towards.Invert();
    const stPickRay ray{millimetres, towards.GetAxisZ()};
    const tMatrix34d identity;
    // One running result passes through every mesh tested below, so the scan, the bodies and the
    // other meshes compete for a single hit.
    stRayHit best;

    cMesh* scan = m_pTargetMesh ? m_pTargetMesh->GetMesh() : nullptr;
    if (!skipScan && scan)
        PickMeshAlongRay(*scan, identity, ray, true, true, best);
    IZDDocument* document = ActiveController();
    if (!skipReference && document)
    {
        // The query gives null when the model is not a part; the bodies are then skipped, but the
        // shown meshes are still tested.
        if (CComQIPtr<IPartDoc> part{document->GetModel()})
        {
            CComVariant bodies;
            part->GetBodies2(-1, VARIANT_TRUE, &bodies);
            for (const CComPtr<IBody2>& body : ReadBodyArray(bodies))
            {
                cMesh tessellation;
                AddBodyTessellationToMesh(body, tessellation, -1.0f, 1.0f);
                PickMeshAlongRay(tessellation, identity, ray, false, false, best);
            }
        }
        // A scan whose feature is hidden or suppressed is not drawn, so it takes no pick.
        std::vector<stSceneObjectLocation> objects;
        document->GetShownSceneObjects(objects);
        for (const stSceneObjectLocation& entry : objects)
        {
            // The cast is null for scene objects that are not meshes. The target has to be left
            // out, or a pick restricted to the reference could land on the scan itself.
            auto* mesh = dynamic_cast<cMeshObject*>(entry.object);
            // An assembly component's scans lie at their component's placement.
            if (mesh && mesh != m_pTargetMesh && mesh->IsVisible() && mesh->GetMesh())
                PickMeshAlongRay(*mesh->GetMesh(), entry.location, ray, false, true, best);
        }
    }

    stPickHit hit;
    if (best.hit)
    {
        hit.vertex = tVertex<float>(best.position * static_cast<float>(1.0 / kMillimetresPerMetre));
        hit.vertex.SetNormal(best.normal);
        hit.triangle = best.triangle;
        hit.onScan = best.onScan;
    }
    return hit;
}

// ---- Registration ----

void CPMPAlignToCADPage::AlignByPoints()
{
    // One button serves both directions, and this flag decides whether a click registers or
    // resets.
    if (m_bRegistrationApplied)
    {
        // "Reset": the pose and the points from before the registration, whatever came since.
        if (m_pBeforeRegistration)
        {
            // Moving the snapshot into a local leaves the member empty, so the same reset cannot
            // run twice.
            const std::unique_ptr<stSnapshot> before = std::move(m_pBeforeRegistration);
            RestoreMesh(*before);
            m_PickedPoints = before->points;
        }
        m_bRegistrationApplied = false;
        ClearUndo();
        UpdatePointButtons();
        RefreshView(0);
        return;
    }
    if (!m_pTargetMesh || !m_pTargetMesh->GetMesh())
        return;
    cNPointsCollection basePoints, floatingPoints;
    const tVector3f up(0.0f, 0.0f, 1.0f);
    for (const stPickedPoint& picked : m_PickedPoints)
        (picked.isRefPoint ? basePoints : floatingPoints)
            .AddPoint(tVector3f(picked.point * kMillimetresPerMetre), up, 0, kNoWelding);
    // Two points would leave the rotation about the line through them open, so at least three are
    // needed.
    if (basePoints.GetVertexCount() < 3)
        return;
    tMatrix34d result;
    double rms = 0.0;
    // A failed registration returns before the flag, the undo snapshot or the scan has been
    // changed.
    if (!RegisterPointPairs(basePoints, floatingPoints, result, rms))
        return;
    // The pairs were registered in millimetres while the scene is in metres: a shift of 25 becomes
    // 0.025, and the rotation stays as it is.
    result.SetTranslation(result.GetTranslation() * (1.0 / kMillimetresPerMetre));

    m_bRegistrationApplied = true;
    SaveUndo(kUndoMesh);
    // Reset needs its own copy because a later pick calls SaveUndo again. It must be taken before
    // MoveScan to hold the old pose.
    m_pBeforeRegistration = std::make_unique<stSnapshot>(m_Undo);
    MoveScan(result, ActiveController());
    // Scan points travel with the scan so that their markers stay on its surface; reference points
    // keep their place.
    for (stPickedPoint& picked : m_PickedPoints)
        if (!picked.isRefPoint)
            picked.point = result.TransformPoint(picked.point);
    UpdatePointButtons();
    RefreshView(0);
}

void CPMPAlignToCADPage::UpdatePointButtons()
{
    std::size_t reference = 0;
    for (const stPickedPoint& picked : m_PickedPoints)
        reference += picked.isRefPoint;
    // Four reference points and three scan points leave Apply disabled; three of each enable it.
    const std::size_t scan = m_PickedPoints.size() - reference;
    // "Reset" stays at hand while a registration is applied, even with unpaired points picked since.
    SetEnabled(kPointsApply, m_bRegistrationApplied || (reference >= 3 && reference == scan));
    if (CComQIPtr<IPropertyManagerPageButton> button{m_Controls[kPointsApply]})
        button->put_Caption(CComBSTR(Localise(m_bRegistrationApplied ? L"Reset" : L"Apply")));
    // Clearing the list through ClearPickedPoints also drops the snapshot that Reset restores, so
    // removal waits until the registration is reset.
    SetEnabled(kRemoveAllPoints, !m_PickedPoints.empty() && !m_bRegistrationApplied);
}

// Also ends an applied registration without moving the scan back. FineAlign and the first step of
// a drag rely on this, since the stored pose no longer matches what Reset should undo.
void CPMPAlignToCADPage::ClearPickedPoints()
{
    m_PickedPoints.clear();
    m_bRegistrationApplied = false;
    m_pBeforeRegistration.reset();
    UpdatePointButtons();
}

// ---- Markers ----

void CPMPAlignToCADPage::DrawPointMarkers(const cZDWTransformation& view) const
{
    if (m_PickedPoints.empty())
        return;
    // Converting from pixels at each draw keeps the spheres the same size on screen at any zoom.
    const double radius = view.PixelsToWorldLength(kMarkerPixels);
    for (const stPickedPoint& picked : m_PickedPoints)
        DrawGLSphere(picked.point, radius, picked.isRefPoint ? kReferenceSphere : kScanSphere, false, true);

    const cGLTransformAttribState transforms;
    BeginWindowOverlayGL();
    // Each side counts on its own: picks in the order reference, scan, reference are numbered 1,
    // 1, 2, so equal numbers show which points belong together.
    std::uint32_t counters[2] = {1, 1};
    for (const stPickedPoint& picked : m_PickedPoints)
    {
        std::int32_t x = 0, y = 0;
        view.WorldToScreen(picked.point, x, y);
        std::uint32_t& counter = counters[picked.isRefPoint ? 1 : 0];
        DrawNumberGlyphsGL(counter++, POINT{x + kDigitOffsetX, y + kDigitOffsetY}, kDigitHeight,
                           picked.isRefPoint ? kReferenceDigits : kScanDigits, kDigitLineWidth);
    }
    EndWindowOverlayGL();
}
