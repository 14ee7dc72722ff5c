// The Align Interactively page: its host page and controls, activation and closing, the accordion
// of its groups, the button dispatch, the typed offsets and the one-step undo.
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/host/pages/ipagehandler.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwprocessinterface.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/scanplacement.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <span>

namespace
{

constexpr long kPageOptions = 2305;
constexpr long kShownGroup = 12;
constexpr long kLaterGroup = 4;
constexpr long kControlOptions = swControlOptions_Visible | swControlOptions_Enabled;
// A COLORREF holds its bytes as 0x00BBGGRR, so this is red 255, green 255 and blue 128, a light
// yellow.
constexpr COLORREF kNoteBackground = 0x0080FFFF;
// Used on both sides of zero for the offset and rotation boxes, so it counts metres in the first
// and radians in the second; for the search tolerance it is the upper end alone.
constexpr double kNumberLimit = 1e8;
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kToleranceValue = L"FineAlignTolerance";

// One row of the tables below. AddControls walks a table from top to bottom and creates one
// control per row, so the order of the rows is the order of creation.
struct stControlSpec
{
    long id;
    short type;
    const wchar_t* caption;
    const wchar_t* tip;
    short align;
};

constexpr const wchar_t* kSectionTip = L"Select point, line from sketch or reference axis";

constexpr stControlSpec kInteractiveControls[] = {
    {CPMPAlignToCADPage::kLabelInteractive, swControlType_Label,
     L"Use manipulator to reposition the mesh in space. Press Align to Viewport to orient the mesh as seen from Z axis "
     L"direction.",
     L"", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kDragStrength, swControlType_Slider, L"Drag Strength",
     L"Drag Strength when moving surface element", swControlAlign_Indent},
    {CPMPAlignToCADPage::kMoveToModel, swControlType_Button, L"Move to Model",
     L"Translates the mesh so that the centre of gravity matches the centre of gravity of the reference bodies",
     swControlAlign_Indent},
    {CPMPAlignToCADPage::kAsViewport, swControlType_Button, L"As Viewport",
     L"Transforms the mesh as it is been seen from Z axis direction", swControlAlign_Indent},
    {CPMPAlignToCADPage::kLabelSection, swControlType_Label, L"Reference", kSectionTip, swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kReference, swControlType_Selectionbox, L"Reference", kSectionTip, swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kLabelSection, swControlType_Label, L"Offset", L"", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kOffsetX, swControlType_Numberbox, L"Offset in X", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kOffsetY, swControlType_Numberbox, L"Offset in Y", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kOffsetZ, swControlType_Numberbox, L"Offset in Z", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kLabelSection, swControlType_Label, L"Rotate", L"", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kRotateX, swControlType_Numberbox, L"Rotate around X", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kRotateY, swControlType_Numberbox, L"Rotate around Y", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kRotateZ, swControlType_Numberbox, L"Rotate around Z", L"", swControlAlign_Indent},
    {CPMPAlignToCADPage::kOffsetsApply, swControlType_Button, L"Apply", L"", swControlAlign_Indent},
};

constexpr stControlSpec kNPointsControls[] = {
    {CPMPAlignToCADPage::kLabelNPoints, swControlType_Label,
     L"Pick the same number of feature points on the mesh and the base objects.\r\nHold Ctrl when click to pick point "
     L"only from the CAD bodies.\r\nHold Shift when click to pick point only from the scanned mesh. Press Preview to "
     L"see the results.",
     L"", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kPointsApply, swControlType_Button, L"Apply",
     L"Transfroms the mesh based on the selected feature points", swControlAlign_Indent},
    {CPMPAlignToCADPage::kRemoveAllPoints, swControlType_Button, L"Remove All Points", L"Deletes all picked points",
     swControlAlign_Indent},
};

constexpr stControlSpec kFineAlignmentControls[] = {
    {CPMPAlignToCADPage::kLabelTolerance, swControlType_Label, L"Search Tolerance (+/-)", L"", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kSearchTolerance, swControlType_Numberbox, L"Search Tolerance",
     L"The maximum distance to search from the points of the mesh to the reference bodies", swControlAlign_LeftEdge},
    {CPMPAlignToCADPage::kFineAlignApply, swControlType_Button, L"Apply",
     L"Performs fine alignment to get the mesh as close as possible to the reference bodies", swControlAlign_Indent},
};

// The X, Y and Z pictures of the offset and rotation boxes: image and mask resources.
constexpr std::uint32_t kAxisPictures[3][2] = {{322, 323}, {324, 325}, {326, 327}};

// The order matters: AddControls treats the first three as lengths and the last three as angles,
// and takes the axis picture from the index modulo 3. Index 4, kRotateY, is thus an angle box with
// the second picture pair, 324 and 325.
constexpr long kOffsetBoxes[6] = {CPMPAlignToCADPage::kOffsetX, CPMPAlignToCADPage::kOffsetY,
                                  CPMPAlignToCADPage::kOffsetZ, CPMPAlignToCADPage::kRotateX,
                                  CPMPAlignToCADPage::kRotateY, CPMPAlignToCADPage::kRotateZ};

// Gives the path of the file that the handler made from the resource. Without a handler, on a
// failed call or without a path it gives an empty string, which the caller passes on as the
// picture's name.
std::wstring ResourceFile(CBitmapHandler* handler, std::uint32_t id)
{
    CComBSTR path;
    if (!handler || FAILED(handler->CreateBitmapFileFromResource(id, 1.0, &path)) || !path)
        return L"";
    return std::wstring(path);
}

} // namespace

