#pragma once
// The points the Compare page colours, in the order of every run: the scans in list order, every
// vertex of a mesh (hidden ones too) and the shown points of a point cloud (flags & 9 equal to 0).

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "zdforsw/common/stsceneobjectlocation.h"

struct stComparedPointsPrint
{
    std::uint64_t fingerprint = 0;
    std::size_t count = 0;
};

// How many points there are, and a fingerprint of what places and picks them: each scan, its
// placement (and a cloud's own), every vertex's position and every cloud point's position and
// shown state. Any change to them gives another fingerprint but by a chance of one in 2^64.
stComparedPointsPrint FingerprintComparedPoints(const std::vector<stSceneObjectLocation>& scans);
// The points in document coordinates; count (as the fingerprint counted them) is room made first.
std::vector<tVector3f> CollectComparedPoints(const std::vector<stSceneObjectLocation>& scans, std::size_t count);
