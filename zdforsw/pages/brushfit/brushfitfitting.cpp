// The Fit Sketch Entities page's fitting: the section points under the brush, the fit modes on the
// selected ones, the corner tools, Auto Join, undo, and the host temporary bodies that show the
// fitted entities.
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"

#include <cfloat>
#include <memory>
#include <vector>

#include "pagegeometry/selection/brushstroke.h"
#include "pagegeometry/sketchfit/fittedentityends.h"
#include "platform/host/geometry/interfaces/icurve.h"
#include "scene/csceneobjectiterator.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sketch/sketches/zd_sketch.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/graphicsupdatepause.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Section points are scaled by this for the fit only; SectionPoints hands them out unscaled.
constexpr double kToMillimetres = 1000.0;

// The shown section sketches of the scene, in scene order.
template <typename Visit>
void ForEachShownSectionSketch(IZDDocument& document, Visit visit)
{
    // The iterator is the caller's to delete. This walk covers the document's own scene and hands
    // out sketches that may be changed, as brushing writes selection flags; ForEachShownSketch
    // also reaches the components and serves the reading methods.
    std::unique_ptr<cSceneObjectIterator> it(document.GetScene().CreateIterator());
    for (it->First(); !it->IsDone(); it->Next())
    {
        auto* object = dynamic_cast<ZD_SketchObject*>(it->CurrentObject());
        ZD_Sketch* sketch = object && object->IsVisible() ? object->GetSketch() : nullptr;
        if (sketch && sketch->IsSectionSketch())
            visit(*sketch);
    }
}

// The shown sketches of every scene object of the document, its components' included; one whose
// feature is hidden or suppressed is not shown, whatever its own flag says.
template <typename Visit>
void ForEachShownSketch(IZDDocument& document, Visit visit)
{
    std::vector<stSceneObjectLocation> objects;
    document.GetShownSceneObjects(objects);
    for (const stSceneObjectLocation& entry : objects)
    {
        auto* object = dynamic_cast<ZD_SketchObject*>(entry.object);
        if (ZD_Sketch* sketch = object && object->IsVisible() ? object->GetSketch() : nullptr)
            visit(*sketch);
    }
}

// Wraps three doubles as the array variant that the modeller's CreateLine and CreateArc take for
// points and directions alike.
CComVariant PointVariant(const tVector3d& p)
{
    const double values[3] = {p.x, p.y, p.z};
    return DoubleArrayVariant(values, 3);
}
} // namespace

CDocView* CPMPBrushFitPage::ActiveDocView() const
{
    IZDDocument* document = Document();
    return document ? document->GetActiveDocView() : nullptr;
}

void CPMPBrushFitPage::RefreshView() { IZDPage::RefreshView(0); }

double CPMPBrushFitPage::SnapAngle() const
{
    // One degree in radians, the answer while the page has no snap angle box.
    double angle = 0.017453292519943295;
    if (m_SnapAngleBox)
        m_SnapAngleBox->get_Value(&angle);
    return angle;
}

double CPMPBrushFitPage::MinimumRadius() const
{
    double radius = 0.001;
    if (m_MinimumRadiusBox)
        m_MinimumRadiusBox->get_Value(&radius);
    return radius;
}

// ---- Section points ----

stScreenPoint CPMPBrushFitPage::StrokeEnd(stScreenPoint otherwise) const
{
    // An empty stroke gives the caller's own position back, so the brush covers a disc there.
    // Otherwise it sweeps from the last stored point: after a press at (100, 50), a move to (130,
    // 50) covers the 30 pixels between.
    if (m_BrushStrokePoints.empty())
        return otherwise;
    const POINT& end = m_BrushStrokePoints.back();
    return {std::int32_t(end.x), std::int32_t(end.y)};
}

void CPMPBrushFitPage::BrushSelectPoints(long x, long y, std::int32_t radius, bool unselect)
{
    IZDDocument* document = Document();
    if (!document)
        return;
    // An x of -1 stands for every point of the shown section sketches; y and the radius are then
    // ignored and no view is needed. Fit and UndoLastFit use it to clear the selection.
    const bool everyPoint = x == -1;
    CDocView* view = ActiveDocView();
    if (!everyPoint && !view)
        return;
    const stScreenPoint to{std::int32_t(x), std::int32_t(y)};
    // Read from the stored stroke, so callers add the new position only after this call; added
    // earlier, both ends would coincide and the sweep would shrink to a disc.
    const stScreenPoint from = StrokeEnd(to);
    ForEachShownSectionSketch(*document, [&](ZD_Sketch& sketch) {
        for (tSectionPolyline& polyline : sketch.GetPolylines())
            for (tVertex<float>& v : polyline.vertices)
            {
                if (!everyPoint)
                {
                    stScreenPoint p;
                    // The test is made in pixels on the projected point, so the same radius takes
                    // in more of the section when zoomed out, and depth plays no part.
                    view->GetTransformation().WorldToScreen(tVector3d(v.GetPosition()), p.x, p.y);
                    if (!IsUnderBrushSegment(p, from, to, radius))
                        continue;
                }
                if (unselect)
                    v.flags &= ~tVertex<float>::FlagSelected;
                else
                    v.flags |= tVertex<float>::FlagSelected;
            }
    });
}