CPMPAlignToCADPage::CPMPAlignToCADPage() = default;
CPMPAlignToCADPage::~CPMPAlignToCADPage() = default;

// ---- Life ----

void CPMPAlignToCADPage::Show(IZDAddinServices* addin)
{
    // The base comes first because AddControls, reached through Create, reads m_pAddin to get at
    // the bitmap handler.
    IZDPage::Show(addin);
    Create();
}

bool CPMPAlignToCADPage::Create()
{
    // When the host page cannot be created no control is added, and the later lookups in
    // m_Controls find nothing and do nothing.
    if (!CreateHostPage(Localise(L"Align Interactively"), kPageOptions))
        return false;
    AddControls();
    return true;
}

void CPMPAlignToCADPage::AddControls()
{
    // The entries must stay in the order of the group ids: the loop stores group g in
    // m_iGroups[g], while SetGroupShown and SetGroupExpanded find it again as id minus
    // kGroupInteractive.
    const struct
    {
        long id;
        const wchar_t* caption;
        long options;
        std::span<const stControlSpec> controls;
    } groups[3] = {{kGroupInteractive, L"Interactive", kShownGroup, kInteractiveControls},
                   {kGroupNPoints, L"N Points Align", kLaterGroup, kNPointsControls},
                   {kGroupFineAlignment, L"Fine Alignment", kLaterGroup, kFineAlignmentControls}};
    for (int g = 0; g < 3; ++g)
    {
        CComPtr<IDispatch> group;
        m_iHostPage->AddGroupBox(groups[g].id, CComBSTR(Localise(groups[g].caption)), groups[g].options, &group);
        m_iGroups[g] = CComQIPtr<IPropertyManagerPageGroup>(group);
        // A group that the host did not create stays null and its controls are left out; the other
        // groups are still built.
        if (!m_iGroups[g])
            continue;
        for (const stControlSpec& spec : groups[g].controls)
            if (CComPtr<IDispatch> control = AddLocalisedControl(m_iGroups[g], spec.id, spec.type, spec.caption,
                                                                 spec.align, kControlOptions, spec.tip))
                m_Controls[spec.id] = control;
    }

    CBitmapHandler* bitmaps = m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr;
    // Looking up a missing control with [] adds a null entry to the map. That does no harm, since
    // the interface query on null gives null and each user of the map tests for it.
    auto picture = [&](long id, std::uint32_t image, std::uint32_t mask) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        if (CComQIPtr<IPropertyManagerPageControl> control{m_Controls[id]})
            control->SetPictureLabelByName(CComBSTR(ResourceFile(bitmaps, image).c_str()),
                                           CComBSTR(ResourceFile(bitmaps, mask).c_str()), &ignored);
    };
    for (const long id : {long(kLabelInteractive), long(kLabelNPoints)})
        if (CComQIPtr<IPropertyManagerPageControl> label{m_Controls[id]})
            label->put_BackgroundColor(static_cast<long>(kNoteBackground));
    picture(kDragStrength, 304, 305);
    if (CComQIPtr<IPropertyManagerPageSlider> slider{m_Controls[kDragStrength]})
        slider->SetRange(0, 100);
    if (CComQIPtr<IPropertyManagerPageSelectionbox> box{m_Controls[kReference]})
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Limits the box to reference axes, reference points, sketch points and sketch segments,
        // the kinds of entity that its tip names.
        const std::int32_t types[] = {swSelDATUMAXES, swSelDATUMPOINTS, swSelEXTSKETCHPOINTS, swSelEXTSKETCHSEGS};
        box->SetSelectionFilters(Int32ArrayVariant(types, std::size(types)), &ignored);
        box->put_SingleEntityOnly(VARIANT_TRUE);
    }
    for (int k = 0; k < 6; ++k)
    {
        picture(kOffsetBoxes[k], kAxisPictures[k % 3][0], kAxisPictures[k % 3][1]);
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Lengths step by 1e-5 m, a hundredth of a millimetre, and angles by pi / 180 radians, one
        // degree.
        const double increment = k < 3 ? 1e-5 : std::numbers::pi / 180.0;
        if (CComQIPtr<IPropertyManagerPageNumberbox> box{m_Controls[kOffsetBoxes[k]]})
            box->SetRange2(k < 3 ? swNumberBox_Length : swNumberBox_Angle, -kNumberLimit, kNumberLimit, VARIANT_TRUE,
                           increment, increment, increment, &ignored);
    }
    if (CComQIPtr<IPropertyManagerPageNumberbox> box{m_Controls[kSearchTolerance]})
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The range starts at zero, unlike that of the offset boxes, because a search distance has
        // no direction. The step of 0.0005 m is half a millimetre.
        box->SetRange2(swNumberBox_Length, 0.0, kNumberLimit, VARIANT_TRUE, 0.0005, 0.0005, 0.0005, &ignored);
        box->put_Value(m_FineAlignTolerance);
    }
}

