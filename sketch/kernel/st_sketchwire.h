#pragma once
// The edge a composite sketch embeds instead of a kernel edge: its sub-edges are the edges of the
// sketch's child curves. It records nothing, counts as valid and evaluates nothing (a distance
// from it is FLT_MAX).

#include "sketch/kernel/st_iedge.h"

class ST_ICurve;

class ST_SketchWire : public ST_IEdge
{
public:
    // {55C3EBCF-A4E4-4917-900B-69CF7565D14D}
    static constexpr GUID TypeGUID = {0x55C3EBCF, 0xA4E4, 0x4917, {0x90, 0x0B, 0x69, 0xCF, 0x75, 0x65, 0xD1, 0x4D}};
    static constexpr int WireType = 8;

    // Bound to the curve when it is a composite sketch (not owned), else to none.
    explicit ST_SketchWire(ST_ICurve* curve);

    GUID& GetTypeGUID(GUID& out) const override { return out = TypeGUID; }
    int GetType() const override { return WireType; }
    bool IsValid() const override { return true; }
    ST_IEdge* NewInstance() const override { return new ST_SketchWire(m_pSketch); }
    double DistanceToPoint(const tVector3d&) const override { return FLT_MAX; }

    // Children join and leave the sketch itself; the wire keeps nothing.
    bool AddSubEdge(ST_IEdge*) { return true; }
    void RemoveSubEdge(ST_IEdge*) {}
    // The bound sketch's child count; 0 without a sketch.
    int GetSubEdgeCount() const;
    // The edge of child i; null without a sketch or past the last child.
    ST_IEdge* GetSubEdge(int i) const;

private:
    ST_ICurve* m_pSketch = nullptr;
};
