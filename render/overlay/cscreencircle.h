#pragma once
// The cached outline of a circle about the origin in window pixels (y downwards): 37 samples
// every 10 degrees from 0 to 360 degrees, each (r cos a, -r sin a) so that the outline runs
// upwards on the screen first, and the closing point (r, 0) once more: 38 points. The module keeps
// one for all its circle overlays; it is rebuilt only when the radius changes.
//
// Not guarded: the overlays use it on the UI thread only.
#include <vector>

class cScreenCircle
{
public:
    static constexpr int kSampleCount = 37;
    static constexpr int kPointCount = kSampleCount + 1;

    // Rebuilds the outline unless the radius is within FLT_EPSILON of the cached one. A
    // non-finite radius builds nothing and leaves the cache empty.
    void Update(double radius);

    const std::vector<double>& GetXOffsets() const { return m_X; }
    const std::vector<double>& GetYOffsets() const { return m_Y; }
    double GetRadius() const { return m_Radius; }
    // How many times the outline was built, for the callers that must know whether it was reused.
    unsigned GetBuildCount() const { return m_BuildCount; }

private:
    std::vector<double> m_X;
    std::vector<double> m_Y;
    double m_Radius = -1.0;
    unsigned m_BuildCount = 0;
};

// The module's circle, made when the module is loaded.
cScreenCircle& ModuleScreenCircle();