// Drops the snapshots and the interface pointers to controls and groups before the base class
// releases its own part of the page.
void CPMPAlignToCADPage::ReleasePage()
{
    ClearUndo();
    m_pBeforeRegistration.reset();
    m_Controls.clear();
    for (auto& group : m_iGroups)
        group.Release();
    IZDPage::ReleasePage();
}

void CPMPAlignToCADPage::ResetDocument()
{
    // The scan goes with its document: nothing of it may be restored later.
    ClearUndo();
    m_pBeforeRegistration.reset();
    m_PickedPoints.clear();
    m_bRegistrationApplied = false;
    m_Pose.SetIdentity();
    IZDPage::ResetDocument();
}

// ---- Activation and closing ----

HRESULT CPMPAlignToCADPage::AfterActivation()
{
    // The page object is used again from one activation to the next, so the state left by the last
    // session is put back to its start here, before the widget and the controls are refreshed from
    // it.
    m_bReferenceValid = false;
    m_bActive = true;
    m_bLeftButtonDown = false;
    m_bDragInProgress = false;
    m_Widget.SetPixelSize(kWidgetPixelSize);
    m_Mode = kModeInteractive;
    m_bRegistrationApplied = false;
    m_pBeforeRegistration.reset();
    m_PickedPoints.clear();
    // Marks the pose that a cancelled page returns to: from here on MoveScan multiplies each
    // motion into m_Pose, and RestoreActivationPose inverts the product.
    m_Pose.SetIdentity();
    ClearUndo();

    // The default goes in first, so it stands unless GetDouble writes another value over it.
    m_FineAlignTolerance = kDefaultFineAlignTolerance;
    theApp.GetSettings()->GetDouble(kPreferences, kToleranceValue, m_FineAlignTolerance);
    SetNumberBox(kSearchTolerance, m_FineAlignTolerance);

    UpdatePointButtons();
    ShowWidget(true);
    if (CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr)
    {
        model->ClearSelection2(VARIANT_TRUE);
        // The other scans are drawn dimmed from now on: the whole view is drawn again.
        RedrawWithProgress([&model] { model->GraphicsRedraw2(); });
    }
    // With a point cloud as the scan, the N points and fine alignment groups and the "Move to
    // Model" button are hidden, which leaves the manipulator, the typed offsets and "As Viewport".
    const bool mesh = m_pTargetMesh != nullptr;
    SetGroupShown(kGroupNPoints, mesh);
    SetGroupShown(kGroupFineAlignment, mesh);
    if (CComQIPtr<IPropertyManagerPageControl> button{m_Controls[kMoveToModel]})
        button->put_Visible(mesh ? VARIANT_TRUE : VARIANT_FALSE);

    // Set in the member and in the slider alike, so that drags run at full strength until the user
    // moves the slider.
    m_DragStrength = 100;
    if (CComQIPtr<IPropertyManagerPageSlider> slider{m_Controls[kDragStrength]})
        slider->put_Position(m_DragStrength);
    UpdateReference();
    return S_OK;
}

