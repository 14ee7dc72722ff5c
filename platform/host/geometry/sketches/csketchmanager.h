#pragma once
// The sketch manager: opens a 2D sketch on the plane chosen for it (a reference plane or a planar
// face, which the document sets from its selection) or a 3D sketch, or a closed sketch again for
// editing, draws into the active sketch, and closes it. Whoever keeps the sketches (the document's
// feature tree) names each new one, hears when one opens and when it closes.
//
// Snapping (the host's user preference, on by default): while it is on, and the manager does not
// add entities as given (AddToDB), a point drawn within cSketch::SnapDistance of an existing point
// is made one with it.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/sketches/csketch.h"

#include <gp_Ax3.hxx>

#include <functional>
#include <optional>

class cSketchManager final : public tHostObject<ISketchManager>
{
public:
    using SketchClosedHandler = std::function<void(const CComPtr<cSketch>&)>;
    using SketchOpenedHandler = std::function<void(const CComPtr<cSketch>&)>;
    // Called with the active sketch just before an entity is drawn into it.
    using SketchChangingHandler = std::function<void(const CComPtr<cSketch>&)>;
    // The name of a new sketch from its kind's base name ("Sketch" or "3DSketch").
    using NameSource = std::function<std::wstring(const std::wstring& baseName)>;
    // The plane or face a sketch opens on when none was set (the document's selection).
    using PlaneSource = std::function<IUnknown*()>;

    // The plane of the next 2D sketch; cleared when a sketch opens on it.
    void SetSketchPlane(const gp_Ax3& frame) { m_NextPlane = frame; }
    // A reference plane or a planar face (its frame turned to the face's outward normal); false
    // for anything else.
    bool SetSketchPlane(IUnknown* planeOrFace);
    void SetSnapping(bool on) { m_Snapping = on; }
    // Where snapping is read from when set (a part's: the application's preference), in place of
    // the value SetSnapping gave.
    void SetSnappingSource(std::function<bool()> source) { m_SnappingSource = std::move(source); }
    bool Snapping() const { return !m_AddToDB && (m_SnappingSource ? m_SnappingSource() : m_Snapping); }
    void SetSketchClosedHandler(SketchClosedHandler handler) { m_OnClosed = std::move(handler); }
    // Called with each new sketch as it opens (not with a sketch opened again for editing).
    void SetSketchOpenedHandler(SketchOpenedHandler handler) { m_OnOpened = std::move(handler); }
    void SetSketchChangingHandler(SketchChangingHandler handler) { m_OnChanging = std::move(handler); }
    // Without a source the manager numbers its own sketches from 1.
    void SetNameSource(NameSource source) { m_NameSource = std::move(source); }
    // Opens a closed sketch again for drawing; false while a sketch is open.
    bool EditSketch(const CComPtr<cSketch>& sketch);
    void SetPlaneSource(PlaneSource source) { m_PlaneSource = std::move(source); }
    cSketch* Active() const { return m_Active; }

    HRESULT get_ActiveSketch(ISketch** sketch) override;
    HRESULT InsertSketch(VARIANT_BOOL updateEditRebuild) override;
    HRESULT Insert3DSketch(VARIANT_BOOL updateEditRebuild) override;
    HRESULT CreateLine(double x1, double y1, double z1, double x2, double y2, double z2,
                       ISketchSegment** line) override;
    HRESULT CreateCenterLine(double x1, double y1, double z1, double x2, double y2, double z2,
                             ISketchSegment** line) override;
    HRESULT Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                            double z3, ISketchSegment** arc) override;
    HRESULT CreateArc(double xc, double yc, double zc, double x1, double y1, double z1, double x2, double y2, double z2,
                      short direction, ISketchSegment** arc) override;
    HRESULT CreateCircleByRadius(double xc, double yc, double zc, double radius, ISketchSegment** circle) override;
    HRESULT CreateEllipse(double xc, double yc, double zc, double xMajor, double yMajor, double zMajor, double xMinor,
                          double yMinor, double zMinor, ISketchSegment** ellipse) override;
    HRESULT CreateSpline2(VARIANT points, VARIANT_BOOL simulateNaturalEnds, ISketchSegment** spline) override;
    HRESULT CreatePoint(double x, double y, double z, ISketchPoint** point) override;
    HRESULT get_AddToDB(VARIANT_BOOL* on) override;
    HRESULT put_AddToDB(VARIANT_BOOL on) override;

    // Closes the active sketch, if any; true when there was one.
    bool CloseActive();

private:
    // Makes a new sketch the active one, named by the source (or the counter), and reports it.
    void OpenNew(const std::wstring& baseName, int& counter, const gp_Ax3& frame, bool is3D);
    HRESULT AddLine(eSketchSegmentKind kind, const gp_Pnt& a, const gp_Pnt& b, ISketchSegment** line);
    CComPtr<cSketchPoint> Point(const gp_Pnt& p) { return m_Active->AddPoint(p, Snapping()); }
    void Changing() const
    {
        if (m_OnChanging)
            m_OnChanging(m_Active);
    }

    CComPtr<cSketch> m_Active;
    std::optional<gp_Ax3> m_NextPlane;
    bool m_Snapping = true;
    bool m_AddToDB = false;
    int m_Sketches = 0;
    int m_3DSketches = 0;
    SketchClosedHandler m_OnClosed;
    SketchOpenedHandler m_OnOpened;
    SketchChangingHandler m_OnChanging;
    NameSource m_NameSource;
    PlaneSource m_PlaneSource;
    std::function<bool()> m_SnappingSource;
};
