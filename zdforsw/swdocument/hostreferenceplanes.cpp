/*
 * Turns a computed plane into a reference plane of the host part and, on request, covers it with a
 * planar surface. CreateHostReferencePlane resolves the target part, maps the shape's plane into
 * part coordinates and passes it to GetOrCreateHostRefPlane, which tries the picked plane, then
 * the standard planes, then three points. The matrix that comes back carries the rectangle's
 * corners into the plane's sketch, where the outline is drawn and surfaced. Much of this works
 * through the host's current selection, so the order of selecting, clearing and inserting matters.
 */
#include "zdforsw/swdocument/hostreferenceplanes.h"

#include <cfloat>
#include <cmath>

#include "appservices/localise.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "polylines/geometryutilities.h"
#include "primitives/shapes/stcplane.h"
#include "zdforsw/swdocument/hostdatahelpers.h"
#include "zdforsw/swdocument/hostentityselection.h"
#include "zdforsw/swdocument/sketchcoincidence.h"
#include "zdforsw/swdocument/targetlookup.h"

namespace
{

constexpr long kDistanceConstraint = 8;
constexpr long kFlipOption = 256;

struct stStandardPlaneNames
{
    std::wstring front, top, right;
};

// For unit vectors the squared cross product is the squared sine of the angle, so the limit allows
// about 1.5e-8 radians. Opposite directions pass too; callers work out the sign themselves.
bool IsParallel(const tVector3d& n, const tVector3d& a) { return CrossProduct(n, a).LengthSquared() < DBL_EPSILON; }

stStandardPlaneNames FindStandardPlanes(IPartDoc* targetPart)
{
    stStandardPlaneNames names;
    CComQIPtr<IModelDoc2> model(targetPart);
    CComPtr<IDispatch> next;
    if (model)
        model->FirstFeature(&next);
    // The slots follow tree order, so the first three planes found fill front, top and right. A
    // part with fewer leaves the remaining names empty.
    std::wstring* slots[] = {&names.front, &names.top, &names.right};
    int found = 0;
    while (next && found < 3)
    {
        CComQIPtr<IFeature> feature(next);
        // Released before the pointer is reused as an output argument below; the feature variable
        // keeps its own reference, so the walk can still ask it for its successor.
        next.Release();
        if (!feature)
            break;
        CComBSTR type;
        feature->GetTypeName2(&type);
        if (type && std::wstring(type, type.Length()) == L"RefPlane")
        {
            CComBSTR name;
            feature->get_Name(&name);
            *slots[found++] = name ? std::wstring(name, name.Length()) : std::wstring();
        }
        feature->GetNextFeature(&next);
    }
    return names;
}

// Names a new plane feature, reads back the name the host kept, selects the plane by it and lets
// the host refresh; the name read back.
std::wstring AdoptNewPlane(IFeature* feature, const std::wstring& baseName, IModelDoc2* document,
                           IModelDocExtension* extension, const std::wstring& componentName)
{
    // The host may refuse or alter the requested name, so the name is read back and the selection
    // uses that one. The component qualification goes only into the selection text; the returned
    // name stays unqualified.
    feature->put_Name(CComBSTR(baseName.c_str()));
    CComBSTR kept;
    feature->get_Name(&kept);
    const std::wstring name = kept ? std::wstring(kept, kept.Length()) : baseName;
    SelectHostEntity(extension, QualifyNameForComponent(name, componentName), L"PLANE", false);
    document->GraphicsRedraw2();
    return name;
}

tMatrix34d ModelToFrame(const tVector3d& origin, const tVector3d& z, const tVector3d& y)
{
    tMatrix34d frame;
    BuildLocalFrame(frame, origin, z, y);
    // The built frame leads from local to model coordinates; its inverse takes model points into
    // the frame, which is the direction the sketch code needs.
    frame.Invert();
    return frame;
}

// The host plane's own sketch frame, from its transform: false, nothing written, for an object
// that is no plane.
bool HostPlaneFrame(IDispatch* planeObject, ISldWorks* application, tMatrix34d& matLocal)
{
    CComQIPtr<IRefPlane> refPlane(planeObject);
    CComPtr<IMathTransform> transform;
    if (refPlane)
        refPlane->get_Transform(&transform);
    if (!transform)
        return false;
    CComPtr<IDispatch> utilityObject;
    if (application)
        application->GetMathUtility(&utilityObject);
    CComQIPtr<IMathUtility> utility(utilityObject);
    const double origin[3] = {0, 0, 0}, unitZ[3] = {0, 0, 1}, unitY[3] = {0, 1, 0};
    // The host transform is applied to points only, so directions come from differences. With a
    // pure shift by (0, 0, 5) the origin goes to (0, 0, 5) and the Z tip to (0, 0, 6), leaving (0,
    // 0, 1). Normalising then removes any scale.
    const tVector3d o = TransformPointBySwTransform(origin, transform, utility);
    tVector3d z = TransformPointBySwTransform(unitZ, transform, utility) - o;
    tVector3d yAxis = TransformPointBySwTransform(unitY, transform, utility) - o;
    z.Normalize();
    yAxis.Normalize();
    matLocal = ModelToFrame(o, z, yAxis);
    return true;
}

} // namespace

