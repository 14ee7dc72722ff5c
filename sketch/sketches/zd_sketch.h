#pragma once
// The sketch the scene holds: a composite sketch with a point polyline, loose sketch points (world
// coordinates, moved with the sketch) and a kind. After every transformation it brings its frame
// back to a canonical placement in its plane, without moving any child in world space: the frame's
// y axis along world Z as seen in the plane (or its x axis along world X when the plane is
// horizontal), its origin at the foot of the world origin on the plane. A sketch of kind 1 keeps
// its frame.
//
// Its constraints relate key points and curves of its children; a child leaves the sketch only
// after the constraints that refer to it (RemoveCurve), and transforming the sketch drops those
// that tie key points to the sketch itself.
//
// Its record adds, after each spline child, the spline's control polygon (the handle block), and
// the reader rebuilds the spline from it. Every child read takes the sketch's frame. The
// section-sketch flag written is the sketch's own AND every child's; after reading it is set when
// it was stored set or every child (of at least one) has its own set.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "sketch/constraints/td_constrainscontainer.h"
#include "sketch/sketches/st_tsketch.h"

class ZD_Sketch : public ST_TSketch
{
public:
    // The kind whose sketches keep their frame when transformed.
    static constexpr std::int32_t KindFixedFrame = 1;

    ZD_Sketch();

    // An empty scene sketch of the same kind.
    ST_ICurve* NewInstance() const override;
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;

    // The composite transformation, the sketch points, then the frame normalisation.
    void Transform(const tMatrix34d& t) override;
    tCurvePolyline& GetPolyline() override { return m_PointPolyline; }
    const tCurvePolyline& GetPolyline() const override { return m_PointPolyline; }

    // World box: the children's edge boxes placed by the frame, or without children the box of
    // the section polylines.
    virtual tAlignedBBox<float>& GetExtents(tAlignedBBox<float>& box) const;
    // Drops the constraints that refer to the child, then destroys it.
    void RemoveCurve(ST_ICurve* curve) override;
    // Gives the child back; its constraints stay.
    void DetachCurve(ST_ICurve* curve) override { ST_TSketch::DetachCurve(curve); }

    TD_ConstrainsContainer& GetConstraints() { return m_Constraints; }
    const TD_ConstrainsContainer& GetConstraints() const { return m_Constraints; }
    // A stored constraint image: its curves resolved among the children, its angle display
    // updated, then stored (TD_ConstrainsContainer::AddRead). False when the image names a child
    // that does not exist or the container refuses it.
    bool ReadConstraint(const std::uint8_t* image);
    // The image of a constraint of this sketch.
    void WriteConstraint(const TD_Constrain& constraint, std::uint8_t* image) const
    {
        constraint.WriteImage(image, *this);
    }

    std::int32_t GetKind() const { return m_Kind; }
    void SetKind(std::int32_t kind) { m_Kind = kind; }
    std::vector<tVector3f>& GetSketchPoints() { return m_SketchPoints; }
    const std::vector<tVector3f>& GetSketchPoints() const { return m_SketchPoints; }
    // The flag as the record stores it: the sketch's own AND every child's.
    bool GetWrittenSectionSketchFlag() const;

protected:
    bool AcceptChild(IBinStream& stream, std::unique_ptr<ST_ICurve>& child) override;

private:
    void NormaliseFrame();

    tCurvePolyline m_PointPolyline;
    std::int32_t m_Kind = 0;
    TD_ConstrainsContainer m_Constraints;
    std::vector<tVector3f> m_SketchPoints;
};
