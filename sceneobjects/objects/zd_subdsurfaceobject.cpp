/*
 * Wraps a subdivision surface as a scene object: persistence goes to the cage's own reader and
 * writer, selection is passed on to the cage edges, and picks come in two sorts. The window pick
 * works on cage vertices, while the pick under a cursor tests the triangles of the sample grids
 * held as the faces' display data, so a face without such a grid cannot be hit. Both subtract the
 * reference point before the view transform, so the view works on offsets from that point.
 */
#include "sceneobjects/objects/zd_subdsurfaceobject.h"

#include "appkernel/core/math/meshquerygeometry.h"
#include "scene/i3dscene.h"
#include "sceneobjects/objects/windowpick.h"

ZD_SubDSurfaceObject::ZD_SubDSurfaceObject()
{
    SetData(new ZD_SubDSurface());
    cDrawOptions& options = *GetDrawOptions();
    const ColorRGBA front = ColorRGBAFromCOLORREF(0x018EB8);
    const ColorRGBA selection = ColorRGBAFromCOLORREF(0x0A0AD7);
    const ColorRGBA line = ColorRGBAFromCOLORREF(0x0A0A0A);
    options.SetFrontColor(&front);
    options.SetSelectionColor(&selection);
    options.SetLineColor(&line);
    options.SetDrawMode(cDrawOptions::StyleSmooth);
    options.SetFlags(cDrawOptions::FlagEdgeOverlay, true);
}

bool ZD_SubDSurfaceObject::Save(IBinStream* stream, std::uint32_t, std::uint32_t)
{
    ZD_SubDSurface* surface = GetData();
    return surface && stream && surface->Write(*stream);
}

bool ZD_SubDSurfaceObject::Load(IBinStream* stream, std::uint32_t, std::uint32_t)
{
    ZD_SubDSurface* surface = GetData();
    return surface && stream && surface->Read(*stream, true);
}

void ZD_SubDSurfaceObject::SetSelected(bool selected)
{
    constexpr std::uint32_t bits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
    // The loop changes edges only, with both bits in one mask. The base call after it runs even
    // without a surface, so the object's own state follows in either case.
    if (ZD_SubDSurface* surface = GetData())
        for (cSubDEdge& edge : surface->GetEdges())
            selected ? edge.SetState(bits) : edge.ClearState(bits);
    tSceneObject<ZD_SubDSurface>::SetSelected(selected);
}

const tAlignedBBox<float>* ZD_SubDSurfaceObject::GetBoundingBox()
{
    if (const ZD_SubDSurface* surface = GetData())
        surface->GetBoundingBox(m_Box);
    else
        m_Box.Reset();
    // The pointer leads to a member that the next call overwrites; copy the box to keep it longer.
    return &m_Box;
}

tVector3f ZD_SubDSurfaceObject::PickPoint(const tMatrix34d* view, const float* at, float halfWidth, float halfHeight)
{
    const ZD_SubDSurface* surface = GetData();
    if (!surface || !view || !at)
        return tVector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    cWindowPick pick(*view, tVector3f(at[0], at[1], at[2]), halfWidth, halfHeight);
    for (const cSubDVertex& vertex : surface->GetVertices())
        if (vertex.IsVisible())
            pick.Offer(view->TransformPoint(vertex.m_point.GetPosition() - pick.GetAt()));
    return pick.Answer();
}

tVertex<float> ZD_SubDSurfaceObject::PickVertex(const tMatrix34d& view, const float* at, float x, float y, double,
                                                double)
{
    if (!at)
        return tVertex<float>(FLT_MAX, FLT_MAX, FLT_MAX);
    return PickSurface(view, tVector3f(at[0], at[1], at[2]), x, y);
}

tVertex<float> ZD_SubDSurfaceObject::PickSurface(const tMatrix34d& view, const tVector3f& at, float x, float y) const
{
    const ZD_SubDSurface* surface = GetData();
    if (!surface)
        return tVertex<float>(FLT_MAX, FLT_MAX, FLT_MAX);
    constexpr double tolerance = FLT_EPSILON;
    tVertex<float> answer;
    answer.x = FLT_MAX;
    answer.flags |= tVertex<float>::FlagInvalid;
    double bestDepth = -FLT_MAX;
    // Both triangles of a cell are passed with corner (i, j) as a, which supplies the normal and
    // label of the answer; another corner order would change them.
    const auto tryTriangle = [&](const tVertex<float>& a, const tVertex<float>& b, const tVertex<float>& c) {
        const tVector3f pa = view.TransformPoint(a.GetPosition() - at);
        const tVector3f pb = view.TransformPoint(b.GetPosition() - at);
        const tVector3f pc = view.TransformPoint(c.GetPosition() - at);
        double u = 0.0, v = 0.0;
        if (!IsPointInTriangle2D(x, y, pa.x, pa.y, pb.x, pb.y, pc.x, pc.y, u, v, tolerance))
            return;
        const float fu = static_cast<float>(u), fv = static_cast<float>(v);
        // u weighs b and v weighs c: u = 0.25 and v = 0.5 give 0.25 a + 0.25 b + 0.5 c. The
        // untransformed positions are blended, so the hit needs no inverse view transform.
        const tVector3f h =
            a.GetPosition() + (b.GetPosition() - a.GetPosition()) * fu + (c.GetPosition() - a.GetPosition()) * fv;
        const double depth = view.TransformPoint(h - at).z;
        if (depth > bestDepth)
        {
            bestDepth = depth;
            answer.SetPosition(h);
            answer.SetNormal(a.GetNormal());
            answer.label = a.label;
        }
    };
    for (const cSubDFace& face : surface->GetFaces())
    {
        // The cast gives null for a face without display data as well as for data of another type;
        // both are skipped.
        const auto* display = dynamic_cast<const ZD_SubDMesh*>(face.m_displayData.get());
        if (!face.IsVisible() || !display)
            continue;
        const cSubDMesh& grid = display->GetGridMesh();
        const std::uint32_t width = grid.GetWidth(), height = grid.GetHeight();
        const std::vector<tVertex<float>>& samples = grid.GetVertices();
        // A cell needs two samples each way, and the indexing below relies on a full grid: 3 by 2
        // needs 6 samples, the last at 1 * 3 + 2 = 5.
        if (width < 2 || height < 2 || samples.size() < std::size_t(width) * height)
            continue;
        const auto at2 = [&](std::uint32_t i, std::uint32_t j) -> const tVertex<float>& {
            return samples[std::size_t(j) * width + i];
        };
        for (std::uint32_t i = 0; i + 1 < width; ++i)
            for (std::uint32_t j = 0; j + 1 < height; ++j)
            {
                tryTriangle(at2(i, j), at2(i + 1, j + 1), at2(i, j + 1));
                tryTriangle(at2(i, j), at2(i + 1, j), at2(i + 1, j + 1));
            }
    }
    // The invalid flag was set before the search and x still holds FLT_MAX if no triangle was
    // taken, so the flag is cleared only after a hit.
    if (IsPickHit(answer.x))
        answer.flags &= ~tVertex<float>::FlagInvalid;
    return answer;
}
