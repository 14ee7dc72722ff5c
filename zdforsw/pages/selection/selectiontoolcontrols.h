#pragma once
// The fixed parts of the selection tools' group: control ids, the control table in the order the
// controls are added, the popup items, the tool prompts and the preference keys. Every page that
// carries the tools uses the same ids and keys.

#include <cstdint>

namespace selectiontools
{

enum eControlId : long
{
    WandButton = 1000,
    LassoButton = 1001,
    RectangleButton = 1002,
    BrushButton = 1003,
    SelectThroughButton = 1004,
    DeselectAllButton = 1005,
    IsolateButton = 1006,
    HideSelectedButton = 1007,
    ShowHiddenButton = 1008,
    ValueNumberbox = 1009,
    ValueSlider = 1010,
    PromptLabel = 1011,
    ValueLabel = 1012,
    InvertSelectionButton = 1013,
    ExpandButton = 1014,
    ShrinkButton = 1015,
    AllConnectedCheckbox = 1016,
    InvertHiddenButton = 1017,
};

struct stControl
{
    long id;
    short kind; // the host's control type
    const wchar_t* caption;
    const wchar_t* tip;
    bool localised;
    short alignment;
    std::uint32_t image;        // 0: none
    std::uint32_t checkedImage; // of the checkable buttons
};

// The order of addition; the thirteen buttons come first, in the order the page keeps them.
inline constexpr stControl kControls[] = {
    {WandButton, 12, L"", L"Wand Selection", true, 1, 518, 519},
    {LassoButton, 12, L"", L"Lasso Selection", true, 1, 213, 214},
    {RectangleButton, 12, L"", L"Rectangular Selection", true, 1, 218, 219},
    {BrushButton, 12, L"", L"Brush Selection", true, 1, 220, 221},
    {SelectThroughButton, 12, L"", L"Select through", true, 1, 222, 223},
    {ExpandButton, 11, L"Expand Selection", L"Enlarges the current selection", true, 1, 318, 0},
    {ShrinkButton, 11, L"Shrink Selection", L"Shrinks the current selection", true, 1, 320, 0},
    {DeselectAllButton, 11, L"Deselect All", L"Deselect all selected triangles if any", true, 1, 224, 0},
    {InvertSelectionButton, 11, L"Invert Selection",
     L"Invert Selection - make selected unselected and unselected, selected", true, 1, 260, 0},
    {IsolateButton, 11, L"Isolate", L"Isolate\nLeave the selected triangles visible and hide everything else", true, 1,
     226, 0},
    {HideSelectedButton, 11, L"Hide selected", L"Hide selected triangles", true, 1, 228, 0},
    {ShowHiddenButton, 11, L"Show Hidden", L"Show hidden triangles if any", true, 1, 230, 0},
    {InvertHiddenButton, 11, L"Invert Hidden", L"Invert Hidden", true, 1, 342, 0},
    {PromptLabel, 1, L"Wand selection", L"", false, 1, 0, 0},
    {ValueLabel, 1, L"Sensitivity", L"", true, 1, 0, 0},
    {ValueNumberbox, 8, L"", L"", true, 2, 0, 0},
    {ValueSlider, 13, L"", L"", false, 2, 0, 0},
    {AllConnectedCheckbox, 2, L"Select all connected triangles",
     L"Selects all touching triangles regardless of the sensitivity", true, 1, 0, 0},
};
inline constexpr int kButtonCount = 13;
inline constexpr int kToolButtonCount = 4;

// Layout of the buttons (left, top) in the page's units; the wand keeps the host's place.
struct stButtonPlace
{
    long id;
    short left, top;
};
inline constexpr stButtonPlace kButtonPlaces[] = {
    {BrushButton, 20, 0},   {LassoButton, 40, 0},         {RectangleButton, 60, 0},        {SelectThroughButton, 80, 0},
    {ExpandButton, 0, 20},  {ShrinkButton, 20, 20},       {InvertSelectionButton, 40, 20}, {DeselectAllButton, 60, 20},
    {IsolateButton, 0, 40}, {HideSelectedButton, 20, 40}, {ShowHiddenButton, 40, 40},      {InvertHiddenButton, 60, 40},
};

struct stPopupItem
{
    long id;
    const wchar_t* text;
    long button; // the button it acts as
};
inline constexpr long kFirstPopupItem = 5001;
inline constexpr long kLastPopupItem = 5012;
inline constexpr long kSelectThroughItem = 5005;
inline constexpr stPopupItem kPopupItems[] = {
    {5001, L"Wand Selection", WandButton},
    {5002, L"Brush Selection", BrushButton},
    {5003, L"Lasso Selection", LassoButton},
    {5004, L"Rectangular Selection", RectangleButton},
    {5005, L"Select through", SelectThroughButton},
    {5011, L"Enlarge Selection", ExpandButton},
    {5012, L"Shrink Selection", ShrinkButton},
    {5006, L"Deselect All", DeselectAllButton},
    {5007, L"Invert Selection", InvertSelectionButton},
    {5008, L"Isolate selected", IsolateButton},
    {5009, L"Hide Selected", HideSelectedButton},
    {5010, L"Show Hidden", ShowHiddenButton},
};

// Prompt of each mode 0-4 (mode 0 and any other: none).
inline constexpr const wchar_t* kPrompts[] = {
    L"",
    L"Wand selection. Drag with holding Ctrl+ Left mouse to change sensitivity.",
    L"Lasso selection. Hold Shift to unselect. Double click to finish",
    L"Rectangular selection. Hold Shift to unselect.",
    L"Brush selection. Hold Shift while painting to unselect.",
};

inline constexpr const wchar_t* kPreferences = L"Preferences";
inline constexpr const wchar_t* kMaxCreaseAngleKey = L"MaxCreaseAngle";
inline constexpr const wchar_t* kCurrentCreaseAngleKey = L"CurrentCreaseAngle";
inline constexpr const wchar_t* kMaxBrushSizeKey = L"MaxBrushSize";
inline constexpr const wchar_t* kCurrentBrushSizeKey = L"CurrentBrushSize";
inline constexpr const wchar_t* kSelectionModeKey = L"CurrentSelectionMode";
inline constexpr const wchar_t* kSelectThroughKey = L"Select Through";

// Ranges stored values are held to when read: an angle or size outside them would divide by
// zero or paint discs larger than any view.
inline constexpr double kLargestCreaseAngle = 180.0;
inline constexpr std::int32_t kLargestBrushSize = 2000;

} // namespace selectiontools
