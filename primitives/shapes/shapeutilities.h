#pragma once
// Helpers the primitive shapes share: their description lines, direction rules and frames.

#include <string>

#include "appkernel/core/interfaces/stigeometry.h"

// "RMS: %.5f" with the RMS narrowed to float (never translated) followed by the lines of the
// translated formats, each given its arguments; lines are joined by line feeds.
std::wstring DescribeWithRMS(const ST_IGeometry& shape, const std::wstring& lines);

// v (flag set) or (d x v) x v (flag clear): the shared rule of the axis shapes' direction queries.
tVector3d DirectionAcrossAxis(const tVector3d& d, const tVector3d& v, bool keepV);

// The translated format filled with the numbers (printf rules, "%.5f" fields).
std::wstring FormatLocalised(const wchar_t* format, double a);
std::wstring FormatLocalised(const wchar_t* format, double a, double b, double c);

// An orthonormal right-handed rotation whose row `axis` is v normalised, the two other rows taken
// from the world axes that follow it (made perpendicular to v), so that R v points along world axis
// `axis`; v along that axis gives the identity. The translation is zero.
void SetRotationWithRow(tMatrix34d& m, int axis, const tVector3d& v);

// True when a and b (as floats) are within FLT_EPSILON of each other in squared distance.
bool NearlySameDirection(const tVector3f& a, const tVector3f& b);
