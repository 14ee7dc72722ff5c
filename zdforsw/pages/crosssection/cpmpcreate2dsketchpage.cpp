// The Cross Section page's life with the host: the host page and its controls, activation and
// closing, the control callbacks, the control states and the section computation they trigger.
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// 12 is 8 + 4, so it is the collapsed value 4 (visible) with the expanded bit 8 added.
constexpr long kGroupExpandedVisible = 12, kGroupCollapsedVisible = 4;
constexpr long kVisibleEnabled = 3;
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kDynamicArrowKey = L"Dynamic Section Arrow";
constexpr const wchar_t* kCloudCaptureKey = L"CloudCapture";
constexpr double kLengthMaximum = 100000.0;

// Sets the range before the value, so that the value is judged against the new limits and not the
// box's old ones. The one increment serves for all three step sizes. A null box, from a control
// that was not made, is skipped.
void SetRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double maximum, double increment,
              double value)
{
    if (!box)
        return;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    box->SetRange2(units, minimum, maximum, VARIANT_TRUE, increment, increment, increment, &ignored);
    box->put_Value(value);
}

void Expand(IPropertyManagerPageGroup* group, bool expanded)
{
    if (group)
        group->put_Expanded(expanded ? VARIANT_TRUE : VARIANT_FALSE);
}
} // namespace

// Frees the saved filters if the page goes away without AfterClose. After AfterClose the variant
// is already empty, and clearing an empty variant does nothing.
CPMPCreate2DSketchPage::~CPMPCreate2DSketchPage() { VariantClear(&m_SavedSelectionFilters); }

void CPMPCreate2DSketchPage::Show(IZDAddinServices* addin)
{
    // Clears only the line flag; origin, normal and direction stay. A flag given to
    // SetSectionReference before Show is therefore lost, so that call belongs after Show and
    // before AfterActivation, which reads the reference.
    m_Reference.sketchLine = false;
    IZDPage::Show(addin);
    Create();
}

void CPMPCreate2DSketchPage::Create()
{
    // The handler comes first; without one neither the host page nor a control is made. If only
    // the host page fails, the controls are left out and their pointers stay null, which the code
    // using them allows for.
    if (!CreatePageHandler<CPMPCreate2DSketchHandler>(*this))
        return;
    if (CreateHostPage(Localise(L"Cross Section"), kPageOptions))
        AddControls();
    SetSelectionMode(SelectionNone);
}

