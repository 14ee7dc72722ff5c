/*
 * Builds a property page in the host and keeps one rigid frame, m_PageTransformation, in step with
 * its controls. The selection, combo, check box and number handlers all end in UpdateAlignment,
 * which reads the controls back from the host and folds the references through
 * cReferenceAlignment; the page stores no copy of the control values. Draw shows the frame, and
 * Commit applies its inverse to the scan when the page closes with OK. AlignToViewport writes the
 * frame directly instead of deriving it from references. The code that uses the controls checks
 * them for null, since they may not have been created or may have been released.
 */
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/pages/ipagehandler.h"
#include "platform/host/views/imodelview.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "platform/wgl/headlesssurface.h"
#include "render/overlay/axistripod.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/swdocument/scanplacement.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr long kGroupOptions = 12;
constexpr long kControlOptions = 3;
constexpr long kHighlightColour = 0x80FFFF;
// Host selection types the boxes take: reference planes, axes, points, sketch points, sketch
// segments.
constexpr long kReferenceFilters[] = {swSelDATUMPLANES, swSelDATUMAXES, swSelDATUMPOINTS, swSelEXTSKETCHPOINTS,
                                      swSelEXTSKETCHSEGS};
// Each box reads its reference from the selection by a mark of its own.
constexpr long kBoxMarks[3] = {1, 2, 4};
// The order is tied to kPlaneTargets: the combo's index is looked up there, so reordering one
// without the other would map planes to the wrong axis.
constexpr const wchar_t* kPlaneItems[] = {L"Map to Front Plane (OXY)", L"Map to Top Plane (OXZ)",
                                          L"Map to Right Plane (OYZ)"};
// The index in this list is used directly as the axis number, 0 for X to 2 for Z, so the order has
// to stay.
constexpr const wchar_t* kAxisItems[] = {L"Map to X axis", L"Map to Y axis", L"Map to Z axis"};
// A plane item's frame axis: Front maps the normal to Z, Top to Y, Right to X.
constexpr int kPlaneTargets[] = {2, 1, 0};
// The picture labels of X, Y and Z: image and mask resources.
constexpr std::uint32_t kAxisPictures[3][2] = {{322, 323}, {324, 325}, {326, 327}};
constexpr double kNumberLimit = 1e8;

} // namespace

void CPMPAlignMeshPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

void CPMPAlignMeshPage::Create()
{
    // Controls are added only once the host page exists, because AddControls uses m_iHostPage
    // without a check.
    if (CreateHostPage(Localise(L"Align By Reference"), kPageOptions))
        AddControls();
}