cPlane MapPlaneIntoPart(const cPlane& plane, const tMatrix34d& placement)
{
    tMatrix34d toPart = placement;
    // The placement leads from the part to the document, so its inverse is applied. The origin
    // takes the full transform, while the normal and X direction are only rotated; width and
    // height pass through unchanged.
    toPart.Invert();
    cPlane mapped;
    mapped.Set(toPart.TransformPoint(plane.GetOrigin()), toPart.RotateVector(plane.GetNormal()),
               toPart.RotateVector(plane.GetXDirection()), plane.GetWidth(), plane.GetHeight());
    return mapped;
}

int GetOrCreateHostRefPlane(CComPtr<ISldWorks> application, CComPtr<IModelDoc2> document, CComPtr<IPartDoc> targetPart,
                            const std::wstring& componentName, const cPlane& plane, const std::wstring& baseName,
                            std::wstring& RefPlaneName, bool& bIsSystemPlane, tMatrix34d& matLocal,
                            const stHostPlaneRef* reference)
{
    if (!document)
        return 0;
    bIsSystemPlane = false;
    CComPtr<IDispatch> extensionObject;
    document->get_Extension(&extensionObject);
    CComQIPtr<IModelDocExtension> extension(extensionObject);
    const stStandardPlaneNames standard = FindStandardPlanes(targetPart);

    const tVector3d n = plane.GetNormal();
    const double d = plane.GetD();
    bool matched = false, negative = false;
    double offset = 0.0;
    tVector3d yDirection;
    std::wstring existing;
    // Does nothing once a plane has matched, so a picked reference wins over the standard planes.
    // The offset is the plane's coordinate along the axis, with d taken as the constant in n.x + d
    // = 0: at z = 0.02, normal (0, 0, 1) has d = -0.02 and normal (0, 0, -1) has d = 0.02, and
    // both give 0.02.
    const auto standardCase = [&](const tVector3d& axis, const std::wstring& name, const tVector3d& y) {
        if (matched || !IsParallel(n, axis))
            return;
        matched = true;
        negative = n.Dot(axis) < 0;
        offset = negative ? d : -d;
        existing = name;
        yDirection = y;
    };
    // A picked plane that is not parallel to the wanted one is passed over, and the standard
    // planes are still tried.
    const bool fromReference = reference && reference->valid && IsParallel(n, reference->normal);
    if (fromReference)
    {
        matched = true;
        // Signed distance from the picked plane along its own normal: with normal (0, 0, 1), point
        // (0, 0, 0.01) and an origin at z = 0.04 it is 0.03.
        offset = reference->normal.Dot(plane.GetOrigin()) - reference->normal.Dot(reference->point);
        negative = offset < 0;
        existing = reference->name ? std::wstring(reference->name, reference->name.Length()) : std::wstring();
        yDirection = GetLeastAlignedAxisVector(reference->normal);
    }
    standardCase(tVector3d(0, 0, 1), standard.front, tVector3d(0, 1, 0));
    standardCase(tVector3d(1, 0, 0), standard.right, tVector3d(0, 1, 0));
    standardCase(tVector3d(0, 1, 0), standard.top, tVector3d(0, 0, -1));

    if (matched)
    {
        RefPlaneName = QualifyNameForComponent(existing, componentName);
        // The existing plane must be selected before InsertRefPlane, which takes its reference
        // from the selection.
        SelectHostEntity(extension, RefPlaneName, L"PLANE", false);
        CComPtr<IDispatch> hostPlane;
        // Looked up inside the part itself, hence the name without component qualification.
        if (fromReference && targetPart)
            targetPart->FeatureByName(CComBSTR(existing.c_str()), &hostPlane);
        if (std::abs(offset) > FLT_EPSILON)
        {
            long constraint = kDistanceConstraint;
            // The distance is passed as a positive number and the side as an option bit: an offset
            // of -0.005 becomes 0.005 with constraint 8 + 256 = 264.
            if (offset < 0)
            {
                constraint += kFlipOption;
                offset = -offset;
            }
            CComPtr<IDispatch> managerObject, made;
            document->get_FeatureManager(&managerObject);
            if (CComQIPtr<IFeatureManager> manager(managerObject); manager)
                manager->InsertRefPlane(constraint, offset, 0, 0.0, 0, 0.0, &made);
            RefPlaneName = baseName;
            CComQIPtr<IFeature> feature(made);
            // Without a new plane the selection is whatever the host left: callers must not
            // sketch on it.
            if (!feature)
                return 0;
            RefPlaneName = AdoptNewPlane(feature, baseName, document, extension, componentName);
            // From here the sketch frame has to be read from the new offset plane, not from the
            // picked one it was built on.
            hostPlane = made;
        }
        else
            bIsSystemPlane = true;
        // A picked plane's sketch frame is the host's own, which the offset plane keeps; nothing
        // about it follows from its normal alone.
        if (fromReference && HostPlaneFrame(hostPlane, application, matLocal))
            return 1;
        double foot[3] = {0, 0, 0};
        const float modelOrigin[3] = {0, 0, 0};
        // The frame's origin is the model origin projected onto the plane. For a standard plane,
        // negative means that n opposes the axis, so -n turns the frame's Z back along the axis.
        plane.ProjectPoint(modelOrigin, foot);
        matLocal = ModelToFrame(tVector3d(foot[0], foot[1], foot[2]), negative ? -n : n, yDirection);
        return 1;
    }

    document->ClearSelection2(VARIANT_TRUE);
    const tVector3d c = plane.GetOrigin();
    const tVector3d x = plane.GetXDirection();
    const tVector3d y = plane.GetYDirection();
    // The three points are the centre and the middles of two adjacent edges, so the directions
    // from the first to the others are the plane's X and Y. A width of 0.2 puts the second point
    // 0.1 from the centre.
    const tVector3d p2 = c + x * (0.5 * plane.GetWidth());
    const tVector3d p3 = c + y * (0.5 * plane.GetHeight());
    const double p1Values[3] = {c.x, c.y, c.z}, p2Values[3] = {p2.x, p2.y, p2.z}, p3Values[3] = {p3.x, p3.y, p3.z};
    CComPtr<IDispatch> made;
    document->CreatePlaneFixed2(p1Values, p2Values, p3Values, VARIANT_FALSE, &made);
    if (!made)
        return 0;
    CComQIPtr<IFeature> feature(made);
    RefPlaneName = baseName;
    if (!feature)
        return 0;
    RefPlaneName = AdoptNewPlane(feature, baseName, document, extension, componentName);

    HostPlaneFrame(made, application, matLocal);
    return 1;
}

