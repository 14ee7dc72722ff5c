#pragma once
// Builds a right-handed orthonormal frame from up to three references (planes, axes, points)
// added one after the other, each plane or axis naming the frame axis (0 X, 1 Y, 2 Z) its normal
// or direction is to become. The first directional reference fixes its axis exactly, a second
// one with another target only turns the frame about it; the origin comes from a point, from the
// crossing of references, or from a reference mapped onto the first one's axis.
//
// Contract: references are added at steps 0, 1, 2 in that order. Step 0 always succeeds and
// starts over. Steps 1 and 2 test the reference against what is known and, when it would make
// the frame degenerate (directions within about 5 degrees where they must differ, or not within
// it where they must agree), return false and change nothing, so the caller keeps the frame of
// the previous step. Any other step, or a step whose predecessor was not applied, is false.
// Directions are normalised here; a zero direction is refused by the tests it fails.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class cReferenceAlignment
{
public:
    // How the references so far were used.
    enum : std::uint32_t
    {
        kFirstPoint = 1,
        kFirstAxis = 2,
        kFirstPlane = 4,
        // The second reference only fixed the origin.
        kSecondOriginOnly = 8,
        // Second: an axis after a point, a plane after a plane, an axis after a plane (other target).
        kSecondLineKind = 16,
        // Second: a plane after a point, a plane after an axis (other target), an axis after an axis.
        kSecondPlaneKind = 32,
    };
    // Two unit directions are parallel above this absolute dot product (cos 5 degrees) and
    // distinct above this cross-product length (sin 5 degrees).
    static constexpr double kParallelCosine = 0.9962;
    static constexpr double kDistinctSine = 0.0872;

    cReferenceAlignment() = default;

    void Reset() { *this = cReferenceAlignment(); }
    // A plane through point whose normal becomes frame axis target.
    bool AddPlane(int step, const tVector3d& point, const tVector3d& normal, int target);
    // A line through point whose direction becomes frame axis target.
    bool AddAxis(int step, const tVector3d& point, const tVector3d& direction, int target);
    // A point that takes part in fixing the origin.
    bool AddPoint(int step, const tVector3d& point);

    // Rotation columns: the frame's X, Y, Z axes; translation: its origin. Model coordinates.
    const tMatrix34d& GetFrame() const { return m_Frame; }
    std::uint32_t GetFlags() const { return m_Flags; }
    int GetStep() const { return m_Step; }

private:
    enum class eKind
    {
        Plane,
        Axis,
        Point
    };
    bool Add(int step, eKind kind, const tVector3d& point, tVector3d direction, int target);
    void Start(eKind kind, const tVector3d& point, const tVector3d& direction, int target);
    bool AcceptsSecond(eKind kind, const tVector3d& direction, int target) const;
    bool ApplySecond(eKind kind, const tVector3d& point, const tVector3d& direction, int target);
    bool AcceptsThird(eKind kind, const tVector3d& direction, int target) const;
    bool ApplyThird(eKind kind, const tVector3d& point, const tVector3d& direction, int target);
    bool IsOrientationComplete() const { return m_SecondTarget != -1; }

    // Frame axis i becomes dir; the other two are rebuilt from their current directions.
    void AlignAxisToDirection(const tVector3d& dir, int i);
    // Turns the frame about its primary axis (firstTarget) so that axis t follows the part of v
    // perpendicular to it; returns the new axis t.
    tVector3d TurnAboutPrimaryAxis(const tVector3d& v, int t);
    void SetOrigin(const tVector3d& origin) { m_Frame.SetTranslation(origin); }
    tVector3d Axis(int i) const;
    void SetFrameAxis(int i, const tVector3d& axis) { m_Frame.SetAxis(i, axis); }

    tMatrix34d m_Frame;
    std::uint32_t m_Flags = 0;
    int m_Step = -1;
    tVector3d m_AxisPoint{0, 0, 0};
    tVector3d m_PlanePoint{0, 0, 0};
    tVector3d m_AxisDirection{0, 0, 0};
    tVector3d m_PlaneNormal{0, 0, 0};
    int m_FirstTarget = -1;
    int m_SecondTarget = -1;
};

// Line and plane helpers of the frame construction, exposed for their own tests.
namespace referencegeometry
{
// The line through linePoint along lineDir meets the plane: false when it runs along it
// (1e-4 |lineDir|^2 >= (normal . lineDir)^2).
bool IntersectLinePlane(const tVector3d& linePoint, const tVector3d& lineDir, const tVector3d& planePoint,
                        const tVector3d& planeNormal, tVector3d& hit);
// The line common to the plane (P, N) and the plane (Q, M): false when the planes are too close to
// parallel (|N x M|^2 < 0.001) or the reduced system is singular.
bool IntersectPlanes(const tVector3d& N, const tVector3d& P, const tVector3d& M, const tVector3d& Q,
                     tVector3d& linePoint, tVector3d& lineDir);
// 0 when |x| is largest (ties to the lower index), else 1 when |y| >= |z|, else 2.
int DominantAxisIndex(const tVector3d& v);
tVector3d ProjectOntoPlane(const tVector3d& p, const tVector3d& planePoint, const tVector3d& unitNormal);
tVector3d ProjectOntoLine(const tVector3d& p, const tVector3d& linePoint, const tVector3d& unitDir);
// The point of line 1 closest to line 2; false for lines too close to parallel.
bool ClosestPointOnLine(const tVector3d& p1, const tVector3d& d1, const tVector3d& p2, const tVector3d& d2,
                        tVector3d& closest);
} // namespace referencegeometry
