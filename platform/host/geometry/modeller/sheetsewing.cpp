/*
 * Sews the sheets, then accepts the result only if it forms a single shell, which becomes a solid
 * when closed.
 */
#include "platform/host/geometry/modeller/sheetsewing.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

TopoDS_Shape SewSheets(const std::vector<TopoDS_Shape>& sheets, double tolerance)
{
    // Written as a negated comparison so that a NaN tolerance is refused too.
    if (sheets.empty() || !(tolerance > 0.0))
        return {};
    try
    {
        BRepBuilderAPI_Sewing sewing(tolerance);
        for (const TopoDS_Shape& sheet : sheets)
            sewing.Add(sheet);
        sewing.Perform();
        const TopoDS_Shape sewn = sewing.SewedShape();
        if (sewn.IsNull())
            return {};
        // Sewing may return a lone face without a shell; wrapping it keeps the answer a shell or a
        // solid.
        if (sewn.ShapeType() == TopAbs_FACE)
        {
            TopoDS_Shell shell;
            BRep_Builder builder;
            builder.MakeShell(shell);
            builder.Add(shell, sewn);
            return shell;
        }
        int shells = 0;
        TopoDS_Shell shell;
        for (TopExp_Explorer e(sewn, TopAbs_SHELL); e.More(); e.Next(), ++shells)
            shell = TopoDS::Shell(e.Current());
        // The third argument skips faces inside shells, so a hit means a sheet stayed unattached.
        const bool looseFaces = TopExp_Explorer(sewn, TopAbs_FACE, TopAbs_SHELL).More();
        if (shells != 1 || looseFaces)
            return {};
        if (!BRep_Tool::IsClosed(shell))
            return shell;
        BRepBuilderAPI_MakeSolid solid(shell);
        if (!solid.IsDone())
            return shell;
        TopoDS_Solid result = solid.Solid();
        // The shell may face inwards, which would make the solid the space outside it; this turns
        // it so the material is inside.
        BRepLib::OrientClosedSolid(result);
        return result;
    }
    catch (const Standard_Failure&)
    {
        return {};
    }
}
