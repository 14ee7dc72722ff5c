#pragma once
// The corner data of a smooth patch through a quad face of the SubD cage: the four corner points
// and, at every corner, the tangents along the two face edges that meet there, each projected into
// the tangent plane of the corner's normal. The patch evaluation that reads it belongs to the SubD
// model.
//
// Corner order: P0-P1 and P2-P3 are opposite edges, and so are P0-P2 and P1-P3.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"

struct stQuadCornerTangents
{
    // Cleared after every block is written.
    std::uint8_t dirty = 1;
    // Blocks written so far (corners, first-direction tangents, second-direction tangents), at
    // most 3.
    std::uint32_t blockCount = 0;
    tVector3d corners[4];
    // Along P0-P2 and P1-P3, at P0, P1, P2, P3.
    tVector3d firstTangents[4];
    // Along P0-P1 and P2-P3, at P0, P1, P2, P3.
    tVector3d secondTangents[4];
};

// (n x e) x n: the part of the edge e perpendicular to the corner normal n, scaled by |n|^2 (so
// exactly the perpendicular part for a unit normal; zero for a zero normal or an edge along n).
// Each cross product is rounded to float, as the patch evaluation expects.
tVector3d ProjectEdgeTangent(const tVector3d& n, const tVector3d& e);

// Stores the corners, then the tangents along the first and the second direction; at the two ends
// of an edge both tangents point from the edge's first corner to its second.
void SetQuadCornerTangents(stQuadCornerTangents& record, const tVector3d& p0, const tVector3d& n0, const tVector3d& p1,
                           const tVector3d& n1, const tVector3d& p2, const tVector3d& n2, const tVector3d& p3,
                           const tVector3d& n3);
