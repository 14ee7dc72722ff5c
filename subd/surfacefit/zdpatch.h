#pragma once
// The object behind Fit Surface: one B-spline surface fitted to the selected triangles of a scan
// mesh. It holds the user's settings for a fit, the base plane fitted to the selected points,
// the approximation while a fit runs, and the fitted surface record that the page copies in after
// a successful fit. It shows nothing itself: an empty box, distance 0 to every point, no display
// items; what is seen of it is the host surface made from the result.
//
// The page's order for one fit: mark the points (the selected flag on the corners of the selected
// visible triangles), set scale (1000) and the settings, FitBasePlane (on a new patch, or when the
// plane is invalid or orientation or expandPercent changed), CreateApproximation, FitSurface with
// its surfacer, then copy the surfacer's result into surface (divided by scale). The mesh must not
// change while a fit runs; everything runs on the calling thread but the approximation's solve.

#include <cstdint>
#include <memory>

#include "appkernel/core/math/cplane.h"
#include "primitives/shapes/zdsurface.h"
#include "subd/cage/cimagemem.h"
#include "subd/surfacefit/capproximatesurface.h"

class IProcProgress;
class cMeshObject;

class ZD_Patch : public virtual IBaseAggregate, public ZD_Surface
{
public:
    // {F0DD01C6-A276-4AE3-91C9-9242D555D703}
    static constexpr GUID ClassId = {0xF0DD01C6, 0xA276, 0x4AE3, {0x91, 0xC9, 0x92, 0x42, 0xD5, 0x55, 0xD7, 0x03}};

    // How FitBasePlane chooses the plane, in the order of the page's "Surface orientation" list.
    enum eOrientation : std::int32_t
    {
        SelectionBounds = 0,
        AxisAligned = 1,
        FrontPlaneXY = 2,
        TopPlaneXZ = 3,
        RightPlaneYZ = 4,
    };

    ZD_Patch();
    ~ZD_Patch() override;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    // Always the empty box.
    void GetBoundingBox(tAlignedBBox<float>& out) const override { out = m_Bounds; }
    // The patch makes no display items.
    void RebuildDisplay() override { ClearDisplayItems(); }
    double DistanceToPoint(const tVector3d&, double) const override { return 0.0; }

    // The base plane of the vertices with the selected flag (scaled for the fit, stored unscaled,
    // its rectangle enlarged by expandPercent); false, with the plane all zero, for a null object,
    // no selection, fewer than 3 selected vertices or a failed plane fit.
    bool FitBasePlane(cMeshObject* sceneObject);
    // A fresh approximation for the settings: orders min(count, 4), the smoothing factor of the
    // smoothness level, thin plate plus a tenth of the third-order energy.
    void CreateApproximation(unsigned chunkCount);
    // Fits the selected visible triangles' vertices (thinned to maxFitPoints), with fitBoundaries
    // also the open-edge vertices of the selected triangles, against the base plane; the result
    // goes to the surfacer. False only when the base plane is not valid (nothing done then).
    // Deletes the approximation; no vertex carries the operation mark afterwards.
    bool FitSurface(cMeshObject* sceneObject, approximatesurface::IBSplineSurfacer* surfacer, bool fitBoundaries,
                    IProcProgress* progress);

    // The base plane's normal has unit length.
    bool IsBasePlaneValid() const;
    const approximatesurface::cApproximateSurface* GetApproximation() const { return m_Approximation.get(); }
    // Why the last fit gave no surface (the approximation's status), for the page's message.
    approximatesurface::eFitStatus GetFitStatus() const { return m_FitStatus; }

    // Settings the page writes before the operations.
    float scale = 1.0f;
    std::uint32_t countU = 5;
    std::uint32_t countV = 5;
    std::int32_t expandPercent = 20;
    std::int32_t smoothness = 0;
    std::int32_t orientation = SelectionBounds;
    cPlane basePlane;
    // The result comes through the approximation and the page's surfacer.
    bool approximationFlag = true;

    static constexpr double LambdaMin = 0.01;
    static constexpr double LambdaMax = 0.5;
    static constexpr double MembraneWeight = 0.0;
    static constexpr double ThinPlateWeight = 1.0;
    static constexpr double ThirdOrderWeight = 0.1;
    static constexpr std::uint32_t MaxIterations = 13;
    static constexpr std::uint32_t MaxFitPoints = 10000;

    // The fitted surface, unscaled: control point (i, j) at grid element (i, j), full knot vectors.
    cImageMem surface;

protected:
    std::unique_ptr<approximatesurface::cApproximateSurface> m_Approximation;
    tAlignedBBox<float> m_Bounds;
    approximatesurface::eFitStatus m_FitStatus = approximatesurface::eFitStatus::NotRun;
};
