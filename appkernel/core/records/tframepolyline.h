#pragma once

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tpolyline.h"

// A polyline stored in local coordinates with its own local-to-world placement
// (world = R x local + t, 12 numbers row by row).
template <typename TVertex>
class tFramePolyline : public tPolyline<TVertex>
{
public:
    tFramePolyline() = default;
    tFramePolyline(const tFramePolyline& other) : tPolyline<TVertex>() { *this = other; }

    tFramePolyline& operator=(const tFramePolyline& other)
    {
        tPolyline<TVertex>::operator=(other);
        frameSet = other.frameSet;
        frame = other.frame;
        return *this;
    }

    // Setting the frame leaves the vertices and their box alone.
    void SetFrame(const double m[12])
    {
        for (int i = 0; i < 12; ++i)
            frame.e[i] = m[i];
        frameSet = 1;
    }
    void SetFrame(const tMatrix34d& m)
    {
        frame = m;
        frameSet = 1;
    }
    void ResetFrame()
    {
        frame.SetIdentity();
        frameSet = 0;
    }

    tMatrix34d frame;
    std::uint8_t frameSet = 0;
};
