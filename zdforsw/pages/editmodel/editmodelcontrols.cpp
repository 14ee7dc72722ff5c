// The Edit Model page's layout: its shortcut menu, group boxes and controls, a table of controls
// per group, each control set up right after it is made, and the two rows of bitmap buttons placed
// when the page opens.
#include <iterator>
#include <span>

#include "appservices/localise.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

// Host selection type of body features, the one entity the feature-name box takes.
constexpr long kSelectBodyFeatures = 22;

// One entry of the page's shortcut menu: the command id given to the host, and the text as it
// stands before Localise, which AddControls applies when it adds the entry.
struct stMenuItem
{
    long id;
    const wchar_t* text;
};

// Entries are added in array order and the ids play no part in it: 20006 stands between 20004 and
// 20005. A row can therefore be moved without renumbering. The tab and DEL of the last row belong
// to the text that goes through Localise.
constexpr stMenuItem kMenuItems[] = {
    {20001, L"Snapping"},
    {20002, L"Isolate selected"},
    {20003, L"Hide selected"},
    {20004, L"Show hidden"},
    {20006, L"Increase Resolution"},
    {20005, L"Split"},
    {20009, L"Smooth"},
    {20010, L"Snap To Mesh"},
    {20011, L"Bridge Edges"},
    {20007, L"Crease selected edges"},
    {20008, L"Remove crease"},
    {20012, L"Delete selected\tDEL"},
};

// Picks the branch of the switch in AddGroupControls that finishes a control. It also decides how
// a row's a, b and items are read; a field the chosen setup does not use is left at 0 or {}.
enum class eSetup
{
    None,
    Image, // a: the button's image resource
    // Serves option buttons and check boxes alike; the branch finds out which of the two it has.
    Checked,
    Unchecked,
    Range,         // a to b
    LabelAndRange, // picture label a (colour) with mask b, then the range 0 to 100
    LabelAndItems, // picture label a with mask b, then the items
    Items,
    FeatureFilter,
};

// A group box by its place in the page's list, the order in which it is added.
enum eGroup
{
    // These values index both kGroups and the local groups array of AddControls, so they must run
    // from 0 without gaps, and kGroupCount must stay last because it sizes both arrays.
    kManipulate,
    kTools,
    kSymmetry,
    kSnapping,
    kDisplay,
    kFeatureName,
    kGroupCount
};

// What AddGroupBox needs for one group. A row of kGroups must stand at the place of its eGroup
// value: kSymmetry is 2, so kGroups[2] has to be the Symmetry row. With two rows swapped, each box
// would carry the other's id and caption above its own controls.
struct stGroup
{
    long id;
    const wchar_t* caption;
    long options;
};

// The options are the host's bits as the page passes them.
constexpr stGroup kGroups[kGroupCount] = {
    {CPMPEditModelPage::kGroupManipulate, L"Manipulate", 12},
    {CPMPEditModelPage::kGroupTools, L"Tools", 12},
    {CPMPEditModelPage::kGroupSymmetry, L"Symmetry", 5},
    {CPMPEditModelPage::kGroupSnapping, L"Snapping / Manipulator", 12},
    {CPMPEditModelPage::kGroupDisplay, L"Display", 12},
    {CPMPEditModelPage::kGroupFeatureName, L"Feature name", 0},
};

// Handed to the combo box in this order, so a text inserted in the middle shifts the place of
// those after it: "Faces only" is at index 3 now and would move to 4.
constexpr const wchar_t* kSelectionModes[] = {L"Points / Edges", L"Points only",         L"Edges only",
                                              L"Faces only",     L"Point / Edge / Face", L"Boundary"};
constexpr const wchar_t* kMeshDisplayTypes[] = {L"Offset", L"Transparent"};
constexpr const wchar_t* kSymmetryPlanes[] = {L"Front Plane", L"Top Plane", L"Right Plane"};

// A view of one of the text arrays above, without ownership. The arrays have static storage, so
// the pointer stays valid for the static control tables. The default {} is a null pointer with
// count 0, which the item loop passes over.
struct stItems
{
    const wchar_t* const* texts;
    std::size_t count;
};

// Takes the count from the array's type, so a table row cannot state a wrong length:
// kSymmetryPlanes gives N = 3. A plain pointer does not match the parameter and fails to compile.
template <std::size_t N>
constexpr stItems Items(const wchar_t* const (&texts)[N])
{
    return {texts, N};
}

