// The Fit Sketch Entities page's life with the host: its controls and preferences, activation and
// closing, and the control, key, menu and host-command callbacks.
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"

#include <algorithm>
#include <cwctype>
#include <numbers>
#include <string>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/host/geometry/interfaces/icurve.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/activesketch.h"
#include "zdforsw/pages/brushfit/fittedentitycommit.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{
constexpr long kGroupShown = 12, kGroupShownWithCheck = 15;
constexpr long kVisibleEnabled = 3;
constexpr long kInstructionColour = 0x0080FFFF;
// The host's angle box works in radians while the snap angle preference is stored in degrees, so
// this factor is applied on the way to the box and the next one on the way back: 1 degree goes in
// as about 0.01745 and is stored as 1 again.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr long kKeyDown = 0x0100, kKeyUp = 0x0101;
constexpr long kKeyTab = 9, kKeyEnter = 13, kKeyShift = 16, kKeyA = 65, kKeyC = 67, kKeyL = 76;
constexpr long kEscapeReason = 5;
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kFixLinesKey = L"Fix Fitted Lines";
constexpr const wchar_t* kFixArcsKey = L"Fix Fitted Arcs";
constexpr const wchar_t* kCreateCentresKey = L"Create Arc Centres";
constexpr const wchar_t* kSnapAngleKey = L"MakeParallelHorizontalThreshold";
constexpr const wchar_t* kInstantFitKey = L"Instant Fit Ex";
constexpr const wchar_t* kLastFitModeKey = L"Last Fit Mode";
constexpr const wchar_t* kMinimumRadiusKey = L"AutoConnectMinimumRadius";
constexpr const wchar_t* kAutoJoinKey = L"AutoCloseSketch";
constexpr const wchar_t* kCornerTypeKey = L"Corners | Fillet";
constexpr const wchar_t* kAcceptArcRatioKey = L"Accept arc ratio";
constexpr const wchar_t* kBrushSizeKey = L"CurrentBrushSize";
// Used when no minimum radius is stored. SOLIDWORKS takes lengths in metres, so this is 1 mm.
constexpr double kDefaultMinimumRadius = 0.001;

// The bitmap buttons of the fit group: id, tip, unchecked and checked images, checkable.
struct stFitButton
{
    // Ids 5 to 14 also index m_FitButtons as id - kIdBrush, and for the fitting buttons that same
    // difference is the fit mode. Renumbering a button therefore changes where it is kept and what
    // it fits.
    long id;
    const wchar_t* tip;
    // Appended after the tip has been localised, so the shortcut letter is not part of the text
    // that is looked up.
    const wchar_t* suffix;
    std::uint32_t off, on;
    bool checkable;
    // Zero-based cell in the button grid, turned into a position by LayoutFitButtons.
    short column, row;
};
// The order here is the order in which the controls are created, while the place on the page comes
// from column and row alone. Ids 19 and 20 fall outside the run kept in m_FitButtons and have
// members of their own.
constexpr stFitButton kFitButtons[] = {
    {6, L"Fit automatically Line or Circle through selected points", L"", 333, 334, true, 0, 0},
    {7, L"Fit Line through selected points", L" (L)", 262, 263, true, 1, 0},
    {8, L"Fit Arc through selected points", L" (A)", 264, 265, true, 2, 0},
    {9, L"Fit Circle through selected points", L" (C)", 266, 267, true, 3, 0},
    {10, L"Fit Point through selected points", L"", 302, 303, true, 4, 0},
    {11, L"Fit Rectangle through selected points", L"", 335, 336, true, 0, 1},
    {12, L"Fit Slot through selected points", L"", 337, 338, true, 1, 1},
    {13, L"Fit Hexagon through selected points", L"", 339, 340, true, 2, 1},
    {5, L"Brush selection", L"", 220, 221, true, 0, 2},
    {19, L"Unselect all", L"", 224, 225, false, 1, 2},
    {14, L"Mark entities end points to intersect", L"", 268, 269, true, 2, 2},
    {20, L"Mark contacting point for automatic fillet", L"", 270, 271, true, 3, 2},
};

// The context menu: item id, caption (+ suffix), the button it presses (0: Instant Fit).
struct stMenuItem
{
    long id;
    const wchar_t* caption;
    // A tab followed by the shortcut letter, which Windows menus show in the column for
    // accelerators. Like the button suffix, it is added after localising.
    const wchar_t* suffix;
    long button;
};
// Most items press a button by id, so menu and button share one path through OnButtonPress. The
// fit items run in the same order as the fit buttons, and OnPopupMenuItemUpdate relies on that
// when it turns an item id into a fit mode.
constexpr stMenuItem kMenuItems[] = {
    {5001, L"Brush Selection", L"", 5}, {5002, L"Unselect All", L"", 19},     {5003, L"AutoFit", L"", 6},
    {5004, L"Fit Line", L"\tL", 7},     {5005, L"Fit Arc", L"\tA", 8},        {5006, L"Fit Circle", L"\tC", 9},
    {5007, L"Fit Point", L"", 10},      {5008, L"Fit Rectangle", L"", 11},    {5009, L"Fit Slot", L"", 12},
    {5010, L"Fit Hexagon", L"", 13},    {5011, L"Corner Intersect", L"", 14}, {5012, L"Corner Fillet", L"", 20},
    {5013, L"Instant Fit", L"", 0},
};

cRegistrySettings& Settings() { return *theApp.GetSettings(); }

