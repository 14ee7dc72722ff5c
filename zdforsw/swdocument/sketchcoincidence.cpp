#include "zdforsw/swdocument/sketchcoincidence.h"

#include <cmath>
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
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
        {
            const double dx = points[j].x - points[i].x, dy = points[j].y - points[i].y, dz = points[j].z - points[i].z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < t)
                AddSketchRelation(relations,
                                  {CComQIPtr<IDispatch>(points[i].point), CComQIPtr<IDispatch>(points[j].point)},
                                  swConstraintType_COINCIDENT);
        }
}
