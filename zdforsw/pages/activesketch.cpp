/*
 * Walks from the host application down to the sketch being edited, and turns that sketch's
 * transform into a frame in model space. Each step towards the sketch runs only if the one before
 * it yielded an object, whereas the math utility and the modeller are requested whether or not a
 * document is open. BuildSketchPlaneFrame needs the inverse transform and the utility that
 * TakeActiveSketch collects.
 */
#include "zdforsw/pages/activesketch.h"

#include "polylines/geometryutilities.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

stActiveSketch TakeActiveSketch(ISldWorks* application)
{
    stActiveSketch taken;
    if (!application)
        return taken;
    CComPtr<IDispatch> active;
    if (SUCCEEDED(application->get_ActiveDoc(&active)) && active)
        active->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&taken.model));
    if (taken.model)
    {
        CComPtr<IDispatch> manager;
        taken.model->get_SketchManager(&manager);
        if (manager)
            manager->QueryInterface(IID_ISketchManager, reinterpret_cast<void**>(&taken.manager));
    }
    if (taken.manager)
        taken.manager->get_ActiveSketch(&taken.sketch);
    if (taken.sketch && SUCCEEDED(taken.sketch->get_ModelToSketchTransform(&taken.toSketch)) && taken.toSketch)
    {
        CComPtr<IDispatch> inverse;
        taken.toSketch->Inverse(&inverse);
        if (inverse)
            inverse->QueryInterface(IID_IMathTransform, reinterpret_cast<void**>(&taken.fromSketch));
    }
    CComPtr<IDispatch> utility;
    CComPtr<IDispatch> modeller;
    application->GetMathUtility(&utility);
    application->GetModeler(&modeller);
    if (utility)
        utility->QueryInterface(IID_IMathUtility, reinterpret_cast<void**>(&taken.mathUtility));
    if (modeller)
        modeller->QueryInterface(IID_IModeler, reinterpret_cast<void**>(&taken.modeller));
    return taken;
}

bool BuildSketchPlaneFrame(const stActiveSketch& taken, tMatrix34d& frame)
{
    if (!taken.sketch || !taken.fromSketch || !taken.mathUtility)
        return false;
    const double origin[3] = {0, 0, 0}, zAxis[3] = {0, 0, 1}, yAxis[3] = {0, 1, 0};
    // The transform maps points, not directions, so the mapped origin is subtracted to cancel the
    // translation: with an origin at (5, 0, 0), a z tip mapped to (5, 0, 1) leaves (0, 0, 1).
    // Normalising then removes any scale.
    const tVector3d o = TransformPointBySwTransform(origin, taken.fromSketch, taken.mathUtility);
    tVector3d z = TransformPointBySwTransform(zAxis, taken.fromSketch, taken.mathUtility) - o;
    tVector3d y = TransformPointBySwTransform(yAxis, taken.fromSketch, taken.mathUtility) - o;
    z.Normalize();
    y.Normalize();
    BuildLocalFrame(frame, o, z, y);
    return true;
}