void SetChecked(IPropertyManagerPageCheckbox* box, bool checked)
{
    if (box)
        box->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

// Returns the fallback when the box was not created, and also when the host leaves the value
// untouched.
double NumberOf(IPropertyManagerPageNumberbox* box, double fallback)
{
    double value = fallback;
    if (box)
        box->get_Value(&value);
    return value;
}

// Sets the limits before the value, so that the value is set against the new range. One step
// serves for all three increments the host asks for. A box that could not be created is skipped.
void SetRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double maximum, double step, double value)
{
    if (!box)
        return;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    box->SetRange2(units, minimum, maximum, VARIANT_TRUE, step, step, step, &ignored);
    box->put_Value(value);
}

// The leading digits of a typed brush size; 0 when there are none.
std::int32_t LeadingInteger(const wchar_t* text)
{
    // The loop stops once the value reaches a million, so the largest result is 9999999 and the
    // cast to 32 bits cannot overflow. "12.5" gives 12, while "abc", an empty text and a null
    // pointer give 0.
    std::int64_t value = 0;
    for (const wchar_t* c = text; c && std::iswdigit(*c) && value < 1000000; ++c)
        value = value * 10 + (*c - L'0');
    return static_cast<std::int32_t>(value);
}
} // namespace

CPMPBrushFitPage::~CPMPBrushFitPage() = default;

void CPMPBrushFitPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

// Controls are added only when CreateHostPage reports success, but the selection mode is set
// either way.
void CPMPBrushFitPage::Create()
{
    if (CreateHostPage(Localise(L"Extract sketch entities"), kPageOptions))
        AddControls();
    SetSelectionMode(SelectionWand);
    ApplySelectionMode();
}

// Builds the page group by group and keeps the controls that are read or changed later. A control
// that could not be made leaves a null member, which is why the methods below test each one before
// use. The values given here are placeholders until ReadPreferences and ShowBrushSize fill in the
// real ones.
void CPMPBrushFitPage::AddControls()
{
    IPropertyManagerPage2* page = GetHostPage();
    if (!page)
        return;
    OnBeginAddControls(page);
    m_Groups[kGroupInstructions] = AddLocalisedGroup(page, kGroupInstructions, L"Instructions", kGroupShown);
    m_Groups[kGroupFit] = AddLocalisedGroup(page, kGroupFit, L"Fit 2D primitives", kGroupShown);
    m_Groups[kGroupOptions] = AddLocalisedGroup(page, kGroupOptions, L"Options", kGroupShown);
    // Unlike the other groups this one carries a check box in its heading, which is what switches
    // Auto Join. OnGroupCheck receives the clicks.
    m_Groups[kGroupAutoJoin] = AddLocalisedGroup(page, kGroupAutoJoin, L"Auto Join", kGroupShownWithCheck);

    // This caption covers both states of Instant Fit. UpdateInstructions replaces it with the text
    // for the current state once the preferences are read.
    m_Instructions = AddGroupControl<IPropertyManagerPageLabel>(
        m_Groups[kGroupInstructions], kIdLabel, swControlType_Label,
        L"If Instant Fit is ON, hold SHIFT to temporarily disable. If Instant Fit is OFF, hold SHIFT to unselect "
        L"selected points. Hold CTRL and paint to perform Auto Corner on ready primitives.",
        swControlAlign_LeftEdge, kVisibleEnabled, L"");
    if (CComQIPtr<IPropertyManagerPageControl> label{m_Instructions})
        label->put_BackgroundColor(kInstructionColour);

    IPropertyManagerPageGroup* fit = m_Groups[kGroupFit];
    m_InstantFitBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        fit, kIdInstantFit, swControlType_Checkbox, L"Instant fit", swControlAlign_LeftEdge, kVisibleEnabled,
        L"Immediately get the primitive fitted when selecting points");
    for (const stFitButton& b : kFitButtons)
    {
        const CComPtr<IDispatch> made = AddLocalisedControl(
            fit, b.id, b.checkable ? swControlType_CheckableBitmapButton : swControlType_BitmapButton, L"",
            swControlAlign_LeftEdge, kVisibleEnabled, L"");
        if (CComQIPtr<IPropertyManagerPageControl> control{made})
            control->put_Tip(CComBSTR((std::wstring(Localise(b.tip)) + b.suffix).c_str()));
        // The queried pointer is a temporary that releases its reference at the end of the
        // statement. Building a CComPtr from the raw pointer adds a reference of its own, so the
        // button stays valid.
        CComPtr<IPropertyManagerPageBitmapButton> button(CComQIPtr<IPropertyManagerPageBitmapButton>(made).p);
        if (button)
            SetButtonBitmaps(button, b.off, true);
        // Ids 19 and 20 must be picked out before the last branch: with kIdBrush at 5 they would
        // index m_FitButtons at 14 and 15, beyond the run of 0 to 9 that ids 5 to 14 fill.
        if (b.id == kIdUnselectAll)
            m_UnselectButton = button;
        else if (b.id == kIdCornerFillet)
            m_FilletButton = button;
        else
            m_FitButtons[b.id - kIdBrush] = button;
    }

    IPropertyManagerPageGroup* options = m_Groups[kGroupOptions];
    AddLocalisedControl(options, kIdLabel, swControlType_Label, L"Brush size", swControlAlign_LeftEdge, kVisibleEnabled,
                        L"");
    m_BrushSizeBox = AddGroupControl<IPropertyManagerPageNumberbox>(options, kIdBrushSize, swControlType_Numberbox, L"",
                                                                    swControlAlign_Indent, kVisibleEnabled, L"");
    SetRange(m_BrushSizeBox, swNumberBox_UnitlessDouble, 0.0, 100.0, 1.0, 1.0);
    m_BrushSlider = AddGroupControl<IPropertyManagerPageSlider>(options, kIdBrushSlider, swControlType_Slider, L"",
                                                                swControlAlign_Indent, kVisibleEnabled, L"");
    // The same 0 to 100 percent scale as the number box above, so one value can be shown in both.
    if (m_BrushSlider)
        m_BrushSlider->SetRange(0, 100);
    AddLocalisedControl(options, kIdLabel, swControlType_Label, L"Make line horizontal/vertical if less than",
                        swControlAlign_LeftEdge, kVisibleEnabled, L"");
    m_SnapAngleBox = AddGroupControl<IPropertyManagerPageNumberbox>(options, kIdSnapAngle, swControlType_Numberbox, L"",
                                                                    swControlAlign_Indent, kVisibleEnabled, L"");
    // The range runs from 0 to 180 degrees in steps of one degree, given in radians because this
    // is an angle box.
    SetRange(m_SnapAngleBox, swNumberBox_Angle, 0.0, std::numbers::pi, kRadiansPerDegree, kRadiansPerDegree);
    m_FixLinesBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        options, kIdFixLines, swControlType_Checkbox, L"Fix the lines in SOLIDWORKS", swControlAlign_LeftEdge,
        kVisibleEnabled, L"All lines created in SOLIDWORKS, they will become fixed");
    m_FixArcsBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        options, kIdFixArcs, swControlType_Checkbox, L"Fix the arcs/circles in SOLIDWORKS", swControlAlign_LeftEdge,
        kVisibleEnabled, L"All arcs and circles created in SOLIDWORKS, they will become fixed");
    m_CreateCentresBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        options, kIdCreateCentres, swControlType_Checkbox, L"Create arcs/circles centres as points",
        swControlAlign_LeftEdge, kVisibleEnabled,
        L"Creates additional sketch points for the centres of the arcs or circles");

    IPropertyManagerPageGroup* join = m_Groups[kGroupAutoJoin];
    AddLocalisedControl(join, kIdLabel, swControlType_Label, L"Intersection type", swControlAlign_Indent,
                        kVisibleEnabled, L"");
    m_CornerType = AddGroupControl<IPropertyManagerPageCombobox>(join, kIdCornerType, swControlType_Combobox, L"",
                                                                 swControlAlign_Indent, kVisibleEnabled, L"");
    if (m_CornerType)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The position in this list is what gets stored as the corner type, and position 0 is read
        // as sharp corners. Changing the order would change the meaning of stored preferences.
        m_CornerType->AddItems(TextArray({Localise(L"Corner"), Localise(L"Fillet")}), &ignored);
        m_CornerType->put_CurrentSelection(0);
    }
    m_MinimumRadiusLabel = AddGroupControl<IPropertyManagerPageLabel>(
        join, kIdLabel, swControlType_Label, L"Minimum radius", swControlAlign_Indent, kVisibleEnabled, L"");
    m_MinimumRadiusBox = AddGroupControl<IPropertyManagerPageNumberbox>(
        join, kIdMinimumRadius, swControlType_Numberbox, L"", swControlAlign_Indent, kVisibleEnabled, L"");
    SetRange(m_MinimumRadiusBox, swNumberBox_Length, 0.0, 2147483647.0, 0.001, 1.0);

    for (const stMenuItem& item : kMenuItems)
        AddPopupMenuItem(page, item.id, std::wstring(Localise(item.caption)) + item.suffix);
    // The buttons keep their places, so the grid is laid out once rather than at every opening.
    LayoutFitButtons();
}