HRESULT CPMPAlignToCADPage::OnClose(long reason)
{
    // Anything but OK discards what the page did, as every PropertyManager page does.
    if (m_bActive && reason != swPropertyManagerPageClose_Okay)
        RestoreActivationPose();
    ClearUndo();
    m_pBeforeRegistration.reset();
    m_bActive = false;
    return S_OK;
}

HRESULT CPMPAlignToCADPage::AfterClose()
{
    ClearUndo();
    // Switched off before the redraw, so that the view is drawn with the manipulator already gone.
    m_Widget.Deactivate();
    RedrawActiveDocument();
    m_bActive = false;
    return S_OK;
}

HRESULT CPMPAlignToCADPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"aligntocad", handled); }

void CPMPAlignToCADPage::RestoreActivationPose()
{
    ISceneObject* scan = m_pTargetMesh ? static_cast<ISceneObject*>(m_pTargetMesh) : m_pPointCloud;
    // The comparison has zero tolerance: a scan that was never moved is left untouched, while even
    // the smallest recorded motion is taken back.
    if (!scan || m_Pose.IsIdentity(0.0))
        return;
    tMatrix34d back = m_Pose;
    // With m_Pose = P, MoveScan applies the inverse of P and the accumulated pose becomes the
    // identity again, up to rounding. After moves of 0.010 m along X and 0.005 m along Y, the scan
    // goes back by both in one step.
    back.Invert();
    MoveScan(back, ActiveController());
}

// ---- Groups, slider, reference box ----

HRESULT CPMPAlignToCADPage::OnGroupExpand(long id, VARIANT_BOOL expanded)
{
    if (id < kGroupInteractive || id > kGroupFineAlignment)
        return E_NOTIMPL;
    // Must be read before m_Mode changes: leaving N Points Align needs the full redraw to remove
    // the markers, just as entering it needs one to show them.
    const bool markersBefore = m_Mode == kModeNPoints && !m_PickedPoints.empty();
    // The groups' ids run in the order of the modes, so id 4, kGroupNPoints, gives 4 - 3 = 1,
    // kModeNPoints. This happens on collapsing too, so a group that is closed leaves its own mode
    // in force.
    m_Mode = static_cast<std::int32_t>(id - kGroupInteractive);
    if (expanded != VARIANT_FALSE)
    {
        for (long other = kGroupInteractive; other <= kGroupFineAlignment; ++other)
            if (other != id)
                SetGroupExpanded(other, false);
        ShowWidget(true);
        // The scans look the same in every mode and the manipulator is drawn over the stored
        // frame: only the picked points' markers, shown in N Points Align alone, need the scans
        // drawn again.
        const bool markersAfter = m_Mode == kModeNPoints && !m_PickedPoints.empty();
        if (markersBefore || markersAfter)
            RedrawWithProgress([this] { RefreshView(0); });
        else
        {
            // The manipulator's handles come or go: drawn again into the pick image before the next pick.
            m_bPickImageStale = true;
            RefreshView(2);
        }
    }
    else
        ShowWidget(true);
    return E_NOTIMPL;
}

