/*
 * Converts between VARIANT arrays and OCCT points, directions and boxes. The readers check their
 * input before writing, so a false answer leaves the output argument untouched.
 */
#include "platform/host/geometry/com/geometryvalues.h"

#include "platform/host/core/variantarrays.h"

#include <cmath>

bool PointFromVariant(const VARIANT& value, gp_Pnt& point)
{
    std::vector<double> v;
    if (!ReadDoubleArray(value, v) || v.size() < 3)
        return false;
    // Elements past the third are dropped before the check, so they may be non-finite.
    v.resize(3);
    if (!AllFinite(v))
        return false;
    point.SetCoord(v[0], v[1], v[2]);
    return true;
}

bool DirectionFromVariant(const VARIANT& value, gp_Dir& direction)
{
    gp_Pnt p;
    if (!PointFromVariant(value, p) || p.XYZ().Modulus() < 1e-12)
        return false;
    direction = gp_Dir(p.XYZ());
    return true;
}

bool AllFinite(const std::vector<double>& values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

VARIANT VariantFromBox(const Bnd_Box& box)
{
    double b[6] = {0, 0, 0, 0, 0, 0};
    // Bnd_Box::Get raises on a void box, so the zeros stand instead.
    if (!box.IsVoid())
        box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    return MakeDoubleArray(b, 6);
}
