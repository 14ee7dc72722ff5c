#pragma once
// The host bodies of the primitives a user keeps from Extract Primitives: a plane becomes a
// bilinear B-spline sheet over its rectangle (twice its half extents), a cylinder and a cone the
// modeller's bodies built from their dimensions, a sphere a spherical sheet. Each appends its one
// body to the caller's list and answers true; no shape, or no body from the host, answers false
// with the list unchanged and no message. Host's user-interface thread only.

#include <vector>

#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"

class ST_CPlane;
class ST_CCylinder;
class ST_CCone;
class ST_CSphere;

bool CreateHostPlaneSurface(const ST_CPlane* plane, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies);
bool CreateHostCylinderSurface(const ST_CCylinder* cylinder, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies);
// The cone runs from its far disc (the base, at start offset + length from the apex) back towards
// the apex, its top radius that of the near disc (0 for a cone that starts at its apex).
bool CreateHostConeSurface(const ST_CCone* cone, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies);
bool CreateHostSphereSurface(const ST_CSphere* sphere, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies);
