/*
 * Gathers the faces of a sketch's closed region into one shell and wraps it as a sheet body, or
 * returns null without a region.
 */
#include "platform/host/geometry/features/planarsurface.h"

#include "platform/host/geometry/sketches/sketchprofile.h"

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>

CComPtr<cBody> PlanarSurfaceFromSketch(const cSketch& sketch)
{
    const TopoDS_Shape region = ProfileRegion(sketch, nullptr);
    if (region.IsNull())
        return {};
    // A sheet body is a shell of its faces.
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    // Separate faces share this one shell, so they still make a single body.
    for (TopExp_Explorer e(region, TopAbs_FACE); e.More(); e.Next())
        builder.Add(shell, e.Current());
    return MakeHostObject<cBody>(shell);
}
