/*
 * Walks the document's features, picks out the shown sketches and gathers their points in model
 * coordinates for snapping. Sketch points are read in the sketch's own coordinates and then moved
 * by a frame built from the inverse of the host's model-to-sketch transform. The sketch being
 * edited is added last if the walk did not come across it.
 */
#include "zdforsw/pages/sketch3d/hostsketchsnappoints.h"

#include "platform/host/features/ifeature.h"
#include "polylines/geometryutilities.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{
std::vector<tVector3d> SketchPoints(ISketch* sketch)
{
    std::vector<tVector3d> points;
    CComVariant list;
    if (FAILED(sketch->GetSketchPoints2(&list)))
        return points;
    for (const CComPtr<IDispatch>& object : ReadObjectArray(list))
    {
        CComQIPtr<ISketchPoint> point(object);
        tVector3d p(0, 0, 0);
        // A point counts only if all three coordinates could be read; otherwise it would snap to a
        // zero left in p.
        if (point && SUCCEEDED(point->get_X(&p.x)) && SUCCEEDED(point->get_Y(&p.y)) && SUCCEEDED(point->get_Z(&p.z)))
            points.push_back(p);
    }
    return points;
}

// The frame that places the sketch's coordinates in the model: its origin and its z and y axes
// mapped by the inverse of the model-to-sketch transform.
bool SketchFrame(ISketch* sketch, IMathUtility* utility, tMatrix34d& frame)
{
    CComPtr<IMathTransform> toSketch;
    if (FAILED(sketch->get_ModelToSketchTransform(&toSketch)) || !toSketch)
        return false;
    CComPtr<IDispatch> inverse;
    toSketch->Inverse(&inverse);
    const CComQIPtr<IMathTransform> toModel(inverse);
    if (!toModel)
        return false;
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, y[3] = {0, 1, 0};
    const tVector3d o = TransformPointBySwTransform(origin, toModel, utility);
    // An axis is the mapped unit point less the mapped origin, which removes the translation: with
    // a pure shift by (5, 0, 0), (0, 0, 1) maps to (5, 0, 1) and leaves (0, 0, 1). Normalizing
    // removes any scale.
    tVector3d zAxis = TransformPointBySwTransform(z, toModel, utility) - o;
    tVector3d yAxis = TransformPointBySwTransform(y, toModel, utility) - o;
    zAxis.Normalize();
    yAxis.Normalize();
    BuildLocalFrame(frame, o, zAxis, yAxis);
    return true;
}
} // namespace

std::vector<tVector3d> CollectHostSketchSnapPoints(IModelDoc2* model, IMathUtility* utility, ISketch* activeSketch)
{
    std::vector<tVector3d> points;
    if (!model)
        return points;
    bool metActive = false;
    for (const CComPtr<IFeature>& feature : GetModelFeatures(model))
    {
        long visibility = 0;
        if (FAILED(feature->get_Visible(&visibility)) || visibility != swVisibilityStateShown)
            continue;
        CComPtr<IDispatch> specific;
        feature->GetSpecificFeature2(&specific);
        const CComQIPtr<ISketch> sketch(specific);
        if (!sketch)
            continue;
        // Reached only for shown sketches, so an active sketch whose feature is hidden is not
        // marked and still contributes its points after the loop. The mark keeps a shown one from
        // being added twice.
        if (activeSketch && sketch.IsEqualObject(activeSketch))
            metActive = true;
        const std::vector<tVector3d> own = SketchPoints(sketch);
        tMatrix34d frame;
        if (own.empty() || !SketchFrame(sketch, utility, frame))
            continue;
        for (const tVector3d& p : own)
            points.push_back(frame.TransformPoint(p));
    }
    if (activeSketch && !metActive)
    {
        const std::vector<tVector3d> own = SketchPoints(activeSketch);
        points.insert(points.end(), own.begin(), own.end());
    }
    return points;
}
