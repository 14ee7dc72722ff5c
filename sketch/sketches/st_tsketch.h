#pragma once
// The composite curve: an ordered list of child curves (lines, arcs, circles, ellipses, splines,
// nested sketches) that the sketch owns and that share its placement. It answers the curve
// operations for the group: count, access by index or id, numbering, mid point, transformation,
// copy and its stream record. Its edge is the embedded sketch wire, whose sub-edges are the
// children's edges; the kernel edge of the curve base stays empty.
//
// A sketch holding at least one child counts as valid, so sketches nest; an empty one does not.
// Children are owned from AddCurve until RemoveCurve, Reset or destruction; DetachCurve hands one
// back. Reading fails as a whole on the first child that cannot be read (curve records carry no
// length, so nothing after it could be trusted); children read before it stay in the sketch.

#include <cstdint>
#include <memory>
#include <vector>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "sketch/curves/st_icurve.h"
#include "sketch/kernel/st_sketchwire.h"

class TD_Constrain;

class ST_TSketch : public ST_ICurve
{
public:
    ST_TSketch();
    ~ST_TSketch() override;

    ST_ICurve* NewInstance() const override { return new ST_TSketch; }
    // Common block, child count, then every child's whole record.
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsSketch() const override { return true; }
    ST_TSketch* AsSketch() override { return this; }
    const ST_TSketch* AsSketch() const override { return this; }

    // The base reset, every child destroyed.
    void Reset() override;
    // A copy of every child of another sketch, made by the child's own class.
    void CopyFrom(const ST_ICurve& source) override;
    ST_IEdge* GetEdge() const override { return const_cast<ST_SketchWire*>(&m_Wire); }
    std::uint32_t GetLastPointIndex() const override { return 0; }
    bool IsValid() const override { return !m_Children.empty(); }

    // Children keep their own placements, so there is nothing to move inside the frame.
    bool TransformLocal(const tMatrix34d&) override { return true; }
    // Section polylines, every child and the frame.
    void Transform(const tMatrix34d& t) override;

    // A sketch is not built through points: all answer false.
    bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) override;
    bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) override;
    bool SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents) override;
    bool SetThroughPlanarPoints(const tCurvePolyline& points) override;

    tCurvePolyline& GetPolyline() override { return m_OwnPolyline; }
    const tCurvePolyline& GetPolyline() const override { return m_OwnPolyline; }
    // Always empty: a sketch has no key points.
    tCurvePolyline& GetKeyPolyline() override { return m_NoKeyPoints; }
    const tCurvePolyline& GetKeyPolyline() const override { return m_NoKeyPoints; }
    void GetKeyPoints(std::vector<tVector3d>& points) const override { points.clear(); }
    // A zero vertex, never a child's.
    tVertex<double>& GetKeyVertex(std::uint32_t) override { return m_NoKeyVertex; }
    bool SetKeyPoint(std::uint32_t, const tVector3d&) override { return false; }
    bool SetKeyPointKeepShape(std::uint32_t, const tVector3d&, bool) override { return false; }
    bool ExtendAtStart(double, bool) override { return false; }
    bool ExtendAtEnd(double, bool) override { return false; }
    bool Evaluate(double, tVector3d&, tVector3d&, tVector3d&) const override { return false; }

    std::uint32_t GetCurveCount() const override { return static_cast<std::uint32_t>(m_Children.size()); }
    // Child i; null past the last child.
    ST_ICurve* GetCurve(std::uint32_t i) override;
    const ST_ICurve* GetCurve(std::uint32_t i) const override;
    // The first simple curve with that id, nested sketches searched in place; null when none.
    ST_ICurve* GetCurveById(std::uint32_t id) override;
    const ST_ICurve* GetCurveById(std::uint32_t id) const override;
    // The mean mid point of the children that are not excluded; zero when there are none.
    tVector3d GetMidPoint() const override;
    void InvalidateDisplay() override;
    void ClearSelection() override;
    // Every child's display measured against one tree of the sketch's section polylines, built on
    // the first call that finds it empty and kept; nested sketches update themselves.
    void UpdateDisplay(double step, int graded, cInspectionColouring* colouring) override;
    // Simple children in order get first, first + 1, ... (nested sketches number theirs in
    // place); the sketch keeps its own. Answers the next free value.
    std::uint32_t AssignIds(std::uint32_t first) override;
    std::uint32_t AssignNumbers(std::uint32_t first) override;

    // Applies a target-position (type 14) or radius (type 12, first side) constraint to the
    // children it names, each taken out of the wire while it changes; true when a child changed.
    bool ApplyConstraint(const TD_Constrain& constraint);

    // Takes ownership of a valid curve and appends it; false, the curve left with the caller, for
    // null or an invalid curve.
    bool AddCurve(ST_ICurve* curve);
    // Takes the child out and destroys it; nothing for null or a curve that is not a child.
    virtual void RemoveCurve(ST_ICurve* curve);
    // Takes the child out and gives it back to the caller.
    virtual void DetachCurve(ST_ICurve* curve);
    // Per child record of the last read, in stream order, the child it became, or null for a
    // record left out (an invalid curve): what the stream says about its n-th record goes there.
    const std::vector<ST_ICurve*>& GetReadRecords() const { return m_ReadRecords; }

protected:
    // Destroys every child.
    void DestroyChildren();
    // Reads the child count and the children; each read child goes through AcceptChild.
    bool ReadChildren(IBinStream& stream, std::uint32_t version, std::uint32_t revision);
    // What a reader does with a child it has read: false fails the read (the child destroyed).
    virtual bool AcceptChild(IBinStream& stream, std::unique_ptr<ST_ICurve>& child);
    std::vector<ST_ICurve*>& Children() { return m_Children; }
    const std::vector<ST_ICurve*>& Children() const { return m_Children; }

private:
    // Number assignment shared by ids and numbers.
    std::uint32_t AssignInOrder(std::uint32_t first, bool ids);
    bool TakeOut(ST_ICurve* curve);

    ST_SketchWire m_Wire;
    std::vector<ST_ICurve*> m_Children;
    std::vector<ST_ICurve*> m_ReadRecords;
    tCurvePolyline m_OwnPolyline;
    c2DPolygonSearchTree m_SearchTree;
    tCurvePolyline m_NoKeyPoints;
    tVertex<double> m_NoKeyVertex;
};
