/*
 * Builds one host body per call from a fitted plane, cylinder, cone or sphere. Cylinder and cone
 * go straight to the modeller's body calls, while plane and sphere first get a host surface and
 * then a sheet made from it. The four functions finish in AppendBody, which alone changes the
 * caller's list, so an earlier failure leaves that list as it was.
 */
#include "zdforsw/swdocument/primitivesurfaces.h"

#include <cmath>

#include "platform/host/geometry/interfaces/isurface.h"
#include "primitives/shapes/stccone.h"
#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/stcplane.h"
#include "primitives/shapes/stcsphere.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

namespace
{

// A null result from the host, or one that is not a body, fails the query and is not appended, so
// callers pass their results on untested.
bool AppendBody(IDispatch* made, std::vector<CComPtr<IBody2>>& bodies)
{
    CComQIPtr<IBody2> body(made);
    if (!body)
        return false;
    bodies.push_back(CComPtr<IBody2>(body));
    return true;
}

void SetPoint(cPointImage& grid, unsigned u, unsigned v, const tVector3d& p)
{
    double* element = grid.GetPixel(u, v);
    element[0] = p.x;
    element[1] = p.y;
    element[2] = p.z;
}

} // namespace

bool CreateHostPlaneSurface(const ST_CPlane* plane, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies)
{
    if (!plane || !modeler)
        return false;
    const cPlane& p = plane->GetPlane();
    const tVector3d centre = p.GetOrigin();
    // Width and height count as half extents here: a width of 3 puts the corners at -3 and +3
    // along X, a sheet 6 across.
    const tVector3d hw = tVector3d(p.GetXDirection()) * p.GetWidth();
    const tVector3d hh = p.GetYDirection() * p.GetHeight();
    // A bilinear patch: U along the X direction, V along Y.
    cImageMem patch;
    if (!patch.GetGrid().Allocate(2, 2, 0))
        return false;
    SetPoint(patch.GetGrid(), 0, 0, centre - hw - hh);
    SetPoint(patch.GetGrid(), 1, 0, centre + hw - hh);
    SetPoint(patch.GetGrid(), 0, 1, centre - hw + hh);
    SetPoint(patch.GetGrid(), 1, 1, centre + hw + hh);
    // Degree 1 with two control points per direction takes 2 + 1 + 1 = 4 knots. The doubled ends
    // make the patch reach its corners, and the sheet below is cut over the same 0 to 1 range.
    patch.m_knotsU = {0, 0, 1, 1};
    patch.m_knotsV = {0, 0, 1, 1};
    stHostBSplineArrays arrays;
    if (!BuildHostBSplineArrays(patch, tMatrix34d(), arrays))
        return false;
    CComPtr<IDispatch> surface, sheet;
    modeler->CreateBsplineSurface(arrays.properties, arrays.uKnots, arrays.vKnots, arrays.controlPoints, &surface);
    if (!surface)
        return false;
    modeler->CreateSheetFromSurface(surface, DoubleArrayVariant({0, 1, 0, 1}), &sheet);
    return AppendBody(sheet, bodies);
}

bool CreateHostCylinderSurface(const ST_CCylinder* cylinder, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies)
{
    if (!cylinder || !modeler)
        return false;
    const tCylinder<double>& c = cylinder->GetCylinder();
    CComPtr<IDispatch> body;
    modeler->CreateBodyFromCyl(DoubleArrayVariant({c.axisPoint.x, c.axisPoint.y, c.axisPoint.z, c.direction.x,
                                                   c.direction.y, c.direction.z, c.radius, c.length}),
                               &body);
    return AppendBody(body, bodies);
}

bool CreateHostConeSurface(const ST_CCone* cone, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies)
{
    if (!cone || !modeler)
        return false;
    const tCone<double>& c = cone->GetCone();
    const tVector3d base = c.GetFarCentre();
    const tVector3d towardsApex = -tVector3d(c.direction);
    const double tangent = std::tan(c.halfAngle);
    CComPtr<IDispatch> body;
    // The base radius comes first, then the near disc's: at tangent 0.5, offset 2 and length 4
    // these are 3 and 1, and an offset of 0 gives a pointed cone.
    modeler->CreateBodyFromCone(
        DoubleArrayVariant({base.x, base.y, base.z, towardsApex.x, towardsApex.y, towardsApex.z,
                            tangent * (c.startOffset + c.length), tangent * c.startOffset, c.length}),
        &body);
    return AppendBody(body, bodies);
}

bool CreateHostSphereSurface(const ST_CSphere* sphere, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies)
{
    if (!sphere || !modeler)
        return false;
    const tSphere<double>& s = sphere->GetSphere();
    CComPtr<IDispatch> made;
    modeler->CreateSphericalSurface2(DoubleArrayVariant({s.centre.x, s.centre.y, s.centre.z}),
                                     DoubleArrayVariant({0, 0, 1}), DoubleArrayVariant({1, 0, 0}), s.radius, &made);
    CComQIPtr<ISurface> surface(made);
    if (!surface)
        return false;
    CComPtr<IDispatch> sheet;
    // The empty variant passes no trimming curves, so the sheet covers the whole sphere.
    surface->CreateTrimmedSheet4(CComVariant(), VARIANT_FALSE, &sheet);
    return AppendBody(sheet, bodies);
}
