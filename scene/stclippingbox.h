#pragma once
// An oriented box that the user resizes by dragging its faces: the scene's clipping box. The
// frame's rotation columns are the box axes and its translation is the box centre.
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"

struct stClippingBox
{
    // Picked-face numbers in the box's own axes; any other value: no face picked.
    static constexpr std::uint32_t FacePlusX = 1;
    static constexpr std::uint32_t FaceMinusX = 2;
    static constexpr std::uint32_t FacePlusY = 3;
    static constexpr std::uint32_t FaceMinusY = 4;
    static constexpr std::uint32_t FacePlusZ = 5;
    static constexpr std::uint32_t FaceMinusZ = 6;

    std::uint8_t active = 0;
    std::uint32_t pickedFace = 0;
    tMatrix34d frame;
    double halfExtents[3] = {0.0, 0.0, 0.0};
    std::uint8_t flag = 0;
};

// The smallest half extent a drag leaves: a face dragged past the opposite one stops there, so the
// box never turns inside out.
constexpr double kMinimumHalfExtent = 1e-6;

// Moves the picked face along its outward normal by |d| / cos(angle between d and the normal),
// keeping the opposite face in place; d is the drag in world coordinates. A drag within 10 degrees
// of the face's plane, a zero drag or no picked face changes nothing. True when the box changed.
bool MoveBoxFace(stClippingBox& box, const float displacement[3]);
