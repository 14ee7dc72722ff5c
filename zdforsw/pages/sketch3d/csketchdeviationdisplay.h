#pragma once
// The "Analysis" group of the 3D Sketch on Scan page: with real-time deviation on, every sketch
// point and every vertex of every spline curve takes the colour of its distance to the scan
// (in-tolerance colour up to the tolerance t, the deviation scale up to 5 t, grey beyond), and the
// inspection bar shows the range "Min: -5t / Max: 5t" in the document's length unit. The
// tolerance is the preference "CompareTolerance" under "Preferences\Freeform", stored at every
// change; a negative one becomes 0 (every point then lies beyond the range and is grey).
//
// The page creates the controls and hands them over; the display switches them and writes their
// texts. Recolouring runs the colouring's parallel jobs and returns once they are done.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pagegeometry/sketch/cprimitive.h"
#include "platform/atl/atlbase.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/mfc/controls.h"

class IZDDocument;

class cSketchDeviationDisplay
{
public:
    static constexpr double DefaultTolerance = 5e-05;
    static constexpr const wchar_t* ToleranceKey = L"Preferences\\Freeform";
    static constexpr const wchar_t* ToleranceName = L"CompareTolerance";

    struct stControls
    {
        CComPtr<IPropertyManagerPageNumberbox> tolerance;
        CComPtr<IPropertyManagerPageControl> bar;
        CComPtr<IPropertyManagerPageLabel> range;
        CComPtr<IPropertyManagerPageControl> editColours;
    };

    // document answers the active document's controller (or null); redraw repaints the view.
    cSketchDeviationDisplay(std::function<IZDDocument*()> document, std::function<void()> redraw);

    void SetControls(stControls controls) { m_Controls = std::move(controls); }
    bool IsOn() const { return m_bOn; }
    double GetTolerance() const { return m_Tolerance; }
    // Whether transparent meshes are left out of the scan measured against.
    void SetIgnoreTransparentMeshes(bool ignore) { m_bIgnoreTransparent = ignore; }

    // The stored tolerance (the default when missing), written into the tolerance box.
    void LoadTolerance();
    // The "Real-time deviation" check box changed to on; the sketch is recoloured and repainted.
    void OnRealTimeSwitched(bool on, std::vector<cPrimitive>& sketch);
    // The tolerance box changed: its value, made non-negative, written back and stored.
    void OnToleranceChanged(std::vector<cPrimitive>& sketch);
    // The five editable colours of the scale (positive maximum, just above the tolerance, within it,
    // just below the negative tolerance, negative maximum) were edited: the scale, the add-in's
    // colour bar and "CompareColours" take them, and the sketch is recoloured.
    void ApplyEditedColours(const std::array<COLORREF, 5>& colours, std::vector<cPrimitive>& sketch);

    // With force, or when the state changes: the controls follow on, and while on the range text is
    // rewritten (empty without a document). Otherwise only a repaint.
    void UpdateInspectionBar(bool on, bool force);
    // "Min: %.3f%s / Max: %.3f%s" for -5t and 5t in the document's unit (empty without a document).
    std::wstring RangeText() const;

    // Recolours one entry (given) or every entry of the sketch; nothing while off or without a
    // document.
    void Measure(std::vector<cPrimitive>& sketch, cPrimitive* entry);

private:
    std::function<IZDDocument*()> m_Document;
    std::function<void()> m_Redraw;
    stControls m_Controls;
    bool m_bOn = false;
    bool m_bIgnoreTransparent = true;
    double m_Tolerance = DefaultTolerance;
};
