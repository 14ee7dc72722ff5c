#pragma once
// The handler objects of the thirteen PropertyManager pages, each with its forwarding table: the
// ten common callbacks and what the page serves beyond them. tHandlerOf<Page>::type names a
// page's handler, which the add-in creates and binds to the page at connection.
#include "zdforsw/pages/handlers/tpmphandler.h"

template <typename Page>
struct tHandlerOf;

#define ZDFORSW_PAGE_HANDLER(Stem, script, ...)                                                                        \
    class CPMP##Stem##Page;                                                                                            \
    class CPMP##Stem##Handler                                                                                          \
        : public tPMPHandler<CPMP##Stem##Handler, IPMP##Stem##Handler, &CLSID_PMP##Stem##Handler, script>              \
    {                                                                                                                  \
    public:                                                                                                            \
        static constexpr tPageForwarding kForwarding = MakePageForwarding(__VA_ARGS__);                                \
    };                                                                                                                 \
    template <>                                                                                                        \
    struct tHandlerOf<CPMP##Stem##Page>                                                                                \
    {                                                                                                                  \
        using type = CPMP##Stem##Handler;                                                                              \
    };

// 3D Sketch on Scan.
ZDFORSW_PAGE_HANDLER(3DSketch, 153, {kOnUndo, kOnPopupMenuItem, kOnPopupMenuItemUpdate},
                     {{kOnSliderPositionChanged, ePageForward::SliderChanged},
                      {kOnSliderTrackingCompleted, ePageForward::SliderChanged}})
// Align By Reference.
ZDFORSW_PAGE_HANDLER(AlignMesh, 147, {kOnSelectionboxListChanged},
                     {{kOnSliderPositionChanged, ePageForward::SliderChanged},
                      {kOnSliderTrackingCompleted, ePageForward::SliderChanged}})
// Align Interactively: the moving slider only.
ZDFORSW_PAGE_HANDLER(AlignToCAD, 158, {kOnUndo, kOnGroupExpand, kOnSelectionboxListChanged, kOnSliderPositionChanged})
// Automatic Surfacing.
ZDFORSW_PAGE_HANDLER(AutoSurface, 112, {})
// Fit Sketch Entities.
ZDFORSW_PAGE_HANDLER(BrushFit, 155,
                     {kOnUndo, kOnRedo, kOnGroupCheck, kOnKeystroke, kOnPopupMenuItem, kOnPopupMenuItemUpdate},
                     {{kOnSliderPositionChanged, ePageForward::BrushSizeChanged},
                      {kOnSliderTrackingCompleted, ePageForward::BrushSizeChanged}})
// Compare.
ZDFORSW_PAGE_HANDLER(Compare, 141, {kOnSelectionboxListChanged})
// Cross Section.
ZDFORSW_PAGE_HANDLER(Create2DSketch, 151, {kOnGroupExpand, kOnSelectionboxListChanged},
                     {{kOnSliderPositionChanged, ePageForward::SliderChanged},
                      {kOnSliderTrackingCompleted, ePageForward::SliderChanged}})
// Mesh Tools.
ZDFORSW_PAGE_HANDLER(Decimate, 139, {kOnSelectionboxListChanged})
// Edit Model.
ZDFORSW_PAGE_HANDLER(EditModel, 137,
                     {kOnUndo, kOnRedo, kOnGroupExpand, kOnGroupCheck, kOnOptionCheck, kOnSliderPositionChanged,
                      kOnPopupMenuItem, kOnPopupMenuItemUpdate})
// Fit Surface: both slider callbacks reach the released-slider operation.
ZDFORSW_PAGE_HANDLER(FitSurface, 143, {},
                     {{kOnSliderPositionChanged, ePageForward::TrackingDone},
                      {kOnSliderTrackingCompleted, ePageForward::TrackingDone}})
// Edit Scan Data: undo through the page base's undo operation, the two slider callbacks each to
// its own operation.
ZDFORSW_PAGE_HANDLER(MeshSelection, 145,
                     {kOnGroupExpand, kOnSliderPositionChanged, kOnSliderTrackingCompleted, kOnPopupMenuItem,
                      kOnPopupMenuItemUpdate},
                     {{kOnUndo, ePageForward::PageBaseUndo}})
// Extract Primitives: refuses an unspecified close itself.
ZDFORSW_PAGE_HANDLER(Primitives, 149, {kOnGroupExpand, kOnSelectionboxListChanged},
                     {{kOnClose, ePageForward::RefuseReasonZero},
                      {kOnSliderPositionChanged, ePageForward::SliderChanged},
                      {kOnSliderTrackingCompleted, ePageForward::SliderChanged}})
// Unroll: registered, never created.
ZDFORSW_PAGE_HANDLER(Unroll, 346, {})

#undef ZDFORSW_PAGE_HANDLER
