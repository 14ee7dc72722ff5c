// The curve's deviation display against the section it was fitted to, and its refit through its
// own shape points.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "polylines/polylineoperations.h"
#include "primitives/colour/deviationcolour.h"
#include "sketch/curves/st_icurve.h"
#include "sketch/kernel/st_iedge.h"

namespace
{
// The grey of a graded display vertex that matched no section.
constexpr std::uint8_t kUnmatchedGrey = 50;
constexpr double kDefaultStep = 0.001;
// Search reach in steps, and also the top of the graded scale: a step of 0.01 finds sections up to
// 0.05 away.
constexpr double kRadiusSteps = 5.0;

// The 32-bit word of a vertex's colour bytes, which carries a float distance or a colour.
template <typename T>
void PutWord(tVertex<T>& v, float distance)
{
    // The float is copied bit for bit, not converted, so GetWord returns exactly what was stored
    // and FLT_MAX can be tested by equality.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &distance, sizeof bytes);
    v.red = bytes[0];
    v.green = bytes[1];
    v.blue = bytes[2];
    v.alpha = bytes[3];
}
template <typename T>
float GetWord(const tVertex<T>& v)
{
    const std::uint8_t bytes[4] = {v.red, v.green, v.blue, v.alpha};
    float distance;
    std::memcpy(&distance, bytes, sizeof distance);
    return distance;
}
} // namespace

void ST_ICurve::UpdateDeviationDisplay(const c2DPolygonSearchTree& tree, double step, int graded,
                                       cInspectionColouring* colouring)
{
    if (m_bDisplayValid || !GetEdge())
        return;
    if (std::fabs(step) < FLT_EPSILON)
        step = kDefaultStep;
    const double radius = kRadiusSteps * step;
    // Taken by value: the words written below land in the copy, and the curve's own shape polyline
    // keeps its colours and selection.
    tCurvePolyline shape = GetPolyline();
    for (tVertex<double>& v : shape.vertices)
    {
        v.Deselect();
        double distance = radius;
        std::uint8_t endFlag = 0;
        tVector3d nearest;
        const bool matched =
            tree.FindNearestSegment(tVector3d(v.GetPosition()), distance, endFlag, nearest) && endFlag == 0;
        PutWord(v, matched ? static_cast<float>(distance) : FLT_MAX);
    }
    if (colouring)
    {
        const stDeviationShading shading{colouring, step, graded ? kRadiusSteps * step : step, kUnmatchedGrey};
        for (tVertex<double>& v : shape.vertices)
        {
            const float d = GetWord(v);
            // Without grading, an unmatched vertex passes as matched at distance FLT_MAX and so
            // lies over the maximum; only with grading does the flag turn false and give the grey.
            const stDeviationColour colour = DeviationColour(shading, d != FLT_MAX || !graded, d);
            v.red = colour.red;
            v.green = colour.green;
            v.blue = colour.blue;
        }
    }
    tPolyline<tVertex<float>> points;
    ToFloatVertices(points, shape.vertices);
    // This also marks the display valid, so later calls return at once until InvalidateDisplay
    // clears the flag.
    SetDisplayPolylines(tPolyline<tVertex<float>>(), points);
}

void ST_ICurve::UpdateDisplay(double step, int graded, cInspectionColouring* colouring)
{
    // Tested here as well, so that no search tree is built for a display that would not be
    // updated.
    if (m_bDisplayValid || !GetEdge())
        return;
    c2DPolygonSearchTree tree;
    tree.Build(m_SectionPolylines);
    UpdateDeviationDisplay(tree, step, graded, colouring);
}

void ST_ICurve::FitToSection(double)
{
    if (!GetEdge() || m_SectionPolylines.GetSize() == 0)
        return;
    tCurvePolyline copy;
    const tCurvePolyline& shape = GetPolyline();
    const std::size_t n = shape.vertices.size();
    // Of five vertices, 0, 1, 2 and 4 are kept; with fewer than three the copy stays empty. The
    // section polylines are only a condition for the refit and lend it no points.
    if (n >= 3)
        for (std::size_t i = 0; i < n; ++i)
            if (i + 2 != n)
                copy.AddVertex(shape.vertices[i]);
    SetThroughLocalPoints(copy, false);
}
