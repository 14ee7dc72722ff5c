#pragma once
// The abstract base of every sketch curve: line, arc, circle, ellipse, elliptical arc, spline and
// the composite sketch. A curve is planar and lives in a frame of its own (local to world); its
// start, mid and end points and the class's parameters are local, on the frame's z = 0 plane.
//
// Each curve owns one kernel edge, made by the process-wide kernel in the constructor and handed
// back in the destructor. The curve gives the edge its defining points; validity, type
// comparison and copying rest on the edge. Where the kernel's edge evaluates nothing (this
// system's edge answers zero vectors and 0.0), the classes compute directions and distances
// themselves through ComputeLocalDirection and ComputeLocalDistance.
//
// Curves are never copied bitwise: Assign copies the shared fields and the edge, then the class
// part through CopyFrom. Operations report failure by a false result and never throw.

#include <cfloat>
#include <cstdint>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"
#include "platform/win32/windows.h"

class ST_IEdge;
class c2DPolygonSearchTree;
class cInspectionColouring;
class ST_TLineCurve;
class ST_TArcCurve;
class ST_TCircle;
class ST_TEllipse;
class ST_TPartialEllipse;
class ST_TSplineCurve;
class ST_TSketch;

using tCurvePolyline = tPolyline<tVertex<double>>;
using tSectionPolyline = tFramePolyline<tVertex<float>>;
using tSectionPolylines = tPolylineCollection<tSectionPolyline>;

class ST_ICurve
{
public:
    ST_ICurve();
    virtual ~ST_ICurve();
    ST_ICurve(const ST_ICurve&) = delete;
    ST_ICurve& operator=(const ST_ICurve&) = delete;

    // The shared copy: user word, section polylines, frame, points, attribute, flags, display
    // polylines, ids, the edge's record, then the class part (CopyFrom).
    ST_ICurve& Assign(const ST_ICurve& source);

