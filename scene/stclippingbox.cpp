/*
 * Places an oriented box and resizes it by its faces. FitTo sets and activates it,
 * SetHoveredHandle turns a pick id into a face number, and DragHandle hands the drag to
 * MoveBoxFace, which reads that number. The hovered handle must therefore be set before a drag.
 */
#include "scene/stclippingbox.h"

#include <algorithm>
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
    // A drag near zero stays unnormalised, so it fails the cosine test below and the box is left
    // alone.
    if (!(length < DBL_EPSILON))
        for (double& v : l)
            v /= length;

    if (box.highlightedHandle < stClippingBox::FacePlusX || box.highlightedHandle > stClippingBox::FaceMinusZ)
        return false;
    // Handle 4 gives axis 1 and, being even, sign -1: the -y face.
    const int axis = static_cast<int>((box.highlightedHandle - 1) / 2);
    const double sign = (box.highlightedHandle % 2 == 1) ? 1.0 : -1.0;
    const double c = sign * l[axis];
    if (!(std::fabs(c) > std::cos(1.3962634015954636)))
        return false;

    // h is half the face's travel: extent and centre both change by h, so the opposite face stays
    // put. A drag of 2 straight out gives s = 1, c = 1 and h = 1, and the face moves by 2.
    double h = s / c;
    // Limiting h itself, before both uses, keeps the centre shift matched to the extent.
    if (box.halfExtents[axis] + h < kMinimumHalfExtent)
        h = kMinimumHalfExtent - box.halfExtents[axis];
    if (h == 0.0)
        return false;
    box.halfExtents[axis] += h;
    const tVector3d shift = axes[axis] * (sign * h);
    box.frame.SetTranslation(box.frame.GetTranslation() + shift);
    return true;
}

bool stClippingBox::SetHoveredHandle(std::uint32_t pickId)
{
    // Comparing first avoids unsigned wrap-around for ids below the base. With base 100, id 104
    // gives handle 4 and id 107 gives none.
    std::uint32_t handle = pickId > basePickId ? pickId - basePickId : 0;
    if (handle > FaceMinusZ)
        handle = 0;
    const bool changed = handle != highlightedHandle;
    highlightedHandle = handle;
    return changed;
}

bool stClippingBox::DragHandle(const float displacement[3]) { return MoveBoxFace(*this, displacement); }

bool stClippingBox::FitTo(const tAlignedBBox<float>& box, std::uint32_t pickIdBase)
{
    if (!box.IsValid())
    {
        Disable();
        return false;
    }
    frame.SetIdentity();
    frame.SetTranslation(0.5 * (double(box.min.x) + box.max.x), 0.5 * (double(box.min.y) + box.max.y),
                         0.5 * (double(box.min.z) + box.max.z));
    const double size[3] = {double(box.max.x) - box.min.x, double(box.max.y) - box.min.y,
                            double(box.max.z) - box.min.z};
    // A flat box has size 0 along one axis; the minimum keeps that extent positive.
    for (int i = 0; i < 3; ++i)
        halfExtents[i] = std::max(0.5 * size[i], kMinimumHalfExtent);
    Enable(pickIdBase);
    return true;
}
