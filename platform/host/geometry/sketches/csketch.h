#pragma once
// A sketch: a frame (a plane's for a 2D sketch, the model's for a 3D one), its points, segments
// and relations. It is also its own relation manager.
//
// Points made one (a coincident relation, or snapping while drawing) form a group: a group moves
// as one, and a profile runs through a group from one segment to the next. Relations act on the
// geometry when they are added: coincident points are moved together, a horizontal or vertical
// line is levelled, a parallel or perpendicular line is turned about its first end, a concentric
// arc is moved onto the other's centre; fixed points are never moved (a relation that would have
// to move two fixed points is refused). Tangency is recorded without moving anything.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/sketches/csketchpoint.h"
#include "platform/host/geometry/sketches/csketchrelation.h"
#include "platform/host/geometry/sketches/csketchsegment.h"

#include <gp_Ax3.hxx>

#include <cstdint>
#include <string>
#include <vector>

class cSketch final : public tHostObject<ISketch, ISketchRelationManager>
{
public:
    // Points closer than this are made one while snapping is on.
    static constexpr double SnapDistance = 1e-6;

    cSketch(std::wstring name, const gp_Ax3& frame, bool is3D);

    ~cSketch() override;
    cSketch(const cSketch&) = delete;
    cSketch& operator=(const cSketch&) = delete;

    static cSketch* FromInterface(IUnknown* object);

    const std::wstring& Name() const { return m_Name; }
    bool Is3DSketch() const { return m_3D; }
    const gp_Ax3& Frame() const { return m_Frame; }
    gp_Trsf ToModel() const;
    const std::vector<CComPtr<cSketchPoint>>& Points() const { return m_Points; }
    const std::vector<CComPtr<cSketchSegment>>& Segments() const { return m_Segments; }
    std::size_t RelationCount() const { return m_Relations.size(); }
    const std::vector<CComPtr<cSketchRelation>>& Relations() const { return m_Relations; }

    // A new point (z dropped in a 2D sketch); with snap, made one with an existing point closer
    // than SnapDistance.
    CComPtr<cSketchPoint> AddPoint(const gp_Pnt& position, bool snap);
    // A new segment over points of this sketch, named after its kind.
    CComPtr<cSketchSegment> AddSegment(eSketchSegmentKind kind, std::vector<CComPtr<cSketchPoint>> points,
                                       const gp_Dir& axis = gp_Dir(0, 0, 1));
    // The group a point belongs to: the index of its first point.
    int Group(const cSketchPoint& point) const;

    // The sketch as its feature's block of the part file, and back: the frame, the points with
    // their fixed flags and coincident groups, the segments with their names and the relations.
    std::vector<std::uint8_t> ToBlock() const;
    // Null, with the reason in error, for bytes that hold no sketch.
    static CComPtr<cSketch> FromBlock(std::wstring name, const std::vector<std::uint8_t>& block, std::string& error);
    // Takes the points, segments and relations a block holds in place of its own (an undo of
    // what was drawn); false, and nothing changed, for bytes that hold no sketch.
    bool RestoreBlock(const std::vector<std::uint8_t>& block);

    HRESULT Is3D(VARIANT_BOOL* is3D) override;
    HRESULT get_ModelToSketchTransform(IMathTransform** transform) override;
    HRESULT GetSketchSegments(VARIANT* segments) override;
    HRESULT GetSketchPoints2(VARIANT* points) override;
    HRESULT IEnumSketchPoints(::IEnumSketchPoints** points) override;
    HRESULT get_RelationManager(ISketchRelationManager** manager) override;

    HRESULT AddRelation(VARIANT entities, long type, ISketchRelation** relation) override;
    HRESULT GetRelationsCount(long* count) override;

private:
    int Root(int index) const;
    bool GroupIsFixed(int index) const;
    // Moves every point of the group of point by the same step; false (nothing moved) when the
    // group holds a fixed point.
    bool MoveGroup(const cSketchPoint& point, const gp_Pnt& target);
    bool Join(const cSketchPoint& a, const cSketchPoint& b);
    // Turns line so that its direction becomes direction, keeping its length and one free end.
    bool TurnLine(const cSketchSegment& line, const gp_XYZ& direction);
    bool Apply(long type, const std::vector<IDispatch*>& entities);

    std::wstring m_Name;
    gp_Ax3 m_Frame;
    bool m_3D;
    std::vector<CComPtr<cSketchPoint>> m_Points;
    std::vector<int> m_Parent;
    std::vector<CComPtr<cSketchSegment>> m_Segments;
    std::vector<CComPtr<cSketchRelation>> m_Relations;
    int m_Lines = 0, m_Arcs = 0, m_Ellipses = 0, m_Splines = 0;
};
