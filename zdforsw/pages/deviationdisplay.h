#pragma once
// The deviation display that the pages with a deviation map share in their analysis group, in this
// order: "Tolerance (+/-)" and the zero-range tolerance's number box (a length from 0 to 1e8 m in
// steps of 0.01 mm), the button that recalculates the map with it, the label for the share of
// points in tolerance, the inspection bar, the scale's range under it ("Min: ... / Max: ...", the
// tolerance widened by kDeviationRangeFactor, as the maps colour), and "Edit colours ...". A page
// gives its controls' ids and options; a label or button whose id is 0 is left out. What the
// controls do stays with the page, which reaches them through the members.
#include <optional>
#include <string>

#include "platform/atl/atlbase.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/host/pages/ipropertymanagerpage.h"

class IZDAddinServices;
class IZDDocument;

struct stDeviationDisplayLayout
{
    long toleranceLabelId = 0;
    long toleranceId = 0;
    long applyId = 0;
    long inToleranceId = 0; // 0: no label for the share in tolerance
    long barId = 0;
    long rangeId = 0;
    long editColoursId = 0; // 0: no "Edit colours ..."
    const wchar_t* applyCaption = L"Apply";
    short toleranceAlign = swControlAlign_LeftEdge;
    // The options of the tolerance, the button, the bar and the range; of the share's label; of the
    // bar and the range where they differ (shown only once a page's deviation is switched on).
    long options = swControlOptions_Visible;
    long inToleranceOptions = swControlOptions_Visible;
    std::optional<long> barOptions;
    // The bar shows the application's current colour scale; false: always the fixed ramp picture.
    bool currentScale = true;
};

// The layout of a mesh page's preview deviation (Decimate, Unroll): one label holds the share in
// tolerance and the range, and every control shows only once the deviation is switched on.
stDeviationDisplayLayout PreviewDeviationLayout(long toleranceLabelId, long toleranceId, long applyId, long barId,
                                                long valueLabelId);

class cDeviationDisplay
{
public:
    // Adds the controls to the group (none without one), the number box showing the tolerance and
    // the bar its picture.
    void AddControls(IPropertyManagerPageGroup* group, const stDeviationDisplayLayout& layout, IZDAddinServices* addin,
                     double tolerance);
    void Release();
    // The bar's picture again, after the colour scale changed.
    void RefreshBar();
    // The range under the bar for the tolerance (metres), in the document's unit.
    void ShowRange(IZDDocument* document, double tolerance);

    CComPtr<IPropertyManagerPageLabel> toleranceLabel;
    CComPtr<IPropertyManagerPageNumberbox> tolerance;
    CComPtr<IPropertyManagerPageButton> apply;
    CComPtr<IPropertyManagerPageLabel> inTolerance;
    CComPtr<IPropertyManagerPageBitmap> bar;
    CComPtr<IPropertyManagerPageLabel> range;
    CComPtr<IPropertyManagerPageButton> editColours;

private:
    IZDAddinServices* m_Addin = nullptr;
    bool m_CurrentScale = true;
    std::wstring m_Mask;
};
