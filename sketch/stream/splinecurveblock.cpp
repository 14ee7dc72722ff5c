// The spline's class block. The current layout (version 1, revision 9 on): fit-point count and
// float positions, closed flag, a reserved byte, the attribute word, a reserved word, the count
// again with float position and normal per fit point, the dense polyline the same way, the
// subdivision count and 8 reserved bytes. Older data stops after the attribute word (version 0 up
// to revision 4), carries one more position list (version 0 revision 5), or ends after the fit
// points with normals (up to version 1 revision 8).

#include <limits>

#include "polylines/polylineoperations.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

namespace
{
// The first revision of version 1 with the dense polyline and the subdivision count.
constexpr std::uint32_t kDenseTailRevision = 9;
// The revision of version 0 with the extra position list.
constexpr std::uint32_t kPositionListRevision = 5;

bool WritePositionsAndNormals(IBinStream& stream, const tCurvePolyline& polyline)
{
    std::vector<tVector3f> pairs;
    pairs.reserve(polyline.vertices.size() * 2);
    for (const tVertex<double>& v : polyline.vertices)
    {
        pairs.emplace_back(v.GetPosition());
        pairs.emplace_back(v.GetNormal());
    }
    return WriteU32(stream, static_cast<std::uint32_t>(polyline.vertices.size())) && WriteFloatPoints(stream, pairs);
}

// Vertices with widened position and normal, flags 0, value unset.
void AppendFloatVertices(const std::vector<tVector3f>& values, bool withNormals, tCurvePolyline& polyline)
{
    ClearPolyline(polyline);
    const std::size_t stride = withNormals ? 2 : 1;
    polyline.vertices.reserve(values.size() / stride);
    for (std::size_t i = 0; i + stride <= values.size(); i += stride)
    {
        tVertex<double>& v = AddFloatPoint(polyline, values[i]);
        if (withNormals)
            v.SetNormal(tVector3d(values[i + 1]));
    }
}

bool ReadPositionsAndNormals(IBinStream& stream, tCurvePolyline& polyline)
{
    std::uint32_t n;
    std::vector<tVector3f> pairs;
    if (!ReadU32(stream, n) || n > std::numeric_limits<std::uint32_t>::max() / 2 ||
        !ReadFloatPoints(stream, 2 * n, pairs))
        return false;
    AppendFloatVertices(pairs, true, polyline);
    return true;
}

bool ReadPositions(IBinStream& stream, std::vector<tVector3f>& positions)
{
    std::uint32_t n;
    return ReadU32(stream, n) && ReadFloatPoints(stream, n, positions);
}
} // namespace

bool ST_TSplineCurve::Write(IBinStream& stream) const
{
    std::vector<tVector3f> positions;
    positions.reserve(m_FitPoints.vertices.size());
    for (const tVertex<double>& v : m_FitPoints.vertices)
        positions.emplace_back(v.GetPosition());
    const std::uint8_t reserved[8] = {};
    return WriteHead(stream) && WriteU32(stream, static_cast<std::uint32_t>(positions.size())) &&
           WriteFloatPoints(stream, positions) && WriteU8(stream, m_BSplineData.closed) && WriteU8(stream, 0) &&
           WriteU32(stream, m_Attribute) && WriteU32(stream, 0) && WritePositionsAndNormals(stream, m_FitPoints) &&
           WritePositionsAndNormals(stream, m_DensePolyline) && WriteI32(stream, m_SubdivisionCount) &&
           stream.Write(reserved, sizeof reserved, nullptr);
}

bool ST_TSplineCurve::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    std::vector<tVector3f> positions;
    std::uint8_t closed, reserved;
    if (!ReadCommon(stream, version, revision) || !ReadPositions(stream, positions) || !ReadU8(stream, closed) ||
        !ReadU8(stream, reserved) || !ReadU32(stream, m_Attribute))
        return false;
    SetClosed(closed != 0);
    if (version == 0 && revision < kPositionListRevision)
    {
        AppendFloatVertices(positions, false, m_FitPoints);
        return BuildFromFitPoints(false);
    }
    std::uint32_t word;
    if (!ReadU32(stream, word))
        return false;
    if (version == 0 && revision == kPositionListRevision)
    {
        if (!ReadPositions(stream, positions))
            return false;
        AppendFloatVertices(positions, false, m_FitPoints);
        return BuildFromFitPoints(false);
    }
    if (!ReadPositionsAndNormals(stream, m_FitPoints))
        return false;
    if (version == 0 || revision < kDenseTailRevision)
        return BuildFromFitPoints(false);
    std::int32_t subdivisions;
    double tail;
    if (!ReadPositionsAndNormals(stream, m_DensePolyline) || !ReadI32(stream, subdivisions) ||
        !ReadDouble(stream, tail))
        return false;
    // The stored subdivision count is not kept: the spline is rebuilt plain from its fit points.
    m_SubdivisionCount = 0;
    m_DensePolyline = m_FitPoints;
    const tCurvePolyline fitPoints = m_FitPoints;
    return SetThroughPointsInFrame(m_Frame, fitPoints, false);
}
