#pragma once
// The host's math transform over an OCCT placement, and the conversions between the host's 16
// values (see imathtransform.h) and gp_Trsf.
#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/imathtransform.h"

#include <gp_Trsf.hxx>

#include <array>

using HostTransformValues = std::array<double, 16>;

HostTransformValues HostValuesFromTrsf(const gp_Trsf& trsf);
// False (trsf untouched) when the rotation block is not a rotation times a positive scale.
bool TrsfFromHostValues(const double* values, gp_Trsf& trsf);
// Reads a transform given by any host object; false for none or an unreadable one.
bool TrsfFromHostTransform(IMathTransform* transform, gp_Trsf& trsf);

// A new host transform (the math utility's) of the placement.
CComPtr<IMathTransform> MakeHostTransform(const gp_Trsf& trsf);
