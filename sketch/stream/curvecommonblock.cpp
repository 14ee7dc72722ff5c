// The common block of every curve record: section polylines (count, then per polyline its vertex
// count, frame and float positions), the curve's frame, start, end and mid point, the user word
// and, from version 1 revision 8 on, the section-sketch flag.

#include "sketch/curves/st_icurve.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

bool ST_ICurve::WriteHead(IBinStream& stream, bool sectionSketch) const
{
    GUID type;
    return WriteGuid(stream, GetTypeGUID(type)) && WriteCommon(stream, sectionSketch);
}

bool ST_ICurve::WriteCommon(IBinStream& stream, bool sectionSketch) const
{
    if (!WriteU32(stream, m_SectionPolylines.GetSize()))
        return false;
    std::vector<tVector3f> positions;
    for (const tSectionPolyline& polyline : m_SectionPolylines)
    {
        positions.clear();
        positions.reserve(polyline.vertices.size());
        for (const tVertex<float>& v : polyline.vertices)
            positions.push_back(v.GetPosition());
        if (!WriteU32(stream, static_cast<std::uint32_t>(positions.size())) || !WriteFrame(stream, polyline.frame) ||
            !WriteFloatPoints(stream, positions))
            return false;
    }
    return WriteFrame(stream, m_Frame) && WriteVector(stream, m_Start) && WriteVector(stream, m_End) &&
           WriteVector(stream, m_Mid) && WriteU32(stream, m_UserWord) && WriteU32(stream, sectionSketch ? 1 : 0);
}

bool ST_ICurve::ReadCommon(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    std::uint32_t count;
    if (!ReadU32(stream, count))
        return false;
    std::vector<tVector3f> positions;
    // Each polyline is read whole before it joins the curve; a damaged count fails on the first
    // polyline that is not there.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t n;
        tMatrix34d frame;
        if (!ReadU32(stream, n) || !ReadFrame(stream, frame) || !ReadFloatPoints(stream, n, positions))
            return false;
        tSectionPolyline polyline;
        polyline.SetFrame(frame);
        polyline.vertices.reserve(positions.size());
        for (const tVector3f& p : positions)
            polyline.AddPoint3f(p);
        m_SectionPolylines.Add(polyline);
    }
    if (!ReadFrame(stream, m_Frame) || !ReadVector(stream, m_Start) || !ReadVector(stream, m_End) ||
        !ReadVector(stream, m_Mid) || !ReadU32(stream, m_UserWord))
        return false;
    m_bSectionSketch = 0;
    if (version < 1 || revision < SectionSketchFlagRevision)
        return true;
    std::uint32_t flag;
    if (!ReadU32(stream, flag))
        return false;
    m_bSectionSketch = flag != 0 ? 1 : 0;
    return true;
}
