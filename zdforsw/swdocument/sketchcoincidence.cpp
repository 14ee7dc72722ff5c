#include "zdforsw/swdocument/sketchcoincidence.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/com/variant.h"
#include "zdforsw/swdocument/hostcomponents.h"

namespace
{
struct stSketchPointAt
{
    CComPtr<ISketchPoint> point;
    double x = 0, y = 0, z = 0;
};
double Distance(const stSketchPointAt& a, const stSketchPointAt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Every pair (i, j), i < j, of points closer than t, ordered by i and then j: the order in which
// testing all pairs would meet them. A sweep along x keeps long polylines from costing n^2 tests;
// its window is a little wider than t so that rounding never drops a pair the exact test keeps.
// Points with a coordinate that is not finite are close to none.
std::vector<std::pair<std::size_t, std::size_t>> ClosePairs(const std::vector<stSketchPointAt>& points, double t)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y) && std::isfinite(points[i].z))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points[a].x < points[b].x; });
    const double window = t * (1.0 + 1e-9);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t a = 0; a < order.size(); ++a)
        for (std::size_t b = a + 1; b < order.size() && points[order[b]].x - points[order[a]].x <= window; ++b)
        {
            const std::size_t i = std::min(order[a], order[b]), j = std::max(order[a], order[b]);
            if (Distance(points[i], points[j]) < t)
                pairs.emplace_back(i, j);
        }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

bool AddSketchRelation(ISketchRelationManager* relations, std::initializer_list<IDispatch*> entities, long type)
{
    if (!relations)
        return false;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entities.size()));
    if (!array)
        return false;
    LONG index = 0;
    for (IDispatch* entity : entities)
    {
        // The array takes a reference of its own to each element and releases it when destroyed.
        if (!entity || FAILED(SafeArrayPutElement(array, &index, entity)))
        {
            SafeArrayDestroy(array);
            return false;
        }
        ++index;
    }
    CComVariant list;
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = array;
    CComPtr<ISketchRelation> relation;
    return SUCCEEDED(relations->AddRelation(list, type, &relation)) && relation;
}

void MergeCloseSketchPoints(CComPtr<IModelDoc2> document, double tolerance)
{
    const double t = tolerance / 1000.0;
    const CComPtr<ISketch> sketch = GetActiveSketch(document);
    CComPtr<IEnumSketchPoints> enumeration;
    if (!sketch || FAILED(sketch->IEnumSketchPoints(&enumeration)) || !enumeration)
        return;
    std::vector<stSketchPointAt> points;
    for (;;)
    {
        ISketchPoint* fetched = nullptr;
        ULONG count = 0;
        if (enumeration->Next(1, &fetched, &count) != S_OK || count != 1 || !fetched)
        {
            if (fetched)
                fetched->Release();
            break;
        }
        stSketchPointAt at;
        at.point.Attach(fetched);
        at.point->get_X(&at.x);
        at.point->get_Y(&at.y);
        at.point->get_Z(&at.z);
        points.push_back(std::move(at));
    }
    CComPtr<ISketchRelationManager> relations;
    sketch->get_RelationManager(&relations);
    if (!relations)
        return;
    for (const auto& [i, j] : ClosePairs(points, t))
        AddSketchRelation(relations, {CComQIPtr<IDispatch>(points[i].point), CComQIPtr<IDispatch>(points[j].point)},
                          swConstraintType_COINCIDENT);
}