// Drops every host reference the page holds before the base class releases the page itself. The
// displayed results go first, while the host objects taken at activation are still held.
void CPMPBrushFitPage::ReleasePage()
{
    ClearDisplayResults();
    ReleaseHostObjects();
    for (auto& group : m_Groups)
        group.Release();
    for (auto& button : m_FitButtons)
        button.Release();
    m_Instructions.Release();
    m_InstantFitBox.Release();
    m_FixLinesBox.Release();
    m_FixArcsBox.Release();
    m_CreateCentresBox.Release();
    m_UnselectButton.Release();
    m_FilletButton.Release();
    m_BrushSizeBox.Release();
    m_SnapAngleBox.Release();
    m_MinimumRadiusBox.Release();
    m_BrushSlider.Release();
    m_CornerType.Release();
    m_MinimumRadiusLabel.Release();
    IZDPage::ReleasePage();
}

// Places each button at column * 20 across and 48 + row * 20 down. The fillet button, in column 3
// and row 2, lands at left 60 and top 88. It has to run after the buttons are created, since a
// null button is passed over.
void CPMPBrushFitPage::LayoutFitButtons()
{
    constexpr short kColumn = 20, kFirstRowTop = 48, kRowStep = 20;
    for (const stFitButton& b : kFitButtons)
    {
        IUnknown* button = b.id == kIdUnselectAll    ? static_cast<IUnknown*>(m_UnselectButton)
                           : b.id == kIdCornerFillet ? static_cast<IUnknown*>(m_FilletButton)
                                                     : static_cast<IUnknown*>(m_FitButtons[b.id - kIdBrush]);
        if (CComQIPtr<IPropertyManagerPageControl> control{button}; control)
        {
            control->put_Left(static_cast<short>(b.column * kColumn));
            control->put_Top(static_cast<short>(kFirstRowTop + b.row * kRowStep));
        }
    }
}

// ---- Activation and closing ----

IZDDocument* CPMPBrushFitPage::Document() const
{
    // Null when there is no add-in, no active model or no document known for that model, so
    // callers must test the result. It depends on m_ActiveDoc and therefore gives null before
    // TakeHostObjects and after ReleaseHostObjects.
    return m_pAddin && m_ActiveDoc ? m_pAddin->FindDocument(m_ActiveDoc) : nullptr;
}

