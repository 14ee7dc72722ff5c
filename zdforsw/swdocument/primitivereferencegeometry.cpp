/*
 * Turns a fitted cylinder, cone or sphere into host reference geometry, with an optional revolved
 * body, by driving cReferenceBuilder through a fixed sequence. Begin finds the target part and the
 * transform into it; AddPlane then fills m_Planes, whose order the later steps index;
 * DrawAndRevolve sketches on the first plane; InsertAxis and InsertPoint select earlier results by
 * name; Finish groups and hides what was made. Cylinder and cone share BuildAxisReferences and
 * differ in what they hand it, while the sphere runs its own sequence with a third plane and a
 * point.
 */
#include "zdforsw/swdocument/primitivereferencegeometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "primitives/shapes/stccone.h"
#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/stcsphere.h"
#include "zdforsw/swdocument/hostentityselection.h"
#include "zdforsw/swdocument/hostreferenceplanes.h"
#include "zdforsw/swdocument/sketchcoincidence.h"
#include "zdforsw/swdocument/targetlookup.h"

namespace
{

// The profile of a body of revolution, in part coordinates: a cylinder's or cone's centre line
// pt1 -> pt2 and generator pt3 -> pt4, or a sphere's centre line pt1 -> pt2 and half circle from
// pt3 (the pole pt2) to pt4 through pt5.
struct stProfile
{
    bool sphere = false;
    // Set for cylinders, whose generator is parallel to the centre line. A cone's slanted
    // generator would contradict the parallel relation.
    bool cylinderRelations = false;
    tVector3d pt1, pt2, pt3, pt4, pt5;
};

struct stHostName
{
    // Empty when the host made no such feature; SelectEach then passes the item over.
    std::wstring name;
    const wchar_t* type;
    bool existing;
};

// One builder call: the active document, its target part and the names made so far.
class cReferenceBuilder
{
public:
    explicit cReferenceBuilder(CComPtr<ISldWorks> application) : m_Application(std::move(application)) {}

    // The active document and its target part; false (nothing changed) without one.
    bool Begin()
    {
        CComPtr<IDispatch> active;
        if (m_Application)
            m_Application->get_ActiveDoc(&active);
        m_Document = CComQIPtr<IModelDoc2>(active);
        if (!m_Document)
            return false;
        m_Target = GetPrimitiveTargetDocument(m_Document, m_Placement, m_Component);
        if (!m_Target)
            return false;
        // Comes after both tests, so a failed Begin leaves the user's selection as it was.
        m_Document->ClearSelection2(VARIANT_TRUE);
        m_Part = CComQIPtr<IModelDoc2>(m_Target);
        CComPtr<IDispatch> sketches, extension, features;
        m_Document->get_SketchManager(&sketches);
        m_Document->get_Extension(&extension);
        m_Document->get_FeatureManager(&features);
        m_Sketches = CComQIPtr<ISketchManager>(sketches);
        m_Extension = CComQIPtr<IModelDocExtension>(extension);
        m_Features = CComQIPtr<IFeatureManager>(features);
        // The placement takes part coordinates to the active document's, so its inverse brings the
        // shape into the part: with a component shifted by (10, 0, 0), a point at (12, 0, 0)
        // becomes (2, 0, 0).
        m_ToPart = m_Placement;
        m_ToPart.Invert();
        return true;
    }

    tVector3d PointInPart(const tVector3d& p) const { return m_ToPart.TransformPoint(p); }
    tVector3d DirectionInPart(const tVector3d& v) const { return m_ToPart.RotateVector(v); }

    // A reference plane through origin; false when none can be had. The first one's frame maps
    // the profile into its sketch.
    bool AddPlane(const tVector3d& origin, const tVector3d& normal, const tVector3d& direction, double width,
                  double height)
    {
        cPlane plane;
        plane.Set(origin, normal, direction, width, height);
        std::wstring name;
        bool existing = false;
        tMatrix34d local;
        if (!GetOrCreateHostRefPlane(m_Application, m_Document, m_Target, m_Component, plane, L"Plane", name, existing,
                                     local, nullptr))
            return false;
        if (m_Planes.empty())
            m_Sketch = local;
        m_Planes.push_back({existing ? name : QualifyNameForComponent(name, m_Component), L"PLANE", existing});
        return true;
    }

