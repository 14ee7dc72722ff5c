/*
 * Grows a box in place by another box's eight transformed corners.
 */
#include "zdforsw/swdocument/placedbox.h"

void AddPlacedBox(tAlignedBBox<float>& to, const tMatrix34d& placement, const tAlignedBBox<float>& own)
{
    if (!own.IsValid())
        return;
    // Bits 0, 1 and 2 pick max over min in x, y and z: corner 5 is (max.x, min.y, max.z).
    for (int corner = 0; corner < 8; ++corner)
        to.AddPoint(
            placement.TransformPoint(tVector3f(corner & 1 ? own.max.x : own.min.x, corner & 2 ? own.max.y : own.min.y,
                                               corner & 4 ? own.max.z : own.min.z)));
}
