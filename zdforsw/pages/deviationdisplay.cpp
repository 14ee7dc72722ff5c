/*
 * Builds a page's deviation controls from a layout and keeps the pointers through which the page
 * later reads and updates them. AddControls comes first, since it also stores the add-in, the
 * choice of scale and the bar's mask that RefreshBar uses whenever the colours change. ShowRange
 * fills the range label separately, so that label stays empty until the page calls it.
 */
#include "zdforsw/pages/deviationdisplay.h"

#include "pagegeometry/deviation/deviationrange.h"
#include "zdforsw/pages/colourbarfile.h"
#include "zdforsw/pages/deviationrangetext.h"
#include "zdforsw/pages/inspectionbar.h"
#include "zdforsw/pages/izdpage.h"

namespace
{
constexpr double kToleranceMaximum = 1e8;
constexpr double kToleranceStep = 1e-5;
constexpr unsigned long kFixedRampResource = 210;
constexpr short kLeft = swControlAlign_LeftEdge;
constexpr short kIndent = swControlAlign_Indent;
constexpr long kVisibleEnabled = swControlOptions_Visible | swControlOptions_Enabled;
} // namespace

// The edit button's id stays 0, so that button is left out, and barOptions stays empty, so the bar
// and range take the same options as the tolerance.
stDeviationDisplayLayout PreviewDeviationLayout(long toleranceLabelId, long toleranceId, long applyId, long barId,
                                                long valueLabelId)
{
    stDeviationDisplayLayout layout;
    layout.toleranceLabelId = toleranceLabelId;
    layout.toleranceId = toleranceId;
    layout.applyId = applyId;
    layout.inToleranceId = valueLabelId;
    layout.barId = barId;
    layout.rangeId = valueLabelId;
    layout.options = swControlOptions_Visible;
    layout.inToleranceOptions = swControlOptions_Visible;
    return layout;
}

void cDeviationDisplay::AddControls(IPropertyManagerPageGroup* group, const stDeviationDisplayLayout& layout,
                                    IZDAddinServices* addin, double value)
{
    // Stored before the group is checked, so RefreshBar has its add-in and scale choice even when
    // no controls were made.
    m_Addin = addin;
    m_CurrentScale = layout.currentScale;
    if (!group)
        return;
    const long barOptions = layout.barOptions.value_or(layout.options);
    if (layout.toleranceLabelId)
        toleranceLabel = IZDPage::AddGroupControl<IPropertyManagerPageLabel>(
            group, layout.toleranceLabelId, swControlType_Label, L"Tolerance (+/-)", kLeft, layout.options, L"");
    tolerance = IZDPage::AddGroupControl<IPropertyManagerPageNumberbox>(
        group, layout.toleranceId, swControlType_Numberbox, L"Zero range tolerance", layout.toleranceAlign,
        layout.options, L"All distances within this value will be coloured in green.");
    if (tolerance)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The range includes its ends, so a tolerance of 0 can be entered. The normal, fast and
        // slow steps are the same.
        tolerance->SetRange2(swNumberBox_Length, 0.0, kToleranceMaximum, VARIANT_TRUE, kToleranceStep, kToleranceStep,
                             kToleranceStep, &ignored);
        tolerance->put_Value(value);
    }
    if (layout.applyId)
        apply = IZDPage::AddGroupControl<IPropertyManagerPageButton>(
            group, layout.applyId, swControlType_Button, layout.applyCaption, kIndent, layout.options,
            L"Recalculate the colour deviation map with the zero range value");
    if (layout.inToleranceId)
        inTolerance = IZDPage::AddGroupControl<IPropertyManagerPageLabel>(
            group, layout.inToleranceId, swControlType_Label, L"", kLeft, layout.inToleranceOptions, L"");
    bar = IZDPage::AddGroupControl<IPropertyManagerPageBitmap>(group, layout.barId, swControlType_Bitmap,
                                                               L"Inspection bar", kLeft, barOptions, L"Colour map");
    // The mask has to be written before RefreshBar, which passes its path along with the picture.
    // The path is kept, so later refreshes do not write the mask again.
    m_Mask = WriteInspectionBarMask(addin);
    RefreshBar();
    range = IZDPage::AddGroupControl<IPropertyManagerPageLabel>(group, layout.rangeId, swControlType_Label, L"",
                                                                kIndent, barOptions, L"");
    if (layout.editColoursId)
        editColours = IZDPage::AddGroupControl<IPropertyManagerPageButton>(
            group, layout.editColoursId, swControlType_Button, L"Edit colours ...", kIndent, kVisibleEnabled,
            L"Customise the colours representing the deviations");
}

// Drops only the control pointers; the add-in, the scale choice and the mask path remain until the
// next AddControls.
void cDeviationDisplay::Release()
{
    toleranceLabel.Release();
    tolerance.Release();
    apply.Release();
    inTolerance.Release();
    bar.Release();
    range.Release();
    editColours.Release();
}

// Either the current colour scale or the fixed ramp from the resources is shown, both with the
// same mask. Only the first follows edited colours.
void cDeviationDisplay::RefreshBar()
{
    if (m_CurrentScale)
    {
        ShowInspectionBar(m_Addin, bar, m_Mask);
        return;
    }
    const std::wstring image = BitmapResourceFile(m_Addin, kFixedRampResource);
    VARIANT_BOOL ignored = VARIANT_FALSE;
    if (bar)
        bar->SetBitmapByName(CComBSTR(image.c_str()), CComBSTR(m_Mask.c_str()), &ignored);
}

void cDeviationDisplay::ShowRange(IZDDocument* document, double value)
{
    if (range)
        range->put_Caption(CComBSTR(DeviationRangeText(document, value, kDeviationRangeFactor).c_str()));
}