void CPMPAlignMeshPage::AddControls()
{
    CComPtr<IDispatch> groupDispatch, interactiveDispatch;
    m_iHostPage->AddGroupBox(0, CComBSTR(Localise(L"Coordinate System")), kGroupOptions, &groupDispatch);
    m_iHostPage->AddGroupBox(1, CComBSTR(Localise(L"Interactive")), kGroupOptions, &interactiveDispatch);
    CComQIPtr<IPropertyManagerPageGroup> group{groupDispatch}, interactive{interactiveDispatch};

    const auto label = [&](long id, const wchar_t* caption) {
        return AddGroupControl<IPropertyManagerPageControl>(group, id, swControlType_Label, caption,
                                                            swControlAlign_LeftEdge, kControlOptions, L"");
    };
    if (CComPtr<IPropertyManagerPageControl> instruction =
            label(kInstructionId, L"Select reference geometries in order that will define the coordinate system for "
                                  L"transformation. Press OK when the coordinate system is in the expected location."))
        instruction->put_BackgroundColor(kHighlightColour);

    // The variant owns the array from here on and destroys it at the end of the function.
    // SafeArrayPutElement copies each value, so the loop's local variable is enough.
    CComVariant filters;
    filters.vt = VT_ARRAY | VT_I4;
    filters.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(std::size(kReferenceFilters)));
    if (filters.parray)
        for (LONG i = 0; i < static_cast<LONG>(std::size(kReferenceFilters)); ++i)
        {
            std::int32_t type = static_cast<std::int32_t>(kReferenceFilters[i]);
            SafeArrayPutElement(filters.parray, &i, &type);
        }
    const wchar_t* features[3] = {L"Feature #1", L"Feature #2", L"Feature #3"};
    for (int i = 0; i < 3; ++i)
    {
        // Captions share one id, which is harmless here because no handler looks up a label by its
        // id.
        label(kLabelId, features[i]);
        m_iBoxes[i] = AddGroupControl<IPropertyManagerPageSelectionbox>(
            group, kFirstBoxId + i, swControlType_Selectionbox, L"Select reference plane, axis or point ",
            swControlAlign_Indent, kControlOptions, L"");
        // The box index links id, mark and reference: box 1 has id 27 and mark 2, and
        // FindBoxEntity later finds its object by comparing that mark for equality.
        if (m_iBoxes[i])
        {
            VARIANT_BOOL ignored = VARIANT_FALSE;
            m_iBoxes[i]->SetSelectionFilters(filters, &ignored);
            // One reference per box: a new pick replaces the old.
            m_iBoxes[i]->put_SingleEntityOnly(VARIANT_TRUE);
            m_iBoxes[i]->put_Mark(kBoxMarks[i]);
        }
        m_iCombos[i] = AddGroupControl<IPropertyManagerPageCombobox>(group, kFirstComboId + i, swControlType_Combobox,
                                                                     L"Select default plane, default axis or origin",
                                                                     swControlAlign_Indent, kControlOptions, L"");
        m_iInverse[i] =
            AddGroupControl<IPropertyManagerPageCheckbox>(group, kFirstInverseId + i, swControlType_Checkbox,
                                                          L"Inverse", swControlAlign_Indent, kControlOptions, L"");
    }
    label(kLabelId, L"Additional modification");

    CBitmapHandler* bitmaps = m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr;
    const auto numberBox = [&](int index, const wchar_t* caption, long units, double increment) {
        // Offsets and rotations share one run of ids: index 3 gives 35 + 3 = 38, which is
        // kFirstRotationId. Changing either constant alone would break that agreement.
        const long id = kFirstOffsetId + index;
        m_iNumbers[index] = AddGroupControl<IPropertyManagerPageNumberbox>(group, id, swControlType_Numberbox, caption,
                                                                           swControlAlign_Indent, kControlOptions, L"");
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Both ends of the range are included, and the same step serves as normal, fast and slow
        // increment.
        if (m_iNumbers[index])
            m_iNumbers[index]->SetRange2(units, -kNumberLimit, kNumberLimit, VARIANT_TRUE, increment, increment,
                                         increment, &ignored);
        CComQIPtr<IPropertyManagerPageControl> control{m_iNumbers[index]};
        CComBSTR image, mask;
        // Rotations reuse the pictures of the offsets: index 4, the rotation around Y, takes entry
        // 1, as does the offset in Y.
        const std::uint32_t* pictures = kAxisPictures[index % 3];
        // Image and mask are both needed; if either cannot be produced, the number box simply goes
        // without a picture label.
        if (control && bitmaps && SUCCEEDED(bitmaps->CreateBitmapFileFromResource(pictures[0], 1.0, &image)) &&
            SUCCEEDED(bitmaps->CreateBitmapFileFromResource(pictures[1], 1.0, &mask)))
            control->SetPictureLabelByName(image, mask, &ignored);
    };
    label(kLabelId, L"Offset");
    numberBox(0, L"Offset in X", swNumberBox_Length, 1e-5);
    numberBox(1, L"Offset in Y", swNumberBox_Length, 1e-5);
    numberBox(2, L"Offset in Z", swNumberBox_Length, 1e-5);
    label(kLabelId, L"Rotate");
    // The host works in metres and radians, so the rotation step of one degree is passed as about
    // 0.01745, and the offset step of 1e-5 is a hundredth of a millimetre.
    const double degree = std::numbers::pi / 180;
    numberBox(3, L"Rotate around X", swNumberBox_Angle, degree);
    numberBox(4, L"Rotate around Y", swNumberBox_Angle, degree);
    numberBox(5, L"Rotate around Z", swNumberBox_Angle, degree);

    if (CComPtr<IDispatch> reset; group)
        group->AddControl2(kResetId, swControlType_Button, CComBSTR(Localise(L"RESET")), swControlAlign_Indent,
                           kControlOptions, CComBSTR(Localise(L"Clear all the selection to start again")), &reset);
    if (CComPtr<IDispatch> viewport; interactive)
        interactive->AddControl2(
            kAsViewportId, swControlType_Button, CComBSTR(Localise(L"As Viewport")), swControlAlign_Indent,
            kControlOptions, CComBSTR(Localise(L"Sets the the coordinate system as the current viewport")), &viewport);
}

