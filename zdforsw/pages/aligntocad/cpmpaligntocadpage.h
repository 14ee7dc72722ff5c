#pragma once
// The Align Interactively page object (its handler object is in pages/handlers/cpmphandlers.h): moves one
// scan, a mesh or a point cloud, onto the CAD bodies of the active part. Its three groups follow an
// accordion and set the page mode: "Interactive" (mode 0: the manipulator, typed offsets and
// rotations about the manipulator or a selected reference point or axis), "N Points Align" (mode 1:
// pairs of points picked on the CAD and on the scan, registered by "Apply") and "Fine Alignment"
// (mode 2, meshes only).
//
// Every operation moves the scan when it is performed and keeps one undo snapshot (a copy of the
// mesh, of the picked points or of the cloud's placement), which the next operation replaces.
// "Reset" of the registration always goes back to the pose before the registration, whatever was
// picked since, and closing the page with anything but OK puts the scan back where activation
// found it.
//
// Lengths are metres and angles radians; picking and registration work in millimetres. Everything
// runs on the UI thread.
//
// Where its code is (this folder):
//   cpmpaligntocadpage.cpp   its life, controls, accordion, buttons, typed offsets, undo
//   interactivemode.cpp      the Interactive mode: manipulator, reference frame; the drawing
//   manipulatordrag.cpp      the manipulator's hover and drag
//   placementcommands.cpp    "Move to Model" and "As Viewport"
//   npointsregistration.cpp  the N-points registration
//   finealignment.cpp        the fine alignment
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/centredbestfit.h"
#include "scene/isceneobject.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/izdpage.h"

class IZDDocument;

// One picked point, in model units; isRefPoint 1 on the CAD side (a body of the part or another
// shown mesh), 0 on the page's scan.
struct stPickedPoint
{
    tVector3d point;
    std::uint8_t isRefPoint = 0;
    friend bool operator==(const stPickedPoint&, const stPickedPoint&) = default;
};

// The nearest hit of a pick: the point and the face normal, the triangle hit (none on a CAD
// body) and whether it lies on the page's scan; the position stays undefined when nothing was hit.
struct stPickHit
{
    tVertex<float> vertex = MakeNoHitVertex();
    cMeshTriangle* triangle = nullptr;
    bool onScan = false;
};

