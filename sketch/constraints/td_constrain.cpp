/*
 * Compares sketch constraints, derives the display geometry of angles and lengths, and converts a
 * constraint to and from its fixed-size document image. ReadImage keeps the raw bytes in m_Carried
 * and WriteImage starts from them, so known fields are laid over whatever was loaded. In memory
 * the curves are plain pointers, while the image names them by position among the sketch's
 * children; both directions therefore need the sketch, and its child order must be the same at
 * reading as it was at writing. The display updates work from the curves' current key points and
 * store their results in the constraint, so they have to run again after a curve moves.
 */
#include "sketch/constraints/td_constrain.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "polylines/geometryutilities.h"
#include "sketch/sketches/st_tsketch.h"
#include "streams/hvnbytes.h"

namespace
{
// Offsets of the image's fields.
constexpr unsigned kMarked = 8, kType = 12, kValue = 16, kFirstCurve = 32, kSecondCurve = 40, kFirstIndex = 48,
                   kSecondIndex = 52, kFirstAdjusted = 56, kSecondAdjusted = 57, kSide = 58, kThirdCurve = 64,
                   kLabel = 72, kFirstReference = 88, kSecondReference = 112, kVertex = 152, kFirstDirection = 164,
                   kSecondDirection = 176, kFirstNumber = 188, kSecondNumber = 192, kThirdNumber = 196,
                   kFirstIsSketch = 200, kSecondIsSketch = 204;
constexpr std::uint32_t kNoCurve = 0xFFFFFFFF;
// Lines within 0.001 degree of each other count as parallel.
const double kParallelCosine = std::cos(1.7453292519943296e-5);

void PutVector(std::uint8_t* image, unsigned offset, const tVector3f& v)
{
    PutF32(image, offset, v.x);
    PutF32(image, offset + 4, v.y);
    PutF32(image, offset + 8, v.z);
}
void PutVector(std::uint8_t* image, unsigned offset, const tVector3d& v)
{
    PutF64(image, offset, v.x);
    PutF64(image, offset + 8, v.y);
    PutF64(image, offset + 16, v.z);
}
tVector3f GetVector3f(const std::uint8_t* image, unsigned offset)
{
    return {GetF32(image, offset), GetF32(image, offset + 4), GetF32(image, offset + 8)};
}
tVector3d GetVector3d(const std::uint8_t* image, unsigned offset)
{
    return {GetF64(image, offset), GetF64(image, offset + 8), GetF64(image, offset + 16)};
}
void PutPointer(std::uint8_t* image, unsigned offset, const ST_ICurve* curve)
{
    const std::uint64_t marker = curve ? 1 : 0;
    std::memcpy(image + offset, &marker, sizeof marker);
}
// Any non-zero content counts as a curve, so both the marker 1 and an address left by another
// writer are accepted.
bool HasPointer(const std::uint8_t* image, unsigned offset)
{
    std::uint64_t slot;
    std::memcpy(&slot, image + offset, sizeof slot);
    return slot != 0;
}

// The position of the curve among the sketch's children; kNoCurve for none or the sketch.
std::uint32_t ChildNumber(const ST_TSketch& sketch, const ST_ICurve* curve)
{
    // A null curve ends the loop before its first pass, so it gets kNoCurve without a search.
    for (std::uint32_t i = 0; curve && i < sketch.GetCurveCount(); ++i)
        if (sketch.GetCurve(i) == curve)
            return i;
    return kNoCurve;
}

// Clearing first means a null curve yields an empty list, so the callers' size checks also cover a
// missing curve.
void KeyPoints(const ST_ICurve* curve, std::vector<tVector3d>& points)
{
    points.clear();
    if (curve)
        curve->GetKeyPoints(points);
}
} // namespace

void TD_Constrain::Reset()
{
    marked = 0;
    type = TypeNone;
    value = 0.0;
    first = second = third = nullptr;
    // Index -1 is more than a default: ReadImage treats a side with an empty pointer slot and
    // index -1 as having no curve.
    firstIndex = secondIndex = -1;
    firstAdjusted = secondAdjusted = 0;
    side = 1;
    label = tVector3f();
    firstReference = secondReference = tVector3d(FLT_MAX, 0, 0);
    vertex = tVector3f(FLT_MAX, 0, 0);
    firstDirection = secondDirection = tVector3f();
    // A constraint that was never read thus writes zeros in the bytes the system does not
    // interpret, and nothing of an earlier image survives.
    m_Carried.fill(0);
}

