/*
 * Turns the segments of a sketch that are not construction geometry into wires, faces or loose
 * edges in model coordinates. ClosedProfileLoops chains segments by the point groups at their ends
 * rather than by searching for near points; ProfileRegion makes faces of those wires and nests
 * them by size. ProfileEdges skips the chaining and takes each edge by itself. Failures come back
 * as false or a null shape, with OpenCASCADE's exceptions caught in the two functions that build
 * loops and regions.
 */
#include "platform/host/geometry/sketches/sketchprofile.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <map>

namespace
{
// The pointers are borrowed from the sketch and last only while it keeps its segments. A null
// leftOut leaves nothing out.
std::vector<const cSketchSegment*> ProfileSegments(const cSketch& sketch, const cSketchSegment* leftOut)
{
    std::vector<const cSketchSegment*> out;
    for (const CComPtr<cSketchSegment>& s : sketch.Segments())
        if (s.p != leftOut && !s->IsConstruction())
            out.push_back(s);
    return out;
}

bool EdgeOf(const cSketchSegment& segment, TopoDS_Edge& edge)
{
    const Handle(Geom_Curve) curve = segment.ModelCurve();
    if (curve.IsNull())
        return false;
    BRepBuilderAPI_MakeEdge make(curve);
    if (!make.IsDone())
        return false;
    edge = make.Edge();
    return true;
}

double Area(const TopoDS_Face& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}
} // namespace

bool ClosedProfileLoops(const cSketch& sketch, const cSketchSegment* leftOut, std::vector<TopoDS_Wire>& wires,
                        const gp_Ax1* closeAlong)
{
    wires.clear();
    const std::vector<const cSketchSegment*> segments = ProfileSegments(sketch, leftOut);
    if (segments.empty())
        return false;
    try
    {
        // Open segments by the point groups at their ends: two at every group, or one at the two
        // ends of the chain that the closing line completes.
        std::map<int, std::vector<std::size_t>> atGroup;
        std::map<int, gp_Pnt> where;
        const gp_Trsf toModel = sketch.ToModel();
        // Closed segments are passed over because their StartPoint and EndPoint are null.
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (!segments[i]->IsClosed())
                for (const cSketchPoint* end : {segments[i]->StartPoint(), segments[i]->EndPoint()})
                {
                    // A spline whose two ends share a group is entered twice there, so it counts
                    // as complete and walk closes it after one edge.
                    atGroup[sketch.Group(*end)].push_back(i);
                    where[sketch.Group(*end)] = end->Position().Transformed(toModel);
                }
        std::vector<int> free;
        for (const auto& [group, list] : atGroup)
        {
            // With three ends at one group, walk could not tell which segment comes next.
            if (list.size() > 2)
                return false;
            if (list.size() == 1)
                free.push_back(group);
        }
        if (!free.empty())
        {
            if (!closeAlong || free.size() != 2)
                return false;
            const gp_Lin line(*closeAlong);
            for (int group : free)
                if (line.Distance(where[group]) > Precision::Confusion())
                    return false;
        }
        std::vector<bool> used(segments.size(), false);
        // Follows a chain from segment at, entered through group, adding its edges in order and
        // marking them used. It relies on the counts checked above: a group it reaches lists one
        // or two segments.
        const auto walk = [&](std::size_t at, int group, BRepBuilderAPI_MakeWire& wire) {
            const int start = group;
            TopoDS_Edge edge;
            while (true)
            {
                used[at] = true;
                if (!EdgeOf(*segments[at], edge))
                    return false;
                wire.Add(edge);
                if (!wire.IsDone())
                    return false;
                if (segments[at]->IsClosed())
                    return true;
                const cSketchSegment& s = *segments[at];
                // Leaves by the end it did not come in by: a segment between groups 4 and 7
                // entered at 4 leads to 7.
                group = sketch.Group(*s.StartPoint()) == group ? sketch.Group(*s.EndPoint())
                                                               : sketch.Group(*s.StartPoint());
                const std::vector<std::size_t>& next = atGroup[group];
                if (group == start || next.size() == 1)
                    return true;
                // One of the two listed is the segment just added, so the other is next. If group
                // 7 lists segments 0 and 3 and the walk comes from 0, it goes on to 3.
                at = used[next[0]] ? next[1] : next[0];
            }
        };
        // The open chain goes first so that its segments are marked used; otherwise the loop below
        // could start in its middle and miss part of it.
        if (!free.empty())
        {
            BRepBuilderAPI_MakeWire wire;
            if (!walk(atGroup[free[0]][0], free[0], wire))
                return false;
            // The free ends may lie at one place without sharing a group. A closing edge would
            // then have no length, so it is left out.
            if (where[free[0]].Distance(where[free[1]]) > Precision::Confusion())
                wire.Add(BRepBuilderAPI_MakeEdge(where[free[1]], where[free[0]]).Edge());
            if (!wire.IsDone() || !BRep_Tool::IsClosed(wire.Wire()))
                return false;
            wires.push_back(wire.Wire());
        }
        for (std::size_t first = 0; first < segments.size(); ++first)
        {
            if (used[first])
                continue;
            BRepBuilderAPI_MakeWire wire;
            // The -1 is a placeholder: walk returns after the edge of a closed segment, before it
            // looks at the group.
            const int group = segments[first]->IsClosed() ? -1 : sketch.Group(*segments[first]->StartPoint());
            if (!walk(first, group, wire) || !BRep_Tool::IsClosed(wire.Wire()))
                return false;
            wires.push_back(wire.Wire());
        }
        return true;
    }
    catch (const Standard_Failure&)
    {
        wires.clear();
        return false;
    }
}