void CPMPCreate2DSketchPage::AddControls()
{
    IPropertyManagerPage2* page = GetHostPage();
    if (!page)
        return;
    OnBeginAddControls(page);
    // The ids 0, 1 and 2 are also the indices into m_iGroups, so a new group needs a larger array
    // as well as a row here.
    const struct
    {
        long id;
        const wchar_t* caption;
        long options;
    } groups[] = {{kGroupGeneral, L"General", kGroupExpandedVisible},
                  {kGroupSingle, L"Single section", kGroupExpandedVisible},
                  {kGroupMultiple, L"Multiple sections", kGroupCollapsedVisible}};
    for (const auto& g : groups)
    {
        // Declared inside the loop so that each pass hands AddGroupBox an empty pointer; reusing a
        // filled one would leak or assert. If the call yields nothing, the entry in m_iGroups
        // becomes null.
        CComPtr<IDispatch> made;
        page->AddGroupBox(g.id, CComBSTR(Localise(g.caption)), g.options, &made);
        m_iGroups[g.id] = CComQIPtr<IPropertyManagerPageGroup>(made);
    }

    IPropertyManagerPageGroup* general = m_iGroups[kGroupGeneral];
    m_iOffsetLabel =
        AddGroupControl<IPropertyManagerPageLabel>(general, kIdOffsetLabel, swControlType_Label,
                                                   L"Slicing plane offset from the reference", 1, kVisibleEnabled, L"");
    m_iOffset = AddGroupControl<IPropertyManagerPageNumberbox>(general, kIdOffset, swControlType_Numberbox, L"", 2,
                                                               kVisibleEnabled, L"");
    // Lengths are in metres, so a step is 0.1 mm. The box takes no negative offset.
    SetRange(m_iOffset, swNumberBox_Length, 0.0, kLengthMaximum, 0.0001, 0.0);
    m_iRotation = AddGroupControl<IPropertyManagerPageNumberbox>(general, kIdRotation, swControlType_Numberbox, L"", 2,
                                                                 kVisibleEnabled, L"");
    // Angles are in radians: the range is 0 to 4 pi, two full turns or 720 degrees, in steps of
    // one degree.
    SetRange(m_iRotation, swNumberBox_Angle, 0.0, 4.0 * std::numbers::pi, std::numbers::pi / 180.0, 0.0);
    m_iFlip = AddGroupControl<IPropertyManagerPageCheckbox>(general, kIdFlip, swControlType_Checkbox, L"Flip direction",
                                                            2, kVisibleEnabled, L"");
    m_iCaptureLabel = AddGroupControl<IPropertyManagerPageLabel>(
        general, kIdCaptureLabel, swControlType_Label, L"Cloud Capture", 1, kVisibleEnabled,
        L"Capture points near the slicing plane from point clouds only");
    m_iCapture = AddGroupControl<IPropertyManagerPageNumberbox>(general, kIdCapture, swControlType_Numberbox, L"", 2,
                                                                kVisibleEnabled, L"");
    SetRange(m_iCapture, swNumberBox_Length, 0.0, kLengthMaximum, 0.0001, kDefaultCloudCapture);
    m_iThroughSelection = AddGroupControl<IPropertyManagerPageCheckbox>(
        general, kIdThroughSelection, swControlType_Checkbox, L"Through selection only", 1, kVisibleEnabled,
        L"Create section through the selected triangles only");

    IPropertyManagerPageGroup* single = m_iGroups[kGroupSingle];
    m_iStack = AddGroupControl<IPropertyManagerPageCheckbox>(single, kIdStack, swControlType_Checkbox, L"Stack", 1,
                                                             kVisibleEnabled, L"");
    m_iCountLabel = AddGroupControl<IPropertyManagerPageLabel>(single, kIdCountLabel, swControlType_Label,
                                                               L"Number of sections", 2, kVisibleEnabled, L"");
    m_iCount = AddGroupControl<IPropertyManagerPageNumberbox>(single, kIdCount, swControlType_Numberbox,
                                                              L"Number of sections", 2, kVisibleEnabled, L"");
    // A stack has at least two sections, and the box starts at ten.
    SetRange(m_iCount, swNumberBox_UnitlessInteger, 2.0, 100000.0, 1.0, 10.0);
    m_iProjectBoundaries = AddGroupControl<IPropertyManagerPageCheckbox>(
        single, kIdProjectBoundaries, swControlType_Checkbox, L"Project selection boundaries", 1, kVisibleEnabled,
        L"Takes the boundaries of the selected triangles and projects them on the reference plane");
    m_iOutline = AddGroupControl<IPropertyManagerPageCheckbox>(
        single, kIdOutline, swControlType_Checkbox, L"Outline", 1, kVisibleEnabled,
        L"Outlines the contour of the visible triangles of the reference mesh");
    m_iOnSlicingPlane = AddGroupControl<IPropertyManagerPageCheckbox>(
        single, kIdOnSlicingPlane, swControlType_Checkbox, L"Create on slicing plane", 1, kVisibleEnabled,
        L"Creates a section on the visual slicing plane and creates a plane reference for it");

    IPropertyManagerPageGroup* multiple = m_iGroups[kGroupMultiple];
    m_iSpacingLabel = AddGroupControl<IPropertyManagerPageLabel>(multiple, kIdSpacingLabel, swControlType_Label,
                                                                 L"Spacing", 1, kVisibleEnabled, L"");
    m_iSpacing = AddGroupControl<IPropertyManagerPageNumberbox>(multiple, kIdSpacing, swControlType_Numberbox, L"", 2,
                                                                kVisibleEnabled, L"");
    // Steps of 0.01 m, or 10 mm, starting from 0.1 m.
    SetRange(m_iSpacing, swNumberBox_Length, 0.0, kLengthMaximum, 0.01, 0.1);
    m_iDirectionLabel = AddGroupControl<IPropertyManagerPageLabel>(multiple, kIdDirectionLabel, swControlType_Label,
                                                                   L"Direction", 1, kVisibleEnabled, L"");
    m_iDirection = AddGroupControl<IPropertyManagerPageCombobox>(multiple, kIdDirection, swControlType_Combobox, L"", 2,
                                                                 kVisibleEnabled, L"");
    if (m_iDirection)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // ReadSettings stores the index of the chosen item unchanged as the direction, so the
        // order here (0 Both, 1 Forward, 2 Backward) must agree with the SectionDirection
        // constants.
        m_iDirection->AddItems(TextArray({Localise(L"Both"), Localise(L"Forward"), Localise(L"Backward")}), &ignored);
        m_iDirection->put_CurrentSelection(0);
    }
}

