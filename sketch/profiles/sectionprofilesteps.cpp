/*
 * Marks mesh regions, builds frames for section planes, measures section polylines or moves them
 * between frames, and turns a curve type into a creation call on a target. No function keeps state
 * between calls; results live in the mesh's marks, the output collection or the target.
 * CreateSectionCurve drives the private helpers: an automatic type is settled by comparing a line
 * fit with an arc fit, looked up as a request and passed on. Keeping the present curve leaves that
 * path before the sections are read.
 */
#include "sketch/profiles/sectionprofilesteps.h"

#include <cfloat>
#include <numbers>

#include "appkernel/core/containers/trecordview.h"
#include "fitting/sectionfitting.h"
#include "polylines/meshregionmarks.h"
#include "sketch/stream/curvetypeguids.h"

namespace sectionprofiles
{
void MarkSelectedRegions(cMesh& mesh, const tTriangleSelection& selection, bool withVertices)
{
    if (!mesh.GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    // Old triangle marks go before new ones are set, so earlier selections leave no trace; without
    // withVertices the old vertex marks are not cleared.
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        triangles[i].ClearMark();
    if (withVertices)
        mesh.ClearAllVertexMarks();
    for (std::uint32_t index : selection)
    {
        if (index >= triangles.GetCount())
            continue;
        const std::uint32_t label = triangles[index].GetRegion();
        if (withVertices)
            MarkRegionWithLabel(mesh, label);
        else
            MarkTrianglesWithLabel(mesh, label);
    }
}

tVector3d AcrossDirection(const tVector3d& n)
{
    // For a unit n the smallest component is at most 0.577, so this product is at least 0.816 long
    // and can be normalised. For n = (0.8, 0.6, 0) the axis is Z and the result (0.6, -0.8, 0).
    tVector3d across = CrossProduct(n, GetLeastAlignedAxisVector(n));
    across.Normalize();
    return across;
}

tMatrix34d SectionPlaneFrame(const cPlane& plane)
{
    tVector3f z(plane.GetNormal()), x(plane.GetXDirection());
    z.Normalize();
    x.Normalize();
    const tVector3d zd(z), xd(x);
    tMatrix34d frame;
    // Y is not normalised, so it has unit length only when the plane's X direction is
    // perpendicular to its normal.
    frame.SetAxes(xd, CrossProduct(zd, xd), zd);
    frame.SetTranslation(plane.GetOrigin());
    return frame;
}

int FindNearestSectionPolyline(const tSectionPolylineCollection& sections, const tVector3d& p)
{
    int nearest = -1;
    double best = DBL_MAX;
    for (std::uint32_t k = 0; k < sections.GetSize(); ++k)
    {
        const auto& vertices = sections[k].vertices;
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            const tVector3d a(vertices[i].GetPosition());
            // Stays the foot for a lone vertex and for a segment too short to divide by.
            tVector3d foot = a;
            if (i + 1 < vertices.size())
            {
                const tVector3d ab = tVector3d(vertices[i + 1].GetPosition()) - a;
                const double lengthSquared = ab.LengthSquared();
                if (lengthSquared > 1e-9)
                {
                    // With a = (0, 0, 0), ab = (4, 0, 0) and p = (1, 2, 0), t is 4 / 16 = 0.25 and
                    // the foot (1, 0, 0). For p = (6, 0, 0) t is 1.5, which clamps to the
                    // segment's end.
                    const double t = (p - a).Dot(ab) / lengthSquared;
                    foot = t <= 0 ? a : t > 1 ? a + ab : a + ab * t;
                }
            }
            else if (i > 0)
                break; // the last vertex ends the previous segment
            const double distance = (p - foot).Length();
            if (distance < best)
            {
                best = distance;
                nearest = static_cast<int>(k);
            }
        }
    }
    return nearest;
}

void MapSectionsIntoFrame(const tSectionPolylineCollection& sections, const tMatrix34d& target,
                          tSectionPolylines& output)
{
    for (const auto& section : sections)
    {
        tSectionPolyline mapped;
        mapped.vertices.reserve(section.vertices.size());
        for (const tVertex<float>& v : section.vertices)
        {
            // Going through the section's own frame drops where the cut was made: a point at local
            // (2, 3, 0) lands at local (2, 3, 0) of the target, so parallel cuts come to lie over
            // each other.
            const tVector3d local = section.frame.TransformPointInverse(tVector3d(v.GetPosition()));
            mapped.AddPoint3f(tVector3f(target.TransformPoint(local)));
        }
        // Skipping empty results lets a caller read an output size of 0 as "nothing was cut".
        if (mapped.vertices.empty())
            continue;
        mapped.SetFrame(target);
        output.Add(mapped);
    }
}

double LongestPolylineLength(const tSectionPolylines& sections)
{
    double longest = 0.0;
    for (const tSectionPolyline& polyline : sections)
    {
        double length = 0.0;
        for (std::size_t i = 1; i < polyline.vertices.size(); ++i)
            length +=
                (tVector3d(polyline.vertices[i].GetPosition()) - tVector3d(polyline.vertices[i - 1].GetPosition()))
                    .Length();
        if (length > longest)
            longest = length;
    }
    return longest;
}

namespace
{
bool RequestForType(ProfileKind kind, std::int32_t curveType, stCurveRequest& request)
{
    switch (curveType)
    {
    case SectionCurveLine:
        request = {LineCurveGUID, 1.0f, 0, 2, 1, 0.0f};
        return true;
    case SectionCurveArcOrCircle:
        request = {kind == ProfileKind::Stacked ? ArcCurveGUID : CircleCurveGUID, 1.0f, 0, 1, 1, 0.0f};
        return true;
    case SectionCurveArc:
        request = {ArcCurveGUID, 1.0f, 0, 1, 1, 0.0f};
        return true;
    case SectionCurveSpline:
        request = kind == ProfileKind::Stacked ? stCurveRequest{SplineCurveGUID, 1.0f, 0, 3, 1, 10.0f}
                                               : stCurveRequest{SplineCurveGUID, 1.0f, 0, 0, 0, 20.0f};
        return true;
    // The request stays unset here, so it must not be read after false.
    default:
        return false;
    }
}

// An arc when it fits the sections better than a line and the longest section covers at least
// 60 degrees of it.
std::int32_t ChooseLineOrArc(const tSectionPolylines& sections)
{
    tVector3d start, end, centre, middle;
    double radius = 0.0;
    const double lineRms = FitLineToPoints(sections, start, end, false, true);
    const double arcRms = FitArcToPoints(sections, centre, radius, start, end, middle, false);
    // 60 degrees is pi / 3 of the radius: with radius 30 the longest section must reach about
    // 31.4, so 40 can take the arc and 25 gives a line. Equal errors also give a line.
    const bool arc =
        arcRms != FLT_MAX && lineRms > arcRms && LongestPolylineLength(sections) >= radius * (std::numbers::pi / 3.0);
    return arc ? SectionCurveArc : SectionCurveLine;
}

bool HandOverCopyOfCurve(ISectionCurveTarget& target, std::uint32_t sectionCount)
{
    ST_ICurve* current = target.GetCurve();
    if (!current)
        return false;
    ST_ICurve* copy = current->NewInstance();
    copy->Assign(*current);
    copy->SetUserWord(sectionCount);
    // The copy is deleted right after this call, so the target must duplicate what it keeps. The
    // user word is set on the copy, leaving the target's own curve unchanged by that step.
    target.AdoptCurveCopy(*copy, 0);
    delete copy;
    return true;
}
} // namespace

bool CreateSectionCurve(ISectionCurveTarget& target, ProfileKind kind, std::int32_t curveType, const tMatrix34d& frame,
                        std::int32_t sectionCount, std::uint32_t requestedSections, const tSectionPolylines& sections)
{
    if (curveType == SectionCurveKeep)
        return HandOverCopyOfCurve(target, requestedSections);
    // Has to come before the lookup, which has no row for the automatic type.
    if (curveType == SectionCurveAutomatic)
        curveType = ChooseLineOrArc(sections);
    stCurveRequest request;
    if (!RequestForType(kind, curveType, request))
        return false;
    return target.CreateCurveFromSections(request.type, frame, sectionCount, sections, request.weight, request.flagB,
                                          request.kind, request.flagD, request.smoothing);
}
} // namespace sectionprofiles
