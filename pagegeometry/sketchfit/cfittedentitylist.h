#pragma once
// The Fit Sketch Entities page's list of fitted entities (sketch frame, metres) with its undo stack
// and the corner operations on it: joining two marked entity ends at their intersection, filleting
// the corner, the automatic corner of a CTRL stroke, and Auto Join, which links each newly fitted
// line or arc to the open end of the chain fitted before it.
//
// Ends are marked in cPrimitive::flag (key point 0 a start, 1 a line's end, 2 an arc's end); the
// first two entities with a mark are the pair an operation works on. Every operation answers the
// indices of the entities it changed or appended, so that the page can rebuild their display.
// Every refusal leaves the entities as they were and pushes no undo state. The section points
// that fillets follow are asked for only when a fillet is computed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/sketch/cprimitive.h"

// The entities in creation order and the Auto Join chain: the entity at its open end (-1 none) and
// the end of it the next entity joins (0 start, 1 or 2 its end, -1 not yet decided).
struct stPrimitiveList
{
    std::vector<cPrimitive> entities;
    std::int32_t chainIndex = -1;
    std::int32_t chainFreeEnd = -1;
};

class cFittedEntityList
{
public:
    // All shown section points in the sketch frame (metres), or null when there is no scene.
    using tSectionPointSource = std::function<const std::vector<tVector3d>*()>;
    using tChanged = std::vector<std::size_t>;

    stPrimitiveList& List() { return m_List; }
    const stPrimitiveList& List() const { return m_List; }
    std::vector<cPrimitive>& Entities() { return m_List.entities; }
    const std::vector<cPrimitive>& Entities() const { return m_List.entities; }
    void SetSectionPointSource(tSectionPointSource source) { m_SectionPoints = std::move(source); }

    // No entities, a new chain; the undo stack is kept.
    void Clear() { m_List = stPrimitiveList(); }

    // A copy of the list (entities and chain) onto the stack, except while Auto Join runs: a fit and
    // its join are one step.
    void PushUndoState();
    // Back to the last copy, end marks cleared; false with nothing to undo.
    bool UndoLastFit();
    void ClearUndoStates() { m_UndoStack.clear(); }
    std::size_t UndoDepth() const { return m_UndoStack.size(); }

    // One fit's entities appended as one undo step; the links recounted when asked.
    tChanged AppendFitted(const std::vector<cPrimitive>& entities, bool recountLinks);

    // The two marked ends moved to the intersection of their entities (with testOnly, only whether
    // they would be). Arguments are the pair as found and may come back swapped together: a line
    // always first, of two arcs the later one.
    bool IntersectMarkedEnds(std::size_t& index1, std::size_t& index2, std::int32_t& end1, std::int32_t& end2,
                             bool testOnly);
    // The intersect tool's step: the marked pair joined; marks cleared and links recounted whenever
    // there was a pair.
    tChanged CornerIntersect();
    // The fillet tool's and Auto Join's step: the marked ends joined when apart, then filleted with
    // a radius of at least the minimum (FLT_MAX: the sharp corner only).
    tChanged FilletMarkedEnds(double minimumRadius);
    // The CTRL stroke's step: the marked pair joined, or, when its ends meet already, filleted;
    // done tells whether anything changed.
    tChanged AutoCorner(bool& done);
    // Auto Join after a fit: the last entity linked to the chain's open end with a sharp corner or a
    // fillet of at least the minimum radius.
    tChanged AutoConnect(bool sharpCorners, double minimumRadius);

private:
    struct stMarkedPair
    {
        std::size_t index1 = 0, index2 = 0;
        std::int32_t end1 = 0, end2 = 0;
    };
    bool FindMarkedPair(stMarkedPair& pair) const;
    bool EndIsAlone(const cPrimitive& entity, std::int32_t end) const;
    // Trims both entities to the fillet's tangent points and appends the fillet arc.
    void ApplyFillet(const stMarkedPair& pair, bool atStart1, bool atStart2, const tVector3d& t1, const tVector3d& m,
                     const tVector3d& t2, tChanged& changed);
    const std::vector<tVector3d>* SectionPoints() const { return m_SectionPoints ? m_SectionPoints() : nullptr; }

    stPrimitiveList m_List;
    std::vector<stPrimitiveList> m_UndoStack;
    tSectionPointSource m_SectionPoints;
    bool m_Joining = false;
};
