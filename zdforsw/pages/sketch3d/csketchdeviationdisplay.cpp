/*
 * Colours sketch points by their distance to the scan and keeps the tolerance, the colour scale
 * and the inspection bar in step with that. A change from the controls is stored first, then the
 * sketch is measured again and the view repainted through the redraw callback. Measuring does
 * nothing while the display is off, so the on state must be set before it. The document is asked
 * for at each use and not kept, while the colour scale belongs to the application object and is
 * changed there.
 */
#include "zdforsw/pages/sketch3d/csketchdeviationdisplay.h"

#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/sketchpointcolouring.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "scene/cdrawoptions.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/deviationrangetext.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/pages/sketch3d/scanmeshesinuse.h"

cSketchDeviationDisplay::cSketchDeviationDisplay(std::function<IZDDocument*()> document, std::function<void()> redraw)
    : m_Document(std::move(document)), m_Redraw(std::move(redraw))
{
}

void cSketchDeviationDisplay::LoadTolerance()
{
    m_Tolerance = DefaultTolerance;
    theApp.GetSettings()->GetDouble(ToleranceKey, ToleranceName, m_Tolerance);
    // The negated comparison also catches NaN, which a plain "less than zero" test would let
    // through.
    if (!(m_Tolerance >= 0.0))
        m_Tolerance = 0.0;
    if (m_Controls.tolerance)
        m_Controls.tolerance->put_Value(m_Tolerance);
}

// Force is for changes that leave the on state as it was but alter the range text, such as a new
// tolerance. The full path does not repaint; its callers do.
void cSketchDeviationDisplay::UpdateInspectionBar(bool on, bool force)
{
    if (!force && on == m_bOn)
    {
        m_Redraw();
        return;
    }
    m_bOn = on;
    SetControlEnabled(m_Controls.tolerance, on);
    SetControlVisible(m_Controls.bar, on);
    SetControlVisible(m_Controls.range, on);
    SetControlVisible(m_Controls.editColours, on);
    if (on && m_Controls.range)
        m_Controls.range->put_Caption(CComBSTR(RangeText().c_str()));
}

std::wstring cSketchDeviationDisplay::RangeText() const
{
    IZDDocument* document = m_Document();
    if (!document)
        return {};
    return DeviationRangeText(document, m_Tolerance, kDeviationRangeFactor);
}

void cSketchDeviationDisplay::OnRealTimeSwitched(bool on, std::vector<cPrimitive>& sketch)
{
    // This sets m_bOn, which Measure tests; in the other order, switching on would colour nothing.
    UpdateInspectionBar(on, true);
    Measure(sketch, nullptr);
    m_Redraw();
}

void cSketchDeviationDisplay::OnToleranceChanged(std::vector<cPrimitive>& sketch)
{
    // Starting from the current tolerance keeps it unchanged when there is no box to read.
    double value = m_Tolerance;
    if (m_Controls.tolerance)
        m_Controls.tolerance->get_Value(&value);
    if (!(value >= 0.0))
    {
        value = 0.0;
        if (m_Controls.tolerance)
            m_Controls.tolerance->put_Value(value);
    }
    // The new value must be in place before the next calls, since both the range text and Measure
    // read m_Tolerance.
    m_Tolerance = value;
    theApp.GetSettings()->SetDouble(ToleranceKey, ToleranceName, m_Tolerance);
    UpdateInspectionBar(m_bOn, true);
    Measure(sketch, nullptr);
    m_Redraw();
}

void cSketchDeviationDisplay::ApplyEditedColours(const std::array<COLORREF, 5>& colours,
                                                 std::vector<cPrimitive>& sketch)
{
    cInspectionColouring& scale = theApp.m_ColourScheme;
    for (int i = 0; i < 5; ++i)
    {
        ColorRGBA colour;
        SetFromCOLORREF(colour, colours[static_cast<std::size_t>(i)]);
        // The five colours go into slots 1 to 5 of the scale, so colours[0] lands in slot 1 and
        // slot 0 is not touched.
        scale.SetColour(i + 1, colour);
    }
    if (IZDDocument* document = m_Document())
        if (IZDAddinServices* addin = document->GetAddin())
            addin->FillDeviationColourBar();
    // Packing comes before the save because the packed colours are what is stored, kColourCount of
    // them and not just the five edited.
    scale.PackColours();
    theApp.GetSettings()->SetBinary(L"Preferences", L"CompareColours", scale.GetPackedColours(),
                                    sizeof(std::uint32_t) * cInspectionColouring::kColourCount);
    Measure(sketch, nullptr);
    m_Redraw();
}

void cSketchDeviationDisplay::Measure(std::vector<cPrimitive>& sketch, cPrimitive* entry)
{
    IZDDocument* document = m_Document();
    if (!m_bOn || !document)
        return;
    const std::vector<stScanMeshInUse> meshes = CollectScanMeshesInUse(*document, m_bIgnoreTransparent);
    stSketchColouringJob job = MakeSketchColouringJob(ScanEvaluators(meshes), m_Tolerance, theApp.m_ColourScheme);
    if (entry)
        DealPrimitivePoints(*entry, job);
    else
        DealSketchPoints(sketch, job);
    ColourSketchPoints(job);
}