// Takes a fresh set of host pointers for the sketch being edited. Anything held from an earlier
// activation is released first, so pointers of two different sketches never mix.
void CPMPBrushFitPage::TakeHostObjects()
{
    ReleaseHostObjects();
    stActiveSketch taken = TakeActiveSketch(m_iSldWorks);
    m_ActiveDoc = taken.model;
    m_SketchManager = taken.manager;
    m_ActiveSketch = taken.sketch;
    m_ModelToSketch = taken.toSketch;
    m_SketchToModel = taken.fromSketch;
    m_MathUtility = taken.mathUtility;
    m_Modeller = taken.modeller;
    if (BuildSketchPlaneFrame(taken, m_LocalToWorld))
    {
        // Invert works in place, so the frame is copied first and m_LocalToWorld keeps the forward
        // transform.
        m_WorldToLocal = m_LocalToWorld;
        m_WorldToLocal.Invert();
    }
}

void CPMPBrushFitPage::ReleaseHostObjects()
{
    m_ActiveDoc.Release();
    m_SketchManager.Release();
    m_ActiveSketch.Release();
    m_ModelToSketch.Release();
    m_SketchToModel.Release();
    m_MathUtility.Release();
    m_Modeller.Release();
}

// Loads the stored preferences into both the members and the controls. It does not refresh which
// buttons are checked or enabled, so AfterActivation calls UpdateControlStates right after it.
void CPMPBrushFitPage::ReadPreferences()
{
    const cRegistrySettings& settings = Settings();
    // Every control shows the value it acts with: the stored one, else the preference's default,
    // never what the control was made with.
    const auto readFlag = [&](const wchar_t* key, std::int32_t& value, IPropertyManagerPageCheckbox* box) {
        // Reset first, because the member may still hold the value of an earlier activation and a
        // missing key has to mean off.
        value = 0;
        settings.GetInt(kPreferences, key, value);
        SetChecked(box, value >= 1);
    };
    readFlag(kFixLinesKey, m_FixLines, m_FixLinesBox);
    readFlag(kFixArcsKey, m_FixArcs, m_FixArcsBox);
    readFlag(kCreateCentresKey, m_CreateCentres, m_CreateCentresBox);
    double degrees = 1.0;
    settings.GetDouble(kPreferences, kSnapAngleKey, degrees);
    if (m_SnapAngleBox)
        m_SnapAngleBox->put_Value(degrees * kRadiansPerDegree);
    // Instant Fit is on when nothing has been stored yet.
    std::int32_t instant = 1;
    settings.GetInt(kPreferences, kInstantFitKey, instant);
    m_InstantFit = instant > 0;
    SetChecked(m_InstantFitBox, m_InstantFit);
    if (m_InstantFit)
    {
        m_Tool = kToolFit;
        m_FitMode = SketchFitAuto;
    }
    settings.GetInt(kPreferences, kLastFitModeKey, m_LastFitMode);
    m_FitMode = m_LastFitMode;
    UpdateInstructions();
    double minimumRadius = kDefaultMinimumRadius;
    settings.GetDouble(kPreferences, kMinimumRadiusKey, minimumRadius);
    if (m_MinimumRadiusBox)
        m_MinimumRadiusBox->put_Value(minimumRadius);
    std::int32_t autoJoin = 0;
    settings.GetInt(kPreferences, kAutoJoinKey, autoJoin);
    if (m_Groups[kGroupAutoJoin])
        m_Groups[kGroupAutoJoin]->put_Checked(autoJoin ? VARIANT_TRUE : VARIANT_FALSE);
    m_AutoJoin = autoJoin != 0;
    std::int32_t corner = 0;
    settings.GetInt(kPreferences, kCornerTypeKey, corner);
    if (m_CornerType)
        m_CornerType->put_CurrentSelection(static_cast<short>(corner));
    m_SharpCorners = corner == 0;
    // The ratio has no control on the page. When it is not stored, 0.05 is written out, so that
    // the key exists in the settings from then on.
    if (!settings.GetDouble(kPreferences, kAcceptArcRatioKey, m_AcceptArcRatio))
        settings.SetDouble(kPreferences, kAcceptArcRatioKey, m_AcceptArcRatio = 0.05);
}

// Prepares the page for the sketch that is open now. The order matters: the host objects come
// first because the 3D test, Document and the activation wire all use them, and the preferences
// come before the control states that are derived from them.
HRESULT CPMPBrushFitPage::AfterActivation()
{
    m_Active = true;
    m_FitSuspended = false;
    m_CtrlHeld = false;
    TakeHostObjects();
    VARIANT_BOOL is3D = VARIANT_FALSE;
    m_Is3DSketch = m_ActiveSketch && SUCCEEDED(m_ActiveSketch->Is3D(&is3D)) && is3D != VARIANT_FALSE;
    // The fitting works on 2D sketches only, so for a 3D sketch just the instructions group stays
    // visible. The popup menu checks the same flag.
    for (long group : {kGroupFit, kGroupOptions, kGroupAutoJoin})
        if (m_Groups[group])
            m_Groups[group]->put_Visible(m_Is3DSketch ? VARIANT_FALSE : VARIANT_TRUE);
    m_TextEdited = false;
    m_CloseRefused = false;
    m_HostSettings.Clear();
    // The selection filters in force are remembered and switched off while the page is open.
    // OnClose passes the same array back to switch them on.
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->GetSelectionFilters(&m_HostSettings)))
        m_iSldWorks->SetSelectionFilters(m_HostSettings, VARIANT_FALSE);
    m_CommitOnClose = false;
    LoadSelectionToolSettings();
    ReadPreferences();
    UpdateControlStates();
    IZDDocument* document = Document();
    // Without a document the colour falls back to a fixed value, so fitted entities can still be
    // drawn.
    m_EntityColour = document ? document->GetScene().GetFit2DEntitiesColour() : 0xFF0000;
    ShowBrushSize();
    // The points are asked for when they are needed rather than copied now. The callback holds a
    // plain pointer to this page, so it must not be called once the page is gone.
    m_Entities.SetSectionPointSource([this] { return SectionPoints(); });
    DisplayActivationWire();
    RecordVisibleBodiesAndMeshes();
    RefreshView();
    return S_OK;
}

