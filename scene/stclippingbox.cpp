#include "scene/stclippingbox.h"

#include <cfloat>
#include <cmath>

bool MoveBoxFace(stClippingBox& box, const float displacement[3])
{
    if (!displacement)
        return false;
    const tVector3d d{double(displacement[0]), double(displacement[1]), double(displacement[2])};
    // The drag in box axes: l = R^T d.
    const tVector3d axes[3] = {box.frame.GetAxisX(), box.frame.GetAxisY(), box.frame.GetAxisZ()};
    double l[3];
    for (int i = 0; i < 3; ++i)
        l[i] = axes[i].x * d.x + axes[i].y * d.y + axes[i].z * d.z;
    const double length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    const double s = length / 2.0;
    if (!(length < DBL_EPSILON))
        for (double& v : l)
            v /= length;

    if (box.pickedFace < stClippingBox::FacePlusX || box.pickedFace > stClippingBox::FaceMinusZ)
        return false;
    const int axis = static_cast<int>((box.pickedFace - 1) / 2);
    const double sign = (box.pickedFace % 2 == 1) ? 1.0 : -1.0;
    const double c = sign * l[axis];
    if (!(std::fabs(c) > std::cos(1.3962634015954636)))
        return false;

    double h = s / c;
    if (box.halfExtents[axis] + h < kMinimumHalfExtent)
        h = kMinimumHalfExtent - box.halfExtents[axis];
    if (h == 0.0)
        return false;
    box.halfExtents[axis] += h;
    const tVector3d shift = axes[axis] * (sign * h);
    box.frame.SetTranslation(box.frame.GetTranslation() + shift);
    return true;
}