// Drops the page's own references to the controls before the base class releases its part.
void CPMPAlignMeshPage::ReleasePage()
{
    m_iBoxes = {};
    m_iCombos = {};
    m_iInverse = {};
    m_iNumbers = {};
    IZDPage::ReleasePage();
}

void CPMPAlignMeshPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    // Without an active page or a target mesh, the caller's box is left as it was.
    if (!m_bActive || !m_pTargetMesh)
        return;
    if (const tAlignedBBox<float>* own = m_pTargetMesh->GetBoundingBox())
        box.AddBox(*own);
}

// Starts each activation with cleared controls, so nothing chosen in an earlier session carries
// over. The active flag is set first because Draw shows nothing without it, and Reset asks for a
// redraw.
HRESULT CPMPAlignMeshPage::AfterActivation()
{
    m_bActive = true;
    OnAfterActivation();
    m_PageTransformation.SetIdentity();
    Reset(true);
    return S_OK;
}

HRESULT CPMPAlignMeshPage::OnClose(long reason)
{
    // If the user declines the question, Commit returns S_FALSE and the function leaves before
    // touching the state. The frame survives and the triad stays active, so the user can go on
    // editing.
    if (reason == swPropertyManagerPageClose_Okay && Commit() != S_OK)
        return 1;
    m_PageTransformation.SetIdentity();
    m_bActive = false;
    return S_OK;
}

HRESULT CPMPAlignMeshPage::AfterClose()
{
    // The inner close (reason 2) applies nothing; it only resets the state.
    const HRESULT result = OnClose(swPropertyManagerPageClose_Cancel);
    m_bActive = false;
    RedrawDocument();
    return result;
}

HRESULT CPMPAlignMeshPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"alignmesh", handled); }

// Brings the rest of the page into line after a pick changes. The combo is refilled first, because
// its items depend on the kind of reference, and a default item is chosen next, because
// UpdateAlignment reads the combo's current item. Ids outside the three boxes are ignored.
HRESULT CPMPAlignMeshPage::OnSelectionboxListChanged(long id, long)
{
    const int box = static_cast<int>(id - kFirstBoxId);
    if (box < 0 || box > 2)
        return S_OK;
    FillTargetItems(box);
    long items = 0;
    if (m_iBoxes[box])
        m_iBoxes[box]->get_ItemCount(&items);
    // Moves the focus on after a pick, so that the next reference goes into the next box. The last
    // box keeps the focus.
    if (items > 0 && box < 2)
        FocusBox(box + 1);
    if (box == 0)
    {
        // The first reference has nothing before it to conflict with, so its first item will do
        // without a trial through CanAlign.
        if (CurrentItem(0) < 0 && m_iCombos[0])
            m_iCombos[0]->put_CurrentSelection(0);
    }
    else
        ChooseDefaultItem(box);
    UpdateAlignment(true);
    return S_OK;
}

HRESULT CPMPAlignMeshPage::OnComboboxSelectionChanged(long, long)
{
    UpdateAlignment(true);
    return S_OK;
}

HRESULT CPMPAlignMeshPage::OnCheckboxCheck(long, VARIANT_BOOL)
{
    UpdateAlignment(true);
    return S_OK;
}