// Makes a short diagonal wire from the origin to (0.01, 0.01, 0) and displays it in the active
// model. Each stage runs only if the one before it produced something, so a failure simply ends
// with nothing displayed.
void CPMPBrushFitPage::DisplayActivationWire()
{
    if (!m_Modeller || !m_ActiveDoc)
        return;
    // The direction matches the trim points below: both the origin and (0.01, 0.01, 0) lie on the
    // line it gives.
    const double origin[3] = {0.0, 0.0, 0.0}, direction[3] = {1.0, 1.0, 0.0};
    CComPtr<IDispatch> made;
    m_Modeller->CreateLine(DoubleArrayVariant(origin, 3), DoubleArrayVariant(direction, 3), &made);
    CComQIPtr<ICurve> line(made);
    CComPtr<ICurve> trimmed;
    if (line)
        line->CreateTrimmedCurve2(0.0, 0.0, 0.0, 0.01, 0.01, 0.0, &trimmed);
    CComPtr<IBody2> wire;
    if (trimmed)
        trimmed->CreateWireBody(&wire);
    long ignored = 0;
    if (wire)
        wire->Display3(m_ActiveDoc, 0, 0, &ignored);
}

// Notes which bodies and meshes are visible, so that they can be shown again when the page closes.
// It does nothing without a document.
void CPMPBrushFitPage::RecordVisibleBodiesAndMeshes()
{
    IZDDocument* document = Document();
    if (!document)
        return;
    // Shown before the list is rebuilt. The query below returns visible bodies only, so one that
    // was recorded earlier and hidden since would otherwise drop out of the list and stay hidden.
    // The meshes are treated the same way.
    ShowRecordedBodies();
    m_RecordedBodies.clear();
    CComVariant bodies;
    // Only a part document has bodies to ask for. For an assembly or drawing the variant stays
    // empty.
    if (CComQIPtr<IPartDoc> part{m_ActiveDoc}; part)
        part->GetBodies2(swAllBodies, VARIANT_TRUE, &bodies);
    m_RecordedBodies = ReadBodyArray(bodies);
    ShowRecordedMeshes();
    m_RecordedMeshes.clear();
    std::vector<stSceneObjectLocation> objects;
    document->GetAllSceneObjects(objects);
    for (const stSceneObjectLocation& entry : objects)
        if (dynamic_cast<cMeshObject*>(entry.object) && entry.object->IsVisible())
            m_RecordedMeshes.push_back(entry.object);
}

void CPMPBrushFitPage::ShowRecordedBodies()
{
    for (const CComPtr<IBody2>& body : m_RecordedBodies)
        body->HideBody(VARIANT_FALSE);
}

// Walks the objects the document has now and compares their addresses with the recorded ones. A
// recorded mesh that has since been removed is never touched through its old pointer.
void CPMPBrushFitPage::ShowRecordedMeshes()
{
    IZDDocument* document = Document();
    if (!document || m_RecordedMeshes.empty())
        return;
    std::vector<stSceneObjectLocation> objects;
    document->GetAllSceneObjects(objects);
    for (const stSceneObjectLocation& entry : objects)
        if (std::find(m_RecordedMeshes.begin(), m_RecordedMeshes.end(), entry.object) != m_RecordedMeshes.end())
            entry.object->Show();
}

// First half of closing, while the host page still exists. It records whether to commit and puts
// the host's state back, but leaves the fitted entities in place, because AfterClose still needs
// them.
HRESULT CPMPBrushFitPage::OnClose(long reason)
{
    // Refused before anything is cleared, so the fitted entities and recorded bodies survive. The
    // flag tells AfterClose to open the page again.
    if (reason == kEscapeReason)
    {
        m_CloseRefused = true;
        return RefusePageClose();
    }
    m_CloseRefused = false;
    ClearDisplayResults();
    m_CommitOnClose = reason == swPropertyManagerPageClose_Okay;
    m_Entities.ClearUndoStates();
    // The variant stays empty when the filters could not be read at activation, and then there is
    // nothing to switch back on.
    if (m_iSldWorks && m_HostSettings.vt != VT_EMPTY)
        m_iSldWorks->SetSelectionFilters(m_HostSettings, VARIANT_TRUE);
    m_HostSettings.Clear();
    SetTargetObject(nullptr, nullptr, L"");
    // The same call the Unselect All button makes: it empties the point selection.
    BrushSelectPoints(-1, -1, 0, true);
    // Both lists are needed to show the objects again, so they are cleared only afterwards.
    ShowRecordedBodies();
    ShowRecordedMeshes();
    m_RecordedBodies.clear();
    m_RecordedMeshes.clear();
    return S_OK;
}

// Second half of closing, which writes the entities into the sketch. Commit, clear and release
// must stay in this order: CommitToSketch reads m_Entities and uses the sketch pointers that
// ReleaseHostObjects drops.
HRESULT CPMPBrushFitPage::AfterClose()
{
    if (m_CloseRefused)
    {
        Open();
        return S_OK;
    }
    m_Active = false;
    if (!m_CommitOnClose)
        ClearDisplayResults();
    else if (m_ActiveDoc)
        CommitToSketch();
    m_Entities.Clear();
    // Stored whether the page was accepted or cancelled. A refused close has already returned
    // above.
    Settings().SetInt(kPreferences, kLastFitModeKey, m_LastFitMode);
    RefreshView();
    ReleaseHostObjects();
    m_SectionPoints.clear();
    return S_OK;
}