// Asks a new host object for the interface its member holds. A null object, or one without that
// interface, leaves the member empty, so a caller can test the member instead of an HRESULT.
template <typename I>
void QueryInto(IDispatch* control, CComPtr<I>& member)
{
    // Must come before the address is taken: the query writes straight into the pointer, so an
    // interface still held would be lost without its release. It also drops a control of an
    // earlier build when the new one was not made.
    member.Release();
    if (control)
        control->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&member));
}

// The file of a bitmap resource written by the add-in's handler; empty when it could not be.
std::wstring WriteResource(CBitmapHandler* handler, std::uint32_t id)
{
    CComBSTR file;
    // A missing handler, a failed call and a call that gives no file name all end in the same
    // empty string, which is the one thing pictureLabel has to test.
    if (!handler || FAILED(handler->CreateBitmapFileFromResource(id, 1.0, &file)) || !file)
        return L"";
    // Copies the name, because the CComBSTR frees its own string on return.
    return std::wstring(file);
}

} // namespace

// One control of a group: made with these host arguments, bound to its member, then set up.
struct CPMPEditModelPage::stGroupControl
{
    using tBind = void (*)(CPMPEditModelPage&, IDispatch*);
    long id;
    short type;
    // Neither caption nor tip may be null, since AddGroupControls reads the first character of
    // each to see whether there is a text. A control without one has L"" here.
    const wchar_t* caption;
    const wchar_t* tip;
    short align;
    long options;
    // A plain function pointer: the ZD_BIND lambdas capture nothing and get the page as an
    // argument, so one static table can serve whichever page object is being built.
    tBind bind;
    eSetup setup;
    // The two label setups use up a and b for their bitmap ids, which is why LabelAndRange has a
    // fixed range while Range takes its bounds from here.
    long a;
    long b;
    stItems items;
};

// Builds the whole page in one pass: menu, empty group boxes, their controls, and last the group
// members. Without a host page it returns before anything is added, and the control and group
// members keep what they held.
void CPMPEditModelPage::AddControls()
{
    IPropertyManagerPage2* page = GetHostPage();
    if (!page)
        return;
    for (const stMenuItem& item : kMenuItems)
        AddPopupMenuItem(page, item.id, Localise(item.text));

    // The groups are held locally while the page is built and are passed to the Add...Controls
    // methods as arguments, because the m_group members are set only at the end.
    CComPtr<IPropertyManagerPageGroup> groups[kGroupCount];
    // The result of AddGroupBox is not looked at: if no box is made, made stays null and groups[g]
    // is empty. AddGroupControls then makes no controls for that group but still empties their
    // members.
    const auto addGroup = [&](eGroup g) {
        CComPtr<IDispatch> made;
        page->AddGroupBox(kGroups[g].id, CComBSTR(Localise(kGroups[g].caption)), kGroups[g].options, &made);
        QueryInto(made, groups[g]);
    };
    // These five boxes exist before the first control is made, and this list fixes their order on
    // the page.
    for (const eGroup g : {kManipulate, kTools, kSymmetry, kSnapping, kDisplay})
        addGroup(g);
    // Each call fills the group it is given, so the order of the calls need not follow that of the
    // boxes: Tools is the second box but is filled last of these five.
    AddManipulateControls(groups[kManipulate]);
    AddSnappingControls(groups[kSnapping]);
    AddDisplayControls(groups[kDisplay]);
    AddSymmetryControls(groups[kSymmetry]);
    AddToolsControls(groups[kTools]);
    // The feature-name group comes last, just before its one control.
    addGroup(kFeatureName);
    AddFeatureNameControls(groups[kFeatureName]);
    // Each assignment takes a reference of its own, so the groups outlive the local array, which
    // releases its references on return.
    m_groupManipulate = groups[kManipulate];
    m_groupTools = groups[kTools];
    m_groupSymmetry = groups[kSymmetry];
    m_groupSnapping = groups[kSnapping];
    m_groupDisplay = groups[kDisplay];
    m_groupFeatureName = groups[kFeatureName];
}

// Binds the control made to its member; the macro is the binding's one spelling.
#define ZD_BIND(member) [](CPMPEditModelPage& p, IDispatch* c) { QueryInto(c, p.member); }