void CPMPCreate2DSketchPage::Destroy() { ReleasePage(); }

// Drops the groups and controls before the base does its own release. Release also nulls each
// pointer, so a second call does no harm, and later reads through IsChecked or ReadNumber give
// their fallbacks.
void CPMPCreate2DSketchPage::ReleasePage()
{
    for (auto& group : m_iGroups)
        group.Release();
    m_iOffsetLabel.Release();
    m_iCaptureLabel.Release();
    m_iCountLabel.Release();
    m_iSpacingLabel.Release();
    m_iDirectionLabel.Release();
    m_iOffset.Release();
    m_iRotation.Release();
    m_iCapture.Release();
    m_iCount.Release();
    m_iSpacing.Release();
    m_iFlip.Release();
    m_iThroughSelection.Release();
    m_iStack.Release();
    m_iProjectBoundaries.Release();
    m_iOutline.Release();
    m_iOnSlicingPlane.Release();
    m_iDirection.Release();
    IZDPage::ReleasePage();
}

// Only stores the reference; nothing is recomputed or redrawn. The sections follow it at the next
// ComputeSections, and the slicing plane takes its normal in AfterActivation.
void CPMPCreate2DSketchPage::SetSectionReference(const double origin[3], const double normal[3],
                                                 const double direction[3], std::uint8_t isLine)
{
    m_Reference.origin = tVector3d(origin[0], origin[1], origin[2]);
    m_Reference.normal = tVector3d(normal[0], normal[1], normal[2]);
    m_Reference.direction = tVector3d(direction[0], direction[1], direction[2]);
    m_Reference.sketchLine = isLine != 0;
}

// ---- Host callbacks ----

HRESULT CPMPCreate2DSketchPage::AfterActivation()
{
    // Prepares a fresh session in a fixed order: state and filters, box values, slicing plane,
    // control states, and then the first computation, which reads all of these.
    m_bActive = 1;
    m_iDynamicArrow = 1;
    cRegistrySettings* settings = theApp.GetSettings();
    // When no value is stored yet, the default is written, so the setting exists from the first
    // activation on. The cloud capture below is handled the same way.
    if (!settings->GetInt(kPreferences, kDynamicArrowKey, m_iDynamicArrow))
        settings->SetInt(kPreferences, kDynamicArrowKey, 1);
    m_bExtentValid = 0;
    m_Settings.extentMin = m_Settings.extentMax = 0.0;
    LoadSelectionToolSettings();
    OnAfterActivation();
    // Each activation starts in single-section mode, whatever the previous session ended with, and
    // the two groups are expanded and collapsed to match.
    m_bSingleSection = 1;
    Expand(m_iGroups[kGroupSingle], true);
    Expand(m_iGroups[kGroupMultiple], false);

    // Frees what an earlier session may have left, because the host overwrites the variant without
    // clearing it.
    VariantClear(&m_SavedSelectionFilters);
    // Remembers the user's active selection filters and switches just those off, so they can't
    // block picks while the page is open. AfterClose switches the same list on again.
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->GetSelectionFilters(&m_SavedSelectionFilters)))
        m_iSldWorks->SetSelectionFilters(m_SavedSelectionFilters, VARIANT_FALSE);

    m_SketchColour = 0xFF6464;
    m_SectionColour = 0x00F000;
    if (m_iOffset)
        m_iOffset->put_Value(0.0);
    if (m_iRotation)
        m_iRotation->put_Value(0.0);
    double capture = kDefaultCloudCapture;
    if (!settings->GetDouble(kPreferences, kCloudCaptureKey, capture))
        settings->SetDouble(kPreferences, kCloudCaptureKey, kDefaultCloudCapture);
    if (m_iCapture)
        m_iCapture->put_Value(capture);
    // 0 matches none of the three handle pick colours, so no handle counts as picked yet.
    m_PickColour = 0;
    // Must be cleared before ComputeSections below, which does nothing while a drag is on.
    m_bDragging = 0;

    if (CDocView* view = GetActiveView())
    {
        // m_pAddin needs no test here: GetActiveView finds a view only through
        // GetActiveController, which returns null without an add-in.
        m_pAddin->SetMouseEventHandled(false);
        view->SetDirty();
        view->UpdatePagesIfDirty();
    }
    PlaceSlicingPlaneAtScan();
    // Has to follow PlaceSlicingPlaneAtScan, which resets the normal to (0, 0, 1). For an axis the
    // reference normal is the axis's direction, not a plane's normal, so it is not used here.
    if (!m_Reference.IsAxis())
        m_SlicingPlane.SetNormal(m_Reference.normal);
    if (m_iOffsetLabel)
        m_iOffsetLabel->put_Caption(
            CComBSTR(Localise(m_Reference.IsAxis() ? L"Rotated around axis" : L"Offset from reference")));
    UpdateControlStates();
    // Passes false because the redraw follows on the next line; true would draw the document
    // twice.
    ComputeSections(false);
    RedrawActiveDocument();
    return S_OK;
}