HRESULT CPMPBrushFitPage::OnHelp(VARIANT_BOOL* handled)
{
    return OpenOnlineHelp(m_Is3DSketch ? L"3dsketch" : L"fit2dprimitives", handled);
}

void CPMPBrushFitPage::ClosePage()
{
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
}

HRESULT CPMPBrushFitPage::OnUndo()
{
    UndoLastFit();
    return S_OK;
}

// ---- Controls ----

void CPMPBrushFitPage::SetButtonChecked(long id, bool checked)
{
    // Ids from kIdBrush to kIdCornerIntersect are looked up by offset, and the fillet button has
    // its own member. Any other id, such as Unselect All, gives null and is ignored.
    IPropertyManagerPageBitmapButton* button = id == kIdCornerFillet ? m_FilletButton.p
                                               : id >= kIdBrush && id <= kIdCornerIntersect
                                                   ? m_FitButtons[id - kIdBrush].p
                                                   : nullptr;
    if (!button)
        return;
    button->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
    // The checked look is a separate picture, so the image has to be changed along with the state.
    for (const stFitButton& b : kFitButtons)
        if (b.id == id)
            UpdateToggleButtonImage(button, b.off, b.on);
}

// Brings the buttons in line with the tool, the fit mode and Instant Fit, and is called after any
// of them changes. It also copies m_FitMode into m_LastFitMode, the value stored on closing, so
// code that needs the previous mode must read it before calling this.
void CPMPBrushFitPage::UpdateControlStates()
{
    SetChecked(m_InstantFitBox, m_InstantFit);
    const bool fitTool = m_Tool == kToolFit;
    SetButtonChecked(kIdCornerIntersect, m_Tool == kToolIntersect);
    SetButtonChecked(kIdCornerFillet, m_Tool == kToolFillet);
    SetButtonChecked(kIdBrush, fitTool && m_FitMode == SketchFitBrushOnly && !m_InstantFit);
    // A fit mode is the button's id less kIdBrush: the line button has id 7, so it is checked when
    // the mode is 2. With the intersect or fillet tool chosen, none of these is checked.
    for (long id = kIdAutoFit; id <= kIdHexagon; ++id)
        SetButtonChecked(id, fitTool && m_FitMode == id - kIdBrush);
    // Brush selection means selecting without fitting, which cannot be combined with Instant Fit,
    // so its button is greyed meanwhile.
    SetControlEnabled(m_FitButtons[0], !m_InstantFit);
    for (long id = kIdAutoFit; id <= kIdHexagon; ++id)
        SetControlEnabled(m_FitButtons[id - kIdBrush], fitTool || m_InstantFit);
    // The minimum radius applies to fillets only, so label and box are greyed for sharp corners.
    SetControlEnabled(m_MinimumRadiusLabel, !m_SharpCorners);
    SetControlEnabled(m_MinimumRadiusBox, !m_SharpCorners);
    m_LastFitMode = m_FitMode;
}

void CPMPBrushFitPage::UpdateInstructions()
{
    if (!m_Instructions)
        return;
    const wchar_t* text = m_InstantFit ? L"Hold SHIFT to temporarily disable instant fit. Hold CTRL and paint to "
                                         L"perform Auto Corner on ready primitives."
                                       : L"Hold SHIFT to unselect selected points. Hold CTRL and paint to perform "
                                         L"Auto Corner on ready primitives.";
    m_Instructions->put_Caption(CComBSTR(Localise(text)));
}

// Drops the current point selection along with the old tool, so points gathered for one tool are
// not carried into the next.
void CPMPBrushFitPage::SelectTool(std::int32_t tool)
{
    m_Tool = tool;
    UpdateControlStates();
    BrushSelectPoints(-1, -1, 0, true);
    RefreshView();
}

// What a press does depends on Instant Fit. When it is on, the press chooses the mode for later
// selections. When it is off, the press fits the points selected now, once, and the mode stays as
// it was.
void CPMPBrushFitPage::PressFitButton(std::int32_t mode)
{
    // The mode is already active, so the press only clears the selection. The check is set again
    // because clicking a checkable button toggles it.
    if (m_Tool == kToolFit && m_InstantFit && m_FitMode == mode)
    {
        SetButtonChecked(mode + kIdBrush, true);
        BrushSelectPoints(-1, -1, 0, true);
        RefreshView();
        return;
    }
    m_Tool = kToolFit;
    if (!m_InstantFit)
    {
        Fit(mode);
        // The button acts as a one-time command here, so it must not stay pressed after the fit.
        SetButtonChecked(mode + kIdBrush, false);
        return;
    }
    m_FitMode = mode;
    UpdateControlStates();
}

// Single entry point for buttons, menu items, shortcut letters and host commands. The base class
// looks at the id first, and the ids below are tried only if it did not take it.
HRESULT CPMPBrushFitPage::OnButtonPress(long id)
{
    if (OnSelectionButtonPress(id, m_iSldWorks, m_pAddin))
        return S_OK;
    if (id == kIdBrush)
    {
        m_FitMode = SketchFitBrushOnly;
        SelectTool(kToolFit);
    }
    else if (id == kIdCornerIntersect || id == kIdCornerFillet)
        SelectTool(id == kIdCornerIntersect ? kToolIntersect : kToolFillet);
    else if (id == kIdUnselectAll)
    {
        BrushSelectPoints(-1, -1, 0, true);
        RefreshView();
    }
    else if (id >= kIdAutoFit && id <= kIdHexagon)
        PressFitButton(id - kIdBrush);
    return S_OK;
}

