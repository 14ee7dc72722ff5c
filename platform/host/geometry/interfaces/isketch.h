#pragma once
// Sketches of the host: the sketch manager that opens and closes them and draws into the active
// one, the sketch with its points, segments and relations, and the segment kinds.
//
// Coordinates of a 2D sketch are in its plane's frame (x, y in the plane, z zero); those of a 3D
// sketch are model coordinates.
#include "platform/host/geometry/interfaces/imathtransform.h"

struct ISketch;
struct ISketchPoint;
struct ISketchSegment;
struct ISketchRelation;

enum swSketchSegments_e : long
{
    swSketchLINE = 0,
    swSketchARC = 1,
    swSketchELLIPSE = 2,
    swSketchSPLINE = 3
};

// Relation codes. The add-in passes 42 (two points made one), 17 (fixed), 7 (parallel) and
// 8 (perpendicular).
enum swConstraintType_e : long
{
    swConstraintType_HORIZONTAL = 4,
    swConstraintType_VERTICAL = 5,
    swConstraintType_TANGENT = 6,
    swConstraintType_PARALLEL = 7,
    swConstraintType_PERPENDICULAR = 8,
    swConstraintType_CONCENTRIC = 10,
    swConstraintType_FIXED = 17,
    swConstraintType_COINCIDENT = 42
};

struct ISketchPoint : IDispatch
{
    virtual HRESULT get_X(double* x) = 0;
    virtual HRESULT get_Y(double* y) = 0;
    virtual HRESULT get_Z(double* z) = 0;
    // The sketch the point belongs to (ISketch); null once that sketch is gone.
    virtual HRESULT GetSketch(IDispatch** sketch) = 0;
};
ZYLDOR_DECLARE_IID(ISketchPoint, "0431E616-BF74-4B0D-99F5-81F67D7DA059");

struct ISketchSegment : IDispatch
{
    virtual HRESULT GetType(long* type) = 0;
    // "Line1", "Arc2", ...: unique in its sketch.
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT get_ConstructionGeometry(VARIANT_BOOL* construction) = 0;
    virtual HRESULT put_ConstructionGeometry(VARIANT_BOOL construction) = 0;
    // The segment's curve (ICurve) in model coordinates.
    virtual HRESULT GetCurve(IDispatch** curve) = 0;
    virtual HRESULT GetLength(double* length) = 0;
};
ZYLDOR_DECLARE_IID(ISketchSegment, "3971273A-AF72-426C-A769-7EABE7298E60");

// The line answer of a line segment (a query of the segment).
struct ISketchLine : IDispatch
{
    virtual HRESULT GetStartPoint2(IDispatch** point) = 0;
    virtual HRESULT GetEndPoint2(IDispatch** point) = 0;
};
ZYLDOR_DECLARE_IID(ISketchLine, "43E04930-B096-4E9F-A15D-3E5EA0E87221");

// The arc answer of an arc or a circle segment.
struct ISketchArc : IDispatch
{
    virtual HRESULT GetCenterPoint2(IDispatch** point) = 0;
    // A circle answers its one point on the circle as start and end.
    virtual HRESULT GetStartPoint2(IDispatch** point) = 0;
    virtual HRESULT GetEndPoint2(IDispatch** point) = 0;
    virtual HRESULT GetRadius(double* radius) = 0;
};
ZYLDOR_DECLARE_IID(ISketchArc, "23484F92-88F0-4D43-BC1A-85435ADB5845");

struct IEnumSketchPoints : IUnknown
{
    // S_OK when count points were fetched, S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, ISketchPoint** points, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSketchPoints** copy) = 0;
};
ZYLDOR_DECLARE_IID(IEnumSketchPoints, "0FF637C3-5DC1-45FA-8EE9-9B022B88C0E8");

