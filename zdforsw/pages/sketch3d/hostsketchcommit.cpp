/*
 * Writes the sketch's entries into the host document, either together into the open sketch or one
 * by one into sketches of their own, and gathers copies of those the host did not make. Both ways
 * create their entities through MakeHostSketchEntity, which draws into whatever sketch is open at
 * that moment, so opening and closing must stay in step with it. The target is shared and updated
 * on the way: its manager and open sketch can differ after a commit.
 */
#include "zdforsw/pages/sketch3d/hostsketchcommit.h"

#include "appservices/cregistrysettings.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/graphicsupdatepause.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/sketchcoincidence.h"

namespace
{
// Each entry into the one open sketch, with inference off, then its close points tied.
void CommitIntoOpenSketch(stHostSketchTarget& target, const std::vector<cPrimitive>& sketch,
                          std::vector<cPrimitive>& refused)
{
    // Starts as true, so that inference ends up switched on if the current setting cannot be read.
    VARIANT_BOOL inference = VARIANT_TRUE;
    if (target.application)
    {
        target.application->GetUserPreferenceToggle(kSketchInferenceToggle, &inference);
        target.application->SetUserPreferenceToggle(kSketchInferenceToggle, VARIANT_FALSE);
    }
    for (const cPrimitive& entry : sketch)
        if (!MakeHostSketchEntity(*target.manager, entry))
            refused.push_back(entry);
    // The points are tied only after the last entry is in, so that end points of different entries
    // can meet, and before inference is put back.
    MergeCloseSketchPoints(target.document, kCommitCoincidence);
    if (target.application)
        target.application->SetUserPreferenceToggle(kSketchInferenceToggle, inference);
}

// The open sketch closed, then one new 3D sketch per entry, each rebuilt, entities added as given.
// An empty open 3D sketch takes the first entry instead of being left empty in the tree.
void CommitIntoOwnSketches(stHostSketchTarget& target, const std::vector<cPrimitive>& sketch,
                           std::vector<cPrimitive>& refused)
{
    // A failed query counts as not empty, so a sketch that cannot be examined is closed rather
    // than drawn into. An empty entry list also closes the open sketch.
    const bool reuseOpen = target.openSketch && !sketch.empty() && IsEmpty3DSketch(*target.openSketch);
    if (target.openSketch && !reuseOpen)
    {
        CComPtr<IDispatch> managerObject;
        target.document->get_SketchManager(&managerObject);
        if (CComQIPtr<ISketchManager> manager(managerObject); manager)
            target.manager = manager.p;
        // Insert3DSketch works as a toggle: with a 3D sketch open it closes it, with none open it
        // starts one. Asking for the active sketch afterwards makes the target reflect what the
        // host really has open.
        target.manager->Insert3DSketch(VARIANT_TRUE);
        target.openSketch.Release();
        target.manager->get_ActiveSketch(&target.openSketch);
    }
    VARIANT_BOOL asGiven = VARIANT_FALSE;
    target.manager->get_AddToDB(&asGiven);
    target.manager->put_AddToDB(VARIANT_TRUE);
    for (std::size_t i = 0; i < sketch.size(); ++i)
    {
        // Three entries into a reused sketch take two openings and three closings; without reuse
        // they take three of each. A refused entry still runs through the closing call, or the
        // next toggle would close a sketch instead of opening one.
        if (i > 0 || !reuseOpen)
            target.manager->Insert3DSketch(VARIANT_FALSE);
        if (!MakeHostSketchEntity(*target.manager, sketch[i]))
            refused.push_back(sketch[i]);
        target.manager->Insert3DSketch(VARIANT_TRUE);
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        target.document->EditRebuild3(&rebuilt);
    }
    if (reuseOpen)
    {
        target.openSketch.Release();
        target.manager->get_ActiveSketch(&target.openSketch);
    }
    target.manager->put_AddToDB(asGiven);
}
} // namespace

bool IsEmpty3DSketch(ISketch& sketch)
{
    VARIANT_BOOL is3D = VARIANT_FALSE;
    CComVariant segments, points;
    return SUCCEEDED(sketch.Is3D(&is3D)) && is3D != VARIANT_FALSE && SUCCEEDED(sketch.GetSketchSegments(&segments)) &&
           ReadObjectArray(segments).empty() && SUCCEEDED(sketch.GetSketchPoints2(&points)) &&
           ReadObjectArray(points).empty();
}

bool MakeHostSketchEntity(ISketchManager& manager, const cPrimitive& entry)
{
    if (entry.type == cPrimitive::TypePoint)
    {
        CComPtr<ISketchPoint> point;
        const tVertex<double>& v = entry.vertex[0];
        return SUCCEEDED(manager.CreatePoint(v.x, v.y, v.z, &point)) && point;
    }
    // An entry with nothing to make answers true, so it is not reported as refused.
    if (entry.type != cPrimitive::TypeSpline || entry.points.size() < 2)
        return true;
    CComPtr<ISketchSegment> segment;
    if (entry.points.size() == 2)
    {
        const tVertex<double>& a = entry.points[0];
        const tVertex<double>& b = entry.points[1];
        return SUCCEEDED(manager.CreateLine(a.x, a.y, a.z, b.x, b.y, b.z, &segment)) && segment;
    }
    // The host takes the coordinates as one flat x, y, z run: three points become nine doubles.
    std::vector<double> values;
    values.reserve(entry.points.size() * 3);
    for (const tVertex<double>& p : entry.points)
        values.insert(values.end(), {p.x, p.y, p.z});
    const CComVariant array = DoubleArrayVariant(values.data(), values.size());
    return SUCCEEDED(manager.CreateSpline2(array, VARIANT_TRUE, &segment)) && segment;
}

std::vector<cPrimitive> CommitSketchToHost(stHostSketchTarget& target, const std::vector<cPrimitive>& sketch,
                                           std::int32_t individual)
{
    theApp.GetSettings()->SetInt(L"Preferences", L"CreateAsIndividualSketchs", individual);
    std::vector<cPrimitive> refused;
    // The setting is already stored by now, even if nothing can be drawn. The empty list returned
    // here looks the same as one from a commit without refusals.
    if (!target.document || !target.manager)
        return refused;
    {
        // The inner block ends the pause before the redraw below is requested.
        const cGraphicsUpdatePause pause(target.document);
        if (individual == 0)
            CommitIntoOpenSketch(target, sketch, refused);
        else
            CommitIntoOwnSketches(target, sketch, refused);
    }
    target.document->GraphicsRedraw2();
    return refused;
}