// The table is static and built on the first call, so it holds the texts untranslated;
// AddGroupControls localises them each time it runs. Two pairs of option buttons start with their
// first choice set: 4 sided before rectangular face, and horizontally before vertically. The brush
// slider has a separate label control for its name, which leaves a and b free for its range of 0
// to 150.
void CPMPEditModelPage::AddManipulateControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kSelectManipulate,
         swControlType_CheckableBitmapButton,
         L"",
         L"Select and manipulate",
         1,
         3,
         ZD_BIND(m_btnSelectManipulate),
         eSetup::Image,
         273,
         0,
         {}},
        {kAddQuadFace,
         swControlType_CheckableBitmapButton,
         L"",
         L"Add new quad face",
         1,
         3,
         ZD_BIND(m_btnAddQuadFace),
         eSetup::Image,
         275,
         0,
         {}},
        {kExtrapolate,
         swControlType_CheckableBitmapButton,
         L"",
         L"Extrapolate boundaries",
         1,
         3,
         ZD_BIND(m_btnExtrapolate),
         eSetup::Image,
         285,
         0,
         {}},
        {kBrushSmooth,
         swControlType_CheckableBitmapButton,
         L"",
         L"Brush Smooth",
         1,
         3,
         ZD_BIND(m_btnBrushSmooth),
         eSetup::Image,
         287,
         0,
         {}},
        {kAlign,
         swControlType_CheckableBitmapButton,
         L"",
         L"Align horizontally or vertically",
         1,
         3,
         ZD_BIND(m_btnAlign),
         eSetup::Image,
         289,
         0,
         {}},
        {kAdd4SidedFace,
         swControlType_Option,
         L"Add 4 sided face",
         L"Creates quad face by picking four corner points",
         2,
         3,
         ZD_BIND(m_optAdd4SidedFace),
         eSetup::Checked,
         0,
         0,
         {}},
        {kAddRectangularFace,
         swControlType_Option,
         L"Add rectangular face",
         L"Creates quad face by picking only two corner points",
         2,
         3,
         ZD_BIND(m_optAddRectangularFace),
         eSetup::Unchecked,
         0,
         0,
         {}},
        {kBrushSizeLabel,
         swControlType_Label,
         L"Brush Size",
         L"",
         1,
         3,
         ZD_BIND(m_labelBrushSize),
         eSetup::None,
         0,
         0,
         {}},
        {kBrushSize,
         swControlType_Slider,
         L"Brush Size",
         L"",
         2,
         3,
         ZD_BIND(m_sliderBrushSize),
         eSetup::Range,
         0,
         150,
         {}},
        {kHorizontally,
         swControlType_Option,
         L"Horizontally",
         L"Aligns selected edges horizontally on the screen",
         2,
         3,
         ZD_BIND(m_optHorizontally),
         eSetup::Checked,
         0,
         0,
         {}},
        {kVertically,
         swControlType_Option,
         L"Vertically",
         L"Aligns selected edges vertically on the screen",
         2,
         3,
         ZD_BIND(m_optVertically),
         eSetup::Unchecked,
         0,
         0,
         {}},
        {kSelectWhat, swControlType_Combobox, L"Selection Mode", L"Select which elements to be able to manipulate", 2,
         3, ZD_BIND(m_comboSelectWhat), eSetup::LabelAndItems, 306, 307, Items(kSelectionModes)},
        {kDragStrength,
         swControlType_Slider,
         L"Drag Strength",
         L"Drag Strength when moving surface element",
         2,
         3,
         ZD_BIND(m_sliderDragStrength),
         eSetup::LabelAndRange,
         304,
         305,
         {}},
        {kControlNet,
         swControlType_Checkbox,
         L"Control Net",
         L"Show the control cage of the surface",
         2,
         3,
         ZD_BIND(m_checkControlNet),
         eSetup::None,
         0,
         0,
         {}},
        {kFixNeighbours,
         swControlType_Checkbox,
         L"Don't move neighbours",
         L"Fix the surrounding points of the point being manipulated, so they don't move if we move the point",
         2,
         3,
         ZD_BIND(m_checkFixNeighbours),
         eSetup::None,
         0,
         0,
         {}},
        {kShowDupHandle,
         swControlType_Checkbox,
         L"Show DUPLICATE handle",
         L"Show a guide handle for duplicating an edge",
         2,
         3,
         ZD_BIND(m_checkShowDupHandle),
         eSetup::None,
         0,
         0,
         {}},
        {kIgnoreTransparent,
         swControlType_Checkbox,
         L"Ignore transparent meshes",
         L"Don't snap to the meshes which are transparent",
         2,
         3,
         ZD_BIND(m_checkIgnoreTransparent),
         eSetup::Checked,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
}

