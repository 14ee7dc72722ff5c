/*
 * Converts between world points and window pixels with one row-ordered array of sixteen values,
 * whose last element is the scale. The conversions read the array on each call, so nothing has to
 * be refreshed after a setter. WorldToScreen scales, rotates and translates; ScreenToWorld undoes
 * these steps in reverse, and PixelsToWorldLength is built on it.
 */
#include "render/view/czdwtransformation.h"

#include <cmath>
#include <limits>

namespace
{

std::int32_t RoundToPixel(double value)
{
    value = std::floor(value + 0.5);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // NaN and out-of-range values must be caught before the cast, which is undefined for them.
    if (std::isnan(value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

void cZDWTransformation::SetIdentity()
{
    m_Matrix.fill(0.0);
    for (int i = 0; i < 4; ++i)
        m_Matrix[i * 5] = 1.0;
}

void cZDWTransformation::SetMatrix(const double rows[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_Matrix[r * 4 + c] = rows[r][c];
}

void cZDWTransformation::Set(const tMatrix34d& rotationAndTranslation, double scale)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m_Matrix[r * 4 + c] = rotationAndTranslation.At(r, c);
    m_Matrix[12] = m_Matrix[13] = m_Matrix[14] = 0.0;
    m_Matrix[15] = scale;
}

void cZDWTransformation::GetMatrix(tMatrix34d& out) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out.At(r, c) = m_Matrix[r * 4 + c];
}

void cZDWTransformation::ScreenToWorld(std::int32_t x, std::int32_t y, tVector3d& world) const
{
    // The transpose serves as the inverse, so R must be a pure rotation, and s must not be zero.
    // With R the identity, s = 2 and t = (100, 50, 0), pixel (110, 50) gives q = (10, 0, 0) and
    // the world point (5, 0, 0).
    const double q[3] = {double(x) - m_Matrix[3], double(y) - m_Matrix[7], -m_Matrix[11]};
    const double s = GetScale();
    double out[3];
    for (int c = 0; c < 3; ++c)
        out[c] = (q[0] * m_Matrix[c] + q[1] * m_Matrix[4 + c] + q[2] * m_Matrix[8 + c]) / s;
    world.Set(out[0], out[1], out[2]);
}

void cZDWTransformation::WorldToScreen(const tVector3d& world, std::int32_t& x, std::int32_t& y) const
{
    const double s = GetScale();
    const double q[3] = {s * world.x, s * world.y, s * world.z};
    std::int32_t pixel[2];
    for (int r = 0; r < 2; ++r)
        pixel[r] = RoundToPixel(m_Matrix[r * 4 + 0] * q[0] + m_Matrix[r * 4 + 1] * q[1] + m_Matrix[r * 4 + 2] * q[2] +
                                m_Matrix[r * 4 + 3]);
    x = pixel[0];
    y = pixel[1];
}

double cZDWTransformation::PixelsToWorldLength(std::int32_t n) const
{
    // The translation cancels in the difference: 10 pixels at scale 2 give 5, and -10 pixels give
    // 5 as well.
    tVector3d origin, end;
    ScreenToWorld(0, 0, origin);
    ScreenToWorld(n, 0, end);
    return (end - origin).Length();
}