HRESULT CPMPBrushFitPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    if (OnSelectionCheckboxCheck(id, checked != VARIANT_FALSE))
        return S_OK;
    const std::int32_t on = checked != VARIANT_FALSE ? 1 : 0;
    // Ties each plain option to its member and its preference key, so a click updates both at
    // once. An id that is not in the table changes nothing here.
    const struct
    {
        long id;
        std::int32_t* value;
        const wchar_t* key;
    } options[] = {{kIdFixLines, &m_FixLines, kFixLinesKey},
                   {kIdFixArcs, &m_FixArcs, kFixArcsKey},
                   {kIdCreateCentres, &m_CreateCentres, kCreateCentresKey}};
    for (const auto& option : options)
        if (option.id == id)
        {
            *option.value = on;
            Settings().SetInt(kPreferences, option.key, on);
        }
    if (id != kIdInstantFit)
        return S_OK;
    m_Tool = kToolFit;
    m_InstantFit = on != 0;
    // Set explicitly because the popup menu also calls this method, and then the box has not been
    // clicked.
    SetChecked(m_InstantFitBox, m_InstantFit);
    // Off gives brush only. On takes the last mode if it is line or above, and automatic
    // otherwise. This has to come before UpdateControlStates, which overwrites m_LastFitMode.
    m_FitMode = !m_InstantFit ? SketchFitBrushOnly : m_LastFitMode >= SketchFitLine ? m_LastFitMode : SketchFitAuto;
    UpdateControlStates();
    BrushSelectPoints(-1, -1, 0, true);
    RefreshView();
    Settings().SetInt(kPreferences, kInstantFitKey, on);
    UpdateInstructions();
    return S_OK;
}

HRESULT CPMPBrushFitPage::OnComboboxSelectionChanged(long id, long)
{
    if (id != kIdCornerType || !m_CornerType)
        return S_OK;
    short selection = 0;
    m_CornerType->get_CurrentSelection(&selection);
    m_SharpCorners = selection == 0;
    Settings().SetInt(kPreferences, kCornerTypeKey, selection);
    UpdateControlStates();
    return S_OK;
}

// The radius as a whole percentage of the largest brush, rounded down but never below 1. With a
// maximum of 50, a radius of 20 gives 40. The inner limit of 1 prevents a division by zero.
std::int32_t CPMPBrushFitPage::BrushPercent() const
{
    return std::max(1, static_cast<std::int32_t>(GetBrushRadius() * 100.0 / std::max(1, GetMaxBrushSize())));
}

void CPMPBrushFitPage::ShowBrushSize()
{
    const std::int32_t percent = BrushPercent();
    if (m_BrushSizeBox)
        m_BrushSizeBox->put_Value(percent);
    if (m_BrushSlider)
        m_BrushSlider->put_Position(percent);
}

// Inverse of BrushPercent, also rounding down with a minimum of 1. With a maximum of 50, 15
// percent becomes radius 7, which reads back as 14 percent, so a value need not survive the round
// trip.
void CPMPBrushFitPage::SetBrushSizeFromPercent(double percent)
{
    SetBrushRadius(std::max(1, static_cast<std::int32_t>(percent * GetMaxBrushSize() / 100.0)));
    // What is stored is the radius, not the percentage.
    Settings().SetInt(kPreferences, kBrushSizeKey, GetBrushRadius());
}

// Follows the typing before the number box reports a finished value. An emptied box counts as 0
// and gives the smallest brush.
HRESULT CPMPBrushFitPage::OnTextboxChanged(long id, BSTR text)
{
    m_TextEdited = true;
    if (id == kIdBrushSize)
    {
        SetBrushSizeFromPercent(LeadingInteger(text));
        // Only the slider is moved. Writing to the box as well would change the text under the
        // user's cursor.
        if (m_BrushSlider)
            m_BrushSlider->put_Position(BrushPercent());
    }
    return E_NOTIMPL;
}

HRESULT CPMPBrushFitPage::OnNumberboxChanged(long id, double value)
{
    if (id == kIdBrushSize)
    {
        SetBrushSizeFromPercent(value);
        if (m_BrushSlider)
            m_BrushSlider->put_Position(BrushPercent());
    }
    else if (id == kIdSnapAngle)
        Settings().SetDouble(kPreferences, kSnapAngleKey,
                             NumberOf(m_SnapAngleBox, kRadiansPerDegree) * kDegreesPerRadian);
    else if (id == kIdMinimumRadius)
    {
        if (m_AutoJoin)
            RefreshView();
        Settings().SetDouble(kPreferences, kMinimumRadiusKey, NumberOf(m_MinimumRadiusBox, 0.001));
    }
    return E_NOTIMPL;
}

// Despite its name this answers the slider, and it reads the position from the control instead of
// using the value passed in. Position 0 is raised to 1, so the box never shows an empty brush.
HRESULT CPMPBrushFitPage::OnBrushSizeChanged(long id, double)
{
    if (id != kIdBrushSlider || !m_BrushSlider)
        return E_NOTIMPL;
    long position = 1;
    m_BrushSlider->get_Position(&position);
    position = std::max(1L, position);
    if (m_BrushSizeBox)
        m_BrushSizeBox->put_Value(static_cast<double>(position));
    SetBrushSizeFromPercent(static_cast<double>(position));
    return 1;
}

HRESULT CPMPBrushFitPage::OnGroupCheck(long id, VARIANT_BOOL checked)
{
    if (id != kGroupAutoJoin)
        return E_NOTIMPL;
    m_AutoJoin = checked != VARIANT_FALSE;
    Settings().SetInt(kPreferences, kAutoJoinKey, m_AutoJoin ? 1 : 0);
    m_Entities.List().chainIndex = -1;
    return S_OK;
}