// The type box gets eSetup::None and so no items from this table. ArrangeManipulateButtons later
// moves it beside the mode button.
void CPMPEditModelPage::AddSnappingControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kSnappingMode,
         swControlType_CheckableBitmapButton,
         L"",
         L"Snapping Mode",
         1,
         3,
         ZD_BIND(m_btnSnappingMode),
         eSetup::Image,
         313,
         0,
         {}},
        {kSnappingType,
         swControlType_Combobox,
         L"Snapping Type",
         L"Define the way points will be projected to the reference meshes",
         3,
         3,
         ZD_BIND(m_comboSnappingType),
         eSetup::None,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
}

// The table's controls are made first, so the tolerance, bar and range that m_display adds follow
// the real-time deviation check box to which they belong.
void CPMPEditModelPage::AddDisplayControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kSurfaceSlider,
         swControlType_Slider,
         L"Surface Transparency",
         L"Adjust the transparency of the quad surface",
         2,
         3,
         ZD_BIND(m_sliderSurface),
         eSetup::LabelAndRange,
         308,
         309,
         {}},
        {kMeshDisplayType, swControlType_Combobox, L"Mesh Display Type",
         L"Select how to display the reference meshes on the screen", 2, 3, ZD_BIND(m_comboMeshDisplayType),
         eSetup::LabelAndItems, 310, 311, Items(kMeshDisplayTypes)},
        {kMeshSlider,
         swControlType_Slider,
         L"Display Mesh option",
         L"Drag to adjust the selected display option",
         2,
         3,
         ZD_BIND(m_sliderMesh),
         eSetup::Range,
         0,
         100,
         {}},
        {kRealTimeDeviation,
         swControlType_Checkbox,
         L"Real-time deviation",
         L"A coloured deviation of the resulted surface from the reference mesh",
         1,
         3,
         ZD_BIND(m_checkRealTimeDeviation),
         eSetup::None,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
    // The tolerance waits disabled, the bar and its range hidden, for the real-time deviation.
    stDeviationDisplayLayout layout;
    layout.toleranceId = kZeroRangeTolerance;
    layout.barId = kInspectionBar;
    layout.rangeId = kInspectionRange;
    layout.editColoursId = kEditColours;
    layout.toleranceAlign = swControlAlign_Indent;
    // Visible without Enabled gives the greyed tolerance; Enabled without Visible, on the next
    // line, gives the hidden bar. Exchanging the two would turn the starting state round.
    layout.options = swControlOptions_Visible;
    layout.barOptions = swControlOptions_Enabled;
    // Hands over the page's current tolerance as well. EndEditing sets m_compareTolerance back to
    // kDefaultCompareTolerance, so a tolerance from an earlier session does not carry over through
    // that member.
    m_display.AddControls(group, layout, m_pAddin, m_compareTolerance);
}

// The plane box has a text caption and no picture label, so its setup is Items, where the other
// two filled combo boxes use LabelAndItems and need two bitmap ids.
void CPMPEditModelPage::AddSymmetryControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kSymmetryPlane, swControlType_Combobox, L"Symmetry Plane", L"Select one of the default system planes", 1, 3,
         ZD_BIND(m_comboSymmetryPlane), eSetup::Items, 0, 0, Items(kSymmetryPlanes)},
        {kPlaceOnSymmetryPlane,
         swControlType_Button,
         L"Place on symmetry plane",
         L"Sets the selected edges to be fixed on the symmetry plane.",
         2,
         3,
         ZD_BIND(m_btnPlaceOnSymmetryPlane),
         eSetup::None,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
}