    // Needs at least one successful AddPlane. Selection steers the host: the selected plane
    // receives the sketch, then the selected centre line becomes the axis of revolution.
    void DrawAndRevolve(const stProfile& profile, bool createSolid)
    {
        auto local = [this](const tVector3d& p) {
            tVector3d q = m_Sketch.TransformPoint(p);
            // The points lie on the plane up to rounding; clearing z removes that residue so the
            // segments are drawn flat in the sketch.
            q.z = 0.0;
            return q;
        };
        const tVector3d pt1 = local(profile.pt1), pt2 = local(profile.pt2), pt3 = local(profile.pt3),
                        pt4 = local(profile.pt4), pt5 = local(profile.pt5);
        SelectHostEntity(m_Extension, m_Planes.front().name, L"PLANE", false);
        VARIANT_BOOL snapping = VARIANT_TRUE;
        // With inference on, the host can snap line ends to nearby geometry and shift the computed
        // profile. The setting is read first so that it can be put back once the sketch is closed.
        if (!profile.sphere)
        {
            m_Application->GetUserPreferenceToggle(swSketchInference, &snapping);
            m_Application->SetUserPreferenceToggle(swSketchInference, VARIANT_FALSE);
        }
        // Taken before the sketch opens, so that the sketch is the feature GetNewFeatureName finds
        // beyond this count.
        const long featuresBefore = GetHostFeatureCount(m_Part);
        if (m_Sketches)
        {
            m_Sketches->InsertSketch(VARIANT_TRUE);
            if (profile.sphere)
                DrawSphereProfile(pt1, pt2, pt3, pt4, pt5);
            else
                DrawLineProfile(pt1, pt2, pt3, pt4, createSolid, profile.cylinderRelations);
            // InsertSketch toggles: the first call opened the sketch on the selected plane, this
            // one closes it so that it can be revolved.
            m_Sketches->InsertSketch(VARIANT_TRUE);
        }
        if (!profile.sphere)
            m_Application->SetUserPreferenceToggle(swSketchInference, snapping);
        const std::wstring sketchName = GetNewFeatureName(m_Part, featuresBefore);
        // Both draw methods create the centre line first, which is why it is Line1; drawing
        // another line ahead of it would revolve the profile about the wrong segment.
        SelectHostEntity(m_Extension, QualifyNameForComponent(L"Line1@" + sketchName, m_Component), L"EXTSKETCHSEGMENT",
                         false);
        CComPtr<IDispatch> revolve;
        // A full turn of 2 * pi radians in one direction. When both a surface and a solid are
        // requested, createSolid decides and one solid is asked for.
        if (m_Features)
            m_Features->FeatureRevolve2(VARIANT_TRUE, createSolid ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_FALSE,
                                        VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, 0, 2 * std::numbers::pi, 0.0,
                                        VARIANT_FALSE, VARIANT_FALSE, 0.01, 0.01, 0, 0.0, 0.0, VARIANT_TRUE,
                                        VARIANT_TRUE, VARIANT_TRUE, &revolve);
    }

    // The axis where the first two planes meet.
    void InsertAxis()
    {
        SelectHostEntity(m_Extension, m_Planes[0].name, L"PLANE", false);
        SelectHostEntity(m_Extension, m_Planes[1].name, L"PLANE", true);
        const long featuresBefore = GetHostFeatureCount(m_Part);
        VARIANT_BOOL made = VARIANT_FALSE;
        m_Document->InsertAxis2(VARIANT_TRUE, &made);
        m_Axis = {NewFeatureSelectionName(featuresBefore), L"AXIS", false};
    }

