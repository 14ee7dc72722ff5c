#pragma once
// The manipulator a page draws over a model view so that the user moves, turns and scales the
// page's object by dragging handles: plane squares and arrows translate, ring segments rotate,
// spheres beyond the arrow tips scale along an axis. Its size stays constant on the screen. It
// draws a second, flat-coloured image in which handle h has the pick id base + h, so the handle
// under the cursor is one pixel read, and it turns mouse movement on the dragged handle into a
// step; the page applies the step to its object, the widget only computes it.
//
// Handles: 1 to 3 the squares in the y-z, x-z and x-y planes; 4 to 6 the x, y and z arrows; 7 to 9
// reserved (never drawn); 10 to 12 the rings about x, y and z; 13 to 15 the x, y and z spheres.
//
// A page shows the widget, places it (SetFrame makes it active), picks the handle under the mouse,
// starts a step on button down (BeginDrag), and on each move computes the step (ComputeDrag),
// applies it, places the widget again and begins the next step at the mouse. Drawing and picking
// need the widget shown and active. Everything runs on the UI thread; drawing with the view's
// context current.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "render/pick/pickpixels.h"

#include <cstdint>

class cZDWTransformation;

class cZDWidget
{
public:
    enum eOrientation : std::int32_t
    {
        kPlacementAxes = 0,
        kWorldAxes = 1,
        kViewAxes = 2,
    };
    // The smallest factor a scale step gives: a drag past the sphere's start shrinks the object
    // but never collapses or mirrors it.
    static constexpr double kMinScaleFactor = 0.01;

    cZDWidget(std::int32_t pickColourBase, std::int32_t size);
    virtual ~cZDWidget() = default;

    // Hiding also deactivates and ends the drag.
    void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }
    bool IsActive() const { return m_bActive; }
    bool IsDragging() const { return m_bDragging; }
    void Deactivate() { m_bActive = false; }
    void EndDrag() { m_bDragging = false; }
    void ClearHandle() { m_CurrentHandle = 0; }
    std::int32_t GetCurrentHandle() const { return m_CurrentHandle; }
    // The on-screen size in pixels (what the constructor was given until then).
    void SetPixelSize(std::int32_t size) { m_Size = size; }
    std::int32_t GetPixelSize() const { return m_Size; }
    void SetRingsShown(bool shown) { m_bRings = shown; }
    void SetScaleHandlesShown(bool shown) { m_bScaleSpheres = shown; }
    bool AreRingsShown() const { return m_bRings; }
    bool AreScaleHandlesShown() const { return m_bScaleSpheres; }
    void SetPlaneHandlesShown(bool shown) { m_bPlanes = shown; }
    // The current handle is an arrow, or, unless axesOnly, also a square.
    bool IsAxisHandleActive(bool axesOnly) const;
    bool IsScaleHandleActive() const;

    // Places the widget at the world point (only while shown): active from now on.
    void SetFrame(const tVector3f& origin, const cZDWTransformation& view, bool resetHandle);
    // Starts a step at the mouse pixel; false (nothing changed) when hidden or without a handle.
    bool BeginDrag(std::int32_t x, std::int32_t y, const cZDWTransformation& view);
    // The step for the world displacement of the mouse since the step began, into GetStepResult:
    // the moved placement for squares and arrows, a pure rotation or scale in the widget's own
    // axes for rings and spheres. False for no handle or a reserved one.
    bool ComputeDrag(const tVector3f& displacement, const tVector3f& mouse, const cZDWTransformation& view);
    // Makes the handle under the pixel current; true when it changed. A pixel outside the image
    // or of another id gives handle 0.
    bool PickHandle(std::int32_t x, std::int32_t y, const stPickPixels& image);

    // OpenGL drawing into the current context (world coordinates in the model-view matrix); the
    // state they change comes back.
    void Draw(const cZDWTransformation& view) const;
    void DrawPickImage(const cZDWTransformation& view) const;

    std::int32_t GetOrientationMode() const { return m_OrientationMode; }
    void SetOrientationMode(std::int32_t mode) { m_OrientationMode = mode; }
    const tMatrix34d& GetOrientationFrame() const { return m_OrientationFrame; }
    void SetOrientationFrame(const tMatrix34d& frame) { m_OrientationFrame = frame; }
    const tMatrix34d& GetPlacement() const { return m_Placement; }
    const tMatrix34d& GetStepResult() const { return m_StepResult; }
    const tMatrix34d& GetStepOrientationFrame() const { return m_StepOrientationFrame; }

    // The view's rigid frame with its y and z axes reversed: world axes to screen axes with y up
    // and z towards the viewer.
    static tMatrix34d GetViewFrame(const cZDWTransformation& view);
    // atan2 of |p x q| (negative when p x q points against axis) and p . q.
    static double SignedAngle(const tVector3d& p, const tVector3d& q, const tVector3d& axis);

private:
    struct stVisibility
    {
        bool planes[3];
        bool arrows[3];
    };

    void ApplyOrientationMode(const tMatrix34d& viewFrame, tMatrix34d& target) const;
    // The frame drawn when not dragging: the placement with the orientation mode's axes.
    tMatrix34d GetShownFrame(const cZDWTransformation& view) const;
    static stVisibility GetVisibility(const tMatrix34d& frame, const cZDWTransformation& view);
    void DrawHandles(const tMatrix34d& frame, const cZDWTransformation& view) const;
    void DrawPickHandles(const tMatrix34d& frame, const cZDWTransformation& view) const;
    // The world lengths S (size pixels) and L (size / 6.5 pixels, truncated).
    double SizeLength(const cZDWTransformation& view) const;
    double ArrowOffset(const cZDWTransformation& view) const;

    std::int32_t m_PickColourBase;
    std::int32_t m_Size;
    bool m_bDragging = false;
    bool m_bShown = false;
    bool m_bActive = false;
    tVector3f m_DragStart;
    tVector3f m_OriginOnScreen;
    bool m_bScaleSpheres = true;
    bool m_bRings = true;
    bool m_bPlanes = true;
    std::int32_t m_CurrentHandle = 0;
    tMatrix34d m_OrientationFrame;
    tMatrix34d m_StepOrientationFrame;
    tMatrix34d m_Placement;
    tMatrix34d m_StepResult;
    std::int32_t m_OrientationMode = kWorldAxes;
};
