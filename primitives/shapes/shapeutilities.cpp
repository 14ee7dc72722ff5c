/*
 * Formats description lines and supplies the direction and rotation rules of the shapes. The
 * number formatters pass the translated text straight to swprintf, so a translation must keep the
 * same number and kind of fields.
 */
#include "primitives/shapes/shapeutilities.h"

#include <cwchar>

#include "appservices/localise.h"

std::wstring DescribeWithRMS(const ST_IGeometry& shape, const std::wstring& lines)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"RMS: %.5f", double(float(shape.GetRMS())));
    return std::wstring(text) + L"\n" + lines;
}

tVector3d DirectionAcrossAxis(const tVector3d& d, const tVector3d& v, bool keepV)
{
    // For a unit v the product is the part of d perpendicular to v, reversed: d = (1, 0, 0) and v
    // = (0, 0, 1) give (-1, 0, 0). It is not normalised, and is zero when d and v are parallel.
    return keepV ? v : CrossProduct(CrossProduct(d, v), v);
}

std::wstring FormatLocalised(const wchar_t* format, double a)
{
    wchar_t text[256];
    std::swprintf(text, 256, Localise(format), a);
    return text;
}

std::wstring FormatLocalised(const wchar_t* format, double a, double b, double c)
{
    wchar_t text[512];
    std::swprintf(text, 512, Localise(format), a, b, c);
    return text;
}

void SetRotationWithRow(tMatrix34d& m, int axis, const tVector3d& v)
{
    tVector3d rows[3];
    const int next = (axis + 1) % 3, last = (axis + 2) % 3;
    rows[axis] = v;
    rows[axis].Normalize();
    auto worldAxis = [](int i) {
        tVector3d e;
        (i == 0 ? e.x : i == 1 ? e.y : e.z) = 1.0;
        return e;
    };
    auto perpendicular = [&](const tVector3d& e) {
        tVector3d p = e - rows[axis] * e.Dot(rows[axis]);
        const double length = p.Length();
        // A zero vector tells the test below that e runs along v.
        return length > 1e-6 ? p * (1.0 / length) : tVector3d();
    };
    // The next world axis unless v runs along it; then the one after, completed the other way.
    rows[next] = perpendicular(worldAxis(next));
    if (rows[next].LengthSquared() == 0.0)
    {
        rows[last] = perpendicular(worldAxis(last));
        // This operand order keeps the rows right-handed: axis 0 with v = (0, 1, 0) gives the rows
        // (0, 1, 0), (-1, 0, 0), (0, 0, 1).
        rows[next] = CrossProduct(rows[last], rows[axis]);
    }
    else
        rows[last] = CrossProduct(rows[axis], rows[next]);
    for (int r = 0; r < 3; ++r)
    {
        m.At(r, 0) = rows[r].x;
        m.At(r, 1) = rows[r].y;
        m.At(r, 2) = rows[r].z;
        m.At(r, 3) = 0.0;
    }
}

// For unit vectors this allows about 0.02 degrees; opposite vectors do not match.
bool NearlySameDirection(const tVector3f& a, const tVector3f& b) { return (a - b).LengthSquared() < FLT_EPSILON; }
