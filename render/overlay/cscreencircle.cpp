#include "render/overlay/cscreencircle.h"

#include <cfloat>
#include <cmath>
#include <numbers>

void cScreenCircle::Update(double radius)
{
    if (std::fabs(radius - m_Radius) < FLT_EPSILON)
        return;
    m_Radius = radius;
    m_X.clear();
    m_Y.clear();
    ++m_BuildCount;
    if (!std::isfinite(radius))
        return;
    m_X.reserve(kPointCount);
    m_Y.reserve(kPointCount);
    // A counted loop: accumulating pi / 18 in a running angle would make the sample count depend
    // on rounding at the last step.
    for (int i = 0; i < kSampleCount; ++i)
    {
        const double angle = i * (std::numbers::pi / 18.0);
        m_X.push_back(radius * std::cos(angle));
        m_Y.push_back(-radius * std::sin(angle));
    }
    m_X.push_back(radius);
    m_Y.push_back(0.0);
}

namespace
{
cScreenCircle g_ScreenCircle;
} // namespace

cScreenCircle& ModuleScreenCircle() { return g_ScreenCircle; }