bool CreateHostReferencePlane(const ST_CPlane& shape, bool makeSurface, const std::wstring& baseName,
                              CComPtr<ISldWorks> application, const stHostPlaneRef* reference)
{
    CComPtr<IDispatch> active;
    if (application)
        application->get_ActiveDoc(&active);
    CComQIPtr<IModelDoc2> document(active);
    if (!document)
        return false;
    tMatrix34d placement;
    std::wstring componentName;
    const CComPtr<IPartDoc> target = GetPrimitiveTargetDocument(document, placement, componentName);
    if (!target)
        return false;
    // Inside an assembly the active document and the edited part differ: sketching and selection
    // go through the document, while features are counted and renamed in the part.
    CComQIPtr<IModelDoc2> partModel(target);
    CComPtr<IDispatch> sketchObject, extensionObject;
    document->get_SketchManager(&sketchObject);
    document->get_Extension(&extensionObject);
    CComQIPtr<ISketchManager> sketches(sketchObject);
    CComQIPtr<IModelDocExtension> extension(extensionObject);

    const cPlane plane = MapPlaneIntoPart(shape.GetPlane(), placement);
    std::wstring RefPlaneName;
    bool bIsSystemPlane = false;
    tMatrix34d matLocal;
    if (!GetOrCreateHostRefPlane(application, document, target, componentName, plane, baseName, RefPlaneName,
                                 bIsSystemPlane, matLocal, reference))
        return false;
    if (!makeSurface)
        return true;

    const tVector3d o = plane.GetOrigin();
    const tVector3d x = plane.GetXDirection() * plane.GetWidth();
    const tVector3d y = plane.GetYDirection() * plane.GetHeight();
    // Width and height are not halved here, so a width of 0.1 gives a rectangle 0.2 wide. The
    // corners run around the outline, starting at minus X, plus Y.
    tVector3d corners[4] = {o - x + y, o - x - y, o + x - y, o + x + y};
    for (tVector3d& corner : corners)
    {
        corner = matLocal.TransformPoint(corner);
        // Drops the rounding remainder left by the transform, so that the lines lie exactly in the
        // sketch plane.
        corner.z = 0.0;
    }
    // A reused plane's name is already qualified, while a new plane's name is not; qualifying both
    // would add the component twice.
    SelectHostEntity(extension, bIsSystemPlane ? RefPlaneName : QualifyNameForComponent(RefPlaneName, componentName),
                     L"PLANE", false);
    VARIANT_BOOL snapping = VARIANT_TRUE;
    application->GetUserPreferenceToggle(swSketchInference, &snapping);
    // With inference on, the host could snap line ends to nearby geometry and distort the
    // rectangle. The earlier setting is put back once the surface has been attempted.
    application->SetUserPreferenceToggle(swSketchInference, VARIANT_FALSE);
    if (sketches)
    {
        sketches->InsertSketch(VARIANT_TRUE);
        document->ClearSelection2(VARIANT_TRUE);
        // Corner index pairs that close the loop 0-1-2-3; the last two edges are drawn in the
        // opposite sense, which leaves the outline the same.
        const int lines[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
        for (const auto& line : lines)
        {
            const tVector3d &a = corners[line[0]], &b = corners[line[1]];
            CComPtr<ISketchSegment> segment;
            sketches->CreateLine(a.x, a.y, a.z, b.x, b.y, b.z, &segment);
        }
    }
    MergeCloseSketchPoints(document, 0.001);
    // Counted after the sketch is drawn and directly before the surface is inserted, so that an
    // increase points to the surface and not to the plane or sketch.
    const long featuresBefore = GetHostFeatureCount(partModel);
    VARIANT_BOOL surfaced = VARIANT_FALSE;
    document->InsertPlanarRefSurface(&surfaced);
    application->SetUserPreferenceToggle(swSketchInference, snapping);
    // Only the surface just made is renamed, never a feature the user had.
    if (surfaced != VARIANT_FALSE && !GetNewFeatureName(partModel, featuresBefore).empty())
    {
        CComPtr<IFeature> newest;
        partModel->IFeatureByPositionReverse(0, &newest);
        if (newest)
            newest->put_Name(CComBSTR(Localise(L"SurfacePlane")));
    }
    document->ClearSelection2(VARIANT_TRUE);
    return true;
}