    // The point where the axis meets the third plane.
    void InsertPoint()
    {
        SelectHostEntity(m_Extension, m_Axis.name, L"AXIS", false);
        SelectHostEntity(m_Extension, m_Planes[2].name, L"PLANE", true);
        const long featuresBefore = GetHostFeatureCount(m_Part);
        CComVariant points;
        constexpr long swRefPointIntersection = 6;
        if (m_Features)
            m_Features->InsertReferencePoint(swRefPointIntersection, 0, 0.0, 1, &points);
        m_Point = {NewFeatureSelectionName(featuresBefore), L"DATUMPOINT", false};
    }

    // Groups, selects and hides: planes 1 and 2, the axis, plane 3 and the point as there are.
    void Finish(const std::wstring& folderName, bool hideAxis)
    {
        m_Document->ClearSelection2(VARIANT_TRUE);
        std::vector<stHostName> made = {m_Planes[0], m_Planes[1], m_Axis};
        if (m_Planes.size() > 2)
            made.insert(made.end(), {m_Planes[2], m_Point});
        if (!folderName.empty())
        {
            SelectEach(made, [](const stHostName&) { return true; });
            CComPtr<IDispatch> folder;
            constexpr long swFeatureTreeFolder_Containing = 2;
            if (m_Features)
                m_Features->InsertFeatureTreeFolder2(swFeatureTreeFolder_Containing, &folder);
            if (CComQIPtr<IFeature> named(folder); named)
                named->put_Name(CComBSTR(folderName.c_str()));
            // Matters when the planes were all reused: the next SelectEach may then select
            // nothing, and an axis still selected here would be hidden by BlankRefGeom.
            m_Document->ClearSelection2(VARIANT_TRUE);
        }
        SelectEach(made, [&](const stHostName& item) {
            return std::wstring(item.type) == L"PLANE" || (hideAxis && std::wstring(item.type) == L"AXIS");
        });
        m_Document->BlankRefGeom();
    }

private:
    // The selection name of the feature an insertion just made; empty when it made none.
    std::wstring NewFeatureSelectionName(long featuresBefore) const
    {
        const std::wstring name = GetNewFeatureName(m_Part, featuresBefore);
        return name.empty() ? name : QualifyNameForComponent(name, m_Component);
    }

    // Selects the items that were made here (not the user's planes) and pass the test, the first
    // replacing the selection.
    template <typename Test>
    void SelectEach(const std::vector<stHostName>& items, Test&& test)
    {
        // Turns true at the first item actually selected, not the first in the list: with plane 1
        // reused and plane 2 new, plane 2 replaces the old selection and later items are appended.
        bool append = false;
        for (const stHostName& item : items)
            if (!item.existing && !item.name.empty() && test(item))
            {
                SelectHostEntity(m_Extension, item.name, item.type, append);
                append = true;
            }
    }

    CComPtr<ISketchSegment> Line(bool centre, const tVector3d& a, const tVector3d& b)
    {
        CComPtr<ISketchSegment> segment;
        if (centre)
            m_Sketches->CreateCenterLine(a.x, a.y, a.z, b.x, b.y, b.z, &segment);
        else
            m_Sketches->CreateLine(a.x, a.y, a.z, b.x, b.y, b.z, &segment);
        return segment;
    }

