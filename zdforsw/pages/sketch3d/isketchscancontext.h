#pragma once
// What the 3D sketch editor needs of the page it works for: the active view, the scan under a
// pixel and the nearest scan point, the displayed curves and deviation colours of the sketch's
// entries, the pick image of the splines and the view's repaint. The page answers from its host
// document and view; tests answer with a stand-in scan.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tvertex.h"
#include "pagegeometry/sketch/cprimitive.h"
#include "render/view/czdwtransformation.h"

class ISketchScanContext
{
public:
    virtual ~ISketchScanContext() = default;

    // The active view's transformation; null without an active view.
    virtual const cZDWTransformation* GetActiveView() = 0;
    // While the add-in defers redraws (the view is being navigated) mouse moves are only recorded.
    virtual bool IsRedrawDeferred() = 0;

    // The scan point under the pixel: x = FLT_MAX when the ray misses every scan mesh in use.
    virtual tVertex<float> PickPointOnScan(std::int32_t x, std::int32_t y) = 0;
    // The nearest point of the scan meshes in use, at any distance; false when there is no scan
    // mesh in use.
    virtual bool FindClosestScanPoint(const tVector3d& p, tVector3d& closest) = 0;

    // Rebuilds the entry's displayed curve from its points.
    virtual void RebuildSplinePreview(cPrimitive& spline) = 0;
    // Recolours one entry, or the whole sketch, by its deviation from the scan (when the page
    // shows real-time deviation).
    virtual void RecolourEntry(cPrimitive& entry) = 0;
    virtual void RecolourSketch(std::vector<cPrimitive>& sketch) = 0;

    // Whether a pick image of the splines exists with the pixel inside it; id is the pixel's
    // identifier (0 for the background).
    virtual bool ReadPickImage(std::int32_t x, std::int32_t y, std::uint32_t& id) = 0;
    // Marks the pick image stale and draws it again at once; draws it only when stale.
    virtual void InvalidatePickImage() = 0;
    virtual void UpdatePickImage() = 0;
    // Asks the host to repaint the active view.
    virtual void RedrawView() = 0;
};