HRESULT CPMPAlignToCADPage::OnSliderPositionChanged(long id, double)
{
    // The position is read from the slider itself, not from the value passed in. A notice from
    // another control, or a failed read, leaves the strength as it was.
    long position = 0;
    if (CComQIPtr<IPropertyManagerPageSlider> slider{m_Controls[kDragStrength]};
        id == kDragStrength && slider && SUCCEEDED(slider->get_Position(&position)))
        m_DragStrength = static_cast<std::int32_t>(std::clamp(position, 0L, 100L));
    return E_NOTIMPL;
}

HRESULT CPMPAlignToCADPage::OnSelectionboxListChanged(long id, long)
{
    if (id == kReference)
    {
        UpdateReference();
        RedrawActiveDocument();
    }
    return E_NOTIMPL;
}

// ---- Buttons ----

HRESULT CPMPAlignToCADPage::OnButtonPress(long id)
{
    switch (id)
    {
    case kOffsetsApply:
        ApplyTypedOffsets();
        break;
    case kPointsApply:
        AlignByPoints();
        break;
    case kRemoveAllPoints:
        // The snapshot has to be taken before the points are cleared, or undo would bring back an
        // empty list.
        SaveUndo(kUndoPoints);
        ClearPickedPoints();
        RefreshView(0);
        break;
    case kMoveToModel:
        MoveToModel();
        break;
    case kAsViewport:
        AlignAsViewport();
        break;
    case kFineAlignApply:
        // Read first, so that the fit works with the tolerance that is in the box at the moment of
        // the press.
        TakeFineAlignTolerance();
        FineAlign();
        break;
    default:
        break;
    }
    return S_OK;
}

void CPMPAlignToCADPage::ApplyTypedOffsets()
{
    IZDDocument* document = ActiveController();
    // Without a document or an active view nothing moves and the typed values stay in their boxes.
    if (!document || !document->GetActiveDocView())
        return;
    ISceneObject* scans[2] = {m_pTargetMesh, m_pPointCloud};
    for (ISceneObject* scan : scans)
    {
        if (!scan)
            continue;
        // Taken before the picked points are cleared and the scan moves. For a mesh the snapshot
        // holds both the mesh and the points; for a cloud it holds the placement alone.
        SaveUndo(scan == m_pTargetMesh ? kUndoMesh : kUndoCloudPlacement);
        ClearPickedPoints();
        const tMatrix34d frame = m_bReferenceValid ? m_ReferenceFrame : m_Widget.GetPlacement();
        tMatrix34d local;
        local.TranslateBy(GetNumberBox(kOffsetX), GetNumberBox(kOffsetY), GetNumberBox(kOffsetZ));
        local.RotateAroundAxisX(GetNumberBox(kRotateX));
        local.RotateAroundAxisY(GetNumberBox(kRotateY));
        local.RotateAroundAxisZ(GetNumberBox(kRotateZ));
        tMatrix34d inverse = frame;
        inverse.Invert();
        // Read from right to left: into the frame's coordinates, the typed motion there, and back
        // to the model. With a frame at (5, 0, 0) along the world axes and a turn of 180 degrees
        // about Z, the point (5, 0, 0) stays and (6, 0, 0) goes to (4, 0, 0).
        MoveScan(frame * local * inverse, document);
        ShowWidget(true);
    }
    // The values are increments on top of the scan's present position; zeroing them keeps a second
    // press of "Apply" from moving the scan by the same amount again.
    for (const long id : kOffsetBoxes)
        SetNumberBox(id, 0.0);
    RefreshView(0);
}

