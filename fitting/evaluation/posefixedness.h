#pragma once
// How firmly a scan's points fix its pose on a reference. The point-to-plane normal equations over
// the points near the reference (three shifts and three turns, the turns scaled by the points'
// spread so that both move the points alike) tell the directions the surfaces' normals hardly
// see: a plate's points slide along it, a round part's turn about its axis. Such a direction is
// then tried: the points moved a few times their residual along it both ways, and the rise of
// their mean square distance, capped, taken where it is least; holes and edges that the normals
// miss fix the direction when that rise is large enough.
#include "appkernel/core/math/tvector3.h"

class cPointCloud;
class cPointEvaluator;

struct stPoseFixedness
{
    bool fixed = true;
    // Of the direction least fixed: a turn about an axis along direction through through, or a
    // slide along direction (through unused).
    bool turn = false;
    tVector3d direction{0, 0, 0};
    tVector3d through{0, 0, 0};
    // The least rise of the mean square distance when the points move by probe along that
    // direction, against probe^2, the rise were every point's normal along the motion.
    double rise = 1;
    double probe = 0;
    // The smallest eigenvalue of the normal equations against the largest.
    double weakest = 1;
};

// points as they lie at the pose; those within nearDistance of the reference's surface take part.
stPoseFixedness MeasurePoseFixedness(const cPointEvaluator& reference, const cPointCloud& points, double nearDistance);