HRESULT CPMPAlignMeshPage::OnNumberboxChanged(long, double)
{
    UpdateAlignment(true);
    // E_NOTIMPL is returned even though the frame was updated; the result tells the host to carry
    // on with its own handling of the box.
    return E_NOTIMPL;
}

HRESULT CPMPAlignMeshPage::OnButtonPress(long id)
{
    if (id == kResetId)
        Reset(true);
    else if (id == kAsViewportId)
        AlignToViewport();
    return S_OK;
}

void CPMPAlignMeshPage::ChooseDefaultItem(int box)
{
    int chosen = 0;
    // Box 1 is tried together with box 0 only, with -1 for the third place; box 2 is tried on top
    // of the current items of both. If box 1's item 0 repeats a direction that box 0 already fixed
    // and is refused, item 1 is tried next.
    for (int k = 0; k < 3; ++k)
        if (box == 1 ? CanAlign(CurrentItem(0), k, -1) : CanAlign(CurrentItem(0), CurrentItem(1), k))
        {
            chosen = k;
            break;
        }
    if (m_iCombos[box])
        m_iCombos[box]->put_CurrentSelection(static_cast<short>(chosen));
}

void CPMPAlignMeshPage::FocusBox(int box)
{
    VARIANT_BOOL ignored = VARIANT_FALSE;
    if (m_iHostPage)
        m_iHostPage->SetFocus(kFirstBoxId + box, &ignored);
}

void CPMPAlignMeshPage::RedrawDocument()
{
    if (CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr)
        model->GraphicsRedraw2();
}

stAlignReference CPMPAlignMeshPage::GetSelectedReference(int box)
{
    CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr;
    if (!model)
        return {};
    const CComPtr<IDispatch> entity = FindBoxEntity(model, m_iBoxes[box]);
    // A model can only have come from m_pAddin, so the pointer is not null here. Without a
    // document the utility is null, and then planes and sketch geometry read as None while
    // reference axes and points still work.
    IZDDocument* document = m_pAddin->FindDocument(model);
    return ReadAlignReference(entity, document ? document->GetMathUtility() : nullptr);
}

void CPMPAlignMeshPage::FillTargetItems(int box)
{
    IPropertyManagerPageCombobox* combo = m_iCombos[box];
    if (!combo)
        return;
    // Clearing comes before the kind is known, so a box that has lost its reference ends up with
    // an empty combo and no stale items.
    combo->Clear();
    std::vector<std::wstring> items;
    switch (GetSelectedReference(box).kind)
    {
    case eAlignReferenceKind::Plane:
        for (const wchar_t* item : kPlaneItems)
            items.emplace_back(Localise(item));
        break;
    case eAlignReferenceKind::Axis:
        for (const wchar_t* item : kAxisItems)
            items.emplace_back(Localise(item));
        break;
    case eAlignReferenceKind::Point:
        items.emplace_back(Localise(L"Origin"));
        break;
    case eAlignReferenceKind::None:
        return;
    }
    CComVariant texts = TextArray(items);
    VARIANT_BOOL ignored = VARIANT_FALSE;
    combo->AddItems(texts, &ignored);
}

// Passes one reference to the alignment as the given step and returns whether it was accepted. A
// missing reference counts as a refusal, which ends the folding in UpdateAlignment.
bool CPMPAlignMeshPage::AddReference(cReferenceAlignment& alignment, int step, int item,
                                     const stAlignReference& reference, bool inverse) const
{
    const tVector3d direction = inverse ? -reference.direction : reference.direction;
    // No item chosen maps to Z.
    const bool known = item >= 0 && item <= 2;
    switch (reference.kind)
    {
    case eAlignReferenceKind::Plane:
        // The item goes through kPlaneTargets: item 1, the Top plane, sends the normal to axis 1,
        // which is Y. An axis item needs no such table.
        return alignment.AddPlane(step, reference.point, direction, known ? kPlaneTargets[item] : 2);
    case eAlignReferenceKind::Axis:
        return alignment.AddAxis(step, reference.point, direction, known ? item : 2);
    case eAlignReferenceKind::Point:
        // A point has no direction, so neither its item nor the Inverse box has any effect.
        return alignment.AddPoint(step, reference.point);
    default:
        return false;
    }
}