// The picture buttons here are plain bitmap buttons, which run a command and do not stay pressed,
// unlike the checkable ones of the Manipulate group. A new one also needs a place in
// ArrangeToolButtons.
void CPMPEditModelPage::AddToolsControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kIncreaseResolution,
         swControlType_BitmapButton,
         L"",
         L"Increase Resolution",
         1,
         3,
         ZD_BIND(m_btnIncreaseResolution),
         eSetup::Image,
         283,
         0,
         {}},
        {kSplit,
         swControlType_BitmapButton,
         L"",
         L"Split first selected edge",
         1,
         3,
         ZD_BIND(m_btnSplit),
         eSetup::Image,
         299,
         0,
         {}},
        {kSmooth,
         swControlType_BitmapButton,
         L"",
         L"Smooth the whole surface or selected points",
         1,
         3,
         ZD_BIND(m_btnSmooth),
         eSetup::Image,
         293,
         0,
         {}},
        {kSnapToMesh,
         swControlType_BitmapButton,
         L"",
         L"Snap To Mesh",
         1,
         3,
         ZD_BIND(m_btnSnapToMesh),
         eSetup::Image,
         314,
         0,
         {}},
        {kBridgeEdges,
         swControlType_BitmapButton,
         L"",
         L"Bridge selected edges",
         1,
         3,
         ZD_BIND(m_btnBridgeEdges),
         eSetup::Image,
         316,
         0,
         {}},
        {kCrease,
         swControlType_BitmapButton,
         L"",
         L"Crease selected points or edges",
         1,
         3,
         ZD_BIND(m_btnCrease),
         eSetup::Image,
         295,
         0,
         {}},
        {kRemoveCrease,
         swControlType_BitmapButton,
         L"",
         L"Remove the crease property from the selected elements",
         1,
         3,
         ZD_BIND(m_btnRemoveCrease),
         eSetup::Image,
         297,
         0,
         {}},
        {kThicken, swControlType_BitmapButton, L"", L"Thicken", 1, 3, ZD_BIND(m_btnThicken), eSetup::Image, 301, 0, {}},
        {kRepairExtraordinaries,
         swControlType_Button,
         L"Repair Extraordinaries",
         L"Repairs the boundary extraordinary points to achieve smooth continuity",
         2,
         3,
         ZD_BIND(m_btnRepairExtraordinaries),
         eSetup::None,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
}

// The FeatureFilter setup works on m_selFeatureName itself, so it fits this one row and no other
// selection box.
void CPMPEditModelPage::AddFeatureNameControls(IPropertyManagerPageGroup* group)
{
    static const stGroupControl kControls[] = {
        {kFeatureNameBox,
         swControlType_Selectionbox,
         L"",
         L"Feature name",
         1,
         1,
         ZD_BIND(m_selFeatureName),
         eSetup::FeatureFilter,
         0,
         0,
         {}},
    };
    AddGroupControls(group, kControls, std::size(kControls));
}

#undef ZD_BIND

