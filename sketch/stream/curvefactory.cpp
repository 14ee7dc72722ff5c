#include "sketch/stream/curvefactory.h"

#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tcircle.h"
#include "sketch/curves/st_tellipse.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/curves/st_tpartialellipse.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/sketches/st_tsketch.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

namespace
{
// A default object of the class (an arc starts open, an elliptical arc with angles 0, sense +1).
template <typename TCurve>
ST_ICurve* CreateDefault()
{
    return new TCurve;
}

struct stCurveClass
{
    const GUID& type;
    ST_ICurve* (*create)();
};

// The classes this build reads, tested in the order line, circle, arc, spline, composite sketch,
// ellipse, elliptical arc; a class joins by its row here.
const stCurveClass kCurveClasses[] = {
    {LineCurveGUID, &CreateDefault<ST_TLineCurve>},
    {CircleCurveGUID, &CreateDefault<ST_TCircle>},
    {ArcCurveGUID, &CreateDefault<ST_TArcCurve>},
    {SplineCurveGUID, &CreateDefault<ST_TSplineCurve>},
    {SketchCurveGUID, &CreateDefault<ST_TSketch>},
    {EllipseCurveGUID, &CreateDefault<ST_TEllipse>},
    {PartialEllipseCurveGUID, &CreateDefault<ST_TPartialEllipse>},
};
} // namespace

ST_ICurve* CreateCurveFromGUID(const GUID& type)
{
    for (const stCurveClass& entry : kCurveClasses)
        if (entry.type == type)
            return entry.create();
    return nullptr;
}

std::unique_ptr<ST_ICurve> ReadCurveRecord(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    GUID type;
    if (!curvefields::ReadGuid(stream, type))
        return nullptr;
    std::unique_ptr<ST_ICurve> curve(CreateCurveFromGUID(type));
    if (!curve || !curve->Read(stream, version, revision))
        return nullptr;
    return curve;
}
