#pragma once
// The full circle of the sketch model: three points on it (start and end normally coincide), and
// the circle through them from the circle fitter. It cannot be extended; its radius changes in
// place about the centre.

#include "sketch/curves/st_tcircularcurve.h"

class ST_TCircle : public ST_TCircularCurve
{
public:
    ST_TCircle() = default;

    ST_ICurve* NewInstance() const override { return new ST_TCircle; }
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsCircle() const override { return true; }
    ST_TCircle* AsCircle() override { return this; }
    const ST_TCircle* AsCircle() const override { return this; }

    // From a curve of the same type: centre and radius; from any curve: its polyline as the key
    // polyline.
    void CopyFrom(const ST_ICurve& source) override;
    std::uint32_t GetLastPointIndex() const override { return 0; }
    bool IsClosed() const override { return true; }

    bool ExtendAtStart(double, bool) override { return false; }
    bool ExtendAtEnd(double, bool) override { return false; }
    // |r| (0.01 below FLT_EPSILON); start, mid and end move radially onto the new circle.
    bool SetRadius(double r) override;

    // The circle through the three points in the frame; false when there is none.
    bool SetThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tMatrix34d& frame);
    bool Update() override;

protected:
    bool RebuildThroughThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end,
                                   const tMatrix34d& frame) override
    {
        return SetThreePoints(start, mid, end, frame);
    }
};