void CPMPAlignToCADPage::TakeFineAlignTolerance()
{
    double tolerance = GetNumberBox(kSearchTolerance);
    // Only negative values are replaced. Zero is accepted and stored as it is.
    if (tolerance < 0.0)
    {
        tolerance = kSmallestFineAlignTolerance;
        SetNumberBox(kSearchTolerance, tolerance);
    }
    m_FineAlignTolerance = tolerance;
    // AfterActivation reads the same value back, so the tolerance carries over to the next time
    // the page is opened.
    theApp.GetSettings()->SetDouble(kPreferences, kToleranceValue, tolerance);
}

// ---- The scan and the document ----

void CPMPAlignToCADPage::MoveScan(const tMatrix34d& t, IZDDocument* document)
{
    // The mesh takes precedence; the cloud is moved only when there is no mesh.
    ISceneObject* scan = m_pTargetMesh ? static_cast<ISceneObject*>(m_pTargetMesh) : m_pPointCloud;
    if (!scan)
        return;
    TransformScan(*scan, t, document);
    // The new motion goes on the left because it acts after those already in the pose: a shift A
    // followed by a turn B is recorded as B * A, and the other order would make the way back
    // wrong.
    m_Pose = t * m_Pose;
}

IZDDocument* CPMPAlignToCADPage::ActiveController() const
{
    // Null without an add-in; callers test the result before they use a view or a box of the
    // document.
    return m_pAddin ? m_pAddin->FindDocument(m_pAddin->GetActiveModel()) : nullptr;
}

CDocView* CPMPAlignToCADPage::ActiveDocView() const
{
    IZDDocument* document = ActiveController();
    return document ? document->GetActiveDocView() : nullptr;
}

void CPMPAlignToCADPage::RedrawActiveDocument() const
{
    if (CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr)
        model->GraphicsRedraw2();
}

void CPMPAlignToCADPage::RedrawWithProgress(const std::function<void()>& redraw) const
{
    // Large scans take seconds to draw: the host's bar says what is going on meanwhile.
    cZDWProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Drawing the scans"));
    // The redraw is one call that reports nothing on its way, so the bar knows two positions only:
    // 0 before it and 1 after it.
    progress.SetRange(0, 1);
    progress.SetPosition(0);
    redraw();
    progress.SetPosition(1);
    progress.End();
}

void CPMPAlignToCADPage::RefreshAfterPlacement()
{
    if (IZDDocument* document = ActiveController())
    {
        // The document's box is brought up to date before the manipulator is placed and the views
        // are drawn, so that neither works from the scan's former position.
        UpdateDocumentScanBox(*document);
        ShowWidget(true);
        RefreshView(0);
    }
}

// ---- Undo ----

void CPMPAlignToCADPage::SaveUndo(std::int32_t kind)
{
    // There is one step of undo: the earlier snapshot goes, whatever its kind. Callers must save
    // before they change anything, since the pose and the data are copied as they are now.
    ClearUndo();
    m_UndoKind = kind;
    m_Undo.pose = m_Pose;
    if (!m_pTargetMesh && !m_pPointCloud)
        return;
    // A full copy of the mesh, which for a large scan costs as much memory again. It is held as
    // const and shared, so that other snapshots can refer to the same copy.
    if (kind == kUndoMesh && m_pTargetMesh && m_pTargetMesh->GetMesh())
        m_Undo.mesh = std::make_shared<const cMesh>(*m_pTargetMesh->GetMesh());
    if (kind == kUndoMesh || kind == kUndoPoints)
        m_Undo.points = m_PickedPoints;
    // A cloud needs no copy of its points, as undoing its move only puts the old placement matrix
    // back.
    if (kind == kUndoCloudPlacement && m_pPointCloud && m_pPointCloud->GetCloud())
        m_Undo.cloudPlacement = m_pPointCloud->GetCloud()->m_matPlacement;
}

void CPMPAlignToCADPage::ClearUndo()
{
    m_UndoKind = kUndoNone;
    // Lets go of the mesh copy, which is freed here unless the registration's snapshot still
    // shares it.
    m_Undo = stSnapshot{};
}

HRESULT CPMPAlignToCADPage::OnUndo()
{
    UndoLastOperation();
    return E_NOTIMPL;
}