// Makes a table's controls in row order. Each row goes through the same three steps: the host
// makes the control, bind stores it in its member, and the setup is applied. A control that could
// not be made is skipped and the rows after it still go on.
void CPMPEditModelPage::AddGroupControls(IPropertyManagerPageGroup* group, const stGroupControl* controls,
                                         std::size_t count)
{
    // Without an add-in this is null. WriteResource then gives empty names and the picture labels
    // are left out, while ranges, items and check marks are still set.
    CBitmapHandler* bitmaps = m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr;
    for (const stGroupControl& c : std::span(controls, count))
    {
        // Declared inside the loop so that each row starts from null. Otherwise a failed
        // AddControl2 could leave the previous row's control to be bound to this row's member.
        CComPtr<IDispatch> made;
        if (group)
            group->AddControl2(c.id, c.type, CComBSTR(*c.caption ? Localise(c.caption) : L""), c.align, c.options,
                               CComBSTR(*c.tip ? Localise(c.tip) : L""), &made);
        // Runs before the null test on purpose: binding null empties the member, so no pointer to
        // a control of an earlier build is left in it. The FeatureFilter branch below also relies
        // on the member being set by now.
        c.bind(*this, made);
        if (!made)
            continue;
        CComQIPtr<IPropertyManagerPageControl> general(made);
        // Takes the host's success answers, which are not read: a picture or an item list that is
        // refused does not stop the build.
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Needs both files, the colours and the mask. For Drag Strength these are resources 304
        // and 305; if either cannot be written, the slider stays without a picture but still gets
        // its range.
        const auto pictureLabel = [&] {
            const std::wstring colour = WriteResource(bitmaps, static_cast<std::uint32_t>(c.a));
            const std::wstring mask = WriteResource(bitmaps, static_cast<std::uint32_t>(c.b));
            if (general && !colour.empty() && !mask.empty())
                general->SetPictureLabelByName(CComBSTR(colour.c_str()), CComBSTR(mask.c_str()), &ignored);
        };
        // Collects the localised texts first and adds them in one call. The vector owns copies, so
        // they stay valid until AddItems has returned. On a control that is no combo box the query
        // gives null and nothing is added.
        const auto items = [&] {
            std::vector<std::wstring> texts;
            for (std::size_t i = 0; i < c.items.count; ++i)
                texts.emplace_back(Localise(c.items.texts[i]));
            if (CComQIPtr<IPropertyManagerPageCombobox> combo{made})
                combo->AddItems(TextArray(texts), &ignored);
        };
        // The branches ask the control for the interface they need, so a row whose setup does not
        // fit its type, such as Image on a slider, is passed over without a message. Check the
        // type and the setup together when adding a row.
        switch (c.setup)
        {
        case eSetup::None:
            break;
        case eSetup::Image:
            if (CComQIPtr<IPropertyManagerPageBitmapButton> button{made})
                SetButtonBitmaps(button, static_cast<std::uint32_t>(c.a), true);
            break;
        case eSetup::Checked:
        case eSetup::Unchecked:
            // The option button is tried first and the check box second: "Add 4 sided face" is set
            // by the first query, "Ignore transparent meshes" by the second.
            if (CComQIPtr<IPropertyManagerPageOption> option{made})
                option->put_Checked(c.setup == eSetup::Checked ? VARIANT_TRUE : VARIANT_FALSE);
            else if (CComQIPtr<IPropertyManagerPageCheckbox> box{made})
                box->put_Checked(c.setup == eSetup::Checked ? VARIANT_TRUE : VARIANT_FALSE);
            break;
        case eSetup::Range:
            if (CComQIPtr<IPropertyManagerPageSlider> slider{made})
                slider->SetRange(c.a, c.b);
            break;
        case eSetup::LabelAndRange:
            pictureLabel();
            if (CComQIPtr<IPropertyManagerPageSlider> slider{made})
                slider->SetRange(0, 100);
            break;
        case eSetup::LabelAndItems:
            pictureLabel();
            items();
            break;
        case eSetup::Items:
            items();
            break;
        case eSetup::FeatureFilter:
            if (m_selFeatureName)
            {
                CComVariant filters = IntArray({kSelectBodyFeatures});
                m_selFeatureName->SetSelectionFilters(filters, &ignored);
                // Limits the box to a single entity, as it stands for the name of one feature.
                m_selFeatureName->put_SingleEntityOnly(VARIANT_TRUE);
            }
            break;
        }
    }
}

namespace
{

// Host positions are relative to the control's group box.
void Place(IUnknown* control, short left, short top)
{
    // A null control, or one without the general interface, gives a null pointer here and is left
    // alone, so the rows can be arranged even when some control was not made.
    if (CComQIPtr<IPropertyManagerPageControl> general{control})
    {
        general->put_Left(left);
        general->put_Top(top);
    }
}

} // namespace

// Works on the members bound by AddControls, so it has an effect only after that. The step is 20
// from button to button; the row starts at 20 because Select and manipulate, which is not moved
// here, has the place at the left.
void CPMPEditModelPage::ArrangeManipulateButtons()
{
    // One row of four tool buttons; Brush Smooth shares the last place and stays hidden.
    Place(m_btnAddQuadFace, 20, 0);
    Place(m_btnExtrapolate, 40, 0);
    Place(m_btnAlign, 60, 0);
    // Same place as Align, so whatever shows one of these two buttons has to hide the other, or
    // they overlap.
    Place(m_btnBrushSmooth, 60, 0);
    if (CComQIPtr<IPropertyManagerPageControl> brush{m_btnBrushSmooth})
        brush->put_Visible(VARIANT_FALSE);
    // This box is in the Snapping group, so it does not collide with Add new quad face, which has
    // the same 20, 0 in the Manipulate group.
    Place(m_comboSnappingType, 20, 0);
}

// Two rows in steps of 20. The first leaves left 0 to Increase Resolution, which is not moved
// here, and runs to Bridge Edges at 80; the second starts at left 0, top 20 and ends with Thicken
// at 40, so the next free place is 60, 20.
void CPMPEditModelPage::ArrangeToolButtons()
{
    Place(m_btnSplit, 20, 0);
    Place(m_btnSmooth, 40, 0);
    Place(m_btnSnapToMesh, 60, 0);
    Place(m_btnBridgeEdges, 80, 0);
    Place(m_btnCrease, 0, 20);
    Place(m_btnRemoveCrease, 20, 20);
    Place(m_btnThicken, 40, 20);
}