std::uint64_t CPMPBrushFitPage::CollectSelectedPoints(tFloatSectionCollection& polylines)
{
    polylines.Clear();
    IZDDocument* document = Document();
    if (!document)
        return 0;
    std::uint64_t count = 0;
    ForEachShownSketch(*document, [&](const ZD_Sketch& sketch) {
        for (const tSectionPolyline& polyline : sketch.GetPolylinesConst())
        {
            // The selected points of one section polyline stay together in their order, even
            // across a gap: with points 1, 2, 5 and 6 selected, the fit gets one polyline of four.
            // A polyline with no selected point adds nothing.
            tFramePolyline<tVertex<float>> selected;
            for (const tVertex<float>& v : polyline.vertices)
                if (v.flags & tVertex<float>::FlagSelected)
                    selected.AddPoint3f(
                        tVector3f(m_WorldToLocal.TransformPoint(tVector3d(v.GetPosition())) * kToMillimetres));
            count += selected.GetCount();
            if (selected.GetCount() > 0)
                polylines.Add(selected);
        }
    });
    return count;
}

const std::vector<tVector3d>* CPMPBrushFitPage::SectionPoints()
{
    IZDDocument* document = Document();
    if (!document)
        return nullptr;
    // The result points to a member that each call refills, so it holds only until the next call.
    // Selection plays no part here, and null means no document, not an absence of points.
    m_SectionPoints.clear();
    ForEachShownSketch(*document, [&](const ZD_Sketch& sketch) {
        for (const tSectionPolyline& polyline : sketch.GetPolylinesConst())
            for (const tVertex<float>& v : polyline.vertices)
                m_SectionPoints.push_back(m_WorldToLocal.TransformPoint(tVector3d(v.GetPosition())));
    });
    return &m_SectionPoints;
}

// ---- Fits ----

void CPMPBrushFitPage::RunFitMode()
{
    if (m_Tool == kToolFit && m_InstantFit && !m_FitSuspended)
        Fit(m_FitMode);
    // The stroke ends with the button whether or not a fit ran, and for the corner tools the end
    // marks go with it, so the next stroke starts with none.
    m_BrushStrokePoints.clear();
    if (m_Tool != kToolFit)
        ClearEndMarks(m_Entities.Entities());
    RefreshView();
}

void CPMPBrushFitPage::Fit(std::int32_t mode)
{
    if (m_Tool != kToolFit || MinimumFitPoints(mode) == 0)
        return;
    tFloatSectionCollection points;
    CollectSelectedPoints(points);
    stSketchFitSettings settings;
    settings.snapAngle = SnapAngle();
    settings.acceptArcRatio = m_AcceptArcRatio;
    const stSketchFitResult result = FitSketchEntities(mode, points, settings);
    // Returns before the selection is cleared, so a further stroke adds to the points already
    // brushed.
    if (result.outcome == eSketchFitOutcome::KeepPoints)
        return;
    if (result.outcome == eSketchFitOutcome::Added)
    {
        // The new entities get their bodies first, since AutoConnect may then change them and
        // reports only the ones it touched. Point fits pass false as the second argument.
        UpdateDisplayResults(m_Entities.AppendFitted(result.entities, mode != SketchFitPoint));
        AutoConnect();
    }
    // Reached even when the fit added nothing: only KeepPoints spares the selection.
    BrushSelectPoints(-1, -1, 0, true);
    RefreshView();
}

bool CPMPBrushFitPage::UndoLastFit()
{
    if (!m_Entities.UndoLastFit())
        return false;
    {
        // An undo can alter the list at places it does not report, so all the bodies are made
        // afresh. The inner block ends the pause before the view is refreshed.
        const cGraphicsUpdatePause pause(m_ActiveDoc);
        RebuildAllDisplayResults();
    }
    BrushSelectPoints(-1, -1, 0, true);
    RefreshView();
    return true;
}

// ---- Corners ----

void CPMPBrushFitPage::CornerIntersect()
{
    if (m_Tool != kToolIntersect)
        return;
    UpdateDisplayResults(m_Entities.CornerIntersect());
    RefreshView();
}

