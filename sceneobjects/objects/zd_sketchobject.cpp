/*
 * Gives a sketch its place in the scene: creates the data with default drawing options, reports
 * its extents and answers window picks. A pick offers points to a cWindowPick, which turns the
 * centre of the accepted ones back into a world point.
 */
#include "sceneobjects/objects/zd_sketchobject.h"

#include "sceneobjects/objects/windowpick.h"

ZD_SketchObject::ZD_SketchObject()
{
    SetData(new ZD_Sketch());
    cDrawOptions& options = *GetDrawOptions();
    // COLORREF keeps red in its lowest byte, so 0x018EB8 is red 184, green 142, blue 1.
    const ColorRGBA front = ColorRGBAFromCOLORREF(0x018EB8);
    const ColorRGBA selection = ColorRGBAFromCOLORREF(0x0A0AD7);
    const ColorRGBA line = ColorRGBAFromCOLORREF(0x0A0A0A);
    options.SetFrontColor(&front);
    options.SetSelectionColor(&selection);
    options.SetLineColor(&line);
    options.SetDrawMode(cDrawOptions::StyleSmooth);
}

const tAlignedBBox<float>* ZD_SketchObject::GetBoundingBox()
{
    if (const ZD_Sketch* sketch = GetData())
        sketch->GetExtents(m_Box);
    else
        m_Box.Reset();
    return &m_Box;
}

tVector3f ZD_SketchObject::PickPoint(const tMatrix34d* view, const float* at, float halfWidth, float halfHeight)
{
    const ZD_Sketch* sketch = GetData();
    if (!sketch || !view || !at)
        return tVector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    cWindowPick pick(*view, tVector3f(at[0], at[1], at[2]), halfWidth, halfHeight);
    const tVector3d origin(at[0], at[1], at[2]);
    const tMatrix34d& frame = sketch->GetFrame();
    const std::uint32_t children = sketch->GetCurveCount();
    // The origin is subtracted in double and only the result is narrowed to float, which keeps
    // fine detail in sketches far from the world origin.
    for (std::uint32_t i = 0; i < children; ++i)
        if (const ST_ICurve* child = sketch->GetCurve(i))
            for (const tVertex<double>& v : child->GetPolyline().vertices)
                pick.Offer(tVector3f(view->TransformPoint(frame.TransformPoint(v.GetPosition()) - origin)));
    // The count alone decides: children without an accepted point do not bring in the section
    // polylines.
    if (children == 0)
        for (const tSectionPolyline& polyline : sketch->GetPolylinesConst())
            for (const tVertex<float>& v : polyline.vertices)
                pick.Offer(view->TransformPoint(v.GetPosition() - pick.GetAt()));
    return pick.Answer();
}