// Value, label, marks and adjusted flags take no part: two radii on the same curve with values 5
// and 8 are equal, which is why the container holds only one of them.
bool TD_Constrain::IsEqual(const TD_Constrain& other) const
{
    if (type != other.type)
        return false;
    if (type == TypeTiedToSketch)
        return first == other.first && firstIndex == other.firstIndex;
    if (third != other.third)
        return false;
    const bool same = first == other.first && firstIndex == other.firstIndex && second == other.second &&
                      secondIndex == other.secondIndex;
    // Each index travels with its curve: (A,1)-(B,0) equals (B,0)-(A,1) but not (A,0)-(B,1).
    const bool swapped = first == other.second && firstIndex == other.secondIndex && second == other.first &&
                         secondIndex == other.firstIndex;
    return same || swapped;
}

bool TD_Constrain::IsDimension() const
{
    switch (type)
    {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
    case 18:
        return true;
    default:
        return false;
    }
}

bool TD_Constrain::IsAttachedToPoint() const
{
    switch (type)
    {
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 12:
    case 16:
    case 20:
        return false;
    default:
        return true;
    }
}

bool TD_Constrain::IsAtPoint(const ST_ICurve* curve, std::int32_t index) const
{
    // Without the null test, a null curve with index -1 would match every constraint that has an
    // empty side.
    return curve && ((first == curve && firstIndex == index) || (second == curve && secondIndex == index));
}