class CPMPAlignToCADPage : public tZDComClass<CPMPAlignToCADPage, IPMPAlignToCADPage, &CLSID_PMPAlignToCADPage, 157>,
                           public IZDPage
{
public:
    enum eControlId : long
    {
        kGroupInteractive = 3,
        kGroupNPoints = 4,
        kGroupFineAlignment = 5,
        kLabelInteractive = 30,
        kLabelNPoints = 31,
        kLabelTolerance = 33,
        kSearchTolerance = 34,
        kFineAlignApply = 35,
        kMoveToModel = 36,
        kAsViewport = 37,
        kPointsApply = 38,
        kRemoveAllPoints = 40,
        kLabelSection = 41,
        kOffsetX = 42,
        kOffsetY = 43,
        kOffsetZ = 44,
        kRotateX = 45,
        kRotateY = 46,
        kRotateZ = 47,
        kReference = 48,
        kOffsetsApply = 49,
        kDragStrength = 50,
    };
    enum eMode : std::int32_t
    {
        kModeInteractive = 0,
        kModeNPoints = 1,
        kModeFineAlignment = 2,
    };
    enum eUndoKind : std::int32_t
    {
        kUndoNone = -1,
        kUndoMesh = 0,
        kUndoPoints = 1,
        kUndoCloudPlacement = 3,
    };
    // Key flags of the view's mouse events.
    static constexpr long kShiftHeld = 4;
    static constexpr long kCtrlHeld = 8;
    static constexpr double kDefaultFineAlignTolerance = 0.001;
    // A negative search tolerance becomes this.
    static constexpr double kSmallestFineAlignTolerance = 1e-5;
    static constexpr std::int32_t kWidgetPixelSize = 600;
    // The reference frame's tripod, in pixels.
    static constexpr std::int32_t kTripodPixels = 200;

    CPMPAlignToCADPage();
    ~CPMPAlignToCADPage() override;

    // ---- Life ----
    // Keeps the add-in and the host, then creates the host page with its controls.
    void Show(IZDAddinServices* addin) override;
    bool Create();
    void ReleasePage() override;
    void ResetDocument() override;
    bool IsActive() override { return m_bActive; }
    // Every view change must reach the page: the manipulator's pick image follows the view.
    bool NeedsViewUpdate() override { return true; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long, VARIANT_BOOL) override { return S_OK; }
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    // These act and still answer E_NOTIMPL, so that the host goes on with its own handling.
    HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override;
    HRESULT OnSliderPositionChanged(long id, double value) override;
    HRESULT OnSelectionboxListChanged(long id, long count) override;
    HRESULT OnUndo() override;
    // The host's undo takes back the page's last move or pick when there is one.
    bool Undo() override;

    // ---- View events ----
    void OnMouseEvent2(long x, long y, long flags) override { OnLeftButtonDown(x, y, flags); }
    void OnMouseEvent3(long x, long y, long flags) override { OnLeftButtonUp(x, y, flags); }
    void OnMouseEvent10(long x, long y, long flags) override { OnMouseMove(x, y, flags); }
    void Draw(int pass, const cZDWTransformation& view) override;
    // The manipulator shown at the centre of the scan's box, world-aligned, with rings and
    // without scale handles; deactivated without a scan box.
    void ShowWidget(bool resetHandle) override;
    bool IsWidgetWanted() override { return IsManipulatorMode(); }
    bool IsManipulatorMode() const { return m_Mode == kModeInteractive; }
    // The scan's box: the view's depth range must hold it wherever the scan is moved.
    void AddDrawExtent(tAlignedBBox<float>& box) override;

    // ---- Operations ----
    // Interactive mode: a press on a handle starts a drag, moves with the button down move the
    // scan by the drag's steps (times the drag strength in percent), the release ends the drag;
    // moves without the button pick the handle under the mouse. N Points Align: a press picks.
    void OnLeftButtonDown(long x, long y, long keyFlags);
    void OnMouseMove(long x, long y, long keyFlags);
    void OnLeftButtonUp(long x, long y, long keyFlags);
    // The manipulator's handles drawn into the view's pick image, when the image is stale.
    void RefreshWidgetPickImage();
    // "Move to Model" (meshes only): the scan's box centre onto the centre of the part's bodies'
    // box, or onto the origin without bodies.
    void MoveToModel();
    // "As Viewport": the screen's right, up and towards-the-viewer axes become world X, Y and Z and
    // the point under the viewport centre the origin; the host shows its front view.
    void AlignAsViewport();
    tVector3d GetReferenceCentre() const;
    tVector3d GetScanCentre() const;
    bool IsDragInProgress() const { return m_bDragInProgress; }
    // The typed offsets and rotations (button 49) applied to the scan in the reference frame, or
    // the manipulator's when no reference is valid; the six boxes are zeroed.
    void ApplyTypedOffsets();
    // The search tolerance of the box (a negative one becomes 1e-5, in the box too), kept and stored.
    void TakeFineAlignTolerance();
    // The best fit of the scan (its selected, else its visible part) to the reference within the
    // search tolerance of the box; the whole scan moves by the result. A failure says so and moves
    // nothing; a cancel moves nothing and says nothing.
    void FineAlign();
    // The part's bodies and, with includeOtherMeshes, the document's other shown meshes at their
    // placement, as one mesh; null when it would hold no triangle.
    std::unique_ptr<cMesh> BuildReferenceMesh(bool includeOtherMeshes) const;
    // The "Apply"/"Reset" button of the registration.
    void AlignByPoints();
    void UpdatePointButtons();
    void ClearPickedPoints();
    // The reference frame from the reference box's selection: a reference point gives a frame at
    // the point with the world axes, a reference axis one whose z runs along the axis.
    void UpdateReference();
    void SaveUndo(std::int32_t kind);
    void ClearUndo();
    void UndoLastOperation();

    // Picking in the active view: the nearest hit under the pixel; false when nothing was hit.
    bool PickAtPixel(long x, long y, bool referenceOnly, bool scanOnly, stPickHit& hit);
    // The nearest hit along the ray, the third axis of the frame (larger third coordinates nearer
    // the viewer); `rayFrame` maps model coordinates (metres) into the ray's.
    stPickHit PickAlongRay(const tMatrix34d& rayFrame, bool skipScan, bool skipReference);

    std::int32_t GetMode() const { return m_Mode; }
    std::int32_t GetUndoKind() const { return m_UndoKind; }
    std::int32_t GetDragStrength() const { return m_DragStrength; }
    double GetFineAlignTolerance() const { return m_FineAlignTolerance; }
    // How long Fine Alignment's fit may take (seconds): a test of where the fit ends lifts it, so
    // that a loaded machine does not cut the fit short.
    void SetFineAlignTimeBound(double seconds) { m_FineAlignSeconds = seconds; }
    bool IsRegistrationApplied() const { return m_bRegistrationApplied; }
    bool IsReferenceValid() const { return m_bReferenceValid; }
    const tMatrix34d& GetReferenceFrame() const { return m_ReferenceFrame; }
    const std::vector<stPickedPoint>& GetPickedPoints() const { return m_PickedPoints; }

private:
    // The state a snapshot brings back: the scan mesh (shared by the undo and the registration
    // snapshots, which often hold the same copy), the picked points, the cloud's placement and the
    // pose the scan had been moved by since activation.
    struct stSnapshot
    {
        std::shared_ptr<const cMesh> mesh;
        std::vector<stPickedPoint> points;
        tMatrix34d cloudPlacement;
        tMatrix34d pose;
    };

    void AddControls();
    IZDDocument* ActiveController() const;
    CDocView* ActiveDocView() const;
    void RedrawActiveDocument() const;
    // The scan moved by T: through the document, with the pose since activation kept up to date.
    void MoveScan(const tMatrix34d& t, IZDDocument* document);
    // Puts the mesh of the snapshot back into the scan, then the document's box and the views.
    void RestoreMesh(const stSnapshot& snapshot);
    void RestoreCloudPlacement(const stSnapshot& snapshot);
    // The scan back where activation found it.
    void RestoreActivationPose();
    void RefreshAfterPlacement();
    // Runs the redraw with the host's progress bar shown.
    void RedrawWithProgress(const std::function<void()>& redraw) const;
    void SetNumberBox(long id, double value) const;
    double GetNumberBox(long id) const;
    void SetEnabled(long id, bool enabled) const;
    void SetGroupShown(long id, bool shown) const;
    void SetGroupExpanded(long id, bool expanded) const;
    void DrawPointMarkers(const cZDWTransformation& view) const;
    void DrawManipulator(int pass, const cZDWTransformation& view) const;
    void PickPointAt(long x, long y, long keyFlags);
    void DragStep(long x, long y);
    // The scan's cached box: the mesh's, else the cloud's; null without a scan.
    const tAlignedBBox<float>* ScanBox() const;
    void FitHostView() const;

    CComPtr<IPropertyManagerPageGroup> m_iGroups[3];
    // The controls by id (of the three labels sharing id 41, the last).
    std::map<long, CComPtr<IDispatch>> m_Controls;
    std::int32_t m_Mode = kModeInteractive;
    std::vector<stPickedPoint> m_PickedPoints;
    bool m_bRegistrationApplied = false;
    std::int32_t m_UndoKind = kUndoNone;
    stSnapshot m_Undo;
    // The state before the applied registration: what "Reset" restores.
    std::unique_ptr<stSnapshot> m_pBeforeRegistration;
    // The rigid motion applied to the scan since activation.
    tMatrix34d m_Pose;
    bool m_bReferenceValid = false;
    tMatrix34d m_ReferenceFrame;
    bool m_bActive = false;
    double m_FineAlignTolerance = kDefaultFineAlignTolerance;
    double m_FineAlignSeconds = kDefaultFitSeconds;
    std::int32_t m_DragStrength = 100;
    bool m_bLeftButtonDown = false;
    // From the first accepted step of a drag to the button's release.
    bool m_bDragInProgress = false;
};
