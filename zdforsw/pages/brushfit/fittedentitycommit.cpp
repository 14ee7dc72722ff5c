/*
 * Makes one host segment per fitted entity, joins points that lie close together, then adds
 * relations between the segments. CommitFittedEntities checks its target and drives the steps in
 * that order. CreateEntity leaves each segment in the entity's hostEntity, and AddRelations reads
 * it back through SegmentOf, so relations can't be added before the entities are made. Preferences
 * and view updates are held off by scope objects for the whole of that work, and the rebuild
 * follows once they are gone.
 */
#include "zdforsw/pages/brushfit/fittedentitycommit.h"

#include <cfloat>

#include "pagegeometry/sketchfit/fittedentityends.h"
#include "zdforsw/pages/graphicsupdatepause.h"
#include "zdforsw/swdocument/sketchcoincidence.h"

namespace
{
constexpr double kMergeTolerance = 0.001;
constexpr double kTangentDistance = 1e-7;
// cos(0.5 degree).
constexpr double kTangentCosine = 0.9999619230641713;

// Switches a host preference off and gives it its value back when the commit ends, however it ends.
class cPreferenceOff
{
public:
    // The application is kept as a plain pointer, so the caller's reference must outlive this
    // object. With no application both ends do nothing.
    cPreferenceOff(ISldWorks* application, long preference) : m_Application(application), m_Preference(preference)
    {
        if (!m_Application)
            return;
        m_Application->GetUserPreferenceToggle(m_Preference, &m_Kept);
        m_Application->SetUserPreferenceToggle(m_Preference, VARIANT_FALSE);
    }
    ~cPreferenceOff()
    {
        if (m_Application)
            m_Application->SetUserPreferenceToggle(m_Preference, m_Kept);
    }
    // A copy would write the kept value back a second time, possibly while the first is still
    // meant to hold the preference off.
    cPreferenceOff(const cPreferenceOff&) = delete;
    cPreferenceOff& operator=(const cPreferenceOff&) = delete;

private:
    ISldWorks* m_Application;
    long m_Preference;
    VARIANT_BOOL m_Kept = VARIANT_TRUE;
};

void CreatePoint(ISketchManager& manager, const tVector3d& p)
{
    CComPtr<ISketchPoint> point;
    manager.CreatePoint(p.x, p.y, p.z, &point);
}

// A refused call leaves segment null, as does a point, so hostEntity ends up empty and
// AddRelations passes the entity over.
void CreateEntity(ISketchManager& manager, cPrimitive& entity, bool createCentres)
{
    CComPtr<ISketchSegment> segment;
    const auto at = [&](int key) { return entity.vertex[key].GetPosition(); };
    switch (entity.type)
    {
    case cPrimitive::TypeLine:
        manager.CreateLine(at(0).x, at(0).y, at(0).z, at(1).x, at(1).y, at(1).z, &segment);
        break;
    case cPrimitive::TypeArc:
        // An arc keeps its centre in vertex 3, its start in vertex 0 and its end in vertex 2; the
        // 1 asks for the counter-clockwise way round. A circle has its centre in vertex 0 and its
        // radius in value.
        manager.CreateArc(at(3).x, at(3).y, at(3).z, at(0).x, at(0).y, at(0).z, at(2).x, at(2).y, at(2).z, 1, &segment);
        if (createCentres)
            CreatePoint(manager, at(3));
        break;
    case cPrimitive::TypeCircle:
        manager.CreateCircleByRadius(at(0).x, at(0).y, at(0).z, entity.value, &segment);
        if (createCentres)
            CreatePoint(manager, at(0));
        break;
    case cPrimitive::TypePoint:
        CreatePoint(manager, at(0));
        break;
    default:
        break;
    }
    entity.hostEntity = segment.p;
}

IDispatch* SegmentOf(const cPrimitive& entity)
{
    // Gives null for an empty hostEntity. The temporary drops its reference on return, so the
    // result is borrowed and must not be released by the caller.
    return static_cast<IDispatch*>(static_cast<ISketchSegment*>(CComQIPtr<ISketchSegment>(entity.hostEntity).p));
}

void AddRelations(ISketch& sketch, const stFittedEntityCommit& target, const std::vector<cPrimitive>& entities)
{
    CComPtr<ISketchRelationManager> relations;
    sketch.get_RelationManager(&relations);
    if (!relations)
        return;
    // Starting j at i + 1 takes each pair once and no entity with itself: 4 entities give 6 pairs.
    for (std::size_t i = 0; i < entities.size(); ++i)
        for (std::size_t j = i + 1; j < entities.size(); ++j)
            if (SegmentOf(entities[i]) && SegmentOf(entities[j]) &&
                AreTangentAtSharedEnd(entities[i], entities[j], kTangentDistance, kTangentCosine))
                AddSketchRelation(relations, {SegmentOf(entities[i]), SegmentOf(entities[j])},
                                  swConstraintType_TANGENT);
    for (const cPrimitive& entity : entities)
    {
        IDispatch* segment = SegmentOf(entity);
        if (!segment)
            continue;
        if (IsHorizontalLine(entity, FLT_EPSILON))
            AddSketchRelation(relations, {segment}, swConstraintType_HORIZONTAL);
        if (IsVerticalLine(entity, FLT_EPSILON))
            AddSketchRelation(relations, {segment}, swConstraintType_VERTICAL);
    }
    for (const cPrimitive& entity : entities)
    {
        IDispatch* segment = SegmentOf(entity);
        const bool isLine = entity.type == cPrimitive::TypeLine;
        const bool isCurve = entity.type == cPrimitive::TypeArc || entity.type == cPrimitive::TypeCircle;
        // With fixLines on and fixArcs off, a slot gets its two lines fixed while its arcs stay
        // free.
        if (segment && ((isLine && target.fixLines) || (isCurve && target.fixArcs)))
            AddSketchRelation(relations, {segment}, swConstraintType_FIXED);
    }
}
} // namespace

bool CommitFittedEntities(const stFittedEntityCommit& target, std::vector<cPrimitive>& entities)
{
    VARIANT_BOOL is3D = VARIANT_FALSE;
    // The null tests come first because Is3D is called through the sketch. A failed call is
    // treated like a 3D sketch.
    if (!target.document || !target.manager || !target.sketch || FAILED(target.sketch->Is3D(&is3D)) ||
        is3D != VARIANT_FALSE)
        return false;
    {
        // The guards need names to last to the end of the block. They go in reverse order: view
        // updates resume first, then the two preferences return.
        const cPreferenceOff inference(target.application, kSketchInferencePreference);
        const cPreferenceOff commit(target.application, kSketchCommitPreference);
        const cGraphicsUpdatePause pause(target.document);
        for (cPrimitive& entity : entities)
            CreateEntity(*target.manager, entity, target.createCentres);
        // Runs after the loop because the ends to be joined belong to different entities and all
        // have to exist.
        MergeCloseSketchPoints(target.document, kMergeTolerance);
        AddRelations(*target.sketch, target, entities);
    }
    // The part catches up with what went into its sketch once the preferences are back.
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    target.document->ForceRebuild3(VARIANT_TRUE, &rebuilt);
    // True means the commit ran; a refused segment shows as an empty hostEntity.
    return true;
}
