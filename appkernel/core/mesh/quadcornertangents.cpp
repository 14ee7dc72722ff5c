/*
 * Fills a patch record in three blocks: corners, tangents along the first direction, then tangents
 * along the second. Each tangent is a face edge projected by its corner's normal.
 */
#include "appkernel/core/mesh/quadcornertangents.h"

namespace
{
double RoundedToFloat(double value) { return static_cast<float>(value); }
tVector3d RoundedToFloat(const tVector3d& v)
{
    return tVector3d(RoundedToFloat(v.x), RoundedToFloat(v.y), RoundedToFloat(v.z));
}

void FinishBlock(stQuadCornerTangents& record)
{
    // The count stops at 3, so refilling a record leaves it at 3.
    if (record.blockCount < 3)
        ++record.blockCount;
    record.dirty = 0;
}
} // namespace

tVector3d ProjectEdgeTangent(const tVector3d& n, const tVector3d& e)
{
    // For n = (0,0,1) and e = (1,0,1), side is (0,1,0) and the result (1,0,0): the part of e along
    // n is gone.
    const tVector3d side = RoundedToFloat(CrossProduct(n, e));
    return RoundedToFloat(CrossProduct(side, n));
}

void SetQuadCornerTangents(stQuadCornerTangents& record, const tVector3d& p0, const tVector3d& n0, const tVector3d& p1,
                           const tVector3d& n1, const tVector3d& p2, const tVector3d& n2, const tVector3d& p3,
                           const tVector3d& n3)
{
    record.corners[0] = p0;
    record.corners[1] = p1;
    record.corners[2] = p2;
    record.corners[3] = p3;
    FinishBlock(record);

    // Each edge serves both its ends, e02 at corners 0 and 2, e13 at 1 and 3; only the normal
    // differs.
    const tVector3d e02 = p2 - p0, e13 = p3 - p1;
    record.firstTangents[0] = ProjectEdgeTangent(n0, e02);
    record.firstTangents[1] = ProjectEdgeTangent(n1, e13);
    record.firstTangents[2] = ProjectEdgeTangent(n2, e02);
    record.firstTangents[3] = ProjectEdgeTangent(n3, e13);
    FinishBlock(record);

    const tVector3d e01 = p1 - p0, e23 = p3 - p2;
    record.secondTangents[0] = ProjectEdgeTangent(n0, e01);
    record.secondTangents[1] = ProjectEdgeTangent(n1, e01);
    record.secondTangents[2] = ProjectEdgeTangent(n2, e23);
    record.secondTangents[3] = ProjectEdgeTangent(n3, e23);
    FinishBlock(record);
}