// Resets the plane to the origin, facing z, and then centres and sizes it on the joint box of the
// shown meshes and clouds. Objects without a box are skipped.
void CPMPCreate2DSketchPage::PlaceSlicingPlaneAtScan()
{
    const tVector3d origin;
    m_SlicingPlane.Activate(origin, 1.0);
    m_SlicingPlane.MoveTo(origin);
    m_SlicingPlane.SetNormal(tVector3d(0, 0, 1));
    const stSectionScan scan = GetShownScan();
    tAlignedBBox<float> box;
    for (cMeshObject* mesh : scan.meshes)
        if (const tAlignedBBox<float>* own = mesh->GetBoundingBox())
            box.AddBox(*own);
    for (cVectorPointCloudObject* cloud : scan.clouds)
        if (const tAlignedBBox<float>* own = cloud->GetBoundingBox())
            box.AddBox(*own);
    // The box stays invalid when nothing shown supplied one. The plane then remains at the origin
    // with size 0.01 instead of taking a meaningless centre and diagonal.
    const bool valid = box.IsValid();
    const tVector3d centre = valid ? tVector3d(box.GetCenter()) : origin;
    m_SlicingPlane.Activate(centre, valid ? box.GetHalfDiagonal() : 0.01);
    m_SlicingPlane.MoveTo(centre);
}

HRESULT CPMPCreate2DSketchPage::AfterClose()
{
    // Must come before the VariantClear below, which destroys the list being restored.
    if (m_iSldWorks)
        m_iSldWorks->SetSelectionFilters(m_SavedSelectionFilters, VARIANT_TRUE);
    VariantClear(&m_SavedSelectionFilters);
    SetTargetObject(nullptr, nullptr, L"");
    m_bActive = 0;
    m_bDragging = 0;
    // Empties the preview before the redraw, so the curves vanish from the view. The commit on OK
    // needs these results and so has to happen earlier, in OnClose.
    m_Results.sketchPolylines.Clear();
    m_Results.sectionPolylines.Clear();
    RedrawActiveDocument();
    return S_OK;
}

HRESULT CPMPCreate2DSketchPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"crosssection", handled); }