struct ISketchRelation : IDispatch
{
    virtual HRESULT GetRelationType(long* type) = 0;
    // The entities it holds, VT_ARRAY | VT_DISPATCH in the order given.
    virtual HRESULT GetEntities(VARIANT* entities) = 0;
};
ZYLDOR_DECLARE_IID(ISketchRelation, "B4146445-502A-42FD-A303-135CEC6286FC");

struct ISketchRelationManager : IDispatch
{
    // entities: VT_ARRAY | VT_DISPATCH of sketch points or segments of this sketch. Null (and
    // E_INVALIDARG) for entities that do not fit the relation.
    virtual HRESULT AddRelation(VARIANT entities, long type, ISketchRelation** relation) = 0;
    virtual HRESULT GetRelationsCount(long* count) = 0;
};
ZYLDOR_DECLARE_IID(ISketchRelationManager, "7E98A4CC-44B7-4455-8403-114005A0F32D");

struct ISketch : IDispatch
{
    virtual HRESULT Is3D(VARIANT_BOOL* is3D) = 0;
    // Model coordinates into the sketch's (the inverse of its plane's frame).
    virtual HRESULT get_ModelToSketchTransform(IMathTransform** transform) = 0;
    virtual HRESULT GetSketchSegments(VARIANT* segments) = 0;
    // Every point of the sketch, segment ends and centres included, in the order they were made.
    virtual HRESULT GetSketchPoints2(VARIANT* points) = 0;
    virtual HRESULT IEnumSketchPoints(IEnumSketchPoints** points) = 0;
    virtual HRESULT get_RelationManager(ISketchRelationManager** manager) = 0;
};
ZYLDOR_DECLARE_IID(ISketch, "CFD97521-9E07-4866-80C0-9194499D3DC1");

struct ISketchManager : IDispatch
{
    // Null when no sketch is being edited.
    virtual HRESULT get_ActiveSketch(ISketch** sketch) = 0;
    // Opens a 2D sketch on the plane chosen for it, or closes the active sketch.
    virtual HRESULT InsertSketch(VARIANT_BOOL updateEditRebuild) = 0;
    // Opens a 3D sketch, or closes the active sketch.
    virtual HRESULT Insert3DSketch(VARIANT_BOOL updateEditRebuild) = 0;
    // Entities drawn into the active sketch; null without one.
    virtual HRESULT CreateLine(double x1, double y1, double z1, double x2, double y2, double z2,
                               ISketchSegment** line) = 0;
    // A line of construction geometry (an axis for a revolve).
    virtual HRESULT CreateCenterLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                     ISketchSegment** line) = 0;
    // From the start (1) to the end (2) through a third point (3).
    virtual HRESULT Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                    double y3, double z3, ISketchSegment** arc) = 0;
    // About the centre from the start to the end, counter-clockwise about the sketch's z axis for
    // direction +1, clockwise for -1; the end is taken at the start's radius.
    virtual HRESULT CreateArc(double xc, double yc, double zc, double x1, double y1, double z1, double x2, double y2,
                              double z2, short direction, ISketchSegment** arc) = 0;
    virtual HRESULT CreateCircleByRadius(double xc, double yc, double zc, double radius, ISketchSegment** circle) = 0;
    // The centre, a point at the end of the major axis, a point at the end of the minor axis.
    virtual HRESULT CreateEllipse(double xc, double yc, double zc, double xMajor, double yMajor, double zMajor,
                                  double xMinor, double yMinor, double zMinor, ISketchSegment** ellipse) = 0;
    // A spline through the points (three doubles each, at least two points).
    virtual HRESULT CreateSpline2(VARIANT points, VARIANT_BOOL simulateNaturalEnds, ISketchSegment** spline) = 0;
    virtual HRESULT CreatePoint(double x, double y, double z, ISketchPoint** point) = 0;
    // While on, entities go into the sketch as given: drawn points are not snapped to others.
    virtual HRESULT get_AddToDB(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_AddToDB(VARIANT_BOOL on) = 0;
};
ZYLDOR_DECLARE_IID(ISketchManager, "8D3FB413-955D-4519-89A1-0BB6E72A85EF");
