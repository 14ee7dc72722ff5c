// Where the Edit Model page puts the manipulator: at the centre of the selected cage points,
// turned by the manipulator type, with rotation rings and scale handles only for two points or
// more. Also the page's manipulator-type setter and its part of the view's depth range.
#include <cfloat>

#include "appservices/cregistrysettings.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/editmodelpreferences.h"
#include "zdforsw/pages/editmodel/pagecontrolaccess.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// Scratch marks: the vertex's control point, or its limit-surface point, takes part.
constexpr std::uint32_t kControlPointTakesPart = 2;
constexpr std::uint32_t kLimitPointTakesPart = 4;
constexpr std::uint32_t kControlLayer = ST_ISubDElement::StateSelected;
constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;

void MarkSelectedPoints(ST_CSubDSurface& surface)
{
    for (cSubDVertex& vertex : surface.GetVertices())
    {
        vertex.ClearMark(kControlPointTakesPart | kLimitPointTakesPart);
        if (vertex.HasState(kControlLayer))
            vertex.SetMark(kControlPointTakesPart);
        if (vertex.HasState(kSurfaceLayer))
            vertex.SetMark(kLimitPointTakesPart);
    }
    for (cSubDEdge& edge : surface.GetEdges())
        for (cSubDVertex* end : edge.m_vertex)
        {
            if (!end)
                continue;
            if (edge.HasState(kControlLayer))
                end->SetMark(kControlPointTakesPart);
            if (edge.HasState(kSurfaceLayer))
                end->SetMark(kLimitPointTakesPart);
        }
    // A face selected on the control net alone adds nothing.
    for (cSubDFace& face : surface.GetFaces())
        if (face.HasState(kSurfaceLayer))
            for (cSubDVertex* corner : face.GetCorners())
                if (corner)
                    corner->SetMark(kLimitPointTakesPart);
}

struct stSelectedPoints
{
    tAlignedBBox<float> box;
    tVector3d normalSum;
    std::uint32_t count = 0;

    void Add(const tVertex<float>& point)
    {
        normalSum += tVector3d(point.GetNormal());
        box.AddPoint(point.GetPosition());
        ++count;
    }
};

// A vertex with both marks counts twice.
stSelectedPoints GatherSelectedPoints(const ST_CSubDSurface& surface)
{
    stSelectedPoints points;
    for (const cSubDVertex& vertex : surface.GetVertices())
    {
        if (vertex.HasMark(kControlPointTakesPart))
            points.Add(vertex.m_point);
        if (vertex.HasMark(kLimitPointTakesPart))
            points.Add(vertex.GetReferencePosition());
    }
    return points;
}

} // namespace

CDocView* CPMPEditModelPage::FindActiveDocView() const
{
    IZDDocument* document = FindActiveDocument();
    return document ? document->GetActiveDocView() : nullptr;
}

void CPMPEditModelPage::ShowWidget(bool resetHandle)
{
    ST_CSubDSurface* surface = GetSurface();
    if (!m_Widget.IsShown() || !surface)
    {
        m_Widget.Deactivate();
        return;
    }
    MarkSelectedPoints(*surface);
    stSelectedPoints points = GatherSelectedPoints(*surface);

    const bool wasActive = m_Widget.IsActive();
    CDocView* view = FindActiveDocView();
    if (!points.box.IsValid() || !view)
    {
        m_Widget.Deactivate();
        if (wasActive && view)
            view->SetDirty();
        return;
    }
    if (points.normalSum.Length() > DBL_EPSILON)
        points.normalSum.Normalize();
    // While a drag runs only the position follows, so that the handles do not turn under the
    // pointer.
    if (!m_Drag.IsDragging())
    {
        switch (GetManipulatorType())
        {
        case 0:
            m_Widget.SetOrientationMode(cZDWidget::kWorldAxes);
            m_Widget.SetOrientationFrame(tMatrix34d());
            break;
        case 1:
            m_Widget.SetOrientationMode(cZDWidget::kViewAxes);
            break;
        case 2: {
            // A zero normal sum gives the world axes.
            tMatrix34d frame;
            frame.SetFrame(Zero3d, points.normalSum, GetLeastAlignedAxisVector(points.normalSum));
            m_Widget.SetOrientationMode(cZDWidget::kPlacementAxes);
            m_Widget.SetOrientationFrame(frame);
            break;
        }
        default:
            break;
        }
    }
    // A single point can only be moved.
    m_Widget.SetRingsShown(points.count > 1);
    m_Widget.SetScaleHandlesShown(points.count > 1);
    m_Widget.SetFrame(points.box.GetCenter(), view->GetTransformation(), resetHandle);
    if (!wasActive)
        view->SetDirty();
}

void CPMPEditModelPage::SetManipulatorType(int type)
{
    m_nManipulatorType = type;
    editmodel::SetSelection(m_comboSnappingType.p, type);
    theApp.GetSettings()->SetInt(editmodel::kFreeformKey, L"Manipulator Type", type);
}

// The view gathers every active page's extent into one box: the page only adds to it.
void CPMPEditModelPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    if (ZD_SubDSurfaceObject* object = GetSubDObject())
        if (const tAlignedBBox<float>* extent = object->GetBoundingBox(); extent && extent->IsValid())
            box.AddBox(*extent);
}