// The new state passed in is ignored; ReadSettings reads every checkbox itself.
HRESULT CPMPCreate2DSketchPage::OnCheckboxCheck(long id, VARIANT_BOOL)
{
    switch (id)
    {
    // This box affects neither the other controls' states nor the stack's extents, so recomputing
    // the sections is enough.
    case kIdOnSlicingPlane:
        ComputeSections(true);
        break;
    case kIdFlip:
    case kIdStack:
    case kIdThroughSelection:
    case kIdProjectBoundaries:
    case kIdOutline:
        UpdateControlStates();
        // Goes before ComputeSections, because it updates the extents in m_Settings that the
        // computation is given.
        ComputeStackExtents();
        ComputeSections(true);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CPMPCreate2DSketchPage::OnNumberboxChanged(long id, double)
{
    switch (id)
    {
    case kIdCapture: {
        double value = 0.0;
        if (m_iCapture && SUCCEEDED(m_iCapture->get_Value(&value)))
        {
            // Capture is the one number kept between sessions: AfterActivation loads it again,
            // while offset and rotation restart at zero.
            theApp.GetSettings()->SetDouble(kPreferences, kCloudCaptureKey, value);
            ComputeSections(true);
        }
        break;
    }
    case kIdOffset:
    case kIdCount:
    case kIdRotation:
    case kIdSpacing:
        ComputeSections(true);
        break;
    default:
        break;
    }
    return E_NOTIMPL;
}

HRESULT CPMPCreate2DSketchPage::OnComboboxSelectionChanged(long id, long)
{
    if (id == kIdDirection)
        ComputeSections(true);
    return S_OK;
}

// Single and multiple sections exclude each other, so an event on one group collapses the other.
// For example, opening Multiple in single mode collapses Single, sets m_bSingleSection to 0 and
// recomputes; a further event on Multiple finds the mode unchanged and computes nothing.
HRESULT CPMPCreate2DSketchPage::OnGroupExpand(long id, VARIANT_BOOL)
{
    if (id != kGroupSingle && id != kGroupMultiple)
        return S_OK;
    const bool single = id == kGroupSingle;
    Expand(m_iGroups[single ? kGroupMultiple : kGroupSingle], false);
    if ((m_bSingleSection != 0) != single)
    {
        m_bSingleSection = single ? 1 : 0;
        ComputeSections(true);
    }
    return S_OK;
}

void CPMPCreate2DSketchPage::ClosePage()
{
    // VARIANT_FALSE closes the page as a cancel, not as OK, so no sections are created in the
    // host.
    if (IPropertyManagerPage2* page = GetHostPage())
        page->Close(VARIANT_FALSE);
}

// ---- Control states and the computation ----

void CPMPCreate2DSketchPage::UpdateControlStates()
{
    // A plane reference shows offset and flip, an axis shows rotation, so the two sets never
    // appear together.
    const bool plane = !m_Reference.IsAxis();
    // Projected boundaries and the outline can't be combined with a stack, so either of them greys
    // out the stack controls.
    const bool special = IsChecked(m_iProjectBoundaries) || IsChecked(m_iOutline);
    SetControlVisible(m_iCaptureLabel, true);
    SetControlEnabled(m_iOnSlicingPlane, !m_Reference.sketchLine);
    SetControlEnabled(m_iOffset, true);
    SetControlEnabled(m_iRotation, true);
    SetControlEnabled(m_iFlip, true);
    SetControlVisible(m_iOffset, plane);
    SetControlVisible(m_iFlip, plane);
    SetControlVisible(m_iRotation, !plane);
    SetControlEnabled(m_iStack, !special);
    SetControlEnabled(m_iCountLabel, !special);
    SetControlEnabled(m_iCount, !special);
    // Stack can still be ticked while greyed out; without this return its tick would enable the
    // section count again below.
    if (special)
        return;
    const bool stack = IsChecked(m_iStack);
    SetControlEnabled(m_iCountLabel, stack);
    SetControlEnabled(m_iCount, stack);
    SetControlVisible(m_iSpacingLabel, plane);
    SetControlVisible(m_iDirectionLabel, plane);
    SetControlVisible(m_iSpacing, plane);
    SetControlVisible(m_iDirection, plane);
}

// A missing box or a failed read counts as unchecked.
bool CPMPCreate2DSketchPage::IsChecked(IPropertyManagerPageCheckbox* box) const
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    return box && SUCCEEDED(box->get_Checked(&checked)) && checked != VARIANT_FALSE;
}

// Gives the fallback for a missing box, a failed read, or a NaN or infinite value, so no such
// number reaches the geometry.
double CPMPCreate2DSketchPage::ReadNumber(IPropertyManagerPageNumberbox* box, double fallback) const
{
    double value = fallback;
    if (!box || FAILED(box->get_Value(&value)) || !std::isfinite(value))
        return fallback;
    return value;
}

// Copies the controls into m_Settings but leaves extentMin and extentMax alone; those belong to
// ComputeStackExtents and must survive each recomputation.
void CPMPCreate2DSketchPage::ReadSettings()
{
    m_Settings.singleSection = m_bSingleSection != 0;
    m_Settings.flip = IsChecked(m_iFlip);
    m_Settings.throughSelection = IsChecked(m_iThroughSelection);
    m_Settings.stack = IsChecked(m_iStack);
    m_Settings.projectBoundaries = IsChecked(m_iProjectBoundaries);
    m_Settings.outline = IsChecked(m_iOutline);
    m_Settings.onSlicingPlane = IsChecked(m_iOnSlicingPlane);
    m_Settings.offset = ReadNumber(m_iOffset, 0.0);
    m_Settings.rotation = ReadNumber(m_iRotation, 0.0);
    m_Settings.cloudCapture = ReadNumber(m_iCapture, kDefaultCloudCapture);
    m_Settings.sectionCount = ReadNumber(m_iCount, 1.0);
    m_Settings.spacing = ReadNumber(m_iSpacing, 0.0);
    short item = 0;
    // An index outside 0 to 2, such as -1, falls back to Both, as does a missing box or a failed
    // read.
    if (!m_iDirection || FAILED(m_iDirection->get_CurrentSelection(&item)) || item < 0 || item > 2)
        item = SectionDirectionBoth;
    m_Settings.direction = item;
}

void CPMPCreate2DSketchPage::ComputeSections(bool refresh)
{
    // Returns before the settings are read, so during a drag both m_Settings and the last results
    // stay as they were.
    if (m_bDragging)
        return;
    ReadSettings();
    ComputeCrossSections(m_Reference, m_Settings, GetShownScan(), ProcessorCount, m_Results, m_SlicingPlane);
    ++m_ComputeCount;
    if (refresh)
        RedrawActiveDocument();
}

void CPMPCreate2DSketchPage::ComputeStackExtents()
{
    // Comes before the early return, so the pick image is also renewed when unticking Stack takes
    // the limits away.
    SetPickImageStale(true);
    // The extents count as unknown until computed below. On the early return extentMin and
    // extentMax may still hold old numbers, so check AreExtentsValid before using them.
    m_bExtentValid = 0;
    ReadSettings();
    if (m_Reference.IsAxis() || !m_Settings.stack)
        return;
    m_Results.baseFrame = BuildSectionBaseFrame(m_Reference);
    // Without a triangle to consider the extents stay unknown rather than an inside-out box.
    if (ComputeSectionStackExtents(m_Reference, SignedSectionValue(false, m_Settings), m_Settings.throughSelection,
                                   GetShownScan().meshes, m_Settings.extentMin, m_Settings.extentMax))
        m_bExtentValid = 1;
}

// ---- The host ----

stSectionScan CPMPCreate2DSketchPage::GetShownScan() const
{
    // Gathers the scan anew on each call, so objects shown or hidden since the last one are taken
    // into account. The scan holds raw pointers: use it at once and don't store it. Without an
    // add-in it is empty.
    stSectionScan scan;
    if (!m_pAddin)
        return scan;
    // Both calls need somewhere to put the features, but only the objects are used; the list is
    // emptied between the calls and dropped at the end.
    std::vector<CComPtr<IFeature>> features;
    m_pAddin->GetVisibleMeshObjects(scan.meshes, features);
    features.clear();
    m_pAddin->GetVisiblePointCloudObjects(scan.clouds, features);
    return scan;
}

CComPtr<IModelDoc2> CPMPCreate2DSketchPage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    CComPtr<IModelDoc2> model;
    // The host can report success with no document open, so the pointer is tested too.
    // QueryInterface hands its reference to model, which releases it. The result is null if any
    // step fails.
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->get_ActiveDoc(&active)) && active)
        active->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&model));
    return model;
}

IZDDocument* CPMPCreate2DSketchPage::GetActiveController() const
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    // Null when no document is open, there is no add-in, or the add-in doesn't know the model;
    // GetActiveView passes that null on.
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

CDocView* CPMPCreate2DSketchPage::GetActiveView() const
{
    IZDDocument* controller = GetActiveController();
    return controller ? controller->GetActiveDocView() : nullptr;
}

void CPMPCreate2DSketchPage::RedrawActiveDocument() const
{
    // Does nothing when no document is open; the pointer holds the model until the redraw has
    // returned.
    if (CComPtr<IModelDoc2> model = GetActiveModel())
        model->GraphicsRedraw2();
}
