/*
 * Compares edges by the identifier each class reports, and supplies the neutral answers that need
 * more than a constant.
 */
#include "sketch/kernel/st_iedge.h"

#include "polylines/polylineoperations.h"

bool ST_IEdge::IsSameType(const ST_IEdge* other) const
{
    if (!other)
        return false;
    GUID mine, theirs;
    return GetTypeGUID(mine) == other->GetTypeGUID(theirs);
}

void ST_IEdge::GetControlPolygon(tPolyline<tVertex<double>>& out) const { ClearPolyline(out); }

tAlignedBBox<float>& ST_IEdge::GetBoundingBox(tAlignedBBox<float>& out) { return out.Reset(); }
