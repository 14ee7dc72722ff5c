#pragma once
// What the two add-face tools of the Edit Model page have picked between presses. The four-corner
// tool keeps the corners in world coordinates with the scan normal under each (x FLT_MAX where a
// corner missed the scan); the slot after the last picked corner follows the pointer so that the
// next edge can be drawn. The rectangle tool keeps its first pixel and the pixel opposite it.
#include <cfloat>
#include <cstdint>

#include "appkernel/core/math/tvector3.h"
#include "appservices/gditypes.h"
#include "render/freeform/newfaceoverlays.h"

struct stQuadCornerPoints
{
    tVector3f points[4];
    tVector3f normals[4];
    // Corners picked so far: 0 to 3 between presses.
    std::int32_t count = 0;

    // Every point and normal unset.
    stQuadCornerPoints()
    {
        for (int i = 0; i < 4; ++i)
            points[i] = normals[i] = tVector3f(FLT_MAX, 0.0f, 0.0f);
    }
    // The corners and the count as the new-face drawing takes them.
    stNewFacePoints ToDrawn() const
    {
        stNewFacePoints drawn{};
        for (int i = 0; i < 4; ++i)
        {
            drawn.points[i][0] = points[i].x;
            drawn.points[i][1] = points[i].y;
            drawn.points[i][2] = points[i].z;
        }
        drawn.count = count;
        return drawn;
    }
};

struct stRectangleCornerPicks
{
    POINT corners[2]{};
    // 0 before the first corner, 2 after it.
    std::int32_t count = 0;

    // The rectangle as the drawing takes it: left and top the first corner, right and bottom the
    // opposite one (not sorted).
    RECT ToRect() const { return {corners[0].x, corners[0].y, corners[1].x, corners[1].y}; }
};