    // A new default object of the same class, owned by the caller.
    virtual ST_ICurve* NewInstance() const = 0;
    // The record without its type GUID (read by whoever chose the class), with the version and
    // revision of the stream that holds it; false as soon as a read fails.
    virtual bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) = 0;
    // The whole record: type GUID, common block, class block.
    virtual bool Write(IBinStream& stream) const = 0;
    virtual GUID& GetTypeGUID(GUID& out) const = 0;

    virtual bool IsLine() const { return false; }
    virtual bool IsArc() const { return false; }
    virtual bool IsCircle() const { return false; }
    virtual bool IsEllipse() const { return false; }
    virtual bool IsSpline() const { return false; }
    virtual bool IsSketch() const { return false; }
    virtual bool IsPartialEllipse() const { return false; }
    virtual ST_TLineCurve* AsLine() { return nullptr; }
    virtual const ST_TLineCurve* AsLine() const { return nullptr; }
    virtual ST_TArcCurve* AsArc() { return nullptr; }
    virtual const ST_TArcCurve* AsArc() const { return nullptr; }
    virtual ST_TCircle* AsCircle() { return nullptr; }
    virtual const ST_TCircle* AsCircle() const { return nullptr; }
    virtual ST_TEllipse* AsEllipse() { return nullptr; }
    virtual const ST_TEllipse* AsEllipse() const { return nullptr; }
    virtual ST_TSplineCurve* AsSpline() { return nullptr; }
    virtual const ST_TSplineCurve* AsSpline() const { return nullptr; }
    virtual ST_TSketch* AsSketch() { return nullptr; }
    virtual const ST_TSketch* AsSketch() const { return nullptr; }
    virtual ST_TPartialEllipse* AsPartialEllipse() { return nullptr; }
    virtual const ST_TPartialEllipse* AsPartialEllipse() const { return nullptr; }

    // Section polylines destroyed; frame identity; start, mid, end zero; the edge cleared. Ids,
    // attribute, flags and display polylines stay. Classes clear their own fields after it.
    virtual void Reset();
    // The class part of Assign; copies only from a source of the class's own kind.
    virtual void CopyFrom(const ST_ICurve& source) = 0;
    virtual ST_IEdge* GetEdge() const { return m_pEdge; }
    // Index of the key point at which the curve ends.
    virtual std::uint32_t GetLastPointIndex() const = 0;
    virtual void SetAttribute(std::uint32_t attribute) { m_Attribute = attribute; }
    virtual std::uint32_t GetAttribute() const { return m_Attribute; }
    // The edge exists and reports itself valid.
    virtual bool IsValid() const;
    virtual bool IsClosed() const { return false; }
    virtual void SetClosed(bool) {}
    virtual bool IsHorizontal() const { return false; }
    virtual bool IsVertical() const { return false; }

    // Applies the transformation to the geometry inside the frame; the frame stays.
    virtual bool TransformLocal(const tMatrix34d& m) = 0;
    // Moves the curve rigidly: section polylines and frame by t (t on the left), local geometry
    // and edge unchanged.
    virtual void Transform(const tMatrix34d& t);

    // Build the curve through world points in its current frame; through world points in the given
    // frame, which becomes the curve's; through points in its own frame; through local points whose
    // z is ignored. Keeping tangents matters only to a spline: it refits with its current end legs.
    virtual bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) = 0;
    virtual bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) = 0;
    virtual bool SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents) = 0;
    virtual bool SetThroughPlanarPoints(const tCurvePolyline& points) = 0;

    virtual tCurvePolyline& GetPolyline() = 0;
    virtual const tCurvePolyline& GetPolyline() const = 0;
    virtual tCurvePolyline& GetKeyPolyline() = 0;
    virtual const tCurvePolyline& GetKeyPolyline() const = 0;
    // Empties the vector and appends the key points.
    virtual void GetKeyPoints(std::vector<tVector3d>& points) const = 0;
    virtual tCurvePolyline& GetDisplayPolyline() { return GetPolyline(); }
    virtual tCurvePolyline* GetTangentHandles() { return nullptr; }

    // Moves key point index and rebuilds; false for an index the class does not have.
    virtual bool SetKeyPoint(std::uint32_t index, const tVector3d& point) = 0;
    virtual bool SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool keepTangents) = 0;
    // Lengthens (positive distance) or shortens the curve at that end.
    virtual bool ExtendAtStart(double distance, bool rebuild) = 0;
    virtual bool ExtendAtEnd(double distance, bool rebuild) = 0;
    // Moves that end point onto the frame's y axis (x = 0) along the curve; false, the curve
    // unchanged, when the curve cannot reach the axis or the class does not move.
    virtual bool MoveStartToAxis() { return false; }
    virtual bool MoveEndToAxis() { return false; }

    // The caller keeps the index in range.
    virtual tVertex<double>& GetPolylineVertex(std::uint32_t index) { return *GetPolyline()[index]; }
    // The last key vertex for an index past the end; the key polyline must not be empty.
    virtual tVertex<double>& GetKeyVertex(std::uint32_t index);

    virtual std::uint32_t GetCurveCount() const { return 1; }
    virtual ST_ICurve* GetCurve(std::uint32_t) { return this; }
    virtual const ST_ICurve* GetCurve(std::uint32_t) const { return this; }
    virtual ST_ICurve* GetCurveById(std::uint32_t) { return nullptr; }
    virtual const ST_ICurve* GetCurveById(std::uint32_t) const { return nullptr; }

    // Distance of a world (or local) point from the curve: -FLT_MAX without an edge, FLT_MAX with
    // the default sketch wire, otherwise the class's own distance or, failing that, the edge's.
    virtual double DistanceToPoint(const tVector3f& point) const;
    virtual double DistanceToLocalPoint(const tVector3f& point) const;
    virtual tVector3d GetMidPoint() const { return m_Mid; }
    // World point and tangent at curve parameter t, and the curve plane's normal: the normal is
    // the frame's third axis, the rest comes from the edge (false, point and tangent untouched,
    // when the edge evaluates nothing or there is none).
    virtual bool Evaluate(double t, tVector3d& point, tVector3d& tangent, tVector3d& normal) const;
    // Display-valid cleared and both display polylines emptied; called before every change of
    // the geometry.
    // The display measured against a section search tree (in the curve's frame): the display
    // shape emptied, the display points become the shape polyline's vertices, each carrying in its
    // colour word its distance from the nearest section segment within 5 steps (FLT_MAX when none,
    // or when the nearest point lies beyond an open end of its section), or with a colour scale the
    // distance's colour in the word's first three bytes: graded, distances from the step to 5 steps
    // blend and unmatched vertices are grey; not graded, a vertex is within tolerance below the
    // step and over the maximum above it. A step below FLT_EPSILON counts as 0.001. Nothing while
    // the display is valid or without an edge.
    virtual void UpdateDeviationDisplay(const c2DPolygonSearchTree& tree, double step, int graded,
                                        cInspectionColouring* colouring);
    // The same against a tree of the curve's own section polylines, built for the call.
    virtual void UpdateDisplay(double step, int graded, cInspectionColouring* colouring);
    // Rebuilds the curve through its shape polyline less its second-to-last vertex; nothing
    // without an edge or section polylines. The step is not used.
    virtual void FitToSection(double step);
    virtual void InvalidateDisplay();
    virtual bool IsDisplayValid() const { return m_bDisplayValid != 0; }
    // Clears the selected bit of every vertex of the second display polyline.
    virtual void ClearSelection();

    virtual tVector3d GetCentre() const { return Zero3d; }
    virtual double GetRadius() const { return -FLT_MAX; }
    virtual bool SetRadius(double) { return false; }
    // World directions (the frame's rotation applied, not normalised) at the two ends; the zero
    // vector without a usable edge.
    virtual tVector3d GetStartTangent() const;
    virtual tVector3d GetEndTangent() const;
    virtual std::int32_t GetSplineOption() const { return 0; }
    virtual void SetSplineOption(std::int32_t) {}
    // Numbering by an owning sketch; a simple curve assigns nothing and answers 0.
    virtual std::uint32_t AssignIds(std::uint32_t) { return 0; }
    virtual std::uint32_t AssignNumbers(std::uint32_t) { return 0; }

    // Local direction of travel and local tangent at the start (atEnd false) or the end: the
    // class's own, else the edge's; the zero vector when the curve has no valid edge (and, for
    // the tangent, with the default sketch wire).
    tVector3d GetLocalDirection(bool atEnd) const { return EndVector(atEnd, false); }
    tVector3d GetLocalTangent(bool atEnd) const { return EndVector(atEnd, true); }

    const tMatrix34d& GetFrame() const { return m_Frame; }
    // Copies the placement; nothing is rebuilt.
    void SetFrame(const tMatrix34d& frame) { m_Frame = frame; }
    void SetFrame(const double m[12]);
    tSectionPolylines& GetPolylines() { return m_SectionPolylines; }
    const tSectionPolylines& GetPolylinesConst() const { return m_SectionPolylines; }
    void SetSectionSketch(bool on) { m_bSectionSketch = on ? 1 : 0; }
    bool IsSectionSketch() const { return m_bSectionSketch != 0; }
    // Copies both display polylines and marks the display valid.
    void SetDisplayPolylines(const tPolyline<tVertex<float>>& first, const tPolyline<tVertex<float>>& second);
    const tPolyline<tVertex<float>>& GetFirstDisplayPolyline() const { return m_FirstDisplay; }
    const tPolyline<tVertex<float>>& GetSecondDisplayPolyline() const { return m_SecondDisplay; }

    // Move an end point along the curve's direction at that end, without rebuilding: start back by
    // d, end forward by d. Nothing below FLT_EPSILON or with an edge that reports itself invalid.
    void ExtendStart(double d);
    void ExtendEnd(double d);

    const tVector3d& GetStart() const { return m_Start; }
    const tVector3d& GetEnd() const { return m_End; }
    std::int32_t GetId() const { return m_Id; }
    void SetId(std::int32_t id) { m_Id = id; }
    std::int32_t GetNumber() const { return m_Number; }
    void SetNumber(std::int32_t number) { m_Number = number; }
    std::int32_t GetGroupIndex() const { return m_GroupIndex; }
    void SetGroupIndex(std::int32_t index) { m_GroupIndex = index; }
    std::uint32_t GetUserWord() const { return m_UserWord; }
    void SetUserWord(std::uint32_t word) { m_UserWord = word; }
    bool IsExcluded() const { return m_bExcluded != 0; }
    void SetExcluded(bool on) { m_bExcluded = on ? 1 : 0; }
    bool GetSplineFlag() const { return m_bSplineFlag != 0; }
    void SetSplineFlag(bool on) { m_bSplineFlag = on ? 1 : 0; }

    // The common block of every record; the section-sketch flag is read only from version 1
    // revision 8 on (0 before).
    bool WriteCommon(IBinStream& stream) const { return WriteCommon(stream, IsSectionSketch()); }
    // The same with the given section-sketch flag in place of the curve's own.
    bool WriteCommon(IBinStream& stream, bool sectionSketch) const;
    bool ReadCommon(IBinStream& stream, std::uint32_t version, std::uint32_t revision);

