// The 3D-sketch feature: a registered class that the system never inserts; a part holding one
// rebuilds it as two fixed cubic wire bodies.
#include <array>
#include <vector>

#include "platform/host/geometry/interfaces/icurve.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/features/cmacrofeatures.h"
#include "zdforsw/features/macrofeaturehost.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{

// The size of the curves, in the host's model units.
constexpr double kSize = 0.01;
using tCurvePoints = std::array<double, 12>;
constexpr tCurvePoints kCurveA = {kSize, 0, 0, 0, 0, 0, 0, kSize, 0, 0, 2 * kSize, kSize};
constexpr tCurvePoints kCurveB = {kSize, 0, -kSize, 0, 0, -kSize, 0, kSize, -kSize, 0, 2 * kSize, -kSize};

// The wire body of one open cubic Bezier curve through its four control points, trimmed from the
// first to the last; empty when the host makes no curve, trim or body.
CComPtr<IBody2> CubicWire(IModeler* modeler, const tCurvePoints& points)
{
    const std::int32_t properties[4] = {3, 4, 4, 0}; // dimension, order, control points, not periodic
    CComPtr<IDispatch> made;
    modeler->CreateBsplineCurve(Int32ArrayVariant(properties, 4), DoubleArrayVariant({0, 0, 0, 0, 1, 1, 1, 1}),
                                DoubleArrayVariant(points.data(), points.size()), &made);
    CComQIPtr<ICurve> curve(made);
    CComPtr<ICurve> trimmed;
    if (curve)
        curve->CreateTrimmedCurve2(points[0], points[1], points[2], points[9], points[10], points[11], &trimmed);
    CComPtr<IBody2> wire;
    if (trimmed)
        trimmed->CreateWireBody(&wire);
    return wire;
}

} // namespace

HRESULT C3DSketchMacroFeature::Edit(IDispatch* app, IDispatch*, IDispatch* feature, VARIANT* retval)
{
    CComQIPtr<ISldWorks> application(app);
    IZDAddinServices* addin = application ? FindLoadedAddin(application) : nullptr;
    CComQIPtr<IFeature> pFeature(feature);
    SetMacroFeatureAnswer(retval, addin && pFeature && addin->EditMacroFeatureObject(pFeature));
    return S_OK;
}

HRESULT C3DSketchMacroFeature::Regenerate(IDispatch* app, IDispatch*, IDispatch* feature, VARIANT* retval)
{
    CComQIPtr<ISldWorks> application(app);
    CComQIPtr<IFeature> pFeature(feature);
    CComPtr<IDispatch> modelerObject, definition;
    if (application)
        application->GetModeler(&modelerObject);
    CComQIPtr<IModeler> modeler(modelerObject);
    if (pFeature)
        pFeature->GetDefinition(&definition);
    CComQIPtr<IMacroFeatureData> data(definition);
    if (!data)
        return S_OK;
    data->put_EnableMultiBodyConsume(VARIANT_TRUE);

    std::vector<CComPtr<IBody2>> bodies;
    if (modeler)
        for (const tCurvePoints* points : {&kCurveA, &kCurveB})
            if (CComPtr<IBody2> wire = CubicWire(modeler, *points))
                bodies.push_back(wire);

    // One pair of counters for the whole rebuild, so that no two faces (or edges) share a number.
    std::int32_t faceCounter = 0, edgeCounter = 0;
    VARIANT_BOOL tagged = VARIANT_FALSE;
    for (const CComPtr<IBody2>& body : bodies)
    {
        long faceCount = 0, edgeCount = 0;
        data->GetEntitiesNeedUserIdCount(body, swTopoFace, &faceCount);
        data->GetEntitiesNeedUserIdCount(body, swTopoEdge, &edgeCount);
        CComVariant faces, edges;
        if (faceCount + edgeCount > 0)
            data->GetEntitiesNeedUserId(body, &faces, &edges);
        for (const CComPtr<IDispatch>& face : ReadObjectArray(faces))
            data->SetFaceUserId(face, 0, faceCounter++, &tagged);
        for (const CComPtr<IDispatch>& edge : ReadObjectArray(edges))
            data->SetEdgeUserId(edge, 0, edgeCounter++, &tagged);
    }
    if (!bodies.empty() && retval)
    {
        VariantClear(retval);
        CComVariant(BodyArrayVariant(bodies)).Detach(retval);
    }
    return S_OK;
}
