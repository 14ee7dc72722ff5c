#pragma once
// The circular arc of the sketch model: start, mid and end on a circle whose centre is their
// circumcentre. An arc whose ends meet is closed (a full circle held as an arc). It lengthens at
// either end along the circle and takes a new radius as the fillet of its two end tangents.

#include "sketch/curves/st_tcircularcurve.h"

class ST_TArcCurve : public ST_TCircularCurve
{
public:
    // Squared distance below which a given mid point counts as lying on an end point, at most;
    // small arcs (and any arc in metres) use a share of their own squared span instead, so that
    // an arc keeps its shape in any unit.
    static constexpr double MidPointTolerance = 0.0001;
    static constexpr double RelativeMidPointTolerance = 1e-6;
    // Squared distance below which the ends meet and the arc closes.
    static constexpr double ClosingTolerance = 1e-8;

    explicit ST_TArcCurve(bool closed = false) : m_bClosed(closed ? 1 : 0) {}

    ST_ICurve* NewInstance() const override { return new ST_TArcCurve(m_bClosed != 0); }
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsArc() const override { return true; }
    ST_TArcCurve* AsArc() override { return this; }
    const ST_TArcCurve* AsArc() const override { return this; }

    // From another arc: centre, radius and closed flag; from any curve: its polyline as the key
    // polyline.
    void CopyFrom(const ST_ICurve& source) override;
    std::uint32_t GetLastPointIndex() const override { return 2; }
    bool IsClosed() const override { return m_bClosed != 0; }
    void SetClosed(bool closed) override { m_bClosed = closed ? 1 : 0; }

    // The end moves along the circle by the arc length (a positive distance lengthens the arc)
    // and the mid point to the middle of the new arc. Refused for a closed arc or an invalid edge.
    bool ExtendAtStart(double distance, bool rebuild) override;
    bool ExtendAtEnd(double distance, bool rebuild) override;
    // The arc of radius |r| tangent to the two lines that touch this arc at its ends; nothing for
    // |r| below FLT_EPSILON or parallel end tangents.
    bool SetRadius(double r) override;

    // The arc through the three points in the frame; closed when asked or when the ends meet. A
    // mid point on an end point is replaced by the point over the middle of the chord. False for
    // collinear or coincident points.
    bool SetThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tMatrix34d& frame,
                        bool closed);
    bool Update() override;

protected:
    bool RebuildThroughThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end,
                                   const tMatrix34d& frame) override
    {
        return SetThreePoints(start, mid, end, frame, m_bClosed != 0);
    }
    bool CoversDirection(const tVector3d& direction) const override;

private:
    static bool IsMidPointUnusable(const tVector3d& start, const tVector3d& mid, const tVector3d& end);
    // The point over the middle of the chord from start to end, at half the chord's length.
    void ReplaceMidPointOverChord();
    bool ExtendAtOneEnd(bool atEnd, double distance, bool rebuild);

    std::uint8_t m_bClosed = 0;
};
