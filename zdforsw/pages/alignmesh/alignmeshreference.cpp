/*
 * Finds the host object behind a selection box and reduces it to a point, a direction and a kind
 * in model coordinates. FindBoxEntity looks through the document's selection first and falls back
 * on the name listed in the box; ReadAlignReference then probes the object for one interface after
 * another. A failed read leaves the kind at None, which is how callers recognise an unusable
 * reference.
 */
#include "zdforsw/pages/alignmesh/alignmeshreference.h"

#include <algorithm>
#include <cmath>

#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/selection/iselectionmgr.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

// The first `count` doubles of a VT_ARRAY | VT_R8 answer; false when it holds fewer or any is not
// finite.
bool ReadDoubles(const VARIANT& value, std::size_t count, double* out)
{
    // The finite check runs only after the read has succeeded, so it never looks at unfilled
    // elements of out.
    return ReadLeadingDoubles(value, count, out) &&
           std::all_of(out, out + count, [](double v) { return std::isfinite(v); });
}

tVector3d Unit(tVector3d v)
{
    v.Normalize();
    return v;
}

// The sketch point in model coordinates, through the inverse of its sketch's transform.
bool SketchPointInModel(IDispatch* entity, IMathUtility* utility, tVector3d& model)
{
    CComQIPtr<ISketchPoint> point{entity};
    if (!point)
        return false;
    double xyz[3] = {0, 0, 0};
    point->get_X(&xyz[0]);
    point->get_Y(&xyz[1]);
    point->get_Z(&xyz[2]);
    CComPtr<IDispatch> owner;
    point->GetSketch(&owner);
    CComQIPtr<ISketch> sketch{owner};
    CComPtr<IMathTransform> toSketch;
    if (sketch)
        sketch->get_ModelToSketchTransform(&toSketch);
    CComPtr<IDispatch> inverse;
    if (toSketch)
        toSketch->Inverse(&inverse);
    CComQIPtr<IMathTransform> toModel{inverse};
    // The inverse is null if any earlier step failed (no owning sketch, no transform), so this
    // single test covers the whole chain. The output point is written only on success.
    if (!toModel || !utility)
        return false;
    model = TransformPointBySwTransform(xyz, toModel, utility);
    return true;
}

} // namespace

CComPtr<IDispatch> FindBoxEntity(IModelDoc2* model, IPropertyManagerPageSelectionbox* box)
{
    if (!model || !box)
        return {};
    CComPtr<IDispatch> managerDispatch;
    model->get_SelectionManager(&managerDispatch);
    CComQIPtr<ISelectionMgr> manager{managerDispatch};
    long mark = 0;
    box->get_Mark(&mark);
    long count = 0;
    // The mark -1 counts the whole selection, whatever the marks. The index i below therefore runs
    // over the same unfiltered list that GetSelectedObject6 is given with -1, and the mark is
    // compared by hand.
    if (manager)
        manager->GetSelectedObjectCount2(-1, &count);
    // Selection indices start at 1, so the last valid one is count itself.
    for (long i = 1; i <= count; ++i)
    {
        long itemMark = 0;
        manager->GetSelectedObjectMark(i, &itemMark);
        if (itemMark != mark)
            continue;
        CComPtr<IDispatch> object;
        manager->GetSelectedObject6(i, -1, &object);
        // A feature is only the tree node; its specific object carries the plane, axis or point
        // interface that ReadAlignReference asks for. The first feature with the mark ends the
        // search, even if it has no specific object.
        if (CComQIPtr<IFeature> feature{object})
        {
            CComPtr<IDispatch> specific;
            feature->GetSpecificFeature2(&specific);
            return specific;
        }
        if (CComQIPtr<ISketchPoint>{object} || CComQIPtr<ISketchSegment>{object})
            return object;
    }
    // Reached when no selected object fitted the box's mark. The lookup by name goes through
    // IPartDoc, so for other document types it yields null.
    long items = 0;
    box->get_ItemCount(&items);
    CComBSTR name;
    if (items < 1 || FAILED(box->get_ItemText(0, &name)) || name.Length() == 0)
        return {};
    CComQIPtr<IPartDoc> part{model};
    CComPtr<IDispatch> found;
    if (part)
        part->FeatureByName(name, &found);
    CComQIPtr<IFeature> feature{found};
    CComPtr<IDispatch> specific;
    if (feature)
        feature->GetSpecificFeature2(&specific);
    return specific;
}

stAlignReference ReadAlignReference(IDispatch* entity, IMathUtility* utility)
{
    stAlignReference reference;
    if (!entity)
        return reference;
    if (CComQIPtr<IRefPlane> plane{entity})
    {
        CComPtr<IMathTransform> transform;
        plane->get_Transform(&transform);
        const double origin[3] = {0, 0, 0};
        CComVariant params;
        double values[9];
        // All inputs are checked before the reference is touched, so an early return hands back
        // the default with kind None.
        if (!transform || !utility || FAILED(plane->GetRefPlaneParams(&params)) || !ReadDoubles(params, 9, values))
            return reference;
        reference.point = TransformPointBySwTransform(origin, transform, utility);
        // Of the nine values, the last three are used as the normal, while the point comes from
        // the plane's own transform applied to (0, 0, 0).
        reference.direction = Unit({values[6], values[7], values[8]});
        reference.kind = eAlignReferenceKind::Plane;
        return reference;
    }
    if (CComQIPtr<IRefAxis> axis{entity})
    {
        CComVariant params;
        double values[6];
        if (FAILED(axis->GetRefAxisParams(&params)) || !ReadDoubles(params, 6, values))
            return reference;
        reference.point = tVector3d(values[0], values[1], values[2]);
        // The six values are two points on the axis: (1, 0, 0) and (1, 0, 5) give the direction
        // (0, 0, 1). No math utility is needed here, unlike for planes and sketch geometry.
        reference.direction = Unit({values[3] - values[0], values[4] - values[1], values[5] - values[2]});
        reference.kind = eAlignReferenceKind::Axis;
        return reference;
    }
    if (CComQIPtr<ISketchLine> line{entity})
    {
        CComPtr<IDispatch> start, end;
        line->GetStartPoint2(&start);
        line->GetEndPoint2(&end);
        tVector3d a, b;
        // Both ends go through the sketch's inverse transform before the subtraction, so the
        // direction is in model space as well. It runs from the line's start to its end, which
        // decides its sign.
        if (!SketchPointInModel(start, utility, a) || !SketchPointInModel(end, utility, b))
            return reference;
        reference.point = a;
        reference.direction = Unit(b - a);
        reference.kind = eAlignReferenceKind::Axis;
        return reference;
    }
    if (CComQIPtr<IRefPoint> point{entity})
    {
        CComVariant position;
        double values[3];
        if (FAILED(point->GetRefPoint(&position)) || !ReadDoubles(position, 3, values))
            return reference;
        reference.point = tVector3d(values[0], values[1], values[2]);
        reference.kind = eAlignReferenceKind::Point;
        return reference;
    }
    // The last candidate is a sketch point. Other entities, such as a sketch arc that
    // FindBoxEntity let through as a segment, fail the conversion and stay None.
    if (SketchPointInModel(entity, utility, reference.point))
        reference.kind = eAlignReferenceKind::Point;
    return reference;
}