void CPMPBrushFitPage::FilletMarkedEnds(double minimumRadius, bool force)
{
    // With force the ends are filleted whatever tool is active; the mouse strokes pass false.
    if (m_Tool != kToolFillet && !force)
        return;
    UpdateDisplayResults(m_Entities.FilletMarkedEnds(minimumRadius));
    RefreshView();
}

bool CPMPBrushFitPage::AutoCorner()
{
    bool done = false;
    UpdateDisplayResults(m_Entities.AutoCorner(done));
    return done;
}

void CPMPBrushFitPage::AutoConnect()
{
    if (!m_AutoJoin)
    {
        // With Auto Join off the entities stay as fitted, and bodies are made here only if there
        // are none at all.
        if (m_DisplayResults.empty())
            RebuildAllDisplayResults();
        RefreshView();
        return;
    }
    UpdateDisplayResults(m_Entities.AutoConnect(m_SharpCorners, MinimumRadius()));
    RefreshView();
}

// ---- Display results ----

CComPtr<IBody2> CPMPBrushFitPage::BuildDisplayResult(const cPrimitive& entity)
{
    // Points get no body; DrawEndMarkers shows them as markers. Their empty result still fills a
    // slot, which keeps bodies and entities at equal indices.
    if (!m_Modeller || !m_ActiveDoc || entity.type == cPrimitive::TypePoint)
        return {};
    CComPtr<IDispatch> made;
    tVector3d start = EntityStartPoint(entity), end = EntityEndPoint(entity);
    const tVector3d axis(0, 0, 1);
    if (entity.type == cPrimitive::TypeLine)
    {
        tVector3d direction = end - start;
        direction.Normalize();
        // The host's line has no ends of its own, only a point and a direction; the trim further
        // down cuts it to the entity's length.
        m_Modeller->CreateLine(PointVariant(start), PointVariant(direction), &made);
    }
    else if (entity.type == cPrimitive::TypeArc || entity.type == cPrimitive::TypeCircle)
    {
        // An arc keeps its centre in vertex 3, a circle in vertex 0; value is the radius of both.
        const tVector3d centre = entity.vertex[entity.type == cPrimitive::TypeArc ? 3 : 0].GetPosition();
        // A circle has no ends, so one point on it serves as both and the arc closes: centre
        // (0.02, 0.01) and radius 0.005 give (0.025, 0.01, 0). Trimming is skipped below for the
        // same reason.
        if (entity.type == cPrimitive::TypeCircle)
            start = end = tVector3d(centre.x + entity.value, centre.y, 0.0);
        m_Modeller->CreateArc(PointVariant(centre), PointVariant(axis), entity.value, PointVariant(start),
                              PointVariant(end), &made);
    }
    CComQIPtr<ICurve> curve(made);
    if (!curve)
        return {};
    if (entity.type != cPrimitive::TypeCircle)
    {
        CComPtr<ICurve> trimmed;
        curve->CreateTrimmedCurve2(start.x, start.y, start.z, end.x, end.y, end.z, &trimmed);
        curve = trimmed;
    }
    if (!curve)
        return {};
    // The curve was made in sketch coordinates and has to be moved before the wire body is created
    // from it.
    if (m_SketchToModel)
        curve->ApplyTransform(m_SketchToModel);
    CComPtr<IBody2> body;
    curve->CreateWireBody(&body);
    if (body)
    {
        long ignored = 0;
        body->Display3(m_ActiveDoc, static_cast<long>(m_EntityColour), 0, &ignored);
    }
    return body;
}

// Letting go of the last reference to a temporary body also takes it off the screen.
void CPMPBrushFitPage::ClearDisplayResults() { m_DisplayResults.clear(); }

void CPMPBrushFitPage::UpdateDisplayResults(const std::vector<std::size_t>& changed)
{
    if (changed.empty())
        return;
    const cGraphicsUpdatePause pause(m_ActiveDoc);
    const std::vector<cPrimitive>& entities = m_Entities.Entities();
    for (std::size_t index : changed)
    {
        if (index >= entities.size())
            continue;
        // m_DisplayResults runs parallel to the entities. With two slots and index 4 changed it
        // grows to five, and slots 2 and 3 stay null until they are built themselves.
        if (m_DisplayResults.size() <= index)
            m_DisplayResults.resize(index + 1);
        // Assigning drops the slot's former body, so the old shape does not stay on screen beside
        // the new one.
        m_DisplayResults[index] = BuildDisplayResult(entities[index]);
    }
}

void CPMPBrushFitPage::RebuildAllDisplayResults()
{
    ClearDisplayResults();
    for (const cPrimitive& entity : m_Entities.Entities())
        m_DisplayResults.push_back(BuildDisplayResult(entity));
}
