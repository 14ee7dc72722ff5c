#pragma once
// One relation between key points or whole curves of a scene sketch's children: a key point tied
// to the sketch, two key points joined, an angle between two lines, a radius, target positions
// and the other codes up to 23, which the system carries without a role of their own.
//
// Documents store a constraint as a 376-byte little-endian image. It is read and written field by
// field, never copied over this object: the bytes whose meaning the system does not use (padding,
// reserved words, the display block, the identifier and the trailing point) are kept as they were
// read so that a round trip changes nothing, and the memory-pointer slots of the image carry only
// a presence marker (1 for a curve, 0 for none), never an address.

#include <array>
#include <cstdint>

#include "appkernel/core/math/tvector3.h"

class ST_ICurve;
class ST_TSketch;

class TD_Constrain
{
public:
    static constexpr std::size_t ImageSize = 376;
    static constexpr std::int32_t MaximumType = 23;
    // The roles the system gives to type codes.
    static constexpr std::int32_t TypeNone = 0;
    static constexpr std::int32_t TypeTiedToSketch = 1;
    static constexpr std::int32_t TypeJoin = 2;
    static constexpr std::int32_t TypeWholeCurveA = 5;
    static constexpr std::int32_t TypeWholeCurveB = 6;
    static constexpr std::int32_t TypeThirdCurve = 7;
    static constexpr std::int32_t TypeAngle = 11;
    static constexpr std::int32_t TypeRadius = 12;
    static constexpr std::int32_t TypeNotCentre = 13;
    static constexpr std::int32_t TypeTarget = 14;
    static constexpr std::int32_t TypeLength = 16;
    static constexpr std::int32_t TypeEndA = 17;
    static constexpr std::int32_t TypeEndB = 21;
    // Key point 3 of an arc or a circle is its centre.
    static constexpr std::int32_t CentreKeyPoint = 3;

    TD_Constrain() { Reset(); }
    virtual ~TD_Constrain() = default;
    TD_Constrain(const TD_Constrain&) = default;
    TD_Constrain& operator=(const TD_Constrain&) = default;

    // Type 0, no curves, point indices -1, side 1, reference points and vertex unset (x = FLT_MAX),
    // everything else zero.
    void Reset();

    // Equal types and, for type 1, the same first curve and index; otherwise the same third curve
    // and the same two (curve, index) sides in either order.
    bool IsEqual(const TD_Constrain& other) const;
    // Types 8, 9, 10, 11, 12, 15 and 18.
    bool IsDimension() const;
    // Types 3, 4, 5, 6, 11, 12, 16 and 20 relate no single key point.
    bool IsAttachedToPoint() const;
    // Refers to the curve as its first or second curve.
    bool RefersTo(const ST_ICurve* curve) const { return curve && (curve == first || curve == second); }
    // (first curve, first index) or (second curve, second index) is the key point.
    bool IsAtPoint(const ST_ICurve* curve, std::int32_t index) const;

    // Type 11 between two lines: vertex, directions of the sector holding the label, and the label
    // placed in that sector at half the first reference point's distance; the vertex stays unset
    // for parallel lines and anything that is not an angle between lines.
    void UpdateAngleDisplay();
    // Type 16 on a line: label at the line's mid point, first direction along it; without key
    // points the label at the origin and the direction along x.
    void UpdateLengthDisplay();
    // For each side on a spline with a point index of at least 1: the spline's last key point,
    // the adjusted flag set.
    void AdjustSplineIndices();

    // The image of this constraint within the sketch: curve numbers are positions among the
    // sketch's children (0xFFFFFFFF for none or the sketch itself, which sets the is-sketch bit).
    void WriteImage(std::uint8_t* image, const ST_TSketch& sketch) const;
    // Replaces this constraint by the image, its curves resolved among the sketch's children: a
    // side has a curve when its is-sketch bit is set (the sketch), its pointer slot is not zero or
    // its point index is not -1 (the child at its curve number). False, this constraint reset,
    // when a curve number names no child. A type-1 constraint's second side becomes the sketch at
    // key point 0.
    bool ReadImage(const std::uint8_t* image, ST_TSketch& sketch);

    std::uint8_t marked = 0;
    std::int32_t type = TypeNone;
    double value = 0.0;
    ST_ICurve* first = nullptr;
    ST_ICurve* second = nullptr;
    std::int32_t firstIndex = -1;
    std::int32_t secondIndex = -1;
    std::uint8_t firstAdjusted = 0;
    std::uint8_t secondAdjusted = 0;
    // 1, or in a copy collected at a curve end: 1 when that curve is the first curve, 0 the second.
    std::uint8_t side = 1;
    ST_ICurve* third = nullptr;
    tVector3f label;
    tVector3d firstReference;
    tVector3d secondReference;
    tVector3f vertex;
    tVector3f firstDirection;
    tVector3f secondDirection;

private:
    // The image bytes the system does not interpret, kept for the next write.
    std::array<std::uint8_t, ImageSize> m_Carried{};
};