void TD_Constrain::UpdateAngleDisplay()
{
    // Unset first, so that each early return below leaves the vertex marked as unset; label and
    // directions keep their former values there.
    vertex.x = FLT_MAX;
    if (type != TypeAngle || !first || !second || !first->IsLine() || !second->IsLine())
        return;
    std::vector<tVector3d> a, b;
    KeyPoints(first, a);
    KeyPoints(second, b);
    if (a.size() < 2 || b.size() < 2)
        return;
    tVector3d dA = a[1] - a[0], dB = b[1] - b[0];
    dA.Normalize();
    dB.Normalize();
    // The absolute value also catches lines that run in opposite directions, whose cosine is near
    // -1.
    if (std::fabs(dA.Dot(dB)) > kParallelCosine)
        return;
    tVector3d onA, onB;
    if (!ClosestPointsOfTwoLines(a[0], dA, b[0], dB, onA, onB, FLT_EPSILON))
        return;
    vertex = tVector3f(onA);
    firstDirection = tVector3f(dA);
    secondDirection = tVector3f(dB);
    // The label's direction from the vertex picks one of the four sectors between the lines. A
    // label on the vertex has no direction, so the unflipped directions stand and the label stays
    // put.
    tVector3d r = tVector3d(label) - onA;
    if (r.Length() < DBL_EPSILON)
        return;
    r.Normalize();
    const double h = (firstReference - onA).Length() / 2.0;
    const double flips[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    tVector3d d1, d2;
    for (const auto& flip : flips)
    {
        d1 = dA * flip[0];
        d2 = dB * flip[1];
        firstDirection = tVector3f(d1);
        secondDirection = tVector3f(d2);
        // The label lies between d1 and d2 when turning from d1 to r and from r to d2 goes the
        // same way as from d1 to d2. Only z is compared, so the test works in the xy plane. With
        // dA (1,0), dB (0,1) and r (-0.6,0.8), the first three flips give mixed signs; the last,
        // d1 (-1,0) and d2 (0,1), gives -1, -0.8 and -0.6 and is taken.
        const double z1 = CrossProduct(d1, d2).z, z2 = CrossProduct(d1, r).z, z3 = CrossProduct(r, d2).z;
        if ((z1 > 0 && z2 > 0 && z3 > 0) || (z1 < 0 && z2 < 0 && z3 < 0))
        {
            label = tVector3f(onA + (d1 + d2) * h);
            return;
        }
    }
    // Reached when the label lies on one of the lines: a cross product is then zero and no sector
    // matches. The directions are those of the last flip, and the label goes at their plain sum,
    // without h.
    label = tVector3f(onA + (d1 + d2));
}

void TD_Constrain::UpdateLengthDisplay()
{
    if (type != TypeLength || !first || !first->IsLine())
        return;
    std::vector<tVector3d> points;
    KeyPoints(first, points);
    if (points.size() < 2)
    {
        label = tVector3f();
        firstDirection = tVector3f(1, 0, 0);
        return;
    }
    label = tVector3f((points[0] + points[1]) * 0.5);
    tVector3d d = points[1] - points[0];
    d.Normalize();
    firstDirection = tVector3f(d);
}

void TD_Constrain::AdjustSplineIndices()
{
    // Index 0, the start, stays as it is; any later index moves to the end. The flag is set even
    // if the index was already the last one.
    if (first && first->IsSpline() && firstIndex >= 1)
    {
        firstIndex = static_cast<std::int32_t>(first->GetLastPointIndex());
        firstAdjusted = 1;
    }
    if (second && second->IsSpline() && secondIndex >= 1)
    {
        secondIndex = static_cast<std::int32_t>(second->GetLastPointIndex());
        secondAdjusted = 1;
    }
}

void TD_Constrain::WriteImage(std::uint8_t* image, const ST_TSketch& sketch) const
{
    // The carried bytes must go in first, since copying them later would overwrite the fields. The
    // buffer has to hold ImageSize bytes.
    std::memcpy(image, m_Carried.data(), ImageSize);
    image[kMarked] = marked;
    PutU32(image, kType, static_cast<std::uint32_t>(type));
    PutF64(image, kValue, value);
    PutPointer(image, kFirstCurve, first);
    PutPointer(image, kSecondCurve, second);
    PutU32(image, kFirstIndex, static_cast<std::uint32_t>(firstIndex));
    PutU32(image, kSecondIndex, static_cast<std::uint32_t>(secondIndex));
    image[kFirstAdjusted] = firstAdjusted;
    image[kSecondAdjusted] = secondAdjusted;
    image[kSide] = side;
    PutPointer(image, kThirdCurve, third);
    PutVector(image, kLabel, label);
    PutVector(image, kFirstReference, firstReference);
    PutVector(image, kSecondReference, secondReference);
    PutVector(image, kVertex, vertex);
    PutVector(image, kFirstDirection, firstDirection);
    PutVector(image, kSecondDirection, secondDirection);
    PutU32(image, kFirstNumber, ChildNumber(sketch, first));
    PutU32(image, kSecondNumber, ChildNumber(sketch, second));
    PutU32(image, kThirdNumber, ChildNumber(sketch, third));
    const auto sketchBit = [&](unsigned offset, const ST_ICurve* curve) {
        // Only bit 0 belongs to the system; the other 31 bits keep their carried value. A carried
        // word of 6 becomes 7 when the side is the sketch.
        const std::uint32_t word = GetU32(image, offset) & ~1u;
        PutU32(image, offset, word | (curve && curve == &sketch ? 1u : 0u));
    };
    sketchBit(kFirstIsSketch, first);
    sketchBit(kSecondIsSketch, second);
}

bool TD_Constrain::ReadImage(const std::uint8_t* image, ST_TSketch& sketch)
{
    // Reset has to precede the copy because it clears m_Carried. It also leaves third null for the
    // types that do not read it below.
    Reset();
    std::memcpy(m_Carried.data(), image, ImageSize);
    // Memory addresses of the writer's process mean nothing here.
    for (unsigned offset : {0u, kFirstCurve, kSecondCurve, kThirdCurve})
        std::memset(m_Carried.data() + offset, 0, 8);
    marked = image[kMarked];
    type = static_cast<std::int32_t>(GetU32(image, kType));
    value = GetF64(image, kValue);
    firstIndex = static_cast<std::int32_t>(GetU32(image, kFirstIndex));
    secondIndex = static_cast<std::int32_t>(GetU32(image, kSecondIndex));
    firstAdjusted = image[kFirstAdjusted];
    secondAdjusted = image[kSecondAdjusted];
    side = image[kSide];
    label = GetVector3f(image, kLabel);
    firstReference = GetVector3d(image, kFirstReference);
    secondReference = GetVector3d(image, kSecondReference);
    vertex = GetVector3f(image, kVertex);
    firstDirection = GetVector3f(image, kFirstDirection);
    secondDirection = GetVector3f(image, kSecondDirection);

    bool named = true;
    // The sketch bit wins over the pointer slot and the curve number. An empty slot with index 2
    // still means a curve, so its number is looked up.
    const auto resolve = [&](unsigned isSketch, unsigned pointer, unsigned number, std::int32_t index) -> ST_ICurve* {
        if (GetU32(image, isSketch) & 1u)
            return &sketch;
        if (!HasPointer(image, pointer) && index == -1)
            return nullptr;
        ST_ICurve* child = sketch.GetCurve(GetU32(image, number));
        // Failures accumulate: once one side names no child, a later side that resolves cannot
        // make the read succeed.
        named = named && child;
        return child;
    };
    first = resolve(kFirstIsSketch, kFirstCurve, kFirstNumber, firstIndex);
    second = resolve(kSecondIsSketch, kSecondCurve, kSecondNumber, secondIndex);
    // Other types keep a null third curve whatever their slot holds, and the next write stores an
    // empty marker and kNoCurve for it.
    if (type == TypeThirdCurve)
    {
        third = sketch.GetCurve(GetU32(image, kThirdNumber));
        named = named && third;
    }
    if (type == TypeTiedToSketch)
    {
        second = &sketch;
        secondIndex = 0;
    }
    // The caller gets either a fully resolved constraint or an empty one, never one with only some
    // of its curves.
    if (!named)
        Reset();
    return named;
}