int CPMPAlignMeshPage::CurrentItem(int box) const
{
    // Starts at -1, so a missing combo reads the same as one with nothing chosen.
    short item = -1;
    if (m_iCombos[box])
        m_iCombos[box]->get_CurrentSelection(&item);
    return item;
}

bool CPMPAlignMeshPage::IsInverse(int box) const
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (m_iInverse[box])
        m_iInverse[box]->get_Checked(&checked);
    return checked != VARIANT_FALSE;
}

double CPMPAlignMeshPage::NumberValue(int index) const
{
    double value = 0;
    if (m_iNumbers[index])
        m_iNumbers[index]->get_Value(&value);
    // A value that is not finite counts as 0; otherwise it would spread through the whole matrix
    // in UpdateAlignment.
    return std::isfinite(value) ? value : 0.0;
}

// Recomputes the frame from identity, so repeated calls with the same controls give the same
// result and offsets do not pile up.
void CPMPAlignMeshPage::UpdateAlignment(bool redraw)
{
    m_PageTransformation.SetIdentity();
    cReferenceAlignment alignment;
    for (int step = 0; step < 3; ++step)
    {
        // Stops at the first step that is missing or refused and keeps the frame of the steps
        // before it. With boxes 0 and 2 filled but box 1 empty, only box 0 counts.
        if (!AddReference(alignment, step, CurrentItem(step), GetSelectedReference(step), IsInverse(step)))
            break;
        m_PageTransformation = alignment.GetFrame();
    }
    // The offset moves the frame, and the commit applies the inverse, so the scan goes the other
    // way: with no references and only an offset of 0.01 in X, the scan moves by -0.01 in X.
    // Translation has to come before the rotations, because each call builds on the frame left by
    // the one before.
    m_PageTransformation.TranslateBy(NumberValue(0), NumberValue(1), NumberValue(2));
    // Negated, so that the commit turns the scan by +rx, +ry, +rz about the world axes.
    m_PageTransformation.RotateAroundAxisX(-NumberValue(3));
    m_PageTransformation.RotateAroundAxisY(-NumberValue(4));
    m_PageTransformation.RotateAroundAxisZ(-NumberValue(5));
    if (redraw)
        RedrawDocument();
}

bool CPMPAlignMeshPage::CanAlign(int item1, int item2, int item3)
{
    const int items[3] = {item1, item2, item3};
    // The first reference fixes the start of the alignment, so nothing can be judged without an
    // item for it.
    if (item1 == -1)
        return false;
    // References are read from the host once, before the trial, and only for places that have an
    // item. The trial uses a local alignment, so the page's frame does not change.
    stAlignReference references[3];
    for (int i = 0; i < 3; ++i)
    {
        if (items[i] == -1)
            continue;
        references[i] = GetSelectedReference(i);
        if (references[i].kind == eAlignReferenceKind::None)
            return false;
    }
    cReferenceAlignment alignment;
    for (int step = 0; step < 3; ++step)
    {
        // An empty place after the first ends the trial with success: items (0, 1, -1) are
        // accepted as soon as steps 0 and 1 are.
        if (step > 0 && items[step] == -1)
            return true;
        if (!AddReference(alignment, step, items[step], references[step], IsInverse(step)))
            return false;
    }
    return true;
}

void CPMPAlignMeshPage::Reset(bool redraw)
{
    // The selection is cleared before UpdateAlignment runs, since the references are read from it.
    if (CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr)
        model->ClearSelection2(VARIANT_TRUE);
    for (int i = 0; i < 3; ++i)
    {
        if (m_iCombos[i])
            m_iCombos[i]->Clear();
        if (m_iInverse[i])
            m_iInverse[i]->put_Checked(VARIANT_FALSE);
    }
    for (const CComPtr<IPropertyManagerPageNumberbox>& number : m_iNumbers)
        if (number)
            number->put_Value(0.0);
    FocusBox(0);
    UpdateAlignment(redraw);
}