    void DrawLineProfile(const tVector3d& pt1, const tVector3d& pt2, const tVector3d& pt3, const tVector3d& pt4,
                         bool closed, bool relations)
    {
        const CComPtr<ISketchSegment> s1 = Line(true, pt1, pt2), s2 = Line(false, pt3, pt4);
        CComPtr<ISketchSegment> s3, s4;
        if (closed)
        {
            // A solid needs a closed outline, so lines at both ends join the axis to the
            // generator; a surface keeps the generator alone.
            s3 = Line(false, pt1, pt3);
            s4 = Line(false, pt2, pt4);
            // MergeCloseSketchPoints divides by 1000, so line ends less than 0.000001 apart in
            // sketch coordinates are made coincident.
            MergeCloseSketchPoints(m_Document, 0.001);
        }
        if (!relations)
            return;
        CComPtr<ISketchRelationManager> manager;
        if (const CComPtr<ISketch> sketch = ActiveSketch())
            sketch->get_RelationManager(&manager);
        // The fixed centre line is the anchor the other relations refer to. With a null manager or
        // segment AddSketchRelation returns false and the drawn lines stay as they are.
        AddSketchRelation(manager, {s1.p}, swConstraintType_FIXED);
        AddSketchRelation(manager, {s1.p, s2.p}, swConstraintType_PARALLEL);
        if (closed)
        {
            AddSketchRelation(manager, {s1.p, s3.p}, swConstraintType_PERPENDICULAR);
            AddSketchRelation(manager, {s1.p, s4.p}, swConstraintType_PERPENDICULAR);
        }
    }

    void DrawSphereProfile(const tVector3d& centre, const tVector3d& pole, const tVector3d& start, const tVector3d& end,
                           const tVector3d& through)
    {
        Line(true, centre, pole);
        CComPtr<ISketchSegment> arc;
        // The start and end are opposite poles, so the third point settles which half is drawn:
        // for centre (0, 0) and radius 2, the arc goes from (0, 2) through (2, 0) to (0, -2).
        m_Sketches->Create3PointArc(start.x, start.y, start.z, end.x, end.y, end.z, through.x, through.y, through.z,
                                    &arc);
    }

    CComPtr<ISketch> ActiveSketch() const
    {
        CComPtr<ISketch> sketch;
        m_Sketches->get_ActiveSketch(&sketch);
        return sketch;
    }

    CComPtr<ISldWorks> m_Application;
    CComPtr<IModelDoc2> m_Document;
    CComPtr<IPartDoc> m_Target;
    CComPtr<IModelDoc2> m_Part;
    CComPtr<ISketchManager> m_Sketches;
    CComPtr<IModelDocExtension> m_Extension;
    CComPtr<IFeatureManager> m_Features;
    tMatrix34d m_Placement, m_ToPart, m_Sketch;
    std::wstring m_Component;
    // Order carries meaning: 0 holds the sketch, 0 and 1 meet in the axis, 2 cuts that axis in the
    // point.
    std::vector<stHostName> m_Planes;
    stHostName m_Axis{{}, L"AXIS", false};
    stHostName m_Point{{}, L"DATUMPOINT", false};
};

tVector3d UnitOf(tVector3d v)
{
    v.Normalize();
    return v;
}

// The two planes through an axis and, on request, the revolved body, then the axis, folder and
// hiding: the common course of the cylinder and the cone. The generator runs from radius from
// basePoint to otherRadius from otherPoint.
bool BuildAxisReferences(cReferenceBuilder& builder, const tVector3d& basePoint, const tVector3d& axis, double radius,
                         double length, const tVector3d& otherPoint, double otherRadius, bool cylinderRelations,
                         bool createSurface, bool createSolid, const std::wstring& folderName)
{
    // Crossing with the least aligned coordinate axis keeps the product well away from zero
    // length. For axis (0, 0, 1) and X picked, p1Normal is (0, -1, 0) and vecTangent (1, 0, 0).
    const tVector3d p1Normal = UnitOf(CrossProduct(GetLeastAlignedAxisVector(axis), axis));
    const tVector3d vecTangent = UnitOf(CrossProduct(axis, p1Normal));
    if (!builder.AddPlane(basePoint, p1Normal, vecTangent, radius, length))
        return false;
    if (createSurface || createSolid)
    {
        stProfile profile;
        profile.cylinderRelations = cylinderRelations;
        // For base (0, 0, 0), axis (0, 0, 1), tangent (1, 0, 0), radius 2 and length 5, a cylinder
        // gives pt2 (0, 0, 5), pt3 (2, 0, 0) and pt4 (2, 0, 5).
        profile.pt1 = basePoint;
        profile.pt2 = basePoint + axis * length;
        profile.pt3 = basePoint + vecTangent * radius;
        profile.pt4 = otherPoint + vecTangent * otherRadius;
        builder.DrawAndRevolve(profile, createSolid);
    }
    // Also contains the axis, but turned 90 degrees about it, so the two planes intersect exactly
    // there.
    if (!builder.AddPlane(basePoint, vecTangent, -p1Normal, radius, length))
        return false;
    builder.InsertAxis();
    builder.Finish(folderName, false);
    return true;
}

} // namespace