bool CPMPAlignToCADPage::Undo()
{
    // False tells the caller that the page had nothing to take back. OnUndo, by contrast, gives
    // the same answer either way.
    if (m_UndoKind == kUndoNone)
        return false;
    UndoLastOperation();
    return true;
}

void CPMPAlignToCADPage::UndoLastOperation()
{
    // The restoring functions take m_Undo by reference, so it may be cleared only after the
    // switch. Clearing it there also makes a second undo in a row do nothing.
    switch (m_UndoKind)
    {
    case kUndoMesh:
        RestoreMesh(m_Undo);
        m_PickedPoints = m_Undo.points;
        // The mesh is back at an earlier state, so the registration no longer counts as applied
        // and the state kept for its "Reset" is dropped with it.
        m_bRegistrationApplied = false;
        m_pBeforeRegistration.reset();
        break;
    case kUndoPoints:
        m_PickedPoints = m_Undo.points;
        UpdatePointButtons();
        RefreshView(0);
        break;
    case kUndoCloudPlacement:
        RestoreCloudPlacement(m_Undo);
        break;
    default:
        break;
    }
    ClearUndo();
    UpdatePointButtons();
}

void CPMPAlignToCADPage::RestoreMesh(const stSnapshot& snapshot)
{
    if (!m_pTargetMesh || !snapshot.mesh)
        return;
    // The scan gets a copy of its own, because the snapshot's mesh is const and may be shared with
    // another snapshot.
    ReplaceScanMesh(*m_pTargetMesh, std::make_unique<cMesh>(*snapshot.mesh));
    // Assigned rather than multiplied as in MoveScan: the mesh was replaced, not moved, and the
    // snapshot holds the pose that belongs to it.
    m_Pose = snapshot.pose;
    RefreshAfterPlacement();
}

void CPMPAlignToCADPage::RestoreCloudPlacement(const stSnapshot& snapshot)
{
    cVectorPointCloud* cloud = m_pPointCloud ? m_pPointCloud->GetCloud() : nullptr;
    if (!cloud)
        return;
    cloud->m_matPlacement = snapshot.cloudPlacement;
    // The cached box still describes the cloud under the placement just overwritten, so it is
    // discarded before RefreshAfterPlacement works out the document's box.
    cloud->InvalidateBoundingBox();
    m_pPointCloud->SetModified(true);
    m_Pose = snapshot.pose;
    RefreshAfterPlacement();
}

// ---- Controls ----

void CPMPAlignToCADPage::SetNumberBox(long id, double value) const
{
    // Uses find, not [], as the method is const. An id without a control gives a null pointer, and
    // the call then does nothing.
    const auto found = m_Controls.find(id);
    if (CComQIPtr<IPropertyManagerPageNumberbox> box{found != m_Controls.end() ? found->second : nullptr})
        box->put_Value(value);
}

double CPMPAlignToCADPage::GetNumberBox(long id) const
{
    // A control that does not exist reads as zero, which for an offset or a rotation means no
    // motion.
    double value = 0.0;
    const auto found = m_Controls.find(id);
    if (CComQIPtr<IPropertyManagerPageNumberbox> box{found != m_Controls.end() ? found->second : nullptr})
        box->get_Value(&value);
    return value;
}

void CPMPAlignToCADPage::SetEnabled(long id, bool enabled) const
{
    const auto found = m_Controls.find(id);
    SetControlEnabled(found != m_Controls.end() ? found->second : nullptr, enabled);
}

void CPMPAlignToCADPage::SetGroupShown(long id, bool shown) const
{
    // The id must be one of the three group ids, 3 to 5, as it is turned into an array index
    // without a check. OnGroupExpand turns other ids away before it gets here.
    if (const auto& group = m_iGroups[id - kGroupInteractive])
        group->put_Visible(shown ? VARIANT_TRUE : VARIANT_FALSE);
}

void CPMPAlignToCADPage::SetGroupExpanded(long id, bool expanded) const
{
    if (const auto& group = m_iGroups[id - kGroupInteractive])
        group->put_Expanded(expanded ? VARIANT_TRUE : VARIANT_FALSE);
}