void CPMPAlignMeshPage::AlignToViewport()
{
    // Resetting first empties the references and zeroes the offsets and rotations, so the controls
    // do not describe some other frame than the one set below. It happens even if no view is
    // found. The redraw is held back until the new frame is in place.
    Reset(false);
    CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr;
    IZDDocument* document = model ? m_pAddin->FindDocument(model) : nullptr;
    CDocView* view = document ? document->GetActiveDocView() : nullptr;
    if (!view)
        return;
    const cZDWTransformation& transformation = view->GetTransformation();
    tMatrix34d frame;
    transformation.GetMatrix(frame);
    // The inverse of the view's matrix gives the view's axes in world space. The half turn about X
    // then keeps x and reverses y and z.
    frame.Invert();
    frame.RotateAroundAxisX(std::numbers::pi);
    // The centre of the view window's client area.
    CComPtr<IDispatch> viewDispatch;
    model->get_ActiveView(&viewDispatch);
    CComQIPtr<IModelView> modelView{viewDispatch};
    long long window = 0;
    if (modelView)
        modelView->GetViewHWnd(&window);
    // Both sizes stay 0 if there is no window or device context, and the point is then taken at
    // pixel (0, 0). For a window of 1200 by 800 it is pixel (600, 400).
    int width = 0, height = 0;
    const HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    if (HDC dc = handle ? GetDC(handle) : nullptr)
    {
        headless::GetSurfaceSize(dc, width, height);
        // A context obtained with GetDC has to be given back with the same window handle, or it
        // leaks.
        ReleaseDC(handle, dc);
    }
    tVector3d centre;
    transformation.ScreenToWorld(width / 2, height / 2, centre);
    // Only the position is replaced; the orientation worked out above stays.
    frame.SetTranslation(centre);
    m_PageTransformation = frame;
    RedrawDocument();
}

void CPMPAlignMeshPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!m_bActive || pass != 1)
        return;
    DrawAxisTripodGL(m_PageTransformation, view, static_cast<std::int32_t>(kTriadPixels), 4.5f);
}

HRESULT CPMPAlignMeshPage::Commit()
{
    CComPtr<IModelDoc2> model = m_pAddin ? m_pAddin->GetActiveModel() : nullptr;
    IZDDocument* document = model ? m_pAddin->FindDocument(model) : nullptr;
    // The mesh takes precedence, and the point cloud is used only when there is no mesh. The casts
    // give both branches the common type that the conditional needs.
    ISceneObject* scan =
        m_pTargetMesh ? static_cast<ISceneObject*>(m_pTargetMesh) : static_cast<ISceneObject*>(m_pPointCloud);
    // With no scan, or a frame that is still identity, OK closes the page without asking and
    // without moving anything.
    if (!scan || m_PageTransformation.IsIdentity(DBL_EPSILON))
        return S_OK;
    // The preset of 1 means that the question is asked unless the setting supplies 0.
    std::int32_t warn = 1;
    theApp.GetSettings()->GetInt(L"Preferences", L"WarningAlignMesh", warn);
    if (warn != 0)
    {
        // Switches MFC to this module's state until the end of the block, so that the message box
        // finds its resources here and not in the host.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        const wchar_t* question =
            m_pTargetMesh ? L"This will transform the mesh to the new position.\nThere is no undo for this "
                            L"operation.\nDo you want to continue?"
                          : L"This will transform the point cloud to the new position.\nThere is no undo for this "
                            L"operation.\nDo you want to continue?";
        if (ShowAddinMessage(Localise(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return S_FALSE;
    }
    // The frame says where the new coordinate system lies now, so its inverse carries the scan
    // onto the world axes: a frame origin at (10, 0, 0) with unturned axes moves the scan by -10
    // in X, which puts that point at the world origin. A copy is inverted because Draw still uses
    // the member.
    tMatrix34d inverse = m_PageTransformation;
    inverse.Invert();
    // The host's model redraws twice: once with the move, once here.
    TransformScan(*scan, inverse, document);
    model->GraphicsRedraw2();
    return S_OK;
}