TopoDS_Shape ProfileRegion(const cSketch& sketch, const cSketchSegment* leftOut, const gp_Ax1* closeAlong)
{
    std::vector<TopoDS_Wire> wires;
    if (!ClosedProfileLoops(sketch, leftOut, wires, closeAlong))
        return {};
    try
    {
        std::vector<TopoDS_Face> faces;
        for (const TopoDS_Wire& w : wires)
        {
            // The true accepts flat wires only, so a loop that is not planar makes the whole
            // region null.
            BRepBuilderAPI_MakeFace face(w, true);
            if (!face.IsDone())
                return {};
            faces.push_back(face.Face());
        }
        // Largest first, so that an outer loop is already a region when the loops inside it are
        // tested.
        std::sort(faces.begin(), faces.end(),
                  [](const TopoDS_Face& a, const TopoDS_Face& b) { return Area(a) > Area(b); });
        // Each loop cuts a hole in the largest loop around it, or stands as a region of its own.
        std::vector<TopoDS_Shape> regions;
        for (const TopoDS_Face& f : faces)
        {
            // One vertex speaks for the whole loop, which presumes that loops do not cross. For
            // nested loops of area 100, 25 and 4, the second cuts the first; the third's vertex
            // then lies in the hole, so it becomes a region of its own.
            const gp_Pnt probe = BRep_Tool::Pnt(TopoDS::Vertex(TopExp_Explorer(f, TopAbs_VERTEX).Current()));
            bool cut = false;
            for (TopoDS_Shape& region : regions)
            {
                // A region that has been cut may be a compound, so its faces are looked up afresh.
                for (TopExp_Explorer e(region, TopAbs_FACE); e.More() && !cut; e.Next())
                {
                    BRepClass_FaceClassifier inside(TopoDS::Face(e.Current()), probe, Precision::Confusion());
                    cut = inside.State() == TopAbs_IN;
                }
                if (cut)
                {
                    region = BRepAlgoAPI_Cut(region, f).Shape();
                    break;
                }
            }
            if (!cut)
                regions.push_back(f);
        }
        if (regions.size() == 1)
            return regions.front();
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        for (const TopoDS_Shape& r : regions)
            builder.Add(all, r);
        return all;
    }
    catch (const Standard_Failure&)
    {
        return {};
    }
}

TopoDS_Shape ProfileEdges(const cSketch& sketch, const cSketchSegment* leftOut)
{
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    bool any = false;
    for (const cSketchSegment* s : ProfileSegments(sketch, leftOut))
    {
        TopoDS_Edge edge;
        if (EdgeOf(*s, edge))
        {
            builder.Add(all, edge);
            any = true;
        }
    }
    // An empty compound is not a null shape, so the flag tells whether any edge was made. Segments
    // that give no edge are skipped.
    return any ? TopoDS_Shape(all) : TopoDS_Shape();
}