protected:
    // The class's own answers where the kernel's edge evaluates nothing: the unit direction of
    // travel at one end and the distance of a local point. False leaves the question to the edge.
    virtual bool ComputeLocalDirection(bool atEnd, tVector3d& direction) const;
    virtual bool ComputeLocalDistance(const tVector3d& point, double& distance) const;

    // Writes the type GUID and the common block: the head of every record.
    bool WriteHead(IBinStream& stream) const { return WriteHead(stream, IsSectionSketch()); }
    bool WriteHead(IBinStream& stream, bool sectionSketch) const;
    // True when the edge is this system's default sketch wire.
    bool HasDefaultWire() const;
    tVector3d EndVector(bool atEnd, bool tangent) const;

    std::int32_t m_Id = -1;
    std::int32_t m_Number = -1;
    std::int32_t m_GroupIndex = -1;
    tMatrix34d m_Frame;
    tVector3d m_Start;
    tVector3d m_Mid;
    tVector3d m_End;
    std::uint32_t m_Attribute = 3;
    std::uint8_t m_bExcluded = 0;
    std::uint8_t m_bSplineFlag = 0;
    std::uint8_t m_bSectionSketch = 1;
    std::uint8_t m_bDisplayValid = 0;
    std::uint32_t m_UserWord = 0;
    tSectionPolylines m_SectionPolylines;
    tPolyline<tVertex<float>> m_FirstDisplay;
    tPolyline<tVertex<float>> m_SecondDisplay;
    ST_IEdge* m_pEdge = nullptr;
};

// Equal type GUIDs and edges of the same kind.
bool IsSameCurveType(const ST_ICurve& a, const ST_ICurve& b);