bool CreateHostCylinderReferences(const ST_CCylinder& shape, bool createSurface, bool createSolid,
                                  std::wstring folderName, CComPtr<ISldWorks> application)
{
    cReferenceBuilder builder(std::move(application));
    if (!builder.Begin())
        return false;
    const tCylinder<double>& cylinder = shape.GetCylinder();
    const tVector3d basePoint = builder.PointInPart(cylinder.axisPoint);
    const tVector3d axis = builder.DirectionInPart(cylinder.direction);
    return BuildAxisReferences(builder, basePoint, axis, cylinder.radius, cylinder.length,
                               basePoint + axis * cylinder.length, cylinder.radius, true, createSurface, createSolid,
                               folderName);
}

bool CreateHostConeReferences(const ST_CCone& shape, bool createSurface, bool createSolid, std::wstring folderName,
                              CComPtr<ISldWorks> application)
{
    cReferenceBuilder builder(std::move(application));
    if (!builder.Begin())
        return false;
    const tCone<double>& cone = shape.GetCone();
    const tVector3d apex = builder.PointInPart(cone.apex);
    const tVector3d direction = builder.DirectionInPart(cone.direction);
    const double t = std::tan(cone.halfAngle);
    // The base is the far disc, and the axis is reversed to run back towards the apex. With t =
    // 0.5, startOffset 1 and length 3, the base lies 4 from the apex with radius 2, the other end
    // 1 from it with radius 0.5.
    const tVector3d basePoint = apex + direction * (cone.startOffset + cone.length);
    const tVector3d otherPoint = apex + direction * cone.startOffset;
    return BuildAxisReferences(builder, basePoint, -direction, t * (cone.startOffset + cone.length), cone.length,
                               otherPoint, t * cone.startOffset, false, createSurface, createSolid, folderName);
}

bool CreateHostSphereReferences(const ST_CSphere& shape, bool createSurface, bool createSolid, std::wstring folderName,
                                CComPtr<ISldWorks> application)
{
    cReferenceBuilder builder(std::move(application));
    if (!builder.Begin())
        return false;
    const tVector3d centre = builder.PointInPart(shape.GetSphere().centre);
    const double r = shape.GetSphere().radius;
    // A sphere has no direction of its own, so the part's coordinate axes serve and the centre
    // alone is transformed.
    const tVector3d axis(0, 1, 0), vecTangent(1, 0, 0), planeNormal(0, 0, 1);
    if (!builder.AddPlane(centre, planeNormal, vecTangent, r, r))
        return false;
    if (createSurface || createSolid)
    {
        stProfile profile;
        profile.sphere = true;
        profile.pt1 = centre;
        profile.pt2 = centre + axis * r;
        profile.pt3 = profile.pt2;
        profile.pt4 = centre - axis * r;
        profile.pt5 = centre + vecTangent * r;
        builder.DrawAndRevolve(profile, createSolid);
    }
    // These planes face X and Y. The first two planes meet in a line along Y through the centre,
    // and the third cuts it there. A failure of the second skips the third.
    if (!builder.AddPlane(centre, vecTangent, -planeNormal, r, r) || !builder.AddPlane(centre, axis, vecTangent, r, r))
        return false;
    builder.InsertAxis();
    builder.InsertPoint();
    builder.Finish(folderName, true);
    return true;
}