// Tab, Enter and Shift act when pressed, the shortcut letters when released. Windows repeats the
// key-down message while a key is held, so reacting on release makes a held letter act only once.
HRESULT CPMPBrushFitPage::OnKeystroke(long wParam, long message, long, long, VARIANT_BOOL* handled)
{
    const bool suspendKey = m_InstantFit && wParam == kKeyShift;
    if (message == kKeyDown)
    {
        if (wParam == kKeyTab)
        {
            // Tab switches between line and arc, and has no effect in other modes or with another
            // tool. It goes through OnButtonPress, so the result is the same as clicking the
            // button.
            if (m_Tool == kToolFit && (m_FitMode == SketchFitLine || m_FitMode == SketchFitArc))
                OnButtonPress(m_FitMode == SketchFitLine ? kIdArc : kIdLine);
            return 1;
        }
        if (wParam == kKeyEnter)
        {
            // An Enter that ends a text edit is left for the host to process, while any other is
            // reported as handled. Clearing the flag means that after typing a brush size the
            // first Enter goes to the host and the second does not.
            if (handled)
                *handled = m_TextEdited ? VARIANT_FALSE : VARIANT_TRUE;
            m_TextEdited = false;
            return 1;
        }
        // The flag keeps repeated key-down messages from refreshing the view over and over while
        // Shift is held.
        if (suspendKey && !m_FitSuspended)
        {
            m_FitSuspended = true;
            RefreshView();
        }
    }
    else if (message == kKeyUp)
    {
        const std::pair<long, long> letters[] = {{kKeyA, kIdArc}, {kKeyC, kIdCircle}, {kKeyL, kIdLine}};
        for (const auto& [key, button] : letters)
            if (wParam == key)
                OnButtonPress(button);
        if (suspendKey && m_FitSuspended)
        {
            // Cleared before the fit mode runs, so that fitting no longer counts as suspended at
            // that point.
            m_FitSuspended = false;
            RunFitMode();
        }
    }
    return E_NOTIMPL;
}

HRESULT CPMPBrushFitPage::OnPopupMenuItem(long id)
{
    if (m_Is3DSketch)
        return S_OK;
    // Instant Fit has button 0 because it belongs to a check box. It is skipped here and handled
    // below.
    for (const stMenuItem& item : kMenuItems)
        if (item.id == id && item.button != 0)
            return OnButtonPress(item.button);
    // Toggles through the check box handler, so the preference, the fit mode and the instructions
    // are updated just as for a click.
    if (id == kMenuInstantFit)
        return OnCheckboxCheck(kIdInstantFit, m_InstantFit ? VARIANT_FALSE : VARIANT_TRUE);
    return S_OK;
}

HRESULT CPMPBrushFitPage::OnPopupMenuItemUpdate(long id, long* state)
{
    constexpr long kDisabled = 0, kEnabled = 1, kChecked = 3;
    const bool fitItem = id >= 5003 && id <= 5007;
    if (id != kMenuBrush && !fitItem && id != kMenuInstantFit && id != 5011 && id != 5012)
        return E_NOTIMPL;
    if (!state)
        return S_OK;
    if (id == kMenuBrush && m_Tool == kToolFit)
        *state = m_FitMode == SketchFitBrushOnly && !m_InstantFit ? kChecked : kEnabled;
    if (id == kMenuBrush && m_InstantFit)
        *state = kDisabled;
    // Item 5003 stands for mode 1, so subtracting 5002 gives the same number as the button's id
    // less kIdBrush: Fit Line is item 5004 and button 7, and both give 2.
    if (fitItem && m_Tool == kToolFit)
        *state = m_FitMode == id - 5002 ? kChecked : kEnabled;
    else if (id == kMenuInstantFit)
        *state = m_InstantFit ? kChecked : kEnabled;
    else if (id == 5011 || id == 5012)
        *state = m_Tool == (id == 5011 ? kToolIntersect : kToolFillet) ? kChecked : kEnabled;
    // Comes last so that it overrides whatever was set above: in a 3D sketch these items are all
    // disabled.
    if (m_Is3DSketch)
        *state = kDisabled;
    return S_OK;
}

// While the page is in use, the host's own line, arc and circle commands press the matching fit
// button. True tells the caller the command was taken; other commands return false.
bool CPMPBrushFitPage::OnHostCommand(long commandId)
{
    const std::pair<long, long> commands[] = {
        {kHostLineCommand, kIdLine}, {kHostArcCommand, kIdArc}, {kHostCircleCommand, kIdCircle}};
    for (const auto& [command, button] : commands)
        if (command == commandId)
        {
            OnButtonPress(button);
            return true;
        }
    return false;
}

// ---- Commit ----

void CPMPBrushFitPage::CommitToSketch()
{
    // Gathers the host pointers and options for the commit. The pointers come from the last
    // TakeHostObjects, so this must run before they are released.
    const stFittedEntityCommit target{m_iSldWorks,         m_ActiveDoc,     m_SketchManager, m_ActiveSketch,
                                      m_CreateCentres > 0, m_FixLines != 0, m_FixArcs != 0};
    // A reference to the page's own list, not a copy. When it is empty a failed commit is passed
    // over in silence, since nothing was lost.
    std::vector<cPrimitive>& entities = m_Entities.Entities();
    // Without a 2D sketch being edited nothing can be made: the user is told rather than left to
    // find the entities gone.
    if (!CommitFittedEntities(target, entities) && !entities.empty())
        MessageBoxW(nullptr, Localise(L"No 2D sketch is being edited: the fitted sketch entities were not created."),
                    L"ZYLDOR", MB_OK | MB_ICONWARNING);
}
