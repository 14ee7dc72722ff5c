#pragma once
// The elliptical arc: an ellipse with a start angle, an end angle and a sense (+1 counter-
// clockwise about the frame's z axis from start to end, -1 clockwise). Its start, mid and end
// points follow from them and are key points 5, 6 and 7 after the ellipse's five.

#include "sketch/curves/st_tellipse.h"

class ST_TPartialEllipse : public ST_TEllipse
{
public:
    // Start and end closer than this make the arc closed.
    static constexpr double ClosingTolerance = 1e-5;

    ST_TPartialEllipse() = default;

    ST_ICurve* NewInstance() const override { return new ST_TPartialEllipse; }
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsEllipse() const override { return false; }
    bool IsPartialEllipse() const override { return true; }
    ST_TPartialEllipse* AsPartialEllipse() override { return this; }
    const ST_TPartialEllipse* AsPartialEllipse() const override { return this; }

    // The ellipse's part, then from another arc its sense and angles.
    void CopyFrom(const ST_ICurve& source) override;
    bool IsClosed() const override;
    // Key points below 5 edit the ellipse (the angles stay); 5, 6, 7 move the start, mid or end
    // point and take new angles and sense from the three.
    bool SetKeyPoint(std::uint32_t index, const tVector3d& point) override;

    double GetStartAngle() const { return m_StartAngle; }
    double GetEndAngle() const { return m_EndAngle; }
    std::int32_t GetSense() const { return m_Sense; }
    void SetAngles(double start, double end, std::int32_t sense);
    // Angle covered from the start in the sense of the arc to the end, in (0, 2 pi].
    double GetSpan() const;

    // Angles and sense of the arc of the current ellipse from start through mid to end.
    bool SetArcFromPoints(const tMatrix34d& frame, const tVector3d& start, const tVector3d& mid, const tVector3d& end);
    bool Update() override;

protected:
    std::size_t GetRequiredPointCount() const override { return 8; }
    bool BuildFromLocalPoints(const tMatrix34d& frame, const std::vector<tVector3d>& points) override;
    void GetAngleRange(double& first, double& last) const override;
    bool ComputeLocalDirection(bool atEnd, tVector3d& direction) const override;
    void MirrorAngles() override;

private:
    double m_StartAngle = 0.0;
    double m_EndAngle = 0.0;
    std::int32_t m_Sense = 1;
};
